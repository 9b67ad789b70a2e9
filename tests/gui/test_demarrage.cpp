#include <gtest/gtest.h>

#include <QListWidget>
#include <QRadioButton>
#include <cmath>
#include <memory>
#include "mainwindow/selcarte.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

// A screen of the given size at 15 twips per pixel, with an optional taskbar rectangle.
struct BureauFictif : zel::BureauPlateforme {
    int largeurPx, hauteurPx;
    zel::RectanglePixels barre;
    bool avecBarre;
    zel::RectanglePixels libre;
    BureauFictif(int l, int h, zel::RectanglePixels b, bool avec, zel::RectanglePixels z)
        : largeurPx(l), hauteurPx(h), barre(b), avecBarre(avec), libre(z) {}
    float largeurEcranTwips() const override { return largeurPx * tpp; }
    float hauteurEcranTwips() const override { return hauteurPx * tpp; }
    float tpp = 15.0f;
    float twipsParPixelX() const override { return tpp; }
    float twipsParPixelY() const override { return tpp; }
    void rectangleBarreTâches(zel::RectanglePixels& r) const override { if (avecBarre) r = barre; }
    zel::RectanglePixels zoneLibre() const override { return libre; }
};

std::unique_ptr<SelCarte> demarrer(std::shared_ptr<zel::BureauPlateforme> bureau)
{
    Réinitialiser();
    zel::installerBureau(std::move(bureau));
    auto f = std::make_unique<SelCarte>();
    f->Form_Load();
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    return f;
}

std::shared_ptr<BureauFictif> ecranAvecBarreEnBas(int l, int h)
{
    return std::make_shared<BureauFictif>(l, h, zel::RectanglePixels{0, h - 40, l, h}, true,
                                          zel::RectanglePixels{0, 0, l, h - 40});
}

// How many pixels differ between two images of the same size (all of them when the sizes differ).
qsizetype pixelsDifferents(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i)
            n += x.pixel(i, j) != y.pixel(i, j);
    return n;
}

} // namespace

TEST(Demarrage, FullHdScreenWithTaskbarAtTheBottom)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    const QRect cadre = f->frameGeometry();
    const int nonClient = cadre.height() - f->height();
    // The scale comes from the map's inner height as designed (803 pixels) and the client height
    // that the window will have.
    EXPECT_DOUBLE_EQ(Échelle, (1040 - nonClient) * 15.0 / (803 * 15 + 60));
    EXPECT_DOUBLE_EQ(RapportCarte, 1.054978552);
    EXPECT_EQ(HautBarreTâches, QStringLiteral("1040"));

    // The window reaches from the top of the screen to the taskbar.
    EXPECT_EQ(cadre.top(), 0);
    EXPECT_EQ(cadre.height(), 1040);
    // The map fills its client height less 30 twips, at the ratio, at the right.
    EXPECT_EQ(f->Carte->height(), f->height() - 2);
    EXPECT_NEAR(f->Carte->width(), f->Carte->height() / 1.054978552, 0.5);
    EXPECT_DOUBLE_EQ(tk::gauche(f->Carte), 4725 - 120);
    EXPECT_DOUBLE_EQ(tk::haut(f->Carte), 30);
    EXPECT_EQ(cadre.width(), f->Carte->width() + 315);
    // Centred across the screen.
    EXPECT_LE(std::abs(2 * cadre.x() + cadre.width() - 1920), 1);
    EXPECT_EQ(TwipsX, 15);
    EXPECT_EQ(TwipsY, 15);
}

TEST(Demarrage, AScreenNarrowerThanTheWindowOverhangsBothSidesEqually)
{
    auto f = demarrer(ecranAvecBarreEnBas(1024, 1280));
    const QRect cadre = f->frameGeometry();
    EXPECT_GT(cadre.width(), 1024);
    EXPECT_LT(cadre.x(), 0);
    EXPECT_LE(std::abs((cadre.x() + cadre.width() - 1024) - (-cadre.x())), 1);
    EXPECT_EQ(cadre.height(), 1240);
}

TEST(Demarrage, WithoutATaskbarAtTheBottomTheWindowFillsTheAvailableArea)
{
    const struct { bool avec; zel::RectanglePixels barre, libre; int haut, hauteur; } cas[] = {
        {false, {}, {0, 0, 1920, 1080}, 0, 1080},                  // no taskbar at all
        {true, {0, 0, 1920, 40}, {0, 40, 1920, 1080}, 40, 1040},    // along the top
        {true, {0, 0, 60, 1080}, {60, 0, 1920, 1080}, 0, 1080},     // along the left side
    };
    for (const auto& c : cas) {
        auto f = demarrer(std::make_shared<BureauFictif>(1920, 1080, c.barre, c.avec, c.libre));
        EXPECT_EQ(f->frameGeometry().top(), c.haut);
        EXPECT_EQ(f->frameGeometry().height(), c.hauteur);
        EXPECT_GT(Échelle, 0);
        EXPECT_EQ(f->Carte->height(), f->height() - 2);
    }
}

