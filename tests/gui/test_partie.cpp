// Whole games of modes 1 to 5 on the real window, the real place data files and the real maps,
// played by presses computed from the loaded tables.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include "carte_retenue.h"
#include "mainwindow/selcarte.h"
#include "outils_partie.h"
#include "shared/jugement.h"
#include "shared/profil.h"
#include "shared/runtime.h"
#include "shared/zelglobal.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;
using essai::pixel;
using essai::Tpp;
using essai::différences;
using essai::Répondeur;

namespace {

// What the window must show for question q of a mode, from the loaded tables.
struct Lieu {
    int x = 0, y = 0;        // reference point, twips
    int32_t couleur = 0;     // modes 1 and 2
    QString ligne;           // the list line after the verdict and a blank
    QString étiquette;       // the place label's caption (modes 1 and 2)
    QString numéro;          // NumDept (modes 2 to 4)
    QString trouver;         // Trouver
};

Lieu lieu(int mode, int q)
{
    switch (mode) {
    case 1: return {RegXY(q, 1), RegXY(q, 2), RegCouleur(q), RegTexte(q, 1), RegTexte(q, 1), {}, RegTexte(q, 1)};
    case 2:
        return {DeptXY(q, 1), DeptXY(q, 2), DeptCouleur(q), DeptTexte(q, 1) + " " + DeptTexte(q, 2), DeptTexte(q, 1),
                DeptTexte(q, 1), DeptTexte(q, 2)};
    case 3:
        return {PrefXY(q, 1), PrefXY(q, 2), 0, PrefTexte(q, 2) + " (" + PrefTexte(q, 3) + ")", {}, PrefTexte(q, 1),
                PrefTexte(q, 2)};
    case 4:
        return {SPrefXY(q, 1), SPrefXY(q, 2), 0, SPrefTexte(q, 2) + " (" + SPrefCompl(q) + ")", {}, SPrefTexte(q, 1),
                SPrefTexte(q, 2) + " (" + SPrefCompl(q) + ")"};
    default: return {RivXY(q, 1), RivXY(q, 2), 0, RivNom(q), {}, {}, RivNom(q)};
    }
}

// The disc that modes 3 to 5 leave on an answered place: right, wrong.
std::pair<int32_t, int32_t> disque(int mode)
{
    return mode == 5 ? std::pair{0x00008000, 0x00000080} : std::pair{0x0000FF00, 0x000000FF};
}

bool ignorée(int32_t c) { return zel::estNeutre(c) || c == zel::CouleurEncadré; }

class Partie : public essai::FenêtreDeJeu {
protected:
    void SetUp() override
    {
        FenêtreDeJeu::SetUp();
        f->Bip = [this] { ++bips; };
    }

    void commencer(int mode)
    {
        FenêtreDeJeu::commencer(mode);
        ASSERT_EQ(int(NumQuestion), 1);
    }

    // A press that must make the game wait; `pendant` runs in the wait, then "Suivant >>>" ends it
    // (or a click on the callout).
    void presserEnAttente(const std::function<void()>& appui, const std::function<void()>& pendant = {},
                          bool parLégende = false)
    {
        bool attendu = false;
        QTimer t;
        t.setSingleShot(true);
        QObject::connect(&t, &QTimer::timeout, [&] {
            attendu = true;
            EXPECT_TRUE(f->Suivant->isEnabled());
            EXPECT_FALSE(f->Légende->isHidden());
            EXPECT_TRUE(Occupé);
            if (pendant)
                pendant();
            if (parLégende)
                QTest::mouseClick(f->Légende, Qt::LeftButton);
            else
                f->Suivant->click();
        });
        t.start(0);
        appui();
        EXPECT_TRUE(attendu) << "the game did not wait";
    }

    // Where to press for a right answer to question q, and for a wrong one: inside the place and off
    // every label shown, as a player would.
    QPoint pixelJuste(int mode, int q)
    {
        const Lieu l = lieu(mode, q);
        if (mode <= 2)
            return pixelDeCouleur(l.couleur, l.x, l.y); // in the inset for a place under its marker
        if (mode == 5)
            return pixelPrès(l.x, l.y, 0, [](int32_t c) { return c == zel::CouleurRivière; });
        return pixelPrès(l.x, l.y, 3, [](int32_t c) { return !ignorée(c); });
    }

    QPoint pixelFaux(int mode, int q)
    {
        const int n = NbQuestions(mode);
        const Lieu l = lieu(mode, q);
        if (mode <= 2)
            return pixelJuste(mode, q % n + 1); // another place
        if (mode == 5) {
            if (q < n)
                return pixelJuste(5, q + 1); // a mark not answered yet
            // Every other mark carries its disc: a river-coloured spot in the free corner of the map.
            f->Carte->Box(600, 600, 660, 660, uint32_t(zel::CouleurRivière));
            return QPoint(pixel(630), pixel(630));
        }
        const int limite = (mode == 3 ? 16 : 8) * Tpp;
        for (int k = 1; k < n; ++k) {
            const Lieu autre = lieu(mode, (q + k - 1) % n + 1);
            const QPoint p(pixel(autre.x), pixel(autre.y));
            if ((std::abs(p.x() * Tpp - l.x) > limite || std::abs(p.y() * Tpp - l.y) > limite) && !ignorée(couleur(p))
                && libre(p))
                return p;
        }
        ADD_FAILURE() << "no wrong place for " << l.ligne.toStdString();
        return {};
    }

    // A band of river colour along the reference row of a river, so that only the reach decides.
    void bande(const Lieu& l)
    {
        f->Carte->Box(l.x - 300, l.y - 45, l.x + 45, l.y + 45, uint32_t(zel::CouleurRivière));
    }

