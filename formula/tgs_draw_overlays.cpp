// Overlays drawn over the output layer on every pass: info line, legend, date axis, info
// board, keyboard crosshair and period name.
#include "formula/tgs_draw.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <QDate>

#include "formula/marketclock.h"
#include "formula/primitives.h"

namespace tgsdraw {

namespace {

// Colours of the info board and of the crosshair's price boxes.
constexpr TColor BoardColor = 0x80FFFF;
// Font colour and size of the period name drawn under the axis by DrawPeriodName.
constexpr TColor PeriodNameColor = 0xF0FBFF;
constexpr int PeriodNameFontSize = 8;
// Size of the info board and the distance it keeps from the cursor.
constexpr int BoardWidth = 150;
constexpr int BoardHeight = 120;
// DrawInfoBoard compares the room left of the cursor with BoardWidth and BoardHeight to decide
// whether to flip the board left or up; BoardGap is both the offset from the cursor and the margin
// kept left of the text.
constexpr int BoardGap = 15;
// A keyboard percentage further than this from the reference is shown only when the reference
// lies inside the scale.
constexpr double MaxOutsidePercent = 30;
// Characters of a record's colour attribute kept for the legend.
constexpr int MaxColourText = 100;

// Series of the bar data the overlays read; a missing one leaves a null pointer.
struct BarData {
    // Each series is looked up by name once, so one BarData serves every read of a single overlay
    // call.
    explicit BarData(const TGS& gs)
        : date(gs.FindVariable(QStringLiteral("date"))),
          time(gs.FindVariable(QStringLiteral("time"))),
          high(gs.FindVariable(QStringLiteral("high"))),
          low(gs.FindVariable(QStringLiteral("low"))),
          open(gs.FindVariable(QStringLiteral("open"))),
          close(gs.FindVariable(QStringLiteral("close"))) {}
    const Tbian* date;
    const Tbian* time;
    const Tbian* high;
    const Tbian* low;
    const Tbian* open;
    const Tbian* close;
};

// A value the overlays cannot do without: a missing series, a bar outside its values or a value
// that is no number ends the overlay.
double need(const Tbian* s, int b) {
    // Every overlay that calls this catches std::exception, so a throw here only ends that
    // overlay. For example, p.last of 0 gives bar -1, which throws out_of_range.
    if (s == nullptr || b < 0 || b >= s->ValueCount)
        throw std::out_of_range("bar outside the series");
    const auto v = ValueAt(s, b);
    if (!v)
        throw std::range_error("value is not a number");
    return *v;
}

// Formats the value, then passes the text through TrimBlanks so that the items joined into one
// line do not carry the format's padding.
QString trimmed(const QString& format, double v) {
    return TrimBlanks(FormatValue(format, v));
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// Draws the last visible bar's date, time, open, high, low and close, plus change and range
// ratios, in red across the top row. It draws only on a main pane that is not time-share and only
// while the keyboard cursor is off.
void DrawInfoLine(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    if (gs.ShowCursor || !gs.IsMainPane || gs.TimeShare)
        return;
    // Any failure ends the info line; the rest of the pass goes on.
    try {
        const BarData data(gs);
        // p.last is one past the last visible bar, as the loop in DrawDateAxis shows.
        const int idx = p.last - 1;
        const double date = need(data.date, idx);
        const int t = Trunc(need(data.time, idx));
        const double high = need(data.high, idx);
        const double low = need(data.low, idx);
        const double open = need(data.open, idx);
        const double close = need(data.close, idx);

        const QString d = FormatInt("%08d", Trunc(date));
        const bool shift = !ShowsLocalClock(p.market);
        // The time is stored as hhmm, so 935 gives hour 9 and minute 35; only the hour goes
        // through ShiftedHour.
        const int hh = shift ? ShiftedHour(t / 100) : t / 100;
        const int mm = t % 100;
        const QDate day = QDate::fromString(d, QStringLiteral("yyyyMMdd"));
        // A date that does not parse ends the line quietly without throwing.
        if (!day.isValid())
            return;
        QString when = dateText(ShownDay(day, shift, hh));
        // Periods below 4 show only the date, followed by a single space.
        when += gs.ZhouQi >= 4 ? u' ' + FormatInts("%.02d:%.02d", hh, mm) : QStringLiteral(" ");

        const QString& f = p.valueFormat;
        QStringList items{when, QStringLiteral("开 ") + trimmed(f, open),
                          QStringLiteral("高 ") + trimmed(f, high),
                          QStringLiteral(" 低 ") + trimmed(f, low),
                          QStringLiteral(" 收 ") + trimmed(f, close)};
        // The ratios divide by the previous close: without one (0 or no number) the line ends
        // after the close.
        const double c1 = idx > 1 && close != 0 ? ValueAt(data.close, idx - 1).value_or(0) : 0;
        if (idx > 1 && close != 0 && c1 != 0) {
            const QString pct = QStringLiteral("%6.2f%%");
            items << QStringLiteral(" 幅 ") + trimmed(f, close - c1) + u'(' +
                         trimmed(pct, (close - c1) * 100 / c1) + u')'
                  << QStringLiteral(" 振 ") + trimmed(f, high - low) + u'(' +
                         trimmed(pct, (high - low) * 100 / c1) + u')';
        }
        c.Font().Color = Colors::Red;
        // Items start after the left strip and the title, and each one advances x by its drawn
        // width plus 3 pixels.
        int x = p.leftStrip + 2 + gs.TitleWidth;
        for (const QString& item : items) {
            c.TextOut(x, 2, item);
            x += c.TextWidth(item) + 3;
        }
    } catch (const std::exception&) {
    }
}

// Rebuilds the legend name and colour lists from the output records on every pass and draws each
// line's current value after the header. A main pane draws this only when ShowIndicator is set.
void DrawLegend(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    if (gs.IsMainPane && !gs.ShowIndicator)
        return;
    gs.LegendNames.clear();
    gs.LegendExtra.clear();
    gs.LegendColors.clear();
    // TechNameWidth records where the header ends before any values are added; p.headerWidth then
    // grows item by item.
    gs.TechNameWidth = p.headerWidth;
    const int idx = p.last - 1;
    // On a main pane that is not time-share, the values sit one text row below the info line;
    // elsewhere they sit at the top.
    const int row = gs.IsMainPane && !gs.TimeShare ? p.lineHeight + 2 : 2;
    for (const QString& text : gs.OutputList.Lines()) {
        const OutputRecord r = SplitRecord(text);
        if (r.Kind == QLatin1String("drawkline"))
            continue;
        const QString name = r.Arg(1);
        // Names starting with L_, in any case, are left out of both lists and are not drawn.
        if (AsciiUpper(name).startsWith(QLatin1String("L_")))
            continue;
        gs.LegendNames += name + u',';
        QString colour = AsciiUpper(r.Attributes);
        // Example: attributes "linethick2,colorred" become "COLORRED". Text with no COLOR keeps
        // everything up to its first comma.
        if (const auto at = colour.indexOf(QLatin1String("COLOR")); at >= 0)
            colour = colour.mid(at, MaxColourText);
        // Cut on every record, so that each record adds exactly one entry to the list.
        if (const auto comma = colour.indexOf(u','); comma >= 0)
            colour.truncate(comma);
        gs.LegendColors += colour + u',';
        // With the keyboard cursor on, the lists are still filled so they stay in step with the
        // records, but no values are drawn.
        if (gs.ShowCursor)
            continue;
        try {
            gs.ApplyLineStyle(c, r.Attributes);
            const Tbian* s = gs.FindSeries(name);
            std::optional<double> v;
            double number = 0;
            if (s)
                v = ValueAt(s, idx);
            else if (gs.TryGetNumber(name, number))
                v = number;
            // Missing values and values that are not finite are skipped, and they move headerWidth
            // by nothing.
            if (!v || !Finite(*v))
                continue;
            c.Font().Color = c.Pen().Color;
            // Values above 100 get one decimal (123.456 gives 123.5); all others get two (12.3456
            // gives 12.35).
            QString value =
                FormatValue(*v > 100 ? QStringLiteral("%.1f") : QStringLiteral("%.2f"), *v);
            // Arrows appear only for series that have a previous bar; equal values get no arrow.
            if (s && idx > 0) {
                if (const auto before = ValueAt(s, idx - 1); before && *before < *v)
                    value += QStringLiteral(" ↑ ");
                else if (before && *before > *v)
                    value += QStringLiteral(" ↓ ");
            }
            const QString item = u' ' + TrimBlanks(AsciiUpper(name)) + u':' + value;
            c.TextOut(p.leftStrip + 2 + p.headerWidth, row, item);
            // headerWidth lives in the pass, so each item is placed right after the previous one.
            p.headerWidth += c.TextWidth(item) + 3;
        } catch (const std::exception&) {
            // A legend item that cannot be drawn is left out.
        }
    }
}

// Draws the axis line under the plot, the year at the first visible bar, and at every month change
// a tick with the month number. January shows the year instead of the month number.
void DrawDateAxis(DrawPass& p) {
    ICanvas& c = p.canvas;
    const Tbian* date = p.gs.FindVariable(QStringLiteral("date"));
    c.Pen().Style = TPenStyle::psSolid;
    c.Pen().Color = p.gs.LineColor;
    c.Font().Color = Colors::Red;
    // The axis line sits 6 pixels into the bottom margin and spans the plot plus the left strip.
    // It is drawn even when there is no date series.
    const int y = p.H - p.bottom + 6;
    c.MoveTo(0, y);
    c.LineTo(p.innerW + p.leftStrip, y);
    if (date == nullptr)
        return;
    QString month;
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(date, b);
        // If the first bar has no date, month stays empty, so the first bar that does have a date
        // is drawn as a month change.
        if (!v)
            continue;
        // Example: the fourth visible bar (offset 3) with barWidth 6.5 gives x 19.
        const int x = Trunc((b - p.first) * p.barWidth);
        const QString d = FormatInt("%08d", Trunc(*v));
        if (b == p.first) {
            c.TextOut(x, y + 1, d.left(4));
            month = d.mid(4, 2);
        } else if (d.mid(4, 2) != month) {
            month = d.mid(4, 2);
            c.MoveTo(x - 4, y);
            c.LineTo(x - 4, p.H);
            const int number = month.toInt();
            c.TextOut(x, y + 1, number == 1 ? d.left(4) : QString::number(number));
        }
    }
}

// Shows a box with the hovered bar's date, time and prices next to the mouse cursor, and only when
// the cursor's price lies within that bar's low–high range. The -2 cursor row and the ShowCursor
// flag are what DrawKeyboardCrosshair requires, so the two overlays never draw on the same pass.
void DrawInfoBoard(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    if (gs.ShowCursor || p.cursorY == -2 || p.cursorY <= p.top || p.cursorY >= p.H - p.bottom)
        return;
    // A cursor over no bar, or a bar some series does not reach, shows no board.
    try {
        const BarData data(gs);
        // The row is turned back into a price: max 50, top 10, cursorY 110 and ppu 4 give 25.
        const double v = p.max - (p.cursorY - p.top) / p.ppu;
        const int idx = p.first + Trunc(p.cursorX / p.barWidth);
        const double high = need(data.high, idx);
        const double low = need(data.low, idx);
        const double open = need(data.open, idx);
        const double close = need(data.close, idx);
        QString when = FormatInt("%08d", Trunc(need(data.date, idx)));
        // The time is added only for periods below 7, and only when the bars carry a time series.
        if (gs.ZhouQi < 7 && data.time != nullptr) {
            const int t = Trunc(need(data.time, idx));
            const bool shift = !ShowsLocalClock(p.market);
            // Minutes over 60 carry into the hour, and hours past 23 wrap, so an hour of 25
            // becomes 1.
            int hh = t / 100 + (shift ? DisplayShiftHours : 0);
            int mm = t % 100;
            if (mm > 60) {
                mm -= 60;
                ++hh;
            }
            if (hh >= 24)
                hh -= 24;
            const QDate day = QDate::fromString(when, QStringLiteral("yyyyMMdd"));
            // A date that does not parse keeps its raw eight digits.
            if (day.isValid())
                when = ShownDay(day, shift, hh).toString(QStringLiteral("yyyyMMdd"));
            when += u' ' + FormatInts("%.02d:%.02d", hh, mm);
        }
        if (v < low || v > high)
            return;
        int bx = p.cursorX + BoardGap;
        int by = p.cursorY;
        // The board flips left of the cursor when the plot has less than BoardWidth pixels to its
        // right, and above the cursor when less than BoardHeight pixels remain below it.
        if (p.innerW - p.cursorX < BoardWidth)
            bx -= BoardWidth;
        if (p.H - p.cursorY < BoardHeight)
            by = p.cursorY - BoardHeight;
        c.Brush().SetColor(BoardColor);
        c.Pen().Color = Colors::Black;
        c.Rectangle(bx - BoardGap, by - 1, bx + BoardWidth, by + BoardHeight);
        const QString& f = p.valueFormat;
        // The five lines are 20 pixels apart, starting 10 pixels into the board.
        c.TextOut(bx, by + 10, QStringLiteral("日期:") + when);
        c.TextOut(bx, by + 30, QStringLiteral("开盘:") + FormatValue(f, open));
        c.TextOut(bx, by + 50, QStringLiteral("最高:") + FormatValue(f, high));
        c.TextOut(bx, by + 70, QStringLiteral("最低:") + FormatValue(f, low));
        c.TextOut(bx, by + 90, QStringLiteral("收盘:") + FormatValue(f, close));
    } catch (const std::exception&) {
    }
}

// In keyboard-cursor mode, draws a horizontal line at the close of the bar under the cursor. It
// can add a value box at the scale edge and, on a time-share main pane, a percentage box against
// the previous close.
void DrawKeyboardCrosshair(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    if (!gs.ShowCursor || p.cursorY != -2)
        return;
    c.Pen().Style = TPenStyle::psSolid;
    // The pen takes the inverse of the entry brush, kept to 24 bits, so the line contrasts with
    // the background.
    c.Pen().Color = ~p.entryBrush & 0xFFFFFF;
    // Time-share panes start their bars after the left strip, so the strip width is taken off the
    // cursor's x before dividing by the bar width.
    const int idx = gs.TimeShare ? p.first + Trunc((p.cursorX - p.leftStrip) / p.barWidth)
                                 : p.first + Trunc(p.cursorX / p.barWidth);
    const Tbian* close = gs.FindVariable(QStringLiteral("close"));
    // Outside the bars there is no row to mark.
    if (!gs.IsMainPane || close == nullptr || idx < 0 || idx >= gs.BarCount())
        return;
    const auto price = ValueAt(close, idx);
    if (!price)
        return;
    const int yk = p.Row(*price);
    if (gs.TimeShare) {
        c.MoveTo(p.leftStrip, yk);
        c.LineTo(p.innerW, yk);
    } else {
        c.MoveTo(0, yk);
        c.LineTo(p.innerW - p.leftStrip, yk);
    }
    if (yk <= p.top || yk >= p.H - p.bottom)
        return;
    // The label shows the price of the pixel row, not the raw close, so it matches the scale.
    const double v = p.max - (yk - p.top) / p.ppu;
    int ly = yk;
    // The box's top and bottom are clamped so that its text stays on the canvas, with the row kept
    // at 7 or more.
    if (ly - 6 + p.lineHeight + 2 > p.H)
        ly = p.H + 3 - p.lineHeight;
    ly = std::max(ly, 7);
    const int boxBottom = ly - 6 + p.lineHeight + 2;
    if (gs.ShowLeft) {
        // CursorPrice keeps the labelled price, stored as a float, for other readers of gs.
        gs.CursorPrice = static_cast<float>(v);
        const QString text = trimmed(p.valueFormat, v);
        c.Brush().SetColor(Colors::Blue);
        c.Pen().Color = Colors::Red;
        c.Font().Color = Colors::White;
        if (gs.TimeShare) {
            // Time-share panes carry the box in the left strip, right-aligned; other panes carry
            // it at the right edge of the plot.
            c.Rectangle(1, ly - 7, p.leftStrip, boxBottom);
            c.TextOut(p.leftStrip - c.TextWidth(text) - 2, ly - 4, text);
        } else {
            c.Rectangle(p.innerW - p.leftStrip, ly - 7, p.innerW, boxBottom);
            c.TextOut(p.innerW - p.leftStrip + 3, ly - 4, text);
        }
    }
    const double prev = gs.PrevClose;
    // The previous close must differ from 0 by more than 0.001, since it is the divisor below.
    if (gs.ShowRight && p.isTimeShareMain() && std::fabs(prev) > 0.001) {
        c.Brush().SetColor(Colors::Blue);
        c.Pen().Color = Colors::Red;
        c.Rectangle(p.innerW + 1, ly - 7, p.innerW + p.rightStrip, boxBottom);
        // The percentage is the absolute gap: previous close 10 and price 10.5 give 5, shown with
        // the five-decimal form as 5.00000%.
        const double pct = std::fabs(v - prev) * 100 / prev;
        // Far percentages are still shown while the previous close lies within the price scale.
        if ((prev > p.min && prev < p.max) || std::fabs(pct) < MaxOutsidePercent) {
            c.Font().Color = v >= prev ? Colors::Red : Colors::Green;
            // Exactly 10 per cent takes the two-decimal form.
            const QString f = pct > 100  ? QStringLiteral("%.1f%%")
                              : pct < 10 ? QStringLiteral("%.5f%%")
                                         : QStringLiteral("%.2f%%");
            c.TextOut(p.innerW + 3, ly - 4, FormatValue(f, pct));
        }
    }
}

// Writes the period's name centred under the axis, in the middle of a strip leftStrip wide that
// ends at innerW.
void DrawPeriodName(DrawPass& p) {
    ICanvas& c = p.canvas;
    c.Font().Color = PeriodNameColor;
    c.Font().Size = PeriodNameFontSize;
    const QString name = TGS::PeriodName(p.gs.ZhouQi);
    const double x = p.innerW - p.leftStrip / 2.0 - c.TextWidth(name) / 2.0;
    c.TextOut(Trunc(std::floor(x)), p.H - p.bottom + 8, name);
}

} // namespace tgsdraw
