#include "market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/delphi.h"

namespace peer {

namespace {

constexpr size_t kTickMemory = 120;
constexpr long long kMaxCatchUpSteps = 60;
constexpr double kStepFraction = 0.0004; // typical move per step, relative to the price
constexpr int kSecondsPerDay = 86400;
constexpr int kBeijingOffset = 8 * 3600;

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

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A small deterministic generator for texts derived from a name (bars, past days).
struct Walk {
    std::uint64_t state;
    explicit Walk(const std::string& key) : state(std::hash<std::string>{}(key) | 1) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<double>(state % 2000001) / 1000000.0 - 1.0;
    }
};

std::tm utcOf(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

std::string dateText(const std::tm& tm) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

std::string minuteText(int minute) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d%02d", minute / 60, minute % 60);
    return text;
}

// One minute or bar line: date, time, open, high, low, close, volume (and average).
std::string barLine(const std::string& date, const std::string& time, double open, double close,
                    double spread, long long volume, int decimals, bool withAverage) {
    const double high = std::max(open, close) + spread;
    const double low = std::min(open, close) - spread;
    std::string line = date + "," + time + "," + fixed(open, decimals) + "," +
                       fixed(high, decimals) + "," + fixed(low, decimals) + "," +
                       fixed(close, decimals) + "," + std::to_string(volume);
    if (withAverage)
        line += "," + fixed((open + close) / 2, decimals);
    return line;
}

// A series of `count` minute or bar lines walking from `start`; `stamp` names line i. With an
// `end` price the walk is bent gradually so that its last close is that price, which keeps
// today's lines in step with the live quote.
template <typename Stamp>
std::string walkLines(Walk& walk, double start, int decimals, int count, bool withAverage,
                      Stamp stamp, std::optional<double> end = std::nullopt) {
    std::vector<double> closes(static_cast<size_t>(std::max(count, 0)));
    double price = start;
    for (double& close : closes) {
        price *= 1.0 + walk.next() * kStepFraction * 3;
        close = price;
    }
    if (end && count > 1 && price > 0) {
        const double ratio = *end / price;
        for (int i = 0; i < count; ++i)
            closes[static_cast<size_t>(i)] *= std::pow(ratio, static_cast<double>(i) / (count - 1));
    } else if (end && count == 1) {
        closes[0] = *end;
    }
    std::string out;
    double open = start;
    for (int i = 0; i < count; ++i) {
        const double close = closes[static_cast<size_t>(i)];
        const double spread = std::fabs(walk.next()) * start * kStepFraction;
        const auto volume = Trunc64(50 + std::fabs(walk.next()) * 500);
        const auto [date, time] = stamp(i);
        out += barLine(date, time, open, close, spread, volume, decimals, withAverage) + "\r\n";
        open = close;
    }
    return out;
}

} // namespace

Market::Market(std::uint64_t seed) : m_state(seed | 1) {
    for (const Seed& s : kSeeds) {
        Instrument item;
        item.Code = s.code;
        item.Name = s.name;
        item.MarketType = s.type;
        item.Base = s.base;
        item.Decimals = s.decimals;
        item.PrevClose = s.base;
        item.Open = s.base * (1.0 + noise() * kStepFraction * 5);
        item.Last = item.High = item.Low = item.Open;
        m_items.push_back(item);
    }
}

double Market::noise() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return static_cast<double>(m_state % 2000001) / 1000000.0 - 1.0;
}

void Market::step(Instrument& item) {
    // A walk pulled gently back toward the base level.
    const double pull = (item.Base - item.Last) / item.Base * 0.05;
    item.Last *= 1.0 + noise() * kStepFraction + pull * kStepFraction;
    item.High = std::max(item.High, item.Last);
    item.Low = std::min(item.Low, item.Last);
    item.Volume += 1 + Trunc64(std::fabs(noise()) * 40);
}

std::string Market::quoteLine(const Instrument& item, long long nowSeconds) const {
    const int d = item.Decimals;
    const double tickSize = std::pow(10.0, -d);
    std::ostringstream line;
    line << item.Code << ',' << item.Name << ',' << fixed(item.Open, d) << ','
         << fixed(item.PrevClose, d) << ',' << fixed(item.Last, d) << ',' << fixed(item.High, d)
         << ',' << fixed(item.Low, d) << ',' << fixed(item.PrevClose, d) << ",0," << item.Volume
         << ",0";
    for (int level = 1; level <= 5; ++level)
        line << ',' << fixed(item.Last - level * tickSize, d);
    for (int level = 1; level <= 5; ++level)
        line << ',' << fixed(item.Last + level * tickSize, d);
    for (int level = 1; level <= 10; ++level)
        line << ',' << (level * 7 + item.Volume % 13);
    // The exchange instruments report Beijing time, the others GMT.
    const bool beijing = item.MarketType == "2409" || item.MarketType == "2407";
    const std::tm tm = utcOf(nowSeconds + (beijing ? kBeijingOffset : 0));
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    line << ',' << date << ',' << time << ',' << item.MarketType;
    return line.str();
}

