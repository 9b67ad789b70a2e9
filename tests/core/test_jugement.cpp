#include <gtest/gtest.h>

#include <map>
#include "shared/erreurs.h"
#include "shared/jugement.h"
#include "shared/runtime.h"

using namespace zel;

namespace {

// A map of twips-per-pixel squares, all of one colour except the cells painted otherwise, with
// nothing outside [0, 32000) on each axis (-1).
struct Carte {
    int tppX = 15, tppY = 15;
    int32_t fond = CouleurRivière;
    std::map<std::pair<int, int>, int32_t> cellules; // by pixel
    int lectures = 0;
    LecteurPixel lecteur()
    {
        return [this](int x, int y) -> int32_t {
            ++lectures;
            if (x < 0 || y < 0 || x >= 32000 || y >= 32000)
                return -1;
            auto it = cellules.find({x / tppX, y / tppY});
            return it == cellules.end() ? fond : it->second;
        };
    }
};

} // namespace

TEST(Couleurs, OnlyTheFourFixedColoursAreNeutral)
{
    for (int32_t c : {0x00DEDFDF, 0x00000000, 0x00F0C575, 0x00151514})
        EXPECT_TRUE(estNeutre(c)) << std::hex << c;
    for (int32_t c : {CouleurEncadré, CouleurRivière, 0x00FFFFFF, -1, 0x00151515, 0x01000000})
        EXPECT_FALSE(estNeutre(c)) << std::hex << c;
}

