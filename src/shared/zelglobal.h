#pragma once
// The state that both windows share, for the whole run. The windows read and write it directly.
#include <QString>
#include <cstdint>
#include "shared/runtime.h"
#include "shared/tableau.h"

namespace ZelGlobal {

using zel::Entier16;
using zel::Tableau;
using zel::Tableau2;

// The game-mode number, one index across the whole program.
enum TypeJeu : int16_t {
    JeuRégions = 1,
    JeuDépartements = 2,
    JeuPréfectures = 3,
    JeuSousPréfectures = 4,
    JeuRivières = 5,
    JeuPuzzle = 6,
};

// What each mode selects.
struct DescriptionMode {
    const char* option;   // caption of its option button
    const char* fichier;  // place data file
    const char* section;  // section of the settings file
    const char* panneau;  // its panel in the score window
    int capacite;         // records its data file may hold: the rows of its place tables, or fewer
    bool numeroVisible;   // the department number shows while it is selected
};
const DescriptionMode& Mode(int typeJeu);

// Place tables: rows 1..NbQuestions(mode) in use, row 0 and column 0 never filled.
inline Tableau2<QString, 25, 9> RegTexte;     // 1 Libellé, 2..9 AutresTextes
inline Tableau2<Entier16, 25, 2> RegXY;       // 1 X, 2 Y
inline Tableau<int32_t, 25> RegCouleur;

inline Tableau2<QString, 100, 2> DeptTexte;   // 1 Numéro, 2 Libellé
inline Tableau2<Entier16, 100, 2> DeptXY;
inline Tableau<int32_t, 100> DeptCouleur;

inline Tableau2<QString, 100, 3> PrefTexte;   // 1 Numéro, 2 Libellé, 3 Complément
inline Tableau2<Entier16, 100, 2> PrefXY;

inline Tableau2<QString, 250, 2> SPrefTexte;  // 1 Numéro, 2 Libellé
inline Tableau<QString, 250> SPrefCompl;
inline Tableau2<Entier16, 250, 2> SPrefXY;

inline Tableau<QString, 100> RivNom;
inline Tableau2<Entier16, 100, 2> RivXY;

inline Tableau<QString, 100> PuzNom;
inline Tableau<Entier16, 100> PuzX;           // left of the piece's place
inline Tableau<Entier16, 100> PuzY;           // top of the piece's place
inline Tableau<double, 100> PuzCouleur;

// Question counts; elements 0 and 7 are never used.
inline Tableau<Entier16, 7> NbQuestions;

// Best scores as last read from the settings file.
inline Tableau<QString, 6> MeilleurScore;
inline Tableau<QString, 6> MeilleurNom;
inline Tableau<QString, 6> MeilleureDate;

// The game in progress.
inline Entier16 ModeJeu;
inline Entier16 NumCarte;
inline Entier16 NumQuestion;
inline Entier16 NumPièce;
inline double NbBonnes = 0;
inline Entier16 NbFausses;
inline double NbPoints = 0;
inline QString Verdict;
inline bool Continuer = false;
inline bool Occupé = false;
inline bool TrouvéX = false;
inline bool TrouvéY = false;
inline Entier16 ClicX;
inline Entier16 ClicY;
inline int32_t CouleurClic = 0;
inline double PasBarre = 0;
inline double PasBarreNbQ = 0;
inline float AnimX = 0;
inline Entier16 AnimY;

// Display measures.
inline double Échelle = 0;
inline double RapportCarte = 0;
inline Entier16 TwipsX;
inline Entier16 TwipsY;
inline QString HautBarreTâches;

// Settings and texts.
inline QString FichierIni;
inline QString SectionIni;
inline QString RetourLigne;

// Question number to puzzle piece number.
inline Tableau<Entier16, 100> OrdrePuzzle;

// The colour ramp.
inline Tableau<uint8_t, 255> PalRouge;
inline Tableau<uint8_t, 255> PalVert;
inline Tableau<uint8_t, 255> PalBleu;
inline Entier16 IndPal;
inline int32_t CouleurBande = 0;

// Puts every variable back to its start value (a fresh run; used between tests).
void Réinitialiser();

} // namespace ZelGlobal
