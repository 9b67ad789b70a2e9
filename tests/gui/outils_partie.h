#pragma once
// What the widget tests of whole games share: the main window started on a 1920 × 1080 screen with a
// settings file of its own, presses on the map through the window as a player makes them, the answer
// to the input box, and images compared whole.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include "mainwindow/selcarte.h"
#include "shared/profil.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace essai {

constexpr int Tpp = 15; // twips per pixel of the test screen

// The map pixel that holds (x, y) twips.
inline int pixel(double twips) { return static_cast<int>(std::floor(twips / Tpp)); }

// Answers the modal boxes that the game opens while a test runs: the input box with `nom` (cancelled
// while `nom` is empty), message boxes accepted. Keeps what they showed.
class Répondeur {
public:
    QString nom;
    // Runs while the input box is open, before the answer.
    std::function<void()> pendant;

    int saisies = 0;
    QStringList invitation; // the last input box's prompt, line by line
    QString titre, défaut;
    int longueurMax = 0;
    QStringList messages;

    Répondeur();

private:
    QTimer minuterie_;
};

// Number of pixels that differ between two images of the same size (alpha ignored); more than all
// of them when the sizes differ.
qsizetype différences(const QImage& a, const QImage& b);

// An image of a bar as a box of the given colour from pixel x1 to pixel x2 (either way round) over
// `fond`, as the bar draws it: the pixels from the nearer edge up to the farther one.
void peindreBoîte(QImage& fond, int x1, int x2, uint32_t couleur);

// Runs the application's own loop, as the program does, with `début` queued as its first event.
// Gives the loop's exit code; a loop still running after 20 s is ended with 99.
int exécuterProgramme(const std::function<void()>& début);

// The longest that a test lets the game wait for the player after one wrong answer. A wait that
// outlives it is one that no test meant (a right answer judged wrong): the test fails and the wait
// is ended, instead of hanging until the runner's own limit.
constexpr int AttenteMaxSecondes = 20;

// The main window started as the program starts it, shown, with its settings file in a folder of
// its own.
class FenêtreDeJeu : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A game start by the buttons: the mode's option, then "Commencer". Checks the game-running state
    // and that nothing of a previous game shows.
    void commencer(int mode);
    // The game-running state of a game of that mode just started, nothing of a previous game showing.
    void vérifierDébutDePartie(int mode) const;

    // A press through the window on map pixel p, where a player can press: on the map itself, not on
    // a label or picture lying over it.
    void presser(QPoint p);
    // A press reported at an exact position in twips, as the map reports it.
    void presserTwips(double x, double y);

    // Whether a press at map pixel p reaches the map.
    bool libre(QPoint p) const;
    int32_t couleur(QPoint p) const;
    // The pixel nearest to (x, y) twips, in a square of `rayon` pixels around it, where a press reaches
    // the map on a colour that `bon` accepts; a test failure when there is none.
    QPoint pixelPrès(int x, int y, int rayon, const std::function<bool(int32_t)>& bon) const;
    // The pixel of colour c nearest to (x, y) twips where a press reaches the map, anywhere on the map;
    // a test failure when there is none.
    QPoint pixelDeCouleur(int32_t c, int x, int y) const;
    // The same, nothing when the map has no such pixel.
    std::optional<QPoint> chercherCouleur(int32_t c, int x, int y) const;

    // The map's image as `fond` with `dessin` drawn over it by a picture box like the map (size, scale,
    // line width): what the map must show after the game has drawn the same.
    QImage dessinéSur(const QImage& fond, const std::function<void(tk::PictureBox&)>& dessin) const;

    // Where a widget lying on the map stands, in map pixels (from the map's drawing area).
    QRect surCarte(const QWidget* w) const;

    QString dernièreLigne() const;
    zel::FichierProfil ini() const;

    // The bars as the game start leaves them: empty.
    QImage barreVide() const;
    QImage barreNbQVide() const;
    // The bar of right and wrong answers as it must look: green from its start to the end of
    // `justes` steps, then red to the end of `répondues` steps, with ends rounded to the nearest pixel.
    QImage barreAttendue(int répondues, int justes) const;
    // The bar of questions answered: dark blue to the end of `répondues` steps, or whole.
    QImage barreNbQAttendue(int répondues, bool pleine) const;

    // The choice state: the mode panel and "Commencer" to be clicked, the map taking no presses.
    void vérifierÉtatDeChoix() const;
    // What every game leaves at its end: the choice state, nothing more to find, the questions bar full.
    void vérifierFinDePartie() const;

    std::unique_ptr<SelCarte> f;
    QTemporaryDir dossier;

private:
    std::optional<QPoint> chercherPrès(int x, int y, int rayon, const std::function<bool(int32_t)>& bon) const;
    // Looks at the game's wait for the player, whatever loop is running.
    void surveillerAttente();

    QTimer veilleur_;
    QElapsedTimer attenteDepuis_;
    std::pair<int, int> attenteVue_; // the wait seen: question and wrong answers
    bool attenteDépassée_ = false;
};

} // namespace essai
