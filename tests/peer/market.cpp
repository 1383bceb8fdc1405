/*
 * Builds every instrument's prices from one deterministic chain: closeOf gives each day's close
 * from seeded waves, walkDay bends a seeded random walk from the previous close to that close and
 * cuts it into session minutes, and every public answer slices those minutes. momentOf maps a UTC
 * second to the instrument's trading day, minute index and second, and visibleMinutes trims that
 * day to the moment with its last minute partly formed. Walked days are cached in m_minutes with
 * oldest-first eviction, and day summaries in m_days, both under m_mutex, while the walks
 * themselves run outside the lock. Answers are CR LF separated text: quote lines, time-share lines
 * with cumulative volume, and bars of minute, day, week and month periods.
 */
#include "market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <optional>
#include <sstream>

#include "platform/delphi.h"

namespace peer {

namespace {

constexpr long long kSecondsPerDay = 86400;
constexpr long long kBeijingOffset = 8 * 3600;
constexpr int kBeijingOffsetMinutes = 8 * 60;
// With kExchangeMinutes these give session indexes 0 to 390, that is minutes 540 (09:00) through
// 930 (15:30) inclusive.
constexpr int kExchangeFirstMinute = 9 * 60;      // 09:00
constexpr int kExchangeMinutes = 6 * 60 + 31;     // to 15:30
constexpr int kLastMinuteOfDay = 24 * 60 - 1;     // 23:59, the label of a day's last span
// Bars walks back at most this many days, today included.
constexpr long long kHistoryDays = 3660;          // bars reach about ten years back
// Per-minute step sizes are these fractions of Base, larger for the exchange instruments.
constexpr double kMinuteMove = 0.00022;           // typical move per minute, relative
constexpr double kExchangeMinuteMove = 0.0004;
constexpr int kLastSecond = 59;

// Copied field by field into an Instrument by the constructor; decimals fixes the price grid every
// price is rounded to.
struct Seed {
    const char* code;
    const char* name;
    const char* type;
    double base;
    int decimals;
};

// The instruments of the quote list's groups.
const Seed kSeeds[] = {
    {"GOLD", "现货黄金", "24", 1285.40, 2},    {"SILVER", "现货白银", "24", 19.62, 3},
    {"XPT_USD", "现货铂金", "24", 1412.50, 2}, {"XPD_USD", "现货钯金", "24", 731.80, 2},
    {"SILVERTJ", "津白银", "2407", 4185, 0},   {"XPTTJ", "津铂金", "2407", 298.60, 2},
    {"XPDTJ", "津钯金", "2407", 158.40, 2},    {"AgTD", "白银T+D", "2409", 4102, 0},
    {"AuTD", "黄金T+D", "2409", 262.35, 2},    {"Au9995", "黄金9995", "2409", 261.80, 2},
    {"Au9999", "黄金9999", "2409", 262.10, 2}, {"Au100g", "黄金100g", "2409", 262.90, 2},
    {"EURUSD", "欧元美元", "24", 1.3042, 4},   {"GBPUSD", "英镑美元", "24", 1.5118, 4},
    {"USDJPY", "美元日元", "24", 99.46, 2},    {"AUDUSD", "澳元美元", "24", 0.9146, 4},
    {"USDCAD", "美元加元", "24", 1.0398, 4},   {"USDCHF", "美元瑞郎", "24", 0.9487, 4},
    {"NZDUSD", "纽元美元", "24", 0.7921, 4},   {"DXY", "美元指数", "24", 83.52, 2},
    {"USOIL", "美原油", "24", 105.86, 2},      {"UKOIL", "布伦特原油", "24", 108.12, 2},
    {"901001", "贵银1千克", "24", 4176, 0},    {"903001", "贵银15千克", "24", 4178, 0},
    {"905001", "贵银30千克", "24", 4177, 0},   {"907001", "贵银100千克", "24", 4179, 0},
    {"801014", "贵金1千克", "24", 262.40, 2},  {"803014", "贵金15千克", "24", 262.50, 2},
    {"805014", "贵金30千克", "24", 262.45, 2}, {"807014", "贵金100千克", "24", 262.55, 2},
};

// Turns nearby inputs such as consecutive counters or day numbers into unrelated 64-bit values,
// which unit and Rng depend on.
std::uint64_t mix(std::uint64_t x) { // splitmix64 finaliser
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A uniform number in [-1, 1) from a 64-bit value.
double unit(std::uint64_t x) {
    // The top 53 bits divided by 2^52 fall in [0, 2), so subtracting 1 gives [-1, 1).
    return static_cast<double>(mix(x) >> 11) / 4503599627370496.0 - 1.0;
}

// Counter based: next hashes the current state and then increments it, so one seed always yields
// the same sequence.
struct Rng {
    std::uint64_t state;
    double next() { return unit(state++); }
};

// The same code always gives the same seed, so an instrument's price path depends only on its code
// and the clock.
std::uint64_t codeSeed(const std::string& code) {
    std::uint64_t h = 1469598103934665603ULL; // FNV-1a: stable across runs and builds
    for (const char c : code)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h;
}

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Rounds to the instrument's price grid, e.g. 1285.456 with 2 decimals gives 1285.46.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Rounds towards minus infinity, unlike plain division: floorDiv(-1, 86400) is -1, so a second
// before 1970 lands on day -1, not day 0.
long long floorDiv(long long a, long long b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Calendar fields of midnight UTC of a day number; dateText and the bar grouping read them.
std::tm dayTm(long long day) {
    const std::time_t t = static_cast<std::time_t>(day * kSecondsPerDay);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

std::string dateText(long long day) {
    const std::tm tm = dayTm(day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

// Accepts only eight digits yyyymmdd and returns the day number counted from 1970, which timegm
// gives as a multiple of 86400 seconds.
std::optional<long long> dayOfText(const std::string& text) {
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(6, 2));
    return floorDiv(static_cast<long long>(timegm(&tm)), kSecondsPerDay);
}

// Minute of day to hhmm, e.g. 60 gives "0100" and 1439 gives "2359".
std::string minuteText(int minute) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d%02d", minute / 60, minute % 60);
    return text;
}

// Exchange instruments trade 391 minutes from 09:00 on a clock eight hours ahead of UTC; the
// others trade all 1440 minutes from 00:00 UTC.
bool exchangeClock(const Instrument& item) {
    return Market::SendsBeijingTime(item.MarketType);
}
int firstMinute(const Instrument& item) {
    return exchangeClock(item) ? kExchangeFirstMinute : 0;
}
int sessionMinutes(const Instrument& item) {
    return exchangeClock(item) ? kExchangeMinutes : kLastMinuteOfDay + 1;
}
long long clockOffset(const Instrument& item) {
    return exchangeClock(item) ? kBeijingOffset : 0;
}
// The time-share of market types 2409 and 2407 runs on the terminal's minute grid, eight hours
// behind their Beijing quotes (09:00 is minute 0100), as the store keys their quote minutes.
int timeShareMinute(const Instrument& item, int minute) {
    // E.g. an exchange minute of 540 (09:00 Beijing) becomes (540 - 480 + 1440) % 1440 = 60,
    // written "0100"; adding grid keeps the result from going negative.
    const bool shifted = item.MarketType == "2409" || item.MarketType == "2407";
    const int grid = kLastMinuteOfDay + 1;
    return shifted ? (minute - kBeijingOffsetMinutes + grid) % grid : minute;
}

// The closing level of a day: waves of several lengths with phases of the instrument's own, the
// longer ones larger, as a random walk would wander, and a little daily noise.
double closeOf(const Instrument& item, long long day) {
    // Each wave's amplitude grows with the square root of its period: 0.005 for the 7-day wave,
    // about 0.049 for the 673-day one.
    constexpr double kPeriods[] = {7, 17, 37, 79, 163, 331, 673};
    constexpr double kShortWave = 0.005;
    const double d = static_cast<double>(day);
    // The noise term hashes the day itself, so it differs from day to day but is the same at each
    // call for one day.
    double level = 1.0 + 0.004 * unit(item.Seed ^ mix(static_cast<std::uint64_t>(day)));
    for (size_t k = 0; k < std::size(kPeriods); ++k) {
        // The phase depends only on the seed and the wave's index, so each instrument keeps its
        // own fixed phase for every wave.
        const double phase = unit(item.Seed + k) * std::numbers::pi;
        level += kShortWave * std::sqrt(kPeriods[k] / kPeriods[0]) *
                 std::sin(2 * std::numbers::pi * d / kPeriods[k] + phase);
    }
    return rounded(item.Base * level, item.Decimals);
}

// Within a minute the price runs open -> first extreme -> second extreme -> close.
double priceAt(const Candle& minute, int second, int decimals) {
    // A rising minute dips to its low first and then climbs to its high; a falling one does the
    // reverse.
    const bool lowFirst = minute.Close >= minute.Open;
    const double points[] = {minute.Open, lowFirst ? minute.Low : minute.High,
                             lowFirst ? minute.High : minute.Low, minute.Close};
    const int times[] = {0, 20, 40, kLastSecond};
    for (int k = 1; k < 4; ++k)
        if (second <= times[k]) {
            // E.g. open 100, low 98, rising: second 10 lies halfway between 0 and 20, so the price
            // is 99.
            const double f = static_cast<double>(second - times[k - 1]) / (times[k] - times[k - 1]);
            return rounded(points[k - 1] + (points[k] - points[k - 1]) * f, decimals);
        }
    return minute.Close;
}

// The minute as it stood at `second`.
Candle partialMinute(const Candle& minute, int second, int decimals) {
    // Starts flat at the open so that second 0 shows only the open; the loop widens the range
    // second by second.
    Candle c{minute.Open, minute.Open, minute.Open, minute.Open, 0};
    for (int t = 0; t <= second; ++t) {
        const double p = priceAt(minute, t, decimals);
        c.High = std::max(c.High, p);
        c.Low = std::min(c.Low, p);
        c.Close = p;
    }
    // Volume accrues evenly over the 60 seconds: at second 29 the minute shows 30/60 of its
    // volume.
    c.Volume = minute.Volume * (second + 1) / (kLastSecond + 1);
    return c;
}

// With first set the candle is replaced, so a default-constructed candle can start a bar or a
// group.
void extend(Candle& into, const Candle& c, bool first) {
    if (first) {
        into = c;
        return;
    }
    into.High = std::max(into.High, c.High);
    into.Low = std::min(into.Low, c.Low);
    into.Close = c.Close;
    into.Volume += c.Volume;
}

// An empty list gives an all-zero candle; the vectors passed here always hold at least one minute.
Candle joined(const std::vector<Candle>& candles) {
    Candle all;
    for (size_t i = 0; i < candles.size(); ++i)
        extend(all, candles[i], i == 0);
    return all;
}

// One CSV line: date, time, open, high, low, close and volume.
std::string barLine(const std::string& date, const std::string& time, const Candle& c,
                    int decimals) {
    return date + "," + time + "," + fixed(c.Open, decimals) + "," + fixed(c.High, decimals) +
           "," + fixed(c.Low, decimals) + "," + fixed(c.Close, decimals) + "," +
           std::to_string(c.Volume);
}

struct Period {
    const char* suffix;
    int minutes; // 0 for day, week and month
    char group;  // 'd', 'w', 'm' for the day periods
};
// The suffixes Bars accepts; a minute period's length decides where its spans split, a group
// letter how days are merged.
constexpr Period kPeriods[] = {
    {"m1", 1, 0},   {"m5", 5, 0},   {"m15", 15, 0},  {"m30", 30, 0},  {"h1", 60, 0},
    {"m240", 240, 0}, {"d1", 0, 'd'}, {"w1", 0, 'w'}, {"mn1", 0, 'm'},
};

} // namespace

// Where the market stands for one instrument: the trading day shown and its running minute.
// Outside the session the last second of the last session stands.
struct Market::Moment {
    long long Day = 0;
    int Minute = 0; // index within the session
    int Second = 0;
};

// Delegates with the wall clock in whole seconds and the default KeptDays.
Market::Market() : Market([] { return static_cast<long long>(std::time(nullptr)); }) {}

// Instruments keep kSeeds order; their index in m_items becomes the first half of each cache key.
Market::Market(Clock clock, size_t keptDays) : m_clock(std::move(clock)), m_keptDays(keptDays) {
    for (const Seed& s : kSeeds) {
        Instrument item;
        item.Code = s.code;
        item.Name = s.name;
        item.MarketType = s.type;
        item.Base = s.base;
        item.Decimals = s.decimals;
        item.Seed = codeSeed(s.code);
        m_items.push_back(item);
    }
}

bool Market::SendsBeijingTime(const std::string& marketType) {
    return marketType == "2409" || marketType == "2407" || marketType == "0904";
}

// Step's seconds are added to every reading of the clock, so each Step moves all answers one
// second on.
long long Market::Now() const {
    std::lock_guard lock(m_mutex);
    return m_clock() + m_ahead;
}

void Market::Step() {
    std::lock_guard lock(m_mutex);
    ++m_ahead;
}

// Linear scan of the instruments; nullptr for an unknown code, which every public method checks.
const Instrument* Market::find(const std::string& code) const {
    for (const Instrument& item : m_items)
        if (item.Code == code)
            return &item;
    return nullptr;
}

bool Market::Knows(const std::string& code) const {
    return find(code) != nullptr;
}

std::vector<std::string> Market::Codes() const {
    std::vector<std::string> codes;
    for (const Instrument& item : m_items)
        codes.push_back(item.Code);
    return codes;
}

// E.g. an exchange instrument at 00:30 UTC is at 08:30 Beijing, index 510 - 540 = -30, so it
// answers with yesterday's minute 390 at second 59; the other instruments have no gap and so are
// always inside their session.
Market::Moment Market::momentOf(const Instrument& item, long long utc) const {
    const long long local = utc + clockOffset(item);
    const long long today = floorDiv(local, kSecondsPerDay);
    const long long secondOfDay = local - today * kSecondsPerDay;
    const int index = static_cast<int>(secondOfDay / 60) - firstMinute(item);
    const int count = sessionMinutes(item);
    if (index < 0)
        return {today - 1, count - 1, kLastSecond};
    if (index >= count)
        return {today, count - 1, kLastSecond};
    return {today, index, static_cast<int>(secondOfDay % 60)};
}

namespace {

// The whole session of a day: a walk bent so that it runs from the previous close to the day's
// close, cut into minutes on the instrument's price grid.
std::vector<Candle> walkDay(const Instrument& item, long long day) {
    // The same instrument and day always give the same minutes, so caching them changes no answer.
    const int count = sessionMinutes(item);
    const double sigma = item.Base * (exchangeClock(item) ? kExchangeMinuteMove : kMinuteMove);
    const double open = closeOf(item, day - 1);
    const double close = closeOf(item, day);
    // The seed mixes in the day, so each day has its own walk.
    Rng rng{item.Seed ^ mix(static_cast<std::uint64_t>(day) * 7919)};
    std::vector<double> walk(static_cast<size_t>(count) + 1, 0.0);
    for (size_t i = 1; i < walk.size(); ++i)
        walk[i] = walk[i - 1] + rng.next() * sigma * 1.7;
    // Subtracting bend * (i + 1) / count spreads the difference evenly, so the last close is open
    // + walk.back() - bend = close, and the day ends exactly at closeOf(day).
    const double bend = walk.back() - (close - open);
    std::vector<Candle> minutes(static_cast<size_t>(count));
    double previous = open;
    for (size_t i = 0; i < minutes.size(); ++i) {
        Candle& m = minutes[i];
        // Each minute opens at the previous minute's close, and the first at the previous day's
        // close.
        m.Open = previous;
        m.Close = rounded(open + walk[i + 1] - bend * static_cast<double>(i + 1) / count,
                          item.Decimals);
        // High and low reach beyond the open and close by up to 0.8 sigma, never inside them.
        m.High = rounded(std::max(m.Open, m.Close) + std::fabs(rng.next()) * sigma * 0.8,
                         item.Decimals);
        m.Low = rounded(std::min(m.Open, m.Close) - std::fabs(rng.next()) * sigma * 0.8,
                        item.Decimals);
        // Volume is 20 plus up to 300 times a random magnitude.
        m.Volume = 20 + Trunc64(std::fabs(rng.next()) * 300);
        previous = m.Close;
    }
    return minutes;
}

} // namespace

// Every answer cuts its minutes from a day's walk, and a walk costs a few pow calls a minute: a
// day is walked once while it stays among the last kept.
Market::Minutes Market::dayMinutes(const Instrument& item, long long day) const {
    // The index comes from pointer arithmetic, so item must be an element of m_items, which the
    // constructor alone fills.
    const DayKey key(static_cast<size_t>(&item - m_items.data()), day);
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_minutes.find(key); found != m_minutes.end())
            return found->second;
    }
    // The walk runs outside the lock, so other threads are not held up while a day is walked.
    auto walked = std::make_shared<const std::vector<Candle>>(walkDay(item, day));
    // With keptDays 0 nothing is stored, and the next call walks the day again.
    if (m_keptDays == 0)
        return walked;
    std::lock_guard lock(m_mutex);
    if (!m_minutes.emplace(key, walked).second)
        return walked; // another thread walked it meanwhile, to the same minutes
    m_walked.push_back(key);
    // Oldest-first eviction: with keptDays 512 the 513th walked day drops the first one walked,
    // whatever has been read since.
    if (m_walked.size() > m_keptDays) {
        m_minutes.erase(m_walked.front());
        m_walked.pop_front();
    }
    return walked;
}

// Summaries sit in m_days, apart from the m_keptDays limit, so a day's summary stays available
// after its minutes are evicted.
Candle Market::daySummary(const Instrument& item, long long day) const {
    const DayKey key(static_cast<size_t>(&item - m_items.data()), day);
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_days.find(key); found != m_days.end())
            return found->second;
    }
    const Candle summary = joined(*dayMinutes(item, day));
    std::lock_guard lock(m_mutex);
    m_days.emplace(key, summary);
    return summary;
}

