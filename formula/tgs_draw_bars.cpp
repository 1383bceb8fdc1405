// Bar-shaped outputs (K-line, tower and reversal bars) and the signal marks of a K-line pane.
#include "formula/tgs_draw.h"

#include <algorithm>
#include <cstdlib>

#include "formula/iconsource.h"
#include "formula/primitives.h"

namespace tgsdraw {

namespace {

// Colours of the K-line and of the marks at the range's extremes.
constexpr TColor RiseColor = Colors::Red;
constexpr TColor FallColor = Colors::Aqua;
constexpr TColor ExtremeColor = Colors::Silver;
// Picture numbers of the signal marks: an arrow up under a bar, an arrow down above it.
constexpr int BuyMarkIcon = 0;
constexpr int SellMarkIcon = 1;
// Characters of a signal entry's key "yyyymmdd,hhmm," and the most text kept after it.
constexpr int SignalKeyLength = 14;
constexpr int SignalTextLength = 100;

// Fills the bar between the rows of two values, with ya swapped to the larger row. Equal rows are
// widened by one pixel upwards, so a zero-height bar still shows. FillBar picks the flat or 3-D
// fill from ShowBar3d.
void towerBar(DrawPass& p, int b, double from, double to, TColor colour) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    int ya = p.Row(from);
    int yb = p.Row(to);
    if (ya < yb)
        std::swap(ya, yb);
    if (ya == yb)
        --ya;
    c.Brush().SetColor(colour);
    const int x = p.X(b);
    gs.FillBar(c, {x, ya, x + p.DrawnWidth(), yb}, colour);
}

} // namespace

// Arguments 1 to 4 name the high, low, open and close series; if any of them is missing, nothing
// is drawn.
void DrawKLineRecord(DrawPass& p, const OutputRecord& r) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    const Tbian* high = gs.FindSeries(r.Arg(1));
    const Tbian* low = gs.FindSeries(r.Arg(2));
    const Tbian* open = gs.FindSeries(r.Arg(3));
    const Tbian* close = gs.FindSeries(r.Arg(4));
    if (!high || !low || !open || !close)
        return;
    // The gradients need a bar at least 2 pixels wide and the 3-D setting. They are rebuilt for
    // every record into the pass's scratch pictures, replacing whatever another record left there.
    const bool gradient = p.drawnWidth >= 2 && gs.ShowBar3d;
    if (gradient) {
        p.scratchA = BarGradient(p.DrawnWidth(), RiseColor);
        p.scratchB = BarGradient(p.DrawnWidth(), FallColor);
    }
    const int textHeight = c.TextHeight(QStringLiteral("H"));
    // These are references to the pass's flags, so a mark set by one K-line record is not drawn
    // again by the next.
    bool& highMarked = p.highMarked;
    bool& lowMarked = p.lowMarked;
    for (int b = p.first; b < p.last; ++b) {
        const auto h = ValueAt(high, b);
        const auto l = ValueAt(low, b);
        const auto o = ValueAt(open, b);
        const auto cl = ValueAt(close, b);
        if (!h || !l || !o || !cl)
            continue;
        const int x = p.X(b);
        const int centre = x + Trunc(p.drawnWidth / 2);
        // Mark labels start two bar widths to the right of the bar's left column.
        const int markX = x + Trunc(2 * p.drawnWidth);
        const int yH = p.Row(*h);
        int yL = p.Row(*l);
        // When high and low fall on the same row, the low row moves up one pixel so the wick has
        // length, since LineTo does not paint its end point.
        if (yH == yL)
            --yL;
        // The first bar in view whose high equals the range's highest exactly gets a diagonal
        // leader and a label. The label sits 1.2 text heights above the high row; with a text
        // height of 10, that is 12 pixels above.
        if (p.hasExtremes && !highMarked && *h == p.highest) {
            highMarked = true;
            c.Pen().Color = ExtremeColor;
            c.Font().Color = ExtremeColor;
            c.Brush().SetStyle(TBrushStyle::bsClear);
            c.MoveTo(centre, yH);
            c.LineTo(markX, yH - textHeight);
            c.TextOut(markX, yH - Trunc(textHeight * 1.2),
                      TrimBlanks(FormatValue(p.valueFormat, p.highest)));
        }
        // The low mark uses a horizontal leader, with its label centred vertically on the low row.
        if (p.hasExtremes && !lowMarked && *l == p.lowest) {
            lowMarked = true;
            c.Pen().Color = ExtremeColor;
            c.Brush().SetStyle(TBrushStyle::bsClear);
            c.MoveTo(centre, yL);
            c.LineTo(markX, yL);
            c.Font().Color = ExtremeColor;
            c.TextOut(markX, yL - Trunc(textHeight / 2.0),
                      TrimBlanks(FormatValue(p.valueFormat, p.lowest)));
        }
        // A bar rises only when close is strictly above open; an unchanged bar takes the fall
        // colour.
        const bool rise = *cl > *o;
        const TColor colour = rise ? RiseColor : FallColor;
        c.Pen().Color = colour;
        c.Brush().SetColor(colour);
        c.MoveTo(centre, yH);
        c.LineTo(centre, yL);
        const int yO = p.Row(*o);
        int yC = p.Row(*cl);
        // A flat body moves the close row up one pixel, so the body is at least one pixel tall.
        if (yO == yC)
            --yC;
        if (gs.KStyle == TKStyple::ksAmericia) {
            // Close on the left, open on the right.
            c.MoveTo(x, yC);
            c.LineTo(centre, yC);
            c.MoveTo(centre, yO);
            c.LineTo(x + p.DrawnWidth(), yO);
        } else if (gradient) {
            // The gradient picture of the bar's direction is stretched over the body between the
            // open and close rows.
            c.StretchDraw({x, yO, x + p.DrawnWidth(), yC}, rise ? p.scratchA : p.scratchB);
        } else {
            c.Rectangle(x, yO, x + p.DrawnWidth(), yC);
        }
    }
}

