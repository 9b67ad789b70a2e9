#include <gtest/gtest.h>

#include "shared/barretaches.h"
#include "shared/zelglobal.h"

using namespace zel;

namespace {
struct BureauDeTest : BureauPlateforme {
    float largeurPx = 1920, hauteurPx = 1080, tpp = 15;
    bool barre = true;
    RectanglePixels rect;
    float largeurEcranTwips() const override { return largeurPx * tpp; }
    float hauteurEcranTwips() const override { return hauteurPx * tpp; }
    float twipsParPixelX() const override { return tpp; }
    float twipsParPixelY() const override { return tpp; }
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