    int bips = 0;
};

// ---------------------------------------------------------------------------------------------
// Whole games
// ---------------------------------------------------------------------------------------------

enum class Motif { ToutJuste, ToutFaux, Mêlé };

struct CasPartie {
    const char* nom;
    int mode;
    Motif motif;
};

void PrintTo(const CasPartie& c, std::ostream* os) { *os << c.nom; }

class PartieEntiere : public Partie, public ::testing::WithParamInterface<CasPartie> {};

TEST_P(PartieEntiere, CountsListLabelsMarksBarsPointsAndBestScore)
{
    const CasPartie cas = GetParam();
    const int mode = cas.mode;
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Testeur");
    QString pointsPendantSaisie;
    répondeur.pendant = [&] { pointsPendantSaisie = f->Points->caption(); };

    commencer(mode);
    const int n = NbQuestions(mode);
    ASSERT_GT(n, 0);
    EXPECT_EQ(f->Trouver->caption(), lieu(mode, 1).trouver);
    if (mode >= 2 && mode <= 4) {
        EXPECT_EQ(f->NumDept->caption(), lieu(mode, 1).numéro);
    }

    // The sub-prefectures' mixed game has one wrong answer in 224: its rate still reads "100%".
    const auto juste = [&](int q) {
        switch (cas.motif) {
        case Motif::ToutJuste: return true;
        case Motif::ToutFaux: return false;
        default: return mode == 4 ? q != n / 2 : q % 3 != 0;
        }
    };

    int bonnes = 0, fausses = 0;
    for (int q = 1; q <= n; ++q) {
        const Lieu l = lieu(mode, q);
        if (juste(q)) {
            presser(pixelJuste(mode, q));
            ++bonnes;
        } else {
            const QImage avant = f->Carte->image().raster();
            const QPoint p = pixelFaux(mode, q);
            presserEnAttente([&] { presser(p); }, [&] {
                // The line from the press to the place, and for modes 1 and 2 the circle on it.
                EXPECT_GT(différences(f->Carte->image().raster(), avant), 0);
                const int32_t trait = mode == 3 || mode == 4 ? 0x000000FF : 0x00000080;
                const int mx = (p.x() * Tpp + l.x) / 2, my = (p.y() * Tpp + l.y) / 2;
                EXPECT_EQ(f->Carte->Point(mx, my), trait) << l.ligne.toStdString();
                EXPECT_EQ(f->Légende->caption(), QStringLiteral(" Erreur ! "));
                EXPECT_EQ(f->Légende->fondCouleur(), 0x000000FFu);
            });
            ++fausses;
            if (mode <= 2) { // the marks of a wrong answer are gone with the wait
                EXPECT_EQ(différences(f->Carte->image().raster(), avant), 0) << l.ligne.toStdString();
            }
        }
        SCOPED_TRACE(QStringLiteral("question %1: %2").arg(q).arg(l.ligne).toStdString());
        const bool j = juste(q);
        EXPECT_EQ(f->RepBonnes->caption(), QString::number(bonnes));
        EXPECT_EQ(f->RepFausses->caption(), QString::number(fausses));
        EXPECT_EQ(f->RepPourcent->caption(), zel::tauxRéussite(bonnes, fausses));
        EXPECT_EQ(f->ListePointé->count(), q);
        EXPECT_EQ(f->ListePointé->currentRow(), q - 1);
        EXPECT_EQ(dernièreLigne(), (j ? QStringLiteral("Juste :  ") : QStringLiteral("Faux :  ")) + l.ligne);
        if (mode <= 2) {
            tk::Etiquette* e = f->NomLieu(q);
            EXPECT_FALSE(e->isHidden());
            EXPECT_EQ(e->caption(), l.étiquette);
            EXPECT_EQ(e->fondCouleur(), j ? uint32_t(l.couleur) : 0x000000FFu);
            EXPECT_LE(std::abs(surCarte(e).center().x() - pixel(l.x)), 1);
            EXPECT_LE(std::abs(surCarte(e).center().y() - pixel(l.y)), 1);
        } else {
            const auto [vert, rouge] = disque(mode);
            EXPECT_EQ(f->Carte->Point(l.x, l.y), j ? vert : rouge);
            EXPECT_EQ(f->Cartes(0)->Point(l.x, l.y), j ? vert : rouge); // in the backup too
        }
        EXPECT_FALSE(Occupé);
        EXPECT_TRUE(f->Légende->isHidden());
        EXPECT_FALSE(f->Suivant->isEnabled());
        EXPECT_EQ(différences(f->Barre->image().raster(), barreAttendue(q, q - fausses)), 0);
        EXPECT_EQ(f->Points->caption(), zel::formatEntier(bonnes * 200.0 / n));
        if (q < n) {
            EXPECT_EQ(f->QRestantes->caption(), QString::number(n - q));
            EXPECT_EQ(f->Trouver->caption(), lieu(mode, q + 1).trouver);
            if (mode >= 2 && mode <= 4) {
                EXPECT_EQ(f->NumDept->caption(), lieu(mode, q + 1).numéro);
            }
            EXPECT_EQ(différences(f->BarreNbQ->image().raster(), barreNbQAttendue(q, false)), 0);
        }
        if (::testing::Test::HasFailure())
            break;
    }

    // The end of the game.
    vérifierFinDePartie();
    const double calculés = bonnes * 200.0 / n;
    EXPECT_EQ(f->Points->caption(), zel::formatEntier(calculés)); // what the press's closing steps show
    EXPECT_DOUBLE_EQ(NbPoints, calculés);

    const bool cent = f->RepPourcent->caption() == QLatin1String("100%");
    const double record = cent ? 200 : calculés;
    if (record > 0) {
        ASSERT_EQ(répondeur.saisies, 1);
        const QString score = zel::formatEntier(record);
        EXPECT_EQ(répondeur.titre, QStringLiteral("Mise à jour du Score"));
        EXPECT_EQ(répondeur.défaut, QStringLiteral("Personne"));
        EXPECT_EQ(répondeur.invitation, (QStringList{"Bravo !", "Vous avez battu le score de Personne", " réalisé le  ",
                                           " et qui était de 0", "", "Vous obtenez " + score + " points !",
                                           "Pour le remplacer, inscrivez votre nom ci-dessous...", ""}));
        EXPECT_EQ(pointsPendantSaisie, score);
        const QString section = QString::fromUtf8(Mode(mode).section);
        EXPECT_EQ(ini().valeur(section, "Score"), score);
        EXPECT_EQ(ini().valeur(section, "Nom"), QStringLiteral("Testeur"));
        EXPECT_EQ(ini().valeur(section, "Date"), zel::formatDate(QDate::currentDate()));
    } else {
        EXPECT_EQ(répondeur.saisies, 0); // 0 points beat nothing
        EXPECT_FALSE(QFile::exists(FichierIni));
    }
    if (cas.mode == 4 && cas.motif == Motif::Mêlé) { // one wrong answer in 224
        EXPECT_TRUE(cent);
        EXPECT_EQ(f->Points->caption(), QStringLiteral("199"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PartieEntiere,
    ::testing::Values(CasPartie{"RegionsToutJuste", 1, Motif::ToutJuste}, CasPartie{"RegionsToutFaux", 1, Motif::ToutFaux},
                      CasPartie{"RegionsMele", 1, Motif::Mêlé}, CasPartie{"DepartementsToutJuste", 2, Motif::ToutJuste},
                      CasPartie{"DepartementsToutFaux", 2, Motif::ToutFaux}, CasPartie{"DepartementsMele", 2, Motif::Mêlé},
                      CasPartie{"PrefecturesToutJuste", 3, Motif::ToutJuste},
                      CasPartie{"PrefecturesToutFaux", 3, Motif::ToutFaux}, CasPartie{"PrefecturesMele", 3, Motif::Mêlé},
                      CasPartie{"SousPrefecturesToutJuste", 4, Motif::ToutJuste},
                      CasPartie{"SousPrefecturesToutFaux", 4, Motif::ToutFaux},
                      CasPartie{"SousPrefecturesUneFausse", 4, Motif::Mêlé},
                      CasPartie{"RivieresToutJuste", 5, Motif::ToutJuste}, CasPartie{"RivieresToutFaux", 5, Motif::ToutFaux},
                      CasPartie{"RivieresMele", 5, Motif::Mêlé}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---------------------------------------------------------------------------------------------
// The press and the wait
// ---------------------------------------------------------------------------------------------

TEST_F(Partie, TheWaitEndsOnSuivantOrOnTheCalloutAndAPressDuringItIsIgnoredWhole)
{
    commencer(2);
    for (bool parLégende : {false, true}) {
        const int q = NumQuestion;
        const Lieu l = lieu(2, q);
        const QImage avant = f->Carte->image().raster();
        const QPoint p = pixelFaux(2, q);
        presserEnAttente([&] { presser(p); },
                         [&] {
                             // A line from the press to the place and a disc of 5 pixels on it, dark red
                             // with a black outline, over the map as it stood.
                             const QImage marques = dessinéSur(avant, [&](tk::PictureBox& b) {
                                 b.FillColor = 0x00000080;
                                 b.FillStyleSolid = true;
                                 b.Line(p.x() * Tpp, p.y() * Tpp, l.x, l.y, 0x00000080);
                                 b.Circle(l.x, l.y, 5 * Tpp, 0x00000000);
                             });
                             EXPECT_EQ(différences(f->Carte->image().raster(), marques), 0);
                             // The callout is centred on the press.
                             EXPECT_LE(std::abs(surCarte(f->Légende).center().x() - p.x()), 1);
                             EXPECT_LE(std::abs(surCarte(f->Légende).center().y() - p.y()), 1);
                             // Even on the right place, a press now records nothing.
                             const int32_t couleurClic = CouleurClic;
                             const int clicX = ClicX, clicY = ClicY;
                             presser(pixelJuste(2, q));
                             EXPECT_EQ(CouleurClic, couleurClic);
                             EXPECT_EQ(int(ClicX), clicX);
                             EXPECT_EQ(int(ClicY), clicY);
                             EXPECT_EQ(Verdict, QStringLiteral("Faux : "));
                             EXPECT_EQ(f->ListePointé->count(), q - 1);
                             EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
                             EXPECT_FALSE(f->Légende->isHidden());
                             EXPECT_TRUE(f->Suivant->isEnabled());
                         },
                         parLégende);
        EXPECT_EQ(dernièreLigne(), "Faux :  " + l.ligne);
        EXPECT_EQ(int(NumQuestion), q + 1);
        EXPECT_EQ(différences(f->Carte->image().raster(), avant), 0); // line and circle gone
        EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
    }
}

TEST_F(Partie, TheWaitSleepsUntilAnEventArrives)
{
    commencer(1);
    // The wait must reach the point where the event dispatcher goes to sleep; only then does the
    // test click "Suivant >>>". A loop that spun would never get there, and the rescue would end it.
    bool endormi = false, secours = false;
    QMetaObject::Connection veille;
    QTimer entrée, rescousse;
    entrée.setSingleShot(true);
    rescousse.setSingleShot(true);
    QObject::connect(&entrée, &QTimer::timeout, [&] {
        veille = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
            if (endormi)
                return;
            endormi = true;
            QMetaObject::invokeMethod(f->Suivant, [&] { f->Suivant->click(); }, Qt::QueuedConnection);
        });
    });
    QObject::connect(&rescousse, &QTimer::timeout, [&] {
        secours = true;
        f->Suivant->click();
    });
    entrée.start(0);
    rescousse.start(20000);
    presser(pixelFaux(1, 1));
    QObject::disconnect(veille);
    EXPECT_TRUE(endormi);
    EXPECT_FALSE(secours);
    EXPECT_EQ(dernièreLigne(), "Faux :  " + lieu(1, 1).ligne);
}

TEST_F(Partie, NeutralPressesCountNothingAndTheInsetMarkerShowsItsNote)
{
    commencer(2);
    const QPoint encadré = pixelDeCouleur(zel::CouleurEncadré, 0, 0);
    const QImage sauvegarde = f->Cartes(0)->image().raster();

    presser(encadré);
    EXPECT_FALSE(f->Légende->isHidden());
    EXPECT_EQ(f->Légende->caption(), QStringLiteral(" Voir encadré... "));
    EXPECT_EQ(f->Légende->fondCouleur(), 0x00FFFFFFu);
    // Where the " Erreur ! " callout would have been centred on the press.
    const QFontMetrics fm(f->Légende->font());
    const int cadre = 2 * f->Légende->frameWidth();
    EXPECT_LE(std::abs(surCarte(f->Légende).x() - (encadré.x() - (fm.horizontalAdvance(" Erreur ! ") + cadre) / 2)), 1);
    EXPECT_LE(std::abs(surCarte(f->Légende).y() - (encadré.y() - (fm.height() + cadre) / 2)), 1);
    EXPECT_GT(f->Légende->width(), fm.horizontalAdvance(" Erreur ! ") + cadre);

    std::optional<QPoint> unNeutre;
    for (int32_t neutre : zel::CouleursNeutres) {
        const std::optional<QPoint> p = chercherCouleur(neutre, 0, 0);
        if (!p)
            continue;
        unNeutre = p;
        Verdict = QStringLiteral("Faux : ");
        presser(*p);
        EXPECT_EQ(CouleurClic, neutre);
        EXPECT_EQ(int(ClicX), p->x() * Tpp);
        EXPECT_EQ(int(ClicY), p->y() * Tpp);
        EXPECT_EQ(Verdict, QStringLiteral("Juste : "));
        EXPECT_FALSE(TrouvéX || TrouvéY);
        EXPECT_TRUE(f->Légende->isHidden()); // the next recorded press hides the note
    }
    // A press between whole twips, as a screen of 14.4 twips per pixel reports them (57.6 for its
    // fifth pixel), is recorded rounded to the nearest twip, a half to the even neighbour.
    ASSERT_TRUE(unNeutre);
    const int x0 = unNeutre->x() * Tpp / 2 * 2 + 2, y0 = unNeutre->y() * Tpp / 2 * 2 + 2; // even, in the pixel
    const struct { double écart; int arrondi; } arrondis[] = {{0.5, 0}, {1.5, 2}, {0.6, 1}, {2.4, 2}, {-0.5, 0}};
    for (const auto& a : arrondis) {
        presserTwips(x0 + a.écart, y0 + a.écart);
        EXPECT_EQ(int(ClicX), x0 + a.arrondi) << a.écart;
        EXPECT_EQ(int(ClicY), y0 + a.arrondi) << a.écart;
    }
    // Nothing of these presses is counted, listed, drawn or saved.
    EXPECT_EQ(f->ListePointé->count(), 0);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->Points->caption(), QStringLiteral("0"));
    EXPECT_EQ(int(NumQuestion), 1);
    EXPECT_FALSE(f->Suivant->isEnabled());
    EXPECT_EQ(différences(f->Barre->image().raster(), barreVide()), 0);
    EXPECT_EQ(différences(f->Cartes(0)->image().raster(), sauvegarde), 0);

    // A click on the note outside a wait leaves Continuer set until the next answer ends its wait.
    presser(encadré);
    QTest::mouseClick(f->Légende, Qt::LeftButton);
    EXPECT_TRUE(Continuer);
    presser(pixelJuste(2, 1));
    EXPECT_FALSE(Continuer);
    EXPECT_EQ(dernièreLigne(), "Juste :  " + lieu(2, 1).ligne);

    // Before a wrong answer, the flag ends that answer's wait once the pending events have run: nothing
    // clicks "Suivant >>>" here, and the answer's marks are gone when the press returns.
    presser(encadré);
    QTest::mouseClick(f->Légende, Qt::LeftButton);
    const QImage avant = f->Carte->image().raster();
    presser(pixelFaux(2, 2));
    EXPECT_EQ(dernièreLigne(), "Faux :  " + lieu(2, 2).ligne);
    EXPECT_FALSE(Continuer);
    EXPECT_FALSE(f->Suivant->isEnabled());
    EXPECT_TRUE(f->Légende->isHidden());
    EXPECT_EQ(différences(f->Carte->image().raster(), avant), 0);
}

TEST_F(Partie, ARiverPressOffTheMarksOnlyBeeps)
{
    commencer(5);
    const Lieu l = lieu(5, 1);
    // The first river's mark outline, and the first pixel beyond it that a press answers (land or a
    // river's line; the sea and the outline are neutral), whichever river the shuffle put first.
    QPoint contour(pixel(l.x), pixel(l.y));
    while (couleur(contour) == zel::CouleurRivière)
        contour.rx()++;
    ASSERT_EQ(couleur(contour), 0x00151514);
    // In the map's pixels, not the screen's: on a scaled screen the image has more.
    const QRect carte(QPoint(0, 0), f->Carte->image().raster().deviceIndependentSize().toSize());
    std::optional<QPoint> terre;
    for (const QPoint pas : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
        QPoint p(pixel(l.x), pixel(l.y));
        while (carte.contains(p) && (ignorée(couleur(p)) || couleur(p) == zel::CouleurRivière))
            p += pas;
        if (carte.contains(p) && libre(p)) {
            terre = p;
            break;
        }
    }
    ASSERT_TRUE(terre) << "nothing but sea and neighbours around " << l.ligne.toStdString();

    presser(*terre);
    EXPECT_EQ(bips, 1);
    presser(contour); // a neutral colour: no beep
    EXPECT_EQ(bips, 1);
    EXPECT_EQ(f->ListePointé->count(), 0);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("0%"));
    EXPECT_EQ(f->QRestantes->caption(), QString::number(NbQuestions(5)));
    EXPECT_EQ(f->Trouver->caption(), l.trouver);
    EXPECT_EQ(int(NumQuestion), 1);
    EXPECT_FALSE(Occupé);
    EXPECT_EQ(différences(f->Barre->image().raster(), barreVide()), 0);

    presser(QPoint(pixel(l.x), pixel(l.y)));
    EXPECT_EQ(dernièreLigne(), "Juste :  " + l.ligne);
    EXPECT_EQ(bips, 1);
}

TEST_F(Partie, RiverWalksReachTenPixelsToTheTwipAndStopAtAnotherColour)
{
    commencer(5);
    Lieu l = lieu(5, 1);
    bande(l);
    presserTwips(l.x - 10 * Tpp, l.y);
    EXPECT_TRUE(TrouvéX && TrouvéY);
    EXPECT_EQ(dernièreLigne(), "Juste :  " + l.ligne);

    l = lieu(5, 2);
    bande(l);
    presserEnAttente([&] { presserTwips(l.x - 10 * Tpp - 1, l.y); });
    EXPECT_FALSE(TrouvéX);
    EXPECT_TRUE(TrouvéY);
    EXPECT_EQ(dernièreLigne(), "Faux :  " + l.ligne);

    l = lieu(5, 3);
    bande(l);
    f->Carte->Box(l.x - 60, l.y - 45, l.x - 45, l.y + 45, 0x00000080); // one pixel of another colour
    presserEnAttente([&] { presserTwips(l.x - 120, l.y); });
    EXPECT_FALSE(TrouvéX);
    EXPECT_EQ(dernièreLigne(), "Faux :  " + l.ligne);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("1"));
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("2"));
}

