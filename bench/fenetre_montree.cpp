// The game's own start-up, ended as soon as its main window is on the screen: the child process
// that bench_demarrage times from its launch to the line it prints.
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include "mainwindow/selcarte.h"
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"

namespace {
class Guetteur : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
            std::fputs("montree\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};
} // namespace

int main(int argc, char* argv[])
{
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    return executerProtege([] {
        SelCarte fenetre;
        fenetre.Form_Load();
        fenetre.winId();
        Guetteur guetteur;
        fenetre.windowHandle()->installEventFilter(&guetteur);
        fenetre.show();
        return QApplication::exec();
    });
}
