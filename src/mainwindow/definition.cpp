// The main window as designed: every control at its design place and size, in twips.
#include <QListWidget>
#include <QRadioButton>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"
#include "toolkit/fabrique.h"
#include "toolkit/icone.h"
#include "toolkit/twips.h"

using tk::placer;
using tk::police;

namespace {

constexpr double LargeurClientDessin = 16095;
constexpr double HauteurClientDessin = 12150;

using tk::creerEtiquette;

// Every panel of this window has a title bar 320 twips high.
tk::GradientFrame* panneau(QWidget* parent, double l, double t, double w, double h, const QString& titre,
                           uint32_t c1, uint32_t c2, const QFont& f)
{
    tk::GradientFrame* p = tk::creerPanneau(parent, l, t, w, h, titre, c1, c2, f);
    p->titleheight = 320;
    return p;
}

tk::GradientButton* bouton(QWidget* parent, double l, double t, double w, double h, const QString& texte,
                           uint32_t c1, uint32_t c2)
{
    auto* b = new tk::GradientButton(parent);
    placer(b, l, t, w, h);
    b->setCaption(texte);
    b->backcolor1 = c1;
    b->backcolor2 = c2;
    b->customstyle = 0;
    b->setFont(police("Arial", 12.75, true));
    return b;
}

} // namespace

QString SelCarte::cheminCarte(int i)
{
    return i < 0 ? QStringLiteral(":/maps/carte-design.svg") : QStringLiteral(":/maps/carte%1.svg").arg(i);
}

QString SelCarte::cheminDepartement(int i)
{
    return QStringLiteral(":/depts/dept%1.svg").arg(i, 2, 10, QLatin1Char('0'));
}

SelCarte::SelCarte(QWidget* parent) : QWidget(parent)
{
    construire();
}

