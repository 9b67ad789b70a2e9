// Parse and rasterise of the complete map (carte7), the largest picture the game draws, at the
// 1920x1080 map size; and the plain map's parse, which the game's start-up pays for.
#include "toolkit/vectorpicture.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#ifndef ZEL_RESOURCES
#define ZEL_RESOURCES "src/resources"
#endif

namespace {

QByteArray readMap(const char* name)
{
    QFile f(QStringLiteral(ZEL_RESOURCES "/maps/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ParseCarte7(benchmark::State& state)
{
    const QByteArray svg = readMap("carte7.svg");
    for (auto _ : state)
        benchmark::DoNotOptimize(VectorPicture::fromData(svg, "carte7.svg"));
}
BENCHMARK(BM_ParseCarte7)->Unit(benchmark::kMillisecond);

void BM_ParseAndRasterizeCarte7(benchmark::State& state)
{
    const QByteArray svg = readMap("carte7.svg");
    for (auto _ : state) {
        const VectorPicture pic = VectorPicture::fromData(svg, "carte7.svg");
        benchmark::DoNotOptimize(pic.rasterize(QSize(1018, 1074)));
    }
}
BENCHMARK(BM_ParseAndRasterizeCarte7)->Unit(benchmark::kMillisecond);

void BM_LoadPlainMap(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VectorPicture::load(QStringLiteral(ZEL_RESOURCES "/maps/carte0.svg")));
}
BENCHMARK(BM_LoadPlainMap)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);   // fonts for the map's lettering
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