std::vector<Candle> Market::visibleMinutes(const Instrument& item, const Moment& at) const {
    const Minutes day = dayMinutes(item, at.Day);
    // at.Minute lies within the session by momentOf, so the copy stays inside the day's minutes.
    std::vector<Candle> minutes(day->begin(), day->begin() + at.Minute + 1);
    minutes.back() = partialMinute(minutes.back(), at.Second, item.Decimals);
    return minutes;
}

// 34 fields: code, name, open, previous close, last, high, low, previous close again, 0, volume,
// 0, five bids, five asks, ten sizes, date, time and market type.
std::string Market::quoteLine(const Instrument& item, long long utc) const {
    const Moment at = momentOf(item, utc);
    const Candle today = joined(visibleMinutes(item, at));
    const double prevClose = closeOf(item, at.Day - 1);
    const int d = item.Decimals;
    // One step of the price grid, e.g. 0.01 for 2 decimals; bids sit one to five steps below the
    // last price and asks one to five above.
    const double tickSize = std::pow(10.0, -d);
    std::ostringstream line;
    line << item.Code << ',' << item.Name << ',' << fixed(today.Open, d) << ','
         << fixed(prevClose, d) << ',' << fixed(today.Close, d) << ',' << fixed(today.High, d)
         << ',' << fixed(today.Low, d) << ',' << fixed(prevClose, d) << ",0," << today.Volume
         << ",0";
    for (int level = 1; level <= 5; ++level)
        line << ',' << fixed(today.Close - level * tickSize, d);
    for (int level = 1; level <= 5; ++level)
        line << ',' << fixed(today.Close + level * tickSize, d);
    // The sizes vary only with the volume, so they change as the day runs.
    for (int level = 1; level <= 10; ++level)
        line << ',' << (level * 7 + today.Volume % 13);
    const std::tm tm = dayTm(at.Day);
    // Date and time are on the instrument's own clock, Beijing for the exchange instruments and
    // UTC for the others, unlike the time-share minutes.
    const int minute = firstMinute(item) + at.Minute;
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", minute / 60, minute % 60, at.Second);
    line << ',' << date << ',' << time << ',' << item.MarketType;
    return line.str();
}

