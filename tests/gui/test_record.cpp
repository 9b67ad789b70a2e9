// A record made at the end of a whole game, through the game's own path, when the settings file
// cannot take it: a full disk, or another game that stored a better score while the name was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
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

// Another program holding the lock of a settings file, as another game does while it writes: a child
// process that takes it and keeps it until it is let go, or for 20 s at most.
class AutreProgramme {
public:
    explicit AutreProgramme(const QString& verrou)
    {
        int prêt[2], fin[2];
        if (::pipe(prêt) != 0 || ::pipe(fin) != 0)
            return;
        const QByteArray nom = QFile::encodeName(verrou);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(prêt[0]);
            ::close(fin[1]);
            const int fd = ::open(nom.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            (void)!::write(prêt[1], "v", 1);
            pollfd attente{fin[0], POLLIN, 0};
            ::poll(&attente, 1, 20000);
            ::_exit(0);
        }
        ::close(prêt[1]);
        ::close(fin[0]);
        fin_ = fin[1];
        char c = 0;
        tenu_ = pid_ > 0 && ::read(prêt[0], &c, 1) == 1;
        ::close(prêt[0]);
    }
    ~AutreProgramme()
    {
        lâcher();
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool tenu() const { return tenu_; }
    void lâcher()
    {
        if (fin_ >= 0)
            ::close(std::exchange(fin_, -1));
    }

private:
    pid_t pid_ = -1;
    int fin_ = -1;
    bool tenu_ = false;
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

// While another program holds the settings file's lock, the record waits for it: meanwhile the window
// is drawn as it changes, shows a busy cursor, and takes no press, no key and no close; once the other
// program lets go, the record is written, and the close asked meanwhile ends the program.
TEST_F(Record, WhileAnotherProgramHoldsTheLockTheWindowStaysDrawnBusyAndTakesNoPress)
{
    AutreProgramme autre(FichierIni + QStringLiteral(".lock"));
    ASSERT_TRUE(autre.tenu());
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Léa");

    // Looks at the window every few milliseconds from the moment the name is typed: whatever runs
    // before the record is written runs during the wait.
    struct Peinture : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } peinture;
    f->Trouver->installEventFilter(&peinture);
    QTimer regard;
    int tours = 0, occupés = 0, peinturesPendant = 0;
    regard.setInterval(10);
    QObject::connect(&regard, &QTimer::timeout, [&] {
        if (!ini().valeur("Regions", "Nom").isEmpty())
            return; // written: the wait is over
        ++tours;
        occupés += QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (tours == 1) {
            // A press on "Commencer", a key, and a close, as the window system brings them.
            const QPoint centre = f->Commencer->mapTo(f.get(), f->Commencer->rect().center());
            QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, centre);
            QTest::keyClick(f->windowHandle(), Qt::Key_Space);
            QCloseEvent fermeture;
            QCoreApplication::sendEvent(f->windowHandle(), &fermeture);
            peinture.n = 0;
            f->Trouver->update();
        } else if (tours == 20) {
            peinturesPendant = peinture.n;
            autre.lâcher();
        }
    });
    répondeur.pendant = [&] { regard.start(); };

    bool revenu = false;
    const int code = essai::exécuterProgramme([&] {
        jouerToutJuste();
        revenu = true;
    });
    regard.stop();
    f->Trouver->removeEventFilter(&peinture);

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(revenu);
    EXPECT_GE(tours, 20) << "nothing ran while the record waited for the lock";
    EXPECT_EQ(occupés, tours) << "the cursor did not show the wait";
    EXPECT_GT(peinturesPendant, 0) << "the window was not drawn during the wait";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The press, the key and the close changed nothing during the wait: the game did not start again,
    // the record was written, and the window closed only then.
    EXPECT_EQ(f->Trouver->caption(), QStringLiteral("Terminé !"));
    EXPECT_TRUE(f->ChoixJeu->isEnabled());
    EXPECT_EQ(répondeur.messages.size(), 0) << répondeur.messages.join(' ').toStdString();
    EXPECT_EQ(ini().valeur("Regions", "Nom"), QStringLiteral("Léa"));
    EXPECT_EQ(ini().valeur("Regions", "Score"), QStringLiteral("200"));
    EXPECT_FALSE(f->isVisible());
}

// A record is a game's points strictly above the whole number stored, not their rounded text: 16
// regions right out of 22 make 145.45 points, shown and written as "145", and beat a stored 145.
TEST_F(Record, AFractionalScoreBeatsTheSameWholeNumberStored)
{
    ASSERT_TRUE(zel::ecrireFichierProfil(FichierIni, QStringLiteral("Regions"),
                                         {{"Score", "145"}, {"Nom", "Zoé"}, {"Date", "05/03/24"}}));
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Léa");
    // Each wrong answer waits for "Suivant >>>".
    QTimer suivant;
    QObject::connect(&suivant, &QTimer::timeout, [&] {
        if (f->Suivant->isVisible() && f->Suivant->isEnabled())
            f->Suivant->click();
    });
    suivant.start(5);
    commencer(JeuRégions);
    const int n = NbQuestions(JeuRégions);
    ASSERT_EQ(n, 22);
    for (int q = 1; q <= n; ++q) {
        const int place = q <= 16 ? q : q % n + 1; // the last six pressed on another region
        presser(pixelDeCouleur(RegCouleur(place), RegXY(place, 1), RegXY(place, 2)));
    }
    ASSERT_EQ(f->Trouver->caption(), QStringLiteral("Terminé !"));
    EXPECT_EQ(répondeur.saisies, 1);
    EXPECT_EQ(répondeur.invitation.value(5), QStringLiteral("Vous obtenez 145 points !"));
    EXPECT_EQ(répondeur.messages, QStringList());
    EXPECT_EQ(ini().valeur("Regions", "Score"), QStringLiteral("145"));
    EXPECT_EQ(ini().valeur("Regions", "Nom"), QStringLiteral("Léa"));
}
