// Periods and counts that do not fit 32 bits, or are no number at all, in every function that
// turns its N into a whole number. Each such statement used to end the run where it stood, so
// nothing after it (Y below) was computed.
#include "tests/formula/funcs_testing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/messagesink.h"

namespace funcstest {
namespace {

const Series kClose{10, 13, 12, 15};
constexpr double kInf = std::numeric_limits<double>::infinity();

// "X:=<call>;Y:C+1" installed (and so run once) over kClose and the series p and v.
class PeriodRun {
public:
    PeriodRun(const std::string& call, const Series& p, const Series& v = Series(4, 0.0)) {
        feed("close", kClose);
        feed("p", p);
        feed("v", v);
        const int before = HandledExceptionCount();
        m_installed = m_gs.SetFormula(QString::fromStdString("X:=" + call + ";Y:C+1"));
        m_failures = HandledExceptionCount() - before;
    }

    // X, nullptr when the statement made no result.
    const Tbian* x() const { return m_gs.FindSeries(QStringLiteral("x")); }

    // Nothing reached the exception sink, and Y, the statement after X, was computed.
    ::testing::AssertionResult completed() const {
        if (!m_installed)
            return ::testing::AssertionFailure() << "not installed";
        if (m_failures != 0)
            return ::testing::AssertionFailure() << "the run ended with an error";
        return SeriesEq({11, 14, 13, 16}, m_gs.FindSeries(QStringLiteral("y")));
    }

    // X is what `reference` made: no result in both, or the same values.
    ::testing::AssertionResult sameX(const PeriodRun& reference) const {
        const Tbian* expected = reference.x();
        if (expected == nullptr) {
            if (x() == nullptr)
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "a result where the reference has none";
        }
        const Series values(expected->Values.begin(),
                            expected->Values.begin() + expected->ValueCount);
        return SeriesEq(values, x());
    }

private:
    void feed(const char* name, const Series& values) {
        m_gs.AddSeriesData(QString::fromLatin1(name), values, static_cast<int>(values.size()));
    }

