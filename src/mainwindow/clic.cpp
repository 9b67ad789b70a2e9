// The press on the map, the wait for the player, the bar of answers and the points.
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Carte_MouseDown(int, int, double, double) {}
void SelCarte::Suivant_Click() {}
void SelCarte::Légende_Click() {}
void SelCarte::DessineBarre() {}
void SelCarte::CalculePoints() {}
