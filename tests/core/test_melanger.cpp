/*
 * Tests the six shuffles, one per mode, against tables that remplir fills so that every column of
 * a row is derived from its row number. After a shuffle, origine reads which original row now sits
 * at each place, or -1 when a row's columns no longer agree, and ordre lists that for rows 1..N.
 * zel::imposerTirages forces the random values that a shuffle draws, and zel::imposerHeure forces
 * the time of day it seeds from. Each shuffle rearranges the tables it acts on, so every case
 * calls remplir again before shuffling.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include "shared/melanger.h"
#include "shared/zelglobal.h"

namespace G = ZelGlobal;

namespace {

// With r this close to 1, floor((N - i + 1) r) is still N - i, so the picked row is at most N.
constexpr double kPresqueUn = 0x1.fffffffffffffp-1; // the largest double below 1

class Melanger : public ::testing::Test {
protected:
    void SetUp() override { G::Réinitialiser(); }
    // Passing empty values lifts the imposed draws and clock, so they cannot leak into the next
    // test.
    void TearDown() override
    {
        zel::imposerTirages({});
        zel::imposerHeure({});
        G::Réinitialiser();
    }
};

// Fills rows 1..n of every mode with values tied to the row, and the rows around them with markers.
void remplir(int n)
{
    // NbQuestions is capped at each mode's capacity, so remplir(250) fills every mode to its full
    // size.
    for (int c = 1; c <= 6; ++c)
        G::NbQuestions(c) = std::min(n, G::Mode(c).capacite);
    // Row 0 and the rows past N get the same markers, so the tests can check that the shuffles
    // leave them alone.
    for (int k = 0; k <= 250; ++k) {
        const QString s = QString::number(k);
        if (k <= 25) {
            for (int c = 1; c <= 9; ++c)
                G::RegTexte(k, c) = "R" + s + "." + QString::number(c);
            // Column 1 of XY holds the row number itself, which origine takes as the row's origin;
            // the other columns are derived from it.
            G::RegXY(k, 1) = k; G::RegXY(k, 2) = -k; G::RegCouleur(k) = 1000 + k;
        }
        if (k <= 100) {
            G::DeptTexte(k, 1) = "D" + s; G::DeptTexte(k, 2) = "Dn" + s;
            G::DeptXY(k, 1) = k; G::DeptXY(k, 2) = -k; G::DeptCouleur(k) = 2000 + k;
            G::PrefTexte(k, 1) = "P" + s; G::PrefTexte(k, 2) = "Pn" + s; G::PrefTexte(k, 3) = "Pc" + s;
            G::PrefXY(k, 1) = k; G::PrefXY(k, 2) = -k;
            G::RivNom(k) = "V" + s; G::RivXY(k, 1) = k; G::RivXY(k, 2) = -k;
            G::PuzNom(k) = "Z" + s; G::PuzX(k) = k; G::PuzY(k) = -k; G::PuzCouleur(k) = k + 0.5;
            G::OrdrePuzzle(k) = k;
        }
        G::SPrefTexte(k, 1) = "S" + s; G::SPrefTexte(k, 2) = "Sn" + s; G::SPrefCompl(k) = "Sc" + s;
        G::SPrefXY(k, 1) = k; G::SPrefXY(k, 2) = -k;
    }
    G::OrdrePuzzle(0) = 0;
}

// Which original row now stands in row k of mode c, checking that the row moved whole; -1 if torn.
int origine(int c, int k)
{
    switch (c) {
    case 1: {
        // For example, row 3 holding o = 7 must read R7.1 to R7.9 in its texts, -7 in XY column 2
        // and 1007 as its colour; any mismatch gives -1.
        const int o = G::RegXY(k, 1);
        for (int col = 1; col <= 9; ++col)
            if (G::RegTexte(k, col) != QStringLiteral("R%1.%2").arg(o).arg(col)) return -1;
        return G::RegXY(k, 2) == -o && G::RegCouleur(k) == 1000 + o ? o : -1;
    }
    case 2: {
        const int o = G::DeptXY(k, 1);
        return G::DeptTexte(k, 1) == QStringLiteral("D%1").arg(o) && G::DeptTexte(k, 2) == QStringLiteral("Dn%1").arg(o)
                       && G::DeptXY(k, 2) == -o && G::DeptCouleur(k) == 2000 + o ? o : -1;
    }
    case 3: {
        const int o = G::PrefXY(k, 1);
        return G::PrefTexte(k, 1) == QStringLiteral("P%1").arg(o) && G::PrefTexte(k, 2) == QStringLiteral("Pn%1").arg(o)
                       && G::PrefTexte(k, 3) == QStringLiteral("Pc%1").arg(o) && G::PrefXY(k, 2) == -o ? o : -1;
    }
    case 4: {
        const int o = G::SPrefXY(k, 1);
        return G::SPrefTexte(k, 1) == QStringLiteral("S%1").arg(o) && G::SPrefTexte(k, 2) == QStringLiteral("Sn%1").arg(o)
                       && G::SPrefCompl(k) == QStringLiteral("Sc%1").arg(o) && G::SPrefXY(k, 2) == -o ? o : -1;
    }
    case 5: {
        const int o = G::RivXY(k, 1);
        return G::RivNom(k) == QStringLiteral("V%1").arg(o) && G::RivXY(k, 2) == -o ? o : -1;
    }
    default: {
        // The puzzle's rows never move: only OrdrePuzzle does.
        const bool intact = G::PuzNom(k) == QStringLiteral("Z%1").arg(k) && G::PuzX(k) == k && G::PuzY(k) == -k
                            && G::PuzCouleur(k) == k + 0.5;
        return intact ? int(G::OrdrePuzzle(k)) : -1;
    }
    }
}

// Entry c - 1 shuffles mode c, so this order must match the mode numbers used by remplir and
// origine.
const std::function<void()> kMelanges[] = {MélangerRégions, MélangerDépartements, MélangerPréfectures,
                                           MélangerSousPréfectures, MélangerRivières, MélangerPuzzle};

std::vector<int> ordre(int c, int n)
{
    std::vector<int> o;
    for (int k = 1; k <= n; ++k)
        o.push_back(origine(c, k));
    return o;
}

} // namespace

TEST_F(Melanger, RowsMoveWholeAndNothingElseChanges)
{
    for (int c = 1; c <= 6; ++c) {
        remplir(250);
        const int n = G::NbQuestions(c);
        // Leave a few rows above N unused: they must not move.
        const int utilise = n - 3;
        G::NbQuestions(c) = utilise;
        kMelanges[c - 1]();
        std::vector<int> o = ordre(c, utilise);
        EXPECT_TRUE(std::find(o.begin(), o.end(), -1) == o.end()) << "mode " << c << ": a row was torn";
        // After sorting, the origins must be exactly 1..utilise, which makes the order a
        // permutation with no row lost or repeated.
        std::vector<int> tri = o;
        std::sort(tri.begin(), tri.end());
        for (int k = 1; k <= utilise; ++k)
            EXPECT_EQ(tri[size_t(k - 1)], k) << "mode " << c;
        EXPECT_NE(o, tri) << "mode " << c << ": no change in " << utilise << " rows";
        for (int k = utilise + 1; k <= n; ++k)
            EXPECT_EQ(origine(c, k), k) << "mode " << c << ", row " << k << " above N";
        EXPECT_EQ(origine(c, 0), 0) << "mode " << c << ", row 0";
        EXPECT_EQ(int(G::NbQuestions(c)), utilise);
        // The other modes are untouched.
        for (int autre = 1; autre <= 6; ++autre)
            if (autre != c) {
                // Rows 0..m of every other mode must still hold their own row, so a shuffle
                // touches only its own tables.
                const int m = G::NbQuestions(autre);
                for (int k = 0; k <= m; ++k)
                    ASSERT_EQ(origine(autre, k), k) << "mode " << c << " moved mode " << autre;
            }
    }
}

TEST_F(Melanger, EachTurnExchangesRowIWithTheRowThatRPicks)
{
    // N = 4: turn i picks j = i + floor((N - i + 1) r).
    const struct { std::vector<double> r; std::vector<int> attendu; } cas[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4}},
        {{kPresqueUn, kPresqueUn, kPresqueUn, kPresqueUn}, {4, 1, 2, 3}}, // j = N at every turn, never N + 1
        {{0.5, 0.0, 0.99, 0.3}, {3, 2, 4, 1}},
        {{0.25, 0.34, 0.5, 0.0}, {2, 3, 4, 1}},
    };
    // Third case: i = 1 gives j = 1 + floor(4 × 0.5) = 3, giving 3 2 1 4; i = 2 gives j = 2; i = 3
    // gives j = 3 + floor(2 × 0.99) = 4, giving 3 2 4 1; i = 4 gives j = 4.
    for (int c = 1; c <= 6; ++c)
        for (const auto& k : cas) {
            remplir(4);
            zel::imposerTirages(k.r);
            kMelanges[c - 1]();
            EXPECT_EQ(ordre(c, 4), k.attendu) << "mode " << c;
            // Row 5 lies past N = 4 and must not take part in any exchange.
            EXPECT_EQ(origine(c, 5), 5);
        }
}

TEST_F(Melanger, TheLargestRBelowOneNeverLeavesTheTable)
{
    for (int n : {1, 22, 96, 97}) { // 97: the most pieces a puzzle has
        remplir(n);
        zel::imposerTirages(std::vector<double>(size_t(n), kPresqueUn));
        MélangerPuzzle();
        // Each turn swaps i with N: the last entry comes first, the others move down by one.
        EXPECT_EQ(int(G::OrdrePuzzle(1)), n) << "N " << n;
        for (int k = 2; k <= n; ++k)
            EXPECT_EQ(int(G::OrdrePuzzle(k)), k - 1) << "N " << n;
        // The puzzle's order holds rows up to 100, so row n + 1 still exists and must stay put.
        if (n < 100) {
            EXPECT_EQ(int(G::OrdrePuzzle(n + 1)), n + 1);
        }
    }
    remplir(250);
    zel::imposerTirages(std::vector<double>(250, kPresqueUn));
    MélangerSousPréfectures();
    // With 250 sub-prefecture rows, the same rule puts the last row first and moves row 249 into
    // the last place.
    EXPECT_EQ(origine(4, 1), 250);
    EXPECT_EQ(origine(4, 250), 249);
}

TEST_F(Melanger, EmptyOrSingleTablesStayAsTheyAre)
{
    for (int n : {0, 1})
        for (int c = 1; c <= 6; ++c) {
            remplir(n);
            kMelanges[c - 1]();
            // With N at 0 or 1 there is nothing to exchange, so rows 0 to 3 must all hold their
            // own row.
            for (int k = 0; k <= 3; ++k)
                EXPECT_EQ(origine(c, k), k) << "mode " << c << ", N " << n;
        }
}

TEST_F(Melanger, EveryShuffleReseedsFromTheTimeOfDay)
{
    // The same time of day gives the same order, whatever was drawn in between; another time another.
    double heure = 36000.125;
    zel::imposerHeure([&] { return heure; });
    remplir(100);
    MélangerPuzzle();
    const auto premier = ordre(6, 100);
    // These draws between the two shuffles must not change the result, because the second shuffle
    // seeds again from the same time.
    for (int k = 0; k < 10; ++k)
        zel::Rnd();
    remplir(100);
    MélangerPuzzle();
    EXPECT_EQ(ordre(6, 100), premier);
    // A change of one microsecond in the time of day is enough to give another order.
    heure += 1e-6;
    remplir(100);
    MélangerPuzzle();
    EXPECT_NE(ordre(6, 100), premier);

    // With the real clock, two shuffles a moment apart differ.
    zel::imposerHeure({});
    remplir(100);
    MélangerPuzzle();
    const auto a = ordre(6, 100);
    remplir(100);
    MélangerPuzzle();
    EXPECT_NE(ordre(6, 100), a);
}

TEST_F(Melanger, OrdersAreUniform)
{
    // 3 rows: each of the 6 orders about 1/6 of 60000 shuffles (a 5-sigma band).
    std::map<std::vector<int>, int> compte;
    G::NbQuestions(5) = 3;
    for (int k = 0; k < 60000; ++k) {
        // Rows 1..3 are written again on each round because the previous shuffle rearranged them.
        for (int r = 1; r <= 3; ++r) {
            G::RivNom(r) = QStringLiteral("V%1").arg(r);
            G::RivXY(r, 1) = r;
            G::RivXY(r, 2) = -r;
        }
        MélangerRivières();
        ++compte[ordre(5, 3)];
    }
    EXPECT_EQ(compte.size(), 6u);
    for (const auto& [o, n] : compte)
        EXPECT_NEAR(n, 10000, 5 * std::sqrt(60000 * (1.0 / 6) * (5.0 / 6)));
}
