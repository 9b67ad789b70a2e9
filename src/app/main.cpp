// Zelmoria: learning the geography of metropolitan France on maps.
#include <QApplication>

#include "toolkit/application.h"
#include "mainwindow/selcarte.h"

int main(int argc, char* argv[])
{
    ZelApplication app(argc, argv);
    return executerProtege([] {
        SelCarte fenetre;
        fenetre.charger(); // the whole start-up, before the window first shows
        fenetre.show();
        return QApplication::exec();
    });
}