// On a screen of 12 twips per pixel the walks reach 10 pixels, 120 twips, and the disc keeps its
// fixed 105 twips.
TEST_F(Partie, AtTwelveTwipsPerPixelTheRiverReachIs120TwipsAndTheDiscStays105)
{
    commencer(5);
    TwipsX = 12;
    TwipsY = 12;
    Lieu l = lieu(5, 1);
    bande(l);
    const QImage avant = f->Carte->image().raster();
    presserTwips(l.x - 120, l.y);
    EXPECT_TRUE(TrouvéX && TrouvéY);
    const QImage disque = dessinéSur(avant, [&](tk::PictureBox& b) {
        b.FillColor = 0x00008000;
        b.FillStyleSolid = true;
        b.Circle(l.x, l.y, 105, 0x00000000);
    });
    EXPECT_EQ(différences(f->Carte->image().raster(), disque), 0);

    l = lieu(5, 2);
    bande(l);
    presserEnAttente([&] { presserTwips(l.x - 121, l.y); });
    EXPECT_FALSE(TrouvéX);
    EXPECT_TRUE(TrouvéY);
}

TEST_F(Partie, PrefectureAndSubPrefectureBoxesAtTheirLimit)
{
    // Each axis by its own twips per pixel: the screen's 15 across and down, then 12 down.
    for (const auto& [mode, pixels] : {std::pair{3, 16}, std::pair{4, 8}})
        for (int twipsY : {Tpp, 12}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", " << twipsY << " twips per pixel down");
            commencer(mode);
            TwipsY = twipsY;
            const int tx = pixels * Tpp, ty = pixels * twipsY;
            const struct { int dx, dy; bool juste; } cas[] = {
                {tx, ty, true},      {-tx, -ty, true},        {tx, -ty, true},          {tx + 1, 0, false},
                {0, -ty - 1, false}, {-tx - 1, ty, false},    {0, ty + 1, false},
            };
            int bonnes = 0;
            for (const auto& c : cas) {
                const Lieu l = lieu(mode, NumQuestion);
                const int x = l.x + c.dx, y = l.y + c.dy;
                f->Carte->Box(x - 30, y - 30, x + 30, y + 30, 0x00123456); // judged by position, not by colour
                // The disc goes on the map as it stands after a right answer, on its backup after a wrong one.
                const QImage fond = (c.juste ? f->Carte : f->Cartes(0))->image().raster();
                if (c.juste) {
                    presserTwips(x, y);
                    ++bonnes;
                } else {
                    presserEnAttente([&] { presserTwips(x, y); });
                }
                EXPECT_EQ(TrouvéX && TrouvéY, c.juste) << c.dx << "," << c.dy;
                EXPECT_EQ(f->RepBonnes->caption(), QString::number(bonnes));
                // The disc on the place: its radius in twips across, its outline one pixel wide.
                const QImage disque = dessinéSur(fond, [&](tk::PictureBox& b) {
                    b.FillColor = c.juste ? 0x0000FF00 : 0x000000FF;
                    b.FillStyleSolid = true;
                    b.DrawWidth = 1;
                    b.Circle(l.x, l.y, (mode == 3 ? 6 : 4) * Tpp, 0x00000000);
                });
                EXPECT_EQ(différences(f->Carte->image().raster(), disque), 0) << c.dx << "," << c.dy;
                EXPECT_EQ(f->Carte->DrawWidth, 2);
            }
            f->ModifChoix->click();
        }
}

