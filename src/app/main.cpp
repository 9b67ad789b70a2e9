// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>
#include <QFontDatabase>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>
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
    // The start-up's helper threads allocate little, and briefly: they share the one heap rather
    // than each opening a heap of its own that would stay.
    mallopt(M_ARENA_MAX, 1);
#endif
#ifdef ZEL_FONTCONFIG
    // The fonts' configuration is read on the second core while the application connects to the
    // display: the window's first texts need it, and it is about a sixth of the start-up's work.
    std::jthread polices([] { FcInit(); });
#endif
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
#ifdef ZEL_FONTCONFIG
    polices.join();
#endif
    // And, now that the application exists, the list of the fonts and the icon, while the window is
    // built (its first texts wait for the list if it is not ready).
    std::jthread icone([] {
        QFontDatabase::families();
        tk::imageIcone();
    });
    return executerProtege([] {
        SelCarte fenetre;
        fenetre.Form_Load(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
}
