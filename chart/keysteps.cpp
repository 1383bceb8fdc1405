#include "chart/keysteps.h"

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

CursorStep KeyLeftStep(const KeyGeometry& g, int cursorX, int leftBar) {
    const double s = g.S;
    const int half = Trunc(s / 2);
    CursorStep out{cursorX, leftBar};
    if (g.TimeShare) {
        if (!g.CrosshairOn)
            out.CursorX = g.W;
        const int k = Trunc((out.CursorX - g.L) / s) - 1;
        out.CursorX = g.L + Trunc(k * s) + half - 1;
        if (out.CursorX < g.L) {
            out.CursorX = g.L + half - 1;
            if (out.LeftBar > 0)
                --out.LeftBar;
        }
        return out;
    }
    if (!g.CrosshairOn)
        out.CursorX = g.W - g.L;
    const int k = Trunc(out.CursorX / s) - 1;
    out.CursorX = Trunc(k * s) + half - 1;
    if (out.CursorX < s) {
        out.CursorX = Trunc(s / 2 + s) - 1;
        if (out.LeftBar > 0)
            --out.LeftBar;
    }
    return out;
}

CursorStep KeyRightStep(const KeyGeometry& g, int cursorX, int leftBar, int barCount) {
    const double s = g.S;
    CursorStep out{cursorX, leftBar};
    if (!g.CrosshairOn)
        out.CursorX = g.L;
    int limit = 0;
    if (g.TimeShare) {
        const int k = Trunc((out.CursorX - g.L) / s) + 1;
        out.CursorX = g.L + Trunc(k * s);
        limit = g.W;
    } else {
        const int k = Trunc(out.CursorX / s) + 1;
        out.CursorX = Trunc(k * s);
        limit = g.W - g.L;
    }
    if (limit < out.CursorX + Trunc(s)) {
        out.CursorX -= Trunc(s);
        // Scrolls while bars lie beyond the visible ones (the bar count is not truncated).
        if (out.LeftBar + (g.ControlWidth - g.L) / s < barCount - 1)
            ++out.LeftBar;
    }
    out.CursorX += Trunc(s / 2) - 1;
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
