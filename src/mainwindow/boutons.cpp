// The buttons that act on the window as a whole.
#include <QCloseEvent>
#include <QCoreApplication>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"

using namespace ZelGlobal;

void SelCarte::Apprendre_Click()
{
    Carte->setPicture(Cartes(7)->picture());
}

void SelCarte::ModifChoix_Click()
{
    // A check that waits keeps waiting: only a new game, or the end of the program, abandons it.
    Suivant->hide();
    ChoixJeu->setEnabled(true);
    Commencer->show();
    Carte->setActif(false);
    for (int i = 1; i <= 97; ++i)
        if (tk::ImageBox* d = Depts.existant(i))
            d->hide();
}

void SelCarte::Quitter_Click()
{
    abandonnerAttente();
    QCoreApplication::exit(0);
}

void SelCarte::closeEvent(QCloseEvent* e)
{
    abandonnerAttente();
    QWidget::closeEvent(e);
}
