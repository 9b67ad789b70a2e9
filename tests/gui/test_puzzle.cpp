// The region puzzle on the real window and the real data, played by presses on the map: its game
// start, its answers, the flight of the pieces, whole games to their end, and every piece on its place.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCloseEvent>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <vector>
#include "mainwindow/selcarte.h"
#include "outils_partie.h"
#include "shared/jugement.h"
#include "shared/melanger.h"
#include "shared/runtime.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;
using essai::différences;
using essai::Répondeur;

namespace {

constexpr uint32_t CouleurContour = 0x00151514; // the outline of a piece, as of the map
const QString Consigne =
    QStringLiteral("Cliquer dans la zone où se situe le département présenté en haut à gauche de la carte");

bool neutre(uint32_t c) { return zel::estNeutre(static_cast<int32_t>(c)); }

// The draws that make MélangerPuzzle turn the order `avant` into `après`.
std::vector<double> tiragesPour(std::vector<int> avant, const std::vector<int>& après)
{
    std::vector<double> r;
    const int n = static_cast<int>(avant.size());
    for (int i = 0; i < n; ++i) {
        const int j = static_cast<int>(std::find(avant.begin() + i, avant.end(), après[i]) - avant.begin());
        r.push_back((j - i + 0.5) / (n - i));
        std::swap(avant[i], avant[j]);
    }
    return r;
}

// The pieces 1..n in increasing order, except those given: `début` first, `fin` last.
std::vector<int> ordre(std::vector<int> début, std::vector<int> fin = {}, int n = 97)
{
    std::vector<int> o = début;
    for (int p = 1; p <= n; ++p)
        if (std::find(début.begin(), début.end(), p) == début.end() && std::find(fin.begin(), fin.end(), p) == fin.end())
            o.push_back(p);
    o.insert(o.end(), fin.begin(), fin.end());
    return o;
}

std::vector<int> ordreActuel()
{
    std::vector<int> o;
    for (int q = 1; q <= NbQuestions(JeuPuzzle); ++q)
        o.push_back(OrdrePuzzle(q));
    return o;
}

class Puzzle : public essai::FenêtreDeJeu {
protected:
    void SetUp() override
    {
        FenêtreDeJeu::SetUp();
        zel::imposerPauseVol([this] { if (pendantLeVol) pendantLeVol(); });
    }

    // The game start by its buttons, with the shuffles drawing the given orders (the second one when
    // the first begins with piece 20).
    void commencer(const std::vector<int>& premier, const std::vector<int>& second = {})
    {
        std::vector<double> tirages = tiragesPour(ordreActuel(), premier);
        if (!second.empty()) {
            const std::vector<double> t2 = tiragesPour(premier, second);
            tirages.insert(tirages.end(), t2.begin(), t2.end());
        }
        zel::imposerTirages(tirages);
        FenêtreDeJeu::commencer(JeuPuzzle);
        const std::vector<int>& o = second.empty() ? premier : second;
        EXPECT_EQ(ordreActuel(), o);
        EXPECT_EQ(int(NumQuestion), second.empty() ? 1 : 2);
        EXPECT_EQ(int(NumPièce), o[NumQuestion - 1]);
        EXPECT_EQ(f->Trouver->caption(), Consigne);
        EXPECT_TRUE(pièce()->isVisible());
        EXPECT_EQ(tk::gauche(pièce()), 15);
        EXPECT_EQ(tk::haut(pièce()), 15);
    }

    // An answer by a press on the map: in the region of the piece shown, or in another one.
    void répondre(bool juste)
    {
        const auto couleur = static_cast<int32_t>(PuzCouleur(NumPièce));
        int autre = 1;
        while (static_cast<int32_t>(PuzCouleur(autre)) == couleur)
            ++autre;
        presser(pointDeLaRégion(juste ? int(NumPièce) : autre));
    }

    tk::ImageBox* pièce() const { return f->Depts(NumPièce); }

    // A map pixel in the colour of piece k's region, near the piece's place; the same one every time.
    QPoint pointDeLaRégion(int k)
    {
        const auto c = static_cast<int32_t>(PuzCouleur(k));
        auto it = régions_.find(c);
        if (it == régions_.end()) {
            tk::ImageBox* d = f->Depts(k);
            const QPoint p = pixelDeCouleur(c, PuzX(k) + tk::largeur(d) / 2, PuzY(k) + tk::hauteur(d) / 2);
            it = régions_.emplace(c, p).first;
        }
        return it->second;
    }

