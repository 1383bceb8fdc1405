#pragma once

#include <optional>
#include <span>

#include <Qt>

// Arithmetic of the chart's keys and presses, free of any window.

// The keys of the chart's key table.
enum class ChartKey { None, F5, F3, F4, Enter, Up, Down, PageUp, PageDown, Left, Right };
// The table key a key press stands for, without Alt. F3, F4, Enter, PageUp and PageDown count
// only on their first press (no auto-repeat), Enter and the page keys only as the main keys
// (not the keypad's); F5, the arrows and their keypad twins count always.
ChartKey ChartKeyOf(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
// Window count of Alt + digit `digit` (0 means 10).
int AltDigitWindows(int digit);

// A zoom key: refused (the key goes on), held (taken, nothing changes: fewer than `minBars`
// bars and the view near the start) or applied with the new bar width.
enum class ZoomOutcome { Refused, Held, Applied };
struct Zoom {
    ZoomOutcome Outcome = ZoomOutcome::Refused;
    double Scale = 0;
};
// Up (`in`) multiplies the bar width `scale` by `step` while the result stays below
// `widthLessBoard`; Down divides it while the result stays above 1. Only in the K-line view.
Zoom ZoomKey(bool in, double scale, double step, int widthLessBoard, bool timeShare, int leftBar,
             int barCount, int minBars);

// Where a Left or Right key puts the keyboard crosshair and the first bar shown.
struct CursorStep {
    int CursorX = 0;
    int LeftBar = 0;
};
// Geometry of the key steps: L the left strip (40 or 0), W the chart width (less the board),
// s the bar width, and the crosshair state before the key.
struct KeyGeometry {
    bool TimeShare = false;
    bool CrosshairOn = false;
    int L = 0;
    int W = 0;
    double S = 1;
};
// Key steps count in units of s: K-line units are the bars from the first one shown (column 0),
// time-share units the s-wide steps from the left strip. The unit under column `x`.
int KeyUnitAt(const KeyGeometry& g, int x);
// The column a key step puts the crosshair at on `unit`: s/2 - 1 into it, or its nearest column
// when the rounding of a bar narrower than 4 pixels falls beside it. Any unit reads back.
int KeyColumnOn(const KeyGeometry& g, int unit);
// The column of a crosshair kept on K-line bar `bar` (time-share: on unit `bar`) while its point
// was gone; nothing when that bar is no longer whole in the view.
std::optional<int> KeyColumnOfBar(const KeyGeometry& g, int leftBar, int bar);
// One bar left: from the right end when the crosshair is off or has no point (cursorX < 0),
// on the K-line no further right than the last of `barCount` bars; at the left end the view
// scrolls one bar back (not below bar 0). Never onto a later bar: where there is no bar and no
// scroll to its left, the crosshair stays on its bar.
CursorStep KeyLeftStep(const KeyGeometry& g, int cursorX, int leftBar, int barCount);
// One bar right: from the left strip when the crosshair is off or has no point, on the K-line
// no further than the last of `barCount` bars; at the right end the view scrolls one bar on
// while bars lie beyond the visible ones.
CursorStep KeyRightStep(const KeyGeometry& g, int cursorX, int leftBar, int barCount);
// The K-line bar under the keyboard crosshair at column `cursorX`.
std::optional<int> KeyCursorBar(int leftBar, int cursorX, double scale);

// The K-line window whose top is the last at or above row `y` (0 when none), for windows of
// `heights` stacked from row 0.
int WindowAtRow(std::span<const int> heights, int y);
// The board tab under column `x` of a board starting at `boardLeft` with tabs `tabWidth`
// wide: 0 or 1; nothing elsewhere or before the tabs were first painted (width 0).
std::optional<int> BoardTabAt(int x, int boardLeft, int tabWidth);
