#pragma once

// How the clock times of a market's data are shown: the maker's servers send UTC, shown eight
// hours later; exchange instruments (2409, 2407) and stocks (0904) are sent in Beijing time and
// shown as received.

#include <QDate>
#include <QLatin1String>
#include <QString>

constexpr int DisplayShiftHours = 8;

// True when clock times of the market type are shown as received; the other markets show them
// shifted by DisplayShiftHours.
inline bool ShowsLocalClock(const QString& marketType) {
    return marketType == QLatin1String("2409") || marketType == QLatin1String("2407") ||
           marketType == QLatin1String("0904");
}

// `hour` shifted for display, wrapped into 0..23.
inline int ShiftedHour(int hour) {
    const int shifted = hour + DisplayShiftHours;
    return shifted >= 24 ? shifted - 24 : shifted;
}

// The calendar day a bar's shown time lies on: a shifted time shown before DisplayShiftHours
// lies on the day after the served date; an unshifted time keeps it.
inline QDate ShownDay(const QDate& served, bool shifted, int shownHour) {
    return shifted && shownHour < DisplayShiftHours ? served.addDays(1) : served;
}
