// The maker servers' replies: live quote, K-line and time-share texts.
#include "chart/gp.h"

#include <QPointer>

#include "chart/parse_feed.h"
#include "chart/parse_maker.h"
#include "chart/parse_text.h"
#include "marketdata/cpdata.h"
#include "marketdata/imgss.h"
#include "platform/delphi.h"

namespace {

// Fields of a quote line (the store adds the minute key as field 34).
constexpr int kMinQuoteFields = 5;
constexpr int kQuoteOpen = 2;
constexpr int kQuotePrevClose = 3;
constexpr int kQuoteLast = 4;
constexpr int kQuoteHigh = 5;
constexpr int kQuoteLow = 6;
constexpr int kQuoteVolume = 9;
constexpr int kQuoteExtra = 10;
constexpr int kQuoteDate = 31;
constexpr int kQuoteTime = 32;
constexpr int kQuoteMarket = 33;
constexpr int kQuoteMinute = 34;
// A quote line carries the book from this many fields on.
constexpr int kMinBookFields = 12;
constexpr int kBookLevels = 5;
// Market type whose first minutes carry no real volume.
constexpr QByteArrayView kVolumeOneMarket = "2409";

} // namespace

void TGP::ParseServerData(const QString& text, const QString& code) {
    ParseServerData(text.toUtf8(), code);
}

void TGP::ParseServerData(const QByteArray& text, const QString& code) {
    const auto tagged = TextForChart(text, code, StkLabel);
    if (!tagged)
        return;
    const QByteArrayView tag = tagged->Tag;
    if (tag == "fsjishi") {
        parseMakerQuote(SplitDelimited(tagged->Payload.front()), code);
    } else if (tag == "kdata") {
        QList<QByteArray> lastFields;
        const BarColumns bars = ReadBarLines(tagged->Payload, &lastFields);
        WriteDebugFields(QStringLiteral("kdata.txt"), lastFields);
        ReplaceBars(*this, bars);
    } else if (tag == "fsdata") {
        QList<QByteArray> lastFields;
        const TimeShareColumns ts = ReadTimeShareLines(
            tagged->Payload, BoardInfo.MarketType.toUtf8() == kVolumeOneMarket, &lastFields);
        WriteDebugFields(QStringLiteral("fsdata.txt"), lastFields);
        SetPrevClose(BoardInfo.PrevClosePrice);
        FsPricePane->ClearAll();
        FeedFsData(QStringLiteral("time"), ts.Time, ts.Count, false);
        FeedFsData(QStringLiteral("date"), ts.Date, ts.Count, false);
        FeedFsData(QStringLiteral("vol"), ts.Vol, ts.Count, false);
        FeedFsData(QStringLiteral("close"), ts.Close, ts.Count, true);
    }
}

void TGP::parseMakerQuote(const QList<QByteArray>& f, const QString& code) {
    if (f.size() < kMinQuoteFields)
        return;
    WriteDebugFields(QStringLiteral("fsjishi.txt"), f);
    // The quote's numbers are read in this order until one is not a number (an empty field
    // counts as 0); the parse goes on without them, as for a quote without a last price.
    bool readable = true;
    const auto read = [&f, &readable](int index) {
        const QByteArrayView text = FieldOf(f, index);
        if (!readable || text.isEmpty())
            return 0.0;
        const std::optional<double> value = TryNumber(text);
        readable = value.has_value();
        return value.value_or(0.0);
    };
    const double minuteKey = read(kQuoteMinute);
    if (readable) {
        const std::optional<int> day = TradeDayOf(FieldOf(f, kQuoteDate));
        readable = day.has_value();
        TradeDay = day.value_or(TradeDay);
    }
    const double last = read(kQuoteLast);
    const double high = read(kQuoteHigh);
    const double low = read(kQuoteLow);
    const double open = read(kQuoteOpen);
    const double prevClose = read(kQuotePrevClose);
    const double volume = read(kQuoteVolume);

    if (f.size() > kQuoteVolume && !FieldOf(f, kQuoteExtra).isEmpty())
        BoardInfo.ExtraFigure = ToSingle(Number(FieldOf(f, kQuoteExtra)));
    if (f.size() >= kMinBookFields) {
        BoardInfo.MarketType = QString::fromUtf8(FieldOf(f, kQuoteMarket));
        for (int k = 1; k <= kBookLevels; ++k) {
            auto& buy = BoardInfo.Book[static_cast<size_t>(k - 1)];
            auto& sell = BoardInfo.Book[static_cast<size_t>(kBookLevels + k - 1)];
            buy.Price = ToSingle(Number(FieldOf(f, 10 + k)));
            buy.Volume = ToSingle(Number(FieldOf(f, 20 + k)));
            sell.Price = ToSingle(Number(FieldOf(f, 15 + k)));
            sell.Volume = ToSingle(Number(FieldOf(f, 25 + k)));
        }
    }

    if (last != 0 && readable) {
        // The board holds single floats: comparing the quote as one keeps an unchanged quote
        // from adding a tick.
        if (ToSingle(last) != BoardInfo.LastPrice || ToSingle(volume) != BoardInfo.Volume) {
            gpfblist tick;
            tick.TimeText = QString::fromUtf8(FieldOf(f, kQuoteTime));
            tick.Price = ToSingle(last);
            tick.Volume = volume == 0 ? 0.0F : ToSingle(volume - BoardInfo.Volume);
            TickList.push_back(tick);
        }
        BoardInfo.HighPrice = ToSingle(high);
        BoardInfo.LowPrice = ToSingle(low);
        BoardInfo.OpenPrice = ToSingle(open);
        BoardInfo.LastPrice = ToSingle(last);
        BoardInfo.PrevClosePrice = ToSingle(prevClose);
        BoardInfo.Volume = ToSingle(volume);
        // The panes took their reference when the instrument was opened or its time-share came,
        // possibly from the day before the roll: the quote's own previous close is current. A
        // time-share still of an earlier day keeps its own until the new day's comes.
        const double reference = BoardInfo.PrevClosePrice;
        if (reference != 0 && reference != GetPrevClose() && !showsEarlierDay())
            forEachPane([reference](TGS& pane) { pane.PrevClose = reference; });
        mergeQuoteIntoSeries(minuteKey, last);
        RedrawPending = 1;
        Paint();
    }
    rebuildTicks(code);
}

