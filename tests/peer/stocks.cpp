// Synthetic stocks for the broker's and the portals' routes.
#include "stocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace peer {

namespace {

using std::chrono::sys_days;

constexpr int kWeek = 7 * 1440;
constexpr int kMonth = 30 * 1440;
constexpr int kTradingPoints = 241;
// Trading days a week or a month holds at most.
constexpr int kWeekDays = 5;
constexpr int kMonthDays = 23;

double seedOf(const std::string& code) {
    unsigned value = 7;
    for (const unsigned char c : code)
        value = value * 31 + c;
    return static_cast<double>(value % 1000) / 100.0 + 5.0; // 5.00 .. 14.99
}

sys_days today() {
    return sys_days{std::chrono::year{2013} / 7 / 16};
}

std::string dateText(sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return text;
}

// The last `count` trading days (Monday to Friday) up to today, oldest first.
std::vector<sys_days> tradingDays(int count) {
    std::vector<sys_days> days(static_cast<size_t>(count));
    sys_days day = today();
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        while (std::chrono::weekday{day}.iso_encoding() > 5)
            day -= std::chrono::days{1};
        *it = day;
        day -= std::chrono::days{1};
    }
    return days;
}

// The first day of the week (its Monday) or of the month `day` falls in.
sys_days periodStart(sys_days day, int minutes) {
    if (minutes == kWeek)
        return day - std::chrono::days{std::chrono::weekday{day}.iso_encoding() - 1};
    const std::chrono::year_month_day ymd{day};
    return sys_days{ymd.year() / ymd.month() / 1};
}

// The shape of the bar `k` bars before the last one.
StockBar shapedBar(double base, int k) {
    StockBar bar;
    const double t = static_cast<double>(k + 1);
    const double mid = base * (1.0 + 0.1 * std::sin(t / 9.0) + 0.03 * std::sin(t * 1.7));
    bar.Open = std::round(mid * 100.0) / 100.0;
    bar.Close = std::round(mid * (1.0 + 0.01 * std::sin(t * 2.3)) * 100.0) / 100.0;
    bar.High = std::max(bar.Open, bar.Close) + 0.05;
    bar.Low = std::min(bar.Open, bar.Close) - 0.05;
    bar.Volume = 10000.0 + 100.0 * (k % 37);
    bar.Amount = bar.Volume * bar.Close;
    return bar;
}

// One bar of the day bars [first, last), dated by the last of them.
StockBar joined(std::vector<StockBar>::const_iterator first,
                std::vector<StockBar>::const_iterator last) {
    StockBar bar = *first;
    for (auto it = first + 1; it != last; ++it) {
        bar.High = std::max(bar.High, it->High);
        bar.Low = std::min(bar.Low, it->Low);
        bar.Close = it->Close;
        bar.Volume += it->Volume;
        bar.Amount += it->Amount;
        bar.Date = it->Date;
    }
    return bar;
}

struct PeriodBars {
    std::vector<StockBar> Closed;               // completed periods, oldest first
    std::optional<StockBar> RunningBeforeToday; // the running period up to yesterday
};

// Week or month bars made of the day bars, so that they tell the same story.
PeriodBars periodBars(const std::string& code, int minutes, int count) {
    const int span = (count + 2) * (minutes == kWeek ? kWeekDays : kMonthDays);
    const std::vector<sys_days> days = tradingDays(span);
    const std::vector<StockBar> dayBars = StockBars(code, 0, span);
    PeriodBars result;
    auto end = dayBars.end();
    size_t i = days.size();
    const sys_days running = periodStart(days.back(), minutes);
    // The running period: its days before today.
    while (i > 0 && periodStart(days[i - 1], minutes) == running)
        --i;
    if (dayBars.begin() + static_cast<long>(i) < end - 1)
        result.RunningBeforeToday = joined(dayBars.begin() + static_cast<long>(i), end - 1);
    end = dayBars.begin() + static_cast<long>(i);
    // Closed periods back from there; the oldest one, perhaps cut short, is left out.
    while (i > 0 && static_cast<int>(result.Closed.size()) < count) {
        const sys_days start = periodStart(days[i - 1], minutes);
        size_t first = i;
        while (first > 0 && periodStart(days[first - 1], minutes) == start)
            --first;
        if (first == 0)
            break;
        result.Closed.push_back(joined(dayBars.begin() + static_cast<long>(first), end));
        end = dayBars.begin() + static_cast<long>(first);
        i = first;
    }
    std::reverse(result.Closed.begin(), result.Closed.end());
    return result;
}

// hhmm of the i-th minute of the trading day (0 = 9:30, 121 = 13:01).
int tradingMinute(int i) {
    const int afternoon = i > 120 ? 1 : 0;
    const int x = i + 30 - 150 * afternoon;
    return (9 + 4 * afternoon + x / 60) * 100 + x % 60;
}

} // namespace

std::string Price2(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::vector<StockBar> StockBars(const std::string& code, int minutes, int count) {
    if (minutes == kWeek || minutes == kMonth)
        return periodBars(code, minutes, count).Closed;
    const double base = seedOf(code);
    const int perDay = minutes == 0 ? 1 : 240 / minutes;
    const std::vector<sys_days> days = tradingDays((count + perDay - 1) / perDay);
    std::vector<StockBar> bars;
    bars.reserve(static_cast<size_t>(count));
    for (int k = count - 1; k >= 0; --k) {
        StockBar bar = shapedBar(base, k);
        bar.Date = dateText(days[days.size() - 1 - static_cast<size_t>(k / perDay)]);
        bar.Time = minutes == 0 ? 930 : tradingMinute((perDay - k % perDay) * minutes);
        bars.push_back(bar);
    }
    return bars;
}

std::optional<StockBar> StockRunningBar(const std::string& code, int minutes) {
    if (minutes != kWeek && minutes != kMonth)
        return std::nullopt;
    return periodBars(code, minutes, 0).RunningBeforeToday;
}

std::vector<StockPoint> StockTimeShare(const std::string& code) {
    const double base = seedOf(code);
    std::vector<StockPoint> points;
    double volume = 0;
    for (int i = 0; i < kTradingPoints; ++i) {
        volume += 1000.0 + 10.0 * (i % 13);
        points.push_back(StockPoint{
            std::round(base * (1.0 + 0.02 * std::sin(i / 15.0)) * 100.0) / 100.0, volume});
    }
    return points;
}

} // namespace peer
