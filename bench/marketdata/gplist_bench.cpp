// Quote list: loading and painting its 8001 records, sorting 5001 rows, parsing the broker's
// stock list. Runs offscreen unless QT_QPA_PLATFORM names a platform.
#include <algorithm>
#include <random>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "marketdata/gplist.h"
#include "marketdata/gplistparse.h"
#include "marketdata/gplistsort.h"
#include "tests/marketdata/gplistfixtures.h"
#include "bench/benchmain.h"

namespace {

// Builds count quote records through the fixtures' quoteLine and quoteLines, with fields that vary
// with i so rows differ. For example, i = 3 gives "C3", "品种3", "103", "120", "141.25" (90 + 111 %
// 60), "163" and "83".
QString manyQuoteLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(quoteLine({u"C" + QString::number(i), u"品种" + QString::number(i),
                                QString::number(100 + i % 50), u"120"_qs,
                                QString::number(90 + (i * 37) % 60) + u".25",
                                QString::number(160 + i % 7), QString::number(80 + i % 9)}));
    return quoteLines(lines);
}

// The untimed first load with 0 fills the list, so every timed call reloads all StockCapacity
// records into a list that already holds them; the update argument is the only thing that differs
// between the two runs.
void BM_LoadQuoteLines8001(benchmark::State& state) {
    ensureApplication();
    TGPLIST list;
    const QString text = manyQuoteLines(StockCapacity);
    const int update = static_cast<int>(state.range(0));
    list.LoadQuoteLines(text, 0);
    for (auto _ : state)
        list.LoadQuoteLines(text, update);
    // Each iteration counts as StockCapacity items, so the rate is records loaded per second.
    state.SetItemsProcessed(state.iterations() * StockCapacity);
}
BENCHMARK(BM_LoadQuoteLines8001)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"update"})
    ->Unit(benchmark::kMillisecond);

// Every row of the list box is drawn into the same one-row image at the same rectangle. The cost
// is therefore per-row drawing of all records, whatever the widget's 400-pixel height would show.
// The last argument is true only for row 0.
void BM_PaintRows8001(benchmark::State& state) {
    ensureApplication();
    TGPLIST list;
    list.resize(900, 400);
    list.SetColor(Colors::Black);
    list.LoadQuoteLines(manyQuoteLines(StockCapacity), 0);
    QImage image(900, QuoteRowHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter is made inside the timed loop, so each iteration begins and ends its own
        // paint on the image.
        QPainter painter(&image);
        for (int r = 0; r < list.ListBox->Count(); ++r)
            list.DrawQuoteRow(painter, r, QRect(0, 0, 900, QuoteRowHeight), r == 0);
    }
    state.SetItemsProcessed(state.iterations() * StockCapacity);
}
BENCHMARK(BM_PaintRows8001)->Unit(benchmark::kMillisecond);

// Renders the whole 900 x 800 widget through QWidget::render into an image of its own size, beside
// the per-row loop above.
void BM_PaintVisiblePage(benchmark::State& state) {
    ensureApplication();
    TGPLIST list;
    list.resize(900, 800);
    list.SetColor(Colors::Black);
    list.LoadQuoteLines(manyQuoteLines(StockCapacity), 0);
    QImage image(list.size(), QImage::Format_RGB32);
    for (auto _ : state)
        list.render(&image);
}
BENCHMARK(BM_PaintVisiblePage)->Unit(benchmark::kMillisecond);

// The list keeps its sort state between iterations, so successive calls alternate as the existing
// comment describes.
void BM_SortByColumn5001(benchmark::State& state) {
    ensureApplication();
    TGPLIST list;
    list.LoadQuoteLines(manyQuoteLines(SortCapacity), 0);
    // Each click on 最新 reverses the order of the one before.
    for (auto _ : state)
        list.SortByColumn(330);
    state.SetItemsProcessed(state.iterations() * SortCapacity);
}
BENCHMARK(BM_SortByColumn5001)->Unit(benchmark::kMicrosecond);

// Sorts row pointers directly with quickSortRows. The fixed seed 7 gives every run the same prices
// in the range 1 to 5000.
void BM_QuickSortShuffled5001(benchmark::State& state) {
    std::vector<TStockInfo> records(SortCapacity);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> price(1, 5000);
    QList<TStockInfo*> shuffled;
    for (TStockInfo& r : records) {
        r.Quote.LastPrice = price(random);
        shuffled.append(&r);
    }
    for (auto _ : state) {
        // rows starts each iteration as the shuffled order; detach gives it its own buffer before
        // the call, so the copy of 5001 pointers is made before the sort rather than during it.
        QList<TStockInfo*> rows = shuffled;
        rows.detach();
        quickSortRows(rows, rows.size(), SortField::LastPrice, false);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * SortCapacity);
}
BENCHMARK(BM_QuickSortShuffled5001)->Unit(benchmark::kMicrosecond);

// Stock codes are zero-padded to five digits after "sh6", so i = 42 gives "sh600042". Rows are
// comma-joined inside one bracketed array.
void BM_ParseStockList8001(benchmark::State& state) {
    QByteArray body = "[";
    for (int i = 0; i < StockCapacity; ++i)
        body += (i ? "," : "") + stockListRow(u"sh6" + QString::number(i).rightJustified(5, u'0'),
                                              u"股票名称"_qs, u"GPMC"_qs, u"1"_qs);
    body += "]";
    for (auto _ : state)
        benchmark::DoNotOptimize(parseStockList(body).Entries.size());
    // Throughput is reported in bytes of the built body, not in entries.
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ParseStockList8001)->Unit(benchmark::kMillisecond);

} // namespace

// QApplication is the type passed, as TGPLIST is a widget.
int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
