#pragma once
// The best score of each mode, kept in the settings file "Zelmoria.ini" (a Windows profile file).
#include <QString>
#include <optional>

// The best score of one mode, as texts exactly as stored.
struct FicheScore {
    QString Score; // a whole number; empty reads as "0"
    QString Nom;   // its holder; empty reads as "Personne"
    QString Date;  // "dd/mm/yy"; empty stays empty
};

// Reads the six modes' best scores from the settings file (zel::fichierIniLu) into MeilleurScore,
// MeilleurNom and MeilleureDate, with the defaults of FicheScore. A missing or unreadable file gives
// the defaults.
void LireScores();

namespace zel {

// Records a new best score of mode typeJeu in its section of ZelGlobal::FichierIni: keys Score, Nom
// and Date, all three in one replacement of the file, so that it holds the old record or the new
// one, never half of each. Under the file's lock the file is read again and the record is written
// only if `points` (by default the number that fiche.Score begins with) still beat the score stored
// for the mode then: another game may have stored a better one since this game's end read it. Only
// that mode's section changes. The user's first file starts from the one that LireScores read until
// then, so that no other mode's record is lost. Returns false, with a message that says why (naming
// the file, or the holder and the score that now stand), when nothing was written.
bool EcrireMeilleurScore(int typeJeu, const FicheScore& fiche, QString* erreur = nullptr,
                         std::optional<double> points = {});

// Where the settings file lives: in the program's folder when that folder (or the file already
// there) can be written, otherwise in the user's configuration folder, for an installed program;
// the empty text when the user has none (neither HOME nor XDG_CONFIG_HOME names a folder).
QString cheminFichierIni(const QString& dossierProgramme);

// Sets ZelGlobal::FichierIni for a program in that folder (cheminFichierIni). When that is the
// user's file, the file beside the program stands in for it until the user has one of their own.
void fixerFichierIni(const QString& dossierProgramme);

// The file that the best scores are read from: FichierIni, or the file beside the program while
// FichierIni is the user's file and does not exist yet.
QString fichierIniLu();

} // namespace zel
