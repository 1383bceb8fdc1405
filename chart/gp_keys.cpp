// The chart's keys and window messages: the key table, Alt + digit, zoom and the keyboard
// crosshair, Enter and the double click (history day, maximised windows), the press
// post-processing that follows the mouse handling of gp_mouse.cpp, mouse enter and leave, focus
// loss and the wheel.
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chart/keysteps.h"
#include "chart/mainhooks.h"
#include "chart/modalrunner.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// One notch of a wheel.
constexpr int kWheelNotch = 120;
const QString kFirstIndex = QStringLiteral("999999");
const QString kSecondIndex = QStringLiteral("399001");

} // namespace

// Returns whether the chart used the key, and keyPressEvent accepts the event only then. Alt
// combinations are checked first and never reach the ChartKeyOf table: Alt+3 sets the window count
// from AltDigitWindows(3), Alt+F5 toggles time share like plain F5, and any other Alt key is
// refused.
bool TGP::KeyPressed(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    if (modifiers.testFlag(Qt::AltModifier)) {
        // The keypad flag is excluded, so only digits sent without Qt::KeypadModifier pick a
        // window count.
        if (key >= Qt::Key_0 && key <= Qt::Key_9 && !modifiers.testFlag(Qt::KeypadModifier)) {
            SetTechWindows(AltDigitWindows(key - Qt::Key_0));
            return true;
        }
        if (key == Qt::Key_F5) {
            SetShowFs(!ShowFs);
            return true;
        }
        return false;
    }
    // ChartKeyOf maps the key, its modifiers and the repeat flag to one action; None leaves the
    // switch and the key counts as unused.
    switch (ChartKeyOf(key, modifiers, autoRepeat)) {
    case ChartKey::F5:
        SetShowFs(!ShowFs);
        return true;
    case ChartKey::F3:
        // F3 and F4 pass these two codes to ShowIndexTimeShare; what they select lies with that
        // method.
        ShowIndexTimeShare(kFirstIndex);
        return true;
    case ChartKey::F4:
        ShowIndexTimeShare(kSecondIndex);
        return true;
    case ChartKey::Enter:
        EnterKey();
        return true;
    case ChartKey::Up:
        // Up and Down return the zoom's own result, so a zoom that neither applies nor holds
        // leaves the key unused.
        return ZoomIn();
    case ChartKey::Down:
        return ZoomOut();
    case ChartKey::PageUp:
        MainHooks().PreviousInstrument();
        return true;
    case ChartKey::PageDown:
        MainHooks().NextInstrument();
        return true;
    case ChartKey::Left:
        CursorLeft();
        return true;
    case ChartKey::Right:
        CursorRight();
        return true;
    case ChartKey::None:
        break;
    }
    return false;
}

namespace {

// An Applied outcome writes the new scale, reports csScale with the scale as text through
// OnChange, paints and marks a redraw. Held consumes the key with no change. Any other outcome
// returns false, so the key goes on to the parent window.
bool applyZoom(TGP& chart, const Zoom& zoom) {
    if (zoom.Outcome != ZoomOutcome::Applied)
        return zoom.Outcome == ZoomOutcome::Held;
    // The field itself: the setter's own report and checks do not apply to the keys.
    chart.Scale = zoom.Scale;
    if (chart.OnChange)
        chart.OnChange(&chart, TChangeStatus::csScale, FloatToStr(zoom.Scale));
    chart.Paint();
    chart.RedrawPending = 1;
    return true;
}

} // namespace

bool TGP::ZoomIn() {
    // ZoomKey decides from the current scale and step, the width left of the board, the time-share
    // flag, the first visible bar, the bar count and the minimum bar count; the first argument is
    // true here and false in ZoomOut.
    return applyZoom(*this, ZoomKey(true, Scale, ZoomStep, width() - BoradWidth, ShowFs, LeftBar,
                                    KLineData->BarCount(), ZoomMinBars));
}

