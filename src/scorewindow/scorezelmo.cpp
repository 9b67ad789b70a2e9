#include "scorewindow/scorezelmo.h"

#include <QPainter>
#include <cmath>
#include "shared/barretaches.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"
#include "toolkit/fabrique.h"
#include "toolkit/icone.h"
#include "toolkit/twips.h"

using tk::creerEtiquette;
using tk::creerPanneau;
using tk::placer;
using tk::police;

namespace {

constexpr double LargeurClient = 5940;
constexpr double HauteurClient = 5145;

// MS Sans Serif exists on Windows only; elsewhere its nearest sans-serif, Arial's metric twin.
QFont msSansSerif(double points, bool gras)
{
    QFont f = police("MS Sans Serif", points, gras);
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    return f;
}

QFont italique(QFont f)
{
    f.setItalic(true);
    return f;
}

// One mode's panel: where it stands in "Scores à battre", its colours, and the design indexes of its
// inner panel (j) and of its labels "Meilleur score" (m) and "le" (n).
struct PanneauScore {
    double left, top;
    uint32_t titre1, titre2;
    int j;
    uint32_t titreInterieur1, titreInterieur2, corps1, corps2;
    int m, n;
};

constexpr PanneauScore Panneaux[] = {
    {60, 360, 0x00004040, 0x0000C0C0, 1, 0x0000C0C0, 0x00C0FFFF, 0x00C0FFFF, 0x0000FFFF, 0, 1},
    {1965, 360, 0x00004000, 0x0000C000, 3, 0x0000C000, 0x00C0FFC0, 0x00C0FFC0, 0x0080FF80, 3, 2},
    {60, 2070, 0x00004080, 0x000080FF, 7, 0x0080C0FF, 0x00C0E0FF, 0x00C0E0FF, 0x0080C0FF, 7, 6},
    {1950, 2070, 0x00800080, 0x00FF00FF, 9, 0x00FF80FF, 0x00FFC0FF, 0x00FFC0FF, 0x00FF80FF, 9, 8},
    {3870, 360, 0x00808000, 0x00FFFF00, 5, 0x00FFFF00, 0x00FFFFC0, 0x00FFFFC0, 0x00FFFF00, 5, 4},
    {3840, 2070, 0x000000C0, 0x000000FF, 11, 0x008080FF, 0x00C0C0FF, 0x00C0C0FF, 0x008080FF, 11, 10},
};

} // namespace

ScoreZelmo::ScoreZelmo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos de Zelmoria"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tk::enPixelsX(LargeurClient), tk::enPixelsY(HauteurClient));
    QPalette fond = palette();
    fond.setColor(QPalette::Window, tk::couleur(0x00E0E0E0));
    setPalette(fond);
    setWindowIcon(tk::icone());

    vkLabel1 = new tk::GradientLabel(this);
    placer(vkLabel1, 90, 60, 3165, 615);
    vkLabel1->caption = QStringLiteral("Zelmoria");
    vkLabel1->backcolor = 0x0080FFFF;
    vkLabel1->borderstyle = 1;
    vkLabel1->alignment = 2;
    vkLabel1->setFont(police("Arial", 26.25, true));

    Label1 = creerEtiquette(this, 3300, 60, 2565, 615, QStringLiteral("par l'équipe Zelmoria"),
                            italique(police("Arial", 11.25, true)), false);
    Label1->setFondCouleur(0x0000FFFF);

    Image1 = new tk::ImageBox(this);
    placer(Image1, 3990, 660, 480, 480);
    Image1->setPicture(tk::Picture::fichier(QStringLiteral(":/icons/apropos.svg")));

    const QFont version = italique(police("Arial", 11.25, true));
    Label2(0) = creerEtiquette(this, 120, 780, 1365, 345, QStringLiteral("Version 2.0"), version, true);
    // The notice cannot fit its design box at the version's size: two lines of a smaller size, and
    // the box taller by the free strip below it.
    Label2(1) = creerEtiquette(this, 1530, 780, 2385, 435,
                               QStringLiteral("Licence MIT · INSEE/Etalab,\nGeoNames, Natural Earth"),
                               italique(police("Arial", 8.25, true)), true);
    for (int i = 0; i <= 1; ++i)
        Label2(i)->setTexteCouleur(0x00000000);

    vkFrame1 = creerPanneau(this, 90, 1230, 5790, 3825, QStringLiteral("Scores à battre"), 0x00800000, 0x00FF0000,
                            police("Arial", 12.75, true));
    vkFrame1->titleheight = 320;

    for (int k = 1; k <= 6; ++k) {
        const PanneauScore& d = Panneaux[k - 1];
        const QFont titre = police(k == ZelGlobal::JeuSousPréfectures ? "Arial Narrow" : "Arial", 12, true);
        tk::GradientFrame* p = creerPanneau(vkFrame1, d.left, d.top, 1845, 1665,
                                            QString::fromUtf8(ZelGlobal::Mode(k).panneau), d.titre1, d.titre2, titre);
        p->titleheight = 300;
        p->backcolor1 = 0x00FFFFFF;
        p->backcolor2 = 0x00E0E0E0;
        vkScore(k) = p;

        Label3(d.m) = creerEtiquette(p, 60, 360, 1185, 285, QStringLiteral("Meilleur score"), msSansSerif(8.25, false),
                                     false);
        SPoints(k) = creerEtiquette(p, 1230, 330, 555, 285, QStringLiteral("0000"), msSansSerif(8.25, true), true);

        tk::GradientFrame* interieur = creerPanneau(p, 60, 630, 1725, 645, QStringLiteral("obtenu par"),
                                                    d.titreInterieur1, d.titreInterieur2, police("Arial", 9.75, true));
        interieur->backcolor1 = d.corps1;
        interieur->backcolor2 = d.corps2;
        interieur->forecolor = 0x00000000;
        vkFrame2(d.j) = interieur;
        SNom(k) = creerEtiquette(interieur, 60, 270, 1605, 315, QStringLiteral("personne"), msSansSerif(9.75, true),
                                 true);

        Label3(d.n) = creerEtiquette(p, 60, 1350, 405, 225, QStringLiteral("le"), police("Arial", 9), false);
        SDate(k) = creerEtiquette(p, 480, 1290, 1305, 315, QStringLiteral("Date"), msSansSerif(9.75, true), true);
    }

    OkApropos = new tk::GradientButton(this);
    placer(OkApropos, 4530, 720, 1365, 465);
    OkApropos->setCaption(QStringLiteral("Fermer"));
    OkApropos->backcolor1 = 0x00C0E0FF;
    OkApropos->backcolor2 = 0x000000FF;
    OkApropos->customstyle = 0;
    OkApropos->setFont(police("Arial", 15.75, true));
    connect(OkApropos, &QAbstractButton::clicked, this, [this] { OkApropos_Click(); });
}