TEST(Demarrage, TwipsPerPixelRoundedHalvesToEven)
{
    const struct { float tpp; int attendu; } cas[] = {{15, 15}, {12, 12}, {10, 10}, {9.6f, 10}, {7.5f, 8}, {8.5f, 8}};
    for (const auto& c : cas) {
        auto bureau = ecranAvecBarreEnBas(1920, 1080);
        bureau->tpp = c.tpp;
        auto f = demarrer(bureau);
        EXPECT_EQ(int(TwipsX), c.attendu) << c.tpp;
        EXPECT_EQ(int(TwipsY), c.attendu) << c.tpp;
    }
}

TEST(Demarrage, LeftColumnKeepsItsDesignAndTheWindowStartsInTheChoiceState)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    EXPECT_EQ(f->Commencer->geometry(), QRect(162, 402, 113, 25));
    EXPECT_EQ(f->Suivant->geometry(), f->Commencer->geometry());
    EXPECT_EQ(f->ChoixJeu->geometry(), QRect(4, 272, 137, 159));
    EXPECT_EQ(f->Apprendre->geometry(), QRect(2, 568, 299, 25));
    EXPECT_TRUE(f->Choix(1)->isChecked());
    EXPECT_EQ(int(ModeJeu), 1);
    EXPECT_EQ(int(NumCarte), 1);
    EXPECT_FALSE(Occupé);
    EXPECT_TRUE(f->NumDept->isHidden());
    EXPECT_TRUE(f->ChoixJeu->isEnabled());
    EXPECT_FALSE(f->Commencer->isHidden());
    EXPECT_TRUE(f->Suivant->isHidden());
    EXPECT_FALSE(f->Carte->actif());
    EXPECT_EQ(RetourLigne, QStringLiteral("\r\n"));
}

TEST(Demarrage, ControlsOnTheMapAreScaledAndHidden)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    for (int i = 1; i <= 97; ++i) {
        EXPECT_TRUE(f->Depts(i)->isHidden()) << i;
        EXPECT_FALSE(f->Depts(i)->isEnabled()) << i;
        EXPECT_NEAR(f->Depts(i)->width(), 121 * Échelle, 1) << i;
        ASSERT_NE(f->NomLieu(i), nullptr);
        EXPECT_TRUE(f->NomLieu(i)->isHidden());
        EXPECT_EQ(f->NomLieu(i)->caption(), QStringLiteral(" Nom du Lieu "));
    }
    EXPECT_EQ(f->Depts(0)->geometry(), QRect(630, 4, 129, 129)); // inside the map's 2-pixel border
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(f->Cartes(i)->size(), f->Carte->size()) << i;
    EXPECT_EQ(f->Cartes(7)->size(), QSize(133, 133));
    EXPECT_EQ(int(OrdrePuzzle(0)), 0);
    for (int i = 1; i <= 100; ++i)
        EXPECT_EQ(int(OrdrePuzzle(i)), i);
    // The colour ramp is filled and the place data files are loaded.
    EXPECT_EQ(PalRouge(0), 255);
    EXPECT_EQ(PalBleu(0), 255);
    for (int c = 1; c <= 6; ++c)
        EXPECT_GT(int(NbQuestions(c)), 0) << c;
}

TEST(Demarrage, TheMapBackupComesBackPixelForPixel)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    tk::PictureBox* carte = f->Carte;
    EXPECT_NE(carte->Point(300, 300), -1); // the plain map shows
    // The departments map has the most colour borders: any stretch there and back shows on them.
    carte->setPicture(f->Cartes(2)->picture());
    carte->DrawWidth = 2;
    carte->FillStyleSolid = true;
    carte->FillColor = 0x00000080;
    carte->Line(300, 300, 6000, 6000, 0x00000080);
    carte->Circle(6000, 6000, 75, 0x00000000);
    const QImage attendue = carte->image().raster();
    ASSERT_EQ(attendue.size(), QSize(carte->width() - 4, carte->height() - 4));

    f->SauveCarte();
    carte->Line(300, 6000, 6000, 300, 0x000000FF); // drawn after the backup: the restore erases it
    carte->Circle(3000, 3000, 150, 0x00000000);
    f->RechargeCarte();
    EXPECT_EQ(pixelsDifferents(carte->image().raster(), attendue), 0);

    for (int i = 0; i < 10; ++i) {
        f->SauveCarte();
        f->RechargeCarte();
    }
    EXPECT_EQ(pixelsDifferents(carte->image().raster(), attendue), 0);
    EXPECT_EQ(pixelsDifferents(f->Cartes(0)->image().raster(), attendue), 0);
}

TEST(Demarrage, TheMessageLabelLiesAboveEverythingOnTheMap)
{
    auto f = demarrer(ecranAvecBarreEnBas(1920, 1080));
    QWidget* dessus = nullptr;
    for (QObject* o : f->Carte->children()) // children are kept bottom to top
        if (auto* w = qobject_cast<QWidget*>(o))
            dessus = w;
    EXPECT_EQ(dessus, f->Légende);
}
