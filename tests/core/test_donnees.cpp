/*
 * Tests for reading the game's comma-separated data files: `lireFiches` splits bytes into records
 * of one mode's fields, converts and scales them, and checks capacity, map bounds, the puzzle's
 * waiting corner and duplicates. Every refusal is an `ErreurExecution` whose message names the
 * file, line, record and field. `ChargerDonnées` then loads the six modes' files from a folder
 * into the `ZelGlobal` tables. `dossierDonnees` picks that folder. Each test starts and ends with
 * reset globals, so tables and scale left by one test never reach another.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include "shared/donnees.h"
#include "shared/erreurs.h"
#include "shared/zelglobal.h"

using namespace zel;
namespace G = ZelGlobal;

namespace {

// Fixture for every test here, because `ChargerDonnées` and `G::Échelle` change process-wide
// state.
class Donnees : public ::testing::Test {
protected:
    // `Échelle` is set after the reset, so whatever the reset leaves in it, each test starts with
    // coordinates unscaled.
    void SetUp() override { G::Réinitialiser(); G::Échelle = 1.0; }
    // Resetting again on the way out keeps tables filled by a loading test from outliving it.
    void TearDown() override { G::Réinitialiser(); }
};

// Reads bytes as the named mode under the file name "F.ZMDX", which every expected message
// beginning "F.ZMDX, ligne" relies on. The default scale of 1.0 leaves coordinates as written.
std::vector<Fiche> lire(int mode, const QByteArray& octets, double echelle = 1.0)
{
    return lireFiches(mode, octets, echelle, QStringLiteral("F.ZMDX"));
}

// The message of the error that f throws, or "" when it throws none.
std::string messageDe(const std::function<void()>& f)
{
    // Only `ErreurExecution` is caught: any other exception escapes and fails the test. The empty
    // result makes a later `find` return npos, so an `EXPECT_NE` on it fails when nothing was
    // thrown.
    try {
        f();
    } catch (const ErreurExecution& e) {
        return e.what();
    }
    return {};
}

// A valid record of each mode, numbered n (n also serves as X and Y, but a puzzle piece's Y lies
// below the corner where pieces wait).
QByteArray fiche(int mode, int n)
{
    // Mode 1 gives twelve fields: label "R"+n, eight texts, X, Y and colour. The labels differ
    // with n, so a run of these never trips the duplicate check.
    const QByteArray s = QByteArray::number(n);
    switch (mode) {
    case 1: return "R" + s + ",a,b,c,d,e,f,g,h," + s + "," + s + ",255\r\n";
    case 2: return s + ",D" + s + "," + s + "," + s + ",255\r\n";
    case 3: return s + ",P" + s + ",c," + s + "," + s + ",0\r\n";
    case 4: return s + ",S" + s + ",c," + s + "," + s + "\r\n";
    case 5: return "V" + s + "," + s + "," + s + "\r\n";
    // Mode 6, and any other number: Y is 2000+n, which keeps it at or past 1830, so the piece
    // misses the waiting corner whatever X is.
    default: return "c,Z" + s + "," + s + "," + QByteArray::number(2000 + n) + ",1.5\r\n";
    }
}

QByteArray fiches(int mode, int nombre)
{
    // Record k sits on line k, each ended by CRLF, which the capacity messages' line numbers rely
    // on. A count of 0 gives an empty array.
    QByteArray o;
    for (int n = 1; n <= nombre; ++n)
        o += fiche(mode, n);
    return o;
}

// `ASSERT_TRUE` in a void helper returns from `ecrire` only; the calling test goes on and fails
// later when it reads the file. The `QFile` closes, and so flushes, when it goes out of scope.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

} // namespace

// Records are cut by field count, not by lines: every variant must give exactly the two records
// the CRLF version gives.
TEST_F(Donnees, WhereLinesBreakDoesNotMatter)
{
    // Mode 2 has five fields: number, label, X, Y, colour.
    const QByteArray base = "01,Ain,100,200,255\r\n02,Aisne,300,400,65280\r\n";
    const auto attendu = lire(2, base);
    ASSERT_EQ(attendu.size(), 2u);
    // The types follow the mode: texts as `QString`, X and Y as `int16_t`, the colour as
    // `int32_t`.
    EXPECT_EQ(attendu[0], (Fiche{QStringLiteral("01"), QStringLiteral("Ain"), int16_t(100), int16_t(200), int32_t(255)}));
    EXPECT_EQ(std::get<QString>(attendu[1][1]), QStringLiteral("Aisne"));

    // Blanks and tabs around a field are dropped, quoted or not; a quoted number is still read as
    // a number.
    const struct { const char* cas; QByteArray octets; } variantes[] = {
        {"lone line feeds", "01,Ain,100,200,255\n02,Aisne,300,400,65280\n"},
        {"lone carriage returns", "01,Ain,100,200,255\r02,Aisne,300,400,65280\r"},
        {"a record across lines", "01,Ain,100\r\n200,255\r\n02\r\nAisne,300,400,65280\r\n"},
        {"two records on one line", "01,Ain,100,200,255,02,Aisne,300,400,65280\r\n"},
        {"blanks and quotes", " \"01\" ,\t\"Ain\" ,  100 ,200,255 \r\n02,  Aisne  ,300,400,\"65280\"\r\n"},
    };
    // The case name is printed only when a variant differs.
    for (const auto& v : variantes)
        EXPECT_EQ(lire(2, v.octets), attendu) << v.cas;
}

TEST_F(Donnees, QuotedTextsKeepWhatStandsBetweenTheQuotes)
{
    // Four three-field records. The second text holds a CRLF inside its quotes. The third opens
    // with a letter, so its quotes stay as characters. The fourth has an empty first field.
    const auto f = lire(5, "\"Rhin, Ill\",1,2\r\n\" Seine \r\n(Paris)\",3,4\r\nL'\"Oise\",5,6\r\n,7,8\r\n");
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(std::get<QString>(f[0][0]), QStringLiteral("Rhin, Ill"));
    EXPECT_EQ(std::get<QString>(f[1][0]), QStringLiteral(" Seine \r\n(Paris)"));
    EXPECT_EQ(std::get<QString>(f[2][0]), QStringLiteral("L'\"Oise\"")); // a quote inside a field is a letter
    EXPECT_EQ(std::get<QString>(f[3][0]), QString());                    // an empty text is allowed
}

// Mode 6's fifth field is a `double`, while X and Y accept decimals and exponents but are stored
// rounded as 16-bit.
TEST_F(Donnees, NumbersAreConvertedToTheirFieldsType)
{
    // Puzzle: X and Y 16-bit (Y below the corner where pieces wait), Couleur a real number.
    const auto f = lire(6, "a,b1,+12,3000,16777215\r\na,b2,7.5,1900.5,0.25\r\na,b3,1e2,+.5E4,-2.5e-1\r\n");
    // Besides the forms checked below, a leading plus and a missing integer part, as in "+.5E4"
    // (5000), are accepted.
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0][2], ValeurChamp(int16_t(12)));
    EXPECT_EQ(f[0][3], ValeurChamp(int16_t(3000)));
    EXPECT_EQ(std::get<double>(f[0][4]), 16777215.0); // a colour written as a whole number compares equal
    // 7.5 rounds to 8 and 1900.5 to 1900: halves go to the even neighbour.
    EXPECT_EQ(f[1][2], ValeurChamp(int16_t(8)));        // a whole-number field rounds a half to even
    EXPECT_EQ(f[1][3], ValeurChamp(int16_t(1900)));
    EXPECT_EQ(std::get<double>(f[1][4]), 0.25);
    EXPECT_EQ(f[2][2], ValeurChamp(int16_t(100)));
    EXPECT_EQ(f[2][3], ValeurChamp(int16_t(5000)));
    EXPECT_EQ(std::get<double>(f[2][4]), -0.25);
    // The limits of the 16- and 32-bit fields are in range.
    const auto g = lire(2, "01,Ain,0,0,2147483647\r\n02,Aisne,0,0,-2147483648\r\n");
    EXPECT_EQ(g[0][4], ValeurChamp(int32_t(2147483647)));
    EXPECT_EQ(g[1][4], ValeurChamp(int32_t(-2147483648)));
    // Mode 3's sixth field is 16-bit, accepted from -32768 to 32767.
    const auto h = lire(3, "01,Bourg,c,1,2,-32768\r\n02,Laon,c,1,2,32767\r\n");
    EXPECT_EQ(h[0][5], ValeurChamp(int16_t(-32768)));
    EXPECT_EQ(h[1][5], ValeurChamp(int16_t(32767)));
}

TEST_F(Donnees, BadFieldsAreNamedInTheMessage)
{
    // Called directly to show that the name passed in, not "F.ZMDX", heads the message. Field
    // numbers count from 1 and carry the field's name in parentheses.
    EXPECT_EQ(messageDe([] { lireFiches(3, "01,Bourg,x,1,2,0\n02,Laon,x,3,4x2,0\n", 1.0, "Pref-N.ZMDX"); }),
              "Pref-N.ZMDX, ligne 2, enregistrement 2, champ 5 (Y) : « 4x2 » n'est pas un nombre");

    // Each expected text is matched as a substring, so a case checks only the part of the message
    // it shows.
    const struct { int mode; QByteArray octets; const char* attendu; } cas[] = {
        {2, "01,Ain,100,200,255\r\n\r\n", "F.ZMDX, ligne 2, enregistrement 2, champ 2 (Libellé) : fin du fichier au milieu"},
        {2, "01,Ain,100,200,255\r\n ", "F.ZMDX, ligne 2, enregistrement 2, champ 2 (Libellé) : fin du fichier au milieu"},
        {2, "01,\"Ain\r\nsur deux lignes\",100,200,255\r\n02,Aisne,1,x,3", "F.ZMDX, ligne 3, enregistrement 2, champ 4 (Y)"},
        {2, "01,Ain,100", "enregistrement 1, champ 4 (Y) : fin du fichier au milieu de l'enregistrement"},
        {2, "01,Ain,100,200,", "enregistrement 1, champ 5 (Couleur) : fin du fichier"},
        {2, "01,Ain,,200,255", "enregistrement 1, champ 3 (X) : le champ est vide, un nombre est attendu"},
        {2, "01,Ain, ,200,255", "champ 3 (X) : le champ est vide"},
        {2, "01,Ain,32768,200,255", "champ 3 (X) : « 32768 » ne tient pas dans un entier de 16 bits"},
        {2, "01,Ain,1,32767.5,255", "champ 4 (Y) : « 32767.5 » ne tient pas dans un entier de 16 bits"},
        {2, "01,Ain,1,2,2147483648", "champ 5 (Couleur) : « 2147483648 » ne tient pas dans un entier de 32 bits"},
        {3, "01,Bourg,x,1,2,40000", "champ 6 (AutreNombre) : « 40000 » ne tient pas"},
        {3, "01,Bourg,x,1,2,A", "champ 6 (AutreNombre) : « A » n'est pas un nombre"},
        {6, "a,b,1,2,1e999", "champ 5 (Couleur) : « 1e999 » n'est pas un nombre"},
        {5, "\"Rhin,1,2\r\n", "enregistrement 1, champ 1 (Libellé) : guillemets ouverts et jamais fermés"},
        {5, "\"Rhin\"x,1,2\r\n", "champ 1 (Libellé) : « Rhin » est suivi d'autre chose"},
        {1, "a,b,c,d,e,f,g,h,i,1,2,3\r\na,b\r\n", "ligne 2, enregistrement 2, champ 3 (AutresTextes(2)) : fin du fichier"},
    };
    // On failure the whole message is printed after the input.
    for (const auto& c : cas)
        EXPECT_NE(messageDe([&] { lire(c.mode, c.octets); }).find(c.attendu), std::string::npos)
            << c.octets.toStdString() << " -> " << messageDe([&] { lire(c.mode, c.octets); });

    // Each string sits in mode 5's X field. Signs doubled or alone, a bare point or exponent,
    // hexadecimal, nan, inf, two points and digits of another script are all refused as numbers.
    for (const char* faux : {"4x2", "--1", "+", ".", "1e", "1e+", "0x10", "nan", "inf", "1.2.3", "١٢"})
        EXPECT_NE(messageDe([&] { lire(5, QByteArray("V,") + faux + ",1"); }).find("n'est pas un nombre"),
                  std::string::npos) << faux;
}

// A quoted text that holds control characters shows them escaped: a NUL would cut the message where
// it goes through a C string, and a line break would split it.
TEST_F(Donnees, ControlCharactersOfAQuotedTextAreEscapedInTheMessage)
{
    // The byte-order mark and UTF-16 NULs make the file mostly ASCII letters separated by NUL
    // bytes. The X field then holds a NUL, a 1 and a NUL, shown as \x00 escapes.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The C1 control is the two UTF-8 bytes C2 85, decoded to one character and so escaped as
    // \x85.
    const struct { const char* cas; QByteArray octets; const char* attendu; } cas[] = {
        {"a file saved as UTF-16, with its byte-order mark", utf16(QStringLiteral("Loire,1,2\r\n")),
         "F.ZMDX, ligne 1, enregistrement 1, champ 2 (X) : « \\x001\\x00 » n'est pas un nombre"},
        {"a line break inside a quoted number", "V,\"1\r\n2\",3\r\n",
         "F.ZMDX, ligne 1, enregistrement 1, champ 2 (X) : « 1\\x0D\\x0A2 » n'est pas un nombre"},
        {"a tab, a delete and a C1 control in a name given twice", "\"Loire\t\x7F\xC2\x85\",1,1\r\n\"Loire\t\x7F\xC2\x85\",2,2\r\n",
         "F.ZMDX, ligne 2, enregistrement 2, champ 1 (Libellé) : « Loire\\x09\\x7F\\x85 » figure déjà à l'enregistrement 1 "
         "(ligne 1) : le jeu le demanderait deux fois"},
    };
    // The whole message is compared, fixing the escape form as \x and two uppercase hex digits.
    for (const auto& c : cas)
        EXPECT_EQ(messageDe([&] { lire(5, c.octets); }), c.attendu) << c.cas;
}

TEST_F(Donnees, CapacityIsCheckedAsTheNextRecordBegins)
{
    // Capacities come from `G::Mode`, so the test follows whatever limit each mode declares.
    for (int mode = 1; mode <= 6; ++mode) {
        const int capacite = G::Mode(mode).capacite;
        // A file of exactly the capacity loads whole.
        EXPECT_EQ(lire(mode, fiches(mode, capacite)).size(), size_t(capacite)) << mode;
        // Even a blank line is a record that begins.
        const std::string attendu = "F.ZMDX, ligne " + std::to_string(capacite + 1) + ", enregistrement "
                                    + std::to_string(capacite + 1) + " : le fichier en a plus que les " + std::to_string(capacite);
        // `rfind(attendu, 0) == 0` means the message begins with the expected text. One blank line
        // past the capacity is enough to be refused.
        EXPECT_EQ(messageDe([&] { lire(mode, fiches(mode, capacite) + "\r\n"); }).rfind(attendu, 0), 0u) << mode;
        EXPECT_EQ(messageDe([&] { lire(mode, fiches(mode, capacite + 1)); }).rfind(attendu, 0), 0u) << mode;
    }
}

// What a game relies on is checked as the file loads, so that a file that would break a game in
// play stops the start-up instead, naming its line, record and field.
TEST_F(Donnees, AFileThatWouldBreakAGameIsRefusedAtLoading)
{
    // Map bounds seen in these messages run from 0 to 11394 in X and 0 to 12038 in Y, ends
    // included.
    const struct { const char* cas; int mode; QByteArray octets; const char* attendu; } cas[] = {
        {"a file cut inside its last number", 5, "V,1,2\r\nW,3,32",
         "F.ZMDX, ligne 2, enregistrement 2, champ 3 (Y) : le fichier finit sans fin de ligne après son dernier "
         "enregistrement"},
        {"a last record ended by a comma", 2, "01,Ain,100,200,255\r\n02,Aisne,300,400,65280,",
         "ligne 2, enregistrement 2, champ 5 (Couleur) : le fichier finit sans fin de ligne"},
        {"a single record without its line end", 6, "c,Ain,5,5,1", "enregistrement 1, champ 5 (Couleur) : le fichier finit"},
        {"an extra field after the last record", 5, "V,1,2\r\nW,3,4,x\r\n",
         "F.ZMDX, ligne 2, enregistrement 3, champ 2 (X) : fin du fichier au milieu de l'enregistrement"},
        {"a comma after the last record", 5, "V,1,2\r\nW,3,4,\r\n", "F.ZMDX, ligne 2, enregistrement 3, champ 2 (X)"},
        // Placed pieces stay on the map, above the corner where the next ones wait: a piece's box
        // (1815 twips square) must miss the waiting one's, at 15, 15.
        {"a puzzle piece placed on the corner where pieces wait", 6, "c,Ain,2000,10,1\r\nc,Aisne,11,11,1\r\n",
         "F.ZMDX, ligne 2, enregistrement 2, champ 3 (X) : la place de la pièce, 11, 11, couvre le coin où les pièces "
         "attendent d'être posées (X et Y tous deux sous 1830) : posée là, elle cacherait toutes les suivantes"},
        {"a puzzle piece placed at the map's corner", 6, "c,Ain,0,0,1\r\n", "champ 3 (X) : la place de la pièce, 0, 0, couvre"},
        {"a puzzle piece overlapping the corner by a twip", 6, "c,Ain,1829,1829,1\r\n", "la place de la pièce, 1829, 1829, couvre"},
        {"a puzzle piece left of the map", 6, "c,Ain,-5,0,1\r\n", "champ 3 (X) : -5 est hors de la carte (de 0 à 11394)"},
        {"a 98th puzzle piece, with no picture to show it", 6, fiches(6, 98),
         "F.ZMDX, ligne 98, enregistrement 98 : le fichier en a plus que les 97"},
        {"a region below the map", 1, "R,a,b,c,d,e,f,g,h,10,12039,255\r\n",
         "champ 11 (Y) : 12039 est hors de la carte (de 0 à 12038)"},
        {"a department right of the map", 2, "01,Ain,11395,10,255\r\n", "champ 3 (X) : 11395 est hors de la carte"},
        {"a prefecture above the map", 3, "01,Bourg,c,10,-1,0\r\n", "champ 5 (Y) : -1 est hors de la carte"},
        {"a sub-prefecture left of the map", 4, "01,Belley,c,-1,10\r\n", "champ 4 (X) : -1 est hors de la carte"},
        {"a river off the map", 5, "V,32767,10\r\n", "champ 2 (X) : 32767 est hors de la carte"},
        {"a region twice", 1, fiches(1, 3) + fiche(1, 2), "ligne 4, enregistrement 4, champ 1 (Libellé) : « R2 » figure déjà "
                                                          "à l'enregistrement 2 (ligne 2) : le jeu le demanderait deux fois"},
        {"a department number twice", 2, "01,Ain,1,1,1\r\n01,Aisne,2,2,2\r\n", "enregistrement 2, champ 1 (Numéro) : « 01 » figure déjà"},
        {"a prefecture's department twice", 3, "01,Bourg,c,1,1,0\r\n01,Laon,c,2,2,0\r\n", "champ 1 (Numéro) : « 01 » figure"},
        {"a sub-prefecture twice", 4, "01,Gex,c,1,1\r\n74,Gex,c,2,2\r\n01,Gex,c,3,3\r\n",
         "enregistrement 3, champ 2 (Libellé) : « 01 Gex » figure déjà à l'enregistrement 1 (ligne 1)"},
        {"a river twice", 5, "Loire,1,1\r\nSeine,2,2\r\nLoire,3,3\r\n", "enregistrement 3, champ 1 (Libellé) : « Loire » figure"},
        {"a puzzle piece twice", 6, fiches(6, 5) + fiche(6, 1), "enregistrement 6, champ 2 (Libellé) : « Z1 » figure déjà"},
    };
    // The case name and the message are printed on failure.
    for (const auto& c : cas) {
        const std::string message = messageDe([&] { lire(c.mode, c.octets); });
        EXPECT_NE(message.find(c.attendu), std::string::npos) << c.cas << " -> " << message;
    }
    // The edges of the map are on it, and names are told apart exactly: a town's name may stand in
    // two departments.
    EXPECT_EQ(lire(5, "V,0,12038\r\nW,11394,0\r\n").size(), 2u);
    // Duplicate checks are case-sensitive: "gex" differs from "Gex".
    EXPECT_EQ(lire(4, "01,Gex,c,1,1\r\n74,Gex,c,2,2\r\n01,gex,c,3,3\r\n").size(), 3u);
    // 1830 on either axis clears the waiting corner.
    EXPECT_EQ(lire(6, "c,Ain,0,1830,1\r\nc,Aisne,1830,0,1\r\n").size(), 2u);
}

TEST_F(Donnees, CoordinatesAreScaledHalvesToEven)
{
    // Rounded halves to even: 10×0.75=7.5→8, 6×0.75=4.5→4, 14×0.75=10.5→10, 2×1.25=2.5→2,
    // 13×0.5=6.5→6, 11×0.5=5.5→6. 10922×3=32766 still fits in 16 bits.
    const struct { int lu; double echelle; int attendu; } cas[] = {
        {10, 0.75, 8}, {6, 0.75, 4}, {0, 0.75, 0}, {2, 0.75, 2}, {14, 0.75, 10}, {2, 1.25, 2},
        {11394, 1.0, 11394}, {10922, 3.0, 32766}, {13, 0.5, 6}, {11, 0.5, 6},
    };
    for (const auto& c : cas) {
        const QByteArray n = QByteArray::number(c.lu);
        // X and Y get the same value, so both scaled fields are checked alike.
        const auto f = lire(5, "V," + n + "," + n + "\r\n", c.echelle);
        EXPECT_EQ(f[0][1], ValeurChamp(int16_t(c.attendu))) << c.lu << " x " << c.echelle;
        EXPECT_EQ(f[0][2], ValeurChamp(int16_t(c.attendu))) << c.lu << " x " << c.echelle;
    }
    // Out of range once scaled: X is scaled first, but only after Y has been read.
    EXPECT_NE(messageDe([] { lire(5, "V,11394,1\r\n", 3.0); })
                  .find("enregistrement 1, champ 2 (X) : 11394 multiplié par l'échelle 3 donne 34182"),
              std::string::npos);
    // 12038×3=36114, so Y fails once scaled.
    EXPECT_NE(messageDe([] { lire(5, "V,1,12038\r\n", 3.0); }).find("champ 3 (Y)"), std::string::npos);
    // Y's parse error wins over X's scale error, since X is scaled only after Y is read.
    EXPECT_NE(messageDe([] { lire(5, "V,11394,4x2\r\n", 3.0); }).find("champ 3 (Y) : « 4x2 »"), std::string::npos);
}

TEST_F(Donnees, TextsAreUtf8OrElseWindows1252)
{
    const QString ardeche = QStringLiteral("Ardèche");
    const struct { const char* cas; QByteArray octets; QString attendu; } cas[] = {
        {"UTF-8", "07,Ard\xC3\xA8" "che,1,2,3\r\n", ardeche},
        {"UTF-8 with a BOM", "\xEF\xBB\xBF" "07,Ard\xC3\xA8" "che,1,2,3\r\n", ardeche},
        {"Windows-1252", "07,Ard\xE8" "che,1,2,3\r\n", ardeche},
        {"Windows-1252, the euro and the oe", "07,\x80\x9C,1,2,3\r\n", QStringLiteral("€œ")},
        {"cut UTF-8 sequence at the end", "07,Ain,1,2,3\r\n08,Ard\xC3", QString()},
    };
    for (const auto& c : cas) {
        // An empty expected text marks the case where decoding falls back for the whole file.
        if (c.attendu.isEmpty()) {
            // The whole file falls back to Windows-1252, so the record reads "ArdÃ" and is cut short.
            EXPECT_NE(messageDe([&] { lire(2, c.octets); }).find("enregistrement 2, champ 3"), std::string::npos);
            // The lone C3 byte reads as "Ã" in Windows-1252, so record 2 stops at "08,ArdÃ" and
            // ends at field 3.
            EXPECT_EQ(decoderDonnees(c.octets).right(4), QStringLiteral("ArdÃ"));
            continue;
        }
        // The other cases all give the same one record, its label decoded to the same text.
        const auto f = lire(2, c.octets);
        ASSERT_EQ(f.size(), 1u) << c.cas;
        EXPECT_EQ(std::get<QString>(f[0][0]), QStringLiteral("07")) << c.cas;
        EXPECT_EQ(std::get<QString>(f[0][1]), c.attendu) << c.cas;
    }
}

TEST_F(Donnees, ChargerDonneesFillsTheSixModesTables)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // One content per mode, in mode order. Quotes in the third field of modes 3 and 4 are dropped
    // when stored.
    const QByteArray contenus[] = {
        "Bretagne,t2,t3,t4,t5,t6,t7,t8,t9,10,6,16711680\r\nCorse,,,,,,,,,14,2,255\r\n",
        "01,Ain,10,6,33023\r\n",
        "01,Bourg-en-Bresse,\"(Ain)\",10,6,-32768\r\n",
        "01,Belley,(Ain),10,6\r\n74,Thonon-les-Bains,\"(Haute-Savoie)\",2,1\r\n",
        "Loire,10,6\r\nSeine,0,0\r\nRhône,2,1\r\n",
        "X99,Ain,10,2006,5.5\r\n",
    };
    // File names come from `G::Mode`, so the test needs no knowledge of them.
    for (int c = 1; c <= 6; ++c)
        ecrire(QDir(dossier.path()).filePath(QString::fromUtf8(G::Mode(c).fichier)), contenus[c - 1]);
    // The scale is read by `ChargerDonnées`, so it must be set before loading.
    G::Échelle = 0.75;
    ChargerDonnées(dossier.path());

    // Counts per mode, matching the records written above.
    const int nombres[] = {2, 1, 1, 2, 3, 1};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(int(G::NbQuestions(c)), nombres[c - 1]) << c;
    // Modes outside 1 to 6 report no questions, rather than failing.
    EXPECT_EQ(int(G::NbQuestions(0)), 0);
    EXPECT_EQ(int(G::NbQuestions(7)), 0);

    EXPECT_EQ(G::RegTexte(1, 1), QStringLiteral("Bretagne"));
    EXPECT_EQ(G::RegTexte(1, 9), QStringLiteral("t9"));
    // Tables are indexed by record, then by field, from 1. The coordinates 10 and 6 scale to 7.5→8
    // and 4.5→4.
    EXPECT_EQ(int(G::RegXY(1, 1)), 8);
    EXPECT_EQ(int(G::RegXY(1, 2)), 4);
    EXPECT_EQ(G::RegCouleur(1), 16711680);
    EXPECT_EQ(G::RegTexte(2, 1), QStringLiteral("Corse"));
    // 14 and 2 scale to 10.5 and 1.5, which round to 10 and 2.
    EXPECT_EQ(int(G::RegXY(2, 1)), 10); // 10.5 and 1.5: halves to even
    EXPECT_EQ(int(G::RegXY(2, 2)), 2);

    EXPECT_EQ(G::DeptTexte(1, 1), QStringLiteral("01"));
    EXPECT_EQ(G::DeptTexte(1, 2), QStringLiteral("Ain"));
    EXPECT_EQ(int(G::DeptXY(1, 1)), 8);
    EXPECT_EQ(int(G::DeptXY(1, 2)), 4);
    EXPECT_EQ(G::DeptCouleur(1), 33023);

    EXPECT_EQ(G::PrefTexte(1, 2), QStringLiteral("Bourg-en-Bresse"));
    EXPECT_EQ(G::PrefTexte(1, 3), QStringLiteral("(Ain)"));
    EXPECT_EQ(int(G::PrefXY(1, 1)), 8);
    EXPECT_EQ(int(G::PrefXY(1, 2)), 4);

    EXPECT_EQ(G::SPrefTexte(1, 1), QStringLiteral("01"));
    EXPECT_EQ(G::SPrefTexte(1, 2), QStringLiteral("Belley"));
    // The third field of a sub-prefecture is read back through `SPrefCompl` alone.
    EXPECT_EQ(G::SPrefCompl(1), QStringLiteral("(Ain)"));
    EXPECT_EQ(int(G::SPrefXY(1, 1)), 8);
    EXPECT_EQ(int(G::SPrefXY(1, 2)), 4);
    EXPECT_EQ(G::SPrefTexte(2, 1), QStringLiteral("74"));
    EXPECT_EQ(G::SPrefTexte(2, 2), QStringLiteral("Thonon-les-Bains"));
    EXPECT_EQ(G::SPrefCompl(2), QStringLiteral("(Haute-Savoie)"));
    EXPECT_EQ(int(G::SPrefXY(2, 1)), 2);
    EXPECT_EQ(int(G::SPrefXY(2, 2)), 1);

    EXPECT_EQ(G::RivNom(3), QStringLiteral("Rhône"));
    EXPECT_EQ(int(G::RivXY(1, 1)), 8);
    EXPECT_EQ(int(G::RivXY(3, 1)), 2);
    EXPECT_EQ(int(G::RivXY(3, 2)), 1);

    EXPECT_EQ(G::PuzNom(1), QStringLiteral("Ain"));
    EXPECT_EQ(int(G::PuzX(1)), 8);
    // 2006×0.75=1504.5, rounded to the even 1504.
    EXPECT_EQ(int(G::PuzY(1)), 1504);
    EXPECT_EQ(G::PuzCouleur(1), 5.5); // not scaled

    // Row 0, column 0 and the rows above the count stay empty.
    EXPECT_TRUE(G::RegTexte(0, 1).isEmpty());
    EXPECT_TRUE(G::RegTexte(1, 0).isEmpty());
    EXPECT_TRUE(G::DeptTexte(2, 2).isEmpty());
    EXPECT_TRUE(G::SPrefTexte(3, 1).isEmpty());
    EXPECT_TRUE(G::SPrefCompl(3).isEmpty());
}

TEST_F(Donnees, AMissingFileIsNamedWithItsFullPath)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // Every mode's file except mode 3's is written, with two valid records each.
    for (int c = 1; c <= 6; ++c)
        if (c != 3)
            ecrire(QDir(dossier.path()).filePath(QString::fromUtf8(G::Mode(c).fichier)), fiches(c, 2));
    // A missing file is named by its full path with native separators, built the same way as the
    // expected message.
    const std::string attendu =
        QDir::toNativeSeparators(QDir(dossier.path()).filePath("Pref-N.ZMDX")).toStdString() + " : le fichier ne peut pas être ouvert";
    EXPECT_EQ(messageDe([&] { ChargerDonnées(dossier.path()); }).rfind(attendu, 0), 0u);
    // The files before it were loaded, in mode order.
    EXPECT_EQ(int(G::NbQuestions(2)), 2);
    EXPECT_EQ(int(G::NbQuestions(4)), 0);

    // A broken file is named by its name alone, with the record and the field.
    ecrire(QDir(dossier.path()).filePath("Pref-N.ZMDX"), "01,Bourg,x,1,2,0\r\n01,Laon,x,1,4x2,0\r\n");
    EXPECT_EQ(messageDe([&] { ChargerDonnées(dossier.path()); }),
              "Pref-N.ZMDX, ligne 2, enregistrement 2, champ 5 (Y) : « 4x2 » n'est pas un nombre");
}

TEST_F(Donnees, DataFolderIsBesideTheProgramElseInTheInstalledShareFolder)
{
    // A tree like an installed one: <racine>/bin holds the program, <racine>/share/zelmoria the data.
    struct Cas {
        const char* nom;
        bool aCote, partage;     // data files beside the program, in ../share/zelmoria
        const char* attendu;     // "bin" or "share/zelmoria"
    };
    // Beside the program wins when both exist. When neither exists, the program's folder is still
    // returned, so the missing-file message names it.
    for (const Cas& c : {Cas{"build tree", true, false, "bin"}, Cas{"installed tree", false, true, "share/zelmoria"},
             Cas{"both: beside wins", true, true, "bin"}, Cas{"neither: beside, for the message", false, false, "bin"}}) {
        QTemporaryDir racine;
        ASSERT_TRUE(racine.isValid());
        const QDir r(racine.path());
        ASSERT_TRUE(r.mkpath("bin") && r.mkpath("share/zelmoria"));
        // Any one of the six files marks the folder: here the last mode's.
        const QString fichier = QString::fromUtf8(G::Mode(6).fichier);
        if (c.aCote)
            ecrire(r.filePath("bin/" + fichier), fiches(6, 1));
        if (c.partage)
            ecrire(r.filePath("share/zelmoria/" + fichier), fiches(6, 1));
        // The result is compared with `r.filePath`, so the expected path is built the same way as
        // the one returned.
        EXPECT_EQ(dossierDonnees(r.filePath("bin")), r.filePath(c.attendu)) << c.nom;
    }
}
