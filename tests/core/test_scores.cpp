#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include "shared/profil.h"
#include "shared/runtime.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"
#include "utilisateur_ordinaire.h"

namespace G = ZelGlobal;

namespace {

class Scores : public ::testing::Test {
protected:
    void SetUp() override
    {
        G::Réinitialiser();
        ASSERT_TRUE(dossier_.isValid());
        G::FichierIni = QDir(dossier_.path()).filePath("Zelmoria.ini");
    }
    void TearDown() override { G::Réinitialiser(); }

    void fichier(const QByteArray& octets)
    {
        QFile f(G::FichierIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }

    void attendreDefauts(int c)
    {
        EXPECT_EQ(G::MeilleurScore(c), "0") << c;
        EXPECT_EQ(G::MeilleurNom(c), "Personne") << c;
        EXPECT_EQ(G::MeilleureDate(c), "") << c;
    }

    QTemporaryDir dossier_;
};

// HOME and XDG_CONFIG_HOME as a test sets them (a null value: unset), put back as they were after it.
class Environnement {
public:
    Environnement(const QByteArray& home, const QByteArray& xdg)
    {
        fixer("HOME", home);
        fixer("XDG_CONFIG_HOME", xdg);
    }
    ~Environnement()
    {
        for (const auto& [nom, valeur] : avant_)
            poser(nom, valeur);
    }

private:
    static void poser(const char* nom, const QByteArray& valeur)
    {
        if (valeur.isNull())
            qunsetenv(nom);
        else
            qputenv(nom, valeur);
    }
    void fixer(const char* nom, const QByteArray& valeur)
    {
        avant_.emplace_back(nom, qEnvironmentVariableIsSet(nom) ? qgetenv(nom) : QByteArray());
        poser(nom, valeur);
    }
    std::vector<std::pair<const char*, QByteArray>> avant_;
};

} // namespace

TEST_F(Scores, NoFileGivesTheDefaults)
{
    LireScores();
    for (int c = 1; c <= 6; ++c)
        attendreDefauts(c);
    EXPECT_EQ(G::MeilleurScore(0), ""); // element 0 is never used
}

TEST_F(Scores, EachModeReadsItsOwnSection)
{
    const QString nom300(300, u'n');
    fichier("; written by Windows\r\n[Regions]\r\nScore=150\r\nNom=Jean\r\nDate=05/03/24\r\n"
            "[Departements]\r\nScore=abc\r\nNom=" + nom300.toLatin1() + "\r\n"
            "[NouvRegions]\r\nScore=\r\nNom=Zo\xE9\r\nDate=01/01/25\r\n");
    LireScores();
    EXPECT_EQ(G::MeilleurScore(1), "150");
    EXPECT_EQ(G::MeilleurNom(1), "Jean");
    EXPECT_EQ(G::MeilleureDate(1), "05/03/24");
    EXPECT_EQ(G::MeilleurScore(2), "abc"); // held as it stands; as a number it counts as 0
    EXPECT_EQ(zel::Val(G::MeilleurScore(2)), 0.0);
    EXPECT_EQ(G::MeilleurNom(2), nom300.left(254));
    EXPECT_EQ(G::MeilleureDate(2), "");
    EXPECT_EQ(G::MeilleurScore(6), "0");
    EXPECT_EQ(G::MeilleurNom(6), QStringLiteral("Zoé"));
    EXPECT_EQ(G::MeilleureDate(6), "01/01/25");
    for (int c = 3; c <= 5; ++c)
        attendreDefauts(c);

    // A value removed since the last reading falls back to its default.
    fichier("[Regions]\r\nScore=150\r\n");
    LireScores();
    EXPECT_EQ(G::MeilleurNom(1), "Personne");
    attendreDefauts(6);
}

TEST_F(Scores, ANewBestScoreIsWrittenAndReadBack)
{
    QString erreur;
    ASSERT_TRUE(zel::EcrireMeilleurScore(G::JeuDépartements, {"133", QStringLiteral("Zoé"), "05/03/24"}, &erreur))
        << erreur.toStdString();
    QFile f(G::FichierIni);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Departements]\r\nScore=133\r\nNom=Zo\xE9\r\nDate=05/03/24\r\n");
    f.close();

