#pragma once
// The best score of each mode, kept in the settings file "Zelmoria.ini" (a Windows profile file).
#include <QString>

// The best score of one mode, as texts exactly as stored.
struct FicheScore {
    QString Score; // a whole number; empty reads as "0"
    QString Nom;   // its holder; empty reads as "Personne"
    QString Date;  // "dd/mm/yy"; empty stays empty
};

// Reads the six modes' best scores from ZelGlobal::FichierIni into MeilleurScore, MeilleurNom and
// MeilleureDate, with the defaults of FicheScore. A missing or unreadable file gives the defaults.
void LireScores();

namespace zel {

// Records a new best score of mode typeJeu in its section of ZelGlobal::FichierIni: keys Score, Nom
// and Date, all three in one replacement of the file, so that it holds the old record or the new
// one, never half of each. Returns false, with a message naming the file, when the write failed.
bool EcrireMeilleurScore(int typeJeu, const FicheScore& fiche, QString* erreur = nullptr);

// Where the settings file lives: in the program's folder when that folder (or the file already
// there) can be written, otherwise in the user's configuration folder, for an installed program.
QString cheminFichierIni(const QString& dossierProgramme);

} // namespace zel