    // The bar of right and wrong answers after question q, the bar drawn before the question number
    // moves on.
    QImage barreAprès(int q, int fausses) const { return barreAttendue(q - 1, q - 1 - fausses); }

    Répondeur répondeur; // a game's end asks for no name unless a test says so
    std::function<void()> pendantLeVol; // run at every step of a flight, before its pause

private:
    std::map<int32_t, QPoint> régions_;
};

TEST_F(Puzzle, GameStartShowsTheFirstPieceInTheCornerAndMovesTheMessageLabel)
{
    f->Légende->setCaption(QStringLiteral(" Voir encadré... "));
    f->Légende->show();
    commencer(ordre({35}));
    for (int i = 1; i <= 97; ++i)
        EXPECT_EQ(f->Depts(i)->isVisible(), i == 35) << i;
    // The message label moves to its puzzle place and keeps its caption and visibility.
    EXPECT_EQ(tk::gauche(f->Légende), 2250);
    EXPECT_EQ(tk::haut(f->Légende), 150);
    EXPECT_EQ(f->Légende->caption(), QStringLiteral(" Voir encadré... "));
    EXPECT_TRUE(f->Légende->isVisible());
}

TEST_F(Puzzle, AFirstShuffleThatPutsPiece20FirstStartsAtQuestion2AfterASecondShuffle)
{
    const struct { std::vector<int> second; int pièce; } cas[] = {
        {ordre({7, 12}), 12},
        {ordre({3, 20}), 20}, // the second shuffle is not tested: piece 20 can open the game
    };
    for (const auto& c : cas) {
        commencer(ordre({20}), c.second);
        EXPECT_EQ(int(NumPièce), c.pièce);
        f->ModifChoix->click();
    }
}

TEST_F(Puzzle, ARightAnswerFliesThePieceToItsPlaceAndShowsTheNext)
{
    commencer(ordre({13, 2}));
    tk::ImageBox* treize = pièce();
    const zel::Vol vol = zel::calculerVol(PuzX(13), PuzY(13));
    ASSERT_GT(vol.étapes.size(), 10u);

    // At every step the piece is shown, already painted where it stands, above the pieces and labels
    // of the map, the message label included.
    std::vector<QPointF> positions;
    QPoint peinteÀ(-1, -1);
    struct Peinture : QObject {
        QPoint* à;
        explicit Peinture(QPoint* p) : à(p) {}
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                *à = static_cast<QWidget*>(o)->pos();
            return false;
        }
    } peinture(&peinteÀ);
    treize->installEventFilter(&peinture);
    pendantLeVol = [&] {
        positions.emplace_back(tk::gauche(treize), tk::haut(treize));
        EXPECT_TRUE(treize->isVisible());
        EXPECT_EQ(peinteÀ, treize->pos());
        EXPECT_EQ(f->Carte->children().last(), treize);
    };
    répondre(true);
    pendantLeVol = {};
    treize->removeEventFilter(&peinture);

    ASSERT_EQ(positions.size(), vol.étapes.size());
    for (size_t k = 0; k < positions.size(); ++k) {
        EXPECT_EQ(positions[k].x(), tk::enTwipsX(tk::enPixelsX(vol.étapes[k].left))) << k;
        EXPECT_EQ(positions[k].y(), tk::enTwipsY(tk::enPixelsY(vol.étapes[k].top))) << k;
    }
    EXPECT_EQ(tk::gauche(treize), tk::enTwipsX(tk::enPixelsX(PuzX(13))));
    EXPECT_EQ(tk::haut(treize), tk::enTwipsY(tk::enPixelsY(PuzY(13))));
    EXPECT_TRUE(treize->isVisible());

