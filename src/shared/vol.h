#pragma once
// The flight of a puzzle piece from the map's top-left corner to its place, as a list of positions.
// The window only moves the piece along it (mainwindow/puzzle.cpp).
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace zel {

// Where a piece waits, Left and Top alike, in map twips.
constexpr int CoinVol = 15;
// The side of a piece's picture, at the map's design size.
constexpr int CotePiece = 1815;
// One step of the flight, in twips along the place's longer axis, and the pause after it.
constexpr int PasVol = 120;
constexpr std::chrono::milliseconds PauseVol{25};

// Left and Top in map twips, single precision as the flight computes them.
struct PositionVol {
    float left = 0;
    float top = 0;
    bool operator==(const PositionVol&) const = default;
};

struct Vol {
    std::vector<PositionVol> étapes; // the positions shown one after the other
    PositionVol arrivée;             // the place itself, where the piece stays
};

// The flight to the place (x, y). The piece travels along a line through the map's corner (0, 0),
// in steps of PasVol along the larger coordinate (x when x > y, y otherwise) from CoinVol up to the
// place; the slope is kept in whole fifteenths when x > y, as a single-precision factor otherwise.
// A place whose larger coordinate lies below CoinVol makes no step.
// Errors, thrown as the game's run-time errors: a place whose larger coordinate is 0, such as
// (0, 0), divides by zero; when x <= y, a y less than PasVol below 32767 can make the 16-bit step
// counter overflow on its last increment; a slope beyond 16 bits overflows too.
Vol calculerVol(int16_t x, int16_t y);

// Holds the thread for PauseVol, processing no events: the flight holds the window.
void pauseVol();
// For tests: what pauseVol does instead (an empty function restores the real pause).
void imposerPauseVol(std::function<void()> pause);

} // namespace zel
