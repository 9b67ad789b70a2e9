#include "scorewindow/scorezelmo.h"

ScoreZelmo::ScoreZelmo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("A propos de Zelmoria"));
}

void ScoreZelmo::Form_Load()
{
}
