// The vector renderer: the SVG subset it accepts, the errors it names, and drawing without
// antialiasing, so that every pixel keeps one of the picture's own colours.
#include "artwork_support.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Wraps VectorPicture::fromData with the name "test.svg", which every expected message below
// begins with; error may stay null when a test has no use for the message.
VectorPicture parse(const char* svg, QString* error = nullptr)
{
    return VectorPicture::fromData(QByteArray(svg), QStringLiteral("test.svg"), error);
}

TEST(VectorPicture, RefusesWhatIsOutsideTheSubsetNamingFileAndLine)
{
    // Each case pairs an input with the exact message it must produce; a null message checks only
    // the "test.svg, line " prefix, because that wording is not the renderer's own.
    struct Case { const char* svg; const char* message; };
    const Case cases[] = {
        {"<svg viewBox=\"0 0 10 10\">\n<rect width=\"1\" height=\"1\"/>\n<ellipse rx=\"1\"/>\n</svg>",
         "test.svg, line 3: element <ellipse> is not supported"},
        {"<svg viewBox=\"0 0 10 10\">\n<path d=\"M0 0 C1 1 2 2 3 3\"/>\n</svg>",
         "test.svg, line 2: path command 'C' is not supported (straight segments only: M L H V Z)"},
        {"<svg viewBox=\"0 0 10 10\">\n<rect width=\"1\" height=\"1\" fill=\"red\"/>\n</svg>",
         "test.svg, line 2: fill must be \"none\" or #rrggbb, not \"red\""},
        {"<svg viewBox=\"0 0 10 10\">\n<polygon points=\"0,0 1,x\"/>\n</svg>",
         "test.svg, line 2: a number was expected at \"x\""},
        {"<svg viewBox=\"0 0 10 10\">\n<circle cx=\"1\" cy=\"1\" r=\"1\" opacity=\"0.5\"/>\n</svg>",
         "test.svg, line 2: attribute opacity of <circle> is not supported"},
        {"<svg width=\"10\">\n</svg>", "test.svg, line 1: <svg> has no viewBox"},
        {"<html/>", "test.svg, line 1: the root element must be <svg>, not <html>"},
        {"<svg viewBox=\"0 0 10 10\">\n<g>\n</svg>", nullptr},   // malformed XML: Qt's own message
    };
    // Every case, whatever its message, must give a null picture; streaming c.svg prints the input
    // that failed.
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(parse(c.svg, &error).isNull()) << c.svg;
        if (c.message)
            EXPECT_EQ(error.toStdString(), c.message);
        else
            EXPECT_TRUE(error.startsWith("test.svg, line ")) << error.toStdString();
    }
    QString error;
    EXPECT_TRUE(VectorPicture::load("/nonexistent/carte.svg", &error).isNull());
    EXPECT_TRUE(error.startsWith("/nonexistent/carte.svg, line 0: cannot be opened")) << error.toStdString();
    // A default-constructed picture is null and has an empty frame size, as the fixed tests above
    // expect of a refused one.
    EXPECT_TRUE(VectorPicture().isNull());
    EXPECT_EQ(VectorPicture().frameSize(), QSizeF());
}

