#pragma once

#include <optional>
#include <span>

#include <QString>
#include <QStringList>

class Tbian;

// Arithmetic and texts of the crosshair pass (TGP::PaintCursor), free of any window.

// Minute slots of a time-share day under the crosshair: 240 for stocks ("0904"), else 1440.
int CursorMinuteSlots(const QString& marketType);
// The minute slot under column `cursorX` of a time-share chart `chartWidth` wide (40-pixel
// strips on both sides): Trunc((cursorX - 40) / ((chartWidth - 80) / slotCount)). Nothing when
// the chart is too narrow to have slots or the quotient is no 32-bit number.
std::optional<int> CursorMinuteSlot(int cursorX, int chartWidth, int slotCount);
// Clock text of a minute slot: stocks trade 09:30-11:30 and 13:00-15:00 (slot 121 is 13:01),
// the other markets a day of 1440 slots from 08:00.
QString SlotClockText(int slot, const QString& marketType);
// Left edge, right edge and text column of the clock box centred on `cursorX`, kept right of
// the 40-pixel strip; `halfWidth` is half the box.
struct ClockBox {
    int Left = 0;
    int Right = 0;
    int TextX = 0;
};
ClockBox TimeLabelBox(int cursorX, int halfWidth);

// The window whose band of `heights` holds row `cursorY`, and the row within it. A row past
// every band falls to the last window.
struct CursorWindowHit {
    int Index = 0;
    int Y = 0;
};
CursorWindowHit CursorWindow(std::span<const int> heights, int cursorY);
// Scale value at row `y` of a window: scaleMax - (y - rowsAbove * lineHeight) / pixelsPerUnit.
// Nothing while the window has no scale (0 pixels per unit) or the result is no number.
std::optional<double> CursorValue(double scaleMax, double pixelsPerUnit, int y, int rowsAbove,
                                  int lineHeight);
// Distance of `value` from the previous close in per cent ("12.34%", "110.0%" past 100). Nothing
// when only the empty box is shown: the close lies outside the scale and the distance is 30 per
// cent or more.
std::optional<QString> CursorPercentText(double value, double prevClose, double scaleMin,
                                         double scaleMax);
// Date label of a K-line bar: "yyyy/mm/dd" for days and longer (period >= 7); for minute
// periods the date and the bar's clock time "yyyy/mm/dd hh:mm", shifted for display outside
// the local-clock markets (a shifted time before 08:00 belongs to the next day). '' without a
// date of a day bar or without a time of a minute bar.
QString BarDateLabel(std::optional<double> date, std::optional<double> time, int period,
                     const QString& marketType);

// The bar figures of the info line: open, high, low and close, then change and range against
// the previous close. The items stop at the first missing series; `Complete` is false when a
// series was missing or a figure could not be computed (the crosshair pass ends there).
struct InfoLine {
    QStringList Items;
    bool Complete = false;
};
InfoLine InfoLineItems(const QString& valueFormat, const Tbian* open, const Tbian* high,
                       const Tbian* low, const Tbian* close, int bar);
// The value of a legend line at `bar`: UPPERNAME:value in the window's value format. Nothing
// for a bar outside the series.
std::optional<QString> LegendValueText(const QString& name, const QString& valueFormat,
                                       const Tbian* series, int bar);