    // A later record of another mode, then a better one of the same mode with a name on two lines.
    ASSERT_TRUE(zel::EcrireMeilleurScore(G::JeuPuzzle, {"200", "Max", "06/03/24"}));
    ASSERT_TRUE(zel::EcrireMeilleurScore(G::JeuDépartements, {"150", "Anne\r\nMarie", "07/03/24"}));
    LireScores();
    EXPECT_EQ(G::MeilleurScore(2), "150");
    EXPECT_EQ(G::MeilleurNom(2), "Anne  Marie");
    EXPECT_EQ(G::MeilleureDate(2), "07/03/24");
    EXPECT_EQ(G::MeilleurScore(6), "200");
    attendreDefauts(1);
}

TEST_F(Scores, AFailedWriteIsReportedWithTheFileName)
{
    // A folder stands where the file should be: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(G::FichierIni));
    QString erreur;
    EXPECT_FALSE(zel::EcrireMeilleurScore(G::JeuRégions, {"10", "A", "01/01/25"}, &erreur));
    EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(G::FichierIni))) << erreur.toStdString();
    LireScores();
    attendreDefauts(1);
}

TEST(FichierIni, BesideTheProgramWhenItsFolderCanBeWrittenElseInTheUserConfiguration)
{
    std::string raison;
    if (!utilisateurOrdinaireDisponible(&raison))
        GTEST_SKIP() << raison;
    EXPECT_TRUE(commeUtilisateurOrdinaire([](const QString& racine) {
        const QString configuration =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("Zelmoria.ini");
        ASSERT_TRUE(configuration.startsWith(racine)) << configuration.toStdString();
        const QDir d(racine);
        ASSERT_TRUE(d.mkpath("programme"));
        const QString dossier = d.filePath("programme");
        const QString aCote = QDir(dossier).filePath("Zelmoria.ini");

        const struct { const char* cas; QFile::Permissions dossier; bool fichier; QFile::Permissions droitsFichier; bool chezLUtilisateur; } cas[] = {
            {"a folder that can be written", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false, {}, false},
            {"a file there that can be written", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true,
             QFile::ReadOwner | QFile::WriteOwner, false},
            {"a read-only file there", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, true, QFile::ReadOwner, true},
            {"a read-only folder", QFile::ReadOwner | QFile::ExeOwner, false, {}, true},
        };
        for (const auto& c : cas) {
            QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::remove(aCote);
            if (c.fichier) {
                QFile f(aCote);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                f.setPermissions(c.droitsFichier);
            }
            QFile::setPermissions(dossier, c.dossier);
            EXPECT_EQ(zel::cheminFichierIni(dossier), c.chezLUtilisateur ? configuration : aCote) << c.cas;
        }
        EXPECT_EQ(zel::cheminFichierIni(d.filePath("absent")), configuration);
    }));
}

