#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
#include <cmath>
#include <memory>
#include <vector>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

// A screen of the given size in pixels, at 15 twips per pixel unless set, with an optional taskbar
// rectangle, the area that windows may use, and the frame that the window system puts around them.
struct BureauFictif : zel::BureauPlateforme {
    int largeurPx, hauteurPx;
    zel::RectanglePixels barre;
    bool avecBarre;
    zel::RectanglePixels libre;
    float tppX = 15.0f, tppY = 15.0f;
    zel::MargesPixels cadre;
    BureauFictif(int l, int h, zel::RectanglePixels b, bool avec, zel::RectanglePixels z)
        : largeurPx(l), hauteurPx(h), barre(b), avecBarre(avec), libre(z) {}
    float largeurEcranTwips() const override { return largeurPx * tppX; }
    float hauteurEcranTwips() const override { return hauteurPx * tppY; }
    float twipsParPixelX() const override { return tppX; }
    float twipsParPixelY() const override { return tppY; }
    void rectangleBarreTâches(zel::RectanglePixels& r) const override { if (avecBarre) r = barre; }
    zel::RectanglePixels zoneLibre() const override { return libre; }
    zel::MargesPixels margesCadre(QWindow*) const override { return cadre; }
};

std::unique_ptr<SelCarte> demarrer(std::shared_ptr<zel::BureauPlateforme> bureau)
{
    Réinitialiser();
    zel::installerBureau(std::move(bureau));
    auto f = std::make_unique<SelCarte>();
    f->Form_Load();
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    return f;
}

std::shared_ptr<BureauFictif> ecranAvecBarreEnBas(int l, int h)
{
    return std::make_shared<BureauFictif>(l, h, zel::RectanglePixels{0, h - 40, l, h}, true,
                                          zel::RectanglePixels{0, 0, l, h - 40});
}

// The framed window at 15 twips per pixel: the client area as placed, with the desktop's frame around
// it (whatever frame the offscreen platform keeps for itself).
QRect cadrePixels(const SelCarte& f, const BureauFictif& b)
{
    return f.geometry().marginsAdded(QMargins(b.cadre.gauche, b.cadre.haut, b.cadre.droite, b.cadre.bas));
}

// The same in twips, the frame converted at the desktop's twips per pixel.
QRectF cadreTwips(const SelCarte& f, const BureauFictif& b)
{
    const QRect client = f.geometry();
    return QRectF(QPointF(tk::enTwipsX(client.left()) - b.cadre.gauche * b.tppX, tk::enTwipsY(client.top()) - b.cadre.haut * b.tppY),
                  QPointF(tk::enTwipsX(client.left() + client.width()) + b.cadre.droite * b.tppX,
                          tk::enTwipsY(client.top() + client.height()) + b.cadre.bas * b.tppY));
}

// How many pixels differ between two images of the same size (all of them when the sizes differ).
qsizetype pixelsDifferents(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            n += x.pixel(i, j) != y.pixel(i, j);
    return n;
}

} // namespace

TEST(Demarrage, FullHdScreenWithTaskbarAtTheBottom)
{
    auto bureau = ecranAvecBarreEnBas(1920, 1080);
    bureau->cadre = {1, 24, 1, 4}; // a title bar and borders
    auto f = demarrer(bureau);
    const QRect cadre = cadrePixels(*f, *bureau);
    // The scale comes from the map's inner height as designed (803 pixels) and the client height
    // that the window will have.
    EXPECT_DOUBLE_EQ(Échelle, (1040 - 28) * 15.0 / (803 * 15 + 60));
    EXPECT_DOUBLE_EQ(RapportCarte, 1.054978552);
    EXPECT_EQ(HautBarreTâches, QStringLiteral("1040"));

    // The framed window reaches from the top of the screen to the taskbar.
    EXPECT_EQ(cadre.top(), 0);
    EXPECT_EQ(cadre.bottom() + 1, 1040);
    EXPECT_EQ(f->height(), 1040 - 28);
    // The map fills its client height less 30 twips, at the ratio, at the right.
    EXPECT_EQ(f->Carte->height(), f->height() - 2);
    EXPECT_NEAR(f->Carte->width(), f->Carte->height() / 1.054978552, 0.5);
    EXPECT_DOUBLE_EQ(tk::gauche(f->Carte), 4725 - 120);
    EXPECT_DOUBLE_EQ(tk::haut(f->Carte), 30);
    EXPECT_EQ(cadre.width(), f->Carte->width() + 315);
    // Centred across the screen.
    EXPECT_LE(std::abs(2 * cadre.x() + cadre.width() - 1920), 1);
    EXPECT_EQ(TwipsX, 15);
    EXPECT_EQ(TwipsY, 15);
}