void TGP::mergeQuoteIntoSeries(double minuteKey, double last) {
    if (ShowFs) {
        // A quote of a later trading day has no point in the series shown: that day's minutes
        // and reference come with the time-share asked for again.
        if (showsEarlierDay()) {
            askForNewDay(minuteKey);
            return;
        }
        const double lastTime =
            LastStoredValue(*FsPricePane, QStringLiteral("time")).value_or(TGS::NoValue);
        const bool append = minuteKey > lastTime;
        FeedFsValue(QStringLiteral("time"), append, minuteKey, false);
        FeedFsValue(QStringLiteral("date"), append, TradeDay, false);
        FeedFsValue(QStringLiteral("close"), append, last, true);
        return;
    }
    // The bars of exchange instruments are served in their own clock, while the store put the
    // quote's minute key on the time-share's grid.
    const double barMinute =
        MinuteKeyTakenBack(BoardInfo.MarketType.toUtf8()) ? KeyInBarClock(minuteKey) : minuteKey;
    const BarMergeStep step = DecideBarMerge(
        static_cast<int>(ZhouQi), LastStoredValue(*KLineData, QStringLiteral("time")),
        LastStoredValue(*KLineData, QStringLiteral("date")), barMinute, TradeDay);
    if (step.Action == BarMerge::Update) {
        const double high =
            LastStoredValue(*KLineData, QStringLiteral("high")).value_or(TGS::NoValue);
        const double low =
            LastStoredValue(*KLineData, QStringLiteral("low")).value_or(TGS::NoValue);
        if (last >= high)
            FeedKValue(QStringLiteral("high"), false, last, false);
        if (last <= low)
            FeedKValue(QStringLiteral("low"), false, last, false);
        FeedKValue(QStringLiteral("close"), false, last, true);
    } else if (step.Action == BarMerge::Append) {
        appendBarSlot();
        FeedKValue(QStringLiteral("date"), true, TradeDay, false);
        FeedKValue(QStringLiteral("time"), true, step.Time, false);
        FeedKValue(QStringLiteral("high"), true, last, false);
        FeedKValue(QStringLiteral("open"), true, last, false);
        FeedKValue(QStringLiteral("low"), true, last, false);
        FeedKValue(QStringLiteral("close"), true, last, true);
    }
}

bool TGP::showsEarlierDay() const {
    if (!ShowFs)
        return false;
    const std::optional<double> shownDay = LastStoredValue(*FsPricePane, QStringLiteral("date"));
    return shownDay && TradeDay > *shownDay;
}

void TGP::appendBarSlot() {
    // A full series takes a new bar in place of its oldest one, so the newest bars stay shown.
    const int bars = KLineData->BarCount();
    if (bars >= TGS::MaxFedValues)
        DropOldestValues(*KLineData, bars - TGS::MaxFedValues + 1);
}

void TGP::rebuildTicks(const QString& code) {
    Timgsl* host = StoreHost();
    if (host == nullptr)
        return;
    // The store may ask the list server and run the event loop meanwhile: the chart may have
    // gone or moved to another instrument by the time the ticks come back.
    QPointer<TGP> self(this);
    const QByteArray text = host->DataStore().GetTickList(code).toUtf8();
    if (!self || StkLabel != code || text.trimmed().isEmpty())
        return;
    const TickRebuild rebuilt = RebuildTicks(text);
    TickList.clear();
    for (const TickRow& row : rebuilt.Ticks) {
        gpfblist tick;
        tick.TimeText = QString::fromUtf8(row.TimeText);
        tick.Price = ToSingle(row.Price);
        tick.Volume = ToSingle(row.Volume);
        TickList.push_back(tick);
    }
    if (rebuilt.LastVolume)
        BoardInfo.Volume = ToSingle(*rebuilt.LastVolume);
}
