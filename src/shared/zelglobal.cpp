/*
 * Describes the six game modes and resets all shared game state. Mode returns one entry of a
 * static table, numbered 1 to 6. Réinitialiser empties every global table and sets the counters,
 * flags and texts back to zero or empty.
 */
#include "shared/zelglobal.h"

namespace ZelGlobal {

const DescriptionMode& Mode(int typeJeu)
{
    static const DescriptionMode modes[] = {
        {"Régions", "Regn.ZMDX", "Regions", "Régions", 25, false},
        {"Départements", "Dept-N.ZMDX", "Departements", "Départements", 100, true},
        {"Préfectures", "Pref-N.ZMDX", "Prefectures", "Préfectures", 100, true},
        {"Sous-Préfectures", "SPref-N.ZMDX", "SousPrefectures", "Sous-Préfectures", 250, true},
        {"Rivières", "Rivr-N.ZMDX", "Rivieres", "Rivières", 100, false},
        // A piece is shown by one of the 97 department pictures: its tables' 100 rows hold no more.
        {"Nouvelles Régions", "PuzReg-N.ZMDX", "NouvRegions", "Puzzle", 97, false},
    };
    // Mode numbers start at 1. Anything outside 1..6 is reported as an index error over that
    // range.
    if (typeJeu < 1 || typeJeu > 6)
        zel::erreurIndice(typeJeu, 1, 6);
    return modes[typeJeu - 1];
}

void Réinitialiser()
{
    RegTexte.vider(); RegXY.vider(); RegCouleur.vider();
    DeptTexte.vider(); DeptXY.vider(); DeptCouleur.vider();
    PrefTexte.vider(); PrefXY.vider();
    SPrefTexte.vider(); SPrefCompl.vider(); SPrefXY.vider();
    RivNom.vider(); RivXY.vider();
    PuzNom.vider(); PuzX.vider(); PuzY.vider(); PuzCouleur.vider();
    NbQuestions.vider();
    // The best scores are emptied here. They stay empty until LireScores fills them again.
    MeilleurScore.vider(); MeilleurNom.vider(); MeilleureDate.vider();
    ModeJeu = 0; NumCarte = 0; NumQuestion = 0; NumPièce = 0;
    NbBonnes = 0; NbFausses = 0; NbPoints = 0;
    Verdict.clear();
    Continuer = Occupé = TrouvéX = TrouvéY = false;
    ClicX = 0; ClicY = 0; CouleurClic = 0;
    PasBarre = PasBarreNbQ = 0;
    AnimX = 0; AnimY = 0;
    Échelle = 0; RapportCarte = 0; TwipsX = 0; TwipsY = 0;
    HautBarreTâches.clear();
    // FichierIni is cleared, so fixerFichierIni must run again before scores are read or written.
    // Until then, EcrireMeilleurScore refuses and fichierIniLu gives the empty text.
    FichierIni.clear(); SectionIni.clear(); RetourLigne.clear();
    OrdrePuzzle.vider();
    PalRouge.vider(); PalVert.vider(); PalBleu.vider();
    IndPal = 0; CouleurBande = 0;
}

} // namespace ZelGlobal
