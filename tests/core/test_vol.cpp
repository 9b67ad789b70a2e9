#include <gtest/gtest.h>

#include <string>
#include "shared/erreurs.h"
#include "shared/vol.h"

using zel::calculerVol;
using zel::PositionVol;

namespace {

// The Left of step k of a flight with X <= Y: the top times the single-precision factor, over 15.
float gaucheSimple(int top, float facteur)
{
    return static_cast<float>(top * static_cast<double>(facteur) / 15.0);
}

} // namespace

TEST(Vol, WiderThanTallStepsAlongLeftWithASlopeInWholeFifteenths)
{
    // (3000 - 15) / (6000 / 15) = 7.4625: the slope is 7 fifteenths.
    const zel::Vol vol = calculerVol(6000, 3000);
    ASSERT_EQ(vol.étapes.size(), 50u);
    for (size_t k = 0; k < vol.étapes.size(); ++k) {
        const float left = 15 + 120.0f * k;
        EXPECT_EQ(vol.étapes[k], (PositionVol{left, 7 * left / 15})) << k;
    }
    EXPECT_EQ(vol.étapes.front(), (PositionVol{15, 7}));
    EXPECT_EQ(vol.étapes.back(), (PositionVol{5895, 2751}));
    EXPECT_EQ(vol.arrivée, (PositionVol{6000, 3000}));
}

TEST(Vol, TallerThanWideStepsAlongTopWithASinglePrecisionFactor)
{
    const struct { int16_t x, y; size_t étapes; double facteur; } cas[] = {
        {3000, 6000, 50, 7.4625},
        {4000, 4000, 34, 14.94375}, // equal coordinates take this branch
        {1, 30000, 250, -0.007},    // a place left of the corner flies a little to the left
    };
    for (const auto& c : cas) {
        const zel::Vol vol = calculerVol(c.x, c.y);
        ASSERT_EQ(vol.étapes.size(), c.étapes) << c.x << "," << c.y;
        const auto facteur = static_cast<float>(c.facteur);
        for (size_t k = 0; k < vol.étapes.size(); ++k) {
            const int top = 15 + 120 * static_cast<int>(k);
            EXPECT_EQ(vol.étapes[k], (PositionVol{gaucheSimple(top, facteur), static_cast<float>(top)}))
                << c.x << "," << c.y << " step " << k;
        }
        EXPECT_EQ(vol.arrivée, (PositionVol{float(c.x), float(c.y)}));
    }
    // The Part's figures for (3000, 6000).
    const zel::Vol vol = calculerVol(3000, 6000);
    EXPECT_NEAR(vol.étapes[0].left, 7.4625, 1e-5);
    EXPECT_NEAR(vol.étapes[1].left, 67.1625, 1e-4);
    EXPECT_NEAR(vol.étapes[49].left, 2932.76, 0.005);
    EXPECT_EQ(vol.étapes[49].top, 5895);
}

TEST(Vol, TheFactorIsKeptInSinglePrecision)
{
    // With the factor held as a double, some of these Lefts would come out one unit in the last
    // place apart: the flight would then not be the game's.
    const zel::Vol vol = calculerVol(3000, 6000);
    const double exact = 2985.0 / 400.0;
    int différents = 0;
    for (const PositionVol& p : vol.étapes)
        différents += p.left != static_cast<float>(p.top * exact / 15.0);
    EXPECT_GT(différents, 0);
}

TEST(Vol, SlopeRoundsHalvesToEven)
{
    // (1015 - 15) / 400 = 2.5 gives 2; (1415 - 15) / 400 = 3.5 gives 4.
    const struct { int16_t y; int pente; } cas[] = {{1015, 2}, {1415, 4}, {1215, 3}};
    for (const auto& c : cas) {
        const zel::Vol vol = calculerVol(6000, c.y);
        ASSERT_EQ(vol.étapes.size(), 50u);
        for (const PositionVol& p : vol.étapes)
            EXPECT_EQ(p.top, static_cast<float>(c.pente * static_cast<double>(p.left) / 15.0)) << c.y;
    }
}

TEST(Vol, StepsStopAtThePlaceIncludedAndAShortPlaceMakesNone)
{
    const struct { int16_t x, y; size_t étapes; } cas[] = {
        {10, 5, 0},    // X > Y, Left below 15
        {5, 10, 0},    // X <= Y, Top below 15
        {14, 14, 0},
        {-40, -20, 0}, // left of and above the corner
        {15, 10, 1},   // the bound is included
        {135, 20, 2},
        {134, 20, 1},
        {20, 135, 2},
    };
    for (const auto& c : cas) {
        const zel::Vol vol = calculerVol(c.x, c.y);
        EXPECT_EQ(vol.étapes.size(), c.étapes) << c.x << "," << c.y;
        EXPECT_EQ(vol.arrivée, (PositionVol{float(c.x), float(c.y)})) << c.x << "," << c.y;
    }
}

TEST(Vol, RunTimeErrors)
{
    const struct { int16_t x, y; const char* message; } cas[] = {
        {0, 0, "Division par zéro"},              // row 0 of the piece tables
        {0, -100, "Division par zéro"},           // X > Y, divided by X / 15
        {-100, 0, "Division par zéro"},           // X <= Y, divided by Y / 15
        {100, 32655, "Dépassement de capacité"},  // the counter's last step reaches 32775
        {100, 32767, "Dépassement de capacité"},
        {1, -32000, "Dépassement de capacité"},   // a slope of -480225 fifteenths
        {100, -32760, "Dépassement de capacité"}, // Y - 15 leaves 16 bits
    };
    for (const auto& c : cas) {
        try {
            calculerVol(c.x, c.y);
            ADD_FAILURE() << c.x << "," << c.y << ": no error";
        } catch (const zel::ErreurExecution& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.x << "," << c.y << ": " << e.what();
        }
    }
    // The highest Y whose counter stays in range.
    const zel::Vol vol = calculerVol(100, 32647);
    EXPECT_EQ(vol.étapes.back().top, 32535);
}