// ---------------------------------------------------------------------------------------------
// Abandoned waits
// ---------------------------------------------------------------------------------------------

TEST_F(Partie, ClosingTheWindowOrQuitterDuringAWaitEndsItAndTheProgramCleanly)
{
    for (bool fermer : {true, false}) {
        SetUp();
        Répondeur répondeur;
        commencer(1);
        const int n = NbQuestions(1);
        for (int q = 1; q < n; ++q)
            presser(pixelJuste(1, q));
        const QImage barre = f->Barre->image().raster();
        bool revenu = false;
        // The last answer, wrong, waits; the window closes (or "Quitter") in the wait.
        const int code = essai::exécuterProgramme([&] {
            QTimer::singleShot(0, f.get(), [&] {
                if (fermer)
                    f->close();
                else
                    f->Quitter->click();
            });
            presser(pixelFaux(1, n));
            revenu = true;
        });
        EXPECT_EQ(code, 0) << (fermer ? "close" : "Quitter");
        EXPECT_TRUE(revenu);
        // The waiting answer went no further: no list line, label, bar, end of game or record.
        EXPECT_EQ(f->ListePointé->count(), n - 1);
        EXPECT_TRUE(f->NomLieu(n)->isHidden());
        EXPECT_EQ(différences(f->Barre->image().raster(), barre), 0);
        EXPECT_NE(f->Trouver->caption(), QStringLiteral("Terminé !"));
        EXPECT_EQ(répondeur.saisies, 0);
        EXPECT_FALSE(QFile::exists(FichierIni));
        EXPECT_FALSE(Occupé);
        EXPECT_TRUE(f->Légende->isHidden());
    }
}

