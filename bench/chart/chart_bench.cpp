// A full quote refresh of an open chart: the store's quote line merged into the newest of 5000
// day bars, every visible window of the built-in layout run again and the frame composed at
// 1920 x 1080. Beside it the parts: the frame alone and the windows' runs alone. One crosshair
// pass over that frame, with its anchor: one copy of the composed frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include <QApplication>

#include "bench/benchmain.h"
#include "tests/chart/openchart.h"

namespace {

void BM_QuoteRefresh(benchmark::State& state) {
    OpenChart open;
    if (open.chart.KLineData->BarCount() != OpenChart::Bars || open.chart.TechWindows < 3)
        state.SkipWithError("the chart did not open with its bars");
    // The quote timer's event, repaints and all.
    for (auto _ : state)
        open.chart.QuoteTimerTick();
    if (open.chart.FramesComposed == 0)
        state.SkipWithError("the refresh composed no frame");
}
BENCHMARK(BM_QuoteRefresh)->Unit(benchmark::kMillisecond);

// The same event when every tick brings a new quote: a new tick in the list, so the board is
// painted anew. A fixed number of rounds, as the tick log grows with each.
void BM_QuoteRefreshNewQuote(benchmark::State& state) {
    OpenChart open;
    int round = 30;
    for (auto _ : state) {
        open.host.DataStore().ParseQuoteList(OpenChart::QuoteLine(round++));
        open.chart.QuoteTimerTick();
    }
}
BENCHMARK(BM_QuoteRefreshNewQuote)->Iterations(300)->Unit(benchmark::kMillisecond);

// Anchor: the same handler called outside an event, composing after the windows' run and again
// after the board, as every refresh did before repaints were gathered per event.
void BM_QuoteRefreshUngathered(benchmark::State& state) {
    OpenChart open;
    for (auto _ : state)
        open.chart.RefreshQuote();
}
BENCHMARK(BM_QuoteRefreshUngathered)->Unit(benchmark::kMillisecond);

void BM_FrameOnly(benchmark::State& state) {
    OpenChart open;
    for (auto _ : state) {
        open.chart.RedrawPending = 1;
        open.chart.DeferredRepaint(); // every window drawn anew
    }
}
BENCHMARK(BM_FrameOnly)->Unit(benchmark::kMillisecond);

void BM_WindowRuns(benchmark::State& state) {
    OpenChart open;
    for (auto _ : state)
        for (int i = 0; i < open.chart.TechWindows; ++i)
            open.chart.Panes[i]->Run();
}
BENCHMARK(BM_WindowRuns)->Unit(benchmark::kMillisecond);

// The crosshair on a bar of the price window, moved a few pixels each pass as the mouse does.
void BM_CrosshairPass(benchmark::State& state) {
    OpenChart open;
    TGP& chart = open.chart;
    chart.SetShowCursor(true);
    chart.CursorY = chart.WindowHeights[0] / 2;
    int step = 0;
    for (auto _ : state) {
        chart.CursorX = chart.ChartWidth / 2 + (step++ % 64);
        chart.PaintCursor();
    }
    if (!chart.CursorFrameShown)
        state.SkipWithError("the crosshair pass drew nothing");
}
BENCHMARK(BM_CrosshairPass)->Unit(benchmark::kMicrosecond);

// Anchor of the pass: the composed frame copied once into a picture of the same size.
void BM_FrameCopy(benchmark::State& state) {
    OpenChart open;
    QImage target(open.chart.OffscreenBitmap.size(), open.chart.OffscreenBitmap.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), open.chart.OffscreenBitmap.constBits(),
                    static_cast<size_t>(target.sizeInBytes()));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
