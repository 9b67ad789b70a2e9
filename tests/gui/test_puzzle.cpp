// The region puzzle on the real window and the real data: its game start, its answers, the flight
// of the pieces, and every piece on its place.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>
#include "mainwindow/selcarte.h"
#include "shared/melanger.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

constexpr uint32_t CouleursNeutres[] = {0x00DEDFDF, 0x00000000, 0x00F0C575, 0x00151514};
constexpr uint32_t CouleurContour = 0x00151514; // the outline of a piece, as of the map

bool neutre(uint32_t c)
{
    return std::find(std::begin(CouleursNeutres), std::end(CouleursNeutres), c) != std::end(CouleursNeutres);
}

// A 1920 x 1080 screen at 15 twips per pixel without a taskbar, as Xvfb gives it.
struct Ecran1920x1080 : zel::BureauPlateforme {
    float largeurEcranTwips() const override { return 1920 * 15.0f; }
    float hauteurEcranTwips() const override { return 1080 * 15.0f; }
    float twipsParPixelX() const override { return 15; }
    float twipsParPixelY() const override { return 15; }
    void rectangleBarreTâches(zel::RectanglePixels&) const override {}
    zel::RectanglePixels zoneLibre() const override { return {0, 0, 1920, 1080}; }
};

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

class Puzzle : public ::testing::Test {
protected:
    void SetUp() override
    {
        Réinitialiser();
        zel::installerBureau(std::make_shared<Ecran1920x1080>());
        f = std::make_unique<SelCarte>();
        f->Form_Load();
        zel::installerBureau(std::make_shared<tk::BureauQt>());
        // A best score no game can beat: the end of a game asks for no name.
        ASSERT_TRUE(ini.isValid());
        FichierIni = ini.filePath(QStringLiteral("Zelmoria.ini"));
        QFile fichier(FichierIni);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("[NouvRegions]\r\nScore=999\r\nNom=Personne\r\nDate=01/01/24\r\n");
        fichier.close();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        zel::imposerPauseVol([this] { if (pendantLeVol) pendantLeVol(); });
    }

    void TearDown() override
    {
        zel::imposerPauseVol({});
        zel::imposerTirages({});
        f.reset();
        Réinitialiser();
    }

    // The game start in mode 6 with the shuffles drawing the given orders (the second one when the
    // first begins with piece 20). Until the game loop lands, the common steps of the game start
    // that the puzzle relies on are done here.
    void commencer(const std::vector<int>& premier, const std::vector<int>& second = {})
    {
        std::vector<double> tirages = tiragesPour(ordreActuel(), premier);
        if (!second.empty()) {
            const std::vector<double> t2 = tiragesPour(premier, second);
            tirages.insert(tirages.end(), t2.begin(), t2.end());
        }
        zel::imposerTirages(tirages);
        f->Choix_Click(JeuPuzzle);
        f->Carte->setActif(true);
        for (int i = 1; i <= 97; ++i)
            f->Depts(i)->hide();
        f->Carte->setPicture(f->Cartes(NumCarte)->picture());
        f->Suivant->setEnabled(false);
        f->ListePointé->clear();
        NbPoints = 0;
        NbFausses = 0;
        NbBonnes = 0;
        NumQuestion = 1;
        Continuer = false;
        f->DébutPuzzle();
    }

    // An answer, as the press hands it to the puzzle: right, or on another region.
    void répondre(bool juste)
    {
        const auto couleur = static_cast<int32_t>(PuzCouleur(NumPièce));
        CouleurClic = juste ? couleur : static_cast<int32_t>(PuzCouleur(couleur == PuzCouleur(1) ? 2 : 1));
        f->PuzRégions();
    }

    tk::ImageBox* pièce() const { return f->Depts(NumPièce); }

    // A point (twips) of the map in the colour of piece k's region.
    QPointF pointDeLaRégion(int k) const
    {
        for (double y = 300; y < tk::enTwipsY(f->Carte->height()); y += 150)
            for (double x = 300; x < tk::enTwipsX(f->Carte->width()); x += 150)
                if (f->Carte->Point(x, y) == static_cast<int32_t>(PuzCouleur(k)))
                    return {x, y};
        ADD_FAILURE() << "no pixel of the region of piece " << k;
        return {};
    }

    // The point of the window that shows map point (x, y) twips.
    QPoint pointDeFenêtre(QPointF carte) const
    {
        const QPoint p = f->Carte->origine() + QPoint(int(carte.x() / 15), int(carte.y() / 15));
        return f->Carte->mapTo(f.get(), p);
    }

