#pragma once
// The desktop as the window system shows it.
#include "shared/barretaches.h"

namespace tk {

class BureauQt : public zel::BureauPlateforme {
public:
    float largeurEcranTwips() const override;
    float hauteurEcranTwips() const override;
    float twipsParPixelX() const override;
    float twipsParPixelY() const override;
    // On Windows the taskbar window itself; elsewhere the band that the screen's available area
    // leaves free at the bottom (no band: no taskbar).
    void rectangleBarreTâches(zel::RectanglePixels& r) const override;
    zel::RectanglePixels zoneLibre() const override;
    // On X11 the window manager adds the frame only when the window maps; it is asked beforehand
    // (_NET_REQUEST_FRAME_EXTENTS) and its answer awaited briefly. No window manager: no frame.
    // Elsewhere, what Qt knows of the frame.
    zel::MargesPixels margesCadre(QWindow* fenetre) const override;
};

} // namespace tk