namespace {
// The folder of an installed program, which cannot be written, holding a settings file.
QString programmeEnLectureSeule(const QString& racine, const QByteArray& ini, QFile::Permissions droitsIni)
{
    const QString dossier = QDir(racine).filePath("programme");
    QDir().mkpath(dossier);
    QFile f(QDir(dossier).filePath("Zelmoria.ini"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    f.setPermissions(droitsIni);
    QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
    return dossier;
}
} // namespace

// An installed program: the folder beside it holds a classroom's scores and cannot be written.
TEST(FichierIni, TheFileBesideAReadOnlyProgramIsReadUntilTheUserHasTheirOwn)
{
    std::string raison;
    if (!utilisateurOrdinaireDisponible(&raison))
        GTEST_SKIP() << raison;
    EXPECT_TRUE(commeUtilisateurOrdinaire([](const QString& racine) {
        G::Réinitialiser();
        const QByteArray classe = "; la classe\r\n[Regions]\r\nScore=150\r\nNom=Jean\r\nDate=05/03/24\r\n"
                                  "[Rivieres]\r\nScore=90\r\nNom=Zo\xE9\r\nDate=06/03/24\r\n";
        const QString dossier = programmeEnLectureSeule(racine, classe, QFile::ReadOwner | QFile::WriteOwner);
        const QString aCote = QDir(dossier).filePath("Zelmoria.ini");
        zel::fixerFichierIni(dossier);
        const QString utilisateur = G::FichierIni;
        EXPECT_NE(utilisateur, aCote);
        EXPECT_EQ(zel::fichierIniLu(), aCote);
        LireScores();
        EXPECT_EQ(G::MeilleurScore(1), "150");
        EXPECT_EQ(G::MeilleurNom(5), QStringLiteral("Zoé"));
        EXPECT_EQ(G::MeilleurScore(2), "0");

        // The user's first record keeps the classroom's; the classroom's file stays as it was.
        QString erreur;
        ASSERT_TRUE(zel::EcrireMeilleurScore(G::JeuDépartements, {"120", "Max", "07/03/24"}, &erreur))
            << erreur.toStdString();
        EXPECT_TRUE(QFileInfo::exists(utilisateur));
        EXPECT_EQ(zel::fichierIniLu(), utilisateur);
        LireScores();
        EXPECT_EQ(G::MeilleurScore(1), "150");
        EXPECT_EQ(G::MeilleurNom(1), "Jean");
        EXPECT_EQ(G::MeilleureDate(5), "06/03/24");
        EXPECT_EQ(G::MeilleurScore(2), "120");
        QFile f(aCote);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), classe);

        // From now on the user's file alone counts.
        ASSERT_TRUE(zel::EcrireMeilleurScore(G::JeuRégions, {"160", "Max", "08/03/24"}, &erreur));
        LireScores();
        EXPECT_EQ(G::MeilleurScore(1), "160");

        // A path set by hand has no stand-in.
        G::FichierIni = QDir(racine).filePath("autre.ini");
        EXPECT_EQ(zel::fichierIniLu(), G::FichierIni);
        G::Réinitialiser();
    }));
}

// The classroom's file cannot be read: the user's first record would hide its scores for good.
TEST(FichierIni, AFileBesideTheProgramThatCannotBeReadIsNotSilentlyLeftBehind)
{
    std::string raison;
    if (!utilisateurOrdinaireDisponible(&raison))
        GTEST_SKIP() << raison;
    EXPECT_TRUE(commeUtilisateurOrdinaire([](const QString& racine) {
        G::Réinitialiser();
        const QString dossier = programmeEnLectureSeule(racine, "[Regions]\r\nScore=150\r\n", QFile::WriteOwner);
        const QString aCote = QDir(dossier).filePath("Zelmoria.ini");
        zel::fixerFichierIni(dossier);
        LireScores();
        EXPECT_EQ(G::MeilleurScore(1), "0");
        QString erreur;
        EXPECT_FALSE(zel::EcrireMeilleurScore(G::JeuDépartements, {"120", "Max", "07/03/24"}, &erreur));
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(G::FichierIni))) << erreur.toStdString();
        EXPECT_TRUE(erreur.contains(QDir::toNativeSeparators(aCote))) << erreur.toStdString();
        EXPECT_FALSE(QFileInfo::exists(G::FichierIni));
        G::Réinitialiser();
    }));
}

TEST_F(Scores, EachModeHasItsOwnSection)
{
    const char* sections[] = {"Regions", "Departements", "Prefectures", "SousPrefectures", "Rivieres", "NouvRegions"};
    for (int c = 1; c <= 6; ++c)
        ASSERT_TRUE(zel::EcrireMeilleurScore(c, {QString::number(100 + c), "N" + QString::number(c), "0" + QString::number(c) + "/03/24"}));
    const zel::FichierProfil ini = zel::lireFichierProfil(G::FichierIni);
    LireScores();
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(ini.valeur(QString::fromLatin1(sections[c - 1]), "Score"), QString::number(100 + c)) << sections[c - 1];
        EXPECT_EQ(G::MeilleurScore(c), QString::number(100 + c)) << c;
        EXPECT_EQ(G::MeilleurNom(c), "N" + QString::number(c)) << c;
        EXPECT_EQ(G::MeilleureDate(c), "0" + QString::number(c) + "/03/24") << c;
    }
}

