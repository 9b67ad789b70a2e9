/*
 * Provides the fixture and helpers that widget tests of whole games use: the main window started
 * on a simulated 1920 × 1080 screen, modal boxes answered by a polling timer, presses on the map
 * made through the window, map pixels found by colour, and expected bar images compared pixel by
 * pixel. The fixture and the watcher read and reset ZelGlobal's game state (Occupé, ModeJeu,
 * NumQuestion, NbFausses, FichierIni). SetUp installs the simulated screen only while Form_Load
 * runs, then restores the Qt desktop. TearDown stops the watcher and clears imposed pauses and
 * draws before it destroys the window and resets the globals.
 */
#include "outils_partie.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include "shared/barretaches.h"
#include "shared/jugement.h"
#include "shared/melanger.h"
#include "shared/vol.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace essai {

namespace {

// A 1920 × 1080 screen at 96 DPI with its taskbar along the bottom.
struct EcranHD : zel::BureauPlateforme {
    // With Tpp at 15, the screen is 28800 × 16200 twips.
    float largeurEcranTwips() const override { return 1920.0f * Tpp; }
    float hauteurEcranTwips() const override { return 1080.0f * Tpp; }
    float twipsParPixelX() const override { return Tpp; }
    float twipsParPixelY() const override { return Tpp; }
    // The taskbar takes the bottom 40 rows, from 1040 to 1080, and zoneLibre is the rest of the
    // screen above it.
    void rectangleBarreTâches(zel::RectanglePixels& r) const override { r = {0, 1040, 1920, 1080}; }
    zel::RectanglePixels zoneLibre() const override { return {0, 0, 1920, 1040}; }
};

QImage vide(tk::PictureBox* barre)
{
    // At the bar's own pixels, which are the screen's: drawn on in the box's pixels, as the bar is.
    const QImage raster = barre->image().raster();
    // The copy takes the raster's size and device pixel ratio, so that différences compares two
    // images of the same size.
    QImage img(raster.size(), QImage::Format_RGB32);
    img.setDevicePixelRatio(raster.devicePixelRatio());
    img.fill(barre->palette().color(QPalette::Window));
    return img;
}

} // namespace

Répondeur::Répondeur()
{
    // Modal boxes run their own event loop, so the test cannot answer them from its own code; this
    // timer fires inside that loop every 5 ms and looks at whichever modal widget is active.
    minuterie_.setInterval(5);
    QObject::connect(&minuterie_, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<QInputDialog*>(w)) {
            ++saisies;
            // The prompt is split on CRLF, so each element of invitation is one line of the label.
            invitation = d->labelText().split(QStringLiteral("\r\n"));
            titre = d->windowTitle();
            défaut = d->textValue();
            if (auto* ligne = d->findChild<QLineEdit*>())
                longueurMax = ligne->maxLength();
            // This runs while the box is still open, so a test can inspect the box or the game
            // mid-question.
            if (pendant)
                pendant();
            if (nom.isEmpty()) {
                d->reject();
            } else {
                d->setTextValue(nom);
                d->accept();
            }
        } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
            // Each message box's text is appended, so messages keeps every box in the order it
            // appeared.
            messages << m->text();
            m->accept();
        }
    });
    minuterie_.start();
}

qsizetype différences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype n = 0;
    for (int j = 0; j < x.height(); ++j) {
        const auto* l1 = reinterpret_cast<const QRgb*>(x.constScanLine(j));
        const auto* l2 = reinterpret_cast<const QRgb*>(y.constScanLine(j));
        for (int i = 0; i < x.width(); ++i)
            n += (l1[i] | 0xFF000000u) != (l2[i] | 0xFF000000u);
    }
    return n;
}

void peindreBoîte(QImage& fond, int x1, int x2, uint32_t couleur)
{
    QPainter p(&fond);
    // The order of x1 and x2 does not matter: x1 = 30 and x2 = 10 fill pixels 10 to 29 over the
    // full height; equal ends fill nothing.
    p.fillRect(QRect(std::min(x1, x2), 0, std::abs(x2 - x1), fond.height()), tk::couleur(couleur));
}

