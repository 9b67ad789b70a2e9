#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include "toolkit/imagebox.h"
#include "toolkit/picturebox.h"
#include "toolkit/twips.h"
#include "toolkit/vectorpicture.h"

using tk::PictureBox;

namespace {
// A 100 x 80 pixel drawing area (15 twips per pixel), white.
std::unique_ptr<PictureBox> boite(bool bordure = false)
{
    auto b = std::make_unique<PictureBox>();
    b->setBordure(bordure);
    const int cadre = bordure ? 4 : 0;
    b->resize(100 + cadre, 80 + cadre);
    QImage blanc(100, 80, QImage::Format_RGB32);
    blanc.fill(Qt::white);
    b->setPicture(tk::Picture(blanc));
    return b;
}
constexpr int32_t Blanc = 0x00FFFFFF;
} // namespace

TEST(PictureBox, TwipsPerPixelIsThatOfA96DpiScreen)
{
    EXPECT_DOUBLE_EQ(tk::twipsParPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(tk::twipsParPixelY(), 15.0);
}

TEST(PictureBox, PointReadsExactColoursAndMinusOneOutside)
{
    auto b = boite(true);
    EXPECT_DOUBLE_EQ(b->largeurInterieure(), 1500);
    EXPECT_DOUBLE_EQ(b->hauteurInterieure(), 1200);
    EXPECT_EQ(b->Point(0, 0), Blanc);
    EXPECT_EQ(b->Point(1499, 1199), Blanc);
    for (auto [x, y] : {std::pair{-1.0, 0.0}, {0.0, -1.0}, {1500.0, 0.0}, {0.0, 1200.0}})
        EXPECT_EQ(b->Point(x, y), -1) << x << "," << y;
}

TEST(PictureBox, LineBoxAndCircleKeepTheirExactColours)
{
    auto b = boite();
    b->DrawWidth = 2;
    b->Line(150, 300, 1350, 300, 0x000000FF); // red, 0x00BBGGRR
    EXPECT_EQ(b->Point(750, 300), 0x000000FF);
    EXPECT_EQ(b->pointCourant(), QPointF(1350, 300));

    b->Box(0, 900, 450, 1150, 0x00008000);
    EXPECT_EQ(b->Point(225, 1000), 0x00008000);
    b->BoxDepuisPointCourant(900, 1000, 0x000000FF); // from (450, 1150)
    EXPECT_EQ(b->Point(600, 1100), 0x000000FF);

    b->FillStyleSolid = true;
    b->FillColor = 0x00FF0000; // blue inside
    b->Circle(1200, 900, 150, 0x00000000);
    EXPECT_EQ(b->Point(1200, 900), 0x00FF0000);
    EXPECT_EQ(b->Point(1200 + 150, 900), 0x00000000); // the outline
}

TEST(PictureBox, ClearGoesBackToThePicture)
{
    auto b = boite();
    b->Box(0, 0, 600, 600, 0x00123456);
    EXPECT_EQ(b->Point(300, 300), 0x00123456);
    b->Cls();
    EXPECT_EQ(b->Point(300, 300), Blanc);
    EXPECT_EQ(b->pointCourant(), QPointF(0, 0));
}

TEST(PictureBox, ARasterPictureIsStretchedWithoutSmoothing)
{
    PictureBox b;
    b.resize(100, 80);
    QImage damier(2, 2, QImage::Format_RGB32);
    damier.setPixel(0, 0, qRgb(255, 0, 0));
    damier.setPixel(1, 0, qRgb(0, 255, 0));
    damier.setPixel(0, 1, qRgb(0, 0, 255));
    damier.setPixel(1, 1, qRgb(1, 2, 3));
    b.setPicture(tk::Picture(damier));
    EXPECT_EQ(b.Point(740, 590), 0x000000FF);  // last pixel of the red quarter
    EXPECT_EQ(b.Point(750, 590), 0x0000FF00);
    EXPECT_EQ(b.Point(740, 600), 0x00FF0000);
    EXPECT_EQ(b.Point(1485, 1185), 0x00030201);
}

TEST(PictureBox, ImageHandsDrawingToAnotherBoxAndSettingItRestoresIt)
{
    auto carte = boite(true);
    auto sauvegarde = boite(true);
    carte->Box(0, 0, 300, 300, 0x00010203);
    sauvegarde->setPicture(carte->image()); // the backup, marks included
    carte->DrawWidth = 2;
    carte->Line(0, 900, 1400, 900, 0x000000FF); // drawn after the backup
    EXPECT_EQ(carte->Point(700, 900), 0x000000FF);
    carte->setPicture(sauvegarde->image()); // back to the backup
    EXPECT_EQ(carte->Point(700, 900), Blanc);
    EXPECT_EQ(carte->Point(150, 150), 0x00010203);
}

TEST(PictureBox, PressesAreReportedInTwipsOnlyWhileActive)
{
    auto b = boite(true);
    b->show();
    QSignalSpy spy(b.get(), &PictureBox::pression);
    QTest::mouseClick(b.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 22)); // 2 px border
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[0][1].toInt(), 1);
    EXPECT_DOUBLE_EQ(spy[0][2].toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(spy[0][3].toDouble(), 300.0);
    b->setActif(false);
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(12, 22));
    EXPECT_EQ(spy.count(), 1);
}

