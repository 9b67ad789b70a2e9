#pragma once
// The score and about window: the best score of each mode, its holder and its date, the title and
// the version, over 256 bands of the colour ramp.
#include <QDialog>
#include "shared/tableau.h"
#include "toolkit/controlpack.h"
#include "toolkit/etiquette.h"
#include "toolkit/imagebox.h"

class ScoreZelmo : public QDialog {
    Q_OBJECT
public:
    // Builds the window as designed, placeholders included; Form_Load fills it.
    explicit ScoreZelmo(QWidget* parent = nullptr);

    // Places the window and fills the scores again from the settings file; every opening runs it.
    void Form_Load();
    // The background: the ramp's 256 entries as bands, red at the top, magenta at the bottom.
    void Form_Paint();
    // "Fermer".
    void OkApropos_Click();

    // Outer size in twips: the client area plus the frame that the window system adds, from the first
    // opening on.
    double largeurExterieure() const;
    double hauteurExterieure() const;

    tk::GradientLabel* vkLabel1;
    tk::Etiquette* Label1;
    tk::ImageBox* Image1;
    tk::GradientButton* OkApropos;
    zel::Tableau<tk::Etiquette*, 1> Label2;     // 0 the version, 1 the legal notice
    tk::GradientFrame* vkFrame1;
    zel::Tableau<tk::GradientFrame*, 6> vkScore; // by mode, 1..6
    // The inner panels and static labels keep the indexes of the design, which follow no rule.
    zel::Tableau<tk::GradientFrame*, 11> vkFrame2;
    zel::Tableau<tk::Etiquette*, 11> Label3;
    zel::Tableau<tk::Etiquette*, 6> SPoints;     // by mode, 1..6
    zel::Tableau<tk::Etiquette*, 6> SNom;
    zel::Tableau<tk::Etiquette*, 6> SDate;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    // The frame's widths in pixels: as Qt knows them once the window has shown, before that as the
    // window system told them when the window was first made (on X11 the window manager frames a
    // window only when it maps).
    QMargins cadre() const;
    // Puts the frame's left edge, then its top edge, at these twips of the screen.
    void placerCadre(float gauche, float haut);

    QMargins cadreSystème_;
};
