// The end of a game and the best-score update.
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Résultat() {}
