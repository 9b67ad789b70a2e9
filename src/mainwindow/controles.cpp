// The answer checks of the regions, departments, rivers, prefectures and sub-prefectures.
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Régions() {}
void SelCarte::Départements() {}
void SelCarte::Rivières() {}
void SelCarte::Préfectures() {}
void SelCarte::Sous_Préfectures() {}
