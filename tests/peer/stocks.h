#pragma once

#include <string>
#include <vector>

namespace peer {

// One bar of a synthetic stock.
struct StockBar {
    std::string Date; // yyyymmdd
    int Time = 0;     // hhmm (930 for day, week and month bars)
    double Open = 0, High = 0, Low = 0, Close = 0, Volume = 0, Amount = 0;
};

// A stock's bars, oldest first, all derived from its code so every family of the broker and the
// portals tells the same story. `minutes` 0 gives days, 7 * 1440 weeks and 30 * 1440 months;
// other values intraday bars of that many minutes in trading hours. The last bar is that of
// kStockToday.
std::vector<StockBar> StockBars(const std::string& code, int minutes, int count);
// Today's time-share of a stock: price and cumulative volume of points 0..240.
struct StockPoint {
    double Price = 0;
    double CumVolume = 0;
};
std::vector<StockPoint> StockTimeShare(const std::string& code);
// The trading day the synthetic stocks stand on.
inline constexpr const char* kStockToday = "20130716";
// A price with two decimals.
std::string Price2(double value);

} // namespace peer