TEST(Demarrage, AScreenNarrowerThanTheWindowOverhangsBothSidesEqually)
{
    auto bureau = ecranAvecBarreEnBas(1024, 1280);
    auto f = demarrer(bureau);
    const QRect cadre = cadrePixels(*f, *bureau);
    EXPECT_GT(cadre.width(), 1024);
    EXPECT_LT(cadre.x(), 0);
    EXPECT_LE(std::abs((cadre.x() + cadre.width() - 1024) - (-cadre.x())), 1);
    EXPECT_EQ(cadre.height(), 1240);
}

TEST(Demarrage, TheFramedWindowFitsTheAreaThatWindowsMayUse)
{
    const struct { const char* cas; bool avec; zel::RectanglePixels barre, libre; zel::MargesPixels cadre; QRect attendu; } cas[] = {
        {"no taskbar at all", false, {}, {0, 0, 1920, 1080}, {}, {0, 0, 1920, 1080}},
        {"a taskbar along the top", true, {0, 0, 1920, 40}, {0, 40, 1920, 1080}, {}, {0, 40, 1920, 1040}},
        {"a taskbar along the left side", true, {0, 0, 60, 1080}, {60, 0, 1920, 1080}, {}, {60, 0, 1860, 1080}},
        {"panels at the top and at the bottom, a frame", true, {0, 1040, 1920, 1080}, {0, 30, 1920, 1040},
         {2, 22, 2, 2}, {0, 30, 1920, 1010}},
        {"a panel at the top, none at the bottom, a frame", false, {}, {0, 30, 1920, 1080}, {2, 22, 2, 2}, {0, 30, 1920, 1050}},
    };
    for (const auto& c : cas) {
        auto bureau = std::make_shared<BureauFictif>(1920, 1080, c.barre, c.avec, c.libre);
        bureau->cadre = c.cadre;
        auto f = demarrer(bureau);
        const QRect cadre = cadrePixels(*f, *bureau);
        EXPECT_EQ(cadre.top(), c.attendu.top()) << c.cas;
        EXPECT_EQ(cadre.height(), c.attendu.height()) << c.cas;
        // Centred across the area.
        EXPECT_LE(std::abs((cadre.left() - c.attendu.left()) - (c.attendu.right() - cadre.right())), 1) << c.cas;
        EXPECT_GT(Échelle, 0) << c.cas;
        EXPECT_EQ(f->Carte->height(), f->height() - 2) << c.cas;
    }
}

