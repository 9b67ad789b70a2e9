#include "toolkit/bureauqt.h"

#include <QGuiApplication>
#include <QScreen>
#include "toolkit/twips.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tk {

float BureauQt::largeurEcranTwips() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    return e ? static_cast<float>(e->geometry().width() * tk::twipsParPixelX()) : 0.0f;
}

float BureauQt::hauteurEcranTwips() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    return e ? static_cast<float>(e->geometry().height() * tk::twipsParPixelY()) : 0.0f;
}

float BureauQt::twipsParPixelX() const { return static_cast<float>(tk::twipsParPixelX()); }
float BureauQt::twipsParPixelY() const { return static_cast<float>(tk::twipsParPixelY()); }

void BureauQt::rectangleBarreTâches(zel::RectanglePixels& r) const
{
#ifdef _WIN32
    HWND barre = FindWindowA("Shell_traywnd", "");
    RECT rect;
    if (barre && GetWindowRect(barre, &rect)) {
        r.left = rect.left;
        r.top = rect.top;
        r.right = rect.right;
        r.bottom = rect.bottom;
    }
#else
    const QScreen* e = QGuiApplication::primaryScreen();
    if (!e)
        return;
    const QRect ecran = e->geometry();
    const QRect libre = e->availableGeometry();
    const int bas = ecran.y() + ecran.height();
    const int basLibre = libre.y() + libre.height();
    if (basLibre < bas) {
        r.left = ecran.x();
        r.top = basLibre;
        r.right = ecran.x() + ecran.width();
        r.bottom = bas;
    }
#endif
}

zel::RectanglePixels BureauQt::zoneLibre() const
{
    const QScreen* e = QGuiApplication::primaryScreen();
    if (!e)
        return {};
    const QRect z = e->availableGeometry();
    return {z.x(), z.y(), z.x() + z.width(), z.y() + z.height()};
}

} // namespace tk
