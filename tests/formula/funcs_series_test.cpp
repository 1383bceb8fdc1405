#include "tests/formula/funcs_testing.h"

namespace funcstest {
namespace {

class WindowTable : public TableTest {};

TEST_P(WindowTable, MatchesHandValues) {
    checkCase();
}

const Series k1234{1, 2, 3, 4};
const Series k15231{1, 5, 2, 3, 1};

const Case kWindowCases[] = {
    {"MA(C,3)", {{"close", k1234}}, {1, 1.5, 2, 3}},
    {"MA(C,4)", {{"close", k1234}}, {1, 1.5, 2, 2.5}},
    {"MA(C,9)", {{"close", k1234}}, {1, 1.5, 2, 2.5}},
    {"MA(C,0)", {{"close", k1234}}, {kNaN, kNaN, kNaN, kNaN}},
    {"MA(C,2)", {{"close", {1, kMissing, 3}}}, {1, 50000, 50001}},
    {"EMA(C,3)", {{"close", k1234}}, {1, 2, (6 + 1 * 2) / 3.0, (8 + 2 * (8 / 3.0)) / 4}},
    {"EXPMA(C,3)", {{"close", k1234}}, {1, 2, (6 + 1 * 2) / 3.0, (8 + 2 * (8 / 3.0)) / 4}},
    {"EMA(C,0)", {{"close", k1234}}, {1, 4 - 1, 6 - 3, 8 - 3}},
    {"WMA(C,3)", {{"close", k1234}}, {1, (1 + 2 * 2) / 3.0, (1 + 4 + 9) / 6.0, (2 + 6 + 12) / 6.0}},
    {"WMA(C,0)", {{"close", k1234}}, {kNaN, kNaN, kNaN, kNaN}},
    {"XMA(C,3)", {{"close", k1234}}, {1.5, 2, 3, 3.5}},
    {"XMA(C,5)", {{"close", k1234}}, {2, 2.5, 2.5, 3}},
    {"XMA(C,0)", {{"close", k1234}}, {kNaN, kNaN, kNaN, kNaN}},
    {"FORECAST(C,3)", {{"close", k1234}}, {1, 2, 3, 4}},
    {"SUM(C,2)", {{"close", k1234}}, {1, 3, 5, 7}},
    {"SUM(C,0)", {{"close", k1234}}, {1, 3, 6, 10}},
    {"SUM(C,9)", {{"close", k1234}}, {1, 3, 6, 10}},
    {"COUNT(X,2)", {{"close", k1234}, {"x", {0, 0, 1, 1}}}, {0, 0, 1, 2}},
    {"COUNT(C,0)", {{"close", {1, -1, 2}}}, {1, 1, 2}},
    // A bar leaving the window takes its count back only when it was counted.
    {"COUNT(C,2)", {{"close", {1, -1, 2, 3}}}, {1, 1, 1, 2}},
    {"REF(C,1)", {{"close", {1, 2, 3}}}, {1, 1, 2}},
    {"REF(C,0)", {{"close", {1, 2, 3}}}, {1, 2, 3}},
    {"REF(C,5)", {{"close", {1, 2, 3}}}, {1, 1, 1}},
    // A negative period looks ahead; beyond the last bar it used to read values past the data.
    {"REF(C,P)", {{"close", k1234}, {"p", {0, 1, 5, -2}}}, {1, 1, 1, 4}},
    // The last bar is never taken as the later bar.
    {"REFX(C,1)", {{"close", {1, 2, 3}}}, {2, 2, 3}},
    {"REFX(C,5)", {{"close", {1, 2, 3}}}, {1, 2, 3}},
    // A negative period used to read before the first bar.
    {"REFX(C,P)", {{"close", {1, 2, 3}}, {"p", {0, -5, 1}}}, {1, 1, 3}},
    // Windows of n+1 bars.
    {"HHV(C,2)", {{"close", k15231}}, {1, 5, 5, 5, 3}},
    {"HHV(C,0)", {{"close", k15231}}, k15231},
    {"HHV(C,9)", {{"close", k15231}}, {1, 5, 5, 5, 5}},
    {"HHV(C,1)", {{"close", {-2e6, -3e6}}}, {-1e6, -1e6}},
    {"LLV(C,2)", {{"close", k15231}}, {1, 1, 1, 2, 1}},
    {"LLV(C,1)", {{"close", {2e6, kMissing}}}, {1e6, kMissing}},
    {"BACKSET(X,2)",
     {{"close", Series(7, 0)}, {"x", {0, 0, 0, 0, 0, 1, 0}}},
     {0, 0, 0, 1, 1, 1, 0}},
    {"BACKSET(X,9)", {{"close", k1234}, {"x", {0, 0, 1, 0}}}, {1, 1, 1, 0}},
    {"BACKSET(X,0)", {{"close", {0, 0, 0}}, {"x", {0, 1, 2}}}, {0, 1, 0}},
    {"FILTER(X,3)", {{"close", Series(7, 0)}, {"x", {1, 1, 0, 1, 0, 0, 1}}}, {1, 0, 0, 0, 0, 0, 1}},
    {"FILTER(X,0)", {{"close", {0, 0}}, {"x", {1, 1}}}, {1, 1}},
    // The window is the n bars before bar i with k counting back, so a rise gives a negative
    // slope; bars without a window get 0.
    {"SLOPE(C,3)", {{"close", {1, 2, 4, 7, 11}}}, {0, 0, 0, -1.5, -2.5}},
    {"SLOPE(C,5)", {{"close", {1, 2, 4, 7, 11}}}, {0, 0, 0, 0, 0}},
    {"SLOPE(C,1)", {{"close", {1, 2}}}, {0, kNaN}},
    {"SMA(C,3,1)", {{"close", {3, 3}}}, {1, (2 * 1 + 3) / 3.0}},
    {"SMA(C,2,1)", {{"close", {2, kMissing, 4}}}, {1, 50000, 25002}},
    // The result takes X's value count while the bars of the data are computed: past a
    // shorter X the later bar may be X's unfed value, and a longer X keeps its extra bars.
    {"REFX(X,1)", {{"close", k1234}, {"x", {1, 2, 3}}}, {2, 3, 3}},
    {"MA(X,1)", {{"close", {1, 1}}, {"x", {4, 5, 6}}}, {4, 5, 0}},
    {"SMA(X,1,1)", {{"close", {1, 1}}, {"x", {4, 5, 6}}}, {4, 5, 0}},
};

// One function fed into another.
const Case kNestedCases[] = {
    {"MA(EMA(C,3),2)", {{"close", k1234}}, {1, 1.5, (2 + 8 / 3.0) / 2, (8 / 3.0 + 10 / 3.0) / 2}},
    {"HHV(REF(C,1),1)", {{"close", k15231}}, {1, 1, 5, 5, 3}},
    {"COUNT(C>2,2)", {{"close", k1234}}, {0, 0, 1, 2}},
    {"SUM(C,N)", {{"close", k1234}, {"n", {2, 0, 0, 0}}}, {1, 3, 5, 7}},
};

INSTANTIATE_TEST_SUITE_P(Window, WindowTable, BothPaths(kWindowCases));
INSTANTIATE_TEST_SUITE_P(Nested, WindowTable, FormulaPath(kNestedCases));

using WindowFuncs = FuncFixture;

TEST_F(WindowFuncs, ArgumentsThatDoNotResolveMakeNoResult) {
    feed("close", k1234);
    feed("p", {-1, 2});
    const std::vector<std::vector<const char*>> calls{
        {"ma", "c", "-1"},     {"ma", "c", "x"},      {"ma", "3", "2"},
        {"ma", "nosuch", "2"}, {"ref", "c", "p"},     {"hhv", "c", ""},
        {"zig", "c", "-5"},    {"sma", "c", "2", ""}, {"sma", "nosuch", "2", "1"},
    };
    for (const auto& c : calls) {
        const std::vector<const char*> args(c.begin() + 1, c.end());
        EXPECT_FALSE(call("r", c[0], args)) << c[0] << "(" << c[1] << "," << c[2] << ")";
    }
    // SMA makes its result before it reads N and M.
    ASSERT_NE(series("r"), nullptr);
    EXPECT_EQ(series("r")->ValueCount, 4);
}

TEST_F(WindowFuncs, EveryFunctionAcceptsAnEmptySeries) {
    feed("close", {});
    for (const char* name :
         {"abs",     "barslast", "barssince", "max", "mod",    "cross",    "if",
          "between", "ma",       "ema",       "wma", "xma",    "forecast", "sum",
          "count",   "ref",      "refx",      "hhv", "llv",    "backset",  "filter",
          "slope",   "zig",      "sma",       "std", "avedev", "peak",     "trough"}) {
        EXPECT_TRUE(call(name, name, {"c", "2", "1"})) << name;
        ASSERT_NE(series(name), nullptr) << name;
        EXPECT_EQ(series(name)->ValueCount, 0) << name;
    }
}

TEST_F(WindowFuncs, AResultThatIsAlsoItsOperandReadsTheOldValues) {
    feed("close", {1, 2, 3});
    feed("x", {3, 1, 1});
    // Used to give 1, 1, 1: each bar read the value just written before it.
    ASSERT_TRUE(call("close", "ref", {"c", "1"}));
    EXPECT_TRUE(SeriesEq({1, 1, 2}, series("close")));
    // Used to give 3, 3, 3.
    ASSERT_TRUE(call("x", "hhv", {"x", "1"}));
    EXPECT_TRUE(SeriesEq({3, 3, 1}, series("x")));
}

TEST_F(WindowFuncs, CountsBeyondTheCapacityAreCut) {
    feed("close", Series(SeriesCapacity, 1.0));
    // A count past the capacity used to make the functions read and write past the values.
    gs.FindSeries(QStringLiteral("close"))->ValueCount = SeriesCapacity + 100;
    ASSERT_TRUE(call("r", "sum", {"c", "0"}));
    EXPECT_EQ(series("r")->ValueCount, SeriesCapacity);
    EXPECT_EQ(series("r")->Values[SeriesCapacity - 1], SeriesCapacity);
    ASSERT_TRUE(call("f", "refx", {"c", "3"}));
    EXPECT_EQ(series("f")->ValueCount, SeriesCapacity);
}

TEST_F(WindowFuncs, PeriodFromAnInputParameter) {
    feed("close", k1234);
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("N=INPUT(1,100,12,2);R:=MA(C,N)")));
    EXPECT_TRUE(SeriesEq({1, 1.5, 2.5, 3.5}, series("r")));
}

TEST_F(WindowFuncs, RerunningAFormulaGivesTheSameResult) {
    feed("close", {0, 0, 0, 0, 0, 1, 0});
    const QString text = QStringLiteral("X:=C=1;R:=BACKSET(X,2)");
    ASSERT_TRUE(gs.SetFormula(text));
    const Series backset{0, 0, 0, 1, 1, 1, 0};
    EXPECT_TRUE(SeriesEq(backset, series("r")));
    // Bars BACKSET does not reach used to keep the marks of the earlier run.
    gs.FindSeries(QStringLiteral("close"))->Values[5] = 0;
    EXPECT_GT(gs.Run(), 0);
    EXPECT_TRUE(SeriesEq(Series(7, 0), series("r")));
}

} // namespace
} // namespace funcstest