// From the smallest screen to the largest, at 100 % to 200 %: the screen in twips passes 16 bits
// long before the largest, but every step of the start-up stays in range and the place data files
// load. Positions are checked in twips, to a pixel.
TEST(Demarrage, EveryScreenFrom800x600To7680x4320AtEveryScaleFactor)
{
    const QSize ecrans[] = {{800, 600},   {1024, 768},  {1366, 768},  {1920, 1080}, {2560, 1440},
                            {3440, 1440}, {3840, 2160}, {5120, 2880}, {7680, 4320}};
    for (const QSize e : ecrans) {
        for (const double facteur : {1.0, 1.25, 1.5, 2.0}) {
            const std::string cas = std::to_string(e.width()) + "x" + std::to_string(e.height()) + " at "
                                    + std::to_string(facteur);
            // A scale factor gives fewer twips per pixel, and more pixels to panels and frames.
            const auto px = [facteur](int n) { return int(std::lround(n * facteur)); };
            const int l = e.width(), h = e.height(), panneau = px(30), barre = px(40);
            auto bureau = std::make_shared<BureauFictif>(l, h, zel::RectanglePixels{0, h - barre, l, h}, true,
                                                         zel::RectanglePixels{0, panneau, l, h - barre});
            bureau->tppX = bureau->tppY = float(15 / facteur);
            bureau->cadre = {px(1), px(24), px(1), px(4)};
            const double P = bureau->tppY;

            std::unique_ptr<SelCarte> f;
            ASSERT_NO_THROW(f = demarrer(bureau)) << cas;
            for (int c = 1; c <= 6; ++c)
                ASSERT_GT(int(NbQuestions(c)), 0) << cas;
            EXPECT_EQ(int(TwipsY), int(zel::CInt(P))) << cas;

            // The framed window: below the panel, centred, down to the taskbar unless the map would
            // outgrow 16-bit twips (then the client area stops at 32767 twips).
            const QRectF cadre = cadreTwips(*f, *bureau);
            const double client = tk::enTwipsY(f->height());
            EXPECT_NEAR(cadre.top(), panneau * P, 7.5) << cas;
            EXPECT_LE(client, 32767 + 7.5) << cas;
            if (client < 32767 - 15)
                EXPECT_NEAR(cadre.bottom(), (h - barre) * P, 15) << cas;
            else
                EXPECT_LE(cadre.bottom(), (h - barre) * P) << cas;
            EXPECT_NEAR(cadre.left() + cadre.right(), l * P, 15) << cas;

            // The scale, the map and the largest position on it.
            EXPECT_NEAR(Échelle * (803 * 15 + 60), client, 15) << cas;
            EXPECT_LE(f->Carte->hauteurInterieure(), 32767) << cas;
            EXPECT_LE(zel::arrondiPair(12038 * Échelle), 32767) << cas;
            EXPECT_EQ(f->Carte->height(), f->height() - 2) << cas;
            EXPECT_NEAR(tk::gauche(f->Carte), 4725 - 120, 15) << cas;
            EXPECT_NEAR(f->largeurExterieure(), tk::largeur(f->Carte) + 4725, 15) << cas;
        }
    }
}

TEST(Demarrage, TwipsPerPixelRoundedHalvesToEven)
{
    const struct { float tpp; int attendu; } cas[] = {{15, 15}, {12, 12}, {10, 10}, {9.6f, 10}, {7.5f, 8}, {8.5f, 8}};
    for (const auto& c : cas) {
        auto bureau = ecranAvecBarreEnBas(1920, 1080);
        bureau->tppX = bureau->tppY = c.tpp;
        auto f = demarrer(bureau);
        EXPECT_EQ(int(TwipsX), c.attendu) << c.tpp;
        EXPECT_EQ(int(TwipsY), c.attendu) << c.tpp;
    }
}

TEST(Demarrage, LeftColumnKeepsItsDesignAndTheWindowStartsInTheChoiceState)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    EXPECT_EQ(f->Commencer->geometry(), QRect(162, 402, 113, 25));
    EXPECT_EQ(f->Suivant->geometry(), f->Commencer->geometry());
    EXPECT_EQ(f->ChoixJeu->geometry(), QRect(4, 272, 137, 159));
    EXPECT_EQ(f->Apprendre->geometry(), QRect(2, 568, 299, 25));
    EXPECT_TRUE(f->Choix(1)->isChecked());
    EXPECT_EQ(int(ModeJeu), 1);
    EXPECT_EQ(int(NumCarte), 1);
    EXPECT_FALSE(Occupé);
    EXPECT_TRUE(f->NumDept->isHidden());
    EXPECT_TRUE(f->ChoixJeu->isEnabled());
    EXPECT_FALSE(f->Commencer->isHidden());
    EXPECT_TRUE(f->Suivant->isHidden());
    EXPECT_FALSE(f->Carte->actif());
    EXPECT_EQ(RetourLigne, QStringLiteral("\r\n"));
}

