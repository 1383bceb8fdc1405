// The demo market's kept day walks: a market that keeps them answers, byte for byte, as one that
// walks every day anew, whatever the order of the questions and however few days it keeps. Its
// calendar: what it showed on a day is that day's history the day after.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "market.h"

namespace {

// 2013-07-16 (a Tuesday) 05:32:10 UTC, 13:32:10 in Beijing: every market is open.
constexpr long long kTuesdayMidday = 1373952730;

// Every kind of answer of a 24-hour and two exchange instruments, at the market's current second.
std::vector<std::string> Answers(peer::Market& market) {
    std::vector<std::string> answers{market.QuoteList()};
    for (const char* code : {"GOLD", "AuTD", "SILVERTJ"}) {
        answers.push_back(market.RecentTicks(code, 20));
        answers.push_back(market.TodayTimeShare(code));
        for (const char* day : {"20130716", "20130715", "20130712", "20130611"})
            answers.push_back(market.DayTimeShare(code, day));
        for (const char* period : {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"})
            answers.push_back(market.Bars(code, period, 400));
    }
    return answers;
}

TEST(DemoMarketKeptDays, AnswerAsWalkedAnew) {
    long long now = kTuesdayMidday;
    const auto clock = [&now] { return now; };
    peer::Market walked(clock, 0);
    // A few kept days: the longer bars walk more days than it keeps, and drop them again.
    peer::Market keeping(clock);
    peer::Market keepingFew(clock, 3);
    // The same second twice, the second time from what was kept; then the clock moves on to the
    // next minute, and to the next morning in Beijing, before the exchange opens.
    for (const long long at : {kTuesdayMidday, kTuesdayMidday, kTuesdayMidday + 61,
                               kTuesdayMidday + 86400 - 6 * 3600}) {
        now = at;
        const std::vector<std::string> expected = Answers(walked);
        for (peer::Market* market : {&keeping, &keepingFew}) {
            const std::vector<std::string> answered = Answers(*market);
            ASSERT_EQ(answered.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_FALSE(expected[i].empty()) << "answer " << i;
                EXPECT_EQ(answered[i], expected[i])
                    << "answer " << i << " at " << at << (market == &keeping ? "" : ", 3 kept");
            }
        }
    }
}

using Fields = std::vector<std::string>;

std::vector<Fields> Rows(const std::string& text) {
    std::vector<Fields> rows;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find("\r\n", start), text.size());
        Fields fields;
        for (size_t from = start;;) {
            const size_t comma = std::min(text.find(',', from), end);
            fields.push_back(text.substr(from, comma - from));
            if (comma == end)
                break;
            from = comma + 1;
        }
        rows.push_back(fields);
        start = end + 2;
    }
    return rows;
}

Fields QuoteOf(peer::Market& market, const std::string& code) {
    for (const Fields& row : Rows(market.QuoteList()))
        if (row.at(0) == code)
            return row;
    return {};
}

// 2013-07-14, a Sunday, 00:00 UTC (08:00 in Beijing).
constexpr long long kSunday = 1373760000;
constexpr long long kHour = 3600;

struct Seam {
    const char* what;
    const char* code;
    long long shown; // the clock at which a session has ended, its day still shown
    long long after; // the clock after the next session's first quotes
};
// Each used to lose the weekend day shown: Monday (or Sunday) opened at Friday's close and the
// history skipped from Friday to the new day.
const Seam kSeams[] = {
    {"maker, Sunday's last second to Monday 00:00:05 UTC (08:00:05 Beijing)", "GOLD",
     kSunday + 24 * kHour - 1, kSunday + 24 * kHour + 5},
    {"maker, Saturday's last second to Sunday 00:00:30 UTC", "EURUSD", kSunday - 1,
     kSunday + 30},
    {"exchange 2409, Sunday 16:00 to Monday 09:00:05 Beijing", "AuTD", kSunday + 8 * kHour,
     kSunday + 25 * kHour + 5},
    {"exchange 2407, Saturday 20:00 to Sunday 09:00:05 Beijing", "SILVERTJ", kSunday - 12 * kHour,
     kSunday + kHour + 5},
};

TEST(DemoMarketCalendar, WhatADayShowedIsItsHistoryAfterTheNextOpen) {
    const char* const periods[] = {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"};
    for (const Seam& seam : kSeams) {
        SCOPED_TRACE(seam.what);
        long long now = seam.shown;
        peer::Market market([&now] { return now; });
        const Fields shownQuote = QuoteOf(market, seam.code);
        ASSERT_EQ(shownQuote.size(), 34u);
        std::string day = shownQuote[31];
        day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
        const std::string shownMinutes = market.TodayTimeShare(seam.code);
        std::vector<std::vector<Fields>> shownBars;
        for (const char* period : periods)
            shownBars.push_back(Rows(market.Bars(seam.code, period, 120)));

        now = seam.after;
        // The next session opens at the close shown.
        const Fields quote = QuoteOf(market, seam.code);
        ASSERT_EQ(quote.size(), 34u);
        EXPECT_NE(quote[31], shownQuote[31]);
        EXPECT_EQ(quote[3], shownQuote[4]);
        EXPECT_EQ(quote[2], shownQuote[4]);
        // The day's time-share is the one shown.
        EXPECT_TRUE(market.DayTimeShare(seam.code, day) == shownMinutes) << day;
        for (size_t p = 0; p < std::size(periods); ++p) {
            SCOPED_TRACE(periods[p]);
            const std::vector<Fields> bars = Rows(market.Bars(seam.code, periods[p], 400));
            const std::vector<Fields>& shown = shownBars[p];
            ASSERT_FALSE(shown.empty());
            // Every bar shown is served again; a week or a month still running may go on.
            const bool runs = std::string(periods[p]) == "w1" || std::string(periods[p]) == "mn1";
            std::vector<std::string> lost;
            for (size_t i = 0; i < shown.size(); ++i) {
                if (runs && i + 1 == shown.size()) {
                    const auto next = std::find_if(bars.begin(), bars.end(), [&](const Fields& b) {
                        return b[0] >= shown[i][0];
                    });
                    ASSERT_NE(next, bars.end());
                    EXPECT_EQ((*next)[2], shown[i][2]);
                    EXPECT_GE(std::stod((*next)[3]), std::stod(shown[i][3]));
                    EXPECT_LE(std::stod((*next)[4]), std::stod(shown[i][4]));
                    continue;
                }
                if (std::find(bars.begin(), bars.end(), shown[i]) == bars.end())
                    lost.push_back(shown[i][0] + ' ' + shown[i][1]);
            }
            EXPECT_TRUE(lost.empty()) << lost.size() << " bars lost, the first " << lost.front();
        }
    }
}

} // namespace
