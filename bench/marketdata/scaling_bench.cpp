// Costs that must grow linearly with the input: today's time-share from a long minute log, and
// the broker's grid answer whose rows lack their "[". Each runs at a size and a tenth of it; the
// ratio of the two is the figure (about 10 when linear). Beside them the floor of the same
// input: splitting the log into lines, and reading a well-formed grid answer of as many rows.
#include <benchmark/benchmark.h>

#include <QByteArrayList>
#include <QCoreApplication>

#include "bench/benchmain.h"
#include "marketdata/gplistparse.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"

namespace {

QByteArray minuteKey(int m) {
    return QByteArray::number(m / 60 * 100 + m % 60).rightJustified(4, '0');
}

// A server text up to the early afternoon and a log of `records` changed quotes spread over
// the session, a few per minute, each with its own close.
std::pair<QByteArray, QByteArray> SessionLog(int records) {
    QByteArray server;
    for (int m = 0; m < 780; ++m)
        server += "20130716," + minuteKey(m) + ",10,11,9,10.5,100,10.2\r\n";
    QByteArray log;
    for (int r = 0; r < records; ++r) {
        const int m = 480 + static_cast<int>(static_cast<long long>(r) * 900 / records);
        log += "20130716," + minuteKey(m) + ",10,11,9," + QByteArray::number(10 + r % 97) +
               ".5,1," + QByteArray::number(r) + "\r\n";
    }
    return {server, log};
}

void BM_TodayTimeShare(benchmark::State& state) {
    const auto [server, log] = SessionLog(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildTodayTimeShare(server, log, "20130716"));
}
BENCHMARK(BM_TodayTimeShare)->Arg(1800)->Arg(18000)->Arg(3600)->Arg(36000)
    ->Unit(benchmark::kMillisecond);

void BM_Anchor_SplitLog(benchmark::State& state) {
    const auto [server, log] = SessionLog(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(SplitLines(server));
        benchmark::DoNotOptimize(SplitLines(log));
    }
}
BENCHMARK(BM_Anchor_SplitLog)->Arg(1800)->Arg(18000)->Unit(benchmark::kMillisecond);

// A grid answer of `rows` rows of 19 elements; `bare` rows lack their "[" and a lone "[" ends
// the text, which keeps the reading going to the last row.
QByteArray GridAnswer(int rows, bool bare) {
    QByteArray body = "{\"count\":" + QByteArray::number(rows) + ",\"data\":[";
    for (int i = 0; i < rows; ++i) {
        QByteArrayList e;
        e << "\"name\"" << "\"10.5\"" << "\"10.4\"" << "\"10.6\"" << "\"0\"" << "\"10.1\""
          << "\"10.2\"" << "\"0\"" << "\"10.9\"" << "\"9.9\"" << "\"1234\"";
        for (int k = 11; k < 18; ++k)
            e << "\"0\"";
        e << "\"" + QByteArray::number(600000 + i) + "\"";
        body += (i ? "," : "") + QByteArray(bare && i ? "" : "[") + e.join(',') + "]";
    }
    return body + "]}" + (bare ? "[" : "");
}

void BM_GridBareRows(benchmark::State& state) {
    const QByteArray body = GridAnswer(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseGridQuote(body));
}
BENCHMARK(BM_GridBareRows)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

void BM_Anchor_GridWellFormed(benchmark::State& state) {
    const QByteArray body = GridAnswer(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(parseGridQuote(body));
}
BENCHMARK(BM_Anchor_GridWellFormed)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
