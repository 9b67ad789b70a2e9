// "Scores": the score and about window, shown modally.
#include "mainwindow/selcarte.h"
#include "scorewindow/scorezelmo.h"

void SelCarte::Scores_Click()
{
    if (!scoreZelmo_)
        scoreZelmo_ = new ScoreZelmo(this);
    scoreZelmo_->Form_Load();
    scoreZelmo_->exec();
}
