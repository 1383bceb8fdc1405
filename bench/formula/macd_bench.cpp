// A MACD formula over 5000 bars: compile and run measured apart, against the same three series
// computed by a hand-written loop.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "formula/tgs.h"
#include "platform/messagesink.h"

namespace {

constexpr int kBars = 5000;

const QString kMacd = QStringLiteral("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\r\n"
                                     "DEA:EMA(DIF,9);\r\n"
                                     "MACD:(DIF-DEA)*2,COLORSTICK;\r\n"
                                     "STICKLINE(MACD>0,0,MACD,3,0),COLORRED;\r\n");

std::vector<double> closes() {
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> close(kBars);
    double price = 1800.0;
    for (double& c : close) {
        price += step(random);
        c = price;
    }
    return close;
}

// The formula language's EMA: the first n bars average over the bars present.
void ema(const std::vector<double>& x, int n, std::vector<double>& r) {
    r[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i) {
        const double k = i < static_cast<size_t>(n) ? static_cast<double>(i) : n;
        r[i] = (2 * x[i] + (k - 1) * r[i - 1]) / (k + 1);
    }
}

struct Macd {
    std::vector<double> fast = std::vector<double>(kBars), slow = fast, dif = fast, dea = fast,
                        macd = fast, up = fast;
    void compute(const std::vector<double>& close) {
        ema(close, 12, fast);
        ema(close, 26, slow);
        for (int i = 0; i < kBars; ++i)
            dif[i] = fast[i] - slow[i];
        ema(dif, 9, dea);
        for (int i = 0; i < kBars; ++i) {
            macd[i] = (dif[i] - dea[i]) * 2;
            up[i] = macd[i] > 0 ? 1.0 : 0.0;
        }
    }
};

void BM_Compile(benchmark::State& state) {
    TGS gs;
    const StringList source(kMacd);
    for (auto _ : state) {
        StringList output;
        benchmark::DoNotOptimize(gs.CompileSource(source, output));
    }
}
BENCHMARK(BM_Compile);

void BM_Run(benchmark::State& state) {
    TGS gs;
    const auto close = closes();
    gs.AddSeriesData(QStringLiteral("close"), close, kBars);
    if (!gs.SetFormula(kMacd))
        state.SkipWithError("formula did not compile");
    Macd expected;
    expected.compute(close);
    const Tbian* macd = gs.FindSeries(QStringLiteral("macd"));
    if (macd == nullptr || macd->Values[kBars - 1] != expected.macd[kBars - 1])
        state.SkipWithError("formula and hand-written loop disagree");
    for (auto _ : state)
        benchmark::DoNotOptimize(gs.Run());
    state.counters["bars"] = kBars;
}
BENCHMARK(BM_Run);

void BM_HandWritten(benchmark::State& state) {
    const auto close = closes();
    Macd result;
    for (auto _ : state) {
        result.compute(close);
        benchmark::DoNotOptimize(result.macd.data());
        benchmark::DoNotOptimize(result.up.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandWritten);

} // namespace

BENCHMARK_MAIN();
