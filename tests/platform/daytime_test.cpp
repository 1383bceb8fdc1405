/*
 * Checks the day count: zero is 1899-12-30 midnight and the fraction is the time of day. Negative
 * values count straight back, so -0.25 is six hours before day zero.
 */
#include <gtest/gtest.h>

#include "platform/daytime.h"

TEST(DayTime, DayCountsRoundTrip) {
    struct Case {
        QDateTime value;
        double days;
    };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0), Qt::UTC), 1.5},
        {QDateTime(QDate(2013, 7, 16), QTime(6, 0), Qt::UTC), 41471.25},
        {QDateTime(QDate(1899, 12, 29), QTime(18, 0), Qt::UTC), -0.25},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(DateTimeToDays(c.value), c.days);
        EXPECT_EQ(DaysToDateTime(c.days), c.value);
    }
    // The zone of the value is ignored: its own date and time count.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(2013, 7, 16), QTime(6, 0))), 41471.25);
    // Within 1e-4 days, about 8.6 seconds, of the local clock.
    EXPECT_LT(std::abs(NowDays() - DateTimeToDays(QDateTime::currentDateTime())), 1e-4);
}
