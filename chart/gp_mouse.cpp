// The chart's mouse: hit regions, window selection, splitter and K-line drags, placing drawn
// lines anchor by anchor, hovering over, selecting, dragging and deleting them.
#include <algorithm>
#include <limits>

#include <QMouseEvent>

#include "chart/addstring.h"
#include "chart/gp.h"
#include "chart/hitregion.h"
#include "chart/modalrunner.h"
#include "formula/xxline_geometry.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// The K-line drag scrolls one bar per this many pixels.
constexpr double kDragPixelsPerBar = 10.0;
// Splitter limits: the board stays wider than this and narrower than 4/5 of the control; the
// time-share price pane taller than this and shorter than 4/5; a window higher than this.
constexpr int kMinBoardWidth = 150;
constexpr int kMinFsPriceHeight = 100;
constexpr int kMinWindowHeight = 20;
// The text tool.
constexpr int kTextTool = 24;
// Anchor slots of a drawn line.
constexpr int kAnchorSlots = 3;

// A snapshot of what ClassifyPoint and WindowSplitterAt need. WindowShowRight is filled for every
// pane slot, not only for the shown windows.
HitLayout hitLayoutOf(const TGP& chart) {
    HitLayout l;
    l.Width = chart.width();
    l.Height = chart.height();
    l.ShowLeft = chart.ShowLeft;
    l.ShowRight = chart.ShowRight;
    l.ShowBoard = chart.ShowBoard;
    l.BoardWidth = chart.BoradWidth;
    l.BoardListTop = chart.BoardListTop;
    l.ShowFs = chart.ShowFs;
    l.FsPriceShowRight = chart.FsPricePane->ShowRight;
    l.FsPriceHeight = chart.FsPriceHeight;
    l.ShowTab = chart.ShowTab;
    l.TechWindows = chart.TechWindows;
    l.WindowHeights = chart.WindowHeights;
    for (size_t i = 0; i < l.WindowShowRight.size(); ++i)
        l.WindowShowRight[i] = chart.Panes[i]->ShowRight;
    return l;
}

// A point of a drawn line held as a bar index and a price rather than as pixels.
struct Anchor {
    int Bar = 0;
    float Price = 0;
};

// The anchor under chart point (x, y) of `pane`; none while the pane's last draw left no plot
// height or bar width to divide by.
std::optional<Anchor> anchorAt(const TGS& pane, int x, int y) {
    const auto layout = LineLayout::fromPane(pane);
    if (!layout || layout->barWidth() <= 0)
        return std::nullopt;
    const auto bar = layout->barAt(x);
    const auto price = layout->priceAt(y);
    if (!bar || !price)
        return std::nullopt;
    return Anchor{*bar, *price};
}

// The pointer is confined to the plot while a line is placed: points are clamped into it.
QPoint clampedToPlot(const TGS& pane, int x, int y) {
    // Right and Bottom are exclusive: with Left 50 and Right 400, x 420 becomes 399. An empty plot
    // leaves the point as it is.
    const TRect& r = pane.PlotRect;
    if (r.IsEmpty())
        return {x, y};
    return {std::clamp(x, r.Left, r.Right - 1), std::clamp(y, r.Top, r.Bottom - 1)};
}

void setSlot(XXLine& line, int slot, const Anchor& a) {
    // Slots outside 0 to 2 are ignored, so a write at slot 3 changes nothing.
    if (slot < 0 || slot >= kAnchorSlots)
        return;
    line.Bars[static_cast<size_t>(slot)] = a.Bar;
    line.Prices[static_cast<size_t>(slot)] = a.Price;
}

std::optional<int> shiftedBar(int bar, int by) {
    // The sum is taken in 64 bits; a result outside int gives none and the caller leaves the bar
    // where it was, so INT_MAX plus 1 gives none.
    const long long moved = static_cast<long long>(bar) + by;
    if (moved < std::numeric_limits<int>::min() || moved > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(moved);
}

} // namespace

