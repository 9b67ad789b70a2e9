#include <gtest/gtest.h>

#include "shared/barretaches.h"
#include "shared/erreurs.h"
#include "shared/zelglobal.h"

using namespace zel;

namespace {
struct BureauDeTest : BureauPlateforme {
    float largeurPx = 1920, hauteurPx = 1080, tppX = 15, tppY = 15;
    bool barre = true;
    RectanglePixels rect;
    float largeurEcranTwips() const override { return largeurPx * tppX; }
    float hauteurEcranTwips() const override { return hauteurPx * tppY; }
    float twipsParPixelX() const override { return tppX; }
    float twipsParPixelY() const override { return tppY; }
    void rectangleBarreTâches(RectanglePixels& r) const override { if (barre) r = rect; }
    RectanglePixels zoneLibre() const override { return {0, 0, int32_t(largeurPx), int32_t(hauteurPx)}; }
};
} // namespace

TEST(BarreTaches, TableOfScreensAndTaskbars)
{
    const struct { RectanglePixels r; BarreTâches attendu; const char* haut; } cas[] = {
        {{0, 1040, 1920, 1080}, {0, 1040, 1920, 40, 3}, "1040"},   // bottom
        {{0, 0, 1920, 40}, {0, 0, 1920, 40, 1}, "0"},              // top
        {{1860, 0, 1920, 1080}, {1860, 0, 60, 1080, 2}, "0"},      // right
        {{0, 0, 60, 1080}, {0, 0, 60, 1080, 1}, "0"},              // left
        {{0, 540, 1920, 580}, {0, 540, 1920, 40, 4}, "540"},       // top edge at the middle
        {{0, 541, 1920, 580}, {0, 541, 1920, 39, 3}, "541"},       // one pixel below it
    };
    for (const auto& c : cas) {
        BureauDeTest b;
        b.rect = c.r;
        const BarreTâches m = MesurerBarreTâches(b);
        EXPECT_EQ(m.Gauche, c.attendu.Gauche);
        EXPECT_EQ(m.Haut, c.attendu.Haut);
        EXPECT_EQ(m.Largeur, c.attendu.Largeur);
        EXPECT_EQ(m.Hauteur, c.attendu.Hauteur);
        EXPECT_EQ(m.Position, c.attendu.Position) << c.r.left << "," << c.r.top;
        EXPECT_EQ(ZelGlobal::HautBarreTâches, QString::fromLatin1(c.haut));
    }
}

TEST(BarreTaches, NoTaskbarReadsFourZerosAtTheTop)
{
    BureauDeTest b;
    b.barre = false;
    const BarreTâches m = MesurerBarreTâches(b);
    EXPECT_EQ(m.Gauche, 0);
    EXPECT_EQ(m.Haut, 0);
    EXPECT_EQ(m.Largeur, 0);
    EXPECT_EQ(m.Hauteur, 0);
    EXPECT_EQ(m.Position, 1);
    EXPECT_EQ(ZelGlobal::HautBarreTâches, QStringLiteral("0"));
}

TEST(BarreTaches, HalfScreenIsCutTowardZero)
{
    // 1365 pixels: half is 682, so a taskbar whose left edge is 683 lies right of the middle.
    BureauDeTest b;
    b.largeurPx = 1365;
    b.hauteurPx = 768;
    b.rect = {683, 0, 1365, 384};
    EXPECT_EQ(MesurerBarreTâches(b).Position, 2);
    b.largeurPx = 1366;
    EXPECT_EQ(MesurerBarreTâches(b).Position, 1);
}

TEST(BarreTaches, HalfScreenAtAnySizeAndTwipsPerPixel)
{
    // W and H, half the screen in pixels, decide the position: a taskbar whose top edge is H is at
    // the middle, one pixel lower at the bottom, one higher at the top; a left edge past W is at the right.
    const struct { float largeur, hauteur, tppX, tppY; int W, H; } cas[] = {
        {1920, 1080, 15, 15, 960, 540},
        {2560, 1440, 15, 15, 1280, 720},     // 38400 twips across: more than 16 bits
        {3840, 2160, 15, 15, 1920, 1080},
        {7680, 4320, 15, 15, 3840, 2160},
        {7680, 4320, 7.5f, 7.5f, 3840, 2160}, // twice the pixels per inch
        {1920, 1080, 15, 12, 960, 540},       // each direction with its own twips per pixel
        {1366, 768, 7.5f, 15, 683, 384},
        {1365, 769, 12, 10, 682, 384},        // halves cut toward zero
    };
    for (const auto& c : cas) {
        BureauDeTest b;
        b.largeurPx = c.largeur;
        b.hauteurPx = c.hauteur;
        b.tppX = c.tppX;
        b.tppY = c.tppY;
        const struct { RectanglePixels r; int position; } barres[] = {
            {{0, c.H, 10, c.H + 40}, 4},
            {{0, c.H + 1, 10, c.H + 41}, 3},
            {{0, c.H - 1, 10, c.H + 39}, 1},
            {{c.W + 1, 0, c.W + 60, 10}, 2},
            {{c.W, 0, c.W + 60, 10}, 1},
        };
        for (const auto& barre : barres) {
            b.rect = barre.r;
            EXPECT_EQ(MesurerBarreTâches(b).Position, barre.position)
                << c.largeur << "x" << c.hauteur << " at " << c.tppX << "/" << c.tppY << ", taskbar at "
                << barre.r.left << "," << barre.r.top;
        }
    }
}

TEST(BarreTaches, TwipsPerPixelThatRoundsToNothingIsADivisionByZero)
{
    BureauDeTest b;
    b.tppX = 0.2f;
    EXPECT_THROW(MesurerBarreTâches(b), ErreurExecution);
}
