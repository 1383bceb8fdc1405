// Frame composition: layout, the panes of the view, the indicator tab bar and the board, all
// drawn off screen into OffscreenBitmap, which paintEvent copies to the screen.
#include <algorithm>

#include <QPaintEvent>
#include <QPainter>

#include "chart/gp.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"
#include "platform/rastercanvas.h"

namespace {

// The tab bar adds kTabTextPadding to each measured text width to get the tab width, and draws the
// text kTabTextIndent pixels in from the tab's left edge.
constexpr int kTabTextPadding = 9;
constexpr int kTabTextIndent = 4;
// Without the left strip, the mode button is its text width plus this many pixels.
constexpr int kModeButtonGrowth = 5;
constexpr int kTabFillLift = 60;
constexpr TColor kTabText = 0xFFFFFF;
constexpr TColor kCurrentTabText = 0xFFFF00;
constexpr TColor kModeButton = 0x0000FF;
constexpr TColor kFocusedModeButton = 0x800080;

// Each of red, green and blue raised by `lift`, wrapping at 256.
TColor lifted(TColor c, int lift) {
    // The tab bar background uses this; a channel of 220 lifted by 60 becomes (220 + 60) % 256 =
    // 24.
    return RgbColor((RedOf(c) + lift) % 256, (GreenOf(c) + lift) % 256, (BlueOf(c) + lift) % 256);
}

int leftStrip(const TGS& pane) {
    return pane.ShowLeft ? TGP::SideStrip : 0;
}

int rightStrip(const TGS& pane) {
    return pane.ShowRight ? TGP::SideStrip : 0;
}

// Both sides are clamped to at least 1, so a widget with no size still gets a non-null image.
QImage windowImage(int width, int height) {
    return QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
}

} // namespace

// For example, a width of 800 with a 200 board, both 50-pixel strips shown and a Scale of 5 gives
// (800 - 200 - 100) / 5 = 100 bars.
int TGP::VisibleBars() const {
    const int w =
        width() - (ShowBoard ? BoradWidth : 0) - leftStrip(*KLineData) - rightStrip(*KLineData);
    return Trunc(w / Scale);
}

void TGP::Paint() {
    PaintChart();
}

// While any batch is open, PaintChart only sets m_framePending. The destructor of the last batch
// composes one frame if a paint was asked for.
TGP::FrameBatch::FrameBatch(TGP& chart) : m_chart(&chart) {
    ++chart.m_frameBatches;
}

TGP::FrameBatch::~FrameBatch() {
    // The chart may have gone while the event ran (the store can spin the event loop).
    if (!m_chart || --m_chart->m_frameBatches > 0 || !m_chart->m_framePending)
        return;
    // The flag is cleared before composing, so that one request yields one frame.
    m_chart->m_framePending = false;
    Guarded([this] { m_chart->composeFrame(); });
}

void TGP::paintEvent(QPaintEvent* event) {
    Guarded([&] {
        QPainter painter(this);
        // CursorFrame is shown when the crosshair pass made it; otherwise the composed frame is
        // shown. Only the damaged rectangle is copied.
        const QImage& frame = CursorFrameShown ? CursorFrame : OffscreenBitmap;
        if (frame.isNull())
            painter.fillRect(event->rect(), ToQColor(Color));
        else
            painter.drawImage(event->rect(), frame, event->rect());
    });
}

// Font, pen and brush are reset, then the area is filled plainly, or with a gradient from
// FillColor to Color. This whole-area fill is what lets paintArea draw in place.
void TGP::prepareWindowImage(ICanvas& canvas) const {
    canvas.Font() = Font;
    canvas.Pen().Style = TPenStyle::psSolid;
    canvas.Pen().Width = 1;
    canvas.Pen().Color = Color;
    canvas.Brush().SetColor(Color);
    if (FillStyle == BackStyle::wNone)
        canvas.FillRect(TRect{0, 0, canvas.Width(), canvas.Height()});
    else
        GradientFill(&canvas, FillColor, Color, FillStyle);
}