int exécuterProgramme(const std::function<void()>& début)
{
    // A zero single-shot timer runs début only once exec has started the loop.
    QTimer::singleShot(0, qApp, début);
    QTimer rescousse;
    rescousse.setSingleShot(true);
    // rescousse lives on this stack frame until exec returns, so a hung loop ends after 20000 ms
    // with 99.
    QObject::connect(&rescousse, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    rescousse.start(20000);
    return QCoreApplication::exec();
}

void FenêtreDeJeu::SetUp()
{
    Réinitialiser();
    // The window lays itself out in Form_Load against the simulated screen; the Qt desktop is
    // restored right after.
    zel::installerBureau(std::make_shared<EcranHD>());
    f = std::make_unique<SelCarte>();
    f->Form_Load();
    zel::installerBureau(std::make_shared<tk::BureauQt>());
    ASSERT_TRUE(dossier.isValid());
    // The settings path lies in the fixture's temporary folder, which is removed with the fixture.
    FichierIni = dossier.filePath(QStringLiteral("Zelmoria.ini"));
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    attenteDepuis_.invalidate();
    attenteDépassée_ = false;
    // disconnect drops any earlier connection, so each tick calls surveillerAttente once.
    veilleur_.disconnect();
    QObject::connect(&veilleur_, &QTimer::timeout, [this] { surveillerAttente(); });
    // The watcher ticks every 250 ms, so an overrun is seen at most about a quarter second after
    // the 20 s limit.
    veilleur_.start(250);
}

void FenêtreDeJeu::surveillerAttente()
{
    // A wait shows its callout while its check holds Occupé; each wrong answer is a wait of its own.
    // Continuer may be set already: a wait that does not end on it hangs all the same.
    const bool attente = f && Occupé && ModeJeu != JeuPuzzle && f->Légende->isVisible();
    const std::pair<int, int> vue{NumQuestion, NbFausses};
    // The clock restarts when a wait first appears or when the question or wrong-answer count
    // changes. For example, NbFausses going from 1 to 2 counts as a new wait.
    if (!attente || !attenteDepuis_.isValid() || vue != attenteVue_) {
        attenteVue_ = vue;
        if (attente)
            attenteDepuis_.start();
        else
            attenteDepuis_.invalidate();
        return;
    }
    // Once one wait has run over, the test has failed: the next ones are ended as soon as seen.
    if (!attenteDépassée_ && attenteDepuis_.elapsed() < AttenteMaxSecondes * 1000)
        return;
    if (!attenteDépassée_)
        ADD_FAILURE() << "the game has waited for the player for " << AttenteMaxSecondes << " s after question "
                      << vue.first << " (" << vue.second << " wrong): a wait that the test did not mean (an answer "
                      << "judged wrong that it gave as right) or one that did not end when it should have";
    attenteDépassée_ = true;
    attenteDepuis_.invalidate();
    f->Suivant_Click(); // ends it, so that the test goes on to its end
}

void FenêtreDeJeu::TearDown()
{
    // The watcher is stopped first, so it cannot click Suivant on a window that is being
    // destroyed.
    veilleur_.stop();
    zel::imposerPauseVol({});
    zel::imposerTirages({});
    f.reset();
    Réinitialiser();
}

void FenêtreDeJeu::commencer(int mode)
{
    vérifierÉtatDeChoix(); // where a player can choose and start
    f->Choix(mode)->click();
    f->Commencer->click();
    vérifierDébutDePartie(mode);
}

void FenêtreDeJeu::vérifierDébutDePartie(int mode) const
{
    EXPECT_EQ(int(ModeJeu), mode);
    // The game-running state.
    EXPECT_FALSE(f->ChoixJeu->isEnabled());
    EXPECT_TRUE(f->Commencer->isHidden());
    EXPECT_FALSE(f->Suivant->isHidden());
    EXPECT_FALSE(f->Suivant->isEnabled());
    EXPECT_TRUE(f->Carte->actif());
    // Nothing of a previous game.
    EXPECT_EQ(f->RepBonnes->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepFausses->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->RepPourcent->caption(), QStringLiteral("0%"));
    EXPECT_EQ(f->Points->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->ListePointé->count(), 0);
    EXPECT_EQ(différences(f->Barre->image().raster(), barreVide()), 0);
    EXPECT_EQ(différences(f->BarreNbQ->image().raster(), barreNbQVide()), 0);
    // A puzzle game starts with 96 remaining; the other modes start with NbQuestions(mode).
    EXPECT_EQ(f->QRestantes->caption(), mode == JeuPuzzle ? QStringLiteral("96") : QString::number(NbQuestions(mode)));
    for (int i = 1; i <= 97; ++i) {
        EXPECT_TRUE(f->NomLieu(i)->isHidden()) << i;
        // In a puzzle, only the piece NumPièce shows among the 97 departments; in any other mode
        // they are all hidden.
        EXPECT_EQ(f->Depts(i)->isHidden(), mode != JeuPuzzle || i != NumPièce) << i;
    }
}

void FenêtreDeJeu::presser(QPoint p)
{
    EXPECT_TRUE(libre(p)) << "no player can press the map at pixel " << p.x() << "," << p.y();
    // The map pixel is shifted by the drawing area's origin, then mapped into window coordinates
    // for the click on the window handle.
    QTest::mouseClick(f->windowHandle(), Qt::LeftButton, {}, f->Carte->mapTo(f.get(), f->Carte->origine() + p));
}

void FenêtreDeJeu::presserTwips(double x, double y)
{
    // Emitting the signal directly skips hit-testing, so labels lying over the map do not
    // intercept the press.
    emit f->Carte->pression(1, 0, x, y);
}

bool FenêtreDeJeu::libre(QPoint p) const
{
    const QPoint dansCarte = f->Carte->origine() + p;
    return f->Carte->rect().contains(dansCarte) && !f->Carte->childAt(dansCarte);
}

int32_t FenêtreDeJeu::couleur(QPoint p) const
{
    // Pixels become twips by multiplying by 15: pixel (10, 20) is read at (150, 300).
    return f->Carte->Point(p.x() * Tpp, p.y() * Tpp);
}

std::optional<QPoint> FenêtreDeJeu::chercherPrès(int x, int y, int rayon, const std::function<bool(int32_t)>& bon) const
{
    // The search walks square rings of growing radius. Only a ring's border cells are tested, so
    // each pixel is tested once, and the first hit is nearest by the larger of its x and y
    // distances.
    const QPoint c(pixel(x), pixel(y));
    for (int r = 0; r <= rayon; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const QPoint p = c + QPoint(dx, dy);
                if ((std::abs(dx) == r || std::abs(dy) == r) && bon(couleur(p)) && libre(p))
                    return p;
            }
    return std::nullopt;
}

QPoint FenêtreDeJeu::pixelPrès(int x, int y, int rayon, const std::function<bool(int32_t)>& bon) const
{
    const std::optional<QPoint> p = chercherPrès(x, y, rayon, bon);
    if (!p)
        ADD_FAILURE() << "no pixel to press near " << x << "," << y;
    // After the failure, the centre pixel is returned so that the test can go on.
    return p.value_or(QPoint(pixel(x), pixel(y)));
}

QPoint FenêtreDeJeu::pixelDeCouleur(int32_t c, int x, int y) const
{
    const std::optional<QPoint> p = chercherCouleur(c, x, y);
    if (!p)
        ADD_FAILURE() << "no pixel of colour " << std::hex << c << " to press";
    return p.value_or(QPoint(pixel(x), pixel(y)));
}

std::optional<QPoint> FenêtreDeJeu::chercherCouleur(int32_t c, int x, int y) const
{
    if (const auto p = chercherPrès(x, y, 20, [c](int32_t k) { return k == c; }))
        return p;
    // Elsewhere: in the inset, or beside what covers the place's middle. A press on map pixel p reads
    // the screen's pixel at its top-left corner.
    const QImage img = f->Carte->image().raster().convertToFormat(QImage::Format_RGB32);
    // Reading raster pixel (i·r, j·r) gives map pixel (i, j): with r = 2, map pixel (5, 3) reads
    // raster (10, 6).
    const int r = qRound(img.devicePixelRatio());
    const QPoint centre(pixel(x), pixel(y));
    std::optional<QPoint> meilleur;
    int distance = 0;
    for (int j = 0; j < img.height() / r; ++j) {
        const auto* ligne = reinterpret_cast<const QRgb*>(img.constScanLine(j * r));
        for (int i = 0; i < img.width() / r; ++i) {
            const QPoint p(i, j);
            const int d = (p - centre).manhattanLength();
            // The strict < keeps the first pixel in scan order when two are at the same Manhattan
            // distance.
            if (int32_t(tk::versBgr(ligne[i * r])) == c && (!meilleur || d < distance) && libre(p)) {
                meilleur = p;
                distance = d;
            }
        }
    }
    return meilleur;
}

QImage FenêtreDeJeu::dessinéSur(const QImage& fond, const std::function<void(tk::PictureBox&)>& dessin) const
{
    // The box is a temporary child of the window with the map's border, size, scale and line
    // width, destroyed on return.
    tk::PictureBox boîte(f.get());
    boîte.setBordure(f->Carte->bordure());
    boîte.resize(f->Carte->size());
    boîte.setEchelleImage(Échelle);
    boîte.setPicture(tk::Picture(fond));
    boîte.DrawWidth = f->Carte->DrawWidth;
    dessin(boîte);
    return boîte.image().raster();
}

QRect FenêtreDeJeu::surCarte(const QWidget* w) const
{
    return w->geometry().translated(-f->Carte->origine());
}

QString FenêtreDeJeu::dernièreLigne() const
{
    const int n = f->ListePointé->count();
    // An empty list gives an empty string.
    return n ? f->ListePointé->item(n - 1)->text() : QString();
}

zel::FichierProfil FenêtreDeJeu::ini() const
{
    return zel::lireFichierProfil(FichierIni);
}

QImage FenêtreDeJeu::barreVide() const { return vide(f->Barre); }
QImage FenêtreDeJeu::barreNbQVide() const { return vide(f->BarreNbQ); }

QImage FenêtreDeJeu::barreAttendue(int répondues, int justes) const
{
    QImage img = barreVide();
    // finBarre gives an end in twips, which is divided by Tpp and rounded: 1508 twips gives
    // 100.53, so pixel 101.
    const int v = int(std::lround(double(zel::finBarre(justes, PasBarre)) / Tpp));
    const int r = int(std::lround(double(zel::finBarre(répondues, PasBarre)) / Tpp));
    peindreBoîte(img, 0, v, 0x00008000);
    // The second box runs from the end of the right answers to the end of all answers; when every
    // answer is right, v equals r and nothing is painted.
    peindreBoîte(img, v, r, 0x000000FF);
    return img;
}

QImage FenêtreDeJeu::barreNbQAttendue(int répondues, bool pleine) const
{
    QImage img = barreNbQVide();
    // A full bar ignores répondues and covers the image's whole width.
    const int b = pleine ? img.width() : int(std::lround(double(zel::finBarre(répondues, PasBarreNbQ)) / Tpp));
    peindreBoîte(img, 0, b, 0x00800000);
    return img;
}

void FenêtreDeJeu::vérifierÉtatDeChoix() const
{
    EXPECT_TRUE(f->ChoixJeu->isEnabled());
    EXPECT_FALSE(f->Commencer->isHidden());
    EXPECT_TRUE(f->Suivant->isHidden());
    EXPECT_FALSE(f->Carte->actif());
}

void FenêtreDeJeu::vérifierFinDePartie() const
{
    EXPECT_EQ(f->QRestantes->caption(), QStringLiteral("0"));
    EXPECT_EQ(f->Trouver->caption(), QStringLiteral("Terminé !"));
    EXPECT_EQ(f->NumDept->caption(), QString());
    EXPECT_EQ(différences(f->BarreNbQ->image().raster(), barreNbQAttendue(0, true)), 0);
    vérifierÉtatDeChoix();
    EXPECT_FALSE(Occupé);
}

} // namespace essai