TEST(ImageBox, ADisabledOneLetsThePressThroughToTheMap)
{
    auto carte = boite(false);
    auto* piece = new tk::ImageBox(carte.get());
    piece->deplacer(300, 300, 600, 600);
    carte->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(carte.get()));
    QSignalSpy spy(carte.get(), &PictureBox::pression);
    // Through the window, as a real press is routed to whatever lies under the pointer.
    QTest::mouseClick(carte->windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(spy.count(), 0); // an enabled piece takes the press for itself
    piece->setEnabled(false);
    QTest::mouseClick(carte->windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy[0][2].toDouble(), 450.0);
    EXPECT_DOUBLE_EQ(spy[0][3].toDouble(), 450.0);
}

// A map's image is held at one byte a pixel while it has few colours; drawing more than 256 colours
// on it must keep every one exactly, and a backup taken before must not change.
TEST(PictureBox, AMapKeepsEveryColourDrawnOnItBeyond256AndItsBackupStaysAsTaken)
{
    const VectorPicture carte = VectorPicture::fromData(
        R"(<svg viewBox="0 0 100 80"><rect width="100" height="80" fill="#336699"/>)"
        R"(<rect x="10" y="10" width="30" height="20" fill="#cc0000"/></svg>)",
        QStringLiteral("carte"));
    ASSERT_FALSE(carte.isNull());
    PictureBox b, sauvegarde;
    b.resize(100, 80);
    sauvegarde.resize(100, 80);
    b.setPicture(tk::Picture(carte));
    EXPECT_EQ(b.Point(300, 300), 0x000000CC);
    sauvegarde.setPicture(b.image());

    // 300 boxes of 3 x 3 pixels, each of its own colour, over the whole area.
    const auto couleurDe = [](int k) { return static_cast<uint32_t>(0x00010000 * (k % 7) + 0x00000100 * (k / 7) + 40 + k % 50); };
    for (int k = 0; k < 300; ++k) {
        const double x = (k % 30) * 45.0 + 15, y = (k / 30) * 105.0 + 15;
        b.Box(x, y, x + 45, y + 45, couleurDe(k));
    }
    for (int k = 0; k < 300; ++k)
        EXPECT_EQ(b.Point((k % 30) * 45.0 + 30, (k / 30) * 105.0 + 30), static_cast<int32_t>(couleurDe(k))) << k;
    EXPECT_EQ(b.Point(1485, 1185), 0x00996633); // the map's own colour where nothing was drawn
    EXPECT_EQ(sauvegarde.Point(30, 30), 0x00996633);
    EXPECT_EQ(sauvegarde.Point(300, 300), 0x000000CC);
}

// A map's image is drawn in bands of rows, each stroking only the pieces of border that reach it:
// together they are the map as the screen shows it, painted at once.
TEST(PictureBox, AMapDrawnBandByBandIsTheMapPaintedAtOnce)
{
    PictureBox b;
    b.setBordure(true);
    b.resize(1024, 1080);
    b.setEchelleImage(1.33); // as the game on a 1080-pixel screen
    for (int i = 0; i <= 7; ++i) {
        b.setPicture(tk::Picture::fichier(QStringLiteral(":/maps/carte%1.svg").arg(i)));
        QImage écran(b.size(), QImage::Format_RGB32);
        b.render(&écran); // before any pixel is read: straight from the picture
        EXPECT_EQ(écran.copy(b.rect().adjusted(2, 2, -2, -2)), b.image().raster().convertToFormat(QImage::Format_RGB32))
            << "map " << i;
    }
}