// Two games of one mode end at once: both read 0 before their prompts, the first stores 200, and the
// second's 100, confirmed later, must not replace it. The first runs in a process of its own.
TEST_F(Scores, ARecordThatNoLongerBeatsWhatAnotherGameStoredIsNotWritten)
{
    LireScores();
    ASSERT_EQ(G::MeilleurScore(1), "0");
    const pid_t autre = fork();
    ASSERT_GE(autre, 0);
    if (autre == 0)
        _exit(zel::EcrireMeilleurScore(G::JeuRégions, {"200", QStringLiteral("Zoé"), "05/03/24"}) ? 0 : 1);
    int statut = 0;
    waitpid(autre, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);

    QString message;
    EXPECT_FALSE(zel::EcrireMeilleurScore(G::JeuRégions, {"100", "Max", "06/03/24"}, &message));
    EXPECT_EQ(message, QStringLiteral("Entre-temps, Zoé a enregistré 200 points dans ce mode depuis une autre partie."));
    LireScores();
    EXPECT_EQ(G::MeilleurScore(1), "200");
    EXPECT_EQ(G::MeilleurNom(1), QStringLiteral("Zoé"));

    // The game's own points decide, not their rounded text shown and written: a record must be
    // greater than the number stored.
    const struct { const char* cas; const char* stocke; double points; bool ecrit; } cas[] = {
        {"equal points", "133", 133.0, false},
        {"133.33 points against 133", "133", 400.0 / 3, true},
        {"169.23 points against 169", "169", 169.23, true},
        {"168.6 points, shown 169, against 169", "169", 168.6, false},
    };
    for (const auto& c : cas) {
        ASSERT_TRUE(zel::ecrireFichierProfil(G::FichierIni, "Departements", {{"Score", c.stocke}, {"Nom", "Avant"}}));
        const QString affiche = zel::formatEntier(c.points);
        QString message;
        EXPECT_EQ(zel::EcrireMeilleurScore(G::JeuDépartements, {affiche, "Record", "01/01/25"}, &message, c.points), c.ecrit)
            << c.cas << ": " << message.toStdString();
        LireScores();
        EXPECT_EQ(G::MeilleurNom(2).toStdString(), c.ecrit ? "Record" : "Avant") << c.cas;
        EXPECT_EQ(G::MeilleurScore(2).toStdString(), c.ecrit ? affiche.toStdString() : c.stocke) << c.cas;
    }
    EXPECT_EQ(G::MeilleurScore(1), "200");
}

// An installed program run without a home folder: nowhere sensible to keep the user's scores.
TEST(FichierIni, WithoutAHomeARecordSaysSoAndIsWrittenNowhere)
{
    const QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    const bool avaitXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qunsetenv("HOME");
    qunsetenv("XDG_CONFIG_HOME");
    const QString racine = QStringLiteral("/.config/Zelmoria/Zelmoria.ini");
    const bool existaitALaRacine = QFileInfo::exists(racine);

    G::Réinitialiser();
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // A program folder that does not exist cannot hold the file: it would go to the user's folder.
    zel::fixerFichierIni(QDir(dossier.path()).filePath("absent"));
    EXPECT_TRUE(G::FichierIni.isEmpty()) << G::FichierIni.toStdString();
    LireScores();
    EXPECT_EQ(G::MeilleurScore(1), "0");
    QString message;
    EXPECT_FALSE(zel::EcrireMeilleurScore(G::JeuRégions, {"150", "Max", "05/03/24"}, &message));
    EXPECT_TRUE(message.contains(QStringLiteral("HOME"))) << message.toStdString();
    EXPECT_EQ(QFileInfo::exists(racine), existaitALaRacine);
    if (!existaitALaRacine)
        QDir(QStringLiteral("/.config/Zelmoria")).removeRecursively();

    qputenv("HOME", home);
    if (avaitXdg)
        qputenv("XDG_CONFIG_HOME", xdg);
    G::Réinitialiser();
}

