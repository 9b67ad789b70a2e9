#include "shared/profil.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zel {

namespace {

// Bytes 0x80..0x9F of Windows-1252.
constexpr char16_t kHaut1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool estBlanc(QChar c) { return c == u' ' || c == u'\t'; }

QString sansBlancs(QStringView s)
{
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && estBlanc(s[debut]))
        ++debut;
    while (fin > debut && estBlanc(s[fin - 1]))
        --fin;
    return s.mid(debut, fin - debut).toString();
}

bool memeNom(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString natif(const QString& chemin) { return QDir::toNativeSeparators(chemin); }

// The folder of a path as it is written: QFileInfo folds "x/.." by the letter, where the system goes
// through x, which may be a link.
QString dossierDe(const QString& chemin)
{
    const qsizetype barre = chemin.lastIndexOf(u'/');
    return barre < 0 ? QStringLiteral(".") : barre == 0 ? QStringLiteral("/") : chemin.left(barre);
}

// What went wrong with a system call, in the player's words where a player can act on it.
QString raisonSysteme(int erreur)
{
    switch (erreur) {
    case ENOSPC: return QStringLiteral("le disque est plein");
    case EDQUOT: return QStringLiteral("le quota de disque de l'utilisateur est atteint");
    case EROFS: return QStringLiteral("le disque est en lecture seule");
    case EACCES:
    case EPERM: return QStringLiteral("l'accès est refusé");
    case EIO: return QStringLiteral("erreur d'entrée-sortie du disque");
    default: return QString::fromLocal8Bit(std::strerror(erreur));
    }
}

QString pasUnFichier() { return QStringLiteral("ce n'est pas un fichier ordinaire"); }

QString tropGrand(qint64 taille)
{
    return QStringLiteral("il fait %1 Ko, plus que les %2 Ko qu'un fichier de scores peut faire")
        .arg((taille + 1023) / 1024)
        .arg(TailleMaxProfil / 1024);
}

// What a read of a file found.
enum class Lecture { Lue, Absente, Impossible };

// Reads a whole file of at most TailleMaxProfil bytes. Only an open that fails for want of the file
// says that there is none: QFile::exists() can answer "missing" while another program renames a new
// file over the path. A pipe or a device is neither waited for nor read.
Lecture lireOctets(const QString& chemin, QByteArray& octets, QString& raison)
{
    octets.clear();
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Lecture::Absente;
        raison = raisonSysteme(errno);
        return Lecture::Impossible;
    }
    const auto finir = [&](Lecture l, const QString& pourquoi = {}) {
        ::close(fd);
        if (l == Lecture::Impossible)
            raison = pourquoi;
        return l;
    };
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return finir(Lecture::Impossible, raisonSysteme(errno));
    if (!S_ISREG(etat.st_mode))
        return finir(Lecture::Impossible, pasUnFichier());
    char bloc[16384];
    for (;;) {
        const ssize_t n = ::read(fd, bloc, sizeof bloc);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return finir(Lecture::Impossible, raisonSysteme(errno));
        if (n == 0)
            return finir(Lecture::Lue);
        octets.append(bloc, n);
        if (octets.size() > TailleMaxProfil)
            return finir(Lecture::Impossible, tropGrand(std::max<qint64>(etat.st_size, octets.size())));
    }
}