    EXPECT_EQ(Verdict, QStringLiteral("Juste : "));
    EXPECT_EQ(NbBonnes, 1);
    EXPECT_EQ(int(NbFausses), 0);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("1"));
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("100%"));
    ASSERT_EQ(f->ListePointé->count(), 1);
    EXPECT_EQ(f->ListePointé->item(0)->text(), QStringLiteral("Juste :  Bouches-du-Rhône (13)"));
    EXPECT_EQ(f->ListePointé->currentRow(), 0);
    EXPECT_FALSE(f->Suivant->isEnabled());
    EXPECT_FALSE(f->Légende->isVisible());
    // One fewer remaining than the other modes show.
    EXPECT_EQ(int(NumQuestion), 2);
    EXPECT_EQ(f->QRestantes->caption(), QStringLiteral("95"));
    EXPECT_EQ(int(NumPièce), 2);
    EXPECT_TRUE(pièce()->isVisible());
    EXPECT_EQ(tk::gauche(pièce()), 15);
    EXPECT_EQ(tk::haut(pièce()), 15);

    répondre(true);
    EXPECT_EQ(f->QRestantes->caption(), QStringLiteral("94"));
    EXPECT_EQ(f->ListePointé->currentRow(), 1);
    EXPECT_TRUE(treize->isVisible()); // placed pieces stay
}

TEST_F(Puzzle, AWrongAnswerShowsErreurDuringTheFlightAndEnablesSuivantWithoutAWait)
{
    commencer(ordre({29, 64, 2}));
    int étapes = 0;
    pendantLeVol = [&] {
        ++étapes;
        EXPECT_TRUE(f->Légende->isVisible());
        EXPECT_EQ(f->Légende->caption(), QStringLiteral(" Erreur ! "));
        EXPECT_EQ(f->Légende->fondCouleur(), 0x000000FFu);
        EXPECT_EQ(tk::gauche(f->Légende), 2250);
        EXPECT_EQ(tk::haut(f->Légende), 150);
        EXPECT_TRUE(f->Suivant->isEnabled());
        EXPECT_EQ(f->Carte->children().last(), f->Depts(29)); // the piece flies over the message
    };
    répondre(false);
    pendantLeVol = {};
    // The press has returned: nothing waited for the player.
    EXPECT_GT(étapes, 0);
    EXPECT_EQ(Verdict, QStringLiteral("Faux : "));
    EXPECT_EQ(int(NbFausses), 1);
    EXPECT_EQ(NbBonnes, 0);
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("1"));
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("0%"));
    EXPECT_EQ(f->ListePointé->item(0)->text(), QStringLiteral("Faux :  Finistère (29)"));
    EXPECT_TRUE(f->Suivant->isEnabled());
    EXPECT_FALSE(f->Légende->isVisible());
    EXPECT_FALSE(Occupé);
    // A wrong answer also sends the piece to its place, and the game goes on at once.
    EXPECT_EQ(tk::gauche(f->Depts(29)), tk::enTwipsX(tk::enPixelsX(PuzX(29))));
    EXPECT_EQ(int(NumPièce), 64);

    // "Suivant >>>" only sets Continuer, which the next answer forgets.
    f->Suivant->click();
    EXPECT_TRUE(Continuer);
    EXPECT_EQ(int(NumPièce), 64);
    répondre(true);
    EXPECT_FALSE(Continuer);
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("50%"));
    EXPECT_TRUE(f->Suivant->isEnabled()); // stays enabled until the game ends
    EXPECT_FALSE(f->Légende->isVisible());
}

// What the screen shows at every step of every flight is the window as it stands, drawn whole: each
// wrong answer's " Erreur ! " whole over the map from the first step, not only where the piece has
// passed (the caption unchanged since the last wrong answer repaints nothing by itself), and gone once
// the answer is complete.
TEST_F(Puzzle, TheScreenShowsTheWholeWindowAtEveryStepOfEveryFlight)
{
    commencer(ordre({13, 29, 64, 2, 35, 67}));
    auto écran = [&] {
        const auto* image = dynamic_cast<const QImage*>(f->backingStore()->paintDevice());
        return image ? *image : QImage();
    };
    int réponse = 0, étapes = 0, erreursVues = 0;
    bool échec = false; // one failure told per flight
    pendantLeVol = [&] {
        ++étapes;
        erreursVues += f->Légende->isVisible();
        if (échec)
            return;
        const qsizetype d = différences(écran(), f->grab().toImage());
        EXPECT_EQ(d, 0) << "answer " << réponse << ", step " << étapes;
        échec = d != 0;
    };
    const bool réponses[] = {true, false, false, true, false};
    for (bool juste : réponses) {
        ++réponse;
        étapes = 0;
        échec = false;
        répondre(juste);
        EXPECT_GT(étapes, 10) << "answer " << réponse;
        QCoreApplication::processEvents();
        EXPECT_EQ(différences(écran(), f->grab().toImage()), 0) << "after answer " << réponse;
        EXPECT_FALSE(f->Légende->isVisible());
    }
    pendantLeVol = {};
    EXPECT_EQ(int(NbFausses), 3);
    EXPECT_GT(erreursVues, 30);
}

