#include "chart/parse_maker.h"

#include <algorithm>

#include "chart/parse_text.h"
#include "formula/marketclock.h"
#include "platform/delphi.h"

namespace {

// Time-share lines with this average stand for an average the chart computes itself.
constexpr QByteArrayView kAveragePlaceholder = "[@o]";
// Slots of the first hour that carry volume 1 for instruments without a real volume.
constexpr int kVolumeOneSlots = 61;
// Tick times below these pass the rising-time test (times just after midnight).
constexpr QByteArrayView kVolumeTickWrap = "00:00:15";
constexpr QByteArrayView kPriceTickWrap = "00:15:00";
// Quote-line fields read by the tick rebuild.
constexpr int kMinTickFields = 31;
constexpr int kTickLast = 4;
constexpr int kTickVolume = 9;
constexpr int kTickDate = 31;
constexpr int kTickTime = 32;
constexpr QByteArrayView kDayStartTime = "00:00:00";
// A quote whose clock is this many minutes or more before the newest bar's has passed midnight:
// a late quote lags by seconds, not half a day.
constexpr long long kWrapMinutes = 12 * 60;
// The label servers give the day's last bucket.
constexpr long long kLastBucketLabel = 2359;

bool isBlankLine(QByteArrayView line) {
    for (char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

long long minutesOfDay(long long hhmm) {
    return hhmm / 100 * 60 + hhmm % 100;
}

// Bucket lengths of periods 2..6.
int bucketMinutes(int period) {
    switch (period) {
    case 2:
        return 5;
    case 3:
        return 15;
    case 4:
        return 30;
    case 5:
        return 60;
    case 6:
        return 240;
    default:
        return 0;
    }
}

} // namespace

void BarColumns::Reserve(size_t n) {
    for (auto* v : {&Date, &Time, &Open, &High, &Low, &Close, &Vol})
        v->reserve(n);
}

void BarColumns::Append(double date, double time, double open, double high, double low,
                        double close, double vol) {
    Date.push_back(date);
    Time.push_back(time);
    Open.push_back(open);
    High.push_back(high);
    Low.push_back(low);
    Close.push_back(close);
    Vol.push_back(vol);
}

void BarColumns::KeepNewest(size_t n) {
    for (auto* v : {&Date, &Time, &Open, &High, &Low, &Close, &Vol})
        ::KeepNewest(*v, n);
}

BarColumns ReadBarLines(const QList<QByteArrayView>& lines, QList<QByteArray>* lastFields) {
    // Read from the newest line back, so only the lines that are kept are read at all.
    BarColumns reversed;
    reversed.Reserve(std::min<size_t>(static_cast<size_t>(lines.size()), kMaxKDataBars));
    bool first = true;
    for (qsizetype i = lines.size() - 1; i >= 0 && reversed.Count() < kMaxKDataBars; --i) {
        if (isBlankLine(lines[i]))
            continue;
        const QList<QByteArray> g = SplitDelimited(lines[i]);
        if (first && lastFields != nullptr)
            *lastFields = g;
        first = false;
        if (FieldOf(g, 1) == kMidnightBarTime)
            continue;
        const double open = Number(FieldOf(g, 2));
        const double high = Number(FieldOf(g, 3));
        const double low = Number(FieldOf(g, 4));
        const double close = Number(FieldOf(g, 5));
        const double vol = NumberOr(FieldOf(g, 6), 0.0);
        const double date = Number(FieldOf(g, 0));
        const double time = Number(FieldOf(g, 1));
        reversed.Append(date, time, open, high, low, close, vol);
    }
    BarColumns bars;
    const auto flip = [](std::vector<double>& from, std::vector<double>& to) {
        to.assign(from.rbegin(), from.rend());
    };
    flip(reversed.Date, bars.Date);
    flip(reversed.Time, bars.Time);
    flip(reversed.Open, bars.Open);
    flip(reversed.High, bars.High);
    flip(reversed.Low, bars.Low);
    flip(reversed.Close, bars.Close);
    flip(reversed.Vol, bars.Vol);
    return bars;
}

TimeShareColumns ReadTimeShareLines(const QList<QByteArrayView>& lines, bool volumeOne,
                                    QList<QByteArray>* lastFields) {
    TimeShareColumns ts;
    // Every slot of the day has room, so a sparse text never walks past the arrays.
    for (auto* v : {&ts.Date, &ts.Time, &ts.Close, &ts.Vol})
        v->assign(kMinutesPerDay, 0.0);
    const qsizetype n = lines.size();
    qsizetype consumed = 0;
    double prevCum = 0;
    int s = 0;
    for (; s < kMinutesPerDay; ++s) {
        const int st = s / 60 * 100 + s % 60;
        if (consumed >= n || isBlankLine(lines[consumed]))
            break;
        QList<QByteArray> g = SplitDelimited(lines[consumed]);
        if (g.size() < 4)
            break;
        if (lastFields != nullptr)
            *lastFields = g;
        const std::optional<int> lt = TryStrToInt(g[1].toStdString());
        if (!lt)
            break;
        if (st == *lt) {
            ++consumed;
            if (consumed == n)
                break;
        } else if (consumed > 0) {
            g = SplitDelimited(lines[consumed - 1]);
        }
        if (g.size() < 5)
            break;
        // A line the walk cannot read ends it, as a blank or short one does: what was walked
        // is still fed.
        const std::optional<double> close = TryNumber(FieldOf(g, 5));
        const std::optional<double> cumRead = TryNumber(FieldOf(g, 6));
        if (!close || !cumRead ||
            (FieldOf(g, 7) != kAveragePlaceholder && !TryNumber(FieldOf(g, 7))))
            break;
        const double cum = *cumRead;
        double vol = cum;
        if (consumed > 0) {
            vol = cum - prevCum;
            if (vol < 0)
                vol = cum;
        }
        prevCum = cum;
        if (volumeOne && s < kVolumeOneSlots)
            vol = 1;
        const auto time = TryNumber(FieldOf(g, 1));
        const auto date = TryNumber(FieldOf(g, 0));
        if (!time || !date)
            break;
        const auto slot = static_cast<size_t>(s);
        ts.Close[slot] = *close;
        ts.Vol[slot] = vol;
        ts.Time[slot] = *time;
        ts.Date[slot] = *date;
    }
    // A walk that reaches the last slot feeds one slot less, as the server texts expect.
    ts.Count = std::min(s, kMinutesPerDay - 1);
    return ts;
}

TickRebuild RebuildTicks(QByteArrayView text) {
    TickRebuild result;
    double prevVol = 0;
    double prevPrice = 0;
    QByteArray prevTime = kDayStartTime.toByteArray();
    // The tick log runs on across the trading day's start, where the clock starts again below
    // the last times and the cumulative volume from 0.
    int day = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != '\r' && text[end] != '\n')
            ++end;
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n')
            ++start;
        const QList<QByteArray> g = SplitDelimited(line);
        if (g.size() < kMinTickFields || g.size() <= kTickTime)
            continue;
        const QByteArray& time = g[kTickTime];
        const QByteArray& volText = g[kTickVolume];
        const auto price = TryNumber(g[kTickLast]);
        const auto volume = volText.isEmpty() ? std::optional<double>(0.0) : TryNumber(volText);
        if (!price || !volume)
            continue;
        const int lineDay = TradeDayOf(g[kTickDate]).value_or(0);
        if (lineDay > 0 && lineDay < day)
            continue;
        if (lineDay > day) {
            if (day > 0) {
                result = {};
                prevVol = 0;
                prevPrice = 0;
                prevTime = kDayStartTime.toByteArray();
            }
            day = lineDay;
        }
        if (!volText.isEmpty() && *volume != prevVol &&
            (time > prevTime || time < kVolumeTickWrap)) {
            result.Ticks.push_back({time, *price, *volume - prevVol, {}});
            prevVol = *volume;
            result.LastVolume = *volume;
            prevTime = time;
        } else if (*price != prevPrice && (time > prevTime || time < kPriceTickWrap)) {
            result.Ticks.push_back({time, *price, 0.0, {}});
            prevPrice = *price;
            prevTime = time;
        }
    }
    return result;
}

