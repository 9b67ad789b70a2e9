#pragma once
// Windows profile files ("ini"): sections in square brackets, then "key=value" lines.
// Read and written in Windows-1252 with the rules of the Windows profile functions, so that a file
// can go back and forth between this program and a Windows build:
//  - section and key names match without regard to case, blanks around names and values are ignored;
//  - a value enclosed in a pair of double or single quotes loses them on reading;
//  - a value is read back as at most its first 254 characters (the Windows reading buffer);
//  - the first section of a name is the one read and written; a second one is never reached;
//  - lines that are not the key being written (comments, other keys, blank lines) are kept as they stand;
//  - lines end with CR LF when written.
// A file saved by a common editor reads as well: a UTF-8 or UTF-16 byte-order mark tells its text
// apart from Windows-1252, and CR LF, a lone LF or a lone CR ends a line. It is written back in
// Windows-1252 with CR LF.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zel {

// Windows-1252, both ways. The five bytes that code page leaves undefined map to the C1 controls of
// the same number, as Windows does; a character that it cannot hold is written as '?'.
QString depuisWindows1252(QByteArrayView octets);
QByteArray versWindows1252(const QString& texte);

// The longest value that a read gives back.
inline constexpr int LongueurMaxValeurProfil = 254;
// The largest file read or replaced: a settings file holds a few lines a mode, and a larger one,
// read whole at every game end, would cost memory out of all proportion.
inline constexpr qint64 TailleMaxProfil = 256 * 1024;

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
        QString texte;      // as it stands in the file, without its line break
        QString section;    // for a section header: its name
        QString cle;        // for a key line: its name
        bool entete = false;
        bool estCle = false;
    };
    static Ligne analyser(const QString& texte);
    // Index of the header of the first section with that name, or -1.
    int chercherSection(const QString& section) const;

    std::vector<Ligne> lignes_;
};

// Reads a profile file. A file that is missing, cannot be read or is larger than TailleMaxProfil
// reads as an empty one.
FichierProfil lireFichierProfil(const QString& chemin);

// Whether there is no file at that path: only an open that fails for want of one says so. A test
// apart from the open (QFile::exists()) can miss a file that another program renames over the path
// at that instant.
bool fichierAbsent(const QString& chemin);

// What came of modifierFichierProfil.
enum class Modification {
    Faite,    // the file was replaced by the changed one
    Inutile,  // the change declined to be made: the file is as it was
    Echouee,  // nothing was changed; *erreur says why, naming the file
};

// Changes a profile file in one replacement, under a lock that another program doing the same waits
// for: the file is read again once the lock is held, `changer` changes it (or returns false to leave
// it as it is), then the new content goes to a temporary file in the same folder that is written,
// synced and renamed over the old one, and the folder is synced. Any failed step (a full disk
// included) cancels the replacement and leaves the old file byte for byte. The folder is created
// when missing; a file that does not exist yet starts from the lines of `depart` when one is given.
// A file that exists but cannot be read, or is too large (or such a `depart`), is never replaced:
// its other lines would be lost. A path that is a link, or a chain of links, leads to the file at its
// end, which is changed in its own folder; the links stay. The lock is the file "<file>.lock" beside
// it, removed after each change: any account that may replace the file can take it, whoever made it,
// and one left by a killed process is free again; a link or anything but a plain file there is
// refused, never followed. Temporary files that a killed write left behind are removed by the next
// change.
Modification modifierFichierProfil(const QString& chemin, const std::function<bool(FichierProfil&)>& changer,
                                   QString* erreur = nullptr, const QString& depart = {});

// Sets the given keys of one section, in that order, through modifierFichierProfil. Returns false
// when it failed, with a message naming the file.
bool ecrireFichierProfil(const QString& chemin, const QString& section,
                         const std::vector<std::pair<QString, QString>>& valeurs, QString* erreur = nullptr,
                         const QString& depart = {});

// Run between two tries while another program holds the lock of a file being changed (every few
// milliseconds, at most as long as the wait lasts); an empty function: nothing. Set by the window
// so that it stays drawn while it waits.
void fixerAttenteVerrou(std::function<void()> pendant);

// For tests: run while a change holds the lock, once its temporary file is written and synced and
// before it replaces the file (an empty function: nothing).
void imposerPauseAvantRemplacement(std::function<void()> pause);

} // namespace zel