TEST(Demarrage, ControlsOnTheMapAreScaledAndHidden)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    for (int i = 1; i <= 97; ++i) {
        EXPECT_TRUE(f->Depts(i)->isHidden()) << i;
        EXPECT_FALSE(f->Depts(i)->isEnabled()) << i;
        // Designed 1815 twips square.
        EXPECT_NEAR(f->Depts(i)->width(), 121 * Échelle, 1) << i;
        EXPECT_NEAR(f->Depts(i)->height(), 121 * Échelle, 1) << i;
        ASSERT_NE(f->NomLieu(i), nullptr);
        EXPECT_TRUE(f->NomLieu(i)->isHidden());
        EXPECT_EQ(f->NomLieu(i)->caption(), QStringLiteral(" Nom du Lieu "));
    }
    EXPECT_EQ(f->Depts(0)->geometry(), QRect(630, 4, 129, 129)); // inside the map's 2-pixel border
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(f->Cartes(i)->size(), f->Carte->size()) << i;
    EXPECT_EQ(f->Cartes(7)->size(), QSize(133, 133));
    EXPECT_EQ(int(OrdrePuzzle(0)), 0);
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(int(OrdrePuzzle(i)), i);
    // The colour ramp is filled and the place data files are loaded.
    EXPECT_EQ(PalRouge(0), 255);
    EXPECT_EQ(PalBleu(0), 255);
    for (int c = 1; c <= 6; ++c)
        EXPECT_GT(int(NbQuestions(c)), 0) << c;
}

TEST(Demarrage, TheMapBackupComesBackPixelForPixel)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    tk::PictureBox* carte = f->Carte;
    EXPECT_NE(carte->Point(300, 300), -1); // the plain map shows
    // The departments map has the most colour borders: any stretch there and back shows on them.
    carte->setPicture(f->Cartes(2)->picture());
    carte->DrawWidth = 2;
    carte->FillStyleSolid = true;
    carte->FillColor = 0x00000080;
    carte->Line(300, 300, 6000, 6000, 0x00000080);
    carte->Circle(6000, 6000, 75, 0x00000000);
    const QImage attendue = carte->image().raster();
    // At the screen's own pixels: on a scaled screen, as many more as it scales.
    ASSERT_EQ(attendue.size(), QSize(carte->width() - 4, carte->height() - 4) * carte->devicePixelRatioF());

    f->SauveCarte();
    carte->Line(300, 6000, 6000, 300, 0x000000FF); // drawn after the backup: the restore erases it
    carte->Circle(3000, 3000, 150, 0x00000000);
    f->RechargeCarte();
    EXPECT_EQ(pixelsDifferents(carte->image().raster(), attendue), 0);

    for (int i = 0; i < 10; ++i) {
        f->SauveCarte();
        f->RechargeCarte();
    }
    EXPECT_EQ(pixelsDifferents(carte->image().raster(), attendue), 0);
    EXPECT_EQ(pixelsDifferents(f->Cartes(0)->image().raster(), attendue), 0);
}