void SelCarte::construire()
{
    setWindowTitle(QStringLiteral("Zelmoria  par l'équipe Zelmoria  Version 2.0"));
    resize(tk::enPixelsX(LargeurClientDessin), tk::enPixelsY(HauteurClientDessin));

    // The map first: it needs no font, while the fonts' list may still be in the making on the
    // other core.
    Carte = new tk::PictureBox(this);
    Carte->setBordure(true);
    placer(Carte, 4590, 30, 11460, 12105);
    Carte->DrawWidth = 2;
    Carte->setPicture(tk::Picture::fichier(cheminCarte(-1)));
    connect(Carte, &tk::PictureBox::pression, this,
            [this](int bouton, int shift, double x, double y) { Carte_MouseDown(bouton, shift, x, y); });

    // Hidden picture holders, stacked near the bottom-left corner.
    for (int i = 0; i <= 7; ++i) {
        auto* c = new tk::PictureBox(this);
        // The same border as the map, so that a holder given the map's size has the map's drawing
        // area and the backup goes back and forth pixel for pixel.
        c->setBordure(true);
        placer(c, 60 + (i % 4) * 780, 9030 + (i / 4) * 960, 2000, 2000);
        c->setPicture(tk::Picture::fichier(cheminCarte(i)));
        c->hide();
        Cartes(i) = c;
    }
    for (int i = 0; i <= 7; ++i)
        Cartes(i)->lower();
    // The map shown at start-up, read on another thread while the window is built.
    preparateur_ = std::make_unique<tk::Preparateur>();
    preparateur_->lire(Cartes(0)->picture());

    // Answers and points.
    Frame3 = new tk::Cadre(this);
    placer(Frame3, 60, 30, 4455, 3975);
    Frame3->caption = QStringLiteral("Suivi des réponses et Points / 200");
    Frame3->captionColor = 0x00C00000;
    Frame3->setFont(police("Arial", 12, true));

    Barre = new tk::PictureBox(Frame3);
    Barre->setBordure(true);
    placer(Barre, 90, 300, 3645, 345);
    Barre->setFont(police("Arial Narrow", 9.75));

    Points = creerEtiquette(Frame3, 3780, 300, 585, 345, QStringLiteral("000"), police("Arial", 12.75, true));
    Points->setFondCouleur(0x00C0FFFF);

    ListePointé = new QListWidget(Frame3);
    placer(ListePointé, 90, 690, 4275, 3180);
    ListePointé->setFont(police("Arial", 9.75));
    {
        QPalette p = ListePointé->palette();
        p.setColor(QPalette::Base, tk::couleur(0x00C0FFFF));
        p.setColor(QPalette::Text, tk::couleur(0x00400040));
        ListePointé->setPalette(p);
    }

    // The choice of game.
    ChoixJeu = panneau(this, 60, 4080, 2055, 2385, QStringLiteral("Choix du Jeu"), 0x00800000, 0x00FF0000,
                       police("Arial", 12.75, true));
    ChoixJeu->backcolor1 = ChoixJeu->backcolor2 = 0x00F0F0F0;
    const struct { double top, width; } options[] = {
        {360, 1545}, {690, 1545}, {1005, 1545}, {1335, 1845}, {1650, 1545}, {1980, 1875},
    };
    for (int i = 1; i <= 6; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(ZelGlobal::Mode(i).option), ChoixJeu);
        placer(o, 90, options[i - 1].top, options[i - 1].width, 345);
        o->setFont(police("Arial", 9, true));
        o->setStyleSheet(QStringLiteral("QRadioButton { spacing: 3px; }")); // the captions fit their design width
        Choix(i) = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { Choix_Click(i); });
    }
    Choix(1)->setChecked(true);

    // Questions remaining.
    QuesRest = panneau(this, 2160, 4080, 2355, 825, QStringLiteral("Questions restantes"), 0x00004080, 0x000080FF,
                       police("Arial", 11.25, true));
    BarreNbQ = new tk::PictureBox(QuesRest);
    BarreNbQ->setBordure(true);
    placer(BarreNbQ, 90, 390, 1635, 315);
    QRestantes = creerEtiquette(QuesRest, 1770, 390, 525, 315, QStringLiteral("000"), police("Arial", 12, true));

    // Right and wrong answers.
    Réponses = panneau(this, 2160, 4950, 2355, 975, QStringLiteral("Réponses"), 0x00004080, 0x000080FF,
                       police("Arial", 11.25, true));
    const QFont grande = police("Arial", 14.25, true);
    RepBonnes = creerEtiquette(Réponses, 60, 360, 645, 435, QStringLiteral("100"), grande);
    RepBonnes->setFondCouleur(0x00008000);
    RepPourcent = creerEtiquette(Réponses, 705, 360, 945, 435, QStringLiteral("100%"), grande);
    RepPourcent->setFondCouleur(0x00C00000);
    RepFausses = creerEtiquette(Réponses, 1650, 360, 645, 435, QStringLiteral("100"), grande);
    RepFausses->setFondCouleur(0x000000C0);
    for (tk::Etiquette* e : {RepBonnes, RepPourcent, RepFausses})
        e->setTexteCouleur(0x00FFFFFF);

    Commencer = bouton(this, 2430, 6030, 1695, 375, QStringLiteral("Commencer"), 0x00C0FFC0, 0x0000C000);
    Suivant = bouton(this, 2790, 6030, 1695, 375, QStringLiteral("Suivant >>>"), 0x00FFFFC0, 0x00FF8080);

    // The place to find.
    Cliquer = panneau(this, 30, 6510, 4485, 1515, QStringLiteral("Cliquez l'endroit sur la carte  ----->"),
                      0x00008000, 0x0000C000, police("Arial", 12.75, true));
    NumDept = creerEtiquette(Cliquer, 90, 390, 435, 345, QStringLiteral("01"), police("Arial", 12, true));
    NumDept->hide();
    Trouver = creerEtiquette(Cliquer, 570, 390, 3825, 1065, QStringLiteral("Trouver"), police("Arial", 12, true));
    Trouver->setFondCouleur(0x0000FF00);
    Trouver->setWordWrap(true);

    Scores = bouton(this, 30, 8100, 1035, 375, QStringLiteral("Scores"), 0x00FFC0FF, 0x00FF00FF);
    ModifChoix = bouton(this, 1140, 8100, 2085, 375, QStringLiteral("Modifier le choix"), 0x00FFFFC0, 0x00C0C000);
    Quitter = bouton(this, 3300, 8100, 1215, 375, QStringLiteral("Quitter"), 0x00C0C0FF, 0x000000FF);
    Apprendre = bouton(this, 30, 8520, 4485, 375, QStringLiteral("Apprendre (Carte complète) >>>"), 0x00FFFFC0,
                       0x00C00000);
    Apprendre->forecolor = 0x00FFFFFF;
    connect(Commencer, &QAbstractButton::clicked, this, [this] { Commencer_Click(); });
    connect(Suivant, &QAbstractButton::clicked, this, [this] { Suivant_Click(); });
    connect(Quitter, &QAbstractButton::clicked, this, [this] { Quitter_Click(); });
    connect(Scores, &QAbstractButton::clicked, this, [this] { Scores_Click(); });
    connect(ModifChoix, &QAbstractButton::clicked, this, [this] { ModifChoix_Click(); });
    connect(Apprendre, &QAbstractButton::clicked, this, [this] { Apprendre_Click(); });

    // What lies on the map: the model place label, the message label, the pieces (made when first
    // asked for, above these) and the place labels (made likewise once the start-up is done).
    NomLieu.poser(0, creerEtiquette(Carte, 4035, 120, 1425, 300, QStringLiteral(" Nom du Lieu "),
                                    police("Arial", 9.75, true)));
    NomLieu(0)->setAutoSize(true);
    NomLieu(0)->hide();

    Légende = creerEtiquette(Carte, 4230, 660, 1185, 345, QStringLiteral(" Légende "), police("Arial", 12, true),
                             true, false);
    Légende->setAutoSize(true);
    Légende->hide();
    connect(Légende, &tk::Etiquette::clic, this, [this] { Légende_Click(); });

    Depts.poser(0, new tk::ImageBox(Carte));
    placer(Depts(0), 9420, 30, 1935, 1935);
    Depts(0)->setPicture(tk::Picture::fichier(cheminDepartement(0)));
    Depts(0)->hide();
    Depts.fabrique([this](int i) { return nouvellePièce(i); });
    NomLieu.fabrique([this](int i) { return nouveauNomLieu(i); });

    // The map is painted last: its first picture is drawn meanwhile on another core.
    Carte->raise();

    setWindowIcon(tk::icone()); // last: it may be drawn meanwhile on the other core
}
