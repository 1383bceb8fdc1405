#pragma once

#include <QString>

// Number and clock texts shared by the crosshair and the info board. Pure functions.

// A printf-style text with one "%[width][.digits]f" directive and literal text around it ("%%"
// is a percent sign): fixed notation rounded half away from zero, padded with blanks on the
// left to `width`. A format without a directive is returned as literal text.
QString PrintfFloat(const QString& format, double value);

// "hh:mm" with two digits each.
QString ClockText(int hour, int minute);

// True when clock times of the market type are shown as received; the other markets show them
// shifted by DisplayShiftHours.
bool ShowsLocalClock(const QString& marketType);
constexpr int DisplayShiftHours = 8;
// `hour` shifted for display, wrapped into 0..23.
int ShiftedHour(int hour);
