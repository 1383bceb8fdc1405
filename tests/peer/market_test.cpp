// The demo market's kept day walks: a market that keeps them answers, byte for byte, as one that
// walks every day anew, whatever the order of the questions and however few days it keeps.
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

} // namespace
