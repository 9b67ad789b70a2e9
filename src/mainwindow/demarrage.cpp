// The start-up: sizes the window and the map to the screen, prepares the controls on the map, and
// loads the place data files.
#include <QCoreApplication>
#include "mainwindow/selcarte.h"
#include "shared/donnees.h"
#include "shared/palette.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

double SelCarte::hauteurNonClient() const
{
    // Known once the window system has framed the window; a window not yet shown has no frame on
    // some systems, and then the client area is the whole window.
    return tk::enTwipsY(frameGeometry().height() - height());
}

double SelCarte::largeurNonClient() const
{
    return tk::enTwipsX(frameGeometry().width() - width());
}

double SelCarte::largeurExterieure() const { return tk::enTwipsX(width()) + largeurNonClient(); }
double SelCarte::hauteurExterieure() const { return tk::enTwipsY(height()) + hauteurNonClient(); }

void SelCarte::setTailleExterieure(double l, double h)
{
    resize(qMax(0, tk::enPixelsX(l - largeurNonClient())), qMax(0, tk::enPixelsY(h - hauteurNonClient())));
}

void SelCarte::deplacerExterieur(double left, double top)
{
    move(tk::enPixelsX(left), tk::enPixelsY(top)); // a top-level window moves by its frame's corner
}

void SelCarte::Form_Load()
{
    winId(); // the native window exists, so the system can tell its frame where it can

    // 1. The taskbar.
    const zel::BarreTâches barre = MesurerBarreTâches();
    const zel::BureauPlateforme& bureau = zel::bureau();
    const double P = bureau.twipsParPixelY();
    double haut = 0;                                  // top of the window, twips
    double hauteur = HautBarreTâches.toDouble() * P; // the screen's top down to the taskbar
    if (barre.Position != 3 || HautBarreTâches.toDouble() <= 0) {
        // No taskbar along the bottom: the window fills the screen's available area instead.
        const zel::RectanglePixels libre = bureau.zoneLibre();
        haut = libre.top * P;
        hauteur = (libre.bottom - libre.top) * P;
    }

    // 2-5. The scale factor, from the sizes as designed.
    const double H = Carte->hauteurInterieure();
    const double N = hauteurNonClient();
    const double A = hauteur - N;
    RapportCarte = 1.054978552;
    Échelle = A / (H + 60);

    // 6-11. Window and map.
    setTailleExterieure(largeurExterieure(), hauteur);
    placer(Carte, tk::gauche(Carte), tk::haut(Carte), tk::largeur(Carte), tk::enTwipsY(height()) - 30);
    placer(Carte, tk::gauche(Carte), tk::haut(Carte), tk::hauteur(Carte) / RapportCarte, tk::hauteur(Carte));
    setTailleExterieure(tk::largeur(Carte) + 4725, hauteurExterieure());
    deplacerExterieur((bureau.largeurEcranTwips() - largeurExterieure()) / 2, haut);
    placer(Carte, largeurExterieure() - tk::largeur(Carte) - 120, 30, tk::largeur(Carte), tk::hauteur(Carte));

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
    for (int i = 1; i <= 97; ++i) {
        tk::ImageBox* d = Depts(i);
        d->deplacer(tk::gauche(d) * Échelle, tk::haut(d) * Échelle, tk::largeur(d) * Échelle, tk::hauteur(d) * Échelle);
        d->setEnabled(false);
        d->hide();
    }

    // 18. The holders of the plain map and of the six mode maps take the map's size.
    for (int i = 0; i <= 6; ++i) {
        placer(Cartes(i), tk::gauche(Cartes(i)), tk::haut(Cartes(i)), tk::largeur(Carte), tk::hauteur(Cartes(i)));
        placer(Cartes(i), tk::gauche(Cartes(i)), tk::haut(Cartes(i)), tk::largeur(Cartes(i)), tk::hauteur(Carte));
    }

    // 19. One place-name label per question.
    tk::Etiquette* modele = NomLieu(0);
    for (int i = 1; i <= 97; ++i) {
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
        NomLieu(i) = e;
    }
    // The message label shows above everything on the map: the labels and pieces made after it too.
    Légende->raise();

    // 20-21.
    for (int i = 1; i <= 100; ++i)
        OrdrePuzzle(i) = i;
    Carte->setPicture(Cartes(0)->picture());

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

void SelCarte::ChargeDonnées()
{
    zel::ChargerDonnées(QCoreApplication::applicationDirPath());
}

void SelCarte::SauveCarte()
{
    Cartes(0)->setPicture(Carte->image());
}

void SelCarte::RechargeCarte()
{
    Carte->setPicture(Cartes(0)->image());
    Carte->Refresh();
}
