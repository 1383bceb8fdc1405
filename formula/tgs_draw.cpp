// The pane renderer: layout, header, frame and grid, scale, value and time axes, the K-line
// underlay and the cached output layer.
#include "formula/tgs_draw.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <vector>

#include "formula/primitives.h"
#include "platform/messagesink.h"
#include "platform/rastercanvas.h"

namespace tgsdraw {

namespace {

// Widths of the value strips and the time-axis strip.
constexpr int StripWidth = 40;
// This is the bottom margin when ShowBottom is set; otherwise half a text line is used.
constexpr int TimeAxisHeight = 18;
// Margins and a pane smaller than this draw no scale.
constexpr int MinPlotHeight = 5;
// Where the scale starts before any value widens it.
constexpr double ScaleStartMax = -1e10;
// The start values are the opposite extremes, so the first counted value sets both max and min.
constexpr double ScaleStartMin = 1e10;
// A scale narrower than this is widened by ScalePad on both sides.
constexpr double MinScaleRange = 0.00001;
// For example, a series flat at 5 gets the scale 4.98 to 5.02.
constexpr double ScalePad = 0.02;
// A negative first bar starts here; one beyond the data shows the last bars.
constexpr int NegativeFirstBar = 10;
// With 100 bars, a first bar past the data starts at bar 70; with 20 bars it starts at 0.
constexpr int LastBarsShown = 30;
// Parameters listed in the legend title.
constexpr int HeaderParams = 31;

struct ScaleSeries {
    const Tbian* series;
    bool isHigh;
    bool isLow;
};

// The argument is max, or |min| when min is negative. For example, 4500 gives "%8.0f" and 3 gives
// "%8.4f".
QString valueFormatFor(double m) {
    if (m >= 4000)
        return QStringLiteral("%8.0f");
    if (m >= 1000)
        return QStringLiteral("%8.1f");
    if (m < 5)
        return QStringLiteral("%8.4f");
    return QStringLiteral("%8.2f");
}

// Unlike valueFormatFor, four decimals start below 10 instead of below 5.
QString priceFormatFor(double last) {
    if (last >= 4000)
        return QStringLiteral("%8.0f");
    if (last >= 1000)
        return QStringLiteral("%8.1f");
    if (last < 10)
        return QStringLiteral("%8.4f");
    return QStringLiteral("%8.2f");
}

// Renderer is built for one Draw call. p is the DrawPass that the free drawing functions read, and
// each step in Run fills fields in p that later steps use.
class Renderer {
public:
    Renderer(TGS& gs, ICanvas& canvas) : p(gs, canvas), gs(gs), c(canvas) {}

    void Run(int firstBar, double barWidth, int cursorX, int cursorY, int minuteSlots,
             const QString& market);

private:
    void layout(double barWidth);
    void header();
    void frame();
    bool collectSeries(std::vector<ScaleSeries>& list);
    bool visibleRange(int firstBar);
    void scale(const std::vector<ScaleSeries>& list);
    void outputLayer();
    void writeCursorBar();

