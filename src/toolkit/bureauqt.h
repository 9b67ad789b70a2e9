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
};

} // namespace tk