unsigned char TGP::HitRegion(int x, int y) {
    // Stores the code in HitArea for MouseDown and MouseMove, clears the crosshair point where the
    // layout asks for it, and sets the pointer shape; MouseMove's hover test later reads that
    // shape.
    const HitResult hit = ClassifyPoint(hitLayoutOf(*this), x, y);
    HitArea = hit.Code;
    if (hit.ClearsCursor) {
        CursorX = -1;
        CursorY = -1;
    }
    switch (CursorOfRegion(hit.Code)) {
    case HitCursor::VerticalSplit:
        setCursor(Qt::SplitVCursor);
        break;
    case HitCursor::HorizontalSplit:
        setCursor(Qt::SplitHCursor);
        break;
    case HitCursor::Default:
        setCursor(Qt::ArrowCursor);
        break;
    }
    return HitArea;
}

TGS* TGP::DrawTarget() {
    // In time share lines go on the price pane, otherwise on the selected window; a selection out
    // of range gives none, which every caller checks.
    if (ShowFs)
        return FsPricePane.get();
    if (SelectedWindow < 0 || SelectedWindow >= MaxWindows)
        return nullptr;
    return Panes[static_cast<size_t>(SelectedWindow)].get();
}

void TGP::MouseDown(Qt::MouseButton button, int x, int y) {
    (void)button;
    // Focus is taken only while shown, because MouseMove ignores moves without focus.
    if (!hasFocus() && isVisible() && (parentWidget() == nullptr || parentWidget()->isVisible())) {
        activateWindow();
        setFocus(Qt::MouseFocusReason);
    }
    HitRegion(x, y);
    MouseDownX = x;
    MouseDownY = y;

    if (DrawMode == 5 && SelectedLine != nullptr) {
        SelectedLine->IsSelected = true;
        PaintChart();
        return;
    }
    if (DrawMode == 0 && SelectedLine != nullptr) {
        // The press only clears the selection a hover left behind.
        SelectedLine->IsSelected = false;
        ForgetSelectedLine();
        PaintChart();
        return;
    }
    if (DrawMode == 1) {
        TGS* target = DrawTarget();
        // Only the first press places an anchor; the later anchors come from releases in MouseUp.
        if (target == nullptr || PlacedPoints != 0)
            return;
        const auto anchor = anchorAt(*target, x, y);
        if (!anchor)
            return;
        setSlot(*NewLine, 0, *anchor);
        PlacedPoints = 1;
        // The grab keeps moves and the release coming while the pointer is outside the widget,
        // until MouseUp finishes the line.
        if (isVisible())
            grabMouse();
        return;
    }
    if (HitArea == HitCode::TabBar) {
        TabBarPress(x);
        return;
    }
    if (HitArea == HitCode::BoardTabs) {
        // The board's tabs have no width before their first paint.
        if (BoardTabWidth > 0)
            BoardTabPress(x);
        return;
    }
    if (HitArea == HitCode::FsPrice || HitArea == HitCode::FsLower) {
        FsPricePane->IsCurrentPane = HitArea == HitCode::FsPrice;
        PaintChart();
    } else if (HitArea >= HitCode::Window0 && HitArea < HitCode::Window0 + MaxWindows) {
        for (auto& pane : Panes)
            pane->IsCurrentPane = false;
        SelectedWindow = HitArea - HitCode::Window0;
        Panes[static_cast<size_t>(SelectedWindow)]->IsCurrentPane = true;
        PaintChart();
    }
}

