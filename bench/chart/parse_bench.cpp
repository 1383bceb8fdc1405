// The chart's readers over full-size replies: a bar history (5000 lines, and a long cache of
// 100000 of which the newest 5000 are kept), a day's time-share, a tick list and a stock K-line;
// and the format check a bar answer passes before it is read, beside the reader as its anchor.
#include <benchmark/benchmark.h>

#include <QByteArrayList>

#include "chart/parse_maker.h"
#include "chart/parse_public.h"
#include "chart/parse_text.h"
#include "marketdata/timeshare.h"

namespace {

QByteArray barLines(int n) {
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += "2013" + QByteArray::number(1000 + i % 1000) + ",0930,1300.5,1310.25,1290.75," +
                QByteArray::number(1300 + i % 17) + ".5,123456\r\n";
    return text;
}

void BM_ReadBarLines(benchmark::State& state) {
    const QByteArray text = "kdata\r\n" + barLines(static_cast<int>(state.range(0)));
    const QList<QByteArrayView> lines = SplitTagged(text)->Payload;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBarLines(lines).Count());
}
BENCHMARK(BM_ReadBarLines)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every line of a bar answer is judged before it may replace the shown bars or the cache.
void BM_HoldsBarLine(benchmark::State& state) {
    const QByteArray text = barLines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HoldsBarLine(text));
}
BENCHMARK(BM_HoldsBarLine)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadTimeShareLines(benchmark::State& state) {
    QByteArray text = "fsdata\r\n";
    for (int s = 0; s < 1440; ++s)
        text += "20130716," + QByteArray::number(s / 60 * 100 + s % 60).rightJustified(4, '0') +
                ",1,1,1,1300.5," + QByteArray::number(1000 + s) + ",[@o]\r\n";
    const QList<QByteArrayView> lines = SplitTagged(text)->Payload;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTimeShareLines(lines, false).Count);
}
BENCHMARK(BM_ReadTimeShareLines)->Unit(benchmark::kMicrosecond);

void BM_RebuildTicks(benchmark::State& state) {
    QByteArray text;
    for (int i = 0; i < 100; ++i) {
        QByteArrayList f(35, "1300.25");
        f[9] = QByteArray::number(1000 + i * 3);
        f[31] = "2013-07-16";
        f[32] = "10:" + QByteArray::number(10 + i / 60) + ':' + QByteArray::number(10 + i % 40);
        f[33] = "2409";
        text += f.join(',') + "\r\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RebuildTicks(text).Ticks.size());
}
BENCHMARK(BM_RebuildTicks)->Unit(benchmark::kMicrosecond);

void BM_ReadPublicKLine(benchmark::State& state) {
    QByteArray text = "kdata\r\n{\"data\":[";
    for (int i = 0; i < 1023; ++i)
        text += "[\"2013" + QByteArray::number(1000 + i) + "\",10.1,10.5,9.9,10.2,12345,1],";
    text += "]}";
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPublicKLine(text).Count());
}
BENCHMARK(BM_ReadPublicKLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
