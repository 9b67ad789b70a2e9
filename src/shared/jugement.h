#pragma once
// How an answer is judged, with no window: the colours that a press compares, the river walks over
// any pixel source, the tolerance boxes of the towns, the points and the texts of the score.
// Positions are map twips; colours 0x00BBGGRR.
#include <QString>
#include <cstdint>
#include <functional>

namespace zel {

// Map colours on which a press counts for nothing: sea, margins, outlines, lettering.
inline constexpr int32_t CouleursNeutres[] = {0x00DEDFDF, 0x00000000, 0x00F0C575, 0x00151514};
// The markers that send the player to the enlarged Paris-region inset.
inline constexpr int32_t CouleurEncadré = 0x000C1BD9;
// The yellow of the rivers' marks.
inline constexpr int32_t CouleurRivière = 0x0013E0FA;

bool estNeutre(int32_t couleur);

// The colour of the map at (x, y) twips; -1 outside the map.
using LecteurPixel = std::function<int32_t(int x, int y)>;

struct Trouvé {
    bool x = false;
    bool y = false;
    bool juste() const { return x && y; }
};

// The four walks of the river check, from the press (clicX, clicY) one twip at a time, at most ten
// screen pixels each way: right and left along the press's row towards refX, down and up along its
// column towards refY. A walk stops at the first position that is not the river colour; it finds
// its reference coordinate only over river-coloured positions, both ends included. The bounds are
// 16-bit arithmetic (an overflow is a run-time error).
Trouvé marchesRivière(const LecteurPixel& lire, int clicX, int clicY, int refX, int refY, int twipsX, int twipsY);

// Whether ref lies within `pixels` screen pixels of the press on one axis, both bounds included;
// the bounds are 16-bit arithmetic.
bool dansLaTolérance(int clic, int ref, int pixels, int twips);

// The points out of 200: nbBonnes × 200 / nbQuestions, never below 0. A count of 0 is a run-time error.
double calculerPoints(double nbBonnes, int nbQuestions);

// The success rate as shown: "0%" of nbBonnes / (nbFausses + nbBonnes), the counts' exact ratio.
QString tauxRéussite(double nbBonnes, int nbFausses);

// The end of a bar: n steps of `pas` twips, passed on in single precision.
float finBarre(int n, double pas);

// The seven lines that announce a new best score, each ended by retourLigne.
QString invitationRecord(const QString& ancienNom, const QString& ancienneDate, const QString& ancienScore,
                         double points, const QString& retourLigne);

// The longest name that the settings file can give back.
inline constexpr int LongueurMaxNom = 254;
// A name as the settings file can keep it: every line break (CR LF, CR or LF) becomes a blank, and
// nothing beyond LongueurMaxNom characters.
QString nomPourRecord(const QString& saisi);

} // namespace zel
