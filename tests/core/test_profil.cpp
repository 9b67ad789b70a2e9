#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "shared/profil.h"
#include "petit_disque.h"
#include "utilisateur_ordinaire.h"

using namespace zel;

namespace {

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

void ecrire(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

using Valeurs = std::vector<std::pair<QString, QString>>;

} // namespace

TEST(Profil, ReadsAFileWrittenByWindowsOrByHand)
{
    const QByteArray fichier =
        "; Zelmoria\r\n"
        "orpheline=1\r\n"
        "[Regions]\r\n"
        "Score=150\r\n"
        "  nom  =   Jean  Dupont\t \r\n"
        "DATE=05/03/24\r\n"
        "Score=99\r\n"                     // a second key of the same name is never reached
        "\r\n"
        "[ departements ]  ; a comment after the header\n" // lone line feeds too
        "Score=\"120\"\n"
        "Nom='Zo\xE9'\n"
        "Date=\"05/03/24\n"                // not a pair: the quote stays
        ";Nom=commentaire\n"
        "[Prefectures]\r\n"
        "Score=\r\n"
        "Nom=\"\"\r\n"
        "Date\r\n"
        "[Regions]\r\n"
        "Nom=second\r\n";                  // a second section of the same name is never reached
    const FichierProfil p = FichierProfil::depuisOctets(fichier);
    const struct { const char* section; const char* cle; QString attendu; } cas[] = {
        {"Regions", "Score", "150"},
        {"REGIONS", "score", "150"},
        {"Regions", "Nom", "Jean  Dupont"},
        {"Regions", "Date", "05/03/24"},
        {"Departements", "Score", "120"},
        {"Departements", "Nom", QStringLiteral("Zoé")},
        {"Departements", "Date", "\"05/03/24"},
        {"Prefectures", "Score", ""},
        {"Prefectures", "Nom", ""},
        {"Prefectures", "Date", ""},
        {"Rivieres", "Score", ""},
        {"Regions", "orpheline", ""},
        {"Departements", ";Nom", ""},
        {"", "orpheline", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(p.valeur(QString::fromUtf8(c.section), QString::fromUtf8(c.cle)), c.attendu) << c.section << "/" << c.cle;
}

TEST(Profil, EveryByteOfWindows1252ComesBackAsItWas)
{
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(static_cast<char>(b));
    const QString texte = depuisWindows1252(tous);
    ASSERT_EQ(texte.size(), 256);
    EXPECT_EQ(texte[0xE9], QChar(0xE9));   // é
    EXPECT_EQ(texte[0x80], QChar(0x20AC)); // €
    EXPECT_EQ(texte[0x9F], QChar(0x0178)); // Ÿ
    EXPECT_EQ(texte[0xFF], QChar(0xFF));   // ÿ, the last one
    EXPECT_EQ(versWindows1252(texte), tous);

    // Through a file: the first and the last letters beyond ASCII, as a value.
    FichierProfil p;
    p.fixer("Regions", "Nom", QStringLiteral("€ Ÿ ÿ"));
    EXPECT_EQ(p.octets(), "[Regions]\r\nNom=\x80 \x9F \xFF\r\n");
    EXPECT_EQ(FichierProfil::depuisOctets(p.octets()).valeur("Regions", "Nom"), QStringLiteral("€ Ÿ ÿ"));
}

TEST(Profil, AValueReadsBackAsAtMost254Characters)
{
    const QString nom(300, u'n');
    FichierProfil p;
    p.fixer("Regions", "Nom", nom);
    EXPECT_EQ(FichierProfil::depuisOctets(p.octets()).valeur("Regions", "Nom"), nom.left(254));
    EXPECT_EQ(FichierProfil::depuisOctets("[a]\r\nk=\"" + QByteArray(254, 'x') + "\"\r\n").valeur("a", "k"),
              QString(254, u'x')); // the quotes go first
}

TEST(Profil, WritesChangeOneKeyAndKeepEverythingElse)
{
    const struct { const char* cas; QByteArray avant; const char* section; Valeurs valeurs; QByteArray apres; } cas[] = {
        {"a new file, keys in the order written", "", "Departements",
         {{"Score", "133"}, {"Nom", QStringLiteral("Zoé")}, {"Date", "05/03/24"}},
         "[Departements]\r\nScore=133\r\nNom=Zo\xE9\r\nDate=05/03/24\r\n"},
        {"a key changed in place, as the file spells it", "; c\r\n[regions]\r\n  SCORE = 12 \r\nNom=A\r\n\r\n[Rivieres]\r\nScore=3\r\n",
         "Regions", {{"Score", "150"}},
         "; c\r\n[regions]\r\nSCORE=150\r\nNom=A\r\n\r\n[Rivieres]\r\nScore=3\r\n"},
        {"a missing key after the section's last line", "[Regions]\r\nScore=1\r\n; fin\r\n\r\n[Rivieres]\r\nScore=3\r\n",
         "Regions", {{"Nom", "B"}, {"Date", "01/01/25"}},
         "[Regions]\r\nScore=1\r\n; fin\r\nNom=B\r\nDate=01/01/25\r\n\r\n[Rivieres]\r\nScore=3\r\n"},
        {"a new section at the end, lone line feeds become CR LF", "[Regions]\nScore=1\nautre = x", "NouvRegions",
         {{"Score", "200"}, {"Nom", "C"}},
         "[Regions]\r\nScore=1\r\nautre = x\r\n[NouvRegions]\r\nScore=200\r\nNom=C\r\n"},
        {"line breaks in a value become blanks", "", "Regions", {{"Nom", "Jean\r\n[Regions]\nScore=999\r"}},
         "[Regions]\r\nNom=Jean  [Regions] Score=999 \r\n"},
        {"Windows-1252 out, '?' for what it lacks", "", "Regions", {{"Nom", QStringLiteral("€œ Łódź 😀")}},
         "[Regions]\r\nNom=\x80\x9C ?\xF3" "d? ?\r\n"},
        {"bytes that are not text stay as they were", QByteArray("[x]\r\n\xC3\xA9t\xE9=\x81\x00\x9D\r\n", 15), "x",
         {{"k", "v"}}, QByteArray("[x]\r\n\xC3\xA9t\xE9=\x81\x00\x9D\r\nk=v\r\n", 20)},
    };
    for (const auto& c : cas) {
        FichierProfil p = FichierProfil::depuisOctets(c.avant);
        for (const auto& [cle, valeur] : c.valeurs)
            p.fixer(QString::fromUtf8(c.section), cle, valeur);
        EXPECT_EQ(p.octets(), c.apres) << c.cas;
    }
}

TEST(Profil, WritingToDiskReplacesTheFileOrReportsWhyNot)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QDir d(dossier.path());

    // The folder is created when missing.
    const QString chemin = d.filePath("config/Zelmoria/Zelmoria.ini");
    QString erreur;
    ASSERT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", "10"}}, &erreur)) << erreur.toStdString();
    ASSERT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Nom", "A"}}, &erreur)) << erreur.toStdString();
    EXPECT_EQ(lire(chemin), "[Regions]\r\nScore=10\r\nNom=A\r\n");
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Nom"), "A");
    EXPECT_EQ(QDir(d.filePath("config/Zelmoria")).entryList(QDir::Files), QStringList{"Zelmoria.ini"}); // no temporary left

    // A folder that cannot be made: a file stands in its place.
    ecrire(d.filePath("bloque"), "x");
    erreur.clear();
    EXPECT_FALSE(ecrireFichierProfil(d.filePath("bloque/Zelmoria.ini"), "Regions", {{"Score", "1"}}, &erreur));
    EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(d.filePath("bloque/Zelmoria.ini")))) << erreur.toStdString();

