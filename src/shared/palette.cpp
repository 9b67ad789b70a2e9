/*
 * Fills all 256 entries of PalRouge, PalVert and PalBleu as five linear segments, each moving one
 * component by 5 per index. IndPal serves as the loop counter and ends at 256.
 */
#include "shared/palette.h"

#include "shared/zelglobal.h"

void CréerPalette()
{
    using namespace ZelGlobal;
    // Five segments; in each, two components are written and the third keeps its 0.
    for (IndPal = 0; IndPal <= 51; ++IndPal) {
        // Index 0 gives red 255 with blue 255, which is magenta. Index 51 gives red 0, which is
        // pure blue.
        PalRouge(IndPal) = static_cast<uint8_t>((51 - IndPal) * 5);
        PalBleu(IndPal) = 255;
    }
    for (IndPal = 52; IndPal <= 102; ++IndPal) {
        PalVert(IndPal) = static_cast<uint8_t>((IndPal - 52) * 5);
        PalBleu(IndPal) = 255;
    }
    for (IndPal = 103; IndPal <= 153; ++IndPal) {
        PalVert(IndPal) = 255;
        PalBleu(IndPal) = static_cast<uint8_t>((153 - IndPal) * 5);
    }
    for (IndPal = 154; IndPal <= 204; ++IndPal) {
        PalRouge(IndPal) = static_cast<uint8_t>((IndPal - 154) * 5);
        PalVert(IndPal) = 255;
    }
    for (IndPal = 205; IndPal <= 255; ++IndPal) {
        PalRouge(IndPal) = 255;
        PalVert(IndPal) = static_cast<uint8_t>((255 - IndPal) * 5);
    }
}
