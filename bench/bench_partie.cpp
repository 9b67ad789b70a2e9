// The game's hot paths on the real window at the 1920×1080 map size: one press on the map handled
// (repaint excluded: the window is never shown), the four river walks, and one pixel read.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <unordered_map>
#include "mainwindow/selcarte.h"
#include "shared/jugement.h"
#include "shared/zelglobal.h"
#include "toolkit/bureauqt.h"
#include "toolkit/twips.h"

using namespace ZelGlobal;

namespace {

// 1920 × 1080 at 96 DPI, taskbar along the bottom: the map's size on such a screen.
struct EcranHD : zel::BureauPlateforme {
    float largeurEcranTwips() const override { return 1920.0f * 15; }
    float hauteurEcranTwips() const override { return 1080.0f * 15; }
    float twipsParPixelX() const override { return 15; }
    float twipsParPixelY() const override { return 15; }
    void rectangleBarreTâches(zel::RectanglePixels& r) const override { r = {0, 1040, 1920, 1080}; }
    zel::RectanglePixels zoneLibre() const override { return {0, 0, 1920, 1040}; }
};

struct Fenetre {
    QTemporaryDir dossier;
    std::unique_ptr<SelCarte> f;
    Fenetre()
    {
        Réinitialiser();
        zel::installerBureau(std::make_shared<EcranHD>());
        f = std::make_unique<SelCarte>();
        f->Form_Load();
        FichierIni = dossier.filePath(QStringLiteral("Zelmoria.ini"));
    }
};

Fenetre& fenetre()
{
    static Fenetre w;
    return w;
}

// A press position that answers question q right: the reference point, or for a place under an
// inset marker, some pixel of its colour.
QPointF positionJuste(SelCarte& f, int mode, int q, const std::unordered_map<int32_t, QPointF>& parCouleur)
{
    const auto [x, y] = mode == 2 ? std::pair<int, int>{DeptXY(q, 1), DeptXY(q, 2)}
                        : mode == 3 ? std::pair<int, int>{PrefXY(q, 1), PrefXY(q, 2)}
                                    : std::pair<int, int>{RivXY(q, 1), RivXY(q, 2)};
    if (mode == 2 && f.Carte->Point(x, y) != DeptCouleur(q))
        return parCouleur.at(DeptCouleur(q));
    return QPointF(x, y);
}

// One right answer per iteration; a new game (not timed) before the last question, so that the
// end of the game never runs.
void BM_PressionJuste(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    SelCarte& f = *fenetre().f;
    std::unordered_map<int32_t, QPointF> parCouleur;
    const auto nouvellePartie = [&] {
        f.Choix_Click(mode);
        f.Commencer_Click();
        parCouleur.clear();
        const QImage img = f.Carte->image().raster();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                parCouleur.try_emplace(int32_t(tk::versBgr(img.pixel(x, y))), QPointF(x * 15 + 7, y * 15 + 7));
    };
    nouvellePartie();
    for (auto _ : state) {
        if (NumQuestion >= NbQuestions(mode)) {
            state.PauseTiming();
            nouvellePartie();
            state.ResumeTiming();
        }
        state.PauseTiming();
        const QPointF p = positionJuste(f, mode, NumQuestion, parCouleur);
        const int avant = NumQuestion;
        state.ResumeTiming();
        f.Carte_MouseDown(1, 0, p.x(), p.y());
        if (NumQuestion != avant + 1)
            state.SkipWithError("the press was not answered");
    }
}
BENCHMARK(BM_PressionJuste)->Arg(2)->Arg(3)->Arg(5)->ArgName("mode")->Unit(benchmark::kMicrosecond);

// The four walks at their longest (604 reads): a river-coloured map, the reference out of reach.
void BM_MarchesRiviere(benchmark::State& state)
{
    SelCarte& f = *fenetre().f;
    f.Carte->Box(0, 0, tk::largeur(f.Carte), tk::hauteur(f.Carte), uint32_t(zel::CouleurRivière));
    const zel::LecteurPixel lire = [&f](int x, int y) { return f.Carte->Point(x, y); };
    for (auto _ : state)
        benchmark::DoNotOptimize(zel::marchesRivière(lire, 6000, 6000, 100, 100, 15, 15));
    f.Carte->Cls();
}
BENCHMARK(BM_MarchesRiviere)->Unit(benchmark::kMicrosecond);

// One pixel read on boxes of growing size: the time does not grow with the image.
void BM_LecturePixel(benchmark::State& state)
{
    const int cote = static_cast<int>(state.range(0));
    tk::PictureBox boite;
    boite.setBordure(true);
    boite.resize(cote + 4, cote + 4);
    boite.Box(0, 0, cote * 15.0, cote * 15.0, 0x00123456);
    double x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boite.Point(x, cote * 7.5));
        x = x < cote * 15.0 - 15 ? x + 15 : 0;
    }
}
BENCHMARK(BM_LecturePixel)->Arg(256)->Arg(1024)->Arg(4096)->ArgName("pixels");

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fenetre().f.reset();
    return 0;
}
