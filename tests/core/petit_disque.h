#pragma once
// A full disk made for real: a small tmpfs mounted for the test, then filled up. Mounting needs root
// (as CI runs); elsewhere the test says that it skipped.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class PetitDisque {
public:
    // Mounts a file system of `octets` bytes on a fresh folder; false, with the reason, when it cannot.
    bool monter(qint64 octets, std::string* raison)
    {
        if (::geteuid() != 0) {
            *raison = "mounting a small file system to fill it up needs root";
            return false;
        }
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
    QTemporaryDir dossier_;
    bool monte_ = false;
};