bool TGP::ZoomOut() {
    return applyZoom(*this, ZoomKey(false, Scale, ZoomStep, width() - BoradWidth, ShowFs, LeftBar,
                                    KLineData->BarCount(), ZoomMinBars));
}

namespace {

// L is the left strip width when it is shown, else 0; W is the width up to the board, or the whole
// width with no board; S is the scale. CursorGone uses the same snapshot, so a bar it saves and
// the column keyStart finds for it agree.
KeyGeometry keyGeometry(const TGP& chart) {
    KeyGeometry g;
    g.TimeShare = chart.ShowFs;
    g.CrosshairOn = chart.GetShowCursor();
    g.L = chart.ShowLeft ? TGP::SideStrip : 0;
    g.W = chart.ShowBoard ? chart.width() - chart.BoradWidth : chart.width();
    g.S = chart.Scale;
    return g;
}

// The geometry and column a key step starts from. A crosshair left on without a point (the
// mouse took it) starts from the bar it was on while that still shows, else as one off.
struct KeyStart {
    KeyGeometry g;
    int x = -1;
};

KeyStart keyStart(const TGP& chart) {
    KeyStart start{keyGeometry(chart), chart.CursorX};
    // A crosshair that is off, or that already has a column, starts as it is.
    if (!start.g.CrosshairOn || start.x >= 0)
        return start;
    std::optional<int> kept;
    // The saved bar counts only if it was saved in the mode now shown (time share or K-line); when
    // KeyColumnOfBar finds no column for it, the step starts as if the crosshair were off.
    if (chart.HiddenCursorBar >= 0 && chart.HiddenCursorFs == chart.ShowFs)
        kept = KeyColumnOfBar(start.g, chart.LeftBar, chart.HiddenCursorBar);
    if (kept)
        start.x = *kept;
    else
        start.g.CrosshairOn = false;
    return start;
}

} // namespace

void TGP::CursorLeft() {
    // KeyLeftStep may scroll LeftBar as well as move the column. CursorY -2 marks a crosshair
    // placed by the keyboard, which EnterKey requires before it opens a history day.
    const KeyStart start = keyStart(*this);
    const CursorStep step = KeyLeftStep(start.g, start.x, LeftBar, KLineData->BarCount());
    CursorX = step.CursorX;
    LeftBar = step.LeftBar;
    CursorY = -2;
    SetShowCursor(true);
    RedrawPending = 1;
    PaintChart();
}

void TGP::CursorRight() {
    // Mirrors CursorLeft toward later bars through KeyRightStep, with the same -2 mark in CursorY.
    const KeyStart start = keyStart(*this);
    const CursorStep step = KeyRightStep(start.g, start.x, LeftBar, KLineData->BarCount());
    CursorX = step.CursorX;
    LeftBar = step.LeftBar;
    CursorY = -2;
    SetShowCursor(true);
    RedrawPending = 1;
}

void TGP::EnterKey() {
    // In time share Enter only leaves it. Otherwise a day opens only for a shown, keyboard-placed
    // crosshair on the daily period.
    if (ShowFs) {
        SetShowFs(false);
        return;
    }
    if (CursorY != -2 || !GetShowCursor() || ZhouQi != TWeekStyle::wsDay)
        return;
    // The day of the bar the keyboard crosshair marks, as the window draws it (bars start at
    // column 0 of the K-line view).
    if (const auto bar = KeyCursorBar(LeftBar, CursorX, Scale))
        OpenHistoryDay(*bar);
}

// Passes the label, the bar's date and the previous bar's close to the history window. Bar 0 has
// no previous bar, so its own open is used: bar 5 reads date[5] and close[4], bar 0 reads date[0]
// and open[0]. A bar out of range, a missing or short series, or no window ends it quietly.
void TGP::OpenHistoryDay(int bar) {
    TGS& main = *Panes[0];
    if (bar < 0 || bar >= main.BarCount())
        return;
    const Tbian* date = main.FindSeries(QStringLiteral("date"));
    const Tbian* before = bar > 0 ? main.FindSeries(QStringLiteral("close"))
                                  : main.FindSeries(QStringLiteral("open"));
    const int at = bar > 0 ? bar - 1 : bar;
    if (date == nullptr || before == nullptr || bar >= date->ValueCount || at >= before->ValueCount)
        return;
    const int day = Trunc(date->Values[static_cast<size_t>(bar)]);
    const float prev = static_cast<float>(before->Values[static_cast<size_t>(at)]);
    Tflsfs* window = HistoryWindow();
    if (window == nullptr)
        return;
    window->ShowData(StkLabel, QString::number(day), FloatToStr(prev));
    ExecModal(*window);
}

