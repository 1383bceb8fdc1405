#include "tests/formula/funcs_testing.h"

#include <cmath>

namespace funcstest {
namespace {

class StatTable : public TableTest {};

TEST_P(StatTable, MatchesHandValues) {
    checkCase();
}

// Over 1, 2, 4, 8, 16 with N = 5 the window is the four bars 2, 4, 8, 16: mean 7.5, squared
// deviations 30.25 + 12.25 + 0.25 + 72.25 = 115, absolute deviations 18; the bars before the
// first full window repeat its value.
const Series kPowers{1, 2, 4, 8, 16};

Series repeat(double v) {
    return Series(kPowers.size(), v);
}

const Case kStatCases[] = {
    {"STD(C,5)", {{"close", kPowers}}, repeat(std::sqrt(115 / 3.0))},
    {"STDP(C,5)", {{"close", kPowers}}, repeat(std::sqrt(115 / 4.0))},
    {"VAR(C,5)", {{"close", kPowers}}, repeat(115 / 3.0)},
    {"VARP(C,5)", {{"close", kPowers}}, repeat(115 / 4.0)},
    {"DEVSQ(C,5)", {{"close", kPowers}}, repeat(115)},
    {"AVEDEV(C,5)", {{"close", kPowers}}, repeat(18)},
    // Windows of two bars: (1,2) is not computed, then (2,4), (4,8), (8,16).
    {"VAR(C,3)", {{"close", kPowers}}, {2, 2, 2, 8, 32}},
    {"STD(C,3)",
     {{"close", kPowers}},
     {std::sqrt(2), std::sqrt(2), std::sqrt(2), std::sqrt(8), std::sqrt(32)}},
    // One-bar windows: the sample forms divide 0 by 0.
    {"STD(C,2)", {{"close", kPowers}}, repeat(kNaN)},
    {"VARP(C,2)", {{"close", kPowers}}, repeat(0)},
    // Fewer than N bars: nothing is written.
    {"VAR(C,6)", {{"close", kPowers}}, repeat(0)},
    {"VARP(C,3)",
     {{"close", {1, kMissing, 1, 1}}},
     {2 * 49999.0 * 49999 / 2, 2 * 49999.0 * 49999 / 2, 2 * 49999.0 * 49999 / 2, 0}},
};

// Turning points. ZIG draws straight legs between them; PEAK and TROUGH hold the value of the
// last confirmed one from its own bar on.
const Case kTurningCases[] = {
    {"ZIG(C,10)", {{"close", {10, 13, 12, 15, 10}}}, {10, 35 / 3.0, 40 / 3.0, 15, 10}},
    // The trough at 100 is followed by a rise without a confirmed peak; the last leg used to
    // climb to 100.05 instead of ending at the last close.
    {"ZIG(C,10)", {{"close", {120, 100, 111, 99.95}}}, {120, 100, 99.975, 99.95}},
    // The percentage is truncated to 2, so the fall from 102 to 99.8 is a reversal.
    {"ZIG(C,2.5)", {{"close", {100, 102, 99.8, 99.5}}}, {100, 102, 100.75, 99.5}},
    {"ZIG(C,10)", {{"close", {10, kMissing, 10, 10}}}, {10, kMissing, 50004.5, 10}},
    {"ZIG(C,0)", {{"close", {1, 2, 3}}}, {1, 2, 3}},
    // A single bar used to stay unwritten (0): no leg reached it.
    {"ZIG(C,10)", {{"close", {5}}}, {5}},
    // At zero a bar turns at once, so the trough at bar 2 lies above the peak at bar 0; the leg
    // still runs from one to the other instead of falling away from the trough.
    {"ZIG(C,10)", {{"close", {-2, 4, 0, 1}}}, {-2, -1, 0, 1}},
    {"PEAK(C,5,1)", {{"close", {10, 12, 11, 13, 9}}}, {0, 12, 12, 13, 13}},
    {"TROUGH(C,5,1)", {{"close", {10, 12, 11, 13, 9}}}, {0, 0, 11, 11, 11}},
    {"PEAK(C,5)", {{"close", {10, 12, 11, 13, 9}}}, {0, 12, 12, 13, 13}},
    // PEAK uses 2.5 % as given: no reversal here, while 2 % finds the peak at 102.
    {"PEAK(C,2.5,1)", {{"close", {100, 102, 99.8, 99.5}}}, {0, 0, 0, 0}},
    {"PEAK(C,2,1)", {{"close", {100, 102, 99.8, 99.5}}}, {0, 102, 102, 102}},
};

const Case kNestedCases[] = {
    {"STD(MA(C,2),3)",
     {{"close", kPowers}},
     {std::sqrt(1.125), std::sqrt(1.125), std::sqrt(1.125), std::sqrt(4.5), std::sqrt(18)}},
    {"ZIG(C*2,10)", {{"close", {10, 13, 12, 15, 10}}}, {20, 70 / 3.0, 80 / 3.0, 30, 20}},
};

INSTANTIATE_TEST_SUITE_P(Statistics, StatTable, BothPaths(kStatCases));
INSTANTIATE_TEST_SUITE_P(Turning, StatTable, BothPaths(kTurningCases));
INSTANTIATE_TEST_SUITE_P(Nested, StatTable, FormulaPath(kNestedCases));

using StatFuncs = FuncFixture;

TEST_F(StatFuncs, PeriodsOfZeroOrLessMakeNoResult) {
    feed("close", kPowers);
    // A window of N-1 < 0 bars used to read the bar after each bar, past the last one.
    for (const char* period : {"0", "-1", "0.9"}) {
        EXPECT_FALSE(call("r", "std", {"c", period})) << period;
        EXPECT_EQ(series("r"), nullptr) << period;
    }
    EXPECT_FALSE(call("r", "var", {"nosuch", "3"}));
    EXPECT_FALSE(call("r", "peak", {"c", "x"}));
    EXPECT_FALSE(call("r", "trough", {"3", "5"}));
    EXPECT_EQ(series("r"), nullptr);
}

} // namespace
} // namespace funcstest
