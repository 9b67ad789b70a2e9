#pragma once
// The main map window: a left column of panels, labels and buttons, and the map at its right.
#include <QWidget>
#include <functional>
#include <memory>
#include "shared/barretaches.h"
#include "shared/tableau.h"
#include "toolkit/controlpack.h"
#include "toolkit/etiquette.h"
#include "toolkit/imagebox.h"
#include "toolkit/picturebox.h"
#include "toolkit/preparation.h"

class QEventLoop;
class QListWidget;
class QRadioButton;
class ScoreZelmo;

// Controls made the first time they are asked for, by a maker given once: a game shows few of the
// map's pieces and place labels, and the start-up makes none of them. existant() does not make one.
template <class T, int Haut>
class ControlesALaDemande {
public:
    T* operator()(int i)
    {
        T*& c = d_(i);
        if (!c && faire_)
            c = faire_(i);
        return c;
    }
    T* existant(int i) const { return d_(i); }
    void poser(int i, T* c) { d_(i) = c; }
    void fabrique(std::function<T*(int)> faire) { faire_ = std::move(faire); }

private:
    zel::Tableau<T*, Haut> d_;
    std::function<T*(int)> faire_;
};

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

    // Mode choice and game start (jeu.cpp).
    void Choix_Click(int index);
    void Commencer_Click();

    // The press on the map, the wait for the player, the bar and the points (clic.cpp).
    void Carte_MouseDown(int bouton, int shift, double x, double y);
    void Suivant_Click();
    void Légende_Click();
    void DessineBarre();
    void CalculePoints();

    // The answer checks of modes 1 to 5 (controles.cpp).
    void Régions();
    void Départements();
    void Rivières();
    void Préfectures();
    void Sous_Préfectures();

    // The region puzzle (puzzle.cpp): its game start and its answer.
    void DébutPuzzle();
    void PuzRégions();

    // The end of a game (resultat.cpp).
    void Résultat();

    // The window's buttons (boutons.cpp; the score window's in fenetrescores.cpp).
    void Apprendre_Click();
    void ModifChoix_Click();
    void Scores_Click();
    void Quitter_Click();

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
    ControlesALaDemande<tk::Etiquette, 97> NomLieu; // 1 to 97: null until the start-up is done
    tk::Etiquette* Légende;
    ControlesALaDemande<tk::ImageBox, 97> Depts;

    // Hidden picture holders.
    zel::Tableau<tk::PictureBox*, 7> Cartes;

    // The system beep of the river check; tests count it.
    std::function<void()> Bip = &SelCarte::bipSystème;

    // Resource paths of the artwork.
    static QString cheminCarte(int i);     // i = 0..7; -1 the designed picture of Carte
    static QString cheminDepartement(int i);

signals:
    // During the start-up, as soon as the window has the size it shows at.
    void dimensionnee();

protected:
    // Closing the window ends a wait under way, then the program.
    void closeEvent(QCloseEvent* e) override;

private:
    void construire();
    void ChargeDonnées();

    // The question NumQuestion of the mode in NumDept and Trouver.
    void AfficherQuestion();
    void lancerPartie();
    void débutDifféré();
    void calculerEtAfficherPoints();

    // The checks' shared steps.
    struct Marque;
    void ContrôleCouleur(int32_t couleur, int x, int y, const QString& ligne, const QString& nomÉtiquette);
    void ContrôleVille(int x, int y, int tolérance, int rayon, const QString& nom);
    void ContrôleMarque(bool juste, int x, int y, const Marque& m, const QString& ligne);
    void CompterRéponse(bool juste);
    // A line of the answer list: the verdict, a blank and the place; the new line selected.
    void Lister(const QString& ligne);
    void RéponseSuivante(const QString& ligne);

    // The wait for the player after a wrong answer: false when it was abandoned (another game
    // started, another mode chosen, the program ending); the check then returns without acting.
    bool AttendreJoueur(int partie);
    void FinAttente();
    bool partieEnCours(int partie) const;
    void abandonnerAttente();
    static void bipSystème();

    // The pieces and place labels of the map, as the design and the start-up make them.
    tk::ImageBox* nouvellePièce(int i);
    tk::Etiquette* nouveauNomLieu(int i);
    bool piècesÀLÉchelle_ = false; // the start-up has scaled and hidden the pieces
    bool nomsLieuxPrêts_ = false;  // the start-up has made the place labels and raised Légende

    // Each game start gives the game a new number: a check that waited through it knows its game is gone.
    int partie_ = 0;
    int modePartie_ = 0;
    QEventLoop* attente_ = nullptr;
    bool débutEnAttente_ = false;

    // The maps drawn ahead on another thread, as the map shows them: the plain map for the first
    // paint, mode 1's and the complete map, then a mode's when its option is chosen.
    std::unique_ptr<tk::Preparateur> preparateur_;
    void préparerCartes();

    ScoreZelmo* scoreZelmo_ = nullptr; // made at the first "Scores", shown again at every one after

    // The platform's part of the sizing: the frame's height and width around the client area.
    QMarginsF cadre_; // the frame's widths in twips, as the window system told them before the window showed
    double hauteurNonClient() const;
    double largeurNonClient() const;
    void setTailleExterieure(double largeur, double hauteur);
    void deplacerExterieur(double left, double top);
};
