#pragma once

#include <QString>

#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/rect.h"

// Small drawing and geometry routines of the window renderer: colour blending, anti-aliased
// points and lines, the pen set-up of an output record, gradient fills, bars, and the geometry
// of drawn lines. None keeps state between calls.

// Directions of a two-colour gradient fill.
enum class BackStyle {
    wNone,
    wLeft,
    wRight,
    wTop,
    wBottom,
    wLeftTop,
    wLeftBottom,
    wRightTop,
    wRightBottom,
    wCenter
};

// A colour's channels, each 0..255.
struct ColorChannels {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
    friend bool operator==(const ColorChannels&, const ColorChannels&) = default;
};

ColorChannels SplitColor(TColor color);

// Sets the pixel to the weighted sum of its colour and `color`, each channel rounded half up
// and capped at 0..255. Non-finite weights paint nothing.
void BlendPixel(ICanvas& canvas, int x, int y, double backWeight, double colorWeight, TColor color);

// Anti-aliased point at a fractional position: up to four pixels blended by their distance
// along each axis (weights add over the axes, so a near pixel may saturate).
void PlotSmoothPoint(ICanvas& canvas, TColor color, double x, double y);

// Anti-aliased 1-pixel line including both end points, one smooth point per column (or per row
// when steeper than 45 degrees); a vertical line is an ordinary pen line in `color`. Columns or
// rows outside the canvas are skipped.
void DrawSmoothLine(ICanvas& canvas, int x1, int y1, int x2, int y2, TColor color);

// Text with its top-left corner at (x, y) in the canvas font and brush.
void DrawLabel(ICanvas& canvas, int x, int y, const QString& text);

// Pen and font set-up from an output record's attribute text ("linedash,colorred,linethick2"):
// solid pen of width 1 in `defaultPenColor` and a clear brush, then the recognised items in
// order until the first empty item. Always true.
bool ApplyLineStyle(ICanvas& canvas, const QString& attributes, TColor defaultPenColor);

// Fills the whole surface with a gradient from `fromColor` to `toColor` in the given direction
// (wNone fills with `fromColor`). Nothing for a null canvas or an empty surface.
void GradientFill(ICanvas* bitmap, TColor fromColor, TColor toColor, BackStyle style);

// Fills one bar; a rectangle of zero height grows two rows upward. With `showBar3d` and a width
// of 2 or more, a horizontal gradient from `color` to black with a base line in `color`;
// otherwise FillRect with the brush the caller set.
void FillBar(ICanvas& canvas, const TRect& rect, TColor color, bool showBar3d);

// Distance of (px, py) from the line through the segment, or 100000 when the point lies
// outside the segment's bounding box.
float PointSegmentDistance(int x1, int y1, int x2, int y2, int px, int py);

// Where the ray from (x1, y1) through (x2, y2) leaves `rect` (top or bottom edge, else the left
// or right one). False, and x, y untouched, for vertical and horizontal rays.
bool ClipLineToRect(int x1, int y1, int x2, int y2, const TRect& rect, int& x, int& y);

// Divisor for axis labels whose integer part ("%.0f", sign included) is longer than `width`
// characters: 10 to the excess, for lengths up to 12; otherwise 1.
void AxisFormat(int width, int& divisor, double value);