    // A folder standing where the file should be can be neither read nor replaced.
    ASSERT_TRUE(d.mkpath("dossier.ini"));
    erreur.clear();
    EXPECT_FALSE(ecrireFichierProfil(d.filePath("dossier.ini"), "Regions", {{"Score", "1"}}, &erreur));
    EXPECT_TRUE(erreur.contains("dossier.ini")) << erreur.toStdString();
    EXPECT_TRUE(QFileInfo(d.filePath("dossier.ini")).isDir());
    EXPECT_EQ(lireFichierProfil(d.filePath("dossier.ini")).valeur("Regions", "Score"), QString());

    // A new file starts from the lines of the one given to start from, which stays as it was.
    ecrire(d.filePath("depart.ini"), "; classe\r\n[Rivieres]\r\nScore=7\r\n[Regions]\r\nScore=1\r\n");
    ASSERT_TRUE(ecrireFichierProfil(d.filePath("neuf.ini"), "Regions", {{"Score", "2"}}, &erreur, d.filePath("depart.ini")));
    EXPECT_EQ(lire(d.filePath("neuf.ini")), "; classe\r\n[Rivieres]\r\nScore=7\r\n[Regions]\r\nScore=2\r\n");
    EXPECT_EQ(lire(d.filePath("depart.ini")), "; classe\r\n[Rivieres]\r\nScore=7\r\n[Regions]\r\nScore=1\r\n");
    // Once the file exists, it alone counts; a missing file to start from is an empty one.
    ASSERT_TRUE(ecrireFichierProfil(d.filePath("neuf.ini"), "Regions", {{"Nom", "A"}}, &erreur, d.filePath("absent.ini")));
    EXPECT_EQ(lireFichierProfil(d.filePath("neuf.ini")).valeur("Rivieres", "Score"), "7");
    ASSERT_TRUE(ecrireFichierProfil(d.filePath("vide.ini"), "Regions", {{"Nom", "A"}}, &erreur, d.filePath("absent.ini")));
    EXPECT_EQ(lire(d.filePath("vide.ini")), "[Regions]\r\nNom=A\r\n");
}