std::string Market::QuoteList() {
    std::lock_guard lock(m_mutex);
    const long long now = std::time(nullptr);
    const long long steps =
        m_lastSecond == 0 ? 1 : std::clamp(now - m_lastSecond, 0LL, kMaxCatchUpSteps);
    m_lastSecond = now;
    std::string out;
    for (Instrument& item : m_items) {
        for (long long s = 0; s < steps; ++s)
            if (noise() > -0.2) // some instruments stay still in a second
                step(item);
        std::string line = quoteLine(item, now);
        if (item.Ticks.empty() || item.Ticks.back() != line) {
            item.Ticks.push_back(line);
            if (item.Ticks.size() > kTickMemory)
                item.Ticks.pop_front();
        }
        out += line + "\r\n";
    }
    return out;
}

void Market::Step() {
    std::lock_guard lock(m_mutex);
    for (Instrument& item : m_items)
        step(item);
}

Instrument* Market::find(const std::string& code) {
    for (Instrument& item : m_items)
        if (item.Code == code)
            return &item;
    return nullptr;
}

bool Market::Knows(const std::string& code) const {
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const Instrument& i) { return i.Code == code; });
}

std::vector<std::string> Market::Codes() const {
    std::vector<std::string> codes;
    for (const Instrument& item : m_items)
        codes.push_back(item.Code);
    return codes;
}

std::string Market::RecentTicks(const std::string& code, size_t count) {
    std::lock_guard lock(m_mutex);
    Instrument* item = find(code);
    if (!item)
        return {};
    const long long now = std::time(nullptr);
    if (item->Ticks.size() < count) {
        // A fresh peer makes up a short history that leads up to the current state.
        const size_t missing = count - item->Ticks.size();
        Instrument past = *item;
        past.Volume = std::max(0LL, item->Volume - static_cast<long long>(missing) * 41);
        std::deque<std::string> made;
        for (size_t k = 0; k < missing; ++k) {
            step(past);
            made.push_back(quoteLine(past, now - static_cast<long long>(missing - k)));
        }
        item->Ticks.insert(item->Ticks.begin(), made.begin(), made.end());
    }
    std::string out;
    for (size_t i = item->Ticks.size() - count; i < item->Ticks.size(); ++i)
        out += item->Ticks[i] + "\r\n";
    return out;
}

std::string Market::TodayTimeShare(const std::string& code) {
    std::lock_guard lock(m_mutex);
    Instrument* item = find(code);
    if (!item)
        return {};
    const long long now = std::time(nullptr);
    const std::tm tm = utcOf(now);
    const std::string date = dateText(tm);
    const int minutes = tm.tm_hour * 60 + tm.tm_min + 1;
    Walk walk(code + date);
    return walkLines(
        walk, item->Open, item->Decimals, minutes, true,
        [&](int i) { return std::pair(date, minuteText(i)); }, item->Last);
}

std::string Market::DayTimeShare(const std::string& code, const std::string& day) {
    std::lock_guard lock(m_mutex);
    Instrument* item = find(code);
    if (!item || day.size() != 8)
        return {};
    std::tm tm{};
    tm.tm_year = std::atoi(day.substr(0, 4).c_str()) - 1900;
    tm.tm_mon = std::atoi(day.substr(4, 2).c_str()) - 1;
    tm.tm_mday = std::atoi(day.substr(6, 2).c_str());
    tm.tm_hour = 12;
    if (timegm(&tm) < 0 || tm.tm_wday == 0 || tm.tm_wday == 6)
        return {}; // no trading on weekends
    // Exchange instruments trade 09:00 to 15:30, the others around the clock.
    const bool exchange = item->MarketType == "2409" || item->MarketType == "2407";
    const int first = exchange ? 9 * 60 : 0;
    const int count = exchange ? 6 * 60 + 31 : 24 * 60;
    Walk walk(code + day);
    return walkLines(walk, item->Base, item->Decimals, count, true,
                     [&](int i) { return std::pair(day, minuteText(first + i)); });
}

std::string Market::Bars(const std::string& code, const std::string& suffix, int count) {
    static const std::pair<const char*, long long> kPeriods[] = {
        {"m1", 60},
        {"m5", 300},
        {"m15", 900},
        {"m30", 1800},
        {"h1", 3600},
        {"m240", 14400},
        {"d1", kSecondsPerDay},
        {"w1", 7 * kSecondsPerDay},
        {"mn1", 30 * kSecondsPerDay},
    };
    long long seconds = 0;
    for (const auto& [name, length] : kPeriods)
        if (suffix == name)
            seconds = length;
    std::lock_guard lock(m_mutex);
    Instrument* item = find(code);
    if (!item || seconds == 0)
        return {};
    const long long now = std::time(nullptr) / seconds * seconds;
    const bool daily = seconds >= kSecondsPerDay;
    Walk walk(code + suffix);
    const double start = item->Base * (1.0 + walk.next() * 0.05);
    return walkLines(walk, start, item->Decimals, count, false, [&](int i) {
        const std::tm tm = utcOf(now - (count - 1 - i) * seconds + kBeijingOffset);
        return std::pair(dateText(tm),
                         daily ? std::string("0000") : minuteText(tm.tm_hour * 60 + tm.tm_min));
    }, item->Last);
}

} // namespace peer