TEST_F(Partie, ANewGameStartedDuringAWaitStartsOnceTheOldCheckHasUnwound)
{
    commencer(2);
    presser(pixelJuste(2, 1));
    bool dansAttente = false;
    QTimer t;
    t.setSingleShot(true);
    QObject::connect(&t, &QTimer::timeout, [&] {
        dansAttente = true;
        f->ModifChoix->click();
        // The choice state; the check still waits, its callout on the map.
        vérifierÉtatDeChoix();
        EXPECT_FALSE(f->Légende->isHidden());
        f->Choix(5)->click();
        f->Commencer->click();
    });
    t.start(0);
    // The press as the map reports it, with nothing processed after it: the moment between the old
    // check's return and the new game's start stays visible.
    const QPoint faux = pixelFaux(2, 2);
    presserTwips(faux.x() * Tpp, faux.y() * Tpp);
    ASSERT_TRUE(dansAttente);

    // The old check has returned without acting, and the new game waits for it to unwind.
    EXPECT_EQ(f->ListePointé->count(), 1);
    EXPECT_TRUE(f->NomLieu(2)->isHidden());
    EXPECT_EQ(différences(f->Barre->image().raster(), barreAttendue(1, 1)), 0);
    EXPECT_FALSE(Occupé);
    EXPECT_TRUE(f->Légende->isHidden());
    EXPECT_TRUE(f->ChoixJeu->isEnabled());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->ChoixJeu->isEnabled(); }));
    EXPECT_EQ(int(ModeJeu), 5);
    EXPECT_EQ(int(NumQuestion), 1);
    EXPECT_EQ(f->ListePointé->count(), 0);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("0"));
    for (int i = 1; i <= 97; ++i)
        EXPECT_TRUE(f->NomLieu(i)->isHidden()) << i;
    EXPECT_EQ(f->Trouver->caption(), RivNom(1));
    EXPECT_TRUE(f->Carte->actif());

    // And it plays.
    presser(QPoint(pixel(RivXY(1, 1)), pixel(RivXY(1, 2))));
    EXPECT_EQ(f->ListePointé->count(), 1);
    EXPECT_EQ(dernièreLigne(), "Juste :  " + RivNom(1));
}