void TGP::PaintChart() {
    if (m_frameBatches > 0) {
        m_framePending = true;
        return;
    }
    composeFrame();
}

// Width and height are clamped to at least 1. An area lying wholly inside the frame is drawn
// straight into OffscreenBitmap; any other area goes through the ImageBitmap scratch and is
// clipped onto the frame.
void TGP::paintArea(ICanvas& frame, int x, int y, int width, int height,
                    const std::function<void(ICanvas&)>& draw) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const bool inside = x >= 0 && y >= 0 && x + width <= OffscreenBitmap.width() &&
                        y + height <= OffscreenBitmap.height();
    if (inside) {
        // Every area fills its whole rectangle first, so drawing in place gives the pixels the
        // copy of a separate image would, without the copy.
        QImage area(OffscreenBitmap.bits() +
                        static_cast<qsizetype>(y) * OffscreenBitmap.bytesPerLine() +
                        static_cast<qsizetype>(x) * 4,
                    width, height, OffscreenBitmap.bytesPerLine(), OffscreenBitmap.format());
        RasterCanvas canvas(area);
        draw(canvas);
        return;
    }
    // The scratch image only grows, each side to the larger of its old and its needed size; the
    // area uses its top-left corner.
    if (ImageBitmap.width() < width || ImageBitmap.height() < height)
        ImageBitmap = windowImage(std::max(width, ImageBitmap.width()),
                                  std::max(height, ImageBitmap.height()));
    QImage area(ImageBitmap.bits(), width, height, ImageBitmap.bytesPerLine(),
                ImageBitmap.format());
    {
        RasterCanvas canvas(area);
        draw(canvas);
    }
    frame.Draw(x, y, area);
}

void TGP::composeFrame() {
    ChartWidth = ShowBoard ? width() - BoradWidth : width();
    ChartHeight = ShowTab ? height() - TabBarHeight : height();
    // A cursor right of the chart is dropped, but the -2 state is kept; the panes receive -2
    // unchanged.
    if (CursorX > ChartWidth && CursorY != -2) {
        CursorX = -1;
        CursorY = -1;
    }
    // When the chart is too narrow, nothing is composed or updated, and the last frame stays on
    // screen.
    if (ChartWidth < MinChartWidth)
        return;
    if (OffscreenBitmap.width() != width() || OffscreenBitmap.height() != height())
        OffscreenBitmap = windowImage(width(), height());
    RasterCanvas frame(OffscreenBitmap);

    FsPriceHeight = 0;
    FsPricePane->ShowBottom = false;
    LayoutShares();
    KLineData->StkName = StkName;
    KLineData->StkLabel = StkLabel;
    KLineData->Week = Week;
    FsPricePane->StkName = StkName;
    FsPricePane->StkLabel = StkLabel;

    // The order is chart, then board, then the line being placed, which is drawn over the composed
    // frame.
    if (ShowFs)
        paintTimeShare(frame);
    else
        paintKLine(frame);
    if (ShowBoard)
        paintBoard(frame);
    paintNewLine(frame);
    ++FramesComposed;
    // The raster painter has written every pixel by now; the crosshair pass copies them.
    if (GetShowCursor()) {
        PaintCursor();
        return;
    }
    // Without the crosshair, paintEvent shows OffscreenBitmap again.
    CursorFrameShown = false;
    update();
}

