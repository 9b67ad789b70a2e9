// The press on the map, the wait for the player, the bar of answers and the points.
#include <QEventLoop>
#include <utility>
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {
constexpr uint32_t Vert = 0x00008000;
constexpr uint32_t Rouge = 0x000000FF;
constexpr uint32_t Blanc = 0x00FFFFFF;
} // namespace

void SelCarte::Carte_MouseDown(int, int, double x, double y)
{
    if (ModeJeu != JeuPuzzle && Occupé)
        return;
    CouleurClic = Carte->Point(x, y);
    TrouvéX = false;
    TrouvéY = false;
    Légende->hide();
    ClicX = zel::CInt(x);
    ClicY = zel::CInt(y);
    Verdict = QStringLiteral("Juste : ");
    if (zel::estNeutre(CouleurClic))
        return;
    if (ModeJeu == JeuPuzzle) {
        PuzRégions();
        return;
    }

    // The callout, centred on the exact press, shown only if the check waits.
    Légende->setCaption(QStringLiteral(" Erreur ! "));
    const float gauche = static_cast<float>(x) - static_cast<float>(tk::largeur(Légende)) / 2;
    const float haut = static_cast<float>(y) - static_cast<float>(tk::hauteur(Légende)) / 2;
    tk::placer(Légende, gauche, haut, tk::largeur(Légende), tk::hauteur(Légende));
    Légende->setFondCouleur(Rouge);
    if (CouleurClic == zel::CouleurEncadré) {
        Légende->setFondCouleur(Blanc);
        Légende->setCaption(QStringLiteral(" Voir encadré... "));
        Légende->show();
        Légende->raise();
        return;
    }

    const int partie = partie_;
    switch (ModeJeu) {
    case JeuRégions: Régions(); break;
    case JeuDépartements: Départements(); break;
    case JeuPréfectures: Préfectures(); break;
    case JeuSousPréfectures: Sous_Préfectures(); break;
    case JeuRivières: Rivières(); break;
    default: break;
    }
    if (!partieEnCours(partie))
        return; // its wait was abandoned: nothing of this press may reach what follows

    Suivant->setEnabled(false);
    SauveCarte();
    DessineBarre();
    CalculePoints();
}

void SelCarte::Suivant_Click()
{
    Continuer = true;
    if (attente_)
        attente_->quit();
}

void SelCarte::Légende_Click()
{
    // The label lies on the map: while the map takes no presses (the choice state), it takes no
    // click either, so that a wait left pending by "Modifier le choix" is not ended from there.
    if (!Carte->actif())
        return;
    Continuer = true;
    if (attente_)
        attente_->quit();
}

void SelCarte::DessineBarre()
{
    const float h = static_cast<float>(tk::hauteur(Barre));
    const int répondues = zel::soustraire16(NumQuestion, 1);
    Barre->Box(0, 0, zel::finBarre(zel::soustraire16(répondues, NbFausses), PasBarre), h, Vert);
    Barre->BoxDepuisPointCourant(zel::finBarre(répondues, PasBarre), 0, Rouge);
}

void SelCarte::calculerEtAfficherPoints()
{
    NbPoints = zel::calculerPoints(NbBonnes, NbQuestions(ModeJeu));
    Points->setCaption(zel::formatEntier(NbPoints));
}

void SelCarte::CalculePoints()
{
    calculerEtAfficherPoints();
    Points->repaint();
}

bool SelCarte::AttendreJoueur(int partie)
{
    Suivant->setEnabled(true);
    Légende->show();
    Légende->raise();

    // Blocks until an event arrives: the process sleeps while the player thinks.
    QEventLoop boucle;
    QEventLoop* englobante = std::exchange(attente_, &boucle);
    if (Continuer) // set before the wait: the pending events are still processed once
        QMetaObject::invokeMethod(&boucle, &QEventLoop::quit, Qt::QueuedConnection);
    bool finProgramme = false;
    do {
        // A non-zero return: the application is leaving its loops.
        finProgramme = boucle.exec() != 0;
    } while (!finProgramme && !Continuer && partie == partie_);
    attente_ = englobante;

    if (!finProgramme && partieEnCours(partie))
        return true;
    // Abandoned: the check gives up its flags and its callout, and touches nothing else.
    Occupé = false;
    Continuer = false;
    Légende->hide();
    return false;
}

void SelCarte::FinAttente()
{
    if (Continuer)
        RechargeCarte();
    Continuer = false;
    Légende->hide();
}

bool SelCarte::partieEnCours(int partie) const
{
    // Another mode chosen during a wait (after "Modifier le choix") leaves the game behind as well:
    // its remaining steps would count against the other mode's questions.
    return partie == partie_ && ModeJeu == modePartie_;
}

void SelCarte::abandonnerAttente()
{
    ++partie_;
    if (attente_)
        attente_->quit();
}