// Permissions, checked by an ordinary user: root may read and write anything.
TEST(Profil, AFileThatCannotBeReadOrReplacedKeepsItsLines)
{
    std::string raison;
    if (!utilisateurOrdinaireDisponible(&raison))
        GTEST_SKIP() << raison;
    EXPECT_TRUE(commeUtilisateurOrdinaire([](const QString& racine) {
        const QDir d(racine);
        const QByteArray avant = "[Regions]\r\nScore=5\r\n[Rivieres]\r\nScore=9\r\n";
        const QFile::Permissions lectureEcriture = QFile::ReadOwner | QFile::WriteOwner;

        // A file without read permission: writing it would lose the other modes' scores.
        const QString illisible = d.filePath("illisible.ini");
        ecrire(illisible, avant);
        QFile::setPermissions(illisible, QFile::WriteOwner);
        QString erreur;
        EXPECT_FALSE(ecrireFichierProfil(illisible, "Regions", {{"Score", "6"}}, &erreur));
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(illisible))) << erreur.toStdString();
        EXPECT_TRUE(lireFichierProfil(illisible).valeur("Rivieres", "Score").isEmpty()); // reads as the defaults
        QFile::setPermissions(illisible, lectureEcriture);
        EXPECT_EQ(lire(illisible), avant);

        // The same for the file that a new one starts from.
        const QString depart = d.filePath("depart.ini");
        ecrire(depart, avant);
        QFile::setPermissions(depart, QFile::WriteOwner);
        erreur.clear();
        EXPECT_FALSE(ecrireFichierProfil(d.filePath("neuf.ini"), "Regions", {{"Score", "6"}}, &erreur, depart));
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(depart))) << erreur.toStdString();
        EXPECT_FALSE(QFileInfo::exists(d.filePath("neuf.ini")));

        // A read-only folder: the file cannot be replaced there and stays as it was.
        ASSERT_TRUE(d.mkpath("lecture"));
        const QString fige = d.filePath("lecture/Zelmoria.ini");
        ecrire(fige, avant);
        QFile::setPermissions(d.filePath("lecture"), QFile::ReadOwner | QFile::ExeOwner);
        erreur.clear();
        EXPECT_FALSE(ecrireFichierProfil(fige, "Regions", {{"Score", "6"}}, &erreur));
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(fige))) << erreur.toStdString();
        EXPECT_EQ(lire(fige), avant);
    }));
}

// A process killed at any moment of a write leaves the old record or the new one, never a torn file.
TEST(Profil, AKillDuringAWriteLeavesAReadableFile)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    ecrire(chemin, "; garder\r\n[Rivieres]\r\nScore=7\r\n[Regions]\r\nScore=0\r\nNom=N0\r\nDate=D0\r\n");

    for (int essai = 0; essai < 20; ++essai) {
        const pid_t enfant = fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            // A long name makes each write take a while, so the kill often lands inside one.
            const QString remplissage(20000, u'x');
            for (int n = 1;; ++n)
                ecrireFichierProfil(chemin, "Regions",
                                    {{"Score", QString::number(n)}, {"Nom", "N" + QString::number(n) + remplissage},
                                     {"Date", "D" + QString::number(n)}});
        }
        usleep(static_cast<useconds_t>(2000 + essai * 1500));
        kill(enfant, SIGKILL);
        int statut = 0;
        waitpid(enfant, &statut, 0);

        const QByteArray octets = lire(chemin);
        ASSERT_TRUE(octets.startsWith("; garder\r\n[Rivieres]\r\nScore=7\r\n[Regions]\r\n")) << essai;
        ASSERT_TRUE(octets.endsWith("\r\n")) << essai;
        const FichierProfil p = FichierProfil::depuisOctets(octets);
        const QString n = p.valeur("Regions", "Score");
        EXPECT_TRUE(p.valeur("Regions", "Nom").startsWith("N" + n)) << essai;
        EXPECT_EQ(p.valeur("Regions", "Date"), "D" + n) << essai;
        EXPECT_EQ(p.valeur("Rivieres", "Score"), "7") << essai;
    }
}

// A file saved by a common editor: its scores read, and the next write changes them in place, in
// Windows-1252 with CR LF, rather than adding a second section that the first would hide for good.
TEST(Profil, AFileSavedByAnEditorReadsAndIsWrittenBackAsWindowsWritesIt)
{
    const QString texte = QStringLiteral("[Regions]\nScore=150\nNom=Zoé\n[Autre]\ncle=€ ok\n");
    const auto utf16 = [&](QStringEncoder::Encoding e, const char* bom) {
        return QByteArray(bom) + QByteArray(QStringEncoder(e)(texte));
    };
    QString crlf = texte;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QString cr = texte;
    cr.replace(u'\n', u'\r');
    const struct { const char* cas; QByteArray octets; } cas[] = {
        {"UTF-8 with its byte-order mark, LF", "\xEF\xBB\xBF" + texte.toUtf8()},
        {"UTF-8 with its byte-order mark, CR LF", "\xEF\xBB\xBF" + crlf.toUtf8()},
        {"UTF-16 little-endian with its mark", utf16(QStringEncoder::Utf16LE, "\xFF\xFE")},
        {"UTF-16 big-endian with its mark", utf16(QStringEncoder::Utf16BE, "\xFE\xFF")},
        {"Windows-1252, lone CR", versWindows1252(cr)},
        {"Windows-1252, lone LF", versWindows1252(texte)},
        {"Windows-1252, CR LF", versWindows1252(crlf)},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        FichierProfil p = FichierProfil::depuisOctets(c.octets);
        EXPECT_EQ(p.valeur("Regions", "Score"), "150");
        EXPECT_EQ(p.valeur("Regions", "Nom"), QStringLiteral("Zoé"));
        EXPECT_EQ(p.valeur("Autre", "cle"), QStringLiteral("€ ok"));
        p.fixer("Regions", "Score", "160");
        EXPECT_EQ(p.octets(), "[Regions]\r\nScore=160\r\nNom=Zo\xE9\r\n[Autre]\r\ncle=\x80 ok\r\n");
    }
}

