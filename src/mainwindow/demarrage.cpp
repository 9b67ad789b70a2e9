// The start-up: sizes the window and the map to the screen, prepares the controls on the map, and
// loads the place data files.
#include <QCoreApplication>
#include "mainwindow/selcarte.h"
#include "shared/donnees.h"
#include "shared/palette.h"
#include "shared/scores.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {
// Every position on the map is a 16-bit number of twips (a press, a scaled place): on the largest
// screens the client area, and the map within it, stop short of that.
constexpr double HauteurClienteMax = 32767;

// A piece at the map's scale, inert and hidden until a game places it.
void mettreÀLÉchelle(tk::ImageBox* d)
{
    d->deplacer(tk::gauche(d) * Échelle, tk::haut(d) * Échelle, tk::largeur(d) * Échelle, tk::hauteur(d) * Échelle);
    d->setEnabled(false);
    d->hide();
}
} // namespace

double SelCarte::hauteurNonClient() const { return cadre_.top() + cadre_.bottom(); }
double SelCarte::largeurNonClient() const { return cadre_.left() + cadre_.right(); }

double SelCarte::largeurExterieure() const { return tk::enTwipsX(width()) + largeurNonClient(); }
double SelCarte::hauteurExterieure() const { return tk::enTwipsY(height()) + hauteurNonClient(); }

void SelCarte::setTailleExterieure(double l, double h)
{
    resize(qMax(0, tk::enPixelsX(l - largeurNonClient())), qMax(0, tk::enPixelsY(h - hauteurNonClient())));
}

void SelCarte::deplacerExterieur(double left, double top)
{
    // move() sets the client area inside the frame that Qt knows of, which before the window first
    // shows may be none (X11): the client area goes where the frame that the system told leaves it.
    const QPoint cadreQt = geometry().topLeft() - pos();
    move(QPoint(tk::enPixelsX(left + cadre_.left()), tk::enPixelsY(top + cadre_.top())) - cadreQt);
}

void SelCarte::Form_Load()
{
    winId(); // the native window exists, so the window system can tell its frame before it shows

    // 1. The taskbar, the area that windows may use, and the frame around this one.
    const zel::BarreTâches barre = MesurerBarreTâches();
    const zel::BureauPlateforme& bureau = zel::bureau();
    const double P = bureau.twipsParPixelY();
    const double Px = bureau.twipsParPixelX();
    const zel::MargesPixels marges = bureau.margesCadre(windowHandle());
    cadre_ = QMarginsF(marges.gauche * Px, marges.haut * P, marges.droite * Px, marges.bas * P);
    const zel::RectanglePixels libre = bureau.zoneLibre();
    // The framed window reaches from the top of that area (below a panel at the top of the screen)
    // down to the taskbar; without a taskbar along the bottom, over the whole area.
    const double haut = libre.top * P;
    double hauteur = HautBarreTâches.toDouble() * P - haut;
    if (barre.Position != 3 || hauteur <= 0)
        hauteur = (libre.bottom - libre.top) * P;

    // 2-5. The scale factor, from the sizes as designed.
    const double H = Carte->hauteurInterieure();
    const double N = hauteurNonClient();
    hauteur = qMin(hauteur, HauteurClienteMax + N);
    const double A = hauteur - N;
    RapportCarte = 1.054978552;
    Échelle = A / (H + 60);

    // 6-11. Window and map; the window centred across the area.
    setTailleExterieure(largeurExterieure(), hauteur);
    placer(Carte, tk::gauche(Carte), tk::haut(Carte), tk::largeur(Carte), tk::enTwipsY(height()) - 30);
    placer(Carte, tk::gauche(Carte), tk::haut(Carte), tk::hauteur(Carte) / RapportCarte, tk::hauteur(Carte));
    setTailleExterieure(tk::largeur(Carte) + 4725, hauteurExterieure());
    deplacerExterieur(libre.left * Px + ((libre.right - libre.left) * Px - largeurExterieure()) / 2, haut);
    placer(Carte, largeurExterieure() - tk::largeur(Carte) - 120, 30, tk::largeur(Carte), tk::hauteur(Carte));
    emit dimensionnee();

    // 12. "Suivant >>>" lies on "Commencer".
    Suivant->move(Commencer->x(), Suivant->y());
    Suivant->move(Suivant->x(), Commencer->y());

    // 13-16.
    zel::fixerFichierIni(QCoreApplication::applicationDirPath());
    TwipsX = zel::CInt(bureau.twipsParPixelX());
    TwipsY = zel::CInt(bureau.twipsParPixelY());
    placer(Légende, tk::gauche(Légende), tk::haut(Légende), tk::largeur(Légende) * Échelle, tk::hauteur(Légende));
    placer(Légende, tk::gauche(Légende), tk::haut(Légende), tk::largeur(Légende), tk::hauteur(Légende) * Échelle);
    RetourLigne = QStringLiteral("\r\n");

    // 17. The department pictures follow the map's scale; they show only when a game places them.
    // Those not made yet are made so when first asked for.
    for (int i = 1; i <= 97; ++i)
        if (tk::ImageBox* d = Depts.existant(i))
            mettreÀLÉchelle(d);
    piècesÀLÉchelle_ = true;

    // 18. The holders of the plain map and of the six mode maps take the map's size. The maps are
    // drawn at the scale of the places' coordinates: stretched to the map's area, whose height-to-width
    // ratio is not quite the pictures', they would drift from their places by up to 9 pixels on a
    // large screen.
    Carte->setEchelleImage(Échelle);
    for (int i = 0; i <= 6; ++i) {
        Cartes(i)->setEchelleImage(Échelle);
        placer(Cartes(i), tk::gauche(Cartes(i)), tk::haut(Cartes(i)), tk::largeur(Carte), tk::hauteur(Cartes(i)));
        placer(Cartes(i), tk::gauche(Cartes(i)), tk::haut(Cartes(i)), tk::largeur(Cartes(i)), tk::hauteur(Carte));
    }

    // 19. One place-name label per question, made as a copy of NomLieu(0) when first asked for.
    // The message label shows above everything on the map: the labels and pieces made after it too.
    nomsLieuxPrêts_ = true;
    Légende->raise();

    // 20-21.
    for (int i = 1; i <= 100; ++i)
        OrdrePuzzle(i) = i;
    Carte->setPicture(Cartes(0)->picture());
    préparerCartes();

    // 22.
    CréerPalette();

    // 23. Mode 1, as its option button is selected.
    ModeJeu = JeuRégions;
    NumCarte = 1;
    Occupé = false;
    Choix_Click(ModeJeu);

    // 24. The choice state.
    ChoixJeu->setEnabled(true);
    Commencer->show();
    Suivant->hide();
    Carte->setActif(false);

    // 25.
    ChargeDonnées();
}

