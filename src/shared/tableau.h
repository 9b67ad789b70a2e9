#pragma once
// Fixed-size tables whose bounds are checked on every access, as the game's tables are:
// an index outside them is a run-time error, never a silent read of the neighbour.
#include <array>
#include <utility>
#include "shared/erreurs.h"

namespace zel {

// Elements 0..Haut.
template <class T, int Haut>
class Tableau {
public:
    T& operator()(int i) { verifier(i); return d_[static_cast<size_t>(i)]; }
    const T& operator()(int i) const { verifier(i); return d_[static_cast<size_t>(i)]; }
    static constexpr int haut() { return Haut; }
    void vider() { d_.fill(T{}); }

private:
    static void verifier(int i) { if (i < 0 || i > Haut) erreurIndice(i, 0, Haut); }
    std::array<T, Haut + 1> d_{};
};

// Rows 0..Lignes, columns 0..Colonnes.
template <class T, int Lignes, int Colonnes>
class Tableau2 {
public:
    T& operator()(int i, int j) { verifier(i, j); return d_[index(i, j)]; }
    const T& operator()(int i, int j) const { verifier(i, j); return d_[index(i, j)]; }
    static constexpr int lignes() { return Lignes; }
    static constexpr int colonnes() { return Colonnes; }
    void vider() { d_.fill(T{}); }

private:
    static size_t index(int i, int j) { return static_cast<size_t>(i) * (Colonnes + 1) + static_cast<size_t>(j); }
    static void verifier(int i, int j)
    {
        if (i < 0 || i > Lignes) erreurIndice(i, 0, Lignes);
        if (j < 0 || j > Colonnes) erreurIndice(j, 0, Colonnes);
    }
    std::array<T, (Lignes + 1) * (Colonnes + 1)> d_{};
};

} // namespace zel