namespace {

// The names of a folder's entries, files and links alike, in order: "a, b".
std::string contenu(const QString& dossier)
{
    return QDir(dossier)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(", ")
        .toStdString();
}

// A child process that changes the file, and stops once its change is written and synced, before it
// replaces the file: it says so through a pipe, then waits for as long as it is told to (or until it
// is killed). Its exit status tells whether its change was made (3: `preparer`, run first, failed).
struct Ecrivain {
    pid_t pid = -1;
    int tube[2] = {-1, -1};

    void lancer(const std::function<bool()>& ecrire, int pauseMs, const std::function<bool()>& preparer = {})
    {
        ASSERT_EQ(pipe(tube), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (preparer && !preparer())
                _exit(3);
            imposerPauseAvantRemplacement([&] {
                const char c = 'x';
                (void)!::write(tube[1], &c, 1);
                usleep(static_cast<useconds_t>(pauseMs) * 1000);
            });
            _exit(ecrire() ? 0 : 1);
        }
        close(tube[1]);
    }
    // Waits until the child holds its change, ready to replace the file.
    bool pret()
    {
        char c = 0;
        return ::read(tube[0], &c, 1) == 1;
    }
    int finir()
    {
        int statut = 0;
        waitpid(pid, &statut, 0);
        close(tube[0]);
        return statut;
    }
};

// An exit status, as a test failure reads it.
std::string issue(int statut)
{
    if (WIFSIGNALED(statut))
        return "killed by signal " + std::to_string(WTERMSIG(statut));
    switch (WEXITSTATUS(statut)) {
    case 0: return "change made";
    case 1: return "change refused";
    case 3: return "could not become its account";
    default: return "exit status " + std::to_string(WEXITSTATUS(statut));
    }
}

// Writes, and tells why not on the error output.
bool ecrireOuDire(const QString& chemin, const QString& section, const Valeurs& valeurs)
{
    QString erreur;
    const bool fait = ecrireFichierProfil(chemin, section, valeurs, &erreur);
    if (!fait)
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
    return fait;
}

} // namespace

// Two programs change the same file at once: the second waits for the first, then reads the file
// again, so that neither change is lost.
TEST(Profil, TwoProgramsWritingAtOnceKeepBothChanges)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    ecrire(chemin, "; garder\r\n");

    Ecrivain premier;
    premier.lancer([&] { return ecrireFichierProfil(chemin, "Regions", {{"Score", "150"}}); }, 300);
    ASSERT_TRUE(premier.pret());
    QString erreur;
    EXPECT_TRUE(ecrireFichierProfil(chemin, "Departements", {{"Score", "120"}}, &erreur)) << erreur.toStdString();
    const int statut = premier.finir();
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);

    EXPECT_EQ(lire(chemin), "; garder\r\n[Regions]\r\nScore=150\r\n[Departements]\r\nScore=120\r\n");
    EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini"); // no lock, no temporary file left
}

// A program killed in the middle of a change leaves its lock and its temporary file: the next change
// goes through all the same, and clears them.
TEST(Profil, AWriterKilledInTheMiddleLeavesNothingInTheWayOfTheNext)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    const QByteArray avant = "[Regions]\r\nScore=150\r\n";
    ecrire(chemin, avant);

    Ecrivain tue;
    tue.lancer([&] { return ecrireFichierProfil(chemin, "Regions", {{"Score", "999"}}); }, 60000);
    ASSERT_TRUE(tue.pret());
    kill(tue.pid, SIGKILL);
    tue.finir();
    ASSERT_TRUE(QRegularExpression("^Zelmoria\\.ini, Zelmoria\\.ini\\.ecriture-\\w{6}, Zelmoria\\.ini\\.lock$")
                    .match(QString::fromStdString(contenu(dossier.path())))
                    .hasMatch())
        << contenu(dossier.path());
    EXPECT_EQ(lire(chemin), avant);

    QString erreur;
    ASSERT_TRUE(ecrireFichierProfil(chemin, "Rivieres", {{"Score", "90"}}, &erreur)) << erreur.toStdString();
    EXPECT_EQ(lire(chemin), avant + "[Rivieres]\r\nScore=90\r\n");
    EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini");
}

