#include "chart/keysteps.h"

#include <algorithm>

#include "platform/delphi.h"

namespace {

// Tabs a press can choose: the named tab and the empty one beside it.
constexpr int kPressableTabs = 2;

} // namespace

ChartKey ChartKeyOf(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    const bool firstMainPress = !autoRepeat && !keypad;
    switch (key) {
    case Qt::Key_F5:
        return ChartKey::F5;
    case Qt::Key_F3:
        return autoRepeat ? ChartKey::None : ChartKey::F3;
    case Qt::Key_F4:
        return autoRepeat ? ChartKey::None : ChartKey::F4;
    case Qt::Key_Return:
        return firstMainPress ? ChartKey::Enter : ChartKey::None;
    case Qt::Key_Up:
        return ChartKey::Up;
    case Qt::Key_Down:
        return ChartKey::Down;
    case Qt::Key_PageUp:
        return firstMainPress ? ChartKey::PageUp : ChartKey::None;
    case Qt::Key_PageDown:
        return firstMainPress ? ChartKey::PageDown : ChartKey::None;
    case Qt::Key_Left:
        return ChartKey::Left;
    case Qt::Key_Right:
        return ChartKey::Right;
    default:
        return ChartKey::None;
    }
}

int AltDigitWindows(int digit) {
    return digit == 0 ? 10 : digit;
}

Zoom ZoomKey(bool in, double scale, double step, int widthLessBoard, bool timeShare, int leftBar,
             int barCount, int minBars) {
    const double next = in ? step * scale : scale / step;
    const bool fits = in ? next < widthLessBoard : next > 1;
    if (!fits || timeShare)
        return Zoom{ZoomOutcome::Refused, scale};
    if (leftBar < minBars && barCount < minBars)
        return Zoom{ZoomOutcome::Held, scale};
    return Zoom{ZoomOutcome::Applied, next};
}

namespace {

int origin(const KeyGeometry& g) {
    return g.TimeShare ? g.L : 0;
}

// The crosshair stays left of this column: the chart width, less the strip on the K-line.
int rightLimit(const KeyGeometry& g) {
    return g.TimeShare ? g.W : g.W - g.L;
}

// Whether `unit` lies whole left of the right limit, with a column of its own there (under 2
// pixels a unit the only column that reads back as it may be the limit itself).
bool fits(const KeyGeometry& g, int unit) {
    return origin(g) + Trunc(unit * g.S) + Trunc(g.S) <= rightLimit(g) &&
           KeyColumnOn(g, unit) < rightLimit(g);
}

// Column `x` moved onto `unit` (at or right of the origin). The key rules place a column
// Trunc(s / 2) - 1 into a unit, which under 4 pixels a bar can read back as the unit before it
// or, with the origin at 0, fall on -1, the column of no cursor.
int onUnit(const KeyGeometry& g, int x, int unit) {
    x = std::max(x, origin(g));
    while (x > origin(g) && KeyUnitAt(g, x) > unit)
        --x;
    while (KeyUnitAt(g, x) < unit)
        ++x;
    return x;
}

// The column the key rules give `unit`, before onUnit.
int ruleColumn(const KeyGeometry& g, int unit) {
    return origin(g) + Trunc(unit * g.S) + Trunc(g.S / 2) - 1;
}

// The unit of the last bar on the K-line; nothing in the time-share or with no bar in view.
std::optional<int> lastBarUnit(const KeyGeometry& g, int leftBar, int barCount) {
    if (g.TimeShare || barCount <= leftBar)
        return std::nullopt;
    return barCount - 1 - leftBar;
}

} // namespace

int KeyUnitAt(const KeyGeometry& g, int x) {
    return Trunc((x - origin(g)) / g.S);
}

int KeyColumnOn(const KeyGeometry& g, int unit) {
    return onUnit(g, ruleColumn(g, unit), unit);
}

std::optional<int> KeyColumnOfBar(const KeyGeometry& g, int leftBar, int bar) {
    const int unit = g.TimeShare ? bar : bar - leftBar;
    if (unit < 0 || !fits(g, unit))
        return std::nullopt;
    return KeyColumnOn(g, unit);
}

CursorStep KeyLeftStep(const KeyGeometry& g, int cursorX, int leftBar, int barCount) {
    const double s = g.S;
    CursorStep out{cursorX, leftBar};
    const bool fromCursor = g.CrosshairOn && cursorX >= 0;
    const int from = KeyUnitAt(g, fromCursor ? cursorX : rightLimit(g));
    int unit = from - 1;
    int x = 0;
    // The K-line crosshair keeps off the first column: there the view scrolls back instead.
    const int first = g.TimeShare ? 0 : 1;
    if (unit < first) {
        out.LeftBar = std::max(0, out.LeftBar - (first - unit));
        unit = first;
        x = g.TimeShare ? g.L + Trunc(s / 2) - 1 : Trunc(s / 2 + s) - 1;
        // With no bar and no scroll left of it, the crosshair stays on its bar: the first
        // column's bar would otherwise be passed on to the one right of it.
        if (fromCursor && out.LeftBar + unit > leftBar + from) {
            unit = leftBar + from - out.LeftBar;
            x = ruleColumn(g, unit);
        }
    } else {
        x = ruleColumn(g, unit);
    }
    // Empty columns right of the last bar are no place for it.
    if (const auto last = lastBarUnit(g, out.LeftBar, barCount); last && unit > *last) {
        unit = *last;
        x = ruleColumn(g, unit);
    }
    out.CursorX = onUnit(g, x, unit);
    return out;
}

CursorStep KeyRightStep(const KeyGeometry& g, int cursorX, int leftBar, int barCount) {
    const double s = g.S;
    CursorStep out{cursorX, leftBar};
    const bool fromCursor = g.CrosshairOn && cursorX >= 0;
    int unit = KeyUnitAt(g, fromCursor ? cursorX : g.L) + 1;
    int x = origin(g) + Trunc(unit * s);
    if (!fits(g, unit)) {
        x -= Trunc(s);
        --unit;
        // Scrolls while a bar lies right of the one it stays on, board or none.
        if (out.LeftBar + unit < barCount - 1)
            ++out.LeftBar;
    }
    x += Trunc(s / 2) - 1;
    if (const auto last = lastBarUnit(g, out.LeftBar, barCount); last && unit > *last) {
        unit = *last;
        x = ruleColumn(g, unit);
    }
    out.CursorX = onUnit(g, x, unit);
    return out;
}

std::optional<int> KeyCursorBar(int leftBar, int cursorX, double scale) {
    const auto step = TryTrunc(cursorX / scale);
    if (!step)
        return std::nullopt;
    return leftBar + *step;
}

int WindowAtRow(std::span<const int> heights, int y) {
    int index = 0;
    long long top = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        if (top <= y)
            index = static_cast<int>(i);
        top += heights[i];
    }
    return index;
}

std::optional<int> BoardTabAt(int x, int boardLeft, int tabWidth) {
    if (tabWidth <= 0)
        return std::nullopt;
    const int offset = x - boardLeft;
    if (offset < 0)
        return std::nullopt;
    const int i = offset / tabWidth;
    if (i >= kPressableTabs)
        return std::nullopt;
    return i;
}