void TGP::MouseMove(int x, int y) {
    // Order matters. A held press in mode 0 drags a splitter or the bars; mode 1 moves the next
    // anchor; mode 5 drags the selected line; with no press the hover test runs; last the
    // crosshair or the whole chart is painted.
    if (!hasFocus())
        return;
    CursorX = x;
    CursorY = y;

    if (DrawMode == 0 && MouseDownX > -1) {
        switch (HitArea) {
        case HitCode::BoardEdge: {
            // The board width is measured from the right edge: at width 1000 and x 700 it is 300,
            // and it is kept only between 150 and 800, both exclusive.
            const int n = width() - x;
            if (n > kMinBoardWidth && n < (4 * width()) / 5)
                BoradWidth = n;
            PaintChart();
            return;
        }
        case HitCode::FsSplitter: {
            // The press row follows each accepted move, so each step adds only its own change; a
            // refused move keeps the old row and the drag goes on from there.
            const int n = y - MouseDownY + FsPriceHeight;
            if (n > kMinFsPriceHeight && n < (4 * height()) / 5) {
                FsPriceHeight = n;
                FsLowerHeight = height() - n;
                MouseDownY = y;
                PaintChart();
            }
            return;
        }
        case HitCode::WindowSplitter: {
            // The splitter is found from the press point; the two windows around it trade d, so
            // their total height stays the same.
            const auto below = WindowSplitterAt(hitLayoutOf(*this), MouseDownX, MouseDownY);
            if (below) {
                const auto i = static_cast<size_t>(*below);
                const int d = y - MouseDownY;
                // With heights 200 and 100 and d 90 the result would be 290 and 10, which is
                // refused because 10 is not above 20.
                if (WindowHeights[i - 1] + d > kMinWindowHeight &&
                    WindowHeights[i] - d > kMinWindowHeight) {
                    WindowHeights[i - 1] += d;
                    WindowHeights[i] -= d;
                    MouseDownY = y;
                    PaintChart();
                }
            }
            return;
        }
        default:
            // The reference moves with every event, so slow moves scroll nothing.
            LeftBar = std::max(0, LeftBar - Trunc((x - MouseDownX) / kDragPixelsPerBar));
            // A move 25 px to the right scrolls Trunc(2.5) = 2 bars back, so LeftBar 10 becomes 8,
            // never below 0; the leftover 5 px is dropped.
            MouseDownX = x;
            PaintChart();
            return;
        }
    }

    // While a line is placed, the slot after the placed anchors follows the pointer, which is
    // clamped into the plot so an anchor can always be found.
    if (DrawMode == 1 && PlacedPoints > 0) {
        if (TGS* target = DrawTarget()) {
            const QPoint at = clampedToPlot(*target, x, y);
            CursorX = at.x();
            CursorY = at.y();
            if (const auto anchor = anchorAt(*target, at.x(), at.y())) {
                setSlot(*NewLine, PlacedPoints, *anchor);
                // A one-anchor tool follows the mouse.
                if (NewLine->PointCount == 1)
                    setSlot(*NewLine, 0, *anchor);
            }
            PaintChart();
        }
        return;
    }

    if (DrawMode == 5 && MouseDownX > -1 && SelectedLine != nullptr) {
        TGS* target = DrawTarget();
        if (target == nullptr)
            return;
        const auto layout = LineLayout::fromPane(*target);
        if (!layout || layout->barWidth() <= 0)
            return;
        // Counts the whole bars moved since the reference; a quotient that TryTrunc cannot convert
        // ends the move.
        const auto bars = TryTrunc((x - MouseDownX) / layout->barWidth());
        if (!bars)
            return;
        // Scale range times the pixel change over the plot height, subtracted because y grows
        // downward: with a range of 10 to 20, a 200 px plot and a 20 px move down, dp is 1 and
        // each price drops by 1.
        const double dp = (static_cast<double>(target->ScaleMax) - target->ScaleMin) *
                          (y - MouseDownY) / layout->plot().Height();
        // SelectedAnchor 1 to 3 moves that one slot; 4, the whole line, moves every placed slot up
        // to three.
        int first = SelectedAnchor - 1;
        int last = first;
        if (SelectedAnchor == 4) {
            first = 0;
            last = std::min(SelectedLine->PointCount, kAnchorSlots) - 1;
        }
        for (int i = std::max(first, 0); i <= last && i < kAnchorSlots; ++i) {
            const auto k = static_cast<size_t>(i);
            if (const auto bar = shiftedBar(SelectedLine->Bars[k], *bars))
                SelectedLine->Bars[k] = *bar;
            SelectedLine->Prices[k] = static_cast<float>(SelectedLine->Prices[k] - dp);
        }
        PaintChart();
        // A part of a bar carries over to the next event.
        if (*bars != 0)
            MouseDownX = x;
        MouseDownY = y;
        return;
    }

    // Hover runs only with no press held. Mode 5 first falls back to 0, so leaving a line ends its
    // hover; a line hit under the arrow pointer then sets mode 5, with the hit code as anchor, and
    // lines tested before it lose their selection.
    if (MouseDownX == -1 && MouseDownY == -1) {
        HitRegion(x, y);
        if (cursor().shape() == Qt::ArrowCursor) {
            if (DrawMode == 5)
                DrawMode = 0;
            TGS* target = DrawTarget();
            if (target != nullptr && target->LinesVisible && DrawMode != 1) {
                for (const auto& line : target->DrawnLines) {
                    const int hit = line->HitTest(*target, CursorX, CursorY);
                    if (hit >= 1) {
                        if (SelectedLine != nullptr && SelectedLine != line.get())
                            SelectedLine->IsSelected = false;
                        SelectedLine = line.get();
                        SelectedAnchor = hit;
                        DrawMode = 5;
                        setCursor(hit == 4 ? Qt::SizeAllCursor : Qt::PointingHandCursor);
                        break;
                    }
                    if (line.get() != SelectedLine)
                        line->IsSelected = false;
                }
            }
        }
    }

    // A shown crosshair repaints only itself, otherwise the whole chart is repainted.
    if (GetShowCursor()) {
        PaintCursor();
        CursorDrawn = 1;
    } else {
        PaintChart();
    }
}

