#pragma once
// Measure of the system taskbar, once at start-up.
#include <cstdint>
#include <memory>

class QWindow;

namespace zel {

struct BarreTâches {
    int32_t Gauche = 0;
    int32_t Haut = 0;
    int32_t Largeur = 0;
    int32_t Hauteur = 0;
    int32_t Position = 0; // 3 bottom, 2 right, 1 top or left, 4 top edge exactly at the middle
};

struct RectanglePixels {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The widths of a window's frame on each side, in pixels.
struct MargesPixels {
    int32_t gauche = 0, haut = 0, droite = 0, bas = 0;
};

// What the measure needs of the desktop. The real one asks the window system; tests give their own.
class BureauPlateforme {
public:
    virtual ~BureauPlateforme() = default;
    virtual float largeurEcranTwips() const = 0;
    virtual float hauteurEcranTwips() const = 0;
    virtual float twipsParPixelX() const = 0;
    virtual float twipsParPixelY() const = 0;
    // The taskbar's rectangle in screen pixels; leaves it untouched when there is no taskbar.
    virtual void rectangleBarreTâches(RectanglePixels& r) const = 0;
    // The part of the screen that windows may use (the screen less its taskbars), in pixels.
    virtual RectanglePixels zoneLibre() const = 0;
    // The frame (title bar and borders) that the window system will put around a top-level window
    // that exists but has not shown yet; none where the system cannot tell.
    virtual MargesPixels margesCadre(QWindow* /*fenetre*/) const { return {}; }
};

// The desktop that MesurerBarreTâches asks; set once by the program before the start-up.
void installerBureau(std::shared_ptr<BureauPlateforme> bureau);
BureauPlateforme& bureau();

// Measures the taskbar with the given desktop and leaves its top edge as text in HautBarreTâches.
BarreTâches MesurerBarreTâches(const BureauPlateforme& bureau);

} // namespace zel

// The game's own call, on the installed desktop.
zel::BarreTâches MesurerBarreTâches();