// Each line is a bar line with the day's volume so far, followed by the average price so far:
// closes weighted by volume.
std::string Market::timeShare(const Instrument& item, long long day,
                              const std::vector<Candle>& minutes) const {
    const std::string date = dateText(day);
    long long volume = 0;
    double amount = 0;
    std::string out;
    for (size_t i = 0; i < minutes.size(); ++i) {
        const Candle& m = minutes[i];
        volume += m.Volume;
        amount += m.Close * static_cast<double>(m.Volume);
        // Before any volume the average falls back to the minute's close.
        const double average = volume > 0 ? amount / static_cast<double>(volume) : m.Close;
        // The volume field is cumulative over the day.
        Candle shown = m;
        shown.Volume = volume;
        // The minute label goes through timeShareMinute, so exchange lines are keyed on the UTC
        // grid.
        const int minute = timeShareMinute(item, firstMinute(item) + static_cast<int>(i));
        out += barLine(date, minuteText(minute), shown, item.Decimals) +
               "," + fixed(rounded(average, item.Decimals), item.Decimals) + "\r\n";
    }
    return out;
}

// One reading of Now serves every line, so all instruments show the same second.
std::string Market::QuoteList() {
    const long long now = Now();
    std::string out;
    for (const Instrument& item : m_items)
        out += quoteLine(item, now) + "\r\n";
    return out;
}

