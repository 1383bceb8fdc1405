#pragma once

#include <QString>

#include "formula/marketclock.h"

// Number and clock texts shared by the crosshair and the info board. Pure functions.

// A printf-style text with one "%[width][.digits]f" directive and literal text around it ("%%"
// is a percent sign): fixed notation rounded half away from zero, padded with blanks on the
// left to `width`. A format without a directive is returned as literal text.
QString PrintfFloat(const QString& format, double value);

// "hh:mm" with two digits each.
QString ClockText(int hour, int minute);