// The bar is drawn before the question number moves on: after the first answer it shows nothing,
// right or wrong (a wrong one ends green at −PasBarre and red at 0); after the second it spans one step.
TEST_F(Puzzle, TheBarAndThePointsAfterTheFirstAnswers)
{
    const struct { bool premier, second; } cas[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(testing::Message() << c.premier << c.second);
        commencer(ordre({44, 45, 46}));
        répondre(c.premier);
        EXPECT_EQ(différences(f->Barre->image().raster(), barreVide()), 0);
        EXPECT_EQ(différences(f->Barre->image().raster(), barreAprès(1, !c.premier)), 0);
        EXPECT_EQ(f->Points->caption(), c.premier ? QStringLiteral("2") : QStringLiteral("0")); // 200 / 97
        répondre(c.second);
        const int fausses = !c.premier + !c.second;
        EXPECT_EQ(différences(f->Barre->image().raster(), barreAprès(2, fausses)), 0);
        EXPECT_NE(différences(f->Barre->image().raster(), barreVide()), 0);
        EXPECT_EQ(f->Points->caption(), zel::formatEntier((2 - fausses) * 200.0 / 97));
        EXPECT_EQ(différences(f->BarreNbQ->image().raster(), barreNbQVide()), 0); // not drawn in the puzzle
        f->ModifChoix->click();
    }
}

// "Modifier le choix" during a game takes every piece off the map, the last one (97) and the one
// waiting in the corner too.
TEST_F(Puzzle, ModifierLeChoixHidesEveryPiece)
{
    commencer(ordre({13, 97, 67}));
    répondre(true);
    répondre(false);
    ASSERT_TRUE(f->Depts(13)->isVisible());
    ASSERT_TRUE(f->Depts(97)->isVisible());
    ASSERT_TRUE(f->Depts(67)->isVisible());
    f->ModifChoix->click();
    for (int i = 1; i <= 97; ++i)
        EXPECT_TRUE(f->Depts(i)->isHidden()) << i;
    vérifierÉtatDeChoix();
}

// The end of a game leaves its pieces on the map; the next game start takes every one off, the last
// (97) included. A puzzle file of two pieces makes the game short.
TEST_F(Puzzle, TheNextGameStartHidesThePiecesThatAGameLeft)
{
    NbQuestions(JeuPuzzle) = 2;
    OrdrePuzzle(1) = 96;
    OrdrePuzzle(2) = 97;
    commencer({97, 96});
    répondre(true);
    répondre(false);
    vérifierFinDePartie();
    ASSERT_TRUE(f->Depts(97)->isVisible());
    ASSERT_TRUE(f->Depts(96)->isVisible());
    FenêtreDeJeu::commencer(JeuRégions); // checks that no piece shows
    for (int i = 1; i <= 97; ++i)
        EXPECT_TRUE(f->Depts(i)->isHidden()) << i;
}

// Whole games by presses on the map. Each case gives the order, the answers (right unless listed as
// wrong), and what the game then asks.
struct CasPuzzle {
    const char* nom;
    std::vector<int> premier, second;
    std::vector<int> fausses; // answers given wrong, counted from 1
    int début;                // the first question asked
    int réponses;
    int dernière;             // the last piece asked
};

void PrintTo(const CasPuzzle& c, std::ostream* os) { *os << c.nom; }

class PuzzleEntier : public Puzzle, public ::testing::WithParamInterface<CasPuzzle> {};

