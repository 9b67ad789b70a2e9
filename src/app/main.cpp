// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>
#include <QFontDatabase>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#ifdef ZEL_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"
#include "toolkit/icone.h"
#include "mainwindow/selcarte.h"

int main(int argc, char* argv[])
{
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
    // built: the fonts' configuration, then, once the application exists, the list of the fonts and
    // the icon. The window's first texts wait for the list if it is not ready.
    std::mutex verrou;
    std::condition_variable_any signal;
    bool applicationPrete = false;
    std::jthread preparation([&](std::stop_token arret) {
#ifdef ZEL_FONTCONFIG
        FcInit();
#endif
        std::unique_lock attente(verrou);
        if (!signal.wait(attente, arret, [&] { return applicationPrete; }))
            return; // no application after all
        attente.unlock();
        QFontDatabase::families();
        tk::imageIcone();
    });
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    {
        const std::lock_guard garde(verrou);
        applicationPrete = true;
    }
    signal.notify_one();
    const int statut = executerProtege([] {
        SelCarte fenetre;
        fenetre.Form_Load(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
    // The helper reads the fonts' list of this application: when the program ends right after its
    // start-up, it may not have begun yet, and must not find the application gone.
    preparation.join();
    return statut;
}
