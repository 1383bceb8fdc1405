/*
 * Converts between QDateTime values and fractional day counts from the epoch() date. The whole
 * days come from the date difference and the fraction from milliseconds into the day; the reverse
 * rounds to whole milliseconds before splitting them.
 */
#include "platform/daytime.h"

#include <cmath>

#include "platform/delphi.h"

namespace {
constexpr double kMsPerDay = 86400000.0;
QDate epoch() {
    return QDate(1899, 12, 30);
}
} // namespace

double DateTimeToDays(const QDateTime& value) {
    const double days = static_cast<double>(epoch().daysTo(value.date()));
    const double ms = static_cast<double>(value.time().msecsSinceStartOfDay());
    return days + ms / kMsPerDay;
}

QDateTime DaysToDateTime(double days) {
    const long long ms = Trunc64(std::floor(days * kMsPerDay + 0.5));
    // Floor division, so negative counts split correctly: ms = -1 gives wholeDays -1 and rest
    // 86399999, that is 1899-12-29 23:59:59.999.
    const long long wholeDays = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    const long long rest = ms - wholeDays * 86400000;
    return QDateTime(epoch().addDays(wholeDays),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)), Qt::UTC);
}

double NowDays() {
    return DateTimeToDays(QDateTime::currentDateTime());
}
