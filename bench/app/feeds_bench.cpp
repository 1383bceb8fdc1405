// The calendar reader and the broadcast link finder over server texts whose tags are never
// closed, at 20 KB and 200 KB. Each anchor reads the same text once, counting the tags the reader
// looks for: a linear reader keeps the same ratio to it at both sizes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

#include "app/feeds.h"
#include "bench/benchmain.h"

namespace {

// `unit` repeated to `bytes` characters, then `tail`.
QString Repeated(const QString& unit, qsizetype bytes, const QString& tail = QString()) {
    QString text;
    text.reserve(bytes + tail.size());
    while (text.size() + unit.size() <= bytes)
        text += unit;
    return text + tail;
}

QString UnclosedCalendar(qsizetype bytes) {
    return Repeated(QStringLiteral("<calendar><date>2024-03-08</date><importance>H</importance>"),
                    bytes);
}

QString UnclosedPictures(qsizetype bytes) {
    return Repeated(QStringLiteral("<img src=p.png "), bytes, QStringLiteral("http://a.cn/x"));
}

// Times `work` over the text of `state.range(0)` characters that `make` builds.
template <typename Work>
void RunOver(benchmark::State& state, QString (*make)(qsizetype), Work work) {
    const QString text = make(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(work(text));
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_CalendarUnclosed(benchmark::State& state) {
    RunOver(state, UnclosedCalendar, [](const QString& t) { return ParseCalendar(t); });
}

void BM_CalendarAnchor(benchmark::State& state) {
    RunOver(state, UnclosedCalendar,
            [](const QString& t) { return t.count(QStringLiteral("<calendar>")); });
}

void BM_BroadcastLinkUnclosed(benchmark::State& state) {
    RunOver(state, UnclosedPictures, [](const QString& t) { return BroadcastLink(t); });
}

void BM_BroadcastLinkAnchor(benchmark::State& state) {
    RunOver(state, UnclosedPictures,
            [](const QString& t) { return t.count(QStringLiteral("<img")); });
}

constexpr int kSmall = 20 * 1000;
constexpr int kLarge = 200 * 1000;

} // namespace

BENCHMARK(BM_CalendarUnclosed)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalendarAnchor)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadcastLinkUnclosed)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadcastLinkAnchor)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