void SelCarte::préparerCartes()
{
    // As the map shows them. The plain map first: the first paint waits for it, and meanwhile the
    // window is laid out and its left column painted. Then what the player may ask for next: the map
    // of mode 1, selected at start-up, and the complete map. Each other mode's map is drawn when its
    // option is chosen (Choix_Click).
    const tk::Picture::Cle cle = Carte->cle();
    preparateur_->dessiner(Cartes(0)->picture(), cle, true);
    for (int i : {1, 7})
        preparateur_->dessiner(Cartes(i)->picture(), cle);
}

tk::ImageBox* SelCarte::nouvellePièce(int i)
{
    auto* d = new tk::ImageBox(Carte);
    // Every piece waits in the map's free top-left corner until a game moves it to its place.
    placer(d, zel::CoinVol, zel::CoinVol, zel::CotePiece, zel::CotePiece);
    d->setPicture(tk::Picture::fichier(cheminDepartement(i)));
    if (!piècesÀLÉchelle_) {
        d->setVisible(i != 20);
        return d;
    }
    mettreÀLÉchelle(d);
    // Stacked as if all had been made at once: over the pieces before it, under those after it,
    // the place labels and Légende.
    QWidget* dessus = nullptr;
    for (int j = i + 1; j <= 97 && !dessus; ++j)
        dessus = Depts.existant(j);
    for (int j = 1; j <= 97 && !dessus; ++j)
        dessus = NomLieu.existant(j);
    if (!dessus && nomsLieuxPrêts_)
        dessus = Légende;
    if (dessus)
        d->stackUnder(dessus);
    return d;
}

tk::Etiquette* SelCarte::nouveauNomLieu(int i)
{
    if (!nomsLieuxPrêts_)
        return nullptr;
    // A copy of the model label, at the map's scale.
    const tk::Etiquette* modele = NomLieu(0);
    auto* e = new tk::Etiquette(Carte);
    e->setFont(modele->font());
    e->setFrameStyle(modele->frameStyle());
    e->setAlignment(modele->alignment());
    e->setGeometry(modele->geometry());
    e->setCaption(modele->caption());
    e->setAutoSize(true);
    e->hide();
    placer(e, tk::gauche(e), tk::haut(e), tk::largeur(e) * Échelle, tk::hauteur(e));
    placer(e, tk::gauche(e), tk::haut(e), tk::largeur(e), tk::hauteur(e) * Échelle);
    // Over the pieces and the labels before it, under those after it and Légende.
    QWidget* dessus = nullptr;
    for (int j = i + 1; j <= 97 && !dessus; ++j)
        dessus = NomLieu.existant(j);
    e->stackUnder(dessus ? dessus : Légende);
    return e;
}

void SelCarte::ChargeDonnées()
{
    zel::ChargerDonnéesDuProgramme(QCoreApplication::applicationDirPath());
}

void SelCarte::SauveCarte()
{
    // The map as it stands becomes the backup, kept as runs of one colour: the map's image stays the
    // only whole one, drawn on in place, a backup costs a few hundred kilobytes, and only the rows
    // drawn on since the last backup are encoded again.
    Cartes(0)->setPicture(Carte->instantane());
}

void SelCarte::RechargeCarte()
{
    // The backup holder draws nothing on its picture: its picture is its persistent image, written
    // back into the map's own.
    Carte->setPicture(Cartes(0)->picture());
    Carte->Refresh();
}