TEST(Demarrage, TheMapsControlsStackAsDesignedUnderTheMessageLabel)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    const auto pile = [&] { // the map's controls, bottom to top
        std::vector<QWidget*> p;
        for (QObject* o : f->Carte->children())
            if (auto* w = qobject_cast<QWidget*>(o))
                p.push_back(w);
        return p;
    };
    EXPECT_EQ(pile().back(), f->Légende);

    // The pieces and place labels are made when first asked for, in a game's order: they stack as
    // the design makes them, pieces by number, then labels by number, all under Légende.
    for (int i : {40, 3, 97, 1, 20}) {
        f->NomLieu(i);
        f->Depts(i);
    }
    for (int i : {60, 12})
        f->Depts(i);
    std::vector<QWidget*> attendu{f->NomLieu(0), f->Depts(0)};
    for (int i : {1, 3, 12, 20, 40, 60, 97})
        attendu.push_back(f->Depts(i));
    for (int i : {1, 3, 20, 40, 97})
        attendu.push_back(f->NomLieu(i));
    attendu.push_back(f->Légende);
    EXPECT_EQ(pile(), attendu);
}

TEST(Demarrage, TheDepartmentNumberShowsInTheModesThatAskForOne)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    const bool visible[] = {false, true, true, true, false, false};
    for (int c : {2, 1, 6, 3, 5, 4, 1}) {
        f->Choix(c)->click();
        EXPECT_EQ(int(ModeJeu), c);
        EXPECT_EQ(int(NumCarte), c);
        EXPECT_EQ(f->NumDept->isVisibleTo(f.get()), visible[c - 1]) << c;
    }
}

// Where a map shows a town, the game judges a press by the town's scaled point: on every screen the
// white mark must stand on that point, not drift with the map's size.
TEST(Demarrage, TownMarksStandOnTheirScaledPointsOnEveryScreen)
{
    for (const QSize ecran : {QSize(1366, 768), QSize(1920, 1080), QSize(3840, 2160)}) {
        auto f = demarrer(ecranAvecBarreEnBas(ecran.width(), ecran.height()));
        const struct { int carte; int n; const zel::Tableau2<Entier16, 250, 2>* xy250; const zel::Tableau2<Entier16, 100, 2>* xy100; } modes[] = {
            {3, NbQuestions(3), nullptr, &PrefXY},
            {4, NbQuestions(4), &SPrefXY, nullptr},
        };
        for (const auto& m : modes) {
            f->Carte->setPicture(f->Cartes(m.carte)->picture());
            const QImage img = f->Carte->image().raster().convertToFormat(QImage::Format_RGB32);
            const qreal r = img.devicePixelRatio(); // the map's pixels are the screen's own
            const QRgb blanc = qRgb(255, 255, 255);
            double pire = 0;
            for (int k = 1; k <= m.n; ++k) {
                const double x = (m.xy250 ? (*m.xy250)(k, 1) : (*m.xy100)(k, 1)) / tk::twipsParPixelX() * r;
                const double y = (m.xy250 ? (*m.xy250)(k, 2) : (*m.xy100)(k, 2)) / tk::twipsParPixelY() * r;
                // The white pixels joined to the one under the point: the mark.
                std::vector<QPoint> pile{QPoint(int(x), int(y))};
                QSet<quint64> vus;
                double sx = 0, sy = 0;
                int nb = 0;
                while (!pile.empty()) {
                    const QPoint p = pile.back();
                    pile.pop_back();
                    const quint64 cle = (quint64(p.x()) << 32) | quint32(p.y());
                    if (!img.rect().contains(p) || vus.contains(cle) || img.pixel(p) != blanc
                        || std::abs(p.x() - x) > 30 * r || std::abs(p.y() - y) > 30 * r)
                        continue;
                    vus.insert(cle);
                    sx += p.x() + 0.5;
                    sy += p.y() + 0.5;
                    ++nb;
                    pile.insert(pile.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
                }
                ASSERT_GT(nb, 0) << "no mark under town " << k << " of map " << m.carte << " at " << ecran.width();
                pire = std::max(pire, std::hypot(sx / nb - x, sy / nb - y));
            }
            EXPECT_LE(pire, r) << "map " << m.carte << " at " << ecran.width() << "x" << ecran.height();
        }
    }
}