std::optional<int> TradeDayOf(QByteArrayView field) {
    const QByteArray digits = RemoveAll(field.toByteArray(), {"-", ".", "/"});
    if (digits.isEmpty())
        return 0;
    return TryStrToInt(std::string_view(digits.constData(), static_cast<size_t>(digits.size())));
}

long long BucketEnd(int hhmm, int minutes) {
    const long long total = minutesOfDay(hhmm);
    const long long end = (total / minutes + 1) * minutes;
    return end / 60 * 100 + end % 60;
}

long long BarLabel(int hhmm, int minutes) {
    return std::min(BucketEnd(hhmm, minutes), kLastBucketLabel);
}

BarMergeStep DecideBarMerge(int period, std::optional<double> lastTime,
                            std::optional<double> lastDate, double minuteKey, int tradeDay) {
    const bool laterDay = lastDate && tradeDay > *lastDate;
    if (period == 7) {
        if (!lastDate || laterDay)
            return {BarMerge::Append, minuteKey};
        return {BarMerge::Update, 0};
    }
    const int n = period == 1 ? 1 : bucketMinutes(period);
    if (n == 0)
        return {};
    const int m = Trunc(minuteKey);
    // A 1-minute bar carries its own minute; longer bars the end of their bucket, so the minute
    // of such a bar's label is the first minute of the next bar.
    const long long label = n == 1 ? m : BarLabel(m, n);
    const BarMergeStep append{BarMerge::Append, n == 1 ? minuteKey : static_cast<double>(label)};
    // The first bar, whatever the key: an update would give values to some series only.
    if (!lastTime)
        return append;
    const int lt = Trunc(*lastTime);
    const bool wrapped = laterDay || minutesOfDay(lt) - minutesOfDay(m) >= kWrapMinutes;
    if (label > lt || wrapped)
        return append;
    return {BarMerge::Update, 0};
}

double KeyInBarClock(double minuteKey) {
    const std::optional<int> key = TryTrunc(minuteKey);
    if (!key || *key < 0)
        return minuteKey;
    return static_cast<double>(ShiftedHour(*key / 100 % 24) * 100 + *key % 100);
}
