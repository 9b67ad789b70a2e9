#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include "mainwindow/selcarte.h"
#include "scorewindow/scorezelmo.h"
#include "shared/palette.h"
#include "shared/scores.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
}

namespace {

constexpr uint32_t Rouge = 0x000000FF;
constexpr uint32_t Magenta = 0x00FF00FF;

// The eighteen value captions, mode by mode: score, name, date.
QStringList valeurs(const ScoreZelmo& f)
{
    QStringList v;
    for (int k = 1; k <= 6; ++k)
        v << f.SPoints(k)->caption() << f.SNom(k)->caption() << f.SDate(k)->caption();
    return v;
}

QStringList defauts()
{
    QStringList v;
    for (int k = 1; k <= 6; ++k)
        v << "0" << "Personne" << "";
    return v;
}

// A screen of the given size in pixels at 15 twips per pixel, without a taskbar.
struct Ecran : zel::BureauPlateforme {
    int l, h;
    Ecran(int largeur, int hauteur) : l(largeur), h(hauteur) {}
    float largeurEcranTwips() const override { return l * 15.0f; }
    float hauteurEcranTwips() const override { return h * 15.0f; }
    float twipsParPixelX() const override { return 15; }
    float twipsParPixelY() const override { return 15; }
    void rectangleBarreTâches(zel::RectanglePixels&) const override {}
    zel::RectanglePixels zoneLibre() const override { return {0, 0, l, h}; }
};

// Records the captions of a score window at the moment it is shown, before anything paints it.
class Temoin : public QObject {
public:
    std::vector<QStringList> aLAffichage;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* s = qobject_cast<ScoreZelmo*>(o))
                aLAffichage.push_back(valeurs(*s));
        return false;
    }
};

class FenetreScores : public ::testing::Test {
protected:
    void SetUp() override
    {
        Réinitialiser();
        CréerPalette();
        ASSERT_TRUE(dossier_.isValid());
        FichierIni = dossier_.filePath("Zelmoria.ini");
    }
    void TearDown() override { zel::installerBureau(std::make_shared<tk::BureauQt>()); }

    void ecrireIni(const QByteArray& octets)
    {
        QFile f(FichierIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }

    // Clicks "Scores"; while the score window is up, `pendant` looks at it, then "Fermer" is clicked.
    // Returns the captions that the window held when it was shown.
    QStringList ouvrir(SelCarte& principale, const std::function<void(ScoreZelmo&)>& pendant = {})
    {
        Temoin temoin;
        qApp->installEventFilter(&temoin);
        bool vue = false;
        QTimer::singleShot(0, [&] {
            auto* s = qobject_cast<ScoreZelmo*>(QApplication::activeModalWidget());
            if (!s)
                return;
            vue = true;
            EXPECT_TRUE(s->isVisible());
            if (pendant)
                pendant(*s);
            s->OkApropos->click();
            if (s->isVisible()) {
                ADD_FAILURE() << "\"Fermer\" left the window open";
                s->reject();
            }
        });
        principale.Scores->click(); // returns once the modal window is closed
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&temoin);
        EXPECT_TRUE(vue) << "no modal score window";
        EXPECT_EQ(temoin.aLAffichage.size(), 1u);
        return temoin.aLAffichage.empty() ? QStringList() : temoin.aLAffichage.front();
    }

    QTemporaryDir dossier_;
};

// Ramp index of each colour; the two colours that occur twice keep their lower index.
std::map<uint32_t, int> indexRampe()
{
    std::map<uint32_t, int> m;
    for (int k = 255; k >= 0; --k)
        m[PalRouge(k) + 256u * PalVert(k) + 65536u * PalBleu(k)] = k;
    return m;
}

