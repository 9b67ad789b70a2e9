// The buttons that act on the window as a whole.
#include <QCoreApplication>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Apprendre_Click() {}
void SelCarte::ModifChoix_Click() {}

void SelCarte::Quitter_Click()
{
    QCoreApplication::exit(0);
}
