#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>
#include "shared/runtime.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"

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
    QStandardPaths::setTestModeEnabled(true);
    const QString configuration =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath("Zelmoria.ini");
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    EXPECT_EQ(zel::cheminFichierIni(dossier.path()), QDir(dossier.path()).filePath("Zelmoria.ini"));
    EXPECT_EQ(zel::cheminFichierIni(QDir(dossier.path()).filePath("absent")), configuration);

    if (geteuid() != 0) { // root may write anywhere
        QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_EQ(zel::cheminFichierIni(dossier.path()), configuration);
        QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(QDir(dossier.path()).filePath("Zelmoria.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setPermissions(QFile::ReadOwner);
        EXPECT_EQ(zel::cheminFichierIni(dossier.path()), configuration);
    }
}