    DrawPass p;
    TGS& gs;
    ICanvas& c;
};

void Renderer::layout(double barWidth) {
    p.W = c.Width();
    p.H = c.Height();
    p.lineHeight = c.TextHeight(QStringLiteral("H")) + 2;
    p.leftStrip = gs.ShowLeft ? StripWidth : 0;
    p.rightStrip = gs.ShowRight ? StripWidth : 0;
    // With lineHeight 14, ShowTop set and a main K-line pane, top becomes 28.
    p.top = gs.ShowTop ? p.lineHeight : p.lineHeight / 2;
    if (gs.IsMainPane && !gs.TimeShare)
        p.top += p.lineHeight;
    p.bottom = gs.ShowBottom ? TimeAxisHeight : p.lineHeight / 2;
    p.origin = gs.TimeShare ? p.leftStrip : 0;

    gs.PlotRect.Left = 0;
    gs.PlotRect.Right = p.W - p.leftStrip - p.rightStrip + 1;
    p.windowTop = gs.PlotRect.Top;
    // PlotRect.Top grows from its incoming value, and windowTop keeps that incoming value for the
    // drawn lines.
    gs.PlotRect.Top += p.top;
    gs.PlotRect.Bottom = gs.PlotRect.Top + p.H - p.top - p.bottom + 1;

    p.barWidth = barWidth;
    if (gs.TimeShare) {
        const int width = p.W - p.leftStrip - p.rightStrip;
        // For example, 480 pixels over 240 minute slots gives 2.0 per bar; FsFull divides by the
        // bar count instead.
        if (!gs.FsFull && p.minuteSlots > 0)
            p.barWidth = static_cast<double>(width) / p.minuteSlots;
        else if (gs.FsFull && gs.BarCount() >= 1)
            p.barWidth = static_cast<double>(width) / gs.BarCount();
    }
    p.drawnWidth = p.barWidth;
    // Leaves a gap between bars: width 10 draws 8, width 5 draws 4, and width 2 draws 2.
    if (p.barWidth > 8)
        p.drawnWidth = p.barWidth - 2;
    else if (p.barWidth > 2)
        p.drawnWidth = p.barWidth - 1;
    p.innerW = p.W - p.rightStrip;
    if (gs.TimeShare) {
        // These zeroes come after PlotRect was set, so only the later drawing uses them.
        if (!gs.ShowTop)
            p.top = 0;
        if (!gs.ShowBottom)
            p.bottom = 0;
    }
}

void Renderer::header() {
    QString title = gs.StkName.isEmpty() ? gs.StkLabel : gs.StkName;
    if (p.isKLine() && !gs.Week.isEmpty())
        title += u'(' + gs.Week + u')';
    QString legendTitle;
    if (p.isKLine() && !gs.TechName.isEmpty())
        legendTitle = AsciiUpper(gs.TechName) + u' ';
    const bool withParams = !gs.Params[0].ParamName.isEmpty();
    if (withParams) {
        QStringList values;
        // Values are listed up to the first unnamed parameter, at most HeaderParams of them,
        // giving for example "MACD (12,26,9)".
        for (int i = 0; i < HeaderParams && !gs.Params[static_cast<size_t>(i)].ParamName.isEmpty();
             ++i)
            values.append(QString::number(gs.Params[static_cast<size_t>(i)].CurrentValue));
        legendTitle += u'(' + values.join(u',') + u')';
    }
    gs.TitleWidth = c.TextWidth(title);
    p.headerWidth = p.isKLine() || withParams ? c.TextWidth(legendTitle) : gs.TitleWidth;

    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().Style = TPenStyle::psSolid;
    if (gs.ShowTop) {
        // The text colour is the entry brush colour inverted within 24 bits, so it contrasts with
        // the background.
        c.Font().Color = ~p.entryBrush & 0xFFFFFF;
        if (gs.TimeShare) {
            c.TextOut(p.leftStrip + 2, 2, title);
        } else if (gs.IsMainPane) {
            c.TextOut(2, 2, title);
            if (gs.ShowIndicator)
                c.TextOut(2, p.lineHeight + 2, legendTitle);
        } else {
            c.TextOut(2, 2, legendTitle);
        }
    }
    if (gs.ShowTop && gs.TimeShare) {
        const double last = gs.LastValue(QStringLiteral("close"));
        const double prev = gs.PrevClose;
        // The zero check keeps the percentage from dividing by zero. The change is shown unsigned:
        // red means up or unchanged and green means down, so last 10.5 with prev 10 shows "
        // 10.50 5.00%".
        if (last != TGS::NoValue && prev != TGS::NoValue && prev != 0 && Finite(last)) {
            const QString text =
                FormatValue(priceFormatFor(last), last) +
                FormatValue(QStringLiteral(" %.2f%%"), std::fabs(last - prev) * 100 / prev);
            c.Font().Color = last >= prev ? Colors::Red : Colors::Green;
            c.TextOut(p.leftStrip + 5 + p.headerWidth, 2, text);
            p.headerWidth += c.TextWidth(text) + 5;
        }
    }
    if (gs.IsMainPane && !gs.TimeShare)
        p.top *= 2;
}

void Renderer::frame() {
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.Pen().Style = TPenStyle::psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = gs.LineColor;
    if (gs.IsCurrentPane && gs.ShowLeft) {
        const int inset = gs.TimeShare && !gs.IsMainPane && gs.ShowBottom ? p.bottom : 0;
        // The current pane's value strip gets an outline: at the left on time-share panes,
        // otherwise at the strip beside the right edge.
        if (gs.TimeShare)
            c.Rectangle(0, 0, p.leftStrip + 1, p.H - inset);
        else
            c.Rectangle(p.innerW - p.leftStrip - 1, 1, p.innerW, p.H - inset - 1);
    }
    if (gs.TimeShare) {
        Line(c, p.leftStrip, p.top, p.innerW, p.top);
        Line(c, p.innerW + p.rightStrip - 1, 0, p.innerW + p.rightStrip - 1, p.H);
        Line(c, 0, p.H - p.bottom, p.innerW + p.leftStrip, p.H - p.bottom);
        DrawTimeAxis(p);
        return;
    }
    Line(c, 0, 0, p.innerW, 0);
    Line(c, p.innerW - p.leftStrip, 0, p.innerW - p.leftStrip, p.H);
    Line(c, p.innerW - 1, 0, p.innerW - 1, p.H);
    if (p.top + p.bottom < p.H) {
        // For example, H 200, top 28, bottom 18 and 4 intervals give s 38.5, with dotted lines at
        // y 28, 66, 105, 143 and 182.
        const int n = GridIntervals(p);
        const double s = (p.H - p.top - p.bottom) / static_cast<double>(n);
        c.Pen().Style = TPenStyle::psDot;
        for (int i = 0; i <= n; ++i) {
            const int y = p.top + Trunc(i * s);
            Line(c, 0, y, p.innerW - p.leftStrip, y);
        }
    }
}

bool Renderer::collectSeries(std::vector<ScaleSeries>& list) {
    bool sticks = false;
    for (const QString& text : gs.OutputList.Lines()) {
        const OutputRecord r = SplitRecord(text);
        // Stick outputs later pull a positive minimum down to 0.
        if (r.Attributes.contains(QLatin1String("stick,")) || r.Kind == QLatin1String("volstick"))
            sticks = true;
        QStringList names;
        if (r.Kind == QLatin1String("drawicon") || r.Kind == QLatin1String("drawtext")) {
            if (gs.FindSeries(r.Arg(2)) == nullptr) {
                gs.ReportError(QStringLiteral("变量名: ") + r.Arg(2) +
                               QStringLiteral(" 没有定义!"));
                continue;
            }
            names << r.Arg(2);
        } else if (r.Kind == QLatin1String("stickline")) {
            names << r.Arg(2) << r.Arg(3);
        } else if (r.Kind != QLatin1String("drawkline")) {
            names << r.Arg(1);
        }
        // Names that match no series are skipped silently; only drawicon and drawtext report them.
        for (const QString& name : names) {
            if (const Tbian* s = gs.FindSeries(name))
                list.push_back({s, false, false});
        }
    }
    if (!gs.TimeShare && (gs.IsMainPane || gs.DrawKFlag == 1)) {
        for (const char* name : {"open", "close", "high", "low"}) {
            const QString n = QString::fromLatin1(name);
            if (const Tbian* s = gs.FindVariable(n))
                list.push_back({s, n == QLatin1String("high"), n == QLatin1String("low")});
        }
    }
    p.hasSticks = sticks;
    return !list.empty();
}

bool Renderer::visibleRange(int firstBar) {
    const int bars = gs.BarCount();
    const long long visible =
        gs.TimeShare ? p.minuteSlots : Trunc64((p.innerW - p.leftStrip) / p.barWidth);
    int first = firstBar;
    if (first < 0)
        first = NegativeFirstBar;
    else if (first >= bars)
        first = bars <= LastBarsShown ? 0 : bars - LastBarsShown;
    p.first = first;
    p.last = static_cast<int>(std::min<long long>(first + visible, bars));
    // Fewer than two visible bars leaves nothing to scale, so Run stops.
    return p.last - p.first >= 2;
}

void Renderer::scale(const std::vector<ScaleSeries>& list) {
    double max = ScaleStartMax;
    double min = ScaleStartMin;
    // On a time-share main pane, the scale is centred on the previous close.
    const bool symmetric = p.isTimeShareMain() && gs.FsAll && gs.PrevClose != TGS::NoValue;
    if (symmetric)
        max = min = gs.PrevClose;
    double highest = ScaleStartMax;
    double lowest = ScaleStartMin;
    bool widened = false;
    for (const ScaleSeries& entry : list) {
        for (int b = p.first; b < p.last; ++b) {
            const double v = entry.series->Values[static_cast<size_t>(b)];
            // Missing values, zeros and results such as 0/0 never widen the scale.
            if (v == MissingValue || v == 0 || !Finite(v))
                continue;
            max = std::max(max, v);
            min = std::min(min, v);
            widened = true;
            if (entry.isHigh)
                highest = std::max(highest, v);
            if (entry.isLow)
                lowest = std::min(lowest, v);
            p.hasExtremes = p.hasExtremes || entry.isHigh || entry.isLow;
        }
    }
    p.highest = highest;
    p.lowest = lowest;
    // Nothing to scale by (all zero or missing): a flat series at 0, not the start values.
    if (!widened && !symmetric)
        max = min = 0;
    if (p.hasSticks && min > 0)
        min = 0;
    // With prev 10 and values from 9.5 to 10.2, d is 0.5 and the scale runs from 9.5 to 10.5.
    if (symmetric) {
        const double d = std::max(std::fabs(max - gs.PrevClose), std::fabs(min - gs.PrevClose));
        min = std::min(min, gs.PrevClose - d);
        max = std::max(max, gs.PrevClose + d);
    }
    if (max - min < MinScaleRange) {
        min -= ScalePad;
        max += ScalePad;
    }
    p.max = max;
    p.min = min;
    gs.ScaleMax = static_cast<float>(max);
    gs.ScaleMin = static_cast<float>(min);
    const int digitWidth = std::max(c.TextWidth(QStringLiteral("8")), 1);
    // This passes how many digits fit in the strip, for example 40/7 gives 5.
    AxisFormat(Trunc(StripWidth / static_cast<double>(digitWidth)), p.divisor, max);
    p.valueFormat = valueFormatFor(min >= 0 ? max : std::fabs(min));
    gs.ValueFormat = p.valueFormat;
    // max - min is positive here because narrower ranges were padded above.
    p.ppu = (p.H - p.top - p.bottom) / (max - min);
    gs.PixelsPerUnit = p.ppu;
}

void Renderer::outputLayer() {
    const bool sameSize = gs.PaneBitmap.width() == p.W && gs.PaneBitmap.height() == p.H;
    // The cached layer is reused only when no lines show, the bitmap was kept, no redraw is
    // forced, and the first bar, bar width (compared as float) and pane size all match the last
    // draw.
    if (!gs.LinesVisible && gs.PaneBitmapKept && gs.ForceRedraw == 0 &&
        gs.DrawnFirstBar == p.first && static_cast<double>(gs.DrawnBarWidth) == p.barWidth &&
        sameSize) {
        // A time-share plot runs from the left strip to W'; all of it comes back. On K-line
        // panes the band above the plot comes back too: the label of the highest price lies
        // there, and nothing in it changes without a redraw being forced.
        const TRect area = gs.TimeShare ? TRect{p.leftStrip, p.top, p.innerW, p.H}
                                        : TRect{0, 0, p.innerW - p.leftStrip, p.H};
        c.CopyRect(area, gs.PaneBitmap, area);
        return;
    }
    gs.ForceRedraw = 0;
    DrawOutputs(p, gs.IsMainPane && !gs.ShowIndicator);
    if (p.isKLine())
        DrawSignalMarks(p);
    // The layer is only reused while no drawn lines show; while they do it is not copied (the
    // next draw makes it again), but PaneBitmap keeps the pane's size for the crosshair.
    gs.PaneBitmapKept = !gs.LinesVisible;
    if (gs.PaneBitmapKept || gs.PaneBitmap.width() != p.W || gs.PaneBitmap.height() != p.H)
        gs.PaneBitmap = c.Snapshot();
    gs.DrawnFirstBar = p.first;
    gs.DrawnBarWidth = static_cast<float>(p.barWidth);
}

void Renderer::writeCursorBar() {
    int bar = 0;
    if (gs.TimeShare) {
        // For example, with first bar 100, x 45 and width 8, a K-line pane gives bar 105. Both
        // branches are then clamped to the last bar.
        bar = Trunc((p.cursorX - p.leftStrip) / p.barWidth);
        if (bar < 0)
            bar = 0;
    } else {
        bar = p.first + Trunc(p.cursorX / p.barWidth);
        if (bar < 0)
            bar = p.first;
    }
    if (bar > gs.BarCount() - 1)
        bar = gs.BarCount() - 1;
    gs.CursorBar = bar;
}

void Renderer::Run(int firstBar, double barWidth, int cursorX, int cursorY, int minuteSlots,
                   const QString& market) {
    p.minuteSlots = minuteSlots;
    p.market = market;
    p.cursorX = cursorX;
    p.cursorY = cursorY;
    p.entryBrush = c.Brush().Color();
    layout(barWidth);
    header();
    frame();
    // The header and frame are already drawn, so a pane too small or without bars still shows
    // them.
    if (p.top + p.bottom + MinPlotHeight > p.H || gs.BarCount() <= 0)
        return;
    // A bar width that is no positive number maps no bar to a column.
    if (!Finite(p.barWidth) || p.barWidth <= 0)
        return;
    std::vector<ScaleSeries> list;
    if (!collectSeries(list))
        return;
    if (!visibleRange(firstBar))
        return;
    scale(list);
    DrawValueAxes(p);
    if (gs.DrawKFlag == 1 || (gs.IsMainPane && !gs.TimeShare))
        DrawKLineUnderlay(p);
    outputLayer();

    c.Pen().Style = TPenStyle::psSolid;
    c.Pen().Width = 1;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    gs.DrawnFirstBar = p.first;
    gs.DrawnBarWidth = static_cast<float>(p.barWidth);
    writeCursorBar();

    if (gs.ShowTop) {
        DrawInfoLine(p);
        DrawLegend(p);
    }
    if (p.isKLine()) {
        DrawDateAxis(p);
        DrawInfoBoard(p);
    }
    DrawKeyboardCrosshair(p);
    if (p.isKLine())
        DrawPeriodName(p);
    // Drawn lines go on top of the output layer, which is why the layer is not reused while they
    // show.
    if (gs.LinesVisible) {
        for (const auto& line : gs.DrawnLines)
            line->DrawShape(&gs, c, XXLine::StoredMode, p.windowTop);
    }
}

} // namespace

} // namespace tgsdraw

// Any exception from the render is handed to HandleException; the result is false in every case.
bool TGS::Draw(ICanvas& canvas, int firstBar, double barWidth, int cursorX, int cursorY,
               int minuteSlots, const QString& market) {
    try {
        tgsdraw::Renderer(*this, canvas)
            .Run(firstBar, barWidth, cursorX, cursorY, minuteSlots, market);
    } catch (...) {
        HandleException(std::current_exception());
    }
    return false;
}