void DrawTowerRecord(DrawPass& p, const OutputRecord& r) {
    const TGS& gs = p.gs;
    const Tbian* s = gs.FindSeries(r.Arg(1));
    if (!s)
        return;
    // Each bar needs five consecutive finite values: a0 is the current one and a4 the oldest. The
    // view therefore starts no earlier than bar 4.
    for (int b = std::max(p.first, 4); b < p.last; ++b) {
        const auto v0 = ValueAt(s, b);
        const auto v1 = ValueAt(s, b - 1);
        const auto v2 = ValueAt(s, b - 2);
        const auto v3 = ValueAt(s, b - 3);
        const auto v4 = ValueAt(s, b - 4);
        if (!v0 || !v1 || !v2 || !v3 || !v4)
            continue;
        const double a0 = *v0, a1 = *v1, a2 = *v2, a3 = *v3, a4 = *v4;
        // hi and lo cover a0..a3 only; a4 is compared with a2 in the last two tests.
        const double hi = std::max({a0, a1, a2, a3});
        const double lo = std::min({a0, a1, a2, a3});
        // The six tests are independent, so a bar can be painted several times, each later fill
        // over the earlier. Example: a0 10, a1 8, a2 9, a3 7, a4 12. The first test holds (a0 is
        // hi and 8 >= 7), painting 8 to 10. The fifth holds (a3 is lo, 8 <= 9, 9 < 12, 10 >= 8),
        // painting 8 to 9 over it.
        if ((a0 == hi && (a1 >= a2 || a1 >= a3)) ||
            (a1 == hi && (lo == a2 || lo == a3) && a0 >= a2) ||
            (a2 == hi && lo == a3 && a0 >= a1) || (a3 == hi && a0 >= a1 && a0 >= a2))
            towerBar(p, b, a1, a0, 0x0221F7);
        if (a1 == hi && a0 == lo)
            towerBar(p, b, a2, a0, 0x009900);
        if (a0 == hi && a1 == lo)
            towerBar(p, b, a2, a0, 0xEE00EE);
        if ((a0 == lo && (a1 < a2 || a1 < a3)) || (a1 == lo && (lo == a2 || lo == a3) && a0 < a2) ||
            (a2 == lo && a3 == lo && a0 < a1) || (a3 == lo && a0 < a1 && a0 < a2))
            towerBar(p, b, a1, a0, 0x03F163);
        if ((a1 == lo && a0 >= a2) ||
            (((a2 == lo && a1 <= a3) || (a3 == lo && a1 <= a2)) && a2 < a4 && a0 >= a1))
            towerBar(p, b, a1, a2, 0xFCFCFC);
        if ((a1 == hi && a0 < a2) ||
            (((a2 == hi && a1 > a3) || (a3 == hi && a1 > a2)) && a2 >= a4 && a0 < a1))
            towerBar(p, b, a1, a2, 0x00FFFF);
    }
}

