#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <functional>
#include <thread>
#include <QTest>
#include "shared/runtime.h"
#include "toolkit/imagebox.h"
#include "toolkit/picturebox.h"
#include "toolkit/preparation.h"
#include "toolkit/twips.h"
#include "toolkit/vectorpicture.h"
#include "carte_retenue.h"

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

// The drawing area ends where the border begins: a press on the last pixel of the screen's own inside
// it is on the map, one on the first pixel of the border past it (one past the last pixel, across or
// down) is not; nor is one on the border before the first pixel.
TEST(PictureBox, APressOnTheFirstPixelOfTheBorderIsOffTheMap)
{
    auto b = boite(true); // a drawing area of 100 x 80 pixels from (2, 2)
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b.get()));
    const qreal r = b->devicePixelRatioF();
    const double d = 1 / r; // a pixel of the screen's own, in the box's pixels
    QSignalSpy spy(b.get(), &PictureBox::pression);
    int temps = 0;
    const auto signalée = [&](QPointF p) {
        // Through the window, as the screen tells it (a second apart: no double click).
        const auto avant = spy.count();
        qt_handleMouseEvent(b->windowHandle(), p, b->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, temps += 1000);
        qt_handleMouseEvent(b->windowHandle(), p, b->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, temps += 1000);
        return spy.count() > avant;
    };
    const struct {
        const char* nom;
        QPointF p;
        bool surLaCarte;
    } cas[] = {
        {"the last column of the area", {102 - d, 40}, true},
        {"the first column of the right border", {102, 40}, false},
        {"the last row of the area", {50, 82 - d}, true},
        {"the first row of the bottom border", {50, 82}, false},
        {"the last pixel of the area", {102 - d, 82 - d}, true},
        {"the border's corner past it", {102, 82}, false},
        {"the first pixel of the area", {2, 2}, true},
        {"the left border before it", {2 - d, 40}, false},
        {"the top border above it", {50, 2 - d}, false},
    };
    for (const auto& c : cas) {
        ASSERT_EQ(signalée(c.p), c.surLaCarte) << "a press on " << c.nom << " (" << c.p.x() << "," << c.p.y()
                                               << " in the box) " << (c.surLaCarte ? "not " : "") << "reported";
        if (c.surLaCarte) {
            const double x = spy.last()[2].toDouble(), y = spy.last()[3].toDouble();
            EXPECT_NE(b->Point(x, y), -1) << c.nom << ": reported at " << x << "," << y << " twips, off the map";
        }
    }
}

