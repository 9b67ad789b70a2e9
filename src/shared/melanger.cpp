#include "shared/melanger.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include "shared/zelglobal.h"

namespace zel {

namespace {

std::mt19937_64& generateur()
{
    static std::mt19937_64 g;
    return g;
}

std::deque<double>& tiragesImposes()
{
    static std::deque<double> t;
    return t;
}

std::function<double()>& heureImposee()
{
    static std::function<double()> h;
    return h;
}

double heureDuJour()
{
    if (heureImposee())
        return heureImposee()();
    // Midnight in universal time: any midnight serves, and nanoseconds keep two seeds apart even
    // for shuffles a moment apart.
    using namespace std::chrono;
    const auto ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    return duration<double>(ns % days(1)).count();
}

// The whole number j, i <= j <= n, that r (0 <= r < 1) picks.
int tirer(int i, int n)
{
    const int j = i + static_cast<int>(std::floor((n - i + 1) * Rnd()));
    // A product that rounds up to n - i + 1 for r just below 1 must still give n.
    return j > n ? n : j;
}

} // namespace

double Rnd()
{
    auto& imposes = tiragesImposes();
    if (!imposes.empty()) {
        const double r = imposes.front();
        imposes.pop_front();
        return r;
    }
    // 53 random bits: strictly below 1, unlike std::generate_canonical.
    return static_cast<double>(generateur()() >> 11) * 0x1.0p-53;
}

void Randomize()
{
    // Nearby times differ only in their low bits: the seed sequence spreads them over the whole state.
    const auto bits = std::bit_cast<std::uint64_t>(heureDuJour());
    std::seed_seq graine{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    generateur().seed(graine);
}

void imposerTirages(std::vector<double> valeurs)
{
    tiragesImposes().assign(valeurs.begin(), valeurs.end());
}

void imposerHeure(std::function<double()> heure)
{
    heureImposee() = std::move(heure);
}

} // namespace zel

namespace {

// One forward Fisher-Yates pass over rows 1..n; echanger(i, j) swaps two whole rows.
template <class F>
void melanger(int typeJeu, F echanger)
{
    zel::Randomize();
    const int n = ZelGlobal::NbQuestions(typeJeu);
    for (int i = 1; i <= n; ++i) {
        const int j = zel::tirer(i, n);
        if (j != i)
            echanger(i, j);
    }
}

} // namespace

void MélangerRégions()
{
    using namespace ZelGlobal;
    melanger(JeuRégions, [](int i, int j) {
        for (int c = 1; c <= 9; ++c)
            std::swap(RegTexte(i, c), RegTexte(j, c));
        for (int c = 1; c <= 2; ++c)
            std::swap(RegXY(i, c), RegXY(j, c));
        std::swap(RegCouleur(i), RegCouleur(j));
    });
}

void MélangerDépartements()
{
    using namespace ZelGlobal;
    melanger(JeuDépartements, [](int i, int j) {
        for (int c = 1; c <= 2; ++c) {
            std::swap(DeptTexte(i, c), DeptTexte(j, c));
            std::swap(DeptXY(i, c), DeptXY(j, c));
        }
        std::swap(DeptCouleur(i), DeptCouleur(j));
    });
}

void MélangerPréfectures()
{
    using namespace ZelGlobal;
    melanger(JeuPréfectures, [](int i, int j) {
        for (int c = 1; c <= 3; ++c)
            std::swap(PrefTexte(i, c), PrefTexte(j, c));
        for (int c = 1; c <= 2; ++c)
            std::swap(PrefXY(i, c), PrefXY(j, c));
    });
}

void MélangerSousPréfectures()
{
    using namespace ZelGlobal;
    melanger(JeuSousPréfectures, [](int i, int j) {
        std::swap(SPrefCompl(i), SPrefCompl(j));
        for (int c = 1; c <= 2; ++c) {
            std::swap(SPrefTexte(i, c), SPrefTexte(j, c));
            std::swap(SPrefXY(i, c), SPrefXY(j, c));
        }
    });
}

void MélangerRivières()
{
    using namespace ZelGlobal;
    melanger(JeuRivières, [](int i, int j) {
        std::swap(RivNom(i), RivNom(j));
        for (int c = 1; c <= 2; ++c)
            std::swap(RivXY(i, c), RivXY(j, c));
    });
}

void MélangerPuzzle()
{
    using namespace ZelGlobal;
    melanger(JeuPuzzle, [](int i, int j) { std::swap(OrdrePuzzle(i), OrdrePuzzle(j)); });
}