// Checks the bands down the window's left margin, which no control covers: every row is one ramp
// colour across the margin, the index never rises from top to bottom, and from 256 rows on every
// band shows, one after the other, each 1/256 of the height.
void verifierBandes(const QImage& image)
{
    const std::map<uint32_t, int> rampe = indexRampe();
    const int h = image.height();
    const int marge = tk::enPixelsX(90);
    std::vector<std::pair<int, int>> suites; // (index, rows)
    for (int y = 0; y < h; ++y) {
        const uint32_t c = tk::versBgr(image.pixel(0, y));
        for (int x = 1; x < marge; ++x)
            ASSERT_EQ(tk::versBgr(image.pixel(x, y)), c) << "row " << y << " of " << h;
        const auto i = rampe.find(c);
        ASSERT_NE(i, rampe.end()) << "row " << y << " of " << h << " is not a band: " << std::hex << c;
        if (!suites.empty()) {
            ASSERT_LE(i->second, suites.back().first) << "row " << y << " of " << h;
        }
        if (suites.empty() || suites.back().first != i->second)
            suites.push_back({i->second, 0});
        ++suites.back().second;
    }
    if (h < 256)
        return;
    // The two colours that occur twice make one run of two bands each.
    ASSERT_EQ(suites.size(), 254u) << h;
    int attendu = 255;
    for (const auto& [index, lignes] : suites) {
        const int bandes = (index == 51 || index == 153) ? 2 : 1;
        EXPECT_EQ(index, attendu - bandes + 1) << h;
        EXPECT_GE(lignes, bandes * (h / 256)) << "band " << index << " of " << h;
        EXPECT_LE(lignes, bandes * ((h + 255) / 256)) << "band " << index << " of " << h;
        attendu -= bandes;
    }
}

} // namespace

TEST_F(FenetreScores, WithoutASettingsFileEveryPanelShowsTheDefaultsFromItsFirstDisplay)
{
    SelCarte principale;
    // The design texts never show: the window is filled before it is first shown.
    EXPECT_EQ(ouvrir(principale), defauts());
    EXPECT_FALSE(QFile::exists(FichierIni));
}

TEST_F(FenetreScores, ValuesShowExactlyAsStoredInTheSettingsFile)
{
    ecrireIni("[Regions]\r\nScore=douze\r\nNom=Zo\xE9\r\nDate=hier\r\n"
              "[Prefectures]\r\nNom=<b>Anne</b> & Cie\r\n"
              "[NouvRegions]\r\nScore= 0187 \r\nDate=31/02/99\r\n");
    ScoreZelmo f;
    f.Form_Load();
    QStringList attendu = defauts();
    attendu[0] = "douze";
    attendu[1] = QStringLiteral("Zoé");
    attendu[2] = "hier";
    attendu[7] = "<b>Anne</b> & Cie";
    attendu[15] = "0187";
    attendu[17] = "31/02/99";
    EXPECT_EQ(valeurs(f), attendu);

    // A name is shown as typed, never read as markup: with markup read, the bold tags would draw
    // like the bare name in this bold font.
    f.show();
    const QImage balises = f.SNom(3)->grab().toImage();
    f.SNom(3)->setCaption("Anne & Cie");
    EXPECT_NE(balises, f.SNom(3)->grab().toImage());
}

TEST_F(FenetreScores, ARecordWrittenShowsAtTheNextOpeningOfTheSameWindow)
{
    SelCarte principale;
    ouvrir(principale, [](ScoreZelmo& s) {
        EXPECT_TRUE(s.isModal());
        EXPECT_EQ(s.SPoints(JeuPréfectures)->caption(), "0");
    });
    ASSERT_TRUE(zel::EcrireMeilleurScore(JeuPréfectures, {"187", QStringLiteral("Léa"), "14/12/25"}));

    QStringList attendu = defauts();
    attendu[6] = "187";
    attendu[7] = QStringLiteral("Léa");
    attendu[8] = "14/12/25";
    EXPECT_EQ(ouvrir(principale), attendu);
    const auto fenetres = principale.findChildren<ScoreZelmo*>();
    ASSERT_EQ(fenetres.size(), 1);
    EXPECT_TRUE(fenetres.front()->isHidden()); // "Fermer" closed it
}

