// The mode choice and the start of a game.
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Choix_Click(int index)
{
    ModeJeu = index;
    static const int cartes[] = {1, 2, 3, 4, 5, 6, 7};
    NumCarte = cartes[ModeJeu - 1];
    NumDept->setVisible(Mode(ModeJeu).numeroVisible);
}

void SelCarte::Commencer_Click()
{
}