TEST_P(PuzzleEntier, AsksEveryPieceOnceAndEndsWithItsPointsAndBestScore)
{
    const CasPuzzle& c = GetParam();
    répondeur.nom = QStringLiteral("Testeur");
    QString pointsPendantSaisie;
    répondeur.pendant = [&] { pointsPendantSaisie = f->Points->caption(); };
    commencer(c.premier, c.second);
    EXPECT_EQ(int(NumQuestion), c.début);

    std::vector<int> demandées;
    int fausses = 0;
    for (int n = 1; n <= c.réponses; ++n) {
        ASSERT_LE(int(NumQuestion), 97);
        const int q = NumQuestion;
        demandées.push_back(NumPièce);
        const bool juste = std::find(c.fausses.begin(), c.fausses.end(), n) == c.fausses.end();
        fausses += !juste;
        répondre(juste);
        SCOPED_TRACE(testing::Message() << "answer " << n << ", piece " << demandées.back());
        EXPECT_EQ(f->ListePointé->count(), n);
        EXPECT_EQ(dernièreLigne(), (juste ? QStringLiteral("Juste :  ") : QStringLiteral("Faux :  ")) + PuzNom(demandées.back()));
        EXPECT_EQ(f->RepPourcent->caption(), zel::tauxRéussite(n - fausses, fausses));
        if (n < c.réponses) { // after the last one, the end of the game draws them whole
            EXPECT_EQ(différences(f->Barre->image().raster(), barreAprès(q, fausses)), 0);
            EXPECT_EQ(f->Points->caption(), zel::formatEntier((n - fausses) * 200.0 / 97));
            EXPECT_EQ(f->QRestantes->caption(), QString::number(97 - (q + 1)));
            EXPECT_EQ(différences(f->BarreNbQ->image().raster(), barreNbQVide()), 0);
        }
        if (HasFailure())
            break;
    }

    // The game has ended: the question number is past the last, no piece waits in the corner, every
    // piece asked lies on its place, once.
    EXPECT_EQ(int(NumQuestion), 98);
    EXPECT_EQ(demandées.back(), c.dernière);
    EXPECT_EQ(std::count(demandées.begin(), demandées.end(), 20), c.dernière == 20 ? 1 : 0);
    std::vector<int> triées = demandées;
    std::sort(triées.begin(), triées.end());
    EXPECT_EQ(std::adjacent_find(triées.begin(), triées.end()), triées.end()) << "a piece asked twice";
    for (int p = 1; p <= 97; ++p) {
        const bool demandée = std::binary_search(triées.begin(), triées.end(), p);
        EXPECT_EQ(f->Depts(p)->isVisible(), demandée) << p;
        if (demandée) {
            EXPECT_EQ(tk::gauche(f->Depts(p)), tk::enTwipsX(tk::enPixelsX(PuzX(p)))) << p;
            EXPECT_EQ(tk::haut(f->Depts(p)), tk::enTwipsY(tk::enPixelsY(PuzY(p)))) << p;
        }
    }
    EXPECT_EQ(int(NbFausses), fausses);
    EXPECT_EQ(NbBonnes, c.réponses - fausses);
    vérifierFinDePartie();
    // The whole bar: a question passed over counts in the green part.
    EXPECT_EQ(différences(f->Barre->image().raster(), barreAttendue(97, 97 - fausses)), 0);

    // "100%" makes the game 200 points, and the label keeps "200"; otherwise it shows the points.
    const bool cent = fausses == 0;
    const QString points = cent ? QStringLiteral("200") : zel::formatEntier((c.réponses - fausses) * 200.0 / 97);
    EXPECT_EQ(f->RepPourcent->caption(), cent ? QStringLiteral("100%") : zel::tauxRéussite(c.réponses - fausses, fausses));
    EXPECT_EQ(f->Points->caption(), points);
    EXPECT_EQ(zel::formatEntier(NbPoints), points);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->Points->caption(), points);

    // A record: the prompt, then the settings file.
    ASSERT_EQ(répondeur.saisies, 1);
    EXPECT_EQ(pointsPendantSaisie, points);
    EXPECT_EQ(répondeur.invitation.value(5), "Vous obtenez " + points + " points !");
    EXPECT_EQ(ini().valeur("NouvRegions", "Score"), points);
    EXPECT_EQ(ini().valeur("NouvRegions", "Nom"), QStringLiteral("Testeur"));
    EXPECT_EQ(ini().valeur("NouvRegions", "Date"), zel::formatDate(QDate::currentDate()));
}

INSTANTIATE_TEST_SUITE_P(
    Parties, PuzzleEntier,
    ::testing::Values(CasPuzzle{"ToutJusteLaPiece20PasseeAuMilieu", ordre({}), {}, {}, 1, 96, 97},
                      CasPuzzle{"Melee", ordre({5, 1}), {}, {1, 2, 40, 96}, 1, 96, 97},
                      CasPuzzle{"LaPiece20DemandeeEnDernier", ordre({}, {20}), {}, {}, 1, 97, 20},
                      CasPuzzle{"LaPiece20EnPremierLaPartieCommenceALaQuestion2", ordre({20}), ordre({4, 9}, {20}),
                                {3}, 2, 96, 20}),
    [](const auto& info) { return std::string(info.param.nom); });