    TGS m_gs;
    bool m_installed = false;
    int m_failures = 0;
};

std::string withPeriod(std::string call, const std::string& period) {
    call.replace(call.find('#'), 1, period);
    return call;
}

// A call with '#' for its period, and the same call with an ordinary period that already takes
// the longest window four bars have.
struct WindowRow {
    const char* call;
    const char* longest;
};

std::ostream& operator<<(std::ostream& os, const WindowRow& row) {
    return os << row.call;
}

const WindowRow kWindowRows[] = {
    {"MA(C,#)", "MA(C,5)"},
    {"EMA(C,#)", "EMA(C,5)"},
    {"EXPMA(C,#)", "EXPMA(C,5)"},
    {"WMA(C,#)", "WMA(C,5)"},
    // The centred window reaches half a period each way; 9 covers the four bars from every bar.
    {"XMA(C,#)", "XMA(C,9)"},
    {"FORECAST(C,#)", "FORECAST(C,5)"},
    {"SUM(C,#)", "SUM(C,5)"},
    {"COUNT(C>11,#)", "COUNT(C>11,5)"},
    {"REF(C,#)", "REF(C,5)"},
    {"REFX(C,#)", "REFX(C,5)"},
    {"HHV(C,#)", "HHV(C,5)"},
    {"LLV(C,#)", "LLV(C,5)"},
    {"BACKSET(C>14,#)", "BACKSET(C>14,5)"},
    {"FILTER(C>11,#)", "FILTER(C>11,5)"},
    {"SLOPE(C,#)", "SLOPE(C,5)"},
    // No reversal of 1000 % in these closes: one leg from the first bar to the last.
    {"ZIG(C,#)", "ZIG(C,1000)"},
    {"STD(C,#)", "STD(C,5)"},
    {"STDP(C,#)", "STDP(C,5)"},
    {"VAR(C,#)", "VAR(C,5)"},
    {"VARP(C,#)", "VARP(C,5)"},
    {"DEVSQ(C,#)", "DEVSQ(C,5)"},
    {"AVEDEV(C,#)", "AVEDEV(C,5)"},
};

class HugeWindow : public ::testing::TestWithParam<WindowRow> {};

TEST_P(HugeWindow, TakesTheLongestWindowAndTheRunGoesOn) {
    const WindowRow& row = GetParam();
    const Series none(4, 0.0);
    const PeriodRun longest(row.longest, none);
    ASSERT_NE(longest.x(), nullptr);
    // 3e9 does not fit 32 bits, 1e20 not even 64.
    for (const char* huge : {"3000000000", "100000000000000000000"}) {
        const PeriodRun run(withPeriod(row.call, huge), none);
        EXPECT_TRUE(run.completed()) << huge;
        EXPECT_TRUE(run.sameX(longest)) << huge;
    }
}

TEST_P(HugeWindow, NegativeHugeActsAsAnyNegativePeriod) {
    const WindowRow& row = GetParam();
    const std::string call = withPeriod(row.call, "P");
    const PeriodRun small(call, Series(4, -1.0));
    const PeriodRun run(call, Series(4, -3e9));
    EXPECT_TRUE(run.completed());
    EXPECT_TRUE(run.sameX(small));
}

TEST_P(HugeWindow, PeriodThatIsNoNumberMakesNoResult) {
    const WindowRow& row = GetParam();
    for (const double p : {kNaN, kInf, -kInf}) {
        const PeriodRun run(withPeriod(row.call, "P"), Series(4, p));
        EXPECT_TRUE(run.completed()) << p;
        EXPECT_EQ(run.x(), nullptr) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Periods, HugeWindow, ::testing::ValuesIn(kWindowRows));

// At full capacity the longest centred window still reaches every bar from every bar; a period
// cut to the capacity itself would reach only half of them from the first bar.
TEST(HugeWindowAtCapacity, CentredMeanTakesAllBars) {
    Series close(SeriesCapacity);
    for (int i = 0; i < SeriesCapacity; ++i)
        close[static_cast<size_t>(i)] = i;
    TGS gs;
    gs.AddSeriesData(QStringLiteral("close"), close, SeriesCapacity);
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("X:=XMA(C,3000000000)")));
    EXPECT_TRUE(SeriesEq(Series(SeriesCapacity, (SeriesCapacity - 1) / 2.0),
                         gs.FindSeries(QStringLiteral("x"))));
}

// REF and REFX read their period per bar from V. `likeV` is V with the odd value replaced by
// one just past the data; empty when V's odd value leaves no result.
struct PerBarRow {
    const char* call;
    Series v;
    Series likeV;
};

std::ostream& operator<<(std::ostream& os, const PerBarRow& row) {
    return os << row.call << " V[1]=" << row.v[1];
}

const PerBarRow kPerBarRows[] = {
    // Used to write X's first two bars and end the run there.
    {"REFX(C,V)", {1, 3e9, 1, 0}, {1, 5, 1, 0}},
    {"REF(C,V)", {0, 3e9, 1, 1}, {0, 5, 1, 1}},
    // Negative offsets look the other way and are cut at the end of the data.
    {"REF(C,V)", {0, -3e9, 1, 1}, {0, -5, 1, 1}},
    {"REFX(C,V)", {1, -3e9, 1, 0}, {1, -5, 1, 0}},
    {"REF(C,V)", {0, 1e20, 1, 1}, {0, 5, 1, 1}},
    {"REFX(C,V)", {1, kNaN, 1, 0}, {}},
    {"REF(C,V)", {0, kInf, 1, 1}, {}},
    {"REFX(C,V)", {1, -kInf, 1, 0}, {}},
};

class PerBarOffset : public ::testing::TestWithParam<PerBarRow> {};

TEST_P(PerBarOffset, OddValueInTheOffsetSeries) {
    const PerBarRow& row = GetParam();
    const Series none(4, 0.0);
    const PeriodRun run(row.call, none, row.v);
    EXPECT_TRUE(run.completed());
    if (row.likeV.empty()) {
        EXPECT_EQ(run.x(), nullptr);
        return;
    }
    const PeriodRun reference(row.call, none, row.likeV);
    ASSERT_NE(reference.x(), nullptr);
    EXPECT_TRUE(run.sameX(reference));
}

INSTANTIATE_TEST_SUITE_P(Periods, PerBarOffset, ::testing::ValuesIn(kPerBarRows));

// SMA's N and M only weigh the bars, so they keep their full size. With N = M the result is X
// from bar 1 on, and bar 0 shows N itself.
TEST(HugeWeights, SmaKeepsHugeWeights) {
    const struct {
        const char* call;
        double p;
        Series expected;
    } rows[] = {
        {"SMA(C,3000000000,3000000000)", 0, {10 / 3e9, 13, 12, 15}},
        {"SMA(C,P,P)", -3e9, {10 / -3e9, 13, 12, 15}},
    };
    for (const auto& row : rows) {
        const PeriodRun run(row.call, Series(4, row.p));
        EXPECT_TRUE(run.completed()) << row.call;
        EXPECT_TRUE(SeriesEq(row.expected, run.x())) << row.call;
    }
}

// SMA makes its result before it reads N and M, so "no result" is that untouched series.
TEST(HugeWeights, SmaWeightThatIsNoNumberIsLikeOneThatDoesNotResolve) {
    for (const char* call : {"SMA(C,#,1)", "SMA(C,1,#)"}) {
        const PeriodRun unresolved(withPeriod(call, "NOSUCH"), Series(4, 0.0));
        ASSERT_NE(unresolved.x(), nullptr) << call;
        for (const double p : {kNaN, kInf, -kInf}) {
            const PeriodRun run(withPeriod(call, "P"), Series(4, p));
            EXPECT_TRUE(run.completed()) << call << " " << p;
            EXPECT_TRUE(run.sameX(unresolved)) << call << " " << p;
        }
    }
}

TEST(HugeWeights, RandDrawsBelowAHugeBound) {
    for (const double p : {3e9, -3e9}) {
        const PeriodRun run("RAND(P)", Series(4, p));
        ASSERT_TRUE(run.completed()) << p;
        ASSERT_NE(run.x(), nullptr) << p;
        double largest = 0;
        for (int i = 0; i < 4; ++i) {
            const double r = run.x()->Values[static_cast<size_t>(i)];
            EXPECT_EQ(r, std::trunc(r)) << p;
            EXPECT_GE(r, 0) << p;
            EXPECT_LT(r, 3e9) << p;
            largest = std::max(largest, r);
        }
        // All four below a million by chance: about 1e-14.
        EXPECT_GT(largest, 1e6) << p;
    }
}

TEST(HugeWeights, RandBoundThatIsNoNumberOnAnyBarMakesNoResult) {
    for (const Series& p : {Series(4, kNaN), Series(4, kInf), Series{1, 5, kNaN, 5}}) {
        const PeriodRun run("RAND(P)", p);
        EXPECT_TRUE(run.completed());
        EXPECT_EQ(run.x(), nullptr);
    }
}

} // namespace
} // namespace funcstest
