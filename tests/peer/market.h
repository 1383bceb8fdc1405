#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// One instrument of the synthetic market.
struct Instrument {
    std::string Code;
    std::string Name;
    std::string MarketType; // "2409", "2407" or "24"
    double Base = 0;        // price level around which it moves
    int Decimals = 2;
    std::uint64_t Seed = 0; // drawn from the code: the instrument's own price path
};

// OHLC and volume of one minute, one bar or one day.
struct Candle {
    double Open = 0, High = 0, Low = 0, Close = 0;
    long long Volume = 0;
};

// A plausible market of the quote-list groups' instruments. Each instrument follows one price
// path, a pure function of its code and the clock, from which every answer is cut: the quote
// list, the ticks, today's and past days' time-share, and the bars of every period. Clock times
// are those the maker's servers send: Beijing time for the quotes, ticks and bars of the exchange
// instruments (market types "2409" and "2407", trading 09:00 to 15:30), UTC for the others
// (trading around the clock), which the terminal shows eight hours later. Time-share minutes are
// UTC for every instrument (the exchange's 09:00 is 0100), the clock the terminal keys them by.
// Every calendar day trades, weekends too, so the demo moves on any day and its history holds
// what it showed: the maker instruments' day runs 00:00 to 23:59 UTC (08:00 to 07:59 in
// Beijing), the exchange's 09:00 to 15:30 in Beijing, and each day opens at the day before's
// close.
// Thread-safe.
class Market {
public:
    using Clock = std::function<long long()>; // seconds since 1970, UTC
    // Days whose minutes are kept once walked, the oldest walked dropped first.
    static constexpr size_t KeptDays = 512;

    // A market on the wall clock.
    Market();
    // A market on `clock` keeping the minutes of at most `keptDays` days (0: walks every day
    // anew at every answer).
    explicit Market(Clock clock, size_t keptDays = KeptDays);

    // The quote list at the current second: one 34-field line per instrument, CR LF after each.
    std::string QuoteList();
    // Moves the market's clock one second ahead of its source (tests use it to force a change).
    void Step();
    // The last ticks (quote lines of the last seconds of trading) of an instrument, at most
    // `count`, oldest first; empty when unknown.
    std::string RecentTicks(const std::string& code, size_t count);
    // Time-share lines of the current trading day up to the current minute (the last line is
    // that minute so far, the quote's minute in UTC); empty when unknown.
    std::string TodayTimeShare(const std::string& code);
    // Time-share lines of a day (yyyymmdd); empty for days after the current trading day and
    // unknown codes.
    std::string DayTimeShare(const std::string& code, const std::string& day);
    // Bar lines of a period suffix (m1 .. mn1): at most `count` bars ending with the running
    // one; empty when unknown. Minute bars carry the end of their span ("2359" for the last
    // span of a day), 1-minute bars their minute, longer bars the last day they hold.
    std::string Bars(const std::string& code, const std::string& suffix, int count);
    // Codes of all instruments in list order.
    std::vector<std::string> Codes() const;
    bool Knows(const std::string& code) const;
    // The current second of the market's clock.
    long long Now() const;

    // True for market types whose servers send Beijing time (which the terminal does not shift).
    static bool SendsBeijingTime(const std::string& marketType);

private:
    struct Moment;
    using Minutes = std::shared_ptr<const std::vector<Candle>>;
    using DayKey = std::pair<size_t, long long>; // instrument's index, day
    const Instrument* find(const std::string& code) const;
    Moment momentOf(const Instrument& item, long long utc) const;
    Minutes dayMinutes(const Instrument& item, long long day) const;
    Candle daySummary(const Instrument& item, long long day) const;
    std::vector<Candle> visibleMinutes(const Instrument& item, const Moment& at) const;
    std::string quoteLine(const Instrument& item, long long utc) const;
    std::string timeShare(const Instrument& item, long long day,
                          const std::vector<Candle>& minutes) const;

    Clock m_clock;
    long long m_ahead = 0; // seconds added by Step
    std::vector<Instrument> m_items;
    size_t m_keptDays = KeptDays;
    mutable std::mutex m_mutex; // guards m_days, m_minutes, m_walked and m_ahead
    mutable std::map<DayKey, Candle> m_days;
    mutable std::map<DayKey, Minutes> m_minutes;
    mutable std::deque<DayKey> m_walked; // keys of m_minutes, oldest first
};

} // namespace peer