void TGP::paintTimeShare(ICanvas& frame) {
    const int l = leftStrip(*FsPricePane);
    const int r = rightStrip(*FsPricePane);
    // A cursor inside a side strip or beyond the plot is dropped, unless it is in the -2 state.
    if (CursorY != -2 && (CursorX < l || CursorX > ChartWidth - r)) {
        CursorX = -1;
        CursorY = -1;
    }
    // Market "0904" uses StockMinuteSlots. In multi-day mode the slots are multiplied by
    // DaysCount.
    int minutes = MarketType == QLatin1String("0904") ? StockMinuteSlots : DayMinuteSlots;
    if (daysfs)
        minutes *= DaysCount;

    paintArea(frame, 0, 0, ChartWidth, FsPriceHeight, [&](ICanvas& canvas) {
        prepareWindowImage(canvas);
        // PlotRect holds frame coordinates while the pane draws on its area-local canvas;
        // paintNewLine outlines PlotRect on the full frame.
        FsPricePane->PlotRect.Left = 0;
        FsPricePane->PlotRect.Top = 0;
        drawPane(*FsPricePane, canvas, 0, CursorY, minutes);
    });
    paintArea(frame, 0, FsPriceHeight, ChartWidth, FsLowerHeight, [&](ICanvas& canvas) {
        prepareWindowImage(canvas);
        FsLowerPane->PlotRect.Left = 0;
        FsLowerPane->PlotRect.Top = FsPriceHeight;
        // The cursor is moved into the lower pane's coordinates: CursorY 250 with FsPriceHeight
        // 200 gives 50. Above the pane it becomes -1, and -2 passes through unchanged.
        const int cursorY =
            CursorY == -2 ? -2 : (CursorY < FsPriceHeight ? -1 : CursorY - FsPriceHeight);
        drawPane(*FsLowerPane, canvas, 0, cursorY, minutes);
    });
    // Recording the width here keeps a later switch to K-line from shifting the bars.
    LastChartWidth = ChartWidth;
}

void TGP::paintKLine(ICanvas& frame) {
    const int l = leftStrip(*KLineData);
    const int r = rightStrip(*KLineData);
    if (CursorY != -2 && (CursorX < l || CursorX > ChartWidth - r)) {
        CursorX = -1;
        CursorY = -1;
    }
    // If fewer than 4 bars fit, Scale is halved once, but never below 1. For example, 300 pixels
    // at Scale 100 gives 3 bars; Scale becomes 50, giving 6 bars.
    int visible = Trunc((ChartWidth - l - r) / Scale);
    if (visible < 4) {
        // Halved in 64 bits: any width the Scale setter accepts halves instead of throwing.
        Scale = static_cast<double>(std::max(1LL, Trunc64(Scale / 2)));
        visible = Trunc((ChartWidth - l - r) / Scale);
    }
    // A width change or a zoom keeps the bar at the right edge where it was.
    if (LastChartWidth != ChartWidth) {
        // The right-edge bar is PaintedLeftBar plus the bars the old width held, and the new
        // LeftBar is that bar minus the new count. For example, 100 + 80 - 60 = 120.
        LeftBar = PaintedLeftBar + Trunc((LastChartWidth - l - r) / PaintedScale) - visible;
        LastChartWidth = ChartWidth;
    }
    if (PaintedScale != Scale) {
        LeftBar = PaintedLeftBar + Trunc((ChartWidth - l - r) / PaintedScale) - visible;
        PaintedScale = Scale;
    }
    // A shift to the left can go below zero, so LeftBar is clamped to the first bar.
    if (LeftBar < 0)
        LeftBar = 0;

    int y = 0;
    // Panes are stacked from the top, each WindowHeights[i] tall.
    for (int i = 0; i < TechWindows; ++i) {
        paintArea(frame, 0, y, ChartWidth, WindowHeights[i], [&](ICanvas& canvas) {
            prepareWindowImage(canvas);
            Panes[i]->PlotRect.Left = 0;
            Panes[i]->PlotRect.Top = y;
            // The comparison is strict, so a cursor on a pane's top row reaches the pane as -1.
            const int cursorY = CursorY == -2 ? -2 : (CursorY > y ? CursorY - y : -1);
            drawPane(*Panes[i], canvas, LeftBar, cursorY, DaysCount * DayMinuteSlots);
        });
        y += WindowHeights[i];
    }
    if (ShowTab)
        paintTabBar(frame);
    // PaintedLeftBar, together with PaintedScale, anchors the right-edge correction of the next
    // frame.
    PaintedLeftBar = LeftBar;
}