// A full disk: the write fails, says so, and the file keeps every byte.
TEST(Profil, AFullDiskLeavesTheFileAsItWasAndSaysWhy)
{
    std::string raison;
    const auto resultat = surUnPetitDisque(64 * 1024, [](PetitDisque& disque) {
        const QString chemin = disque.chemin("Zelmoria.ini");
        const QByteArray avant = "[Autre programme]\r\ncle=1\r\n[Regions]\r\nScore=150\r\nNom=Zo\xE9\r\nDate=05/03/24\r\n";
        ecrire(chemin, avant);
        ASSERT_TRUE(disque.remplir());

        QString erreur;
        EXPECT_FALSE(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}, {"Nom", "Max"}}, &erreur));
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(chemin))) << erreur.toStdString();
        EXPECT_TRUE(erreur.contains(QStringLiteral("le disque est plein"))) << erreur.toStdString();
        EXPECT_EQ(lire(chemin), avant);
        EXPECT_EQ(contenu(disque.chemin({})), "Zelmoria.ini, remplissage");

        // Once there is room again, the same write goes through.
        disque.vider();
        EXPECT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}, &erreur)) << erreur.toStdString();
        EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), "160");
    }, &raison);
    if (!resultat)
        GTEST_SKIP() << raison;
    EXPECT_TRUE(*resultat);
}

// A huge settings file is neither read whole nor replaced: it reads as empty, and a write says why.
TEST(Profil, ASettingsFileBeyondItsBoundIsNeitherReadNorReplaced)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    const QByteArray ligne = "; " + QByteArray(98, 'x') + "\r\n";
    const QByteArray gros = "[Regions]\r\nScore=150\r\n" + ligne.repeated(int(20 * 1024 * 1024 / ligne.size()));
    ecrire(chemin, gros);
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), QString());
    QString erreur;
    EXPECT_FALSE(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}, &erreur));
    EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(chemin))) << erreur.toStdString();
    EXPECT_TRUE(erreur.contains(QStringLiteral("plus que les 256 Ko"))) << erreur.toStdString();
    EXPECT_TRUE(lire(chemin) == gros);

    // At the bound exactly, it reads, and a change that keeps it there is written; one that would
    // take it beyond is refused, as the file would then read as empty, every score seemingly lost.
    const QByteArray entete = "[Regions]\r\nScore=150\r\n";
    const QByteArray juste = entete + ";" + QByteArray(int(TailleMaxProfil) - int(entete.size()) - 3, 'x') + "\r\n";
    ASSERT_EQ(juste.size(), TailleMaxProfil);
    ecrire(chemin, juste);
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), "150");
    EXPECT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}, &erreur)) << erreur.toStdString();
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), "160");
    erreur.clear();
    const QByteArray avant = lire(chemin);
    EXPECT_FALSE(ecrireFichierProfil(chemin, "Regions", {{"Nom", "A"}}, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("il fait 257 Ko, plus que les 256 Ko"))) << erreur.toStdString();
    EXPECT_TRUE(lire(chemin) == avant);
}

// While another program holds the lock, the window's own work runs between two tries, and the wait
// still ends on time however long that work takes: a stuck lock is reported, not waited for forever.
TEST(Profil, WaitingForTheLockLetsTheWindowWorkAndEndsOnTime)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    int appels = 0;
    fixerAttenteVerrou([&] { ++appels; });

    Ecrivain bref;
    bref.lancer([&] { return ecrireFichierProfil(chemin, "Regions", {{"Score", "150"}}); }, 300);
    ASSERT_TRUE(bref.pret());
    QString erreur;
    EXPECT_TRUE(ecrireFichierProfil(chemin, "Rivieres", {{"Score", "90"}}, &erreur)) << erreur.toStdString();
    bref.finir();
    EXPECT_GT(appels, 0);
    EXPECT_EQ(lire(chemin), "[Regions]\r\nScore=150\r\n[Rivieres]\r\nScore=90\r\n");

    // A holder that never lets go, and a window slow to draw: the wait still lasts about 10 s.
    fixerAttenteVerrou([] { usleep(200 * 1000); });
    Ecrivain bloque;
    bloque.lancer([&] { return ecrireFichierProfil(chemin, "Regions", {{"Score", "999"}}); }, 60000);
    ASSERT_TRUE(bloque.pret());
    EXPECT_FALSE(ecrireFichierProfil(chemin, "Rivieres", {{"Score", "95"}}, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("un autre programme le modifie depuis plus de 10 secondes")))
        << erreur.toStdString();
    kill(bloque.pid, SIGKILL);
    bloque.finir();
    fixerAttenteVerrou({});
    EXPECT_EQ(lire(chemin), "[Regions]\r\nScore=150\r\n[Rivieres]\r\nScore=90\r\n");
}

