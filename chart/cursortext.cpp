/*
 * Turns crosshair positions into the texts the chart draws. The helpers map a cursor column to a
 * time-share minute slot and clock, and a cursor row to a window and a scale value. Others build
 * per-cent, bar date, info line and legend texts from the series. Each function is pure and works
 * only from its arguments. Unreadable input gives nothing or an empty text rather than a figure.
 */
#include "chart/cursortext.h"

#include <algorithm>
#include <cmath>

#include <QDate>

#include "chart/chartformat.h"
#include "formula/tbian.h"
#include "platform/delphi.h"

namespace {

constexpr int kStrip = 40;
constexpr int kStockSlots = 240;
constexpr int kDaySlots = 1440;
// Stocks: the morning session has 120 slotCount from 09:30, the afternoon starts at 13:00.
constexpr int kMorningSlots = 120;
constexpr int kLunchShift = 150;
// Beyond this distance from a previous close outside the scale no per-cent text is shown.
constexpr double kMaxOutsidePercent = 30;
constexpr int kFirstIntradayPeriod = 1;
constexpr int kDayPeriod = 7;

// A missing series, a bar outside the filled values or the capacity, and a non-finite value all
// count as no value. Callers stop or leave out the text.
std::optional<double> valueAt(const Tbian* s, int bar) {
    if (s == nullptr || bar < 0 || bar >= s->ValueCount || bar >= SeriesCapacity)
        return std::nullopt;
    const double v = s->Values[static_cast<size_t>(bar)];
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// "%08d" of a day number; '' when there is none.
QString eightDigits(std::optional<int> value) {
    return value ? QString::asprintf("%08d", *value) : QString();
}

QString slashed(const QString& d) {
    // Eight digits "12345678" become "1234/56/78".
    return d.left(4) + u'/' + d.mid(4, 2) + u'/' + d.mid(6, 2);
}

QString trimmed(const QString& format, double value) {
    return TrimBlanks(PrintfFloat(format, value));
}

} // namespace

int CursorMinuteSlots(const QString& marketType) {
    return marketType == QLatin1String("0904") ? kStockSlots : kDaySlots;
}

std::optional<int> CursorMinuteSlot(int cursorX, int chartWidth, int slotCount) {
    if (slotCount <= 0)
        return std::nullopt;
    // A chart 560 wide with 240 slots has slots (560 - 80) / 240 = 2 pixels wide. Cursor column
    // 100 then gives Trunc(60 / 2) = slot 30.
    const double slotWidth = (chartWidth - 2.0 * kStrip) / slotCount;
    // Written as !(x > 0) so that a NaN width is refused as well as zero and negative ones.
    if (!(slotWidth > 0))
        return std::nullopt;
    return TryTrunc((cursorX - kStrip) / slotWidth);
}

QString SlotClockText(int slot, const QString& marketType) {
    if (marketType == QLatin1String("0904")) {
        // Slot 120 stays in the morning: 120 + 30 = 150 minutes gives "11:30". Slot 121 gives 121
        // + 30 - 150 = 1 minute after 13:00, "13:01".
        const int afternoon = slot > kMorningSlots ? 1 : 0;
        const int minutes = slot + 30 - kLunchShift * afternoon;
        return ClockText(9 + 4 * afternoon + minutes / 60, minutes % 60);
    }
    return ClockText(ShiftedHour(slot / 60), slot % 60);
}

ClockBox TimeLabelBox(int cursorX, int halfWidth) {
    // Raising the centre to halfWidth + 40 keeps the left edge on or right of the strip. With
    // halfWidth 30 and cursorX 50, the box spans 40..100 and the text column is max(23, 41) = 41.
    const int centre = std::max(cursorX, halfWidth + kStrip);
    return ClockBox{centre - halfWidth, centre + halfWidth,
                    std::max(cursorX - halfWidth + 3, kStrip + 1)};
}

CursorWindowHit CursorWindow(std::span<const int> heights, int cursorY) {
    int y = cursorY;
    for (size_t i = 0; i < heights.size(); ++i) {
        // The comparison is >=, so a row on a band's lower boundary belongs to that band. Heights
        // {100, 50} and row 120 give window 1, row 20.
        if (heights[i] >= y)
            return CursorWindowHit{static_cast<int>(i), y};
        y -= heights[i];
    }
    if (heights.empty())
        return CursorWindowHit{0, cursorY};
    // After the loop y has had every height taken off. Adding the last height back gives the row
    // counted from the top of the last window: {100, 50} and row 200 give window 1, row 100.
    return CursorWindowHit{static_cast<int>(heights.size()) - 1, y + heights.back()};
}

std::optional<double> CursorValue(double scaleMax, double pixelsPerUnit, int y, int rowsAbove,
                                  int lineHeight) {
    if (pixelsPerUnit == 0 || !std::isfinite(pixelsPerUnit))
        return std::nullopt;
    // For example, scale top 12, 10 pixels per unit, row 45 and 2 rows of 10 above give 12 - (45 -
    // 20) / 10 = 9.5.
    const double v = scaleMax - (y - static_cast<double>(rowsAbove) * lineHeight) / pixelsPerUnit;
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> CursorPercentText(double value, double prevClose, double scaleMin,
                                         double scaleMax) {
    const double p = std::fabs(value - prevClose) * 100 / prevClose;
    // A zero previous close makes the division infinite or NaN, so no text is shown.
    if (!std::isfinite(p))
        return std::nullopt;
    const bool insideScale = prevClose > scaleMin && prevClose < scaleMax;
    if (!insideScale && !(p < kMaxOutsidePercent))
        return std::nullopt;
    // A distance of 5 gives "5.00%". Past 100 only one decimal is kept, e.g. "110.0%".
    return trimmed(p > 100 ? QStringLiteral("%.1f%%") : QStringLiteral("%.2f%%"), p);
}

QString BarDateLabel(std::optional<double> date, std::optional<double> time, int period,
                     const QString& marketType) {
    // An empty text stands for a missing or unreadable date.
    const QString d = date ? eightDigits(TryTrunc(*date)) : QString();
    // Periods below 1 are treated like day bars as well.
    if (period >= kDayPeriod || period < kFirstIntradayPeriod)
        return d.isEmpty() ? QString() : slashed(d);
    const std::optional<int> stamp = time ? TryTrunc(*time) : std::nullopt;
    if (!stamp)
        return {};
    const bool shifted = !ShowsLocalClock(marketType);
    // The time is read as hhmm: 1435 gives hour 14 and minute 35.
    int hour = *stamp / 100;
    if (shifted)
        hour = ShiftedHour(hour);
    const QString clock = ClockText(hour, *stamp % 100);
    if (d.isEmpty())
        return clock;
    QString shown = slashed(d);
    const QDate day = QDate::fromString(d, QStringLiteral("yyyyMMdd"));
    // Only a real calendar date goes through ShownDay, which may move the date when the shifted
    // hour needs it. Otherwise the digits are shown as they are, with slashes.
    if (d.size() == 8 && day.isValid())
        shown = ShownDay(day, shifted, hour).toString(QStringLiteral("yyyy/MM/dd"));
    return shown + u' ' + clock;
}

InfoLine InfoLineItems(const QString& valueFormat, const Tbian* open, const Tbian* high,
                       const Tbian* low, const Tbian* close, int bar) {
    InfoLine line;
    const Tbian* const series[] = {open, high, low, close};
    const QString labels[] = {QStringLiteral("开 "), QStringLiteral("高 "), QStringLiteral(" 低 "),
                              QStringLiteral(" 收 ")};
    double values[4] = {};
    for (size_t k = 0; k < 4; ++k) {
        const auto v = valueAt(series[k], bar);
        if (!v)
            return line;
        values[k] = *v;
        line.Items << labels[k] + trimmed(valueFormat, *v);
    }
    const double h = values[1];
    const double l = values[2];
    const double c = values[3];
    // Bars 0 and 1 and a zero close end with the four prices and Complete set. For a close of 10.5
    // against 10, a high of 10.8 and a low of 10.1, the change is 0.5 (5.00%) and the range is 0.7
    // (7.00%).
    if (bar > 1 && c != 0) {
        const auto c1 = valueAt(close, bar - 1);
        // The ratios divide by the previous close: without one the pass ends here.
        if (!c1 || *c1 == 0)
            return line;
        const QString pct = QStringLiteral("%6.2f%%");
        // The %6.2f padding is trimmed away again, and both ratios divide by the previous close.
        line.Items << QStringLiteral(" 幅 ") + trimmed(valueFormat, c - *c1) + u'(' +
                          trimmed(pct, (c - *c1) * 100 / *c1) + u')'
                   << QStringLiteral(" 振 ") + trimmed(valueFormat, h - l) + u'(' +
                          trimmed(pct, (h - l) * 100 / *c1) + u')';
    }
    line.Complete = true;
    return line;
}

std::optional<QString> LegendValueText(const QString& name, const QString& valueFormat,
                                       const Tbian* series, int bar) {
    const auto v = valueAt(series, bar);
    if (!v)
        return std::nullopt;
    // Unlike the info line, the value text is not trimmed, so any width padding in the format
    // stays.
    return AsciiUpper(name) + u':' + PrintfFloat(valueFormat, *v);
}
