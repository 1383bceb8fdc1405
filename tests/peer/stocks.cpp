// Synthetic stocks for the broker's and the portals' routes.
#include "stocks.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace peer {

namespace {

constexpr int kWeek = 7 * 1440;
constexpr int kMonth = 30 * 1440;
constexpr int kTradingPoints = 241;

double seedOf(const std::string& code) {
    unsigned value = 7;
    for (const unsigned char c : code)
        value = value * 31 + c;
    return static_cast<double>(value % 1000) / 100.0 + 5.0; // 5.00 .. 14.99
}

std::string dateText(std::tm tm) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

// The day `back` calendar days before today.
std::string daysBefore(int back) {
    std::tm tm{};
    tm.tm_year = 2013 - 1900;
    tm.tm_mon = 6;
    tm.tm_mday = 16 - back;
    tm.tm_hour = 12;
    std::mktime(&tm);
    return dateText(tm);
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
    const double base = seedOf(code);
    std::vector<StockBar> bars;
    bars.reserve(static_cast<size_t>(count));
    for (int k = count - 1; k >= 0; --k) {
        StockBar bar;
        const double t = static_cast<double>(k + 1);
        const double mid = base * (1.0 + 0.1 * std::sin(t / 9.0) + 0.03 * std::sin(t * 1.7));
        bar.Open = std::round(mid * 100.0) / 100.0;
        bar.Close = std::round(mid * (1.0 + 0.01 * std::sin(t * 2.3)) * 100.0) / 100.0;
        bar.High = std::max(bar.Open, bar.Close) + 0.05;
        bar.Low = std::min(bar.Open, bar.Close) - 0.05;
        bar.Volume = 10000.0 + 100.0 * (k % 37);
        bar.Amount = bar.Volume * bar.Close;
        if (minutes == 0 || minutes == kWeek || minutes == kMonth) {
            const int step = minutes == 0 ? 1 : (minutes == kWeek ? 7 : 30);
            bar.Date = daysBefore(k * step);
            bar.Time = 930;
        } else {
            const int perDay = 240 / minutes;
            bar.Date = daysBefore(k / perDay);
            bar.Time = tradingMinute((perDay - k % perDay) * minutes);
        }
        bars.push_back(bar);
    }
    return bars;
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
