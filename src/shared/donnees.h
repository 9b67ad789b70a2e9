#pragma once
// The six place data files and their loader.
//
// A file is a plain sequence of fields, each ending at a comma, a line break (CR LF, or a lone LF or CR)
// or the end of the file. Blanks around an unquoted field are dropped; a text in double quotes keeps
// everything between them, commas and line breaks included. A record is the next fixed number of
// fields of its file, wherever the lines break; the end of the file is tested only before a record, so
// the last field is followed by a single line break, never by an empty line (nor by nothing: a file
// cut inside its last number would otherwise read as a whole one). Numbers are decimal, with a point
// as the decimal mark, converted to their field's type (a whole-number field rounds a half to even);
// an empty numeric field, a field that is not a number, or a value outside its type is an error.
// Texts are UTF-8; a file that is not valid UTF-8 is read as Windows-1252.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace zel {

enum class TypeChamp { Texte, Entier16, Entier32, Reel };

struct DescriptionChamp {
    const char* nom;
    TypeChamp type;
    bool coordonnee; // an X or a Y, multiplied by Échelle
};

// The fields of one record of mode typeJeu's file, in file order.
std::span<const DescriptionChamp> champsFiche(int typeJeu);

using ValeurChamp = std::variant<QString, int16_t, int32_t, double>;
using Fiche = std::vector<ValeurChamp>;

// The text of a data file: UTF-8 when the bytes are valid UTF-8 (a leading BOM dropped), else Windows-1252.
QString decoderDonnees(QByteArrayView octets);

// Reads the records of a data file of mode typeJeu from its bytes, X and Y already multiplied by
// echelle. At most the mode's capacity of records, each X and Y on the maps' frame, no place twice,
// no puzzle piece placed over the corner where the next ones wait. nomFichier names the file in the
// messages of the errors, which are thrown as ErreurExecution and give the line, the record, the
// field's number and name and what is wrong, e.g. « Pref-N.ZMDX, ligne 12, enregistrement 12,
// champ 5 (Y) : « 4x2 » n'est pas un nombre »; a quoted text shows its control characters as \xNN.
std::vector<Fiche> lireFiches(int typeJeu, QByteArrayView octets, double echelle, const QString& nomFichier);

// Stores records into rows 1..n of mode typeJeu's place tables and sets NbQuestions(typeJeu) to n.
void rangerFiches(int typeJeu, const std::vector<Fiche>& fiches);

// The folder of the place data files for a program in dossierProgramme: beside it (a build tree)
// when it holds any of them, else ../share/zelmoria (an installed tree) when that holds any, else
// beside it, so that the loader's error names the place where they were expected.
QString dossierDonnees(const QString& dossierProgramme);

// Loads the six files of modes 1..6 from the folder, scaling every X and Y by ZelGlobal::Échelle.
// A file that cannot be opened is an error that gives its full path.
void ChargerDonnées(const QString& dossier);

// Loads the six files from dossierDonnees(dossierProgramme). A test aid: with the environment
// variable ZEL_TEST_DEMARRAGE=1 it also writes « Zelmoria : données lues dans <folder> » on standard
// output and asks the event loop to end as soon as it runs, so that a test can start the installed
// program and see where its data came from.
void ChargerDonnéesDuProgramme(const QString& dossierProgramme);

} // namespace zel