void TGP::paintTabBar(ICanvas& frame) {
    paintArea(frame, 0, height() - TabBarHeight, ChartWidth, TabBarHeight, [&](ICanvas& canvas) {
        canvas.Font() = Font;
        canvas.Pen().Color = LineColor;
        canvas.Pen().Style = TPenStyle::psSolid;
        canvas.Brush().SetColor(lifted(Color, kTabFillLift));
        canvas.Font().Color = kTabText;
        canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
        canvas.Brush().SetColor(Color);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);

        // The highlighted tab is the current formula's upper-cased path up to its first dot; a
        // path with no dot gives an empty name.
        const QString path = AsciiUpper(Panes[SelectedWindow]->FormulaPath);
        const qsizetype dot = path.indexOf(QLatin1Char('.'));
        const QString current = dot < 0 ? QString() : path.left(dot);
        // The text is centred vertically by the height of "88".
        const int ty = (TabBarHeight - canvas.TextHeight(QStringLiteral("88"))) / 2;
        const bool indicators = TabMode == QLatin1String("b");
        const int modeTab = indicators ? 0 : 1;
        int x = 0;
        // The loop stops at the first tab that would pass the widget width. Entries after it in
        // TabWidths are not rewritten.
        for (int i = 0; i < TabList.Count() && i < static_cast<int>(TabWidths.size()); ++i) {
            const QString& text = TabList[i];
            TabWidths[i] = canvas.TextWidth(text) + kTabTextPadding;
            if (x + TabWidths[i] > width())
                break;
            canvas.Font().Color = AsciiUpper(text) == current ? kCurrentTabText : kTabText;
            if (i == modeTab) {
                // With the left strip shown, the mode button is exactly SideStrip wide. In
                // indicator mode it fills the full bar height from x 0; in template mode it starts
                // at the text row.
                TabWidths[i] = ShowLeft ? SideStrip : TabWidths[i] + kModeButtonGrowth;
                canvas.Brush().SetColor(hasFocus() ? kFocusedModeButton : kModeButton);
                if (indicators)
                    canvas.Rectangle(0, 0, TabWidths[0] + 1, TabBarHeight);
                else
                    canvas.Rectangle(x, ty, x + TabWidths[1], TabBarHeight);
                canvas.Brush().SetStyle(TBrushStyle::bsClear);
            }
            canvas.TextOut(x + kTabTextIndent, ty, text);
            // A separator line is drawn at each tab's right edge.
            canvas.MoveTo(x + TabWidths[i], 0);
            canvas.LineTo(x + TabWidths[i], canvas.Height());
            x += TabWidths[i];
        }
    });
}

void TGP::paintNewLine(ICanvas& frame) {
    // The line is drawn only in DrawMode 1, once at least one point is placed.
    if (DrawMode != 1 || PlacedPoints <= 0)
        return;
    // The time-share view draws on its price pane, and the K-line view on the selected window.
    TGS& target = ShowFs ? *FsPricePane : *Panes[SelectedWindow];
    frame.Pen().Color = NewLine->PenColor;
    frame.Pen().Width = NewLine->PenWidth;
    frame.Pen().Style = TPenStyle::psSolid;
    frame.Brush().SetStyle(TBrushStyle::bsClear);
    frame.Rectangle(target.PlotRect);
    NewLine->PointsPlaced = PlacedPoints;
    NewLine->DrawShape(&target, frame, XXLine::PlacingMode);
}

// CursorX is passed unchanged because every area starts at x 0; only the Y coordinate is
// translated by the callers.
void TGP::drawPane(TGS& pane, ICanvas& image, int firstBar, int cursorY, int minuteSlots) {
    pane.Draw(image, firstBar, Scale, CursorX, cursorY, minuteSlots, MarketType);
}