TEST(MarchesRiviere, ReachTenPixelsEachWayToTheTwip)
{
    Carte carte;
    const struct { int dx, dy; bool x, y; } cas[] = {
        {0, 0, true, true},         // on the reference point: the first position of each walk
        {150, 0, true, true},       // right at the reach, to the left and to the right
        {-150, 0, true, true},
        {0, 150, true, true},
        {0, -150, true, true},
        {151, 0, false, true},      // one twip further
        {-151, 0, false, true},
        {0, 151, true, false},
        {0, -151, true, false},
        {150, -150, true, true},    // the reach is per axis: a square
        {7, -13, true, true},       // any remainder modulo the twips per pixel is met
    };
    for (const auto& c : cas) {
        const Trouvé t = marchesRivière(carte.lecteur(), 5000 + c.dx, 6000 + c.dy, 5000, 6000, 15, 15);
        EXPECT_EQ(t.x, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(t.y, c.y) << c.dx << "," << c.dy;
        EXPECT_EQ(t.juste(), c.x && c.y);
    }
}

TEST(MarchesRiviere, AnotherColourOnTheWayStopsTheWalk)
{
    Carte carte;
    // One pixel of the mark's outline between the press and the reference X, on the press row.
    carte.cellules[{(5000 - 60) / 15, 6000 / 15}] = 0x00151514;
    Trouvé t = marchesRivière(carte.lecteur(), 5000 - 120, 6000, 5000, 6000, 15, 15);
    EXPECT_FALSE(t.x);
    EXPECT_TRUE(t.y);
    // The same from the other side of the obstacle reaches it.
    t = marchesRivière(carte.lecteur(), 5000 - 30, 6000, 5000, 6000, 15, 15);
    EXPECT_TRUE(t.juste());

    // A press off the river colour finds nothing, even on the reference point.
    carte.cellules[{5000 / 15, 6000 / 15}] = 0x00008000;
    EXPECT_FALSE(marchesRivière(carte.lecteur(), 5000, 6000, 5000, 6000, 15, 15).x);
    EXPECT_FALSE(marchesRivière(carte.lecteur(), 5000, 6000, 5000, 6000, 15, 15).y);
}

TEST(MarchesRiviere, OutsideTheMapStopsTheWalk)
{
    Carte carte;
    EXPECT_TRUE(marchesRivière(carte.lecteur(), 100, 100, 0, 0, 15, 15).juste());
    // The reference lies beyond the map's edge: the walk reads -1 there and stops.
    EXPECT_FALSE(marchesRivière(carte.lecteur(), 100, 100, -1, 100, 15, 15).x);
}

TEST(MarchesRiviere, TheReachFollowsEachAxisOwnTwipsPerPixel)
{
    Carte carte;
    carte.tppX = 12;
    carte.tppY = 20;
    EXPECT_TRUE(marchesRivière(carte.lecteur(), 5120, 6200, 5000, 6000, 12, 20).juste());
    EXPECT_FALSE(marchesRivière(carte.lecteur(), 5121, 6000, 5000, 6000, 12, 20).x);
    EXPECT_FALSE(marchesRivière(carte.lecteur(), 5000, 6201, 5000, 6000, 12, 20).y);
}

TEST(MarchesRiviere, AllFourWalksRunAndReadAtMostTheirReach)
{
    Carte carte;
    marchesRivière(carte.lecteur(), 5000, 6000, 0, 0, 15, 15); // nothing within reach
    EXPECT_EQ(carte.lectures, 4 * 151);
    carte.lectures = 0;
    marchesRivière(carte.lecteur(), 5000, 6000, 4970, 6000, 15, 15);
    EXPECT_EQ(carte.lectures, 151 + 31 + 1 + 1); // the walks that reach their coordinate stop there
}

TEST(MarchesRiviere, ABoundBeyondSixteenBitsIsARunTimeError)
{
    Carte carte;
    EXPECT_THROW(marchesRivière(carte.lecteur(), 32700, 100, 0, 0, 15, 15), ErreurExecution);
    EXPECT_THROW(marchesRivière(carte.lecteur(), 100, -32700, 0, 0, 15, 15), ErreurExecution);
}

TEST(Tolerance, ASquareOfPixelsBoundsIncluded)
{
    const struct { int clic, ref, pixels, twips; bool dedans; } cas[] = {
        {5000, 5240, 16, 15, true},  // prefectures: 240 twips
        {5000, 4760, 16, 15, true},
        {5000, 5241, 16, 15, false},
        {5000, 4759, 16, 15, false},
        {5000, 5120, 8, 15, true},   // sub-prefectures: 120 twips
        {5000, 5121, 8, 15, false},
        {5000, 4879, 8, 15, false},
        {5000, 5192, 16, 12, true},  // another screen: 16 × 12
        {5000, 5193, 16, 12, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dansLaTolérance(c.clic, c.ref, c.pixels, c.twips), c.dedans) << c.ref - c.clic << " " << c.twips;
    EXPECT_THROW(dansLaTolérance(32600, 0, 16, 15), ErreurExecution);
}

TEST(Points, OutOfTwoHundredAndTheRateAsShown)
{
    EXPECT_DOUBLE_EQ(calculerPoints(22, 22), 200);
    EXPECT_DOUBLE_EQ(calculerPoints(6, 96), 12.5);
    EXPECT_EQ(formatEntier(calculerPoints(6, 96)), "13");  // a half away from zero
    EXPECT_EQ(formatEntier(calculerPoints(2, 3)), "133");
    EXPECT_DOUBLE_EQ(calculerPoints(0, 51), 0);
    EXPECT_DOUBLE_EQ(calculerPoints(-1, 51), 0);
    EXPECT_THROW(calculerPoints(1, 0), ErreurExecution);

    EXPECT_EQ(tauxRéussite(1, 0), "100%");
    EXPECT_EQ(tauxRéussite(0, 1), "0%");
    EXPECT_EQ(tauxRéussite(2, 1), "67%");
    EXPECT_EQ(tauxRéussite(223, 1), "100%"); // 99.55 %
    EXPECT_EQ(tauxRéussite(1, 7), "13%");    // 12.5 %, a half away from zero
    EXPECT_EQ(tauxRéussite(1, 1), "50%");
    EXPECT_EQ(tauxRéussite(23, 17), "58%");  // 57.5 % exactly
    EXPECT_EQ(tauxRéussite(249, 1), "100%"); // 99.6 %: the end of a game counts it as 200 points

    EXPECT_FLOAT_EQ(finBarre(3, 145.8), 437.4f);
    EXPECT_FLOAT_EQ(finBarre(-1, 145.8), -145.8f);
}

// Every game of up to 250 answers: the rate is the exact ratio of the counts, rounded a half away
// from zero, whatever binary floating point makes of it.
TEST(Points, TheRateOfEveryCountPairUpTo250AnswersRoundsTheExactRatio)
{
    int moitiés = 0;
    for (int réponses = 1; réponses <= 250; ++réponses)
        for (int bonnes = 0; bonnes <= réponses; ++bonnes) {
            // 100 × bonnes / réponses = entier + reste / réponses.
            const int entier = 100 * bonnes / réponses, reste = 100 * bonnes % réponses;
            moitiés += 2 * reste == réponses;
            const int attendu = 2 * reste >= réponses ? entier + 1 : entier;
            ASSERT_EQ(tauxRéussite(bonnes, réponses - bonnes), QString::number(attendu) + "%")
                << bonnes << " right of " << réponses;
        }
    EXPECT_GT(moitiés, 0); // the halves were among them
}

TEST(Record, TheSevenLinesOfTheInvitation)
{
    EXPECT_EQ(invitationRecord("Personne", "", "0", 150, "\r\n"),
              "Bravo !\r\n"
              "Vous avez battu le score de Personne\r\n"
              " réalisé le  \r\n"
              " et qui était de 0\r\n"
              "\r\n"
              "Vous obtenez 150 points !\r\n"
              "Pour le remplacer, inscrivez votre nom ci-dessous...\r\n");
    const QString t = invitationRecord("Zoé", "05/03/24", "99 pts", 133.33, "\r\n");
    EXPECT_TRUE(t.contains(" réalisé le  05/03/24\r\n"));
    EXPECT_TRUE(t.contains(" et qui était de 99 pts\r\n"));
    EXPECT_TRUE(t.contains("Vous obtenez 133 points !\r\n"));
}

TEST(Record, TheNameKeepsToOneLineAndTheSettingsFileLength)
{
    EXPECT_EQ(nomPourRecord("Jean\r\nDupont"), "Jean Dupont");
    EXPECT_EQ(nomPourRecord("a\nb\rc\r\n\nd"), "a b c  d");
    EXPECT_EQ(nomPourRecord(QString(300, 'x')), QString(254, 'x'));
    EXPECT_EQ(nomPourRecord(QString(253, 'x') + "\r\nyz"), QString(253, 'x') + " ");
    EXPECT_EQ(nomPourRecord(""), "");
}