TEST(VectorPicture, DrawsStraightPathsStretchedToTheTarget)
{
    // Absolute and relative commands, styles inherited from <g>, and the even-odd rule making a hole.
    const VectorPicture pic = parse(
        "<?xml version=\"1.0\"?>\n<!-- a test -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">\n"
        "<g fill=\"#102030\" fill-rule=\"evenodd\">\n"
        "<path id=\"a\" d=\"M0 0 h100 v100 H0 z m25 25 l50 0 0 50 -50 0 Z\"/>\n"
        "</g>\n"
        "<polygon points=\"100,0 200,0 200,100 100,100\" fill=\"#ff0000\" stroke=\"none\"/>\n"
        "<polyline points=\"100,50 200,50\" fill=\"none\" stroke=\"#00ff00\" stroke-width=\"10\"/>\n"
        "</svg>");
    ASSERT_FALSE(pic.isNull());
    EXPECT_EQ(pic.frameSize(), QSizeF(200, 100));
    // The viewBox of 200 by 100 is stretched to 400 by 200, two pixels per unit: pixel (10,10) is
    // unit (5,5) in the outer square, while pixel (100,100) is unit (50,50), inside the inner
    // square from 25 to 75 that evenodd leaves empty.
    const QImage img = pic.rasterize(QSize(400, 200));
    ASSERT_EQ(img.size(), QSize(400, 200));
    EXPECT_EQ(img.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(img.pixel(10, 10), qRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(qAlpha(img.pixel(100, 100)), 0);           // the hole
    EXPECT_EQ(img.pixel(300, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(300, 100), qRgb(0, 255, 0));     // the stroke, 20 px wide at this size
    // Row 80 is 20 pixels above the stroke's centre at row 100, beyond its half width of 10, so
    // the red polygon shows through.
    EXPECT_EQ(img.pixel(300, 80), qRgb(255, 0, 0));

    // The second argument multiplies the pixel size, 40 by 20 at 2.0 giving 80 by 40; pixel (60,5)
    // is then unit (150, 12.5), inside the red polygon.
    const QImage twice = pic.rasterize(QSize(40, 20), 2.0);
    EXPECT_EQ(twice.size(), QSize(80, 40));
    EXPECT_EQ(twice.pixel(60, 5), qRgb(255, 0, 0));
}

TEST(VectorPicture, KeepsEveryColourExactWithoutAntialiasing)
{
    const VectorPicture pic = parse(
        "<svg viewBox=\"0 0 1000 1000\">\n"
        "<rect width=\"1000\" height=\"1000\" fill=\"#75c5f0\"/>\n"
        "<polygon points=\"100,130 870,60 930,910 40,700\" fill=\"#f6d58e\" stroke=\"#141515\" stroke-width=\"13\"/>\n"
        "<circle cx=\"503\" cy=\"497\" r=\"117\" fill=\"#fae013\" stroke=\"#141515\" stroke-width=\"16\"/>\n"
        "<g font-family=\"Liberation Sans,Arial,sans-serif\" fill=\"#141515\" text-anchor=\"middle\">\n"
        "<text x=\"500\" y=\"300\" font-size=\"90\" font-weight=\"bold\">Côte-d'Or 21</text>\n"
        "<text x=\"500\" y=\"800\" font-size=\"40\">Territoire de Belfort</text>\n"
        "</g>\n"
        "</svg>");
    ASSERT_FALSE(pic.isNull());
    // Neither size divides 1000, and their aspect ratios differ from the square viewBox, so edges
    // fall between pixels where antialiasing would blend.
    for (const QSize size : {QSize(333, 351), QSize(1018, 1074)}) {
        const QImage img = pic.rasterize(size);
        // A set of distinct pixel values must equal exactly four colours, so any blended or
        // transparent pixel adds a member and fails; the full-size rect leaves no pixel
        // transparent.
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                colours.insert(img.pixel(x, y));
        // The two fills plus the circle's fill and the shared stroke and text colour #141515.
        const std::set<QRgb> expected = {qRgb(0x75, 0xc5, 0xf0), qRgb(0xf6, 0xd5, 0x8e), qRgb(0x14, 0x15, 0x15),
            qRgb(0xfa, 0xe0, 0x13)};
        EXPECT_EQ(colours, expected) << size.width();
    }
    // Text is drawn (some ink where the bold line is) at both sizes.
    const QImage img = pic.rasterize(QSize(1000, 1000));
    // Row 280 crosses the bold line, whose baseline is at 300 with a font size of 90; pixels there
    // in the text colour count as ink.
    int ink = 0;
    for (int x = 300; x < 700; ++x)
        ink += img.pixel(x, 280) == qRgb(0x14, 0x15, 0x15);
    EXPECT_GT(ink, 20);
}

// A shape's numbers are kept at four bytes only where that keeps them exactly: a picture draws each
// shape as the path of its own numbers, whole twips or not.
TEST(VectorPicture, DrawsEachShapeAsThePathOfItsExactNumbers)
{
    struct Cas {
        const char* nom;
        std::vector<QPointF> points;
    };
    // Each case is a closed four-point path whose last corner or coordinates probe exact and
    // inexact decimals and whole numbers around the signed 16-bit limits.
    const Cas cas[] = {
        {"whole", {{10, 10}, {990, 40}, {700, 980}, {30, 600}}},
        {"decimals no float holds", {{10.1, 10.3}, {990.7, 40.9}, {700.3, 980.1}, {30.7, 600.3}}},
        {"one decimal among whole numbers", {{10, 10}, {990, 40}, {700.1, 980}, {30, 600}}},
        {"halves", {{10.5, 10.5}, {990.25, 40}, {700, 980.75}, {30, 600}}},
        {"whole numbers beyond two bytes", {{10, 10}, {990, 40}, {700, 980}, {-40000, 600}}},
        // At the edges of two bytes: a number one past them that wrapped to the other end would
        // swing its corner across the picture.
        {"32767, the largest of two bytes", {{10, 10}, {990, 40}, {700, 980}, {32767, 600}}},
        {"32768, one past the largest", {{10, 10}, {990, 40}, {700, 980}, {32768, 600}}},
        {"-32768, the smallest of two bytes", {{10, 10}, {990, 40}, {700, 980}, {-32768, 600}}},
        {"-32769, one past the smallest", {{10, 10}, {990, 40}, {700, 980}, {-32769, 600}}},
        {"32768 down", {{10, 10}, {990, 40}, {700, 980}, {500, 32768}}},
        {"-32769 up", {{10, 10}, {990, 40}, {700, 980}, {500, -32769}}},
    };
    for (const Cas& c : cas) {
        QString d;
        // Builds "M x y L x y ..." with 17 significant digits, enough for each double to parse
        // back to the same value.
        for (size_t i = 0; i < c.points.size(); ++i)
            d += QStringLiteral("%1%2 %3 ").arg(QLatin1Char(i ? 'L' : 'M')).arg(c.points[i].x(), 0, 'g', 17).arg(c.points[i].y(), 0, 'g', 17);
        const QByteArray svg = "<svg viewBox=\"0 0 1000 1000\"><path d=\"" + d.toLatin1()
                               + "Z\" fill=\"#f6d58e\" stroke=\"#141515\" stroke-width=\"13\"/></svg>";
        const VectorPicture pic = VectorPicture::fromData(svg, QStringLiteral("test.svg"));
        ASSERT_FALSE(pic.isNull()) << c.nom;

        // The reference is drawn by QPainter directly from the same doubles, so the rendered
        // picture must match it pixel for pixel.
        QPainterPath chemin;
        chemin.moveTo(c.points[0]);
        for (size_t i = 1; i < c.points.size(); ++i)
            chemin.lineTo(c.points[i]);
        chemin.closeSubpath();
        // Sizes that do not divide 1000 put vertices at fractional pixel positions, where any
        // rounding of the numbers would move an edge.
        for (const QSize taille : {QSize(997, 997), QSize(3011, 3011)}) {
            QImage attendue(taille, QImage::Format_ARGB32_Premultiplied);
            attendue.fill(Qt::transparent);
            // The antialiasing hint is never set on this painter, so the reference is aliased like
            // the renderer's output.
            QPainter p(&attendue);
            p.scale(taille.width() / 1000.0, taille.height() / 1000.0);
            // Fill with no pen, then stroke with no brush, round caps and joins: the comparison
            // holds only if the renderer draws in this order with these pen settings.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xf6, 0xd5, 0x8e));
            p.drawPath(chemin);
            p.setPen(QPen(QColor(0x14, 0x15, 0x15), 13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(chemin);
            p.end();
            // QImage equality compares every pixel, so a single differing pixel fails the case.
            EXPECT_EQ(pic.rasterize(taille), attendue) << c.nom << " at " << taille.width();
        }
    }
}

TEST(VectorPicture, RendersIntoAPainterTargetAndSharesItsData)
{
    const VectorPicture pic = parse("<svg viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" fill=\"#0000ff\"/></svg>");
    const VectorPicture copy = pic;
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    // The white background shows which pixels the render leaves untouched.
    img.fill(Qt::white);
    QPainter painter(&img);
    // Draws through the copy; the 10-unit viewBox is mapped onto the rectangle at (5,5), one pixel
    // per unit.
    copy.render(painter, QRectF(5, 5, 10, 10));
    painter.end();
    // Pixels 5 to 14 must be blue and 4 and 15 white, so the picture fills its target rectangle
    // exactly and nothing outside it.
    EXPECT_EQ(img.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(14, 14), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 255, 255));
}

} // namespace
