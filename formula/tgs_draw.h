#pragma once

// Internals of the pane renderer shared by its files: the quantities of one drawing pass and
// the steps that draw the output layer and the overlays. Not part of the engine's interface.

#include <cmath>
#include <optional>

#include <QImage>
#include <QString>

#include "formula/tgs.h"
#include "platform/canvas.h"
#include "platform/delphi.h"

namespace tgsdraw {

// Output record cut into its fields: kind=arguments::attributes.
struct OutputRecord {
    QString Kind;
    QString Arguments;
    QString Attributes;
    // Argument `k` (from 1), '' when there are fewer.
    QString Arg(int k) const { return TGS::GetField(Arguments, QStringLiteral(","), k); }
};
OutputRecord SplitRecord(const QString& record);

// The data record the renderer puts at the head of a K-line pane's outputs.
inline const QString KLineRecord = QStringLiteral("drawkline=high,low,open,close");

// A pixel position summed in 64 bits; one beyond the 32-bit range throws ConversionError, as
// Trunc does, so the record that needs it is skipped.
inline int Pixel(long long v) {
    return Trunc(static_cast<double>(v));
}

// Quantities of one pass (pixels unless noted).
struct DrawPass {
    DrawPass(TGS& pane, ICanvas& target) : gs(pane), canvas(target) {}

    TGS& gs;
    ICanvas& canvas;
    int W = 0;
    int H = 0;
    int lineHeight = 0;
    int leftStrip = 0;
    int rightStrip = 0;
    int top = 0;
    int bottom = 0;
    int innerW = 0; // W'
    int origin = 0;
    double barWidth = 0.0;
    double drawnWidth = 0.0; // dw
    int minuteSlots = 0;
    QString market;
    int cursorX = -1;
    int cursorY = -1;
    TColor entryBrush = 0;
    int headerWidth = 0; // h
    int windowTop = 0;   // chart row of the canvas's row 0, as the caller set PlotRect.Top

    int first = 0;
    int last = 0; // exclusive
    double max = 0.0;
    double min = 0.0;
    double ppu = 0.0;
    int divisor = 1;
    QString valueFormat;
    bool hasSticks = false; // the scale starts at 0 for positive values
    bool hasExtremes = false;
    double highest = 0.0;
    double lowest = 0.0;
    // The marks of the extremes are drawn once per pass, whatever the number of K-line records.
    bool highMarked = false;
    bool lowMarked = false;

    // Scratch pictures of one pass: icons and 3-D gradients.
    QImage scratchA;
    QImage scratchB;

    bool isKLine() const { return !gs.TimeShare; }
    bool isTimeShareMain() const { return gs.TimeShare && gs.IsMainPane; }
    // Row of value v: H - bottom - Trunc((v - min) * ppu).
    int Row(double v) const {
        return Pixel(static_cast<long long>(H - bottom) - Trunc((v - min) * ppu));
    }
    // Column of bar b from `base`: base + Trunc((b - first) * barWidth).
    int Column(int b, int base) const { return base + Trunc((b - first) * barWidth); }
    int X(int b) const { return Column(b, origin); }
    int Middle(int b) const { return X(b) + Trunc(barWidth / 2); }
    int DrawnWidth() const { return Trunc(drawnWidth); }
};

inline bool Finite(double v) {
    return std::isfinite(v);
}

// printf-style texts of the renderer ("%8.2f", "%.02d:%.02d", ...).
QString FormatValue(const QString& format, double value);
QString FormatInts(const char* format, int a, int b);
QString FormatInt(const char* format, int a);

// Value of series `s` at bar b; nothing when the series is missing, b lies outside its
// capacity or the value is not finite.
std::optional<double> ValueAt(const Tbian* s, int b);

// A Trunc(dw) x 2 picture graded from `color` to black, left to right.
QImage BarGradient(int width, TColor color);

// A line from (x0, y0) to (x1, y1) with the canvas pen (end point not painted).
void Line(ICanvas& c, int x0, int y0, int x1, int y1);
// Intervals of a K-line pane's grid and value axis.
int GridIntervals(const DrawPass& p);
// Time axis of a time-share pane (lines every 30 or 240 slots, hh:mm labels).
void DrawTimeAxis(DrawPass& p);
// Value labels (and the time-share value lines) of the scale just computed.
void DrawValueAxes(DrawPass& p);
// Period separators and the K-line record (or close dots) of a pane that shows bars.
void DrawKLineUnderlay(DrawPass& p);

// The output layer: every record in list order (only the first when `onlyFirst`), each one
// skipped when it is malformed; then the signal marks of a K-line pane.
void DrawOutputs(DrawPass& pass, bool onlyFirst);
void DrawSignalMarks(DrawPass& pass);
// Record kinds drawn as bars: "drawkline", "btx", "twr".
void DrawKLineRecord(DrawPass& p, const OutputRecord& r);
void DrawTowerRecord(DrawPass& p, const OutputRecord& r);
void DrawReversalRecord(DrawPass& p, const OutputRecord& r);

// Overlays, in the order the pass draws them.
void DrawInfoLine(DrawPass& pass);
void DrawLegend(DrawPass& pass);
void DrawDateAxis(DrawPass& pass);
void DrawInfoBoard(DrawPass& pass);
void DrawKeyboardCrosshair(DrawPass& pass);
void DrawPeriodName(DrawPass& pass);

} // namespace tgsdraw
