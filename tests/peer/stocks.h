#pragma once

#include <optional>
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
// portals tells the same story. Bars fall on trading days (Monday to Friday). `minutes` 0 gives
// days, other values below a day intraday bars of that many minutes in trading hours; the last
// of these is that of kStockToday. 7 * 1440 gives weeks and 30 * 1440 months, joined from the
// days and dated by their last day: completed periods only, as the broker's history files hold
// them, so the last is the week or month before kStockToday's.
std::vector<StockBar> StockBars(const std::string& code, int minutes, int count);
// The running week (7 * 1440) or month (30 * 1440) joined from its days before kStockToday, as
// the broker's "_tmp" file gives it; none when kStockToday opens the period (or for other
// values of `minutes`).
std::optional<StockBar> StockRunningBar(const std::string& code, int minutes);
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
