#pragma once
// Windows profile files ("ini"): sections in square brackets, then "key=value" lines.
// Read and written in Windows-1252 with the rules of the Windows profile functions, so that a file
// can go back and forth between this program and a Windows build:
//  - section and key names match without regard to case, blanks around names and values are ignored;
//  - a value enclosed in a pair of double or single quotes loses them on reading;
//  - a value is read back as at most its first 254 characters (the Windows reading buffer);
//  - lines that are not the key being written (comments, other keys, blank lines) are kept as they stand;
//  - lines end with CR LF when written; a lone LF is accepted on reading.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <utility>
#include <vector>

namespace zel {

// Windows-1252, both ways. The five bytes that code page leaves undefined map to the C1 controls of
// the same number, as Windows does; a character that it cannot hold is written as '?'.
QString depuisWindows1252(QByteArrayView octets);
QByteArray versWindows1252(const QString& texte);

// The longest value that a read gives back.
inline constexpr int LongueurMaxValeurProfil = 254;

class FichierProfil {
public:
    FichierProfil() = default;
    static FichierProfil depuisOctets(QByteArrayView octets);

    // The value of key `cle` in section `section`, or the empty text when either is missing.
    QString valeur(const QString& section, const QString& cle) const;

    // Sets one key: changes its line in place, or adds it after the section's last line, or adds the
    // section at the end of the file. Carriage returns and line feeds in the value become blanks, so
    // that no value can break the file.
    void fixer(const QString& section, const QString& cle, const QString& valeur);

    QByteArray octets() const;

private:
    struct Ligne {
        QByteArray brut;    // as it stands in the file, without its line break
        QString section;    // for a section header: its name
        QString cle;        // for a key line: its name
        bool entete = false;
        bool estCle = false;
    };
    static Ligne analyser(const QByteArray& brut);
    // Index of the header of the first section with that name, or -1.
    int chercherSection(const QString& section) const;

    std::vector<Ligne> lignes_;
};

// Reads a profile file. A file that is missing or cannot be read reads as an empty one.
FichierProfil lireFichierProfil(const QString& chemin);

// Sets the given keys of one section, in that order, in a single replacement of the file: the new
// content goes to a temporary file in the same folder, is flushed to disk, then renamed over the old
// one, so that a crash or a full disk leaves the old file or the new one, never a torn one. The folder
// is created when missing. A file that does not exist yet starts from the lines of `depart` when one
// is given. Returns false, with a message naming the file, when it fails; the file is then unchanged.
// A file that exists but cannot be read (or such a `depart`) is never replaced: its other lines would
// be lost.
bool ecrireFichierProfil(const QString& chemin, const QString& section,
                         const std::vector<std::pair<QString, QString>>& valeurs, QString* erreur = nullptr,
                         const QString& depart = {});

} // namespace zel