// Ends the press, and in mode 1 each release places the next anchor. Once PointCount anchors are
// placed, the grab ends, the text tool asks for its note, and a copy of NewLine is added to the
// target pane.
void TGP::MouseUp(Qt::MouseButton button, int x, int y) {
    (void)button;
    ForgetPress();
    if (DrawMode != 1)
        return;
    TGS* target = DrawTarget();
    const QPoint at = target != nullptr ? clampedToPlot(*target, x, y) : QPoint(x, y);
    CursorX = at.x();
    CursorY = at.y();
    if (target == nullptr)
        return;
    const auto anchor = anchorAt(*target, at.x(), at.y());
    if (!anchor)
        return;
    setSlot(*NewLine, PlacedPoints, *anchor);
    // Capped at 3. With a two-anchor tool the press fills slot 0 and the first release fills slot
    // 1, making 2, which is not above PointCount 2, so the line is finished.
    PlacedPoints = std::min(PlacedPoints + 1, kAnchorSlots);
    if (NewLine->PointCount > PlacedPoints) {
        // The next anchor starts under the pointer.
        setSlot(*NewLine, PlacedPoints, *anchor);
        PaintChart();
        return;
    }

    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    DrawMode = 0;
    if (NewLine->ToolKind == kTextTool) {
        TAddStr dialog(this);
        if (ExecModal(dialog) == QDialog::Accepted) {
            const TAddStr::Note note = dialog.Result();
            NewLine->PenColor = note.Color;
            NewLine->NoteText = note.Text;
            // A size that is no whole number ends the handling: the note is not added.
            const auto size = TryStrToInt(note.SizeText);
            if (!size)
                throw ConversionError("'" + note.SizeText.toStdString() +
                                      "' is not a valid integer value");
            NewLine->FontSize = *size;
        }
    }
    auto line = std::make_unique<XXLine>();
    line->ToolKind = NewLine->ToolKind;
    line->ToolName = NewLine->ToolName;
    line->PenColor = NewLine->PenColor;
    line->PointCount = NewLine->PointCount;
    line->PenStyle = NewLine->PenStyle;
    line->PenWidth = NewLine->PenWidth;
    line->FontSize = NewLine->FontSize;
    line->NoteText = NewLine->NoteText;
    line->Bars = NewLine->Bars;
    line->Prices = NewLine->Prices;
    // Marks the copy as complete, with every anchor placed.
    line->PointsPlaced = line->PointCount;
    // A one-anchor tool is placed where the button went up.
    if (line->PointCount == 1) {
        line->Bars[0] = NewLine->Bars[1];
        line->Prices[0] = NewLine->Prices[1];
    }
    target->DrawnLines.push_back(std::move(line));
    PaintChart();
}

