#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

// The borderless window's frame: the border hit test and the restored size, pure functions the
// main window's frame handlers (frame.cpp) use.

// Width of the sizing border inside the window's edge, in pixels.
inline constexpr int kBorderWidth = 3;

// Hit codes of the border (the system's values).
enum class BorderHit {
    None = -1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

// The border part under (x, y) of an area w x h with border width b: corners first, then the
// edges; None when the point is inside (or outside the area).
BorderHit BorderHitTest(int w, int h, int b, int x, int y);
// The window's own hit test: the border part, or Caption for any other point (the window's
// uncovered inner area drags it).
BorderHit WindowHitTest(int w, int h, int x, int y);
// The sizing cursor of a border part; the arrow for None and Caption.
Qt::CursorShape BorderCursor(BorderHit hit);
// The window edges a border part resizes; none for None and Caption.
Qt::Edges BorderEdges(BorderHit hit);

// The restored window: at (50, 50), 0.6 of the screen's width and height, truncated.
QRect RestoredGeometry(const QSize& screen);
// Restored geometry when maximised, the work area (at the top left, the screen's full width)
// otherwise.
QRect ToggledGeometry(bool maximized, const QSize& screen, const QRect& workArea);