int TGP::windowAtY(int y) const {
    // Only the first TechWindows heights are passed, so a row below the shown windows falls to
    // whatever WindowAtRow returns for it.
    return WindowAtRow(std::span<const int>(WindowHeights.data(), static_cast<size_t>(TechWindows)),
                       y);
}

void TGP::selectWindowAt(int y) {
    // A press on the tab bar selects nothing. In K-line mode the window under y becomes the only
    // current pane, with a repaint only when the selection changes. In time share, with more than
    // one window, a row below FsPriceHeight makes the lower pane current and any other row the
    // price pane, without a repaint here.
    if (ShowTab && y > height() - TabBarHeight)
        return;
    if (!ShowFs) {
        const int idx = windowAtY(y);
        if (idx == SelectedWindow)
            return;
        Panes[static_cast<size_t>(SelectedWindow)]->IsCurrentPane = false;
        Panes[static_cast<size_t>(idx)]->IsCurrentPane = true;
        SelectedWindow = idx;
        RedrawPending = 1;
        Paint();
        return;
    }
    if (TechWindows > 1) {
        FsLowerPane->IsCurrentPane = FsPriceHeight < y;
        FsPricePane->IsCurrentPane = !FsLowerPane->IsCurrentPane;
    }
}

// Runs after MouseDown for every press. Only a left press on the plot (left of the board, above
// the tab bar) with no drawing mode toggles the crosshair; left and right presses then select a
// window, or switch the board tab in the band at the board's bottom; other buttons stop at once.
void TGP::PressPostProcess(Qt::MouseButton button, int x, int y) {
    const int w = ShowBoard ? width() - BoradWidth : width();
    if (button == Qt::LeftButton) {
        const int tabBand = ShowTab ? TabBarHeight : 0;
        if (x < w && y < height() - tabBand && DrawMode == 0) {
            SetShowCursor(!GetShowCursor());
            if (GetShowCursor())
                CursorDrawn = 1;
        }
        RedrawPending = 1;
    } else if (button != Qt::RightButton) {
        return;
    }
    // Here x equal to w still counts as the chart, though the crosshair toggle above needs x below
    // w.
    if (x <= w) {
        selectWindowAt(y);
        return;
    }
    if (!ShowBoard || y <= height() - BoardTabBand)
        return;
    // BoardTabAt finds the tab from x, the board's left edge and the tab width, or gives none; the
    // tab's name comes from BoardTabNames.
    if (const auto tab = BoardTabAt(x, width() - BoradWidth, BoardTabWidth)) {
        BoardTab = BoardTabNames[static_cast<size_t>(*tab)];
        RedrawPending = 1;
        Paint();
    }
}

