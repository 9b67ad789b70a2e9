#include "shared/vol.h"

#include <thread>
#include <utility>
#include "shared/erreurs.h"
#include "shared/runtime.h"

namespace zel {

namespace {

double diviser(double a, double b)
{
    if (b == 0.0)
        erreur("Division par zéro");
    return a / b;
}

std::function<void()>& pauseImposee()
{
    static std::function<void()> p;
    return p;
}

} // namespace

Vol calculerVol(int16_t x, int16_t y)
{
    Vol vol;
    if (x > y) {
        // Top = animY × Left / 15: the slope in whole fifteenths.
        const int16_t animY = CInt(diviser(soustraire16(y, CoinVol), x / 15.0));
        // The counter is single precision and the bound is taken once, before the first step.
        const float borne = x;
        for (float animX = CoinVol; animX <= borne; animX += PasVol)
            vol.étapes.push_back({animX, static_cast<float>(animY * static_cast<double>(animX) / 15.0)});
    } else {
        const float animX = static_cast<float>(diviser(soustraire16(x, CoinVol), y / 15.0));
        // A 16-bit counter: its last increment, past y, is checked like every other one.
        const int borne = y;
        for (Entier16 animY = CoinVol; animY <= borne; animY += PasVol)
            vol.étapes.push_back({static_cast<float>(animY * static_cast<double>(animX) / 15.0),
                                  static_cast<float>(animY)});
    }
    vol.arrivée = {static_cast<float>(x), static_cast<float>(y)};
    return vol;
}

void pauseVol()
{
    if (pauseImposee())
        pauseImposee()();
    else
        std::this_thread::sleep_for(PauseVol);
}

void imposerPauseVol(std::function<void()> pause)
{
    pauseImposee() = std::move(pause);
}

} // namespace zel
