// Value and time axes of a pane and the K-line underlay drawn under its outputs.
#include "formula/tgs_draw.h"

#include <algorithm>

namespace tgsdraw {

namespace {

// Label steps of the time-share axis: every 60 slots below 1500 slots, else every 120; lines
// every 30 slots on the stock axis, every 240 elsewhere.
constexpr int WideAxisSlots = 1500;
// The market code that selects the stock axis: lines every 30 slots and labels running from 09:30
// to 15:00.
const QString StockMarket = QStringLiteral("0904");
// Slots of one stock trading day (09:30-11:30, 13:00-15:00).
constexpr int StockDaySlots = 240;

} // namespace

// One interval per lineHeight + 30 pixels of plot height, plus one, and never fewer than 4.
// Example: H 400, top and bottom 20, lineHeight 12 gives 360 / 42 = 8.57, which truncates to 8,
// plus 1, so 9 intervals.
int GridIntervals(const DrawPass& p) {
    return std::max(Trunc((p.H - p.top - p.bottom) / static_cast<double>(p.lineHeight + 30)) + 1,
                    4);
}

// Moves to the start and draws to the end, so the canvas pen position is left at (x1, y1). A later
// LineTo without a MoveTo continues from there.
void Line(ICanvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

void DrawTimeAxis(DrawPass& p) {
    ICanvas& c = p.canvas;
    if (p.minuteSlots <= 0)
        return;
    // Pixels per minute slot across the plot between the left strip and innerW. Example: innerW
    // 1000, leftStrip 40 and 240 slots give 4 pixels per slot.
    const double s = (p.innerW - p.leftStrip) / static_cast<double>(p.minuteSlots);
    const int labelStep = p.minuteSlots < WideAxisSlots ? 60 : 120;
    const bool stock = p.market == StockMarket;
    // The line step is always a multiple of 240, so on a non-stock axis every line is a multiple
    // of 60 and of 120 and gets a label. On the stock axis only every second or fourth line is
    // labelled.
    const int step = stock ? 30 : 240;
    for (int i = 0; i <= p.minuteSlots; i += step) {
        const int x = p.leftStrip + Trunc(i * s);
        Line(c, x, p.top, x, p.H - p.bottom);
        // A bottom margin no taller than one text line leaves no room for labels. Lines are still
        // drawn, and the pen style stays as it was.
        if (p.bottom <= p.lineHeight)
            continue;
        // The style set at the end of an iteration applies to the line drawn in the next one.
        // After an unlabelled line the next is solid; after a labelled one it is dotted.
        if (i % labelStep != 0) {
            c.Pen().Style = TPenStyle::psSolid;
            continue;
        }
        int hh = 0;
        int mm = 0;
        // An axis of several days labels every day alike: the stock day's last slot is 15:00,
        // other markets' hours wrap within 1..24 (midnight reads 24:00).
        if (stock) {
            // Each nonzero multiple of 240 maps to slot 240, so a day boundary reads 15:00 rather
            // than the next day's 09:30.
            const int slot = i > 0 && i % StockDaySlots == 0 ? StockDaySlots : i % StockDaySlots;
            const int half = slot > 120 ? 1 : 0;
            // The afternoon half subtracts the 90-minute lunch break on top of the 30-minute
            // offset from the hour. Slot 120 gives 150 minutes, which is 11:30. Slot 180 gives 180
            // + 30 - 150 = 60 minutes, and the hour becomes 4 + 9 + 1 = 14, which is 14:00.
            const int minutes = slot + 30 - half * 150;
            hh = half * 4 + 9 + minutes / 60;
            mm = minutes % 60;
        } else {
            // Slot 0 reads 08:00, and hours wrap within 1..24. Slot 960 gives (16 + 7) % 24 + 1 =
            // 24, which is 24:00; slot 1020 gives 01:00.
            hh = (i / 60 + 8 - 1) % 24 + 1;
            mm = i % 60;
        }
        const QString label = FormatInts("%.02d:%.02d", hh, mm);
        c.Font().Color = Colors::Red;
        // The label is centred on the line's x and placed one pixel below the plot's bottom edge.
        c.TextOut(p.leftStrip + Trunc(i * s - c.TextWidth(label) / 2.0), p.H - p.bottom + 1, label);
        c.Pen().Style = TPenStyle::psDot;
    }
}

void DrawValueAxes(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    const int plotHeight = p.H - p.top - p.bottom;
    // On a K-line pane this function only writes labels; gridlines are not drawn here. Labels are
    // right-aligned 2 pixels inside innerW.
    if (p.isKLine()) {
        if (!gs.ShowLeft)
            return;
        const int n = GridIntervals(p);
        const double s = plotHeight / static_cast<double>(n);
        for (int i = 0; i <= n; ++i) {
            // The value at gridline row top + i*s is max minus i*s pixels converted back through
            // ppu, scaled down by the divisor.
            double v = (p.max - i * s / p.ppu) / p.divisor;
            // The two end gridlines take max and min exactly, so rounding in s / ppu cannot shift
            // them.
            if (i == 0)
                v = p.max / p.divisor;
            else if (i == n)
                v = p.min / p.divisor;
            // The colour shows the sign, while the text shows the absolute value.
            c.Font().Color = v > 0 ? Colors::Red : (v == 0 ? Colors::White : Colors::Green);
            const QString text = FormatValue(p.valueFormat, std::fabs(v));
            c.TextOut(p.innerW - c.TextWidth(text) - 2, std::max(p.top + Trunc(i * s) - 6, 0),
                      text);
        }
        return;
    }
    c.Pen().Color = gs.LineColor;
    c.Pen().Style = TPenStyle::psSolid;
    const double prev = gs.PrevClose;
    // When the previous close is the NoValue marker, every label is white and no percentages are
    // written.
    const bool prevSet = prev != TGS::NoValue;
    if (gs.IsMainPane) {
        // One line per two-thirds of a text line, capped at 12. Example: plotHeight 300 and
        // lineHeight 15 give 300 / 10 + 1 = 31, so 12 lines. The loop stops before i == n, so no
        // line is drawn at the bottom edge.
        const int n = std::min(Trunc(plotHeight / (2.0 * p.lineHeight / 3)) + 1, 12);
        const double s = plotHeight / static_cast<double>(n);
        for (int i = 0; i < n; ++i) {
            const int y = p.top + Trunc(i * s);
            Line(c, p.leftStrip, y, p.innerW, y);
            const double v = (p.max - i * s / p.ppu) / p.divisor;
            c.Font().Color =
                !prevSet || v == prev ? Colors::White : (v > prev ? Colors::Red : Colors::Green);
            if (gs.ShowLeft) {
                const QString text = FormatValue(p.valueFormat, v);
                c.TextOut(p.leftStrip - c.TextWidth(text) - 1, y - 6, text);
                // A label equal to the previous close gets a second line one pixel lower, which
                // doubles that line.
                if (v == prev)
                    Line(c, p.leftStrip, y + 1, p.innerW, y + 1);
            }
            if (gs.ShowRight && prevSet && prev != 0) {
                // The distance from the previous close in percent, always positive. It is written
                // with one decimal above 100% and two otherwise.
                const double pct = std::fabs(v - prev) * 100 / prev;
                c.TextOut(
                    p.innerW + 4, y - 6,
                    FormatValue(pct > 100 ? QStringLiteral("%.1f%%") : QStringLiteral("%.2f%%"),
                                pct));
            }
        }
        return;
    }
    c.Pen().Style = TPenStyle::psDot;
    c.Font().Color = Colors::Yellow;
    // A sub-pane gets at most 7 intervals, one per lineHeight + 6 pixels. The loop starts at 1, so
    // neither the top nor the bottom edge gets a line. Each label is written at the left strip and
    // again just inside the right edge.
    const int n = std::min(Trunc(plotHeight / static_cast<double>(p.lineHeight + 6)) + 1, 7);
    const double s = plotHeight / static_cast<double>(n);
    for (int i = 1; i < n; ++i) {
        const int y = p.top + Trunc(i * s);
        Line(c, p.leftStrip, y, p.innerW, y);
        const double v = std::fabs(p.max - i * s / p.ppu) / p.divisor;
        const QString text = FormatValue(p.valueFormat, v);
        c.TextOut(p.leftStrip - c.TextWidth(text) - 2, std::max(y - 6, 0), text);
        c.TextOut(p.innerW - 10, y - 6, text);
    }
}

void DrawKLineUnderlay(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    c.Pen().Style = TPenStyle::psDot;
    c.Pen().Color = Colors::Red;
    c.Font().Color = Colors::Red;
    const int bars = gs.BarCount();
    const auto separator = [&](int b, const QString& label) {
        // The separator column is counted from 0, not from origin or leftStrip.
        const int x = Trunc((b - p.first) * p.barWidth);
        Line(c, x, p.top, x, p.H - p.bottom);
        if (gs.ShowBottom)
            c.TextOut(x - c.TextWidth(label), p.H - p.bottom + 2, label);
    };
    // With period number 9 and a time series present, a separator goes where the time reaches a
    // full hour (hh59 to hh00) or a half hour (hh29 to hh30). It is labelled with the new time as
    // hh:mm.
    if (const Tbian* time = gs.FindVariable(QStringLiteral("time")); time && gs.ZhouQi == 9) {
        for (int b = std::max(p.first, 2); b < p.last; ++b) {
            const auto t = ValueAt(time, b);
            const auto t0 = ValueAt(time, b - 1);
            if (!t || !t0)
                continue;
            const int now = Trunc(*t);
            const int before = Trunc(*t0);
            if ((now % 100 == 0 && before % 100 == 59) || (now % 100 == 30 && before % 100 == 29))
                separator(b, FormatInts("%.02d:%.02d", now / 100, now % 100));
        }
    } else if (const Tbian* date = gs.FindVariable(QStringLiteral("date"));
               date && gs.ZhouQi == 10) {
        // The loop ends when it reaches the last bar, so the last bar never gets a date separator.
        // The label is the last four digits of the new date value.
        for (int b = std::max(p.first, 2); b < p.last && b != bars - 1; ++b) {
            const auto d = ValueAt(date, b);
            const auto d0 = ValueAt(date, b - 1);
            if (d && d0 && Trunc(*d) != Trunc(*d0))
                separator(b, FormatInt("%.04d", Trunc(*d) % 10000));
        }
    }
    const Tbian* close = gs.FindVariable(QStringLiteral("close"));
    if (gs.FindVariable(QStringLiteral("high")) && gs.FindVariable(QStringLiteral("low")) &&
        gs.FindVariable(QStringLiteral("open")) && close) {
        // When all four price series exist, the bars are left to DrawOutputs. The K-line record is
        // put at the head of the program's output list, unless the first entry already equals it
        // after trimming, so repeated passes add it only once.
        if (gs.OutputList.IsEmpty() || TrimBlanks(gs.OutputList[0]) != KLineRecord)
            gs.OutputList.Insert(0, KLineRecord);
        return;
    }
    // Otherwise close dots are drawn only when a close series exists and bars are more than one
    // pixel wide.
    if (close == nullptr || p.drawnWidth <= 1)
        return;
    c.Pen().Style = TPenStyle::psSolid;
    const int d = Trunc(p.drawnWidth / 2);
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(close, b);
        if (!v)
            continue;
        const auto before = b > 0 ? ValueAt(close, b - 1) : std::nullopt;
        // A dot is red only when the close is above a finite previous close. The first bar, gaps
        // and unchanged closes are aqua.
        const TColor colour = before && *v > *before ? Colors::Red : Colors::Aqua;
        c.Pen().Color = colour;
        c.Brush().SetColor(colour);
        const int x = p.Column(b, p.leftStrip);
        const int y = p.Row(*v);
        c.Ellipse(x, y - d, x + p.DrawnWidth(), y + d);
    }
}

} // namespace tgsdraw
