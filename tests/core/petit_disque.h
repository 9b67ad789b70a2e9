#pragma once
// A full disk made for real: a small tmpfs mounted for the test, then filled up. Mounting needs root
// (as CI runs), or else a user namespace of the test's own, where the system lets an ordinary user
// have one; elsewhere the test says that it skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

class PetitDisque {
public:
    // Mounts a file system of `octets` bytes on a fresh folder, as root; false, with the reason, when
    // it cannot.
    bool monter(qint64 octets, std::string* raison)
    {
        if (::geteuid() != 0) {
            *raison = "mounting a small file system to fill it up needs root";
            return false;
        }
        return monterIci(octets, raison);
    }

    // The same for an ordinary user, in a user namespace and a mount namespace of this process's own,
    // with the same user and group inside. Only a process with a single thread may enter them, and it
    // cannot come back: call it in a child process.
    bool monterDansUnEspaceAPart(qint64 octets, std::string* raison)
    {
        const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            *raison = std::string("an ordinary user cannot have a mount of its own here (user namespace: ") +
                      std::strerror(errno) + ")";
            return false;
        }
        if (!ecrireDans("/proc/self/setgroups", "deny") || !ecrireDans("/proc/self/uid_map", uid + " " + uid + " 1")
            || !ecrireDans("/proc/self/gid_map", gid + " " + gid + " 1")) {
            *raison = std::string("the user namespace's map cannot be written: ") + std::strerror(errno);
            return false;
        }
        return monterIci(octets, raison);
    }

    ~PetitDisque()
    {
        if (monte_)
            ::umount2(QFile::encodeName(dossier_.path()).constData(), MNT_DETACH);
    }

    QString chemin(const QString& nom) const { return QDir(dossier_.path()).filePath(nom); }

    // Takes every byte that is left, in a file of its own; true once a write failed for want of space.
    bool remplir()
    {
        QFile f(chemin(QStringLiteral("remplissage")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray bloc(4096, 'r');
        while (f.write(bloc) == bloc.size()) {
        }
        return f.error() != QFileDevice::NoError;
    }

    // Gives the space back.
    void vider() { QFile::remove(chemin(QStringLiteral("remplissage"))); }

private:
    bool monterIci(qint64 octets, std::string* raison)
    {
        if (!dossier_.isValid()) {
            *raison = "no temporary folder";
            return false;
        }
        const std::string options = "size=" + std::to_string(octets) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(dossier_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.c_str()) != 0) {
            *raison = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
            return false;
        }
        monte_ = true;
        return true;
    }

    static bool ecrireDans(const char* fichier, const std::string& texte)
    {
        const int fd = ::open(fichier, O_WRONLY | O_CLOEXEC);
        const bool ecrit = fd >= 0 && ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
        if (fd >= 0)
            ::close(fd);
        return ecrit;
    }

    QTemporaryDir dossier_;
    bool monte_ = false;
};

// Runs `verifier` on a small disk of `octets` bytes: as root, in this process, on a real mount;
// otherwise in a child process with a mount of its own. Nothing, with the reason, when neither can
// be had (for GTEST_SKIP); otherwise whether the checks held (a child's failures are printed as they
// come).
inline std::optional<::testing::AssertionResult> surUnPetitDisque(qint64 octets,
                                                                  const std::function<void(PetitDisque&)>& verifier,
                                                                  std::string* raison)
{
    if (::geteuid() == 0) {
        PetitDisque disque;
        if (!disque.monter(octets, raison))
            return std::nullopt;
        verifier(disque);
        return ::testing::AssertionSuccess(); // its failures are this test's own
    }
    PetitDisque disque;
    int tube[2];
    if (::pipe(tube) != 0) {
        *raison = "no pipe";
        return std::nullopt;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        std::string pourquoi;
        if (!disque.monterDansUnEspaceAPart(octets, &pourquoi)) {
            (void)!::write(tube[1], pourquoi.data(), pourquoi.size());
            ::_exit(4);
        }
        ::close(tube[1]);
        verifier(disque);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(tube[1]);
    std::string pourquoi;
    char bloc[256];
    for (ssize_t n; (n = ::read(tube[0], bloc, sizeof bloc)) > 0;)
        pourquoi.append(bloc, static_cast<size_t>(n));
    ::close(tube[0]);
    int statut = 0;
    if (enfant < 0 || ::waitpid(enfant, &statut, 0) != enfant) {
        *raison = "no child process";
        return std::nullopt;
    }
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 4) {
        *raison = pourquoi;
        return std::nullopt;
    }
    if (WIFEXITED(statut) && WEXITSTATUS(statut) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the checks on a small disk of a child process failed (their messages are "
                                            "above), status "
                                         << statut;
}