void TGP::ForgetPress() {
    // Both at -1 means no press: MouseMove drags only while MouseDownX is above -1 and runs the
    // hover test only while both are -1.
    MouseDownX = -1;
    MouseDownY = -1;
}

void TGP::ArmDrawingTool(int kind, const QString& caption) {
    // Sets up NewLine for the tool kind, with that kind's anchor count and a default pen, and
    // enters mode 1. The crosshair is turned off and lines are shown on every pane, so the new
    // line can be seen.
    SetShowCursor(false);
    ShowDrawnLines(true);
    PlacedPoints = 0;
    NewLine->ToolKind = kind;
    NewLine->ToolName = caption;
    NewLine->PointCount = XXLine::toolAnchors(kind);
    NewLine->PenColor = 0x00FFFF;
    NewLine->PenWidth = 1;
    NewLine->PenStyle = 0;
    NewLine->FontSize = 8;
    NewLine->NoteText.clear();
    DrawMode = 1;
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TGP::LeaveDrawingMode() {
    // Releases the grab taken when the first anchor was placed.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    DrawMode = 0;
    setCursor(Qt::ArrowCursor);
}

void TGP::ForgetSelectedLine() {
    // Also leaves mode 5, which needs a selected line.
    SelectedLine = nullptr;
    SelectedAnchor = -1;
    if (DrawMode == 5)
        DrawMode = 0;
}

void TGP::DeleteLinesCommand() {
    // Deletes the target's selected line. When nothing was removed, it asks, with No as the
    // default, and on confirmation clears the lines of every pane, the time-share panes included.
    TGS* target = DrawTarget();
    const bool removed = target != nullptr && target->DeleteSelectedLine();
    if (!removed && Messages().Confirm({QStringLiteral("您要删除该品种所有画线吗?"),
                                        QStringLiteral("删除全部画线提示"), DefaultButton::No})) {
        FsPricePane->ClearDrawnLines();
        FsLowerPane->ClearDrawnLines();
        for (auto& pane : Panes)
            pane->ClearDrawnLines();
    }
    ForgetSelectedLine();
    PaintChart();
}

void TGP::ShowDrawnLines(bool value) {
    FsPricePane->LinesVisible = value;
    FsLowerPane->LinesVisible = value;
    for (auto& pane : Panes)
        pane->LinesVisible = value;
    Paint();
}

bool TGP::event(QEvent* event) {
    // A modal window takes the release of the press that opened it (or of any press held while
    // it opens): no press is left behind to drag the chart afterwards.
    if (event->type() == QEvent::WindowBlocked)
        ForgetPress();
    return QWidget::event(event);
}

void TGP::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // PressPostProcess runs after MouseDown, so the crosshair toggle and window selection act on
    // the state the press left.
    Guarded([&] {
        MouseDown(event->button(), at.x(), at.y());
        PressPostProcess(event->button(), at.x(), at.y());
    });
}

void TGP::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A move with no button held never drags, wherever the last release went.
    if (event->buttons() == Qt::NoButton)
        ForgetPress();
    Guarded([&] { MouseMove(at.x(), at.y()); });
}

void TGP::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    Guarded([&] { MouseUp(event->button(), at.x(), at.y()); });
    // The context menu opens after the release handling.
    if (event->button() == Qt::RightButton)
        Guarded([&] { PopupContextMenu(at); });
}
