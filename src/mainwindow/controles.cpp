// The answer checks of the regions, departments, rivers, prefectures and sub-prefectures.
#include <QApplication>
#include <QListWidget>
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;
using zel::multiplier16;

namespace {
// Palette colours.
constexpr uint32_t BleuFoncé = 0x00800000;
// The same packed colour values as the constants of the same names in clic.cpp, so fills and bars
// match on screen.
constexpr uint32_t Vert = 0x00008000;
constexpr uint32_t RougeFoncé = 0x00000080;
constexpr uint32_t VertClair = 0x0000FF00;
constexpr uint32_t Rouge = 0x000000FF;
constexpr uint32_t Noir = 0x00000000;

// For a name "A" and a complement "B" this gives "A (B)", the line listed for a town.
QString parenthèses(const QString& nom, const QString& complément)
{
    return nom + QStringLiteral(" (") + complément + QStringLiteral(")");
}
} // namespace

// The disc that a town or river check leaves on the place, and the line of a wrong answer.
struct SelCarte::Marque {
    uint32_t juste;   // fill after a right answer
    uint32_t fausse;  // line and fill after a wrong one
    int rayon;        // twips
    bool contourFin;  // the towns' discs have a one-pixel outline
};

void SelCarte::bipSystème()
{
    QApplication::beep();
}

void SelCarte::Régions()
{
    const int q = NumQuestion;
    // A region's list line and its label both show the first text field.
    ContrôleCouleur(RegCouleur(q), RegXY(q, 1), RegXY(q, 2), RegTexte(q, 1), RegTexte(q, 1));
}

void SelCarte::Départements()
{
    const int q = NumQuestion;
    // The list line joins the first two text fields with a space, while the label shows only the
    // first.
    ContrôleCouleur(DeptCouleur(q), DeptXY(q, 1), DeptXY(q, 2), DeptTexte(q, 1) + QStringLiteral(" ") + DeptTexte(q, 2),
                    DeptTexte(q, 1));
}

void SelCarte::ContrôleCouleur(int32_t couleur, int x, int y, const QString& ligne, const QString& nomÉtiquette)
{
    // Taken before the wait: if AttendreJoueur reports the game abandoned, this returns before
    // FinAttente and RéponseSuivante, so NumQuestion does not advance and the next game starts
    // clean.
    const int partie = partie_;
    const int q = NumQuestion;
    Occupé = true;
    // A departments file of more than 97 places has no label for the ones beyond.
    tk::Etiquette* étiquette = q <= 97 ? NomLieu(q) : nullptr;
    // Right only when the colour read at the press equals the place's own colour exactly.
    const bool juste = CouleurClic == couleur;
    if (juste && étiquette)
        étiquette->setFondCouleur(static_cast<uint32_t>(couleur));
    CompterRéponse(juste);
    if (!juste) {
        // A wrong answer draws a dark red line from the press to the place and a disc there whose
        // radius is five times TwipsX.
        Carte->FillColor = RougeFoncé;
        Carte->FillStyleSolid = true;
        Carte->Line(ClicX, ClicY, x, y, RougeFoncé);
        Carte->Circle(x, y, multiplier16(TwipsX, 5), Noir);
        if (!AttendreJoueur(partie))
            return;
        if (étiquette)
            étiquette->setFondCouleur(Rouge);
    }
    FinAttente();
    if (étiquette) {
        étiquette->setCaption(nomÉtiquette);
        étiquette->show();
        // Centred on the place: for x = 3000 and a label 600 wide, its left edge is at 2700.
        const float gauche = static_cast<float>(x) - static_cast<float>(tk::largeur(étiquette)) / 2;
        const float haut = static_cast<float>(y) - static_cast<float>(tk::hauteur(étiquette)) / 2;
        tk::placer(étiquette, gauche, haut, tk::largeur(étiquette), tk::hauteur(étiquette));
    }
    RéponseSuivante(ligne);
}

void SelCarte::Rivières()
{
    // A press off the river colour counts as no answer: a beep, and the question stays the same.
    if (Carte->Point(ClicX, ClicY) != zel::CouleurRivière) {
        Bip(); // off the marks: no answer
        return;
    }
    Occupé = true;
    const int q = NumQuestion;
    const int x = RivXY(q, 1), y = RivXY(q, 2);
    const zel::Trouvé t = zel::marchesRivière([this](int px, int py) { return Carte->Point(px, py); }, ClicX, ClicY,
                                              x, y, TwipsX, TwipsY);
    TrouvéX = t.x;
    TrouvéY = t.y;
    // The found flags are kept for later use; the answer is right only as t.juste() says, and the
    // disc is 105 twips.
    ContrôleMarque(t.juste(), x, y, {Vert, RougeFoncé, 105, false}, RivNom(q));
}

