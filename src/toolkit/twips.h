#pragma once
// Positions and sizes are kept in twips (1/1440 inch); they become pixels only here.
#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>

class QWidget;

namespace tk {

// Twips per pixel of the screen the program runs on: 1440 / its logical DPI (15 at 96 DPI).
double twipsParPixelX();
double twipsParPixelY();

// A length in twips to whole pixels (nearest), and back.
int enPixelsX(double twips);
int enPixelsY(double twips);
inline double enTwipsX(int pixels) { return pixels * twipsParPixelX(); }
inline double enTwipsY(int pixels) { return pixels * twipsParPixelY(); }

// Places a widget by its left, top, width and height in twips, relative to its parent.
void placer(QWidget* w, double left, double top, double width, double height);
double gauche(const QWidget* w);
double haut(const QWidget* w);
double largeur(const QWidget* w);
double hauteur(const QWidget* w);

// 0x00BBGGRR to a colour and back.
QColor couleur(uint32_t bgr);
uint32_t versBgr(QRgb rgb);

// The game's fonts by their design names; Arial and Arial Narrow fall back on their metric twins.
QFont police(const char* famille, double points, bool gras = false);

} // namespace tk
