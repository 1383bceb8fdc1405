// A full quote refresh of an open chart: the store's quote line merged into the newest of 5000
// day bars, every visible window of the built-in layout run again and the frame composed at
// 1920 x 1080. Beside it the parts: the frame alone and the windows' runs alone. One crosshair
// pass over that frame, with its anchor: one copy of the composed frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include <QApplication>
#include <QByteArrayList>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "chart/gp.h"
#include "marketdata/imgss.h"
#include "bench/benchmain.h"

namespace {

constexpr int kBars = 5000;
const QByteArray kCode = "XAU";

QByteArray quoteLine(int round) {
    QByteArrayList f;
    f << kCode << "黄金"
      << "1300.5"
      << "1299.1" << QByteArray::number(1300 + round % 7) + ".5"
      << "1310.9"
      << "1290.1"
      << "0"
      << "0" << QByteArray::number(1000 + round) << "0";
    for (int k = 11; k <= 30; ++k)
        f << QByteArray::number(1300 + k) + ".25";
    f << "2013-07-16"
      << "10:15:" + QByteArray::number(10 + round % 50) << "2409";
    return f.join(',') + "\r\n";
}

QString dayBars() {
    QString text = QStringLiteral("kdata\r\n");
    QDate day(1999, 1, 4);
    for (int i = 0; i < kBars; ++i, day = day.addDays(1)) {
        const double c = 1200.0 + 100.0 * std::sin(i / 40.0) + (i % 9);
        text += day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(",0,") +
                QString::number(c - 2) + QLatin1Char(',') + QString::number(c + 5) +
                QLatin1Char(',') + QString::number(c - 6) + QLatin1Char(',') + QString::number(c) +
                QStringLiteral(",1000\r\n");
    }
    return text;
}

// An open chart in the K-line view with its bars, and a store holding its quote line and a
// tick log long enough to be served from the cache.
struct OpenChart {
    OpenChart() {
        QDir::setCurrent(dir.path());
        QDir().mkdir(QStringLiteral("data"));
        previous = SetStoreHost(&host);
        for (int round = 0; round < 30; ++round)
            host.DataStore().ParseQuoteList(quoteLine(round));
        chart.resize(1920, 1080);
        chart.show();
        chart.KLineServer = QStringLiteral("127.0.0.1:9"); // the bars are fed below
        chart.StkLabel = QString::fromLatin1(kCode);
        chart.MarketType = QStringLiteral("2409");
        chart.ShowFs = false;
        chart.SetZhouQi(TWeekStyle::wsDay);
        chart.ParseServerData(dayBars(), chart.StkLabel);
        chart.QuotePaused = true;
    }
    ~OpenChart() { SetStoreHost(previous); }

    QTemporaryDir dir;
    Timgsl host;
    Timgsl* previous = nullptr;
    TGP chart;
};

void BM_QuoteRefresh(benchmark::State& state) {
    OpenChart open;
    if (open.chart.KLineData->BarCount() != kBars || open.chart.TechWindows < 3)
        state.SkipWithError("the chart did not open with its bars");
    // The quote timer's event, repaints and all.
    for (auto _ : state)
        open.chart.QuoteTimerTick();
    if (open.chart.FramesComposed == 0)
        state.SkipWithError("the refresh composed no frame");
}
BENCHMARK(BM_QuoteRefresh)->Unit(benchmark::kMillisecond);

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