// A press is judged by the screen's own pixel under the pointer: on a scaled screen the pointer
// stands on a pixel of the screen, reported at its top-left corner, in the box's pixels with a
// fraction. A position of x twips reads the pixel under the middle of the twip that begins there
// (x + 1/2), one on the line between two pixels the one right of it (below it): so the press and the
// press in whole twips read the pixel under the pointer, and a press reported in the box's whole
// pixels the screen's pixel at their top-left corner.
TEST(PictureBox, APressReadsTheScreenPixelUnderThePointer)
{
    PictureBox b;
    b.resize(40, 30);
    const qreal r = b.devicePixelRatioF();
    // Each pixel of the screen in a colour of its own.
    QImage motif(b.size() * r, QImage::Format_RGB32);
    for (int y = 0; y < motif.height(); ++y)
        for (int x = 0; x < motif.width(); ++x)
            motif.setPixel(x, y, qRgb(x, y, 7));
    b.setPicture(tk::Picture(motif));
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    QSignalSpy spy(&b, &PictureBox::pression);
    int temps = 0;
    const auto presser = [&](QPointF p) {
        // Through the window, as the screen tells it (a second apart: no double click).
        const auto avant = spy.count();
        qt_handleMouseEvent(b.windowHandle(), p, b.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, temps += 1000);
        qt_handleMouseEvent(b.windowHandle(), p, b.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, temps += 1000);
        EXPECT_EQ(spy.count(), avant + 1) << "no press reported at " << p.x() << "," << p.y();
        return QPointF(spy.last()[2].toDouble(), spy.last()[3].toDouble());
    };
    const QPoint pixels[] = {{0, 0}, {1, 0}, {0, 1}, {3, 5}, {int(40 * r) - 1, int(30 * r) - 1}, {17, 22}};
    for (const QPoint d : pixels) {
        const int32_t attendue = 7 << 16 | d.y() << 8 | d.x();
        const QPointF coin = presser(QPointF(d) / r);
        EXPECT_EQ(b.Point(coin.x(), coin.y()), attendue) << d.x() << "," << d.y() << ", its corner";
        // The press recorded in whole twips, halves to even (7.5 twips a pixel at a ratio of 2): the
        // same pixel, which the river check reads and its walks start from.
        EXPECT_EQ(b.Point(zel::CInt(coin.x()), zel::CInt(coin.y())), attendue) << d.x() << "," << d.y() << ", rounded";
        const QPointF milieu = presser((QPointF(d) + QPointF(0.5, 0.5)) / r);
        EXPECT_EQ(b.Point(milieu.x(), milieu.y()), attendue) << d.x() << "," << d.y() << ", its middle";
    }
    // A whole pixel of the box: the screen's pixel at its top-left corner.
    const QPointF entier = presser(QPointF(3, 2));
    EXPECT_EQ(b.Point(entier.x(), entier.y()), 7 << 16 | int(2 * r) << 8 | int(3 * r));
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

// A map is drawn in bands of rows, each stroking only the pieces of border that reach it, on the
// window's thread or ahead on another, and kept as runs of one colour: the map as the screen shows
// it from that kept drawing, the surface made from it, and the screen from that surface are each the
// map painted at once.
TEST(PictureBox, AMapDrawnAheadOrBandByBandIsTheMapPaintedAtOnce)
{
    PictureBox b;
    b.setBordure(true);
    b.resize(1024, 1080);
    b.setEchelleImage(1.33); // as the game on a 1080-pixel screen
    // At the screen's own pixels, as the screen shows the box.
    const qreal r = b.devicePixelRatioF();
    const QRect zone(QPointF(QPointF(2, 2) * r).toPoint(), (b.size() - QSize(4, 4)) * r);
    const auto écran = [&] {
        QImage i(b.size() * r, QImage::Format_RGB32);
        i.setDevicePixelRatio(r);
        b.render(&i);
        return i;
    };
    for (int i = 0; i <= 7; ++i) {
        for (const bool ailleurs : {false, true}) {
            b.setPicture(tk::Picture::fichier(QStringLiteral(":/maps/carte%1.svg").arg(i)));
            const QImage direct = écran(); // nothing drawn yet: straight from the picture
            if (ailleurs) {
                tk::Preparateur p;
                p.dessiner(b.picture(), b.cle());
                p.attendre();
                EXPECT_EQ(écran(), direct) << "map " << i << ", from the drawing kept";
            }
            EXPECT_EQ(direct.copy(zone), b.image().raster().convertToFormat(QImage::Format_RGB32))
                << "map " << i << (ailleurs ? ", drawn on another thread" : ", drawn here");
            EXPECT_EQ(écran(), direct) << "map " << i << ", from its surface";
        }
    }
}

// A line is drawn a band of rows at a time, each on a patch around the part of it that reaches the
// band: together they are the line drawn at once, whatever its direction and width.
TEST(PictureBox, ALineDrawnBandByBandIsTheLineDrawnAtOnce)
{
    const VectorPicture carte = VectorPicture::fromData(
        R"(<svg viewBox="0 0 600 500"><rect width="600" height="500" fill="#336699"/>)"
        R"(<polygon points="50,40 560,90 300,470" fill="#cc0000" stroke="#141515" stroke-width="3"/></svg>)",
        QStringLiteral("carte"));
    ASSERT_FALSE(carte.isNull());
    struct Trait {
        const char* nom;
        QLineF pixels;
    };
    const Trait traits[] = {
        {"across the whole map", {2, 3, 597, 496}},
        {"back across it", {597, 3, 2, 496}},
        {"level", {0, 250, 599, 250}},
        {"upright", {300, 0, 300, 499}},
        {"almost level", {5, 200, 590, 207}},
        {"almost upright", {100, 4, 106, 495}},
        {"short", {400, 300, 409, 317}},
        {"a point", {123, 321, 123, 321}},
        {"through the edge", {-40, 480, 640, 20}},
    };
    for (const int largeur : {1, 2, 5}) {
        for (const Trait& t : traits) {
            PictureBox b;
            b.resize(600, 500);
            b.setPicture(tk::Picture(carte));
            b.DrawWidth = largeur;
            QImage attendue = b.image().raster().convertToFormat(QImage::Format_RGB32);
            {
                QPainter p(&attendue);
                QPen stylo(QColor(0, 0, 0x80), largeur);
                stylo.setCapStyle(Qt::RoundCap);
                p.setPen(stylo);
                p.drawLine(t.pixels);
            }
            b.Line(t.pixels.x1() * 15, t.pixels.y1() * 15, t.pixels.x2() * 15, t.pixels.y2() * 15, 0x00800000);
            EXPECT_EQ(b.image().raster().convertToFormat(QImage::Format_RGB32), attendue)
                << t.nom << ", " << largeur << " pixels wide";
        }
    }
}

// A map's backup is kept as runs of one colour, taken again after each answer from the one before,
// only the rows drawn on since encoded again: at every step it is the map as it stands, and the map
// restored from it is that map again.
TEST(PictureBox, ABackupTakenFromTheOneBeforeIsTheMapAsItStands)
{
    PictureBox b;
    b.setBordure(true);
    b.resize(1024, 1080);
    b.setEchelleImage(1.33);
    b.DrawWidth = 2;
    b.FillStyleSolid = true;
    b.setPicture(tk::Picture::fichier(QStringLiteral(":/maps/carte2.svg")));
    const std::function<void()> étapes[] = {
        [] {},                                                                  // nothing drawn
        [&] { b.FillColor = 0x0000FF00; b.Circle(7000, 8000, 90, 0); },         // a disc
        [] {},                                                                  // nothing since
        [&] { b.Line(300, 400, 14000, 15500, 0x00000080); b.Circle(14000, 15500, 75, 0); }, // a wrong answer's marks
        [&] { b.setPicture(b.instantane()); },                                   // restored from the backup
        [&] { b.Circle(200, 200, 90, 0); b.Circle(15000, 15800, 90, 0); },      // two discs far apart
        [&] { b.FillColor = 0x00123456; b.Box(3000, 3000, 3600, 3300, 0x00654321); }, // new colours
    };
    for (size_t i = 0; i < std::size(étapes); ++i) {
        étapes[i]();
        const QImage carte = b.image().raster();
        const tk::Picture sauvegarde = b.instantane();
        EXPECT_EQ(sauvegarde.raster(), carte) << "step " << i;
        PictureBox autre;
        autre.setBordure(true);
        autre.resize(b.size());
        autre.setPicture(sauvegarde);
        EXPECT_EQ(autre.image().raster(), carte) << "step " << i << ", restored";
    }
}

// The kept form of an image of one byte a pixel: every row comes back exactly, whole or in part,
// whatever the length of its runs, and more than 256 colours are refused.
TEST(ImageCompacte, GivesBackEveryRowWholeOrInPart)
{
    // Runs of 1 to over 16383 pixels (lengths of one, two and three bytes), 256 colours in all.
    QImage source(20000, 40, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* ligne = reinterpret_cast<QRgb*>(source.scanLine(y));
        int x = 0;
        for (int k = 0; x < source.width(); ++k) {
            const int longueur = k == 0 ? 17000 : 1 + (k * 37 + y) % 200;
            std::fill(ligne + x, ligne + qMin(source.width(), x + longueur), qRgb((k * 7 + y) % 16, (k + y) % 16, 3));
            x += longueur;
        }
    }
    tk::ImageCompacte c(source.width());
    ASSERT_TRUE(c.ajouter(source, 15));
    ASSERT_TRUE(c.ajouter(source.copy(0, 15, source.width(), 25), 25));
    c.finir();
    ASSERT_EQ(c.hauteur(), 40);
    EXPECT_EQ(c.image().convertToFormat(QImage::Format_RGB32), source);
    EXPECT_EQ(tk::ImageCompacte::depuis(c.image()).image(), c.image());
    EXPECT_LT(c.octets(), source.width() * source.height() / 10);
    const QRect parts[] = {{0, 0, 20000, 40}, {16990, 3, 20, 7}, {19999, 39, 1, 1}, {0, 10, 1, 30}, {523, 0, 1000, 40}};
    for (const QRect& r : parts) {
        QImage lu(r.size(), QImage::Format_RGB32);
        c.decoder(r.y(), r.height(), r.x(), r.width(), reinterpret_cast<QRgb*>(lu.bits()), lu.bytesPerLine() / 4);
        EXPECT_EQ(lu, source.copy(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }

    QImage trop(300, 1, QImage::Format_RGB32);
    for (int x = 0; x < trop.width(); ++x)
        trop.setPixel(x, 0, qRgb(x % 256, x / 256, 0));
    EXPECT_FALSE(tk::ImageCompacte(300).ajouter(trop, 1));
}

// The thread that draws ahead stops as soon as it goes, a drawing under way given up; what it did
// not draw is drawn by whoever asks for it.
TEST(Preparateur, StopsWhenItGoesAndLeavesTheRestToWhoeverAsks)
{
    PictureBox b;
    b.setBordure(true);
    b.resize(2000, 2110);
    b.setEchelleImage(2.78); // as on a 2160-pixel screen
    std::vector<tk::Picture> cartes;
    {
        tk::Preparateur p;
        for (int i = 0; i <= 7; ++i) {
            cartes.push_back(tk::Picture::fichier(QStringLiteral(":/maps/carte%1.svg").arg(i)));
            p.dessiner(cartes.back(), b.cle());
        }
    }
    for (const tk::Picture& c : cartes) {
        const auto d = c.dessin(b.cle());
        ASSERT_TRUE(d);
    }
    b.setPicture(cartes[7]);
    const QImage gardee = b.image().raster();
    b.setPicture(tk::Picture::fichier(QStringLiteral(":/maps/carte7.svg")));
    EXPECT_EQ(b.image().raster(), gardee);
}

namespace {
// The look of the map on a 2160-pixel screen, where a map takes longest to draw.
void commeLaCarteEn2160(PictureBox& b)
{
    b.setBordure(true);
    b.resize(2000, 2110);
    b.setEchelleImage(2.78);
}

// The map of that file, in its drawing area, as a box of that look paints it at once: straight from its
// shapes, nothing kept.
QImage peinteDUnCoup(const QString& chemin)
{
    PictureBox b;
    commeLaCarteEn2160(b);
    b.setPicture(tk::Picture::fichier(chemin));
    const qreal r = b.devicePixelRatioF();
    QImage écran(b.size() * r, QImage::Format_RGB32);
    écran.setDevicePixelRatio(r);
    b.render(&écran);
    return écran.copy(QRect(QPointF(QPointF(b.origine()) * r).toPoint(), (b.size() - QSize(4, 4)) * r));
}
} // namespace

// A map whose drawing the thread gave up when it went is not kept as if it were whole: whoever asks for
// it next gets the whole map, the map painted at once. (The map is handed through a pipe to the thread's
// drawing once that has begun, and the thread goes as soon as it has it: well before a map is drawn.)
TEST(Preparateur, AMapItGaveUpPartWayIsNotKeptAndWhoeverAsksGetsItWhole)
{
    PictureBox b;
    commeLaCarteEn2160(b);
    tk::Picture carte;
    {
        tk::Preparateur p;
        essai::CarteRetenue retenue(QStringLiteral(":/maps/carte2.svg"));
        carte = retenue.picture();
        p.dessiner(carte, b.cle(), true);
        ASSERT_TRUE(retenue.attendreLecteur()) << "the thread did not begin the map";
        retenue.livrer();
    } // the thread goes, its drawing under way
    b.setPicture(carte);
    const QImage gardée = b.image().raster().convertToFormat(QImage::Format_RGB32);
    const QImage entière = peinteDUnCoup(QStringLiteral(":/maps/carte2.svg"));
    ASSERT_EQ(gardée.size(), entière.size())
        << "the map handed out: " << gardée.width() << " x " << gardée.height() << " pixels; the whole map: "
        << entière.width() << " x " << entière.height();
    EXPECT_EQ(gardée, entière);
}

// A map asked for while the thread draws it is waited for, not drawn a second time on the window's
// thread; and the thread, reaching a map that the window's thread is drawing, leaves it to that drawing.
// (Each map is handed to its drawing through a pipe only once that drawing has begun, so it is still
// under way when the other asks for it.)
TEST(Preparateur, AMapAskedForWhileItIsDrawnIsWaitedForNotDrawnAgain)
{
    PictureBox b;
    commeLaCarteEn2160(b);
    const tk::Picture::Cle cle = b.cle();
    tk::Preparateur p;
    {
        essai::CarteRetenue retenue(QStringLiteral(":/maps/carte3.svg"));
        const tk::Picture carte = retenue.picture();
        p.dessiner(carte, cle, true);
        ASSERT_TRUE(retenue.attendreLecteur()) << "the thread did not begin the map";
        retenue.livrer();
        b.setPicture(carte); // asked for while the thread draws it
        const QImage vue = b.image().raster().convertToFormat(QImage::Format_RGB32);
        p.attendre();
        EXPECT_EQ(carte.tracésCommencés(), 1) << "the map under way on the thread drawn again on the window's";
        EXPECT_EQ(vue, peinteDUnCoup(QStringLiteral(":/maps/carte3.svg")));
    }
    {
        essai::CarteRetenue retenue(QStringLiteral(":/maps/carte2.svg"));
        const tk::Picture carte = retenue.picture();
        std::thread fenêtre([&] { carte.dessin(cle); }); // the window's thread, asking first
        EXPECT_TRUE(retenue.attendreLecteur()) << "the map not begun";
        p.dessiner(carte, cle, true);
        retenue.livrer();
        fenêtre.join();
        p.attendre();
        EXPECT_EQ(carte.tracésCommencés(), 1) << "the map under way on the window's thread drawn again on the thread";
        b.setPicture(carte);
        EXPECT_EQ(b.image().raster().convertToFormat(QImage::Format_RGB32),
                  peinteDUnCoup(QStringLiteral(":/maps/carte2.svg")));
    }
}

// A map kept is not drawn again, asked for ahead or in front, or shown.
TEST(Preparateur, AMapKeptIsNotDrawnAgain)
{
    PictureBox b;
    commeLaCarteEn2160(b);
    tk::Preparateur p;
    const tk::Picture gardée = tk::Picture::fichier(QStringLiteral(":/maps/carte5.svg"));
    p.dessiner(gardée, b.cle());
    p.attendre();
    ASSERT_EQ(gardée.tracésCommencés(), 1);
    p.dessiner(gardée, b.cle());
    p.dessiner(gardée, b.cle(), true);
    p.attendre();
    b.setPicture(gardée);
    const QImage vue = b.image().raster().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(gardée.tracésCommencés(), 1) << "the map kept drawn again";
    EXPECT_EQ(vue, peinteDUnCoup(QStringLiteral(":/maps/carte5.svg")));
}
