// Cost of the formula functions over a full series of 5000 bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "formula/tgs.h"

namespace {

// A program object fed with a deterministic wavy close, or a flat one (the worst case of the
// turning-point scans, which then run to the last bar from every bar).
void feedClose(TGS& gs, bool flat) {
    std::vector<double> close(SeriesCapacity);
    for (int i = 0; i < SeriesCapacity; ++i)
        close[static_cast<size_t>(i)] = flat ? 100.0 : 100.0 + 10.0 * std::sin(i / 37.0) + i % 7;
    gs.AddSeriesData(QStringLiteral("close"), close, SeriesCapacity);
}

void runCall(benchmark::State& state, const char* func, std::vector<const char*> args, bool flat) {
    TGS gs;
    feedClose(gs, flat);
    const QString funcName = QString::fromLatin1(func);
    const TFormulaFunc method = gs.GetFuncList()->FindFunction(funcName);
    TFormulaArgs block;
    for (size_t i = 0; i < args.size(); ++i)
        block[i] = QString::fromLatin1(args[i]);
    for (auto _ : state) {
        QString result = QStringLiteral("r");
        QString name = funcName;
        TFormulaArgs a = block;
        benchmark::DoNotOptimize((gs.*method)(result, name, a));
    }
    state.SetItemsProcessed(state.iterations() * SeriesCapacity);
}

void BM_Ma20(benchmark::State& s) {
    runCall(s, "ma", {"c", "20"}, false);
}
void BM_Ema20(benchmark::State& s) {
    runCall(s, "ema", {"c", "20"}, false);
}
void BM_Hhv20(benchmark::State& s) {
    runCall(s, "hhv", {"c", "20"}, false);
}
void BM_Std20(benchmark::State& s) {
    runCall(s, "std", {"c", "20"}, false);
}
void BM_Slope20(benchmark::State& s) {
    runCall(s, "slope", {"c", "20"}, false);
}
void BM_Zig5(benchmark::State& s) {
    runCall(s, "zig", {"c", "5"}, false);
}
void BM_Zig5Flat(benchmark::State& s) {
    runCall(s, "zig", {"c", "5"}, true);
}
void BM_Peak5Flat(benchmark::State& s) {
    runCall(s, "peak", {"c", "5", "1"}, true);
}
void BM_Sin(benchmark::State& s) {
    runCall(s, "sin", {"c"}, false);
}
void BM_Abs(benchmark::State& s) {
    runCall(s, "abs", {"c"}, false);
}

BENCHMARK(BM_Ma20);
BENCHMARK(BM_Ema20);
BENCHMARK(BM_Hhv20);
BENCHMARK(BM_Std20);
BENCHMARK(BM_Slope20);
BENCHMARK(BM_Zig5);
BENCHMARK(BM_Zig5Flat);
BENCHMARK(BM_Peak5Flat);
BENCHMARK(BM_Sin);
BENCHMARK(BM_Abs);

} // namespace

BENCHMARK_MAIN();