// A press during a flight waits in the queue, is handled once the answer is complete, once, and is
// judged against the next piece.
TEST_F(Puzzle, APressDuringAFlightIsHandledAfterItOnce)
{
    commencer(ordre({13, 35, 67, 68}));
    const QPoint surBretagne = f->Carte->mapTo(f.get(), f->Carte->origine() + pointDeLaRégion(35));
    // The answers listed at each step of the flights: the first flight's, then the second's.
    std::vector<int> listées;
    pendantLeVol = [&] {
        listées.push_back(f->ListePointé->count());
        if (listées.size() == 3) {
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(f->windowHandle(),
                                            new QMouseEvent(t, surBretagne, f->mapToGlobal(surBretagne), Qt::LeftButton,
                                                            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                            Qt::NoModifier));
        }
    };
    répondre(true);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    pendantLeVol = {};

    const auto premier = std::count(listées.begin(), listées.end(), 0);
    EXPECT_EQ(size_t(premier), zel::calculerVol(PuzX(13), PuzY(13)).étapes.size());
    EXPECT_EQ(size_t(std::count(listées.begin(), listées.end(), 1)), zel::calculerVol(PuzX(35), PuzY(35)).étapes.size());
    EXPECT_TRUE(std::is_sorted(listées.begin(), listées.end())) << "a flight ran inside another";
    ASSERT_EQ(f->ListePointé->count(), 2);
    EXPECT_EQ(f->ListePointé->item(0)->text(), QStringLiteral("Juste :  Bouches-du-Rhône (13)"));
    EXPECT_EQ(f->ListePointé->item(1)->text(), QStringLiteral("Juste :  Ille-et-Vilaine (35)"));
    EXPECT_EQ(int(NumPièce), 67);

    // Two quick presses on one point: the window system reports the second as a double click, which
    // answers once, like any other press.
    const QPoint surAlsace = f->Carte->mapTo(f.get(), f->Carte->origine() + pointDeLaRégion(67));
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, {}, surAlsace);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->ListePointé->count(), 4);
    EXPECT_EQ(f->ListePointé->item(2)->text(), QStringLiteral("Juste :  Bas-Rhin (67)"));
    EXPECT_EQ(f->ListePointé->item(3)->text(), QStringLiteral("Juste :  Haut-Rhin (68)"));
}