void DrawReversalRecord(DrawPass& p, const OutputRecord& r) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    const Tbian* s = gs.FindSeries(r.Arg(1));
    if (!s)
        return;
    const auto fill = [&](int b, double va, double vb, TColor colour) {
        int ya = p.Row(va);
        const int yb = p.Row(vb);
        // Rows that coincide are widened one pixel upwards, so the fill stays visible.
        if (std::abs(yb - ya) < 1)
            --ya;
        c.Brush().SetColor(colour);
        const int x = p.X(b);
        gs.FillBar(c, {x, ya, x + p.DrawnWidth(), yb}, colour);
    };
    for (int b = p.first; b < p.last; ++b) {
        const auto v0 = ValueAt(s, b);
        const auto v1 = ValueAt(s, b - 1);
        if (!v0 || !v1)
            continue;
        // The first bar in view gets no body even when its predecessor has a value. A fall from v1
        // to v0 is lime; a rise or no change is red.
        if (b > p.first)
            fill(b, *v0, *v1, *v1 > *v0 ? Colors::Lime : Colors::Red);
        const auto v2 = ValueAt(s, b - 2);
        // Turning-point fills start three bars into the view and need a finite v2.
        if (b - p.first <= 2 || !v2)
            continue;
        const double m = std::max(*v0, *v2);
        // A peak at v1 is filled red, and a trough lime, from v1 to the larger of its neighbours.
        // Example: v2 5, v1 8, v0 6 gives a red fill from 8 down to 6.
        if (*v2 <= *v1 && *v0 < *v1)
            fill(b, *v1, m, Colors::Red);
        if (*v2 > *v1 && *v0 >= *v1)
            fill(b, *v1, m, Colors::Lime);
    }
}

void DrawSignalMarks(DrawPass& p) {
    TGS& gs = p.gs;
    ICanvas& c = p.canvas;
    if (gs.SignalList.Text().isEmpty())
        return;
    const Tbian* date = gs.FindVariable(QStringLiteral("date"));
    const Tbian* time = gs.FindVariable(QStringLiteral("time"));
    const Tbian* low = gs.FindVariable(QStringLiteral("low"));
    const Tbian* high = gs.FindVariable(QStringLiteral("high"));
    if (!date || !time || !low || !high)
        return;
    for (int b = p.first; b < p.last; ++b) {
        const auto d = ValueAt(date, b);
        const auto t = ValueAt(time, b);
        const auto l = ValueAt(low, b);
        const auto h = ValueAt(high, b);
        if (!d || !t || !l || !h)
            continue;
        const int hhmm = Trunc(*t);
        // The key is the date as 8 zero-padded digits, a comma, the time as four digits and a
        // comma: 8 + 1 + 4 + 1 = 14 characters, which is SignalKeyLength. A time of 930 becomes
        // "0930".
        const QString key = FormatInt("%08d", Trunc(*d)) + u',' +
                            FormatInts("%.02d%.02d", hhmm / 100, hhmm % 100) + u',';
        for (const QString& entry : gs.SignalList.Lines()) {
            if (entry.left(SignalKeyLength) != key)
                continue;
            // An entry without a digit code is skipped; the other marks still draw.
            const QChar code = entry.size() > SignalKeyLength ? entry[SignalKeyLength] : QChar();
            if (code < u'0' || code > u'9')
                continue;
            // This skips the code character and the one after it, keeps at most 100 characters,
            // and then drops everything up to the first comma. With no comma, indexOf gives -1, so
            // the whole tail is kept.
            const QString tail = entry.mid(SignalKeyLength + 2, SignalTextLength);
            const QString text = tail.mid(tail.indexOf(u',') + 1);
            // Code '0' is a buy mark and any other digit a sell mark. A buy uses scratchB and a
            // sell uses scratchA. When the icon cannot be had, the picture keeps whatever it held
            // earlier in the pass.
            const bool buy = code == u'0';
            QImage& picture = buy ? p.scratchB : p.scratchA;
            if (QImage icon = IconImage(buy ? BuyMarkIcon : SellMarkIcon); !icon.isNull())
                picture = icon;
            // Without a picture, the icon size still places the text as if one were drawn.
            const int width = picture.isNull() ? IconSize : picture.width();
            const int height = picture.isNull() ? IconSize : picture.height();
            // The mark is centred on the bar, with the column counted from 0, not from origin.
            const int x = Trunc((b - p.first) * p.barWidth + p.drawnWidth / 2 - width / 2.0);
            if (buy) {
                // A buy mark sits 5 pixels under the low with its text below it. A sell mark sits
                // 5 pixels above the high with its text a further picture height above.
                const int y = p.Row(*l) + 5;
                if (!picture.isNull())
                    c.Draw(x, y, picture);
                c.Font().Color = Colors::Red;
                c.TextOut(x, y + height, text);
            } else {
                const int y = p.Row(*h) - 5 - height;
                if (!picture.isNull())
                    c.Draw(x, y, picture);
                c.Font().Color = Colors::Lime;
                c.TextOut(x, y - height, text);
            }
        }
    }
}

} // namespace tgsdraw