void SelCarte::Préfectures()
{
    const int q = NumQuestion;
    // Prefectures get a tolerance of 16 and a disc of 6 × TwipsX; sub-prefectures take 8 and 4 ×
    // TwipsX.
    ContrôleVille(PrefXY(q, 1), PrefXY(q, 2), 16, multiplier16(6, TwipsX), parenthèses(PrefTexte(q, 2), PrefTexte(q, 3)));
}

void SelCarte::Sous_Préfectures()
{
    const int q = NumQuestion;
    ContrôleVille(SPrefXY(q, 1), SPrefXY(q, 2), 8, multiplier16(4, TwipsX), parenthèses(SPrefTexte(q, 2), SPrefCompl(q)));
}

void SelCarte::ContrôleVille(int x, int y, int tolérance, int rayon, const QString& nom)
{
    Occupé = true;
    // Each axis is checked on its own, and the answer is right only if both pass.
    TrouvéX = zel::dansLaTolérance(ClicX, x, tolérance, TwipsX);
    TrouvéY = zel::dansLaTolérance(ClicY, y, tolérance, TwipsY);
    ContrôleMarque(TrouvéX && TrouvéY, x, y, {VertClair, Rouge, rayon, true}, nom);
}

void SelCarte::ContrôleMarque(bool juste, int x, int y, const Marque& m, const QString& ligne)
{
    const int partie = partie_;
    // A wrong answer overrides this fill below, so the disc drawn after FinAttente shows the fill
    // of the verdict.
    Carte->FillColor = m.juste;
    CompterRéponse(juste);
    if (!juste) {
        Carte->FillColor = m.fausse;
        Carte->Line(ClicX, ClicY, x, y, m.fausse);
        if (!AttendreJoueur(partie))
            return;
    }
    // The disc comes after the restore, so it stays on the map.
    FinAttente();
    Carte->FillStyleSolid = true;
    // The width is saved and restored so that the towns' one-pixel outline leaves the map's usual
    // width of 2 for later lines.
    const int largeur = Carte->DrawWidth;
    if (m.contourFin)
        Carte->DrawWidth = 1;
    Carte->Circle(x, y, m.rayon, Noir);
    Carte->Refresh();
    Carte->DrawWidth = largeur;
    RéponseSuivante(ligne);
}

void SelCarte::CompterRéponse(bool juste)
{
    if (juste) {
        NbBonnes += 1;
        RepBonnes->setCaption(zel::formatEntier(NbBonnes));
    } else {
        // Carte_MouseDown resets the verdict to "Juste : " at each press.
        Verdict = QStringLiteral("Faux : ");
        NbFausses += 1;
        RepFausses->setCaption(QString::number(NbFausses));
    }
}

void SelCarte::Lister(const QString& ligne)
{
    ListePointé->addItem(Verdict + QStringLiteral(" ") + ligne);
    ListePointé->setCurrentRow(ListePointé->count() - 1); // brings it into view
}

void SelCarte::RéponseSuivante(const QString& ligne)
{
    RepPourcent->setCaption(zel::tauxRéussite(NbBonnes, NbFausses));
    Lister(ligne);
    // Example with 20 questions: after answering question 5, NumQuestion is 6, the bar reaches
    // finBarre(5, …) and 20 − 6 + 1 = 15 questions remain.
    NumQuestion = zel::ajouter16(NumQuestion, 1);
    if (NumQuestion > NbQuestions(ModeJeu)) {
        Résultat();
        Occupé = false;
        return;
    }
    BarreNbQ->Box(0, 0, zel::finBarre(zel::soustraire16(NumQuestion, 1), PasBarreNbQ),
                  static_cast<float>(tk::hauteur(BarreNbQ)), BleuFoncé);
    QRestantes->setCaption(QString::number(zel::ajouter16(zel::soustraire16(NbQuestions(ModeJeu), NumQuestion), 1)));
    Occupé = false;
    AfficherQuestion();
}
