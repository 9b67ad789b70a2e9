#include "carte_retenue.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include "outils_partie.h"

namespace essai {

CarteRetenue::CarteRetenue(const QString& carte)
{
    QFile f(carte);
    if (f.open(QIODevice::ReadOnly))
        texte_ = f.readAll();
    EXPECT_FALSE(texte_.isEmpty()) << carte.toStdString() << " cannot be read";
    chemin_ = QFile::encodeName(dossier_.filePath(QStringLiteral("carte.svg")));
    EXPECT_EQ(::mkfifo(chemin_.constData(), 0600), 0) << "no named pipe: " << std::strerror(errno);
    picture_ = tk::Picture::fichier(QFile::decodeName(chemin_));
}

CarteRetenue::~CarteRetenue()
{
    if (fd_ < 0)
        fd_ = ::open(chemin_.constData(), O_WRONLY | O_NONBLOCK); // succeeds only if a reader waits
    if (fd_ >= 0)
        ::close(fd_);
    ::unlink(chemin_.constData());
}

bool CarteRetenue::attendreLecteur()
{
    // Opened for writing without waiting, the pipe refuses (ENXIO) until it has a reader.
    const QDeadlineTimer limite(AttenteMaxSecondes * 1000);
    while (fd_ < 0) {
        fd_ = ::open(chemin_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd_ < 0 && (errno != ENXIO || limite.hasExpired()))
            return false;
        if (fd_ < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

void CarteRetenue::livrer()
{
    if (fd_ < 0)
        return;
    // A reader that has read the whole document may close before the last blank line is written:
    // that write then fails (EPIPE) instead of ending the test program.
    struct sigaction ignorer = {}, avant = {};
    ignorer.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignorer, &avant);
    for (qsizetype fait = 0; fait < texte_.size();) {
        const ssize_t n = ::write(fd_, texte_.constData() + fait, static_cast<size_t>(texte_.size() - fait));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        fait += n;
    }
    ::sigaction(SIGPIPE, &avant, nullptr);
    ::close(fd_);
    fd_ = -1;
}

} // namespace essai
