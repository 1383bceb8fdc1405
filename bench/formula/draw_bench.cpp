// One 1920 x 1080 chart frame: a K-line price pane with three moving averages over 5000 bars at
// 6 pixels per bar, and MACD, volume and KDJ panes, drawn into window images and composed.
#include <memory>
#include <vector>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "formula/tgs.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"
#include "tests/formula/sample_chart.h"
#include "bench/benchmain.h"

namespace {

constexpr int Bars = 5000;
constexpr int Width = 1920;
constexpr double BarWidth = 6;

struct Chart {
    explicit Chart(bool cached, bool fancy) {
        sample::Feed(price, sample::MakeBars(Bars, 3, 1800, false));
        price.TimeShare = false;
        price.IsMainPane = true;
        price.ZhouQi = 7;
        price.SetFrameFlags(true, false, true, false);
        price.SetFormula(sample::MaFormula);
        price.StkName = QStringLiteral("黄金");
        price.Week = QStringLiteral("日线");
        const QString* formulas[] = {&sample::MacdFormula, &sample::VolFormula,
                                     &sample::KdjFormula};
        for (const QString* formula : formulas) {
            auto pane = std::make_unique<TGS>(&price);
            pane->TimeShare = false;
            pane->ZhouQi = 7;
            pane->SetFrameFlags(true, formula == formulas[2], true, false);
            pane->SetFormula(*formula);
            indicators.push_back(std::move(pane));
        }
        for (TGS* pane : all()) {
            pane->LinesVisible = !cached;
            pane->ShowBar3d = fancy;
            pane->High = fancy;
        }
    }

    std::vector<TGS*> all() {
        std::vector<TGS*> panes{&price};
        for (auto& p : indicators)
            panes.push_back(p.get());
        return panes;
    }

    void paint() {
        const int first = Bars - Trunc((Width - 40) / BarWidth);
        sample::PaintChart(frame,
                           {{&price, 540},
                            {indicators[0].get(), 180},
                            {indicators[1].get(), 180},
                            {indicators[2].get(), 180}},
                           first, BarWidth, 1440, QStringLiteral("2409"), windows);
    }

    TGS price;
    std::vector<std::unique_ptr<TGS>> indicators;
    QImage frame{Width, 1080, QImage::Format_RGB32};
    std::vector<QImage> windows;
};

// Every pane draws its output layer anew, as after a data change.
void BM_FrameRedrawn(benchmark::State& state) {
    Chart chart(false, state.range(0) != 0);
    for (auto _ : state) {
        for (TGS* pane : chart.all())
            pane->ForceRedraw = 1;
        chart.paint();
        benchmark::DoNotOptimize(chart.frame.constBits());
    }
}
BENCHMARK(BM_FrameRedrawn)->Arg(0)->Arg(1)->ArgName("3d_and_smooth")->Unit(benchmark::kMillisecond);

// The output layers come from the cache, as while the cursor moves (drawn lines hidden).
void BM_FrameFromCache(benchmark::State& state) {
    Chart chart(true, false);
    chart.paint();
    for (auto _ : state) {
        chart.paint();
        benchmark::DoNotOptimize(chart.frame.constBits());
    }
}
BENCHMARK(BM_FrameFromCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