// "Modifier le choix" during a wait leaves the check waiting under the choice state, where nothing
// ends it: the callout lies on the map, which takes no presses, and takes no click either. "Commencer"
// then starts a clean game, of the same mode or of another one.
TEST_F(Partie, AfterModifierLeChoixNothingEndsTheWaitAndCommencerStartsACleanGame)
{
    for (int mode : {1, 4}) {
        SCOPED_TRACE(mode == 1 ? "the same mode" : "another mode");
        if (mode != 1)
            SetUp();
        commencer(1);
        presser(pixelJuste(1, 1));
        // In the wait: "Modifier le choix", then a click on the callout; once the events that follow
        // it have run, nothing has changed, and "Commencer".
        bool vu = false, vérifié = false;
        QImage fenêtre;
        QStringList textes;
        const auto lire = [&] {
            return QStringList{f->RepBonnes->caption(), f->RepFausses->caption(), f->RepPourcent->caption(),
                               f->Points->caption(),    f->QRestantes->caption(), f->Trouver->caption()};
        };
        QTimer dansAttente, ensuite;
        dansAttente.setSingleShot(true);
        ensuite.setSingleShot(true);
        QObject::connect(&dansAttente, &QTimer::timeout, [&] {
            vu = true;
            f->ModifChoix->click();
            vérifierÉtatDeChoix();
            fenêtre = f->grab().toImage();
            textes = lire();
            QTest::mouseClick(f->Légende, Qt::LeftButton);
            ensuite.start(0);
        });
        QObject::connect(&ensuite, &QTimer::timeout, [&] {
            vérifié = true;
            // The wait goes on, its answer neither listed nor counted.
            EXPECT_FALSE(Continuer);
            EXPECT_TRUE(Occupé);
            EXPECT_EQ(int(NumQuestion), 2);
            EXPECT_EQ(f->ListePointé->count(), 1);
            EXPECT_EQ(lire(), textes);
            EXPECT_FALSE(f->Légende->isHidden());
            vérifierÉtatDeChoix();
            EXPECT_EQ(différences(f->grab().toImage(), fenêtre), 0);
            f->Choix(mode)->click();
            f->Commencer->click();
        });
        dansAttente.start(0);
        presser(pixelFaux(1, 2)); // returns once the new game has abandoned the wait
        ASSERT_TRUE(vu) << "the game did not wait";
        EXPECT_TRUE(vérifié) << "the wait ended before \"Commencer\"";
        ASSERT_TRUE(QTest::qWaitFor([&] { return vérifié && !f->ChoixJeu->isEnabled(); }));
        vérifierDébutDePartie(mode);
        EXPECT_EQ(int(NumQuestion), 1);
        EXPECT_FALSE(Occupé);
        EXPECT_FALSE(Continuer);
        EXPECT_TRUE(f->Légende->isHidden());
        EXPECT_EQ(f->Trouver->caption(), lieu(mode, 1).trouver);
        // And it plays.
        presser(pixelJuste(mode, 1));
        EXPECT_EQ(f->ListePointé->count(), 1);
        EXPECT_EQ(dernièreLigne(), "Juste :  " + lieu(mode, 1).ligne);
    }
}

// ---------------------------------------------------------------------------------------------
// Game start and end of a game
// ---------------------------------------------------------------------------------------------

TEST_F(Partie, StartingAModeWithoutPlacesNamesItsFileAndStaysInTheChoiceState)
{
    Répondeur répondeur;
    commencer(1);
    presser(pixelJuste(1, 1));
    f->ModifChoix->click();
    NbQuestions(3) = 0;
    f->Choix(3)->click();
    f->Commencer->click();
    ASSERT_EQ(répondeur.messages.size(), 1);
    const QString chemin = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Pref-N.ZMDX"));
    EXPECT_TRUE(répondeur.messages[0].contains(QDir::toNativeSeparators(chemin))) << répondeur.messages[0].toStdString();
    vérifierÉtatDeChoix();
    // Nothing of the last game was cleared.
    EXPECT_EQ(f->ListePointé->count(), 1);
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("1"));
    EXPECT_FALSE(f->NomLieu(1)->isHidden());
}

TEST_F(Partie, ABestScoreThatCannotBeWrittenIsReportedWithItsFile)
{
    QFile bouchon(dossier.filePath(QStringLiteral("pas-un-dossier")));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    FichierIni = dossier.filePath(QStringLiteral("pas-un-dossier/Zelmoria.ini"));
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Testeur");
    commencer(1);
    for (int q = 1; q <= NbQuestions(1); ++q)
        presser(pixelJuste(1, q));
    EXPECT_EQ(répondeur.saisies, 1);
    ASSERT_EQ(répondeur.messages.size(), 1);
    EXPECT_TRUE(répondeur.messages[0].contains(QDir::toNativeSeparators(FichierIni))) << répondeur.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(FichierIni));
}