// The text of a profile file: UTF-8 or UTF-16 when it begins with their byte-order mark (as editors
// save it), Windows-1252 otherwise.
QString decoderProfil(QByteArrayView octets)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(octets.sliced(3));
    if (octets.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(octets.sliced(2));
    if (octets.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(octets.sliced(2));
    return depuisWindows1252(octets);
}

std::function<void()>& pauseAvantRemplacement()
{
    static std::function<void()> p;
    return p;
}

std::function<void()>& attenteVerrou()
{
    static std::function<void()> a;
    return a;
}

// The lock shared by every program that changes a file: an exclusive lock on "<file>.lock", which
// the system drops when its holder ends, however it ends. The holder removes the lock file before it
// lets go, so a waiter that then gets the lock on the removed file opens the new one instead.
class Verrou {
public:
    ~Verrou()
    {
        if (fd_ >= 0) {
            // In a folder with the sticky bit another account's lock stays: it is free all the same.
            ::unlink(QFile::encodeName(chemin_).constData());
            ::close(fd_);
        }
    }

    bool prendre(const QString& chemin, QString& raison)
    {
        chemin_ = chemin;
        const QByteArray nom = QFile::encodeName(chemin);
        // Another game's change takes milliseconds; one that holds the lock far longer is stuck. The
        // bound is kept by the clock: the window's work between two tries takes time too.
        constexpr auto attenteMax = std::chrono::seconds(10);
        constexpr auto pas = std::chrono::milliseconds(10);
        const auto limite = std::chrono::steady_clock::now() + attenteMax;
        const auto fermé = [&](int e) {
            return QStringLiteral("son verrou « %1 » ne peut pas être ouvert (%2)").arg(natif(chemin), raisonSysteme(e));
        };
        for (;;) {
            // Opened for reading, which is all that flock needs, so that any account that may replace
            // the file can take a lock that another one made; never through a link, which another
            // account may have planted to have a file made where it points.
            int fd = ::open(nom.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                fd = ::open(nom.constData(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0444);
                if (fd < 0 && errno == EEXIST)
                    continue; // another program made it meanwhile
                // Readable by every account whatever this one's umask; it holds nothing.
                if (fd >= 0)
                    ::fchmod(fd, 0444);
            }
            int e = 0;
            if (fd < 0) {
                e = errno;
                struct stat s {};
                const bool present = ::lstat(nom.constData(), &s) == 0;
                if (present && S_ISLNK(s.st_mode)) {
                    raison = QStringLiteral("son verrou « %1 » est un lien symbolique, qui n'est jamais suivi : il "
                                            "doit être effacé")
                                 .arg(natif(chemin));
                    return false;
                }
                // One that another account has just made and not yet opened to all is waited for.
                if (!present || e != EACCES) {
                    raison = present ? fermé(e)
                                     : QStringLiteral("son verrou « %1 » ne peut pas être créé (%2)")
                                           .arg(natif(chemin), raisonSysteme(e));
                    return false;
                }
            } else {
                struct stat tenu {};
                if (::fstat(fd, &tenu) != 0 || !S_ISREG(tenu.st_mode)) {
                    ::close(fd);
                    raison = QStringLiteral("son verrou « %1 » n'est pas un fichier ordinaire").arg(natif(chemin));
                    return false;
                }
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    struct stat present {};
                    if (::lstat(nom.constData(), &present) == 0 && tenu.st_dev == present.st_dev
                        && tenu.st_ino == present.st_ino) {
                        fd_ = fd;
                        return true;
                    }
                    ::close(fd); // its holder removed it meanwhile
                    continue;
                }
                e = errno;
                ::close(fd);
                if (e != EWOULDBLOCK && e != EINTR) {
                    raison = QStringLiteral("son verrou « %1 » ne peut pas être pris (%2)").arg(natif(chemin), raisonSysteme(e));
                    return false;
                }
            }
            if (std::chrono::steady_clock::now() >= limite) {
                raison = e == EACCES ? fermé(e)
                                     : QStringLiteral("un autre programme le modifie depuis plus de %1 secondes (verrou « %2 »)")
                                           .arg(attenteMax.count())
                                           .arg(natif(chemin));
                return false;
            }
            if (attenteVerrou())
                attenteVerrou()();
            std::this_thread::sleep_for(pas);
        }
    }

private:
    QString chemin_;
    int fd_ = -1;
};

// The file that a path leads to through a chain of links, each followed as the system follows it (a
// relative target from the folder of the link that holds it), so that the file itself is replaced and
// every link stays. False, with the reason, when the chain does not end.
bool suivreLiens(const QString& chemin, QString& fichier, QString& raison)
{
    constexpr int liensMax = 40; // the system's own bound on a chain
    fichier = chemin;
    for (int suivis = 0;; ++suivis) {
        const QByteArray nom = QFile::encodeName(fichier);
        struct stat etat {};
        if (::lstat(nom.constData(), &etat) != 0 || !S_ISLNK(etat.st_mode))
            return true;
        if (suivis == liensMax) {
            raison = QStringLiteral("ses liens forment une boucle (ou une suite de plus de %1 liens)").arg(liensMax);
            return false;
        }
        QByteArray cible(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(nom.constData(), cible.data(), static_cast<size_t>(cible.size()));
        if (n < 0 || n == cible.size()) {
            raison = QStringLiteral("le lien « %1 » ne peut pas être lu (%2)")
                         .arg(natif(fichier), raisonSysteme(n < 0 ? errno : ENAMETOOLONG));
            return false;
        }
        cible.truncate(n);
        const QString suite = QFile::decodeName(cible);
        fichier = suite.startsWith(u'/') ? suite : dossierDe(fichier) + u'/' + suite;
    }
}

// The temporary files of this file's writes: "<name>.ecriture-" and six letters or digits.
QString prefixeTemporaire(const QString& chemin)
{
    return chemin.sliced(chemin.lastIndexOf(u'/') + 1) + QStringLiteral(".ecriture-");
}

// Under the lock no write of this file is under way: a temporary file of one is what a killed
// write left behind.
void enleverTemporairesAbandonnes(const QString& chemin)
{
    DIR* dossier = ::opendir(QFile::encodeName(dossierDe(chemin)).constData());
    if (!dossier)
        return;
    const QByteArray prefixe = QFile::encodeName(prefixeTemporaire(chemin));
    while (const dirent* entree = ::readdir(dossier)) {
        const QByteArrayView nom(entree->d_name);
        if (!nom.startsWith(prefixe) || nom.size() != prefixe.size() + 6)
            continue;
        const QByteArrayView fin = nom.sliced(prefixe.size());
        if (std::all_of(fin.begin(), fin.end(),
                        [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
            ::unlinkat(::dirfd(dossier), entree->d_name, 0);
    }
    ::closedir(dossier);
}

bool ecrireTout(int fd, const QByteArray& octets)
{
    const char* p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(reste));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

// Writes `octets` to a new temporary file beside `chemin`, with the old file's permissions, and syncs
// it; then renames it over `chemin` and syncs the folder. On any failure the temporary file goes and
// `chemin` is untouched (the folder's sync comes after the rename, when nothing can be undone).
bool remplacer(const QString& chemin, const QByteArray& octets, QString& raison)
{
    const QByteArray cible = QFile::encodeName(chemin);
    struct stat ancien {};
    const bool existe = ::stat(cible.constData(), &ancien) == 0;

    static constexpr char lettres[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporaire;
    int fd = -1;
    for (int essai = 0; fd < 0 && essai < 100; ++essai) {
        QString suffixe;
        for (int i = 0; i < 6; ++i)
            suffixe += QLatin1Char(lettres[QRandomGenerator::global()->bounded(int(sizeof lettres) - 1)]);
        temporaire = QFile::encodeName(dossierDe(chemin) + u'/' + prefixeTemporaire(chemin) + suffixe);
        fd = ::open(temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        raison = QStringLiteral("un fichier temporaire ne peut pas y être créé (%1)").arg(raisonSysteme(errno));
        return false;
    }
    const auto abandonner = [&](int e) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporaire.constData());
        raison = raisonSysteme(e);
        return false;
    };
    if (existe && ::fchmod(fd, ancien.st_mode & 07777) != 0 && errno != EPERM)
        return abandonner(errno);
    if (!ecrireTout(fd, octets) || ::fsync(fd) != 0)
        return abandonner(errno);
    if (pauseAvantRemplacement())
        pauseAvantRemplacement()();
    const int fermeture = ::close(fd);
    fd = -1;
    if (fermeture != 0)
        return abandonner(errno);
    if (::rename(temporaire.constData(), cible.constData()) != 0) {
        const int e = errno;
        abandonner(e);
        // A shared folder with the sticky bit (as /tmp) lets only a file's owner replace it.
        struct stat d {};
        if ((e == EPERM || e == EACCES) && existe && ancien.st_uid != ::geteuid()
            && ::stat(QFile::encodeName(dossierDe(chemin)).constData(), &d) == 0 && (d.st_mode & S_ISVTX)
            && d.st_uid != ::geteuid())
            raison = QStringLiteral("il appartient à un autre compte, et son dossier « %1 » ne permet qu'au "
                                    "propriétaire d'un fichier de le remplacer (le dossier a le bit « sticky »)")
                         .arg(natif(dossierDe(chemin)));
        return false;
    }
    // The rename itself reaches the disk only with the folder.
    const int dossier = ::open(QFile::encodeName(dossierDe(chemin)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier >= 0) {
        const bool synchronise = ::fsync(dossier) == 0 || errno == EINVAL || errno == ENOTSUP;
        const int e = errno;
        ::close(dossier);
        if (!synchronise) {
            raison = QStringLiteral("il a été remplacé, mais son dossier n'a pas pu être synchronisé sur le disque (%1)")
                         .arg(raisonSysteme(e));
            return false;
        }
    }
    return true;
}

} // namespace

QString depuisWindows1252(QByteArrayView octets)
{
    QString s;
    s.reserve(octets.size());
    for (char o : octets) {
        const auto b = static_cast<unsigned char>(o);
        s.append(b >= 0x80 && b < 0xA0 ? QChar(kHaut1252[b - 0x80]) : QChar(b));
    }
    return s;
}

QByteArray versWindows1252(const QString& texte)
{
    QByteArray o;
    o.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            o.append(static_cast<char>(c));
            continue;
        }
        char sortie = '?';
        for (int k = 0; k < 32; ++k)
            if (kHaut1252[k] == c)
                sortie = static_cast<char>(0x80 + k);
        // One character outside the plane takes two code units; it becomes a single '?'.
        if (QChar::isHighSurrogate(c) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            ++i;
        o.append(sortie);
    }
    return o;
}

FichierProfil::Ligne FichierProfil::analyser(const QString& texte)
{
    Ligne l;
    l.texte = texte;
    const QString t = sansBlancs(texte);
    if (t.startsWith(u'[')) {
        l.entete = true;
        const qsizetype fin = t.indexOf(u']');
        l.section = sansBlancs(QStringView(t).mid(1, fin < 0 ? -1 : fin - 1));
    } else if (!t.startsWith(u';')) {
        const qsizetype egal = t.indexOf(u'=');
        if (egal >= 0) {
            l.estCle = true;
            l.cle = sansBlancs(QStringView(t).left(egal));
        }
    }
    return l;
}

FichierProfil FichierProfil::depuisOctets(QByteArrayView octets)
{
    FichierProfil p;
    const QString texte = decoderProfil(octets);
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    while (debut < n) {
        // CR LF, a lone LF or a lone CR ends a line.
        qsizetype fin = debut;
        while (fin < n && texte[fin] != u'\n' && texte[fin] != u'\r')
            ++fin;
        p.lignes_.push_back(analyser(texte.sliced(debut, fin - debut)));
        debut = fin < n && texte[fin] == u'\r' && fin + 1 < n && texte[fin + 1] == u'\n' ? fin + 2 : fin + 1;
    }
    return p;
}

int FichierProfil::chercherSection(const QString& section) const
{
    for (size_t i = 0; i < lignes_.size(); ++i)
        if (lignes_[i].entete && memeNom(lignes_[i].section, section))
            return static_cast<int>(i);
    return -1;
}

QString FichierProfil::valeur(const QString& section, const QString& cle) const
{
    const int s = chercherSection(section);
    if (s < 0)
        return {};
    for (size_t i = static_cast<size_t>(s) + 1; i < lignes_.size() && !lignes_[i].entete; ++i) {
        const Ligne& l = lignes_[i];
        if (!l.estCle || !memeNom(l.cle, cle))
            continue;
        const QString& t = l.texte;
        QString v = sansBlancs(QStringView(t).mid(t.indexOf(u'=') + 1));
        if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v.left(LongueurMaxValeurProfil);
    }
    return {};
}

void FichierProfil::fixer(const QString& section, const QString& cle, const QString& valeur)
{
    QString v = valeur;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const auto ligneCle = [&](const QString& nom) { return analyser(nom + QLatin1Char('=') + v); };

    const int s = chercherSection(section);
    if (s < 0) {
        lignes_.push_back(analyser(QLatin1Char('[') + section + QLatin1Char(']')));
        lignes_.push_back(ligneCle(cle));
        return;
    }
    // The key's own line if the section has it; otherwise after the section's last non-blank line,
    // so that a blank line before the next section stays where it is.
    size_t apres = static_cast<size_t>(s);
    for (size_t i = apres + 1; i < lignes_.size() && !lignes_[i].entete; ++i) {
        Ligne& l = lignes_[i];
        if (l.estCle && memeNom(l.cle, cle)) {
            l = ligneCle(l.cle); // keeps the name as the file spells it
            return;
        }
        if (!sansBlancs(l.texte).isEmpty())
            apres = i;
    }
    lignes_.insert(lignes_.begin() + static_cast<std::ptrdiff_t>(apres) + 1, ligneCle(cle));
}

QByteArray FichierProfil::octets() const
{
    QByteArray o;
    for (const Ligne& l : lignes_)
        o += versWindows1252(l.texte) + "\r\n";
    return o;
}

FichierProfil lireFichierProfil(const QString& chemin)
{
    QByteArray octets;
    QString raison;
    if (lireOctets(chemin, octets, raison) != Lecture::Lue)
        return {};
    return FichierProfil::depuisOctets(octets);
}

bool fichierAbsent(const QString& chemin)
{
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool absent = fd < 0 && errno == ENOENT;
    if (fd >= 0)
        ::close(fd);
    return absent;
}

Modification modifierFichierProfil(const QString& chemin, const std::function<bool(FichierProfil&)>& changer,
                                   QString* erreur, const QString& depart)
{
    const auto echec = [&](const QString& raison) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2").arg(natif(chemin), raison);
        return Modification::Echouee;
    };

    // A link to the file leads to the file it names, which is replaced in its own folder.
    QString fichier, raison;
    if (!suivreLiens(chemin, fichier, raison))
        return echec(raison);

    const QString dossier = dossierDe(fichier);
    // QDir folds "x/.." by the letter: it makes only a folder that is missing.
    struct stat etatDossier {};
    if ((::stat(QFile::encodeName(dossier).constData(), &etatDossier) != 0 || !S_ISDIR(etatDossier.st_mode))
        && !QDir().mkpath(dossier))
        return echec(QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(natif(dossier)));

    Verrou verrou;
    if (!verrou.prendre(fichier + QStringLiteral(".lock"), raison))
        return echec(raison);
    enleverTemporairesAbandonnes(fichier);

    // Every other line of the file must survive: a file that exists but cannot be read is not
    // overwritten.
    QByteArray ancien;
    const Lecture lecture = lireOctets(fichier, ancien, raison);
    if (lecture == Lecture::Impossible)
        return echec(QStringLiteral("il ne peut pas être lu (%1)").arg(raison));
    if (lecture == Lecture::Absente && !depart.isEmpty() && lireOctets(depart, ancien, raison) == Lecture::Impossible)
        return echec(QStringLiteral("le fichier « %1 », dont il reprend les lignes, ne peut pas être lu (%2)")
                         .arg(natif(depart), raison));

    FichierProfil p = FichierProfil::depuisOctets(ancien);
    if (!changer(p))
        return Modification::Inutile;
    const QByteArray nouveau = p.octets();
    if (nouveau.size() > TailleMaxProfil)
        return echec(tropGrand(nouveau.size()));
    if (!remplacer(fichier, nouveau, raison))
        return echec(raison);
    return Modification::Faite;
}

bool ecrireFichierProfil(const QString& chemin, const QString& section,
                         const std::vector<std::pair<QString, QString>>& valeurs, QString* erreur,
                         const QString& depart)
{
    const auto fixer = [&](FichierProfil& p) {
        for (const auto& [cle, valeur] : valeurs)
            p.fixer(section, cle, valeur);
        return true;
    };
    return modifierFichierProfil(chemin, fixer, erreur, depart) == Modification::Faite;
}

void fixerAttenteVerrou(std::function<void()> pendant)
{
    attenteVerrou() = std::move(pendant);
}

void imposerPauseAvantRemplacement(std::function<void()> pause)
{
    pauseAvantRemplacement() = std::move(pause);
}

} // namespace zel