// The end of a game and the score window read the scores without the lock, while another game may be
// renaming its new file over the old one: at any instant there is a file, old or new, and a read must
// find it, or the player is asked for a name for nothing and then told that another game did better.
TEST(FichierIni, ScoresReadWhileAnotherGameReplacesTheFileAreNeverMissing)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const Environnement env(QFile::encodeName(racine.path()), QFile::encodeName(racine.filePath("config")));
    G::Réinitialiser();
    // The user's file, with the file beside a program that has none standing in while it is missing.
    zel::fixerFichierIni(racine.filePath("programme"));
    const QString fichier = G::FichierIni;
    ASSERT_TRUE(fichier.startsWith(racine.filePath("config"))) << fichier.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).absolutePath()));
    const QByteArray contenu = "[Regions]\r\nScore=150\r\nNom=Zo\xE9\r\n";
    const auto deposer = [&](const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
    };
    ASSERT_TRUE(deposer(fichier));

    const pid_t autre = fork();
    ASSERT_GE(autre, 0);
    if (autre == 0) {
        // As a record does: a new file written beside the old one, then renamed over it.
        const QByteArray cible = QFile::encodeName(fichier);
        for (int n = 0;; ++n) {
            const QString temporaire = fichier + QStringLiteral(".nouveau") + QString::number(n % 2);
            if (!deposer(temporaire) || ::rename(QFile::encodeName(temporaire).constData(), cible.constData()) != 0)
                _exit(1);
        }
    }
    constexpr int lectures = 40000;
    int manques = 0;
    for (int i = 0; i < lectures; ++i) {
        LireScores();
        if (G::MeilleurScore(1) != "150" || G::MeilleurNom(1) != QStringLiteral("Zoé"))
            ++manques;
    }
    int statut = 0;
    const bool enCours = waitpid(autre, &statut, WNOHANG) == 0;
    kill(autre, SIGKILL);
    waitpid(autre, &statut, 0);
    EXPECT_TRUE(enCours) << "the other game stopped replacing the file";
    EXPECT_EQ(manques, 0) << "reads that found no scores, out of " << lectures;
    G::Réinitialiser();
}

// An installed game: the program's folder cannot hold the file, and the user's configuration folder
// does, whichever of HOME and XDG_CONFIG_HOME names it. Most users have HOME alone.
TEST(FichierIni, AnInstalledGameKeepsTheUsersScoresInTheirConfigurationFolder)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const QByteArray maison = QFile::encodeName(racine.filePath("maison")), xdg = QFile::encodeName(racine.filePath("xdg"));
    const struct { const char* cas; QByteArray home, xdg; const char* dossier; } cas[] = {
        {"HOME alone", maison, {}, "maison/.config"},
        {"XDG_CONFIG_HOME alone", {}, xdg, "xdg"},
        {"both", maison, xdg, "xdg"},
    };
    for (const auto& c : cas) {
        const Environnement env(c.home, c.xdg);
        G::Réinitialiser();
        // A program folder that does not exist stands for one that cannot be written, also as root.
        zel::fixerFichierIni(racine.filePath("programme"));
        EXPECT_TRUE(G::FichierIni.startsWith(racine.filePath(c.dossier) + "/") && G::FichierIni.endsWith("/Zelmoria.ini"))
            << c.cas << ": " << G::FichierIni.toStdString();
        QString erreur;
        EXPECT_TRUE(zel::EcrireMeilleurScore(G::JeuRégions, {"150", "Max", "05/03/24"}, &erreur))
            << c.cas << ": " << erreur.toStdString();
        EXPECT_EQ(zel::lireFichierProfil(G::FichierIni).valeur("Regions", "Score"), "150") << c.cas;
        QDir(racine.filePath(c.dossier)).removeRecursively();
    }
    G::Réinitialiser();
}
