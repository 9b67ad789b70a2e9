// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>

#include <memory>
#include "toolkit/application.h"
#include "toolkit/bureauqt.h"
#include "mainwindow/selcarte.h"

int main(int argc, char* argv[])
{
    ZelApplication app(argc, argv);
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    return executerProtege([] {
        SelCarte fenetre;
        fenetre.Form_Load(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
}