// Placed from its outer size, frame included, at its first opening as at the next ones: the window
// does not move between them. The offscreen platform frames a window 2 pixels wide on every side.
TEST_F(FenetreScores, EachLoadPlacesTheFramedWindowOnTheWholeScreenWithoutClamping)
{
    ScoreZelmo f;
    const struct { int l, h; QPoint coin; } cas[] = {
        {1920, 1080, {760, 183}}, // (1920 - 400) / 2, (1080 - 347) / 4 = 183.25
        {1366, 768, {483, 105}},  // 105.25
        {320, 240, {-40, -27}},   // smaller than the window: beyond the screen on every side (-26.75)
    };
    for (int ouverture = 1; ouverture <= 2; ++ouverture)
        for (const auto& c : cas) {
            zel::installerBureau(std::make_shared<Ecran>(c.l, c.h));
            f.Form_Load();
            EXPECT_EQ(f.frameGeometry(), QRect(c.coin, QSize(400, 347))) << c.l << "x" << c.h << ", opening " << ouverture;
            EXPECT_EQ(f.size(), QSize(396, 343));
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            EXPECT_EQ(f.frameGeometry(), QRect(c.coin, QSize(400, 347))) << c.l << "x" << c.h << ", opening " << ouverture;
            f.hide();
        }
}

TEST_F(FenetreScores, BandsRunFromRedAtTheTopToMagentaAtTheBottom)
{
    ScoreZelmo f;
    f.Form_Load();
    f.show();
    const QImage image = f.grab().toImage();
    ASSERT_EQ(image.size(), QSize(396, 343));
    // The top rows and the bottom rows lie above and below every control: whole rows of one colour.
    const auto ligne = [&](int y, uint32_t couleur) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(tk::versBgr(image.pixel(x, y)), couleur) << x << ", " << y;
    };
    ligne(0, Rouge);
    ligne(image.height() - 1, Magenta);
    verifierBandes(image);
}

TEST_F(FenetreScores, BandsCoverTheClientAreaAtAnyHeight)
{
    ScoreZelmo f;
    f.Form_Load();
    f.show();
    for (int h : {1, 100, 255, 256, 257, 343, 600, 1025}) {
        f.setFixedSize(396, h);
        verifierBandes(f.grab().toImage());
    }
}

TEST_F(FenetreScores, EveryTextFitsItsControl)
{
    ScoreZelmo f;
    f.Form_Load();
    struct Texte { const char* quoi; QFont police; QString texte; QSize place; };
    std::vector<Texte> textes = {
        {"title", f.vkLabel1->font(), f.vkLabel1->caption, f.vkLabel1->size() - QSize(4, 0)},
        {"button", f.OkApropos->font(), f.OkApropos->text(), f.OkApropos->size()},
    };
    const auto etiquette = [&](const char* quoi, const tk::Etiquette* e) {
        textes.push_back({quoi, e->font(), e->caption(), e->contentsRect().size()});
    };
    etiquette("credit", f.Label1);
    etiquette("version", f.Label2(0));
    etiquette("notice", f.Label2(1));
    const auto titre = [&](const char* quoi, const tk::GradientFrame* p) {
        textes.push_back({quoi, p->font(), p->caption, {p->width() - 12, tk::enPixelsY(p->titleheight)}});
    };
    titre("frame", f.vkFrame1);
    for (int i = 0; i <= 11; ++i)
        etiquette("static", f.Label3(i));
    for (int j = 1; j <= 11; j += 2)
        titre("inner", f.vkFrame2(j));
    for (int k = 1; k <= 6; ++k) {
        titre("mode", f.vkScore(k));
        // The defaults and a full date fit as well.
        etiquette("score", f.SPoints(k));
        etiquette("name", f.SNom(k));
        f.SDate(k)->setCaption("14/12/25");
        etiquette("date", f.SDate(k));
    }
    for (const Texte& t : textes) {
        const QSize besoin = QFontMetrics(t.police).boundingRect(QRect(0, 0, 10000, 10000), 0, t.texte).size();
        EXPECT_LE(besoin.width(), t.place.width()) << t.quoi << ": " << t.texte.toStdString();
        EXPECT_LE(besoin.height(), t.place.height()) << t.quoi << ": " << t.texte.toStdString();
    }

    // The notice names the licence and the open data, no smaller than the window's smallest text.
    const QString notice = f.Label2(1)->caption();
    for (const char* mot : {"MIT", "INSEE/Etalab", "GeoNames", "Natural Earth"})
        EXPECT_TRUE(notice.contains(QLatin1String(mot))) << mot;
    EXPECT_GE(f.Label2(1)->font().pointSizeF(), 8.25);
    // Nothing overlaps it.
    for (const QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w != f.Label2(1)) {
            EXPECT_FALSE(w->geometry().intersects(f.Label2(1)->geometry())) << w->metaObject()->className();
        }
    }
}
