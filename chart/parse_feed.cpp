// Feeding the chart's panes and emptying the chart.
#include "chart/gp.h"

#include <algorithm>

#include "chart/mainhooks.h"
#include "chart/parse_feed.h"
#include "platform/delphi.h"

// The code must equal the current instrument exactly; only then is the text split into tag and
// payload.
std::optional<TaggedText> TextForChart(const QByteArray& text, const QString& code,
                                       const QString& current) {
    if (code != current)
        return std::nullopt;
    return SplitTagged(text);
}

// The count is passed through ClampCount before indexing, so a series whose count is 0 gives
// nullopt instead of a read at index -1.
std::optional<double> LastStoredValue(const TGS& data, const QString& name) {
    const Tbian* series = data.FindVariable(name);
    if (series == nullptr)
        return std::nullopt;
    const int count = ClampCount(series->ValueCount);
    if (count == 0)
        return std::nullopt;
    return series->Values[static_cast<size_t>(count - 1)];
}

// Each series shifts its kept values to the front. For example, count 3 on five values moves
// values 3 and 4 to slots 0 and 1 and leaves ValueCount at 2. A count larger than a series empties
// it.
void DropOldestValues(TGS& data, int count) {
    if (count <= 0)
        return;
    for (int i = 0; i < data.DataList->Count(); ++i) {
        Tbian* series = data.DataList->At(i);
        const int n = ClampCount(series->ValueCount);
        const int dropped = std::min(count, n);
        std::copy(series->Values.begin() + dropped, series->Values.begin() + n,
                  series->Values.begin());
        series->ValueCount = n - dropped;
    }
}

// With 500 bars and 100 visible, a forced run sets LeftBar to 400. An unforced run does so only
// from LeftBar 399 on, so a view scrolled back stays put. Painting happens only in the K-line
// view.
void TGP::runKLineWindows(bool onlyWhenNewestShown) {
    // The view moves to the newest bars (for a single value only when it already shows them).
    const int visible = VisibleBars();
    const int bars = KLineData->BarCount();
    if (!onlyWhenNewestShown || LeftBar >= bars - visible - 1)
        LeftBar = bars - visible;
    for (int i = 0; i < TechWindows && i < MaxWindows; ++i)
        Panes[static_cast<size_t>(i)]->Run();
    if (!ShowFs) {
        RedrawPending = 1;
        Paint();
    }
}

// Passing recalc false lets several series be fed before one recalculation, as ReplaceBars does.
void TGP::FeedKData(const QString& name, std::span<const double> values, int count, bool recalc) {
    // A hidden crosshair's bar means nothing among new bars (another period or instrument).
    if (!HiddenCursorFs)
        HiddenCursorBar = -1;
    KLineData->AddSeriesData(name, values, count);
    if (recalc)
        runKLineWindows(false);
}

void TGP::FeedKValue(const QString& name, bool append, double value, bool recalc) {
    Tbian* series = KLineData->FindVariable(name);
    const int count = series == nullptr ? 0 : ClampCount(series->ValueCount);
    // The engine stops taking single values near its capacity; the newest bar of a full
    // series must still follow the quotes.
    if (!append && count >= TGS::MaxFedValues)
        series->Values[static_cast<size_t>(count - 1)] = value;
    else
        KLineData->AddSeriesValue(name, append, value);
    if (recalc)
        runKLineWindows(true);
}

// Values are fed to the price pane only, but both time-share panes are rerun, the price pane
// first.
void TGP::runTimeSharePanes() {
    FsPricePane->Run();
    FsLowerPane->Run();
    if (ShowFs)
        Paint();
}

void TGP::FeedFsData(const QString& name, std::span<const double> values, int count, bool recalc) {
    FsPricePane->AddSeriesData(name, values, count);
    if (recalc)
        runTimeSharePanes();
}

void TGP::FeedFsValue(const QString& name, bool append, double value, bool recalc) {
    FsPricePane->AddSeriesValue(name, append, value);
    if (recalc)
        runTimeSharePanes();
}

// Resets the hidden crosshair, the new-day flag, ticks and board info, then zeroes PrevClose and
// clears every time-share and K-line pane before repainting.
void TGP::ClearChartData() {
    HiddenCursorBar = -1;
    m_newDayAsked = 0;
    TickList.clear();
    BoardInfo = GPINFO{};
    for (TGS* pane : {FsPricePane.get(), FsLowerPane.get()}) {
        pane->PrevClose = 0;
        pane->ClearAll();
    }
    for (auto& pane : Panes) {
        pane->PrevClose = 0;
        pane->ClearAll();
    }
    Panes[0]->SignalList.Clear();
    Paint();
}

// Series are cleared first so every fed series starts empty and ends with the same n values. Only
// the final vol feed recalculates, running the windows once and moving the view to the newest
// bars.
void ReplaceBars(TGP& chart, const BarColumns& bars) {
    chart.KLineData->ClearAll();
    chart.Week = PeriodCaption(chart.ZhouQi);
    const int n = bars.Count();
    const std::vector<double> zeros(static_cast<size_t>(n), 0.0);
    chart.FeedKData(QStringLiteral("date"), bars.Date, n, false);
    chart.FeedKData(QStringLiteral("time"), bars.Time, n, false);
    chart.FeedKData(QStringLiteral("high"), bars.High, n, false);
    chart.FeedKData(QStringLiteral("low"), bars.Low, n, false);
    chart.FeedKData(QStringLiteral("open"), bars.Open, n, false);
    chart.FeedKData(QStringLiteral("close"), bars.Close, n, false);
    chart.FeedKData(QStringLiteral("amount"), zeros, n, false);
    chart.FeedKData(QStringLiteral("vol"), bars.Vol, n, true);
}

// Each field is decoded as UTF-8 and written as one line under the relative path err/.
void WriteDebugFields(const QString& fileName, const QList<QByteArray>& fields) {
    if (!MainHooks().DebugMode())
        return;
    StringList lines;
    for (const QByteArray& field : fields)
        lines.Add(QString::fromUtf8(field));
    (void)lines.SaveToFile(QStringLiteral("err/") + fileName);
}