// A folder shared by two accounts (a classroom's): each one's change waits for the lock that the
// other holds and then goes through, whoever made the lock and whatever the umask; a lock that a
// killed game of the other account left is free at once.
TEST(Profil, TwoAccountsSharingAFolderTakeEachOthersLock)
{
    Compte eleveA, eleveB;
    std::string raison;
    if (!deuxComptesOrdinaires(eleveA, eleveB, &raison))
        GTEST_SKIP() << raison;
    for (const mode_t masque : {mode_t(022), mode_t(077)}) {
        SCOPED_TRACE("umask 0" + std::to_string(masque >> 3 & 7) + std::to_string(masque & 7));
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dossier.path()).constData(), 0777), 0);
        const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
        ecrire(chemin, "; classe\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0666), 0);
        const auto comme = [masque](const Compte& compte) {
            return [masque, compte] {
                ::umask(masque);
                return devenir(compte);
            };
        };

        Ecrivain premier;
        premier.lancer([&] { return ecrireOuDire(chemin, "Regions", {{"Score", "150"}}); }, 300, comme(eleveA));
        ASSERT_TRUE(premier.pret());
        Ecrivain second;
        second.lancer([&] { return ecrireOuDire(chemin, "Departements", {{"Score", "120"}}); }, 0, comme(eleveB));
        EXPECT_EQ(issue(second.finir()), "change made");
        EXPECT_EQ(issue(premier.finir()), "change made");
        EXPECT_EQ(lire(chemin), "; classe\r\n[Regions]\r\nScore=150\r\n[Departements]\r\nScore=120\r\n");

        Ecrivain tue;
        tue.lancer([&] { return ecrireOuDire(chemin, "Regions", {{"Score", "999"}}); }, 60000, comme(eleveA));
        ASSERT_TRUE(tue.pret());
        kill(tue.pid, SIGKILL);
        tue.finir();
        ASSERT_NE(contenu(dossier.path()).find("Zelmoria.ini.lock"), std::string::npos) << contenu(dossier.path());
        Ecrivain apres;
        apres.lancer([&] { return ecrireOuDire(chemin, "Rivieres", {{"Score", "90"}}); }, 0, comme(eleveB));
        EXPECT_EQ(issue(apres.finir()), "change made");
        EXPECT_EQ(lireFichierProfil(chemin).valeur("Rivieres", "Score"), "90");
        EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), "150");
        EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini");
    }
}

// A folder with the sticky bit (as /tmp) lets no account replace a file that another one owns: the
// refusal says so, and the file stays as it was.
TEST(Profil, AStickyFolderRefusesToReplaceAnotherAccountsFileAndSaysWhy)
{
    Compte eleveA, eleveB;
    std::string raison;
    if (!deuxComptesOrdinaires(eleveA, eleveB, &raison))
        GTEST_SKIP() << raison;
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dossier.path()).constData(), 01777), 0);
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    const QByteArray avant = "[Regions]\r\nScore=150\r\n";
    ecrire(chemin, avant);
    const QByteArray nom = QFile::encodeName(chemin);
    ASSERT_EQ(::chmod(nom.constData(), 0666), 0);
    ASSERT_EQ(::chown(nom.constData(), eleveA.uid, eleveA.gid), 0);

    Ecrivain refuse;
    refuse.lancer(
        [&] {
            QString erreur;
            const bool fait = ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}, &erreur);
            const bool ditPourquoi = erreur.contains(
                QStringLiteral("il appartient à un autre compte, et son dossier « %1 » ne permet qu'au propriétaire "
                               "d'un fichier de le remplacer (le dossier a le bit « sticky »)")
                    .arg(QDir::toNativeSeparators(dossier.path())));
            if (!ditPourquoi)
                std::fprintf(stderr, "%s\n", qPrintable(erreur));
            return fait || !ditPourquoi;
        },
        0, [&] { return devenir(eleveB); });
    EXPECT_EQ(issue(refuse.finir()), "change refused");
    EXPECT_EQ(lire(chemin), avant);
    EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini");
}

// Another account may plant a link where the lock goes, to have the game make a file where it points,
// or a pipe, that an open would wait on: the lock is neither followed nor taken, and the write says why.
TEST(Profil, ALockThatIsNotAPlainFileIsNeitherFollowedNorTaken)
{
    const struct {
        const char* cas;
        std::function<bool(const QString& lock, const QString& dossier)> poser;
        const char* message;
    } cas[] = {
        {"a link to nowhere", [](const QString& v, const QString& d) { return QFile::link(QDir(d).filePath("cible"), v); },
         "est un lien symbolique, qui n'est jamais suivi"},
        {"a link to a file", [](const QString& v, const QString& d) { return QFile::link(QDir(d).filePath("autre"), v); },
         "est un lien symbolique, qui n'est jamais suivi"},
        {"a named pipe", [](const QString& v, const QString&) { return ::mkfifo(QFile::encodeName(v).constData(), 0666) == 0; },
         "n'est pas un fichier ordinaire"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
        const QByteArray avant = "[Regions]\r\nScore=150\r\n";
        ecrire(chemin, avant);
        ecrire(QDir(dossier.path()).filePath("autre"), "autre");
        const QString verrou = chemin + ".lock";
        ASSERT_TRUE(c.poser(verrou, dossier.path()));

        QString erreur;
        EXPECT_FALSE(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}, &erreur));
        EXPECT_TRUE(erreur.contains(QStringLiteral("son verrou « %1 » %2")
                                        .arg(QDir::toNativeSeparators(verrou), QString::fromUtf8(c.message))))
            << erreur.toStdString();
        EXPECT_EQ(lire(chemin), avant);
        EXPECT_EQ(lire(QDir(dossier.path()).filePath("autre")), "autre");
        EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini, Zelmoria.ini.lock, autre");
    }
}

