// The game started beside a broken or missing place data file stops at start-up, names the problem
// on standard error and exits with a non-zero status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include "shared/zelglobal.h"

namespace {

const QByteArray kPrefecturesCassees = "01,Bourg-en-Bresse,(Ain),100,200,0\r\n02,Laon,(Aisne),300,4x2,0\r\n";
const QByteArray kFichiers[] = {
    "Bretagne,,,,,,,,,100,200,255\r\n",
    "01,Ain,100,200,255\r\n",
    "01,Bourg-en-Bresse,(Ain),100,200,0\r\n",
    "01,Belley,(Ain),100,200\r\n",
    "Loire,100,200\r\n",
    "01,Ain,100,2000,255\r\n",
};

struct Resultat {
    int statut = 0;
    QString erreurs;
    QString dossier;
};

// Runs a copy of the game in a folder holding the six data files, less the one numbered `absent`,
// the one numbered `casse` (if any) holding `octets`.
Resultat lancer(int absent, int casse = 0, const QByteArray& octets = {})
{
    QTemporaryDir dossier;
    EXPECT_TRUE(dossier.isValid());
    const QDir d(dossier.path());
    const QString jeu = d.filePath(QStringLiteral("zelmoria"));
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEL_GAME_EXE), jeu));
    QFile::setPermissions(jeu, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (int c = 1; c <= 6; ++c) {
        if (c == absent)
            continue;
        QFile f(d.filePath(QString::fromUtf8(ZelGlobal::Mode(c).fichier)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c == casse ? octets : kFichiers[c - 1]);
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dossier.path());
    p.start(jeu, {});
    EXPECT_TRUE(p.waitForStarted(10000));
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the game did not stop";
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
            QFileInfo(dossier.path()).canonicalFilePath()};
}

} // namespace

TEST(DonneesCassees, ABrokenFieldStopsTheStartUpNamingFileRecordAndField)
{
    const Resultat r = lancer(0, 3, kPrefecturesCassees);
    EXPECT_NE(r.statut, 0);
    EXPECT_TRUE(r.erreurs.contains(
        QStringLiteral("Pref-N.ZMDX, ligne 2, enregistrement 2, champ 5 (Y) : « 4x2 » n'est pas un nombre")))
        << r.erreurs.toStdString();
}

TEST(DonneesCassees, AMissingFileStopsTheStartUpNamingItsFullPath)
{
    const Resultat r = lancer(5);
    EXPECT_NE(r.statut, 0);
    const QString chemin = QDir::toNativeSeparators(QDir(r.dossier).filePath(QStringLiteral("Rivr-N.ZMDX")));
    EXPECT_TRUE(r.erreurs.contains(chemin + QStringLiteral(" : le fichier ne peut pas être ouvert")))
        << r.erreurs.toStdString();
}

TEST(DonneesCassees, AFileSavedAsUtf16StopsTheStartUpWithTheWholeMessage)
{
    // As a Windows editor saves it: a byte-order mark, then a NUL after every ASCII letter.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const Resultat r = lancer(0, 1, utf16(QString::fromUtf8(kFichiers[0])));
    EXPECT_NE(r.statut, 0);
    EXPECT_TRUE(r.erreurs.contains(QStringLiteral("Zelmoria : erreur d'exécution : Regn.ZMDX, ligne 1, enregistrement 1, "
                                                  "champ 10 (X) : « \\x001\\x000\\x000\\x00 » n'est pas un nombre\n")))
        << r.erreurs.toStdString();
}
