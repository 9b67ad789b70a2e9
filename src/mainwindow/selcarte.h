#pragma once
// The main map window: a left column of panels, labels and buttons, and the map at its right.
#include <QWidget>
#include "shared/barretaches.h"
#include "shared/tableau.h"
#include "toolkit/controlpack.h"
#include "toolkit/etiquette.h"
#include "toolkit/imagebox.h"
#include "toolkit/picturebox.h"

class QListWidget;
class QRadioButton;

class SelCarte : public QWidget {
    Q_OBJECT
public:
    // Builds the window as designed: every control at its design place and size, every picture set.
    explicit SelCarte(QWidget* parent = nullptr);

    // The whole start-up, once, before the window first shows.
    void Form_Load();

    // The map backup.
    void SauveCarte();
    void RechargeCarte();

    // Outer size of the window in twips: the client area plus the frame that the window system adds.
    double largeurExterieure() const;
    double hauteurExterieure() const;

    // Controls of the left column.
    tk::Cadre* Frame3;
    tk::PictureBox* Barre;
    tk::Etiquette* Points;
    QListWidget* ListePointé;
    tk::GradientFrame* ChoixJeu;
    zel::Tableau<QRadioButton*, 6> Choix;
    tk::GradientFrame* QuesRest;
    tk::PictureBox* BarreNbQ;
    tk::Etiquette* QRestantes;
    tk::GradientFrame* Réponses;
    tk::Etiquette* RepBonnes;
    tk::Etiquette* RepPourcent;
    tk::Etiquette* RepFausses;
    tk::GradientButton* Commencer;
    tk::GradientButton* Suivant;
    tk::GradientFrame* Cliquer;
    tk::Etiquette* NumDept;
    tk::Etiquette* Trouver;
    tk::GradientButton* Scores;
    tk::GradientButton* ModifChoix;
    tk::GradientButton* Quitter;
    tk::GradientButton* Apprendre;

    // The map and what lies on it.
    tk::PictureBox* Carte;
    zel::Tableau<tk::Etiquette*, 97> NomLieu; // only element 0 exists until the start-up creates the rest
    tk::Etiquette* Légende;
    zel::Tableau<tk::ImageBox*, 97> Depts;

    // Hidden picture holders.
    zel::Tableau<tk::PictureBox*, 7> Cartes;

    // Resource paths of the artwork.
    static QString cheminCarte(int i);     // i = 0..7; -1 the designed picture of Carte
    static QString cheminDepartement(int i);

private:
    void construire();
    void Choix_Click(int index);
    void Quitter_Click();
    void ChargeDonnées();

    // The platform's part of the sizing: the frame's height and width around the client area.
    double hauteurNonClient() const;
    double largeurNonClient() const;
    void setTailleExterieure(double largeur, double hauteur);
    void deplacerExterieur(double left, double top);
};