    QTemporaryDir ini;
    std::unique_ptr<SelCarte> f;
    std::function<void()> pendantLeVol; // run at every step of a flight, before its pause
};

TEST_F(Puzzle, GameStartShowsTheFirstPieceInTheCorner)
{
    f->Légende->setCaption(QStringLiteral(" Voir encadré... "));
    f->Légende->show();
    commencer(ordre({35}));
    EXPECT_EQ(int(NumQuestion), 1);
    EXPECT_EQ(int(NumPièce), 35);
    EXPECT_EQ(ordreActuel(), ordre({35}));
    EXPECT_EQ(f->Trouver->caption(),
              QStringLiteral("Cliquer dans la zone où se situe le département présenté en haut à gauche de la carte"));
    EXPECT_TRUE(pièce()->isVisible());
    EXPECT_EQ(tk::gauche(pièce()), 15);
    EXPECT_EQ(tk::haut(pièce()), 15);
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
        EXPECT_EQ(int(NumQuestion), 2);
        EXPECT_EQ(ordreActuel(), c.second);
        EXPECT_EQ(int(NumPièce), c.pièce);
        EXPECT_TRUE(pièce()->isVisible());
        EXPECT_EQ(tk::gauche(pièce()), 15);
    }
}

TEST_F(Puzzle, ARightAnswerFliesThePieceToItsPlaceAndShowsTheNext)
{
    commencer(ordre({13, 2}));
    tk::ImageBox* treize = pièce();
    const zel::Vol vol = zel::calculerVol(PuzX(13), PuzY(13));
    ASSERT_GT(vol.étapes.size(), 10u);

    // At every step the piece is shown, already painted where it stands, above the pieces and labels
    // of the map but under the message label.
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
        const QObjectList dessus = f->Carte->children();
        EXPECT_EQ(dessus.indexOf(treize), dessus.size() - 2);
        EXPECT_EQ(dessus.last(), f->Légende);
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
    commencer(ordre({29, 64}));
    Continuer = true; // a click on "Suivant >>>" before the answer is forgotten
    int étapes = 0;
    pendantLeVol = [&] {
        ++étapes;
        EXPECT_TRUE(f->Légende->isVisible());
        EXPECT_EQ(f->Légende->caption(), QStringLiteral(" Erreur ! "));
        EXPECT_EQ(f->Légende->fondCouleur(), 0x000000FFu);
        EXPECT_EQ(tk::gauche(f->Légende), 2250);
        EXPECT_EQ(tk::haut(f->Légende), 150);
        EXPECT_TRUE(f->Suivant->isEnabled());
    };
    répondre(false);
    pendantLeVol = {};
    EXPECT_GT(étapes, 0);
    EXPECT_EQ(Verdict, QStringLiteral("Faux : "));
    EXPECT_EQ(int(NbFausses), 1);
    EXPECT_EQ(NbBonnes, 0);
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("1"));
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("0%"));
    EXPECT_EQ(f->ListePointé->item(0)->text(), QStringLiteral("Faux :  Finistère (29)"));
    EXPECT_TRUE(f->Suivant->isEnabled());
    EXPECT_FALSE(f->Légende->isVisible());
    EXPECT_FALSE(Continuer);
    // A wrong answer also sends the piece to its place, and the game goes on at once.
    EXPECT_EQ(tk::gauche(f->Depts(29)), tk::enTwipsX(tk::enPixelsX(PuzX(29))));
    EXPECT_EQ(int(NumPièce), 64);

    répondre(true);
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("50%"));
    EXPECT_TRUE(f->Suivant->isEnabled()); // stays enabled until the game ends
    EXPECT_FALSE(f->Légende->isVisible());
}