QMargins ScoreZelmo::cadre() const
{
    const QRect g = geometry(), c = frameGeometry();
    const QMargins qt(g.left() - c.left(), g.top() - c.top(), c.right() - g.right(), c.bottom() - g.bottom());
    return qt.isNull() ? cadreSystème_ : qt;
}

double ScoreZelmo::largeurExterieure() const { return tk::enTwipsX(width() + cadre().left() + cadre().right()); }
double ScoreZelmo::hauteurExterieure() const { return tk::enTwipsY(height() + cadre().top() + cadre().bottom()); }

void ScoreZelmo::placerCadre(float gauche, float haut)
{
    // move() places the client area inside the frame that Qt knows of, none before the first showing
    // on X11: the client area goes where the frame that the system told leaves it.
    const QPoint cadreQt = geometry().topLeft() - pos();
    const QPoint décalage = QPoint(cadre().left(), cadre().top()) - cadreQt;
    move(tk::enPixelsX(gauche) + décalage.x(), y());
    move(x(), tk::enPixelsY(haut) + décalage.y());
}

void ScoreZelmo::Form_Load()
{
    using namespace ZelGlobal;
    const zel::BureauPlateforme& bureau = zel::bureau();
    if (!testAttribute(Qt::WA_WState_Created)) {
        // The native window made now, so that the window system tells its frame before the first showing.
        // create(), not winId(): winId() would give each of the window's controls a native window of its
        // own as well, and the modal showing then no longer tells the main window's button under the
        // pointer that the pointer has left it (the button would stay lit).
        create();
        const zel::MargesPixels m = bureau.margesCadre(windowHandle());
        cadreSystème_ = QMargins(m.gauche, m.haut, m.droite, m.bas);
    }
    // The whole screen, taskbar included, in single precision; nothing clamps the result.
    const float gauche = (bureau.largeurEcranTwips() - static_cast<float>(largeurExterieure())) / 2;
    const float haut = (bureau.hauteurEcranTwips() - static_cast<float>(hauteurExterieure())) / 4;
    placerCadre(gauche, haut);

    LireScores();
    for (int k = 1; k <= 6; ++k) {
        SPoints(k)->setCaption(MeilleurScore(k));
        SNom(k)->setCaption(MeilleurNom(k));
        SDate(k)->setCaption(MeilleureDate(k));
    }
    OkApropos->setFocus(); // first in the tab order: Space closes the window at once
}

void ScoreZelmo::paintEvent(QPaintEvent*)
{
    Form_Paint();
}

void ScoreZelmo::Form_Paint()
{
    using namespace ZelGlobal;
    QPainter p(this);
    // The user scale (0, 0)-(1, 256) in whole device pixels: each band ends on the row where the next
    // begins, so the bands meet without a gap or an overlap whatever the client height.
    const qreal ratio = devicePixelRatioF();
    const int largeurPx = qRound(width() * ratio);
    const int hauteurPx = qRound(height() * ratio);
    p.scale(1 / ratio, 1 / ratio);
    const auto ligne = [hauteurPx](int y) { return static_cast<int>(std::lround(y * hauteurPx / 256.0)); };
    for (IndPal = 0; IndPal <= 255; ++IndPal) {
        CouleurBande = PalRouge(IndPal) + 256 * PalVert(IndPal) + 65536 * PalBleu(IndPal);
        const int haut = ligne(255 - IndPal);
        p.fillRect(QRect(0, haut, largeurPx, ligne(256 - IndPal) - haut), tk::couleur(CouleurBande));
    }
}

void ScoreZelmo::OkApropos_Click()
{
    accept();
}
