#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace peer {

// One instrument of the synthetic market.
struct Instrument {
    std::string Code;
    std::string Name;
    std::string MarketType; // "2409", "2407" or "24"
    double Base = 0;        // price level around which it moves
    int Decimals = 2;
    // Live state.
    double Open = 0, PrevClose = 0, Last = 0, High = 0, Low = 0;
    long long Volume = 0;
    std::deque<std::string> Ticks; // recent quote lines, oldest first
};

// A plausible market of the quote-list groups' instruments whose prices move as time passes:
// a seeded random walk advanced once per elapsed second. Thread-safe.
class Market {
public:
    explicit Market(std::uint64_t seed = 20130716);

    // Moves prices for the seconds elapsed since the last call (at least one step) and returns
    // the quote list: one 34-field line per instrument, CR LF after each.
    std::string QuoteList();
    // Moves every price one step (tests use it to force a change).
    void Step();
    // The last ticks (raw quote lines) of an instrument, at most `count`; empty when unknown.
    std::string RecentTicks(const std::string& code, size_t count);
    // Time-share lines of today up to the current minute; empty when unknown.
    std::string TodayTimeShare(const std::string& code);
    // Time-share lines of a past day (yyyymmdd); empty for weekends and unknown codes.
    std::string DayTimeShare(const std::string& code, const std::string& day);
    // Bar lines of a period suffix (m1 .. mn1): `count` bars ending now; empty when unknown.
    std::string Bars(const std::string& code, const std::string& suffix, int count);
    // Codes of all instruments in list order.
    std::vector<std::string> Codes() const;
    bool Knows(const std::string& code) const;

private:
    Instrument* find(const std::string& code);
    std::string quoteLine(const Instrument& item, long long nowSeconds) const;
    void step(Instrument& item);
    double noise(); // uniform in [-1, 1)

    mutable std::mutex m_mutex;
    std::vector<Instrument> m_items;
    std::uint64_t m_state;
    long long m_lastSecond = 0;
};

} // namespace peer
