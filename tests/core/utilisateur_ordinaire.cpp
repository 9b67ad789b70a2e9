/*
 * Runs permission checks as an ordinary account. As root, a forked child drops to "nobody"; as any
 * other user, the child keeps that user. commeUtilisateurOrdinaire makes a temporary folder, gives
 * it to that account, forks, points HOME and XDG_CONFIG_HOME into the folder, runs the callback
 * and turns the child's exit status into a gtest result. devenir and deuxComptesOrdinaires let a
 * test switch to one of two unrelated accounts itself.
 */
#include "utilisateur_ordinaire.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const passwd* utilisateurNobody() { return getpwnam("nobody"); }
} // namespace

bool devenir(const Compte& compte)
{
    // The order matters: the groups and the gid are dropped while still root, since after setuid
    // the process can no longer change them. The first failing call stops the chain and gives
    // false.
    return setgroups(0, nullptr) == 0 && setgid(compte.gid) == 0 && setuid(compte.uid) == 0;
}

bool deuxComptesOrdinaires(Compte& premier, Compte& second, std::string* raison)
{
    const passwd* nobody = utilisateurNobody();
    if (geteuid() != 0 || !nobody) {
        *raison = geteuid() != 0 ? "two accounts sharing a folder need root, to become them"
                                 : "there is no user \"nobody\" to drop to";
        return false;
    }
    premier = {nobody->pw_uid, nobody->pw_gid};
    // The numbers one below nobody's are used as they are; nothing checks that an account with
    // them exists.
    second = {nobody->pw_uid - 1, nobody->pw_gid - 1};
    return true;
}

bool utilisateurOrdinaireDisponible(std::string* raison)
{
    // A user that is not root is already ordinary, so nothing more is needed.
    if (geteuid() != 0 || utilisateurNobody())
        return true;
    if (raison)
        *raison = "running as root and there is no user \"nobody\" to drop to: permissions cannot be checked";
    return false;
}

::testing::AssertionResult commeUtilisateurOrdinaire(const std::function<void(const QString& dossier)>& f)
{
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return ::testing::AssertionFailure() << "no temporary folder: " << dossier.errorString().toStdString();
    // Only root drops to nobody. Any other user stays as it is, and the folder is already theirs,
    // so there is no chown.
    const passwd* nobody = geteuid() == 0 ? utilisateurNobody() : nullptr;
    if (geteuid() == 0 && !nobody)
        return ::testing::AssertionFailure() << "no user \"nobody\"";
    const QByteArray chemin = QFile::encodeName(dossier.path());
    if (nobody && chown(chemin.constData(), nobody->pw_uid, nobody->pw_gid) != 0)
        return ::testing::AssertionFailure() << "cannot give " << chemin.constData() << " to nobody";

    // Flushed before the fork so that buffered output is not written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t enfant = fork();
    if (enfant < 0)
        return ::testing::AssertionFailure() << "fork failed";
    if (enfant == 0) {
        // Exit status 3 is kept for this case so the parent can tell a failed switch from failed
        // checks.
        if (nobody && !devenir({nobody->pw_uid, nobody->pw_gid}))
            _exit(3);
        // The user's own places, inside the folder: root's home cannot be written by nobody.
        setenv("HOME", chemin.constData(), 1);
        setenv("XDG_CONFIG_HOME", (chemin + "/config").constData(), 1);
        f(dossier.path());
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit skips the static destructors and atexit handlers copied from the parent, so the
        // child does not remove the QTemporaryDir the parent still owns. HasFailure reports the
        // expectations that f made in this process.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int statut = 0;
    waitpid(enfant, &statut, 0);

    // Whatever the child left read-only must go too, also when the tests are not run as root.
    QDirIterator it(dossier.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    // The owner gets back every permission, so that QTemporaryDir can enter and delete whatever
    // the checks locked.
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 0)
        return ::testing::AssertionSuccess();
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 3)
        return ::testing::AssertionFailure() << "the child could not become nobody";
    // statut is the raw waitpid status, which also covers a child killed by a signal.
    return ::testing::AssertionFailure() << "the checks run as " << (nobody ? "nobody" : "this user")
                                         << " failed (their messages are above), status " << statut;
}
