// The quote-list poll: parsing a list of 30 instruments (a trader's groups) or of the table's
// capacity with every line changed (cache writes included), a full list with nothing changed,
// and beside them the bare writes of the same bytes to the same files, each tick log kept within
// the tick list's bound. The merge of recent bars with a cached history, beside the bare split
// and join of the cache.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "marketdata/cpdata.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "bench/benchmain.h"

namespace {

// A quote list of `count` instruments; `round` changes every line (price, volume, time).
QByteArray quoteList(int round, int count = kMaxQuoteItems) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        const QByteArray type = i % 3 == 0 ? "2409" : (i % 3 == 1 ? "2407" : "24");
        QByteArrayList f;
        f << "C" + QByteArray::number(i) << "名称" + QByteArray::number(i) << "100.5"
          << "100.1" << QByteArray::number(100 + round % 50) + "." + QByteArray::number(i % 100)
          << "101.9"
          << "99.1"
          << "100.6"
          << "0" << QByteArray::number(1000 + round) << "0";
        for (int k = 11; k <= 30; ++k)
            f << QByteArray::number(100 + k) + ".25";
        f << "2013-07-16"
          << "10:" + QByteArray::number(10 + round % 50) + ":" + QByteArray::number(10 + i % 50)
          << type;
        text += f.join(',') + "\r\n";
    }
    return text;
}

// A working folder with "data" for the benchmark's files.
struct Folder {
    Folder() {
        QDir::setCurrent(dir.path());
        QDir().mkdir(QStringLiteral("data"));
    }
    QTemporaryDir dir;
};

void BM_ParseChangedList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Folder folder;
    Tcpdata store;
    const QByteArray lists[2] = {quoteList(1, count), quoteList(2, count)};
    store.ParseQuoteList(quoteList(0, count)); // positions filled, their files emptied once
    int round = 0;
    for (auto _ : state)
        store.ParseQuoteList(lists[round++ % 2]);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParseChangedList)->Arg(30)->Arg(kMaxQuoteItems)->Unit(benchmark::kMicrosecond);

void BM_ParseUnchangedList(benchmark::State& state) {
    Folder folder;
    Tcpdata store;
    const QByteArray list = quoteList(1);
    store.ParseQuoteList(list);
    for (auto _ : state) {
        // A new copy each time, as a new answer is: equal text, not the same buffer.
        const QByteArray answer(list.constData(), list.size());
        store.ParseQuoteList(answer);
    }
}
BENCHMARK(BM_ParseUnchangedList)->Unit(benchmark::kMicrosecond);

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes a store appended to one file while it parsed one answer.
QByteArray appendedSince(const QString& path, qint64 before) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(before))
        return {};
    return file.readAll();
}

// The floor: the records the store writes for each answer, taken from a store's own files
// beforehand, appended to the same files by a bare loop; a tick log past the tick list's bound
// loses its oldest lines as the tick list cuts it.
void BM_BareAppends(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Folder folder;
    const QByteArray lists[2] = {quoteList(1, count), quoteList(2, count)};
    QList<QByteArray> tickPaths;
    QList<QByteArray> minutePaths;
    QList<QByteArray> ticks[2];
    QList<QByteArray> minutes[2];
    {
        // The same folder as the store's: its first answer creates every position's files.
        Tcpdata store;
        store.ParseQuoteList(quoteList(0, count));
        for (int r = 0; r < 2; ++r) {
            QList<qint64> tickSizes;
            QList<qint64> minuteSizes;
            for (int i = 0; i < count; ++i) {
                tickSizes << QFileInfo(Tcpdata::ItemCachePath(i, kTickLogFile)).size();
                minuteSizes << QFileInfo(Tcpdata::ItemCachePath(i, kMinuteLogFile)).size();
            }
            store.ParseQuoteList(lists[r]);
            for (int i = 0; i < count; ++i) {
                ticks[r] << appendedSince(Tcpdata::ItemCachePath(i, kTickLogFile), tickSizes[i]);
                minutes[r] << appendedSince(Tcpdata::ItemCachePath(i, kMinuteLogFile),
                                            minuteSizes[i]);
            }
        }
    }
    QList<int> tickLines;
    for (int i = 0; i < count; ++i) {
        tickPaths << QFile::encodeName(Tcpdata::ItemCachePath(i, kTickLogFile));
        minutePaths << QFile::encodeName(Tcpdata::ItemCachePath(i, kMinuteLogFile));
        tickLines << static_cast<int>(
            SplitLines(ReadFile(Tcpdata::ItemCachePath(i, kTickLogFile))).size());
    }
    auto append = [](const QByteArray& path, const QByteArray& data) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, data.constData(), static_cast<size_t>(data.size())));
        ::close(fd);
    };
    int round = 0;
    for (auto _ : state) {
        const int r = round++ % 2;
        for (int i = 0; i < count; ++i) {
            if (!ticks[r][i].isEmpty()) {
                append(tickPaths[i], ticks[r][i]);
                if (++tickLines[i] > kTickLogMax) {
                    // Rewritten in place and cut: a file emptied first is flushed at its close.
                    const QByteArray log = ReadFile(QFile::decodeName(tickPaths[i]));
                    qsizetype cut = 0;
                    for (int k = 0; k < kTickLogTrim; ++k)
                        cut = log.indexOf('\n', cut) + 1;
                    const int fd = ::open(tickPaths[i].constData(), O_WRONLY | O_CLOEXEC);
                    const auto kept = static_cast<size_t>(log.size() - cut);
                    benchmark::DoNotOptimize(::pwrite(fd, log.constData() + cut, kept, 0));
                    benchmark::DoNotOptimize(::ftruncate(fd, static_cast<off_t>(kept)));
                    ::close(fd);
                    tickLines[i] -= kTickLogTrim;
                }
            }
            if (!minutes[r][i].isEmpty())
                append(minutePaths[i], minutes[r][i]);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BareAppends)->Arg(30)->Arg(kMaxQuoteItems)->Unit(benchmark::kMicrosecond);

// A cached 1-minute history of `bars` bars, 391 a day, and a recent answer of 120 bars that
// starts at 13:31 of the cache's last day.
struct MinuteHistory {
    explicit MinuteHistory(int bars) {
        int date = 20260101;
        for (int i = 0; i < bars; ++i) {
            const int slot = i % 391;
            if (slot == 0 && i > 0)
                ++date;
            const int minutes = 9 * 60 + slot;
            const QByteArray line = QByteArray::number(date) + ',' +
                                    QByteArray::number(minutes / 60 * 100 + minutes % 60) +
                                    ",262.19,262.25,262.18,262.25,199\r\n";
            cache += line;
            if (slot >= 271 && recent.count('\n') < 120)
                recent += line;
        }
    }
    QByteArray cache;
    QByteArray recent;
};

// The merge of the recent bars with the cache, cut by date (day bars) or by date and time.
void BM_MergeBars(benchmark::State& state) {
    const MinuteHistory h(static_cast<int>(state.range(0)));
    const BarCut cut = state.range(1) != 0 ? BarCut::ByDateAndTime : BarCut::ByDate;
    bool reaches = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeBars(h.cache, h.recent, cut, &reaches).size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeBars)
    ->Args({5000, 0})
    ->Args({5000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// Its anchor: the bare split of the cache into lines, joined again, and the recent bars after.
void BM_SplitAndJoinHistory(benchmark::State& state) {
    const MinuteHistory h(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QByteArray merged = JoinLines(SplitLines(h.cache));
        merged += h.recent;
        benchmark::DoNotOptimize(merged.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitAndJoinHistory)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
