// A record made at the end of a whole game, through the game's own path, when the settings file
// cannot take it: a full disk, or another game that stored a better score while the name was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include "../core/petit_disque.h"
#include "outils_partie.h"
#include "shared/profil.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;
using essai::Répondeur;

namespace {

class Record : public essai::FenêtreDeJeu {
protected:
    // A regions game answered right throughout: 200 points, a record, a name typed.
    void jouerToutJuste()
    {
        commencer(JeuRégions);
        for (int q = 1; q <= NbQuestions(JeuRégions); ++q)
            presser(pixelDeCouleur(RegCouleur(q), RegXY(q, 1), RegXY(q, 2)));
        ASSERT_EQ(f->Trouver->caption(), QStringLiteral("Terminé !"));
    }

    static QByteArray lire(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

} // namespace

TEST_F(Record, AFullDiskIsReportedAndTheSettingsFileKeepsEveryByte)
{
    PetitDisque disque;
    std::string raison;
    if (!disque.monter(64 * 1024, &raison))
        GTEST_SKIP() << raison;
    FichierIni = disque.chemin(QStringLiteral("Zelmoria.ini"));
    const QByteArray avant = "[Autre programme]\r\ncle=1\r\n[Regions]\r\nScore=150\r\nNom=Zo\xE9\r\nDate=05/03/24\r\n"
                             "[Rivieres]\r\nScore=90\r\nNom=Max\r\nDate=06/03/24\r\n";
    {
        QFile f(FichierIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(avant);
    }
    ASSERT_TRUE(disque.remplir());

    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Léa");
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 1);
    ASSERT_EQ(répondeur.messages.size(), 1);
    const QString& message = répondeur.messages[0];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Le meilleur score n'a pas été enregistré."))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(FichierIni))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("le disque est plein"))) << message.toStdString();
    EXPECT_EQ(lire(FichierIni), avant);
}

TEST_F(Record, AnotherGameThatStoredABetterScoreWhileTheNameWasTypedKeepsIt)
{
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Léa");
    // While this game's box is open, another game of the same mode stores its own 200 points.
    QString annuler;
    répondeur.pendant = [&] {
        if (auto* boutons = QApplication::activeModalWidget()->findChild<QDialogButtonBox*>())
            annuler = boutons->button(QDialogButtonBox::Cancel)->text();
        ASSERT_TRUE(zel::ecrireFichierProfil(FichierIni, QStringLiteral("Regions"),
                                             {{"Score", "200"}, {"Nom", "Zoé"}, {"Date", "05/03/24"}}));
    };
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 1);
    ASSERT_EQ(répondeur.messages.size(), 1);
    EXPECT_EQ(répondeur.messages[0], QStringLiteral("Le meilleur score n'a pas été enregistré.\n\nEntre-temps, Zoé a "
                                                    "enregistré 200 points dans ce mode depuis une autre partie."));
    EXPECT_EQ(ini().valeur("Regions", "Nom"), QStringLiteral("Zoé"));
    EXPECT_EQ(annuler, QStringLiteral("Annuler")); // the box speaks the player's language
}