void TGP::DoubleClick() {
    // Runs after MouseDown for a left double click. On the daily period, a click inside the price
    // range of the crosshair's bar opens that day's history. Otherwise the window under the press
    // row is maximised or restored.
    if (ShowFs)
        return;
    TGS& main = *Panes[0];
    if (ZhouQi == TWeekStyle::wsDay) {
        const int b = main.CursorBar;
        const Tbian* low = main.FindVariable(QStringLiteral("low"));
        const Tbian* high = main.FindVariable(QStringLiteral("high"));
        // Both bounds are strict: with low 10.2 and high 10.8, CursorPrice 10.5 opens the day,
        // while 10.8 itself falls through to the window handling.
        if (b >= 0 && b < main.BarCount() && low != nullptr && high != nullptr &&
            b < low->ValueCount && b < high->ValueCount &&
            static_cast<float>(low->Values[static_cast<size_t>(b)]) < main.CursorPrice &&
            main.CursorPrice < static_cast<float>(high->Values[static_cast<size_t>(b)])) {
            OpenHistoryDay(b);
            // The press is forgotten so that the mouse moves that follow do not drag the chart.
            ForgetPress();
            return;
        }
    }
    const int idx = windowAtY(MouseDownY);
    // The main window swaps between one window and RestoreWindowCount, saving the count when it
    // goes down to one.
    if (idx == 0) {
        if (TechWindows == 1) {
            SetTechWindows(RestoreWindowCount);
        } else {
            RestoreWindowCount = TechWindows;
            SetTechWindows(1);
        }
        return;
    }
    // At two windows the saved formula goes back into pane 1 and the saved count is shown again,
    // provided both were saved.
    if (TechWindows == 2) {
        // Nothing to restore before a window was maximised.
        if (RestoreIndicatorCount < 1 || RestoreIndicatorCount > MaxWindows ||
            RestorePane1Formula.isEmpty())
            return;
        Panes[1]->SetFormula(RestorePane1Formula);
        SetTechWindows(RestoreIndicatorCount);
        return;
    }
    // Window idx is maximised: the count and pane 1's formula are saved, idx's formula is loaded
    // into pane 1 and two windows are shown.
    RestoreIndicatorCount = TechWindows;
    RestorePane1Formula = Panes[1]->GetSource();
    Panes[1]->SetFormula(Panes[static_cast<size_t>(idx)]->GetSource());
    SetTechWindows(2);
}

void TGP::CursorGone() {
    // A second call (the focus going after the mouse) finds no point and keeps the bar.
    if (CursorX >= 0 && GetShowCursor()) {
        const KeyGeometry g = keyGeometry(*this);
        HiddenCursorBar = KeyUnitAt(g, CursorX) + (ShowFs ? 0 : LeftBar);
        HiddenCursorFs = ShowFs;
    }
    CursorX = -1;
    CursorY = -1;
    RedrawPending = 1;
    Paint();
}

void TGP::MouseWheel(int delta) {
    // Only an exact notch fires a callback: -120 calls ONMouseWheelDown and 120 calls
    // ONMouseWheelUp, while 240 or a partial 60 calls neither.
    if (delta == -kWheelNotch && ONMouseWheelDown)
        ONMouseWheelDown(this);
    if (delta == kWheelNotch && ONMouseWheelUp)
        ONMouseWheelUp(this);
}

void TGP::keyPressEvent(QKeyEvent* event) {
    // A key the chart has no use for goes on to the window it sits in (Escape closes a dialog).
    bool used = true;
    Guarded([&] { used = KeyPressed(event->key(), event->modifiers(), event->isAutoRepeat()); });
    event->setAccepted(used);
}

void TGP::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double click is a press as well; the crosshair switch is not run again.
    const QPoint at = event->position().toPoint();
    Guarded([&] {
        MouseDown(event->button(), at.x(), at.y());
        if (event->button() == Qt::LeftButton)
            DoubleClick();
    });
}

void TGP::wheelEvent(QWheelEvent* event) {
    // The event is accepted before it is handled, so it does not pass to a parent; angleDelta
    // counts eighths of a degree, 120 for each notch.
    event->accept();
    Guarded([&] { MouseWheel(event->angleDelta().y()); });
}

void TGP::enterEvent(QEnterEvent* event) {
    // Entering the chart activates its window and takes keyboard focus, so keys and MouseMove,
    // which ignores moves without focus, work with no click.
    QWidget::enterEvent(event);
    Guarded([&] {
        activateWindow();
        setFocus(Qt::MouseFocusReason);
    });
}

void TGP::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // Clears the crosshair point, so no crosshair is left drawn where the mouse went out.
    Guarded([&] { CursorGone(); });
}

void TGP::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Guarded([&] { CursorGone(); });
}
