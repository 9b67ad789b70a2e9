// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <memory>
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"
#include "mainwindow/selcarte.h"

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // The map's images are allocated and freed whole during a game. glibc would move such blocks
    // into its heap after the first is freed, where they stay counted against the process long
    // after: a fixed threshold keeps every large block mapped on its own and gives it back at once.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    return executerProtege([] {
        SelCarte fenetre;
        fenetre.Form_Load(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
}
