/*
 * Converts between twips and screen pixels from the primary screen's logical DPI. Widgets are
 * placed in twips relative to a PictureBox's drawing area when that is their parent. Also turns
 * 0x00BBGGRR colours into QColor and back, and builds fonts with fallback families.
 */
#include "toolkit/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include "toolkit/picturebox.h"

namespace tk {

namespace {
// Falls back to 96 when there is no screen or its DPI is not positive, so twipsParPixel never
// divides by zero. Example: 120 DPI gives 12 twips per pixel.
double dpi(bool horizontal)
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const double d = ecran ? (horizontal ? ecran->logicalDotsPerInchX() : ecran->logicalDotsPerInchY()) : 96.0;
    return d > 0 ? d : 96.0;
}

// What lies on a picture box is placed from its drawing area, inside its border, where the map's
// own coordinates (a press, a pixel read, a drawing) start too.
QPoint origine(const QWidget* w)
{
    // Any other parent gives (0, 0), so the widget is placed from its parent's corner.
    const auto* boite = qobject_cast<const PictureBox*>(w->parentWidget());
    return boite ? boite->origine() : QPoint();
}
} // namespace

double twipsParPixelX() { return 1440.0 / dpi(true); }
double twipsParPixelY() { return 1440.0 / dpi(false); }

// Rounds to nearest, halves away from zero: 1000 twips at 15 twips per pixel is 66.67, which gives
// 67.
int enPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsParPixelX())); }
int enPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsParPixelY())); }

void placer(QWidget* w, double left, double top, double width, double height)
{
    const QPoint o = origine(w);
    // A negative width or height becomes 0.
    w->setGeometry(o.x() + enPixelsX(left), o.y() + enPixelsY(top), std::max(0, enPixelsX(width)),
                   std::max(0, enPixelsY(height)));
}

// Subtracts the same origin that placer adds, so a place read back matches what was set, to within
// a pixel.
double gauche(const QWidget* w) { return enTwipsX(w->x() - origine(w).x()); }
double haut(const QWidget* w) { return enTwipsY(w->y() - origine(w).y()); }
double largeur(const QWidget* w) { return enTwipsX(w->width()); }
double hauteur(const QWidget* w) { return enTwipsY(w->height()); }

QColor couleur(uint32_t bgr)
{
    // Red is the low byte: 0x0000FF is pure red.
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF), static_cast<int>((bgr >> 16) & 0xFF));
}

uint32_t versBgr(QRgb rgb)
{
    return static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8)
           | (static_cast<uint32_t>(qBlue(rgb)) << 16);
}

QFont police(const char* famille, double points, bool gras)
{
    QFont f;
    const QString nom = QString::fromUtf8(famille);
    // Families other than these two get no fallback.
    if (nom == QLatin1String("Arial Narrow"))
        f.setFamilies({nom, QStringLiteral("Liberation Sans Narrow")});
    else if (nom == QLatin1String("Arial"))
        f.setFamilies({nom, QStringLiteral("Liberation Sans")});
    else
        f.setFamilies({nom});
    f.setPointSizeF(points);
    f.setBold(gras);
    return f;
}

} // namespace tk
