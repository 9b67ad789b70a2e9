// The region puzzle: a department piece flies into its region.
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/melanger.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

// Left and Top in map twips; the piece keeps its size.
void déplacer(QWidget* w, double left, double top)
{
    tk::placer(w, left, top, tk::largeur(w), tk::hauteur(w));
}

// The piece of the current question waits in the map's top-left corner.
void présenterPièce(tk::ImageBox* pièce)
{
    déplacer(pièce, zel::CoinVol, zel::CoinVol);
    pièce->show();
}

} // namespace

void SelCarte::DébutPuzzle()
{
    MélangerPuzzle();
    // An order that begins with piece 20 (Corsica as a whole) is drawn again, and the game then starts
    // at its second entry, whatever that holds.
    if (OrdrePuzzle(1) == 20) {
        NumQuestion = 2;
        MélangerPuzzle();
    }
    NumPièce = OrdrePuzzle(NumQuestion);
    Trouver->setCaption(
        QStringLiteral("Cliquer dans la zone où se situe le département présenté en haut à gauche de la carte"));
    présenterPièce(Depts(NumPièce));
    // The puzzle's message shows above the corner, in design twips.
    déplacer(Légende, tk::gauche(Légende), 150);
    déplacer(Légende, 2250, tk::haut(Légende));
}

void SelCarte::PuzRégions()
{
    // Brought to the front: the piece flies over the pieces already placed, the map's labels and the
    // message label.
    tk::ImageBox* pièce = Depts(NumPièce);
    pièce->raise();

    Verdict = QStringLiteral("Juste : ");
    const bool juste = static_cast<double>(CouleurClic) == PuzCouleur(NumPièce);
    CompterRéponse(juste);
    if (!juste) {
        Suivant->setEnabled(true);
        Légende->show();
        Légende->setFondCouleur(0x000000FF);
        Légende->setCaption(QStringLiteral(" Erreur ! "));
        // Painted now: Qt paints a widget just shown only when events are next processed, and the
        // flight processes none. Otherwise only the parts the piece flies over would show, once the
        // caption no longer changes from one wrong answer to the next.
        Légende->repaint();
    }

    // The flight holds the window: each step is painted at once, and no event is processed until the
    // piece has landed. A press or a close meanwhile waits in the window system's queue, and is
    // handled once this answer is complete.
    const zel::Vol vol = zel::calculerVol(PuzX(NumPièce), PuzY(NumPièce));
    for (const zel::PositionVol& p : vol.étapes) {
        pièce->hide();
        déplacer(pièce, p.left, p.top);
        pièce->show();
        pièce->repaint();
        zel::pauseVol();
    }
    déplacer(pièce, vol.arrivée.left, vol.arrivée.top);

    Lister(PuzNom(NumPièce));
    RepPourcent->setCaption(zel::tauxRéussite(NbBonnes, NbFausses));
    // The bar is drawn before the question number advances: it stops one step short of the other modes'.
    DessineBarre();
    CalculePoints();
    Continuer = false;
    Légende->hide();

    NumQuestion += 1;
    QRestantes->setCaption(QString::number(zel::soustraire16(NbQuestions(ModeJeu), NumQuestion)));
    if (NumQuestion > NbQuestions(ModeJeu)) {
        Résultat();
        Occupé = false;
        return;
    }
    NumPièce = OrdrePuzzle(NumQuestion);
    // Piece 20 is asked only as the last question.
    if (NumQuestion < NbQuestions(ModeJeu) && NumPièce == 20) {
        NumQuestion += 1;
        NumPièce = OrdrePuzzle(NumQuestion);
    }
    présenterPièce(Depts(NumPièce));
}