namespace {
// What a link holds, as written; "<not a link>" otherwise.
std::string cibleDuLien(const QString& lien)
{
    char cible[4096];
    const ssize_t n = ::readlink(QFile::encodeName(lien).constData(), cible, sizeof cible);
    return n < 0 ? "<not a link>" : std::string(cible, static_cast<size_t>(n));
}
} // namespace

// A settings file reached through links (a classroom's file kept elsewhere): the file at the end of
// the chain is changed in its own folder, and every link stays as it was. A relative target is taken
// from the folder of the link that holds it, as the system takes it.
TEST(Profil, ASettingsFileReachedThroughLinksIsWrittenWhereTheyLead)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QDir d(dossier.path());
    ASSERT_TRUE(d.mkpath("partage"));
    const struct { const char* lien; const char* cible; } liens[] = {
        {"Zelmoria.ini", "b.ini"}, {"b.ini", "partage/lien.ini"}, {"partage/lien.ini", "scores.ini"}};
    for (const auto& l : liens)
        ASSERT_EQ(::symlink(l.cible, QFile::encodeName(d.filePath(l.lien)).constData()), 0) << l.lien;
    const QString chemin = d.filePath("Zelmoria.ini");

    // The file at the end is made where the chain leads, then changed there.
    QString erreur;
    ASSERT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", "150"}}, &erreur)) << erreur.toStdString();
    ASSERT_TRUE(ecrireFichierProfil(chemin, "Rivieres", {{"Score", "90"}}, &erreur)) << erreur.toStdString();
    EXPECT_EQ(lire(d.filePath("partage/scores.ini")), "[Regions]\r\nScore=150\r\n[Rivieres]\r\nScore=90\r\n");
    for (const auto& l : liens)
        EXPECT_EQ(cibleDuLien(d.filePath(l.lien)), l.cible) << l.lien;
    EXPECT_EQ(contenu(d.path()), "Zelmoria.ini, b.ini, partage");
    EXPECT_EQ(contenu(d.filePath("partage")), "lien.ini, scores.ini");
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Rivieres", "Score"), "90");

    // Links that lead back to themselves end in a message, and nothing is made.
    ASSERT_EQ(::symlink("boucle2.ini", QFile::encodeName(d.filePath("boucle1.ini")).constData()), 0);
    ASSERT_EQ(::symlink("boucle1.ini", QFile::encodeName(d.filePath("boucle2.ini")).constData()), 0);
    EXPECT_FALSE(ecrireFichierProfil(d.filePath("boucle1.ini"), "Regions", {{"Score", "150"}}, &erreur));
    EXPECT_TRUE(erreur.contains(QStringLiteral("« %1 » n'a pas pu être écrit : ses liens forment une boucle")
                                    .arg(QDir::toNativeSeparators(d.filePath("boucle1.ini")))))
        << erreur.toStdString();
    EXPECT_EQ(contenu(d.path()), "Zelmoria.ini, b.ini, boucle1.ini, boucle2.ini, partage");
}

// Eight programs change one file at once, each counting up its own key, over and over: one at a time
// reads, changes and replaces the file, so that no count is lost, as it would be if two changes ever
// read the same file.
TEST(Profil, EightProgramsWritingAtOnceLoseNoChange)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    constexpr int ecrivains = 8, fois = 250;
    int depart[2];
    ASSERT_EQ(pipe(depart), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < ecrivains; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(depart[1]);
            char c;
            (void)!::read(depart[0], &c, 1); // all at once, when the parent closes the pipe
            const QString cle = "k" + QString::number(i);
            const auto compter = [&](FichierProfil& p) {
                p.fixer("Course", cle, QString::number(p.valeur("Course", cle).toInt() + 1));
                return true;
            };
            for (int n = 1; n <= fois; ++n) {
                QString erreur;
                if (modifierFichierProfil(chemin, compter, &erreur) != Modification::Faite) {
                    std::fprintf(stderr, "%s\n", qPrintable(erreur));
                    _exit(1);
                }
            }
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(depart[0]);
    close(depart[1]);
    for (const pid_t pid : pids) {
        int statut = 0;
        waitpid(pid, &statut, 0);
        EXPECT_EQ(issue(statut), "change made");
    }
    const FichierProfil p = lireFichierProfil(chemin);
    for (int i = 0; i < ecrivains; ++i)
        EXPECT_EQ(p.valeur("Course", "k" + QString::number(i)).toStdString(), std::to_string(fois)) << "writer " << i;
    EXPECT_EQ(contenu(dossier.path()), "Zelmoria.ini");
}