TEST_F(Partie, TheRecordPromptTheNameAndTheRecordTest)
{
    Répondeur répondeur;
    const auto jouerToutJuste = [&] {
        commencer(1);
        for (int q = 1; q <= NbQuestions(1); ++q)
            presser(pixelJuste(1, q));
    };

    // A cancelled box records nothing.
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 1);
    EXPECT_FALSE(QFile::exists(FichierIni));

    // A name of blanks is a name: the record is written.
    répondeur.nom = QStringLiteral("   ");
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 2);
    EXPECT_EQ(ini().valeur("Regions", "Score"), QStringLiteral("200"));
    EXPECT_EQ(ini().valeur("Regions", "Date"), zel::formatDate(QDate::currentDate()));

    // A stored score that begins with a smaller number is beaten; the prompt names what it beats.
    ASSERT_TRUE(zel::ecrireFichierProfil(FichierIni, QStringLiteral("Regions"),
                                         {{"Score", "150 pts"}, {"Nom", "Zoé"}, {"Date", "05/03/24"}}));
    répondeur.nom = QStringLiteral("Jean\nDupont ") + QString(300, QLatin1Char('x'));
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 3);
    EXPECT_EQ(répondeur.défaut, QStringLiteral("Zoé"));
    EXPECT_EQ(répondeur.longueurMax, 254);
    EXPECT_EQ(répondeur.invitation.mid(1, 3), (QStringList{"Vous avez battu le score de Zoé", " réalisé le  05/03/24",
                                                 " et qui était de 150 pts"}));
    const QString nom = ini().valeur("Regions", "Nom");
    EXPECT_EQ(nom.size(), 254);
    EXPECT_TRUE(nom.startsWith(QStringLiteral("Jean Dupont xxx"))) << nom.toStdString();
    EXPECT_EQ(ini().valeur("Regions", "Score"), QStringLiteral("200"));

    // Equal points beat nothing: no prompt, the file untouched.
    QFile fichier(FichierIni);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    fichier.close();
    jouerToutJuste();
    EXPECT_EQ(répondeur.saisies, 3);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), octets);
}

} // namespace

// The bars are drawn inside their border: a game's last step must show on them, whatever it was.
TEST_F(Partie, TheLastAnswerShowsAtTheEndOfTheBars)
{
    Répondeur répondeur;
    commencer(1);
    const int n = NbQuestions(1);
    for (int q = 1; q < n; ++q)
        presser(pixelJuste(1, q));
    presserEnAttente([&] { presser(pixelFaux(1, n)); });
    ASSERT_GT(int(NumQuestion), n);

    const QImage barre = f->Barre->image().raster().convertToFormat(QImage::Format_RGB32);
    const int pas = barre.width() / n; // one step, in whole pixels
    for (int x = 0; x < barre.width(); ++x) {
        const QRgb attendue = x < barre.width() - pas - 1 ? qRgb(0, 128, 0) : qRgb(255, 0, 0);
        if (x == barre.width() - pas - 1)
            continue; // where the two boxes meet, rounded either way
        EXPECT_EQ(barre.pixel(x, barre.height() / 2), attendue) << "column " << x << " of " << barre.width();
    }
    // The questions bar, whole, ends dark blue too.
    const QImage nbq = f->BarreNbQ->image().raster().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(nbq.pixel(nbq.width() - 1, nbq.height() / 2), qRgb(0, 0, 128));
}

// ---------------------------------------------------------------------------------------------
// The window's buttons during a game
// ---------------------------------------------------------------------------------------------

namespace {
// A box like the map, at the window's size and scale, showing `picture`.
void commeLaCarte(tk::PictureBox& boîte, const SelCarte& f, const tk::Picture& picture)
{
    boîte.setBordure(true);
    boîte.resize(f.Carte->size());
    boîte.setEchelleImage(Échelle);
    boîte.setPicture(picture);
}

// Map `carte` as the map box draws it, at the window's size and scale.
QImage carteSeule(SelCarte& f, int carte)
{
    tk::PictureBox boîte(&f);
    commeLaCarte(boîte, f, f.Cartes(carte)->picture());
    return boîte.image().raster();
}
} // namespace

TEST_F(Partie, ApprendreShowsTheCompleteMapBeforeAGameAndTheGameStartReplacesIt)
{
    const QImage complète = carteSeule(*f, 7);
    f->Apprendre->click();
    EXPECT_EQ(différences(f->Carte->image().raster(), complète), 0);
    commencer(2);
    EXPECT_EQ(différences(f->Carte->image().raster(), carteSeule(*f, 2)), 0);
}

TEST_F(Partie, ApprendreDuringAWaitShowsTheCompleteMapUntilTheWaitRestoresTheBackup)
{
    commencer(3);
    presser(pixelJuste(3, 1));
    const QImage aprèsUne = f->Carte->image().raster(); // the map with the first answer's disc
    const QImage complète = carteSeule(*f, 7);
    presserEnAttente([&] { presser(pixelFaux(3, 2)); },
                     [&] {
                         f->Apprendre->click();
                         // The complete map alone: the waiting answer's line is gone with the old picture.
                         EXPECT_EQ(différences(f->Carte->image().raster(), complète), 0);
                     });
    // The end of the wait brings the backup back, then the answer's disc is drawn on it.
    EXPECT_GT(différences(f->Carte->image().raster(), complète), 0);
    const QImage après = f->Carte->image().raster();
    const double tppImage = Tpp / après.devicePixelRatio(); // twips per pixel of the screen's own
    qsizetype horsDisques = 0;
    for (int y = 0; y < après.height(); ++y)
        for (int x = 0; x < après.width(); ++x) {
            const QPointF p(x * tppImage, y * tppImage);
            const bool prèsDuDisque =
                std::abs(p.x() - PrefXY(2, 1)) <= 8 * Tpp && std::abs(p.y() - PrefXY(2, 2)) <= 8 * Tpp;
            horsDisques += !prèsDuDisque && après.pixel(x, y) != aprèsUne.pixel(x, y);
        }
    EXPECT_EQ(horsDisques, 0);
    EXPECT_EQ(f->ListePointé->count(), 2);
}