std::string Market::RecentTicks(const std::string& code, size_t count) {
    const Instrument* item = find(code);
    if (!item)
        return {};
    // The last seconds of trading: now, or the end of the last session.
    const Moment at = momentOf(*item, Now());
    // Converts the moment back to UTC seconds, so that walking back second by second hits
    // quoteLine's own times.
    const long long last = at.Day * kSecondsPerDay +
                           (firstMinute(*item) + at.Minute) * 60LL + at.Second -
                           clockOffset(*item);
    std::vector<std::string> lines;
    for (long long t = last - static_cast<long long>(count) + 1; t <= last; ++t) {
        std::string line = quoteLine(*item, t);
        // Equal consecutive lines are dropped, so fewer than count lines can come back: just after
        // 09:00:05 the seconds before the open all repeat the last close.
        if (lines.empty() || lines.back() != line)
            lines.push_back(std::move(line));
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\r\n";
    return out;
}

std::string Market::TodayTimeShare(const std::string& code) {
    const Instrument* item = find(code);
    if (!item)
        return {};
    const Moment at = momentOf(*item, Now());
    return timeShare(*item, at.Day, visibleMinutes(*item, at));
}

std::string Market::DayTimeShare(const std::string& code, const std::string& day) {
    const Instrument* item = find(code);
    const std::optional<long long> asked = dayOfText(day);
    if (!item || !asked)
        return {};
    const Moment at = momentOf(*item, Now());
    // The current day shows only its minutes so far, with the last one partial; past days are
    // served whole from the cache.
    if (*asked == at.Day)
        return timeShare(*item, at.Day, visibleMinutes(*item, at));
    if (*asked > at.Day)
        return {}; // nothing yet of days to come
    return timeShare(*item, *asked, *dayMinutes(*item, *asked));
}

std::string Market::Bars(const std::string& code, const std::string& suffix, int count) {
    const Instrument* item = find(code);
    const auto period = std::find_if(std::begin(kPeriods), std::end(kPeriods),
                                     [&](const Period& p) { return suffix == p.suffix; });
    // Unknown codes, unknown suffixes and counts of zero or less give an empty answer.
    if (!item || period == std::end(kPeriods) || count <= 0)
        return {};
    const size_t wanted = static_cast<size_t>(count);
    const Moment at = momentOf(*item, Now());
    std::vector<std::string> lines; // newest first
    long long day = at.Day;
    // The loops stop before reaching this day.
    const long long oldest = at.Day - kHistoryDays;

    if (period->minutes > 0) {
        const int n = period->minutes;
        for (; day > oldest && lines.size() < wanted; --day) {
            // Today's minutes come from visibleMinutes, so the running bar is cut at the current
            // second; earlier days come whole from the cache.
            const Minutes kept = day == at.Day ? nullptr : dayMinutes(*item, day);
            const std::vector<Candle> running = kept ? std::vector<Candle>()
                                                     : visibleMinutes(*item, at);
            const std::vector<Candle>& minutes = kept ? *kept : running;
            const std::string date = dateText(day);
            std::vector<std::string> dayLines;
            Candle bar;
            for (size_t i = 0; i < minutes.size(); ++i) {
                const int minute = firstMinute(*item) + static_cast<int>(i);
                const int span = minute / n;
                // A bar starts at a day's first minute or where the previous minute falls in
                // another span, e.g. with n 15 at minutes 540, 555 and 570.
                extend(bar, minutes[i], i == 0 || (minute - 1) / n != span);
                const bool spanEnds =
                    i + 1 == minutes.size() || (minute + 1) / n != span;
                if (!spanEnds)
                    continue;
                // Labels give the span's end: with n 60 minute 0 to 59 is labelled "0100", and a
                // day's last span ends at 1440, clamped to 1439 ("2359").
                const int label = n == 1 ? minute : std::min((span + 1) * n, kLastMinuteOfDay);
                dayLines.push_back(barLine(date, minuteText(label), bar, item->Decimals));
            }
            // dayLines run oldest first within the day, so they are appended reversed to keep
            // lines newest first.
            lines.insert(lines.end(), dayLines.rbegin(), dayLines.rend());
        }
    } else {
        // Day bars, grouped into weeks (Monday to Sunday) or months; a group carries the date
        // of its last day.
        const auto groupOf = [&](long long d) -> long long {
            // Day 0 was a Thursday, so adding 3 starts each group on a Monday: day -3 (Monday)
            // through day 3 (Sunday) all give group 0.
            if (period->group == 'w')
                return floorDiv(d + 3, 7);
            if (period->group == 'm') {
                const std::tm tm = dayTm(d);
                // Year times 12 plus month is unique for each calendar month.
                return tm.tm_year * 12LL + tm.tm_mon;
            }
            return d;
        };
        std::optional<long long> group;
        long long groupDay = 0;
        Candle bar;
        const auto flush = [&] {
            if (group)
                lines.push_back(barLine(dateText(groupDay), "0000", bar, item->Decimals));
        };
        for (; day > oldest; --day) {
            const Candle today = day == at.Day ? joined(visibleMinutes(*item, at))
                                               : daySummary(*item, day);
            // Walking back, the first day seen of a group is its latest one: it sets the close,
            // the date and the starting bar; earlier days widen it.
            if (group != groupOf(day)) {
                flush();
                // The check comes after flushing, so the break happens only once the last group
                // needed is complete and before a new one starts.
                if (lines.size() >= wanted)
                    break;
                group = groupOf(day);
                groupDay = day;
                bar = today;
                continue;
            }
            // Walking backwards: the earlier day gives the open, the later one the close.
            bar.Open = today.Open;
            bar.High = std::max(bar.High, today.High);
            bar.Low = std::min(bar.Low, today.Low);
            bar.Volume += today.Volume;
        }
        // When history runs out the oldest group is still open and is flushed here; after a break
        // it has already been flushed.
        if (lines.size() < wanted && day <= oldest)
            flush();
    }
    // The minute branch adds whole days, so it can overshoot; trimming keeps the newest wanted
    // bars.
    if (lines.size() > wanted)
        lines.resize(wanted);
    std::string out;
    // lines are newest first, so reading them backwards puts the answer oldest first.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        out += *line + "\r\n";
    return out;
}

} // namespace peer