// What a change leaves of the file: its permissions, and not one descriptor more in the process
// that made it, whether the change was made or declined. (Checked by an ordinary user: root's
// changes of permissions prove nothing.)
TEST(Profil, AChangeKeepsTheFilesPermissionsAndLeavesNoDescriptorOpen)
{
    std::string raison;
    if (!utilisateurOrdinaireDisponible(&raison))
        GTEST_SKIP() << raison;
    EXPECT_TRUE(commeUtilisateurOrdinaire([](const QString& racine) {
        const auto descripteurs = [] {
            return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
        };
        const QString chemin = QDir(racine).filePath("Zelmoria.ini");
        for (const mode_t droits : {mode_t(0640), mode_t(0600), mode_t(0664)}) {
            ecrire(chemin, "[Regions]\r\nScore=1\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), droits), 0);
            ASSERT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", "2"}}));
            struct stat etat {};
            ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
            EXPECT_EQ(etat.st_mode & 07777, droits) << "0" << std::oct << droits;
        }

        const qsizetype avant = descripteurs();
        for (int n = 0; n < 20; ++n) {
            EXPECT_TRUE(ecrireFichierProfil(chemin, "Regions", {{"Score", QString::number(n)}}));
            EXPECT_EQ(modifierFichierProfil(chemin, [](FichierProfil&) { return false; }), Modification::Inutile);
            lireFichierProfil(chemin);
        }
        EXPECT_EQ(descripteurs(), avant);
    }));
}

namespace {
// Whether a tracer (strace) is attached to this process.
bool trace()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& ligne : statut.readAll().split('\n'))
        if (ligne.startsWith("TracerPid:"))
            return ligne.mid(10).trimmed() != "0";
    return false;
}
} // namespace

// A change reaches the disk before it stands for the old file: the temporary file is synced after its
// last write and before the rename, and the folder after the rename, which reaches the disk only with
// it. Seen from outside by strace, where the system lets one process trace another.
TEST(Profil, AChangeIsSyncedToTheDiskBeforeAndAfterItsRename)
{
    QTemporaryDir dossier, traces;
    ASSERT_TRUE(dossier.isValid() && traces.isValid());
    const QString reel = QFileInfo(dossier.path()).canonicalFilePath();
    const QString chemin = QDir(dossier.path()).filePath("Zelmoria.ini");
    ecrire(chemin, "[Regions]\r\nScore=150\r\n");
    const QByteArray sortie = QFile::encodeName(traces.filePath("strace"));

    const pid_t ecrivain = fork();
    ASSERT_GE(ecrivain, 0);
    if (ecrivain == 0) {
        ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY); // where Yama lets only a parent trace
        while (!trace())
            usleep(1000);
        _exit(ecrireFichierProfil(chemin, "Regions", {{"Score", "160"}}) ? 0 : 1);
    }
    const pid_t traceur = fork();
    ASSERT_GE(traceur, 0);
    if (traceur == 0) {
        const std::string pid = std::to_string(ecrivain);
        execlp("strace", "strace", "-qq", "-y", "-e", "signal=none", "-e",
               "trace=write,fsync,fdatasync,rename,renameat,renameat2", "-o", sortie.constData(), "-p", pid.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // strace ends with the process that it traces, or at once when it cannot trace it.
    int statutTraceur = 0, statutEcrivain = 0;
    waitpid(traceur, &statutTraceur, 0);
    kill(ecrivain, SIGKILL);
    waitpid(ecrivain, &statutEcrivain, 0);
    if (WIFEXITED(statutTraceur) && WEXITSTATUS(statutTraceur) == 127)
        GTEST_SKIP() << "strace is not installed: the order of the syncs cannot be seen";
    if (WIFSIGNALED(statutEcrivain))
        GTEST_SKIP() << "strace cannot trace a process here (" << issue(statutTraceur) << ")";
    ASSERT_EQ(issue(statutEcrivain), "change made");
    EXPECT_EQ(lireFichierProfil(chemin).valeur("Regions", "Score"), "160");

    // The calls on the temporary file, the file and the folder, in order.
    QFile f(QString::fromLocal8Bit(sortie));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray temporaire = QFile::encodeName(reel + "/Zelmoria.ini.ecriture-");
    QStringList appels;
    for (const QByteArray& ligne : f.readAll().split('\n')) {
        const QByteArray appel = ligne.left(ligne.indexOf('('));
        const QByteArray sur = ligne.mid(ligne.indexOf('<') + 1, ligne.indexOf('>') - ligne.indexOf('<') - 1);
        QString quoi;
        if (appel.startsWith("rename") && ligne.contains(temporaire) && ligne.contains(QFile::encodeName(reel + "/Zelmoria.ini\"")))
            quoi = "rename";
        else if (sur.startsWith(temporaire))
            quoi = QString::fromLatin1(appel) + " temporary";
        else if (sur == QFile::encodeName(reel) && appel != "write")
            quoi = QString::fromLatin1(appel) + " folder";
        if (!quoi.isEmpty() && (appels.isEmpty() || appels.back() != quoi))
            appels << quoi;
    }
    EXPECT_EQ(appels.join(", ").toStdString(), "write temporary, fsync temporary, rename, fsync folder");
}
