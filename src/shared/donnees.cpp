/*
 * Reads the six place data files into the game's tables. ChargerDonnéesDuProgramme picks the
 * folder with dossierDonnees, and ChargerDonnées reads each mode's file in turn. lireFiches
 * decodes the bytes, splits them into fields with LecteurChamps and converts each field by the
 * mode's description table. It then checks capacity, repeated names, map bounds and the puzzle
 * corner, and scales X and Y. rangerFiches copies the records into the ZelGlobal tables of that
 * mode. A problem inside a record is thrown as ErreurChamp, and lireFiches turns it into one
 * erreur message that gives the file, line, record and field.
 */
#include "shared/donnees.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <charconv>
#include <map>
#include <cmath>
#include <cstdio>
#include "shared/erreurs.h"
#include "shared/profil.h"
#include "shared/runtime.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"

namespace zel {

namespace {

using enum TypeChamp;

// rangerFiches reads these fields by position, so this order must match both the file and its
// indexes: Libellé and the eight texts at 0..8, X at 9, Y at 10, Couleur at 11.
constexpr DescriptionChamp kRegion[] = {
    {"Libellé", Texte, false},
    {"AutresTextes(1)", Texte, false}, {"AutresTextes(2)", Texte, false},
    {"AutresTextes(3)", Texte, false}, {"AutresTextes(4)", Texte, false},
    {"AutresTextes(5)", Texte, false}, {"AutresTextes(6)", Texte, false},
    {"AutresTextes(7)", Texte, false}, {"AutresTextes(8)", Texte, false},
    {"X", Entier16, true}, {"Y", Entier16, true}, {"Couleur", Entier32, false},
};
constexpr DescriptionChamp kDepartement[] = {
    {"Numéro", Texte, false}, {"Libellé", Texte, false},
    {"X", Entier16, true}, {"Y", Entier16, true}, {"Couleur", Entier32, false},
};
// AutreNombre is still converted and must fit in 16 bits, or the file is refused, even though
// nothing keeps its value.
constexpr DescriptionChamp kPrefecture[] = {
    {"Numéro", Texte, false}, {"Libellé", Texte, false}, {"Complément", Texte, false},
    {"X", Entier16, true}, {"Y", Entier16, true}, {"AutreNombre", Entier16, false},
};
constexpr DescriptionChamp kSousPrefecture[] = {
    {"Numéro", Texte, false}, {"Libellé", Texte, false}, {"Complément", Texte, false},
    {"X", Entier16, true}, {"Y", Entier16, true},
};
constexpr DescriptionChamp kRiviere[] = {
    {"Libellé", Texte, false}, {"X", Entier16, true}, {"Y", Entier16, true},
};
// Couleur is a real number here, not a 32-bit integer as in the other tables, and rangerFiches
// reads it as a double.
constexpr DescriptionChamp kPiece[] = {
    {"Code", Texte, false}, {"Libellé", Texte, false},
    {"X", Entier16, true}, {"Y", Entier16, true}, {"Couleur", Reel, false},
};

// What is wrong with one field; the reader adds the file, the record and the field.
struct ErreurChamp {
    // Only the problem itself: lireFiches puts the file name, line, record and field number in
    // front of it.
    QString quoi;
};

// Only space and tab count as blanks; CR and LF end a field instead.
bool estBlanc(QChar c) { return c == u' ' || c == u'\t'; }

// A field's text in a message, cut to a readable length. Its control characters are shown as \xNN:
// a NUL (a file saved as UTF-16 is full of them) would cut the message where it goes through a C
// string, and a line break would split it.
QString cite(const QString& texte)
{
    // For example, a tab becomes \x09, so "a<tab>b" shows as « a\x09b ». A 50-character text shows
    // its first 40 characters followed by an ellipsis.
    constexpr int max = 40;
    QString vu;
    for (const QChar c : texte.left(max)) {
        if (c.category() == QChar::Other_Control)
            vu += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            vu += c;
    }
    if (texte.size() > max)
        vu += QStringLiteral("…");
    return QStringLiteral("« %1 »").arg(vu);
}

// Reads the fields of a data file one after the other.
class LecteurChamps {
public:
    // Holds the whole decoded file, and p_ moves through it field by field.
    explicit LecteurChamps(QString texte) : t_(std::move(texte)) {}