// After a right answer the complete map that "Apprendre" showed during a game stays, with the answer's
// disc, and becomes the backup: the next wrong answer's wait ends on it.
TEST_F(Partie, ApprendreDuringAGameStaysAfterARightAnswer)
{
    commencer(3);
    const QImage complète = carteSeule(*f, 7);
    f->Apprendre->click();
    const auto avecDisque = [&](const QImage& fond, int q, uint32_t remplissage) {
        return dessinéSur(fond, [&](tk::PictureBox& b) {
            b.FillColor = remplissage;
            b.FillStyleSolid = true;
            b.DrawWidth = 1;
            b.Circle(PrefXY(q, 1), PrefXY(q, 2), 6 * Tpp, 0x00000000);
        });
    };
    presser(pixelJuste(3, 1));
    const QImage aprèsUne = avecDisque(complète, 1, 0x0000FF00);
    EXPECT_EQ(différences(f->Carte->image().raster(), aprèsUne), 0);
    EXPECT_EQ(différences(f->Cartes(0)->image().raster(), aprèsUne), 0);
    presserEnAttente([&] { presser(pixelFaux(3, 2)); });
    EXPECT_EQ(différences(f->Carte->image().raster(), avecDisque(aprèsUne, 2, 0x000000FF)), 0);
}

TEST_F(Partie, ModifierLeChoixDuringAGameAbandonsItAndKeepsWhatItShows)
{
    commencer(2);
    presser(pixelJuste(2, 1));
    presser(pixelJuste(2, 2));
    const QImage carte = f->Carte->image().raster();
    f->ModifChoix->click();
    vérifierÉtatDeChoix();
    // The abandoned game stays on screen; a press on the map does nothing, in any mode, until "Commencer".
    const QPoint p = pixelJuste(2, 3);
    for (int mode : {2, 5}) {
        f->Choix(mode)->click();
        presser(p);
        EXPECT_EQ(f->ListePointé->count(), 2);
        EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("2"));
        EXPECT_EQ(int(NumQuestion), 3);
        EXPECT_EQ(différences(f->Carte->image().raster(), carte), 0);
        EXPECT_FALSE(f->NomLieu(1)->isHidden());
    }
}

TEST_F(Partie, QuitterDuringAGameThatWouldBeatTheBestScoreLeavesTheSettingsFileUntouched)
{
    const QByteArray avant = "[Regions]\r\nScore=10\r\nNom=Ana\r\nDate=01/02/24\r\n";
    {
        QFile ini(FichierIni);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(avant);
    }
    Répondeur répondeur;
    répondeur.nom = QStringLiteral("Zoé");
    commencer(1);
    const int n = NbQuestions(1);
    const int code = essai::exécuterProgramme([&] {
        for (int q = 1; q < n; ++q)
            presser(pixelJuste(1, q)); // far above 10 points already
        f->Quitter->click();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(répondeur.saisies, 0);
    QFile ini(FichierIni);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), avant);
}

// ---------------------------------------------------------------------------------------------
// The map's image and its drawing
// ---------------------------------------------------------------------------------------------

namespace {
// Map `carte` as a box like the map paints it at once, straight from its file, nothing kept: its
// drawing area at the screen's own pixels.
QImage carteDUnCoup(SelCarte& f, int carte)
{
    tk::PictureBox boîte(&f);
    commeLaCarte(boîte, f, tk::Picture::fichier(SelCarte::cheminCarte(carte)));
    const qreal r = boîte.devicePixelRatioF();
    QImage écran(boîte.size() * r, QImage::Format_RGB32);
    écran.setDevicePixelRatio(r);
    boîte.render(&écran);
    return écran.copy(QRect(QPointF(QPointF(boîte.origine()) * r).toPoint(), (boîte.size() - QSize(4, 4)) * r));
}

void unOctetParPixel(const QImage& carte, const char* quand)
{
    EXPECT_TRUE(carte.format() == QImage::Format_Indexed8 && carte.depth() == 8)
        << quand << ": the map held at " << carte.depth() / 8 << " bytes a pixel (image format " << carte.format() << ")";
}
} // namespace

// What keeps memory down: the map's image, the only whole image of the map, is held at one byte a
// pixel in the map's exact colours, from the game's start, while the game draws on it, and once its
// backup has been written back into it.
TEST_F(Partie, TheMapIsHeldAtOneByteAPixelFromTheGameStartAndAfterItsBackupComesBack)
{
    commencer(3);
    unOctetParPixel(f->Carte->image().raster(), "at the game's start");
    EXPECT_EQ(différences(f->Carte->image().raster(), carteDUnCoup(*f, 3)), 0);
    presser(pixelJuste(3, 1));
    // A wrong answer's line and disc, then the backup written back when the wait ends.
    presserEnAttente([&] { presser(pixelFaux(3, 2)); },
                     [&] { unOctetParPixel(f->Carte->image().raster(), "with a wrong answer's line and disc"); });
    unOctetParPixel(f->Carte->image().raster(), "after the wait, the backup written back");

    const QImage sauvée = f->Carte->image().raster();
    f->SauveCarte();
    f->Carte->DrawWidth = 2;
    f->Carte->Line(300, 300, 6000, 6000, 0x00000080);
    f->Carte->Circle(3000, 3000, 150, 0x00000000);
    f->RechargeCarte();
    unOctetParPixel(f->Carte->image().raster(), "restored from its backup");
    EXPECT_EQ(différences(f->Carte->image().raster(), sauvée), 0);
}

// Choosing a mode draws its map ahead, on the other thread, and "Commencer" pressed while that drawing
// is under way waits for it: the game's map is that drawing, made once, the map painted at once. (Each
// map is handed to the drawing through a pipe once the drawing has begun.)
TEST_F(Partie, ChoosingAModeDrawsItsMapAheadAndTheGameStartWaitsForThatDrawing)
{
    for (int mode : {2, 3, 4, 5, 6}) {
        const tk::Picture avant = f->Cartes(mode)->picture();
        essai::CarteRetenue retenue(SelCarte::cheminCarte(mode));
        f->Cartes(mode)->setPicture(retenue.picture());
        vérifierÉtatDeChoix();
        f->Choix(mode)->click();
        ASSERT_TRUE(retenue.attendreLecteur()) << "mode " << mode << ": its map not drawn ahead when it was chosen";
        retenue.livrer();
        f->Commencer->click(); // while its map is drawn
        vérifierDébutDePartie(mode);
        EXPECT_TRUE(f->Carte->picture().meme(retenue.picture())) << mode;
        EXPECT_EQ(retenue.picture().tracésCommencés(), 1) << "mode " << mode << ": its map drawn again at the game's start";
        EXPECT_EQ(différences(f->Carte->image().raster(), carteDUnCoup(*f, mode)), 0) << mode;
        f->ModifChoix->click();
        f->Cartes(mode)->setPicture(avant);
    }
}