// Closing the window while a piece flies: the flight and its answer end, then the program, cleanly.
TEST_F(Puzzle, ClosingTheWindowDuringAFlightEndsTheProgramCleanly)
{
    commencer(ordre({13, 35}));
    bool revenu = false;
    bool fermeture = false;
    pendantLeVol = [&] {
        if (fermeture)
            return;
        // The window system's close request waits in the queue like any other event.
        QCoreApplication::postEvent(f->windowHandle(), new QCloseEvent);
        fermeture = true;
    };
    const int code = essai::exécuterProgramme([&] {
        répondre(true);
        revenu = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(revenu);
    EXPECT_FALSE(f->isVisible());
    // The answer under way was completed, and nothing came after it.
    ASSERT_EQ(f->ListePointé->count(), 1);
    EXPECT_EQ(f->ListePointé->item(0)->text(), QStringLiteral("Juste :  Bouches-du-Rhône (13)"));
    EXPECT_EQ(tk::gauche(f->Depts(13)), tk::enTwipsX(tk::enPixelsX(PuzX(13))));
    EXPECT_EQ(int(NumPièce), 35);
    EXPECT_EQ(répondeur.saisies, 0);
    EXPECT_FALSE(QFile::exists(FichierIni));
}

// Every piece, flown to its place by the game, covers its department on the puzzle map. A piece is
// its department's shape in the department's colour, outlined and lettered in the map's border
// colour, transparent around. So, for each piece, with only it shown over the map:
// - the window shows exactly the map with the piece's pixels over it, each fully opaque or fully
//   transparent;
// - every pixel of its fill lies on its region's colour or on the map's own borders and lettering;
// - every pixel of its outline does too, or lies next to the map's border;
// - every pixel of its department on the departments map (same frame), within its box, lies under it:
//   no seam.
// The map is drawn a little wider than the frame of the data (the start-up's fixed height-to-width
// ratio, 1.054978552, against the artwork's 12038 / 11394), which puts a piece in the east up to one
// pixel west of its place; a department pixel whose western neighbour is covered, or an outline pixel
// one more pixel from the border eastwards, is allowed for that and nothing else.
TEST_F(Puzzle, EveryPieceAtItsPlaceCoversItsDepartmentOnThePuzzleMap)
{
    commencer(ordre({}, {20}));
    while (NumQuestion <= NbQuestions(JeuPuzzle))
        répondre(true);
    ASSERT_EQ(f->ListePointé->count(), 97);
    ASSERT_FALSE(f->Légende->isVisible());

    auto image = [](QWidget* w) { return w->grab().toImage(); };
    for (int i = 1; i <= 97; ++i)
        f->Depts(i)->hide();
    const QImage carte = image(f->Carte).convertToFormat(QImage::Format_RGB32);
    f->Carte->setPicture(f->Cartes(JeuDépartements)->picture());
    const QImage départements = image(f->Carte).convertToFormat(QImage::Format_RGB32);
    f->Carte->setPicture(f->Cartes(JeuPuzzle)->picture());
    const int r = qRound(carte.devicePixelRatio()); // the images are at the screen's own pixels
    auto couleur = [](const QImage& i, QPoint p) { return i.rect().contains(p) ? tk::versBgr(i.pixel(p)) : 0xFFFFFFFFu; };
    auto neutreAutour = [&](QPoint p, int ouest, int est) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -ouest; dx <= est; ++dx)
                if (neutre(couleur(carte, p + QPoint(dx, dy))))
                    return true;
        return false;
    };

    // The departments' colours, by piece: piece 20 is Corsica as a whole.
    std::map<QString, uint32_t> couleurDépartement;
    for (int i = 1; i <= NbQuestions(JeuDépartements); ++i)
        couleurDépartement[DeptTexte(i, 1)] = static_cast<uint32_t>(DeptCouleur(i));
    auto duDépartement = [&](int k, uint32_t c) {
        if (k == 20)
            return c == couleurDépartement["2A"] || c == couleurDépartement["2B"];
        const QString numéro = k == 96 ? QStringLiteral("2A") : k == 97 ? QStringLiteral("2B") : QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        return c == couleurDépartement.at(numéro);
    };

    for (int k = 1; k <= 97; ++k) {
        tk::ImageBox* d = f->Depts(k);
        d->show();
        const QImage montrée = image(f->Carte).convertToFormat(QImage::Format_RGB32);
        const QImage p = image(d).convertToFormat(QImage::Format_ARGB32);
        d->hide();
        const uint32_t région = static_cast<uint32_t>(PuzCouleur(k));
        QImage attendue = carte;
        int translucides = 0, remplissage = 0, contour = 0, couture = 0, opaques = 0, couverts = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const QRgb px = p.pixel(x, y);
                const QPoint m = d->pos() * r + QPoint(x, y);
                if (qAlpha(px) == 0) {
                    // Under a transparent pixel of the piece, its department shows only where the
                    // pixel west of it is covered.
                    const QPoint ouest(x - 1, y);
                    if (duDépartement(k, couleur(départements, m))
                        && !(p.rect().contains(ouest) && qAlpha(p.pixel(ouest)) == 255))
                        ++couture;
                    continue;
                }
                ++opaques;
                couverts += duDépartement(k, couleur(départements, m));
                translucides += qAlpha(px) != 255;
                attendue.setPixel(m, px);
                const uint32_t dessous = couleur(carte, m);
                if (dessous == région || neutre(dessous))
                    continue;
                if (tk::versBgr(px) != CouleurContour)
                    ++remplissage;
                else if (!neutreAutour(m, r, 2 * r))
                    ++contour;
            }
        EXPECT_GT(opaques, 100) << "piece " << k;
        // Paris and its inner ring show in their colours only in the inset of the departments map.
        if (k != 75 && k != 92 && k != 93 && k != 94) {
            EXPECT_GT(couverts, 100) << "piece " << k << ": its department is not under it";
        }
        EXPECT_EQ(translucides, 0) << "piece " << k;
        EXPECT_TRUE(montrée == attendue) << "piece " << k << ": the window does not show the piece over the map";
        EXPECT_EQ(remplissage, 0) << "piece " << k << ": fill off its region";
        EXPECT_EQ(contour, 0) << "piece " << k << ": outline off the region's border";
        EXPECT_EQ(couture, 0) << "piece " << k << ": its department shows beside it";
    }
}

} // namespace
