/*
 * Checks the 256 entries that CréerPalette builds: sample colours, steps of five within each
 * segment, and the absence of pure cyan and pure yellow.
 */
#include <gtest/gtest.h>

#include "shared/palette.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

namespace {
// Packs an entry as red + 256 green + 65536 blue; entry 0 (255, 0, 255) gives 0x00FF00FF.
int32_t entree(int k) { return PalRouge(k) + 256 * PalVert(k) + 65536 * PalBleu(k); }
} // namespace

TEST(Palette, SampleEntries)
{
    Réinitialiser();
    CréerPalette();
    const struct { int k; int r, v, b; } cas[] = {
        {0, 255, 0, 255},  {1, 250, 0, 255},  {50, 5, 0, 255},    {51, 0, 0, 255},   {52, 0, 0, 255},
        {53, 0, 5, 255},   {102, 0, 250, 255}, {103, 0, 255, 250}, {104, 0, 255, 245}, {153, 0, 255, 0},
        {154, 0, 255, 0},  {155, 5, 255, 0},  {204, 250, 255, 0}, {205, 255, 250, 0}, {206, 255, 245, 0},
        {254, 255, 5, 0},  {255, 255, 0, 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(PalRouge(c.k), c.r) << c.k;
        EXPECT_EQ(PalVert(c.k), c.v) << c.k;
        EXPECT_EQ(PalBleu(c.k), c.b) << c.k;
    }
    EXPECT_EQ(entree(0), 0x00FF00FF);
    EXPECT_EQ(entree(255), 0x000000FF);
}

TEST(Palette, StepsOfFiveWithNoPureCyanOrYellow)
{
    Réinitialiser();
    CréerPalette();
    for (int k = 0; k <= 255; ++k) {
        EXPECT_EQ(PalRouge(k) % 5, 0);
        EXPECT_EQ(PalVert(k) % 5, 0);
        EXPECT_EQ(PalBleu(k) % 5, 0);
        EXPECT_NE(entree(k), 0x00FFFF00) << k; // cyan
        EXPECT_NE(entree(k), 0x0000FFFF) << k; // yellow
        // The four excluded indices start a segment, where the step is zero (51 to 52) or ten (102
        // to 103), so only steps inside a segment must change one channel by exactly five.
        if (k > 0 && k != 52 && k != 103 && k != 154 && k != 205) { // inside a segment
            const int diff = std::abs(PalRouge(k) - PalRouge(k - 1)) + std::abs(PalVert(k) - PalVert(k - 1))
                             + std::abs(PalBleu(k) - PalBleu(k - 1));
            EXPECT_EQ(diff, 5) << k;
        }
    }
}