    bool fin() const { return p_ >= t_.size(); }

    // The line (from 1) on which the field read last, or being read, begins.
    int ligne() const { return ligneChamp_; }
    // The line on which the next field will begin; the capacity error uses it because no field of
    // the extra record has been read yet.
    int ligneSuivante() const { return ligne_; }
    // Whether the field read last ended at a line break (rather than a comma or the file's end).
    bool finDeLigne() const { return finDeLigne_; }

    // Trace for  "Saint, Lô" , 12 followed by LF: blanks are skipped, and the quoted text Saint,
    // Lô is returned with its comma kept. The blanks after the closing quote are skipped and the
    // comma is passed. The next call skips one blank, stops at the LF, returns "12" and moves
    // ligne_ on to the next line.
    QString champ()
    {
        // Named on the line of the field before: the file's end follows that line's break, and an
        // extra field that began a record stands there.
        if (fin())
            throw ErreurChamp{QStringLiteral("fin du fichier au milieu de l'enregistrement")};
        // Taken before leading blanks are skipped and before any line breaks inside quotes are
        // counted, so it is the line where the field begins.
        ligneChamp_ = ligne_;
        while (!fin() && estBlanc(t_[p_]))
            ++p_;
        if (!fin() && t_[p_] == u'"') {
            // A doubled quote is not an escape: the next quote always ends the text, so a quoted
            // text cannot hold a double quote.
            const qsizetype fermant = t_.indexOf(u'"', p_ + 1);
            if (fermant < 0)
                throw ErreurChamp{QStringLiteral("guillemets ouverts et jamais fermés")};
            QString texte = t_.mid(p_ + 1, fermant - p_ - 1);
            // Line breaks kept inside the quotes still advance the line count, so later messages
            // name the right line.
            ligne_ += static_cast<int>(texte.count(u'\n'));
            p_ = fermant + 1;
            while (!fin() && estBlanc(t_[p_]))
                ++p_;
            // After the closing quote only blanks may come before a comma, a line break or the end
            // of the file.
            if (!fin() && !estFinDeChamp(t_[p_]))
                throw ErreurChamp{cite(texte) + QStringLiteral(" est suivi d'autre chose que d'une virgule "
                                                               "ou d'une fin de ligne après ses guillemets")};
            passerFinDeChamp();
            return texte;
        }
        // An unquoted field runs to the next comma or line break; two commas in a row give an
        // empty text, which nombre refuses for a numeric field.
        const qsizetype debut = p_;
        while (!fin() && !estFinDeChamp(t_[p_]))
            ++p_;
        qsizetype finTexte = p_;
        while (finTexte > debut && estBlanc(t_[finTexte - 1]))
            --finTexte;
        passerFinDeChamp();
        return t_.mid(debut, finTexte - debut);
    }

private:
    static bool estFinDeChamp(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

    // Consumes one separator. CR LF counts as a single break, and so does a lone CR or a lone LF.
    // At the end of the file finDeLigne_ stays false, which is how lireFiches sees a file that was
    // cut short.
    void passerFinDeChamp()
    {
        finDeLigne_ = false;
        if (fin())
            return;
        const QChar c = t_[p_++];
        if (c == u'\r' && !fin() && t_[p_] == u'\n')
            ++p_;
        if (c != u',') {
            ++ligne_;
            finDeLigne_ = true;
        }
    }

    QString t_;
    qsizetype p_ = 0;
    int ligne_ = 1;
    int ligneChamp_ = 1;
    bool finDeLigne_ = false;
};

// A number in decimal notation: sign, digits, point, digits, exponent.
double nombre(const QString& texte)
{
    // The grammar is checked by hand first. For example "-1.5e3" has a sign, a mantissa of two
    // digits and an exponent of one digit, so i reaches n and the value is -1500. "1e" and "1 5"
    // stop early and are refused.
    if (texte.isEmpty())
        throw ErreurChamp{QStringLiteral("le champ est vide, un nombre est attendu")};
    qsizetype i = 0;
    const qsizetype n = texte.size();
    const auto chiffres = [&] {
        const qsizetype d = i;
        while (i < n && texte[i] >= u'0' && texte[i] <= u'9')
            ++i;
        return i - d;
    };
    if (texte[i] == u'+' || texte[i] == u'-')
        ++i;
    qsizetype mantisse = chiffres();
    if (i < n && texte[i] == u'.') {
        ++i;
        mantisse += chiffres();
    }
    // At least one digit is needed on either side of the point: ".5" and "5." are accepted, "." is
    // not.
    bool correct = mantisse > 0;
    if (correct && i < n && (texte[i] == u'e' || texte[i] == u'E')) {
        ++i;
        if (i < n && (texte[i] == u'+' || texte[i] == u'-'))
            ++i;
        correct = chiffres() > 0;
    }
    // Checked above to be plain ASCII: read as such, without the locale-aware conversion.
    double v = 0.0;
    bool ok = false;
    if (correct && i == n) {
        const QByteArray ascii = texte.toLatin1();
        // A leading '+' is skipped by hand because from_chars refuses it; from_chars accepts a
        // leading '-' itself.
        const char* debut = ascii.constData() + (ascii.startsWith('+') ? 1 : 0); // which from_chars refuses
        const char* fin = ascii.constData() + ascii.size();
        const auto [lu, ec] = std::from_chars(debut, fin, v, std::chars_format::general);
        ok = ec == std::errc() && lu == fin;
    }
    // Also refuses an exponent whose value from_chars cannot represent, such as "1e999".
    if (!ok || !std::isfinite(v))
        throw ErreurChamp{cite(texte) + QStringLiteral(" n'est pas un nombre")};
    return v;
}

// For whole-number types, a half rounds to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
// "32767.5" rounds to 32768 and is refused as a 16-bit value.
ValeurChamp convertir(const QString& texte, TypeChamp type)
{
    if (type == Texte)
        return texte;
    const double v = nombre(texte);
    if (type == Reel)
        return v;
    const double r = arrondiPair(v);
    if (type == Entier16) {
        if (r < -32768.0 || r > 32767.0)
            throw ErreurChamp{cite(texte) + QStringLiteral(" ne tient pas dans un entier de 16 bits (-32768 à 32767)")};
        return static_cast<int16_t>(r);
    }
    if (r < -2147483648.0 || r > 2147483647.0)
        throw ErreurChamp{cite(texte) + QStringLiteral(" ne tient pas dans un entier de 32 bits")};
    return static_cast<int32_t>(r);
}

// Precondition: v holds an int16_t, which is true of every coordinate field. For example 100 at
// scale 1.5 gives 150, while 30000 at scale 1.2 gives 36000 and is refused; the negated test also
// refuses a NaN.
ValeurChamp mettreALEchelle(const ValeurChamp& v, double echelle)
{
    const int16_t lu = std::get<int16_t>(v);
    const double r = arrondiPair(lu * echelle);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw ErreurChamp{QStringLiteral("%1 multiplié par l'échelle %2 donne %3, qui ne tient pas dans un entier "
                                         "de 16 bits").arg(lu).arg(echelle).arg(r)};
    return static_cast<int16_t>(r);
}

// The frame that every map shares, in twips as the maps are designed: every X and Y of a data file
// lies in it.
constexpr int LargeurCadre = 11394;
constexpr int HauteurCadre = 12038;

// Placed pieces stay on the map above the one waiting at CoinVol, CoinVol: a piece whose box
// overlaps the waiting one's would hide every piece after it.
bool couvreLeCoin(int x, int y)
{
    // Two spans of length CotePiece overlap when each begins before the other ends. A piece at x =
    // CoinVol + CotePiece does not overlap. The box covers the corner only when both axes overlap.
    const auto recouvre = [](int debut) { return debut < CoinVol + CotePiece && CoinVol < debut + CotePiece; };
    return recouvre(x) && recouvre(y);
}

void verifierDansLaCarte(const ValeurChamp& v, const DescriptionChamp& c)
{
    const int lu = std::get<int16_t>(v);
    // Tells X from Y by the first letter of the field's name; every coordinate field in the tables
    // is named X or Y.
    const int max = c.nom[0] == 'X' ? LargeurCadre : HauteurCadre;
    if (lu < 0 || lu > max)
        throw ErreurChamp{QStringLiteral("%1 est hors de la carte (de 0 à %2)").arg(lu).arg(max)};
}

// The fields that name a place, which no two records of a file may share: each would be asked
// twice in a game. The last one is the field that an error names.
std::span<const int> champsIdentite(int typeJeu)
{
    // 1-based field numbers. For sous-préfectures the key is Numéro together with Libellé, so two
    // places may share a number if their names differ.
    static constexpr int libelle[] = {1}, numero[] = {1}, numeroLibelle[] = {1, 2}, libellePiece[] = {2};
    switch (typeJeu) {
    case ZelGlobal::JeuRégions: return libelle;          // Libellé
    case ZelGlobal::JeuDépartements: return numero;      // Numéro
    case ZelGlobal::JeuPréfectures: return numero;       // Numéro: one prefecture a department
    case ZelGlobal::JeuSousPréfectures: return numeroLibelle;
    case ZelGlobal::JeuRivières: return libelle;
    default: return libellePiece;                        // Libellé, as the answer list shows it
    }
}

// Preconditions: field i holds the named type; std::get throws otherwise.
QString texte(const Fiche& f, int i) { return std::get<QString>(f[static_cast<size_t>(i)]); }
int16_t e16(const Fiche& f, int i) { return std::get<int16_t>(f[static_cast<size_t>(i)]); }

} // namespace

// Any mode outside 1..6 goes to erreurIndice.
std::span<const DescriptionChamp> champsFiche(int typeJeu)
{
    switch (typeJeu) {
    case ZelGlobal::JeuRégions: return kRegion;
    case ZelGlobal::JeuDépartements: return kDepartement;
    case ZelGlobal::JeuPréfectures: return kPrefecture;
    case ZelGlobal::JeuSousPréfectures: return kSousPrefecture;
    case ZelGlobal::JeuRivières: return kRiviere;
    case ZelGlobal::JeuPuzzle: return kPiece;
    }
    erreurIndice(typeJeu, 1, 6);
}

QString decoderDonnees(QByteArrayView octets)
{
    // The BOM is dropped before decoding. The Stateless flag means hasError covers the whole
    // input, and the Windows-1252 fallback decodes the same bytes without the BOM.
    if (octets.startsWith("\xEF\xBB\xBF"))
        octets = octets.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = utf8(octets);
    if (!utf8.hasError())
        return texte;
    return depuisWindows1252(octets);
}

std::vector<Fiche> lireFiches(int typeJeu, QByteArrayView octets, double echelle, const QString& nomFichier)
{
    const auto champs = champsFiche(typeJeu);
    const int capacite = ZelGlobal::Mode(typeJeu).capacite;
    LecteurChamps lecteur(decoderDonnees(octets));
    std::vector<Fiche> fiches;
    const auto identite = champsIdentite(typeJeu);
    // Keyed by the identity fields in order. try_emplace keeps the first record, so the error
    // names the earlier record and points at the later one.
    std::map<QStringList, std::pair<int, int>> dejaVus; // a place's name: its record and line
    while (!lecteur.fin()) {
        const int k = static_cast<int>(fiches.size()) + 1;
        // Checked only when more text remains, so a file with exactly capacite records passes; the
        // error arises on record capacite + 1.
        if (k > capacite)
            erreur(QStringLiteral("%1, ligne %2, enregistrement %3 : le fichier en a plus que les %4 qu'il peut contenir")
                       .arg(nomFichier).arg(lecteur.ligneSuivante()).arg(k).arg(capacite).toStdString());
        Fiche f;
        f.reserve(champs.size());
        // Tracks which field the catch block names; each phase below resets or sets it before it
        // can throw.
        int numero = 0;
        try {
            for (const DescriptionChamp& c : champs) {
                ++numero;
                f.push_back(convertir(lecteur.champ(), c.type));
            }
            // A file cut short inside its last number would still read: its last record must end
            // with its line.
            if (lecteur.fin() && !lecteur.finDeLigne())
                throw ErreurChamp{QStringLiteral("le fichier finit sans fin de ligne après son dernier enregistrement : "
                                                 "il semble coupé")};
            // The line on which the record's last field began; it is stored with the name so a
            // repeat can point back to it.
            const int ligneFiche = lecteur.ligne();
            QStringList nom;
            for (const int i : identite) {
                numero = i;
                nom << texte(f, i - 1);
            }
            if (const auto [vu, nouveau] = dejaVus.try_emplace(nom, k, ligneFiche); !nouveau)
                throw ErreurChamp{cite(nom.join(QStringLiteral(" "))) + QStringLiteral(" figure déjà à l'enregistrement "
                                  "%1 (ligne %2) : le jeu le demanderait deux fois").arg(vu->second.first).arg(vu->second.second)};
            // X and Y lie on the map; they are scaled once both have been read, X first.
            numero = 0;
            // The bounds are checked before scaling, so they apply to design twips whatever the
            // scale.
            for (const DescriptionChamp& c : champs) {
                ++numero;
                if (c.coordonnee)
                    verifierDansLaCarte(f[static_cast<size_t>(numero - 1)], c);
            }
            // Indexes 2 and 3 are kPiece's X and Y, still unscaled here, like the corner
            // constants.
            if (typeJeu == ZelGlobal::JeuPuzzle && couvreLeCoin(e16(f, 2), e16(f, 3))) {
                numero = 3;
                throw ErreurChamp{QStringLiteral("la place de la pièce, %1, %2, couvre le coin où les pièces attendent "
                                                 "d'être posées (X et Y tous deux sous %3) : posée là, elle cacherait "
                                                 "toutes les suivantes").arg(e16(f, 2)).arg(e16(f, 3)).arg(CoinVol + CotePiece)};
            }
            numero = 0;
            // Scaling comes last, so the checks above always see values as they are in the file.
            for (const DescriptionChamp& c : champs) {
                ++numero;
                if (c.coordonnee)
                    f[static_cast<size_t>(numero - 1)] = mettreALEchelle(f[static_cast<size_t>(numero - 1)], echelle);
            }
        } catch (const ErreurChamp& e) {
            // lecteur.ligne() is the line of the field being read, or read last, when the error
            // arose. numero is always at least 1 here, so the name lookup stays in range.
            erreur(QStringLiteral("%1, ligne %2, enregistrement %3, champ %4 (%5) : %6")
                       .arg(nomFichier).arg(lecteur.ligne()).arg(k).arg(numero)
                       .arg(QString::fromUtf8(champs[static_cast<size_t>(numero - 1)].nom))
                       .arg(e.quoi)
                       .toStdString());
        }
        fiches.push_back(std::move(f));
    }
    return fiches;
}

// Precondition: records come from lireFiches for the same typeJeu, since fields are read by
// position and type. Rows 1..n are overwritten, and an empty vector sets NbQuestions to 0.
void rangerFiches(int typeJeu, const std::vector<Fiche>& fiches)
{
    using namespace ZelGlobal;
    int k = 0;
    for (const Fiche& f : fiches) {
        ++k;
        switch (typeJeu) {
        case JeuRégions:
            // Libellé and AutresTextes(1..8) go into columns 1..9.
            for (int c = 1; c <= 9; ++c)
                RegTexte(k, c) = texte(f, c - 1);
            RegXY(k, 1) = e16(f, 9);
            RegXY(k, 2) = e16(f, 10);
            RegCouleur(k) = std::get<int32_t>(f[11]);
            break;
        case JeuDépartements:
            DeptTexte(k, 1) = texte(f, 0);
            DeptTexte(k, 2) = texte(f, 1);
            DeptXY(k, 1) = e16(f, 2);
            DeptXY(k, 2) = e16(f, 3);
            DeptCouleur(k) = std::get<int32_t>(f[4]);
            break;
        case JeuPréfectures:
            for (int c = 1; c <= 3; ++c)
                PrefTexte(k, c) = texte(f, c - 1);
            PrefXY(k, 1) = e16(f, 3);
            PrefXY(k, 2) = e16(f, 4);
            break; // AutreNombre serves nothing
        case JeuSousPréfectures:
            SPrefTexte(k, 1) = texte(f, 0);
            SPrefTexte(k, 2) = texte(f, 1);
            SPrefCompl(k) = texte(f, 2);
            SPrefXY(k, 1) = e16(f, 3);
            SPrefXY(k, 2) = e16(f, 4);
            break;
        case JeuRivières:
            RivNom(k) = texte(f, 0);
            RivXY(k, 1) = e16(f, 1);
            RivXY(k, 2) = e16(f, 2);
            break;
        case JeuPuzzle: // Code serves nothing
            PuzNom(k) = texte(f, 1);
            PuzX(k) = e16(f, 2);
            PuzY(k) = e16(f, 3);
            PuzCouleur(k) = std::get<double>(f[4]);
            break;
        default:
            erreurIndice(typeJeu, 1, 6);
        }
    }
    NbQuestions(typeJeu) = k;
}

QString dossierDonnees(const QString& dossierProgramme)
{
    // A folder qualifies when any one of the six files exists in it, not necessarily all six.
    const auto tient = [](const QDir& dossier) {
        for (int c = 1; c <= 6; ++c)
            if (QFileInfo::exists(dossier.filePath(QString::fromUtf8(ZelGlobal::Mode(c).fichier))))
                return true;
        return false;
    };
    const QDir programme(dossierProgramme);
    // cleanPath resolves the "..", so a program in /usr/bin looks in /usr/share/zelmoria.
    const QDir installe(QDir::cleanPath(programme.filePath(QStringLiteral("../share/zelmoria"))));
    if (!tient(programme) && tient(installe))
        return installe.path();
    return programme.path();
}

void ChargerDonnées(const QString& dossier)
{
    // Modes load in order 1..6. The first failing file raises an error, and the modes before it
    // are already stored.
    for (int c = 1; c <= 6; ++c) {
        const QString nom = QString::fromUtf8(ZelGlobal::Mode(c).fichier);
        const QString chemin = QDir(dossier).filePath(nom);
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            erreur(QStringLiteral("%1 : le fichier ne peut pas être ouvert (%2)")
                       .arg(QDir::toNativeSeparators(chemin), f.errorString()).toStdString());
        const QByteArray octets = f.readAll();
        // readAll can fail after a successful open; this check reports that case with the path
        // too.
        if (f.error() != QFileDevice::NoError)
            erreur(QStringLiteral("%1 : le fichier ne peut pas être lu (%2)")
                       .arg(QDir::toNativeSeparators(chemin), f.errorString()).toStdString());
        f.close();
        // Only the bare file name goes to lireFiches, so its messages name the file, not its
        // folder.
        rangerFiches(c, lireFiches(c, octets, ZelGlobal::Échelle, nom));
    }
}

void ChargerDonnéesDuProgramme(const QString& dossierProgramme)
{
    const QString dossier = dossierDonnees(dossierProgramme);
    ChargerDonnées(dossier);
    if (qEnvironmentVariableIntValue("ZEL_TEST_DEMARRAGE") == 1) {
        std::printf("Zelmoria : données lues dans %s\n", qUtf8Printable(QDir::toNativeSeparators(dossier)));
        std::fflush(stdout);
        // The call is queued, so the application quits only once its event loop starts processing
        // events.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

} // namespace zel
