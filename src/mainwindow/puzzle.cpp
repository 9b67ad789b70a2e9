// The region puzzle: a department piece flies into its region.
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::DébutPuzzle() {}
void SelCarte::PuzRégions() {}
