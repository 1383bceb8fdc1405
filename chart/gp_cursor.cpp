// The crosshair pass: the last composed frame with the crosshair, its scale value, per-cent and
// clock or date labels, the info line and the legend values drawn over a copy of it.
#include <cmath>
#include <cstring>

#include "chart/chartformat.h"
#include "chart/cursortext.h"
#include "chart/gp.h"
#include "platform/delphi.h"
#include "platform/rastercanvas.h"

namespace {

// The crosshair keeps clear of the bottom axis band of this height.
constexpr int kAxisBand = 20;
// Width of the side strips kept free in the time-share layout.
constexpr int kStrip = TGP::SideStrip;
// Legend and info-line texts start this far right of their column.
constexpr int kTextIndent = 42;
constexpr int kInfoLineDateGap = 9;
constexpr int kItemGap = 3;
// Colours of the value and clock boxes, their border and their text.
constexpr TColor kBoxBrush = 0xFF0000;
constexpr TColor kBoxPen = 0x0000FF;
constexpr TColor kBoxText = 0xFFFFFF;
constexpr TColor kLinePen = 0xFFFFFF;
constexpr TColor kInfoLineText = 0x0000FF;
constexpr TColor kInfoLineBrush = 0x000000;

// Copies `source` into `target`, reusing its pixels when the sizes match.
void copyFrame(const QImage& source, QImage& target) {
    // Size, format and stride must all match for one memcpy of sizeInBytes to fill the target with
    // the same layout. Otherwise the target is replaced by a deep copy.
    if (target.size() == source.size() && target.format() == source.format() &&
        target.bytesPerLine() == source.bytesPerLine()) {
        std::memcpy(target.bits(), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
        return;
    }
    target = source.copy();
}

void line(ICanvas& c, int x0, int y0, int x1, int y1) {
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// Leaves the text colour set, so the caller's next TextOut writes the label inside the box.
void box(ICanvas& c, int left, int top, int right, int bottom) {
    c.Brush().SetColor(kBoxBrush);
    c.Pen().Color = kBoxPen;
    c.Rectangle(left, top, right, bottom);
    c.Font().Color = kBoxText;
}

} // namespace

// The bar under the crosshair is LeftBar plus CursorX divided by Scale, truncated. For example,
// with Scale 8, CursorX 35 and LeftBar 100, that is bar 104. An index outside 0 to bars-1, or a
// failed truncation, gives nullopt.
std::optional<int> TGP::cursorBar() const {
    const int bars = Panes[0]->BarCount();
    std::optional<int> bar;
    if (CursorX < 0) {
        // No point known: the newest bar shown, as the info line has it without the crosshair.
        bar = std::min(LeftBar + VisibleBars(), bars) - 1;
    } else if (const auto step = TryTrunc(CursorX / Scale)) {
        bar = LeftBar + *step;
    }
    if (!bar || *bar < 0 || *bar >= bars)
        return std::nullopt;
    return bar;
}

void TGP::PaintCursor() {
    // Outside the plot, or with no frame yet, the window shows the plain offscreen bitmap instead
    // of the crosshair copy.
    if (OffscreenBitmap.isNull() || CursorX >= ChartWidth || CursorY >= ChartHeight - kAxisBand) {
        CursorFrameShown = false;
        update();
        return;
    }
    // The frame is copied and a repaint is requested before drawing. update only schedules the
    // repaint, so the overlay below is drawn before the window shows it.
    copyFrame(OffscreenBitmap, CursorFrame);
    CursorFrameShown = true;
    update();
    // With the crosshair hidden, the copy is shown without one.
    if (!GetShowCursor())
        return;

    RasterCanvas canvas(CursorFrame);
    canvas.Font() = Font;
    const int th = canvas.TextHeight(QStringLiteral("H")) + 2;
    canvas.Pen().Color = kLinePen;
    canvas.Pen().Style = TPenStyle::psSolid;
    canvas.Pen().Width = 1;
    // The vertical line starts below one text row in time-share or two otherwise, and stops above
    // the axis band.
    line(canvas, CursorX, ShowFs ? th : 2 * th, CursorX, ChartHeight - kAxisBand);
    // In time-share, the horizontal line stays between the two side strips.
    line(canvas, ShowFs ? kStrip : 0, CursorY, ChartWidth - kStrip, CursorY);

    TGS* pane = FsPricePane.get();
    int y = CursorY;
    int rowsAbove = 1;
    if (ShowFs) {
        // A cursor below the price pane in time-share draws nothing beyond the lines.
        if (FsPricePane->PaneBitmap.height() < CursorY)
            return;
    } else {
        // Finds the window under CursorY and the row within that window; the main window passes 4
        // rows above, the others 1.
        const auto hit = CursorWindow(
            std::span<const int>(WindowHeights.data(), static_cast<size_t>(TechWindows)), CursorY);
        pane = Panes[static_cast<size_t>(hit.Index)].get();
        y = hit.Y;
        rowsAbove = hit.Index == 0 ? 4 : 1;
    }
    const auto v = CursorValue(pane->ScaleMax, pane->PixelsPerUnit, y, rowsAbove, th);
    if (!v)
        return;

    // Boxes at the cursor's row; the keyboard crosshair has its own, drawn by the window.
    const int boxTop = CursorY - 7;
    const int boxBottom = CursorY - 4 + th;
    // A negative CursorY means there is no pointer row, so no value boxes are drawn.
    const bool pointer = CursorY >= 0;
    if (ShowLeft) {
        if (CursorY != -2)
            pane->CursorPrice = static_cast<float>(*v);
        if (pointer) {
            const QString text = TrimBlanks(PrintfFloat(pane->ValueFormat, *v));
            if (ShowFs) {
                box(canvas, 1, boxTop, kStrip, boxBottom);
                canvas.TextOut(kStrip - canvas.TextWidth(text) - 2, CursorY - 4, text);
            } else {
                box(canvas, ChartWidth - kStrip, boxTop, ChartWidth - 4, boxBottom);
                canvas.TextOut(ChartWidth - 37, CursorY - 4, text);
            }
        }
    }
    if (ShowFs) {
        const double prev = GetPrevClose();
        // The per-cent box is drawn only when the previous close is further than 0.001 from zero.
        if (ShowRight && std::fabs(prev) > 0.001 && pointer) {
            box(canvas, ChartWidth - 39, boxTop, ChartWidth, boxBottom);
            if (const auto text = CursorPercentText(*v, prev, pane->ScaleMin, pane->ScaleMax))
                canvas.TextOut(ChartWidth - 37, CursorY - 4, *text);
        }
        const int slotCount = CursorMinuteSlots(MarketType);
        const auto slot = CursorMinuteSlot(CursorX, ChartWidth, slotCount);
        // The clock label and legend appear only between the side strips and for a slot inside the
        // market's range.
        if (CursorX > kStrip && CursorX <= ChartWidth - kStrip && slot && *slot >= 0 &&
            *slot < slotCount) {
            // Half the width of a clock text plus 3; TimeLabelBox places the box from it.
            const int halfW = canvas.TextWidth(QStringLiteral("88:88")) / 2 + 3;
            const ClockBox at = TimeLabelBox(CursorX, halfW);
            box(canvas, at.Left, ChartHeight - kAxisBand, at.Right, ChartHeight);
            canvas.TextOut(at.TextX, ChartHeight - 16, SlotClockText(*slot, MarketType));
            paintCursorLegend(canvas, *FsPricePane, FsPricePane->TechNameWidth, 2, *slot);
        }
        // Time-share ends here; the K-line labels are drawn by paintCursorKLine.
        return;
    }
    paintCursorKLine(canvas, th);
}

void TGP::paintCursorKLine(ICanvas& canvas, int th) {
    const auto bar = cursorBar();
    if (!bar)
        return;
    TGS& main = *Panes[0];
    // Gives nothing when the variable is missing, shorter than the bar, or not finite at that bar.
    const auto valueOf = [&main, b = *bar](const char* name) -> std::optional<double> {
        const Tbian* s = main.FindVariable(QString::fromLatin1(name));
        if (s == nullptr || b >= s->ValueCount)
            return std::nullopt;
        const double v = s->Values[static_cast<size_t>(b)];
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    const QString date =
        BarDateLabel(valueOf("date"), valueOf("time"), static_cast<int>(ZhouQi), MarketType);
    // An empty date, or no pointer column, leaves out the axis box; the info line below still
    // starts with the date.
    if (!date.isEmpty() && CursorX >= 0) {
        const int halfW = canvas.TextWidth(date) / 2 + 3;
        box(canvas, CursorX - halfW, ChartHeight - kAxisBand, CursorX + halfW, ChartHeight);
        canvas.TextOut(CursorX - halfW + 3, ChartHeight - 16, date);
    }

    canvas.Brush().SetColor(kInfoLineBrush);
    canvas.Font().Color = kInfoLineText;
    // The info line starts after the main pane's title, with the date and then each item.
    int x = main.TitleWidth;
    canvas.TextOut(x + kTextIndent, 2, date);
    x += canvas.TextWidth(date) + kInfoLineDateGap;
    const InfoLine info = InfoLineItems(main.ValueFormat, main.FindVariable(QStringLiteral("open")),
                                        main.FindVariable(QStringLiteral("high")),
                                        main.FindVariable(QStringLiteral("low")),
                                        main.FindVariable(QStringLiteral("close")), *bar);
    for (const QString& item : info.Items) {
        canvas.TextOut(x + kTextIndent, 2, item);
        x += canvas.TextWidth(item) + kItemGap;
    }
    // Legends are drawn only when the info line is complete.
    if (!info.Complete)
        return;

    // top sums the window heights. The main window's legend sits one text row lower, below the
    // info line.
    int top = 0;
    for (int i = 0; i < TechWindows; ++i) {
        TGS& pane = *Panes[static_cast<size_t>(i)];
        if (pane.ShowIndicator)
            paintCursorLegend(canvas, pane, pane.TechNameWidth + 1, i == 0 ? top + 2 + th : top + 2,
                              *bar);
        top += WindowHeights[static_cast<size_t>(i)];
    }
}

// Names and colours are paired by position. colours.value returns an empty string when the colour
// list is shorter.
void TGP::paintCursorLegend(ICanvas& canvas, TGS& pane, int x, int y, int bar) {
    const QStringList names = pane.LegendNames.split(u',');
    const QStringList colours = pane.LegendColors.split(u',');
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Each entry ends with a comma: the last piece of the split is the empty tail.
    for (qsizetype k = 0; k + 1 < names.size(); ++k) {
        const QString& name = names[k];
        const auto text = LegendValueText(name, pane.ValueFormat, pane.FindVariable(name), bar);
        // A name with no value text is skipped, and x does not move.
        if (!text)
            continue;
        canvas.Font().Color = TGS::ColorFromName(colours.value(k));
        canvas.TextOut(x + kTextIndent, y, *text);
        x += canvas.TextWidth(*text) + kItemGap;
    }
}