// Whole games through the puzzle's own steps. Each case gives the order, the answers (right unless
// listed as wrong), and what the game then asks.
TEST_F(Puzzle, WholeGames)
{
    const struct Cas {
        const char* nom;
        std::vector<int> premier, second;
        std::vector<int> fausses; // questions answered wrong
        int début;                // the first question asked
        int réponses;
        int dernière;             // the last piece asked
    } cas[] = {
        {"all right, piece 20 in the middle passed over", ordre({}), {}, {}, 1, 96, 97},
        {"mixed", ordre({5, 1}), {}, {1, 2, 40, 96}, 1, 96, 97},
        {"piece 20 asked last", ordre({}, {20}), {}, {}, 1, 97, 20},
        {"piece 20 first: the game begins at question 2", ordre({20}), ordre({4, 9}, {20}), {3}, 2, 96, 20},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        commencer(c.premier, c.second);
        EXPECT_EQ(int(NumQuestion), c.début);
        std::vector<int> demandées;
        for (int n = 0; n < c.réponses; ++n) {
            ASSERT_LE(int(NumQuestion), 97);
            demandées.push_back(NumPièce);
            répondre(std::find(c.fausses.begin(), c.fausses.end(), n + 1) == c.fausses.end());
        }
        // The game has ended: the question number is past the last, and no piece waits in the corner.
        EXPECT_EQ(int(NumQuestion), 98);
        for (int p = 1; p <= 97; ++p) {
            if (std::find(demandées.begin(), demandées.end(), p) == demandées.end()) {
                EXPECT_FALSE(f->Depts(p)->isVisible()) << p;
            }
        }
        EXPECT_FALSE(Occupé);
        EXPECT_EQ(demandées.back(), c.dernière);
        EXPECT_EQ(std::count(demandées.begin(), demandées.end(), 20), c.dernière == 20 ? 1 : 0);
        std::vector<int> triées = demandées;
        std::sort(triées.begin(), triées.end());
        EXPECT_EQ(std::adjacent_find(triées.begin(), triées.end()), triées.end()) << "a piece asked twice";
        const int fausses = static_cast<int>(c.fausses.size());
        EXPECT_EQ(int(NbFausses), fausses);
        EXPECT_EQ(NbBonnes, c.réponses - fausses);
        EXPECT_EQ(f->ListePointé->count(), c.réponses);
        EXPECT_EQ(f->RepPourcent->caption(), zel::formatPourcent((c.réponses - fausses) / double(c.réponses)));
        for (int p : demandées) {
            EXPECT_TRUE(f->Depts(p)->isVisible()) << p;
            EXPECT_EQ(tk::gauche(f->Depts(p)), tk::enTwipsX(tk::enPixelsX(PuzX(p)))) << p;
            EXPECT_EQ(tk::haut(f->Depts(p)), tk::enTwipsY(tk::enPixelsY(PuzY(p)))) << p;
        }
        for (int i = 0; i < c.réponses; ++i)
            EXPECT_EQ(f->ListePointé->item(i)->text(),
                      (std::count(c.fausses.begin(), c.fausses.end(), i + 1) ? QStringLiteral("Faux :  ")
                                                                              : QStringLiteral("Juste :  "))
                          + PuzNom(demandées[i]))
                << i;
    }
}

// A press during a flight waits in the queue, is handled once the answer is complete, once, and is
// judged against the next piece.
TEST_F(Puzzle, APressDuringAFlightIsHandledAfterItOnce)
{
    commencer(ordre({13, 35, 67}));
    int appuis = 0;
    // The puzzle's road through the press handler, until the game loop lands.
    QObject::connect(f->Carte, &tk::PictureBox::pression, f.get(), [&](int, int, double x, double y) {
        CouleurClic = f->Carte->Point(x, y);
        if (neutre(static_cast<uint32_t>(CouleurClic)))
            return;
        ++appuis;
        f->PuzRégions();
    });
    const QPoint surBretagne = pointDeFenêtre(pointDeLaRégion(35));
    const QPoint surAlsace = pointDeFenêtre(pointDeLaRégion(67));

    int étape = 0;
    pendantLeVol = [&] {
        if (++étape == 3) {
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(f->windowHandle(),
                                            new QMouseEvent(t, surBretagne, f->mapToGlobal(surBretagne), Qt::LeftButton,
                                                            t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                            Qt::NoModifier));
        }
        EXPECT_EQ(appuis, 0) << "handled during the flight";
    };
    répondre(true);
    EXPECT_EQ(f->ListePointé->count(), 1);
    EXPECT_EQ(int(NumPièce), 35);

    pendantLeVol = {};
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(appuis, 1);
    ASSERT_EQ(f->ListePointé->count(), 2);
    EXPECT_EQ(f->ListePointé->item(1)->text(), QStringLiteral("Juste :  Ille-et-Vilaine (35)"));
    EXPECT_EQ(int(NumPièce), 67);

    // Two quick presses on one point: the window system reports the second as a double click, which
    // answers once, like any other press.
    QTest::mouseDClick(f->windowHandle(), Qt::LeftButton, {}, surAlsace);
    QCoreApplication::processEvents();
    EXPECT_EQ(appuis, 3);
    EXPECT_EQ(f->ListePointé->count(), 4);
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
                const QPoint m = d->pos() + QPoint(x, y);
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
                else if (!neutreAutour(m, 1, 2))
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
