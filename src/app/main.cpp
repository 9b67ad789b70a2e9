// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#ifdef ZEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"
#include "toolkit/icone.h"
#include "toolkit/memoirefenetre.h"
#include "toolkit/twips.h"
#include "mainwindow/selcarte.h"

namespace {

// Whether Qt would find no display at all: no platform named (QT_QPA_PLATFORM, -platform), no X11
// display (DISPLAY, -display) and no Wayland one (WAYLAND_DISPLAY, or a Wayland session, where Qt
// looks for the compositor's usual socket). Only the environment and the arguments are read.
bool sansAffichage(int argc, char* argv[])
{
    const auto defini = [](const char* nom) {
        const char* valeur = std::getenv(nom);
        return valeur && *valeur;
    };
    if (defini("QT_QPA_PLATFORM") || defini("DISPLAY") || defini("WAYLAND_DISPLAY"))
        return false;
    if (const char* session = std::getenv("XDG_SESSION_TYPE"); session && std::strcmp(session, "wayland") == 0)
        return false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i]; // Qt reads --x as -x
        if (std::strncmp(a, "-platform", 9) == 0 || std::strcmp(a, "-display") == 0)
            return false;
    }
    return true;
}

// Qt aborts when the display it is given cannot be opened, after saying why: the program then ends
// with status 1, as without any display.
QtMessageHandler messagesQt = nullptr;
void messageAffichage(QtMsgType type, const QMessageLogContext& contexte, const QString& texte)
{
    messagesQt(type, contexte, texte);
    if (type == QtFatalMsg) {
        std::fputs("Zelmoria : l'affichage graphique n'a pas pu être ouvert.\n", stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (sansAffichage(argc, argv)) {
        std::fputs("Zelmoria : aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY ne sont pas définies).\n",
                   stderr);
        return EXIT_FAILURE;
    }
#ifdef __GLIBC__
    // The map's images are allocated and freed whole during a game. glibc would move such blocks
    // into its heap after the first is freed, where they stay counted against the process long
    // after: a fixed threshold keeps every large block mapped on its own and gives it back at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Two heaps: the start-up's first helper thread allocates in a heap of its own while the window is
    // built in the main one (with one heap for both, each would wait on the other at every
    // allocation), and later threads share these two rather than each opening a heap that would stay.
    mallopt(M_ARENA_MAX, 2);
#endif
    // Prepared on another core while the application connects to the display and the window is
    // built: the fonts' configuration; once the application exists, the list of the fonts, the
    // families that stand in for a character missing from the window's font (dear, and looked up
    // once for every thread), and the icon; as soon as the window has its size, the memory it is
    // painted into, while the start-up goes on. The window's first texts wait for the list if it is
    // not ready.
    std::mutex verrou;
    std::condition_variable_any signal;
    bool applicationPrete = false;
    bool fenetrePrete = false;
    std::span<const uchar> memoireFenetre;
    std::jthread preparation([&](std::stop_token arret) {
#ifdef ZEL_FONTCONFIG
        FcInit();
#endif
        std::unique_lock attente(verrou);
        if (!signal.wait(attente, arret, [&] { return applicationPrete; }))
            return; // no application after all
        attente.unlock();
        QFontDatabase::families();
        QFontMetrics(tk::police("Arial", 12, true)).height();
        tk::imageIcone();
        attente.lock();
        if (!signal.wait(attente, arret, [&] { return fenetrePrete; }))
            return; // no window after all
        attente.unlock();
        tk::engagerPages(memoireFenetre);
    });
    messagesQt = qInstallMessageHandler(messageAffichage);
    ZelApplication app(argc, argv);
    qInstallMessageHandler(messagesQt);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    {
        const std::lock_guard garde(verrou);
        applicationPrete = true;
    }
    signal.notify_one();
    const int statut = executerProtege([&] {
        SelCarte fenetre;
        QObject::connect(&fenetre, &SelCarte::dimensionnee, &fenetre, [&] {
            {
                const std::lock_guard garde(verrou);
                memoireFenetre = tk::memoireDePeinture(&fenetre);
                fenetrePrete = true;
            }
            signal.notify_one();
        }, Qt::SingleShotConnection);
        fenetre.Form_Load(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
    // The helper reads the fonts' list of this application: when the program ends right after its
    // start-up, it may not have begun yet, and must not find the application gone. It no longer
    // waits for a window that did not come.
    preparation.request_stop();
    preparation.join();
    return statut;
}
