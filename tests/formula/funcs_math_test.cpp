#include "tests/formula/funcs_testing.h"

#include "formula/formulaerror.h"

namespace funcstest {
namespace {

class MathTable : public TableTest {};

TEST_P(MathTable, MatchesHandValues) {
    checkCase();
}

const Series kAngles{90, 0, -90, 3.14159};

const Case kUnaryCases[] = {
    // Angles are degrees: SIN(3.14159) is the sine of about 0.0548 radians.
    {"SIN(C)", {{"close", kAngles}}, {1, 0, -1, 0.05480361890451339}},
    {"COS(C)", {{"close", {0, 60, 90}}}, {1, 0.5, 0}},
    {"TAN(C)", {{"close", {45, 0}}}, {1, 0}},
    // The inverse functions also convert their argument from degrees; the result is radians.
    {"ASIN(C)", {{"close", {0, 30}}}, {0, 0.5510695830994463}},
    {"ACOS(C)", {{"close", {0}}}, {1.5707963267948966}},
    {"ATAN(C)", {{"close", {45}}}, {0.6657737500283538}},
    {"ABS(C)", {{"close", {-2.5, kMissing, 3}}}, {2.5, kMissing, 3}},
    {"SQRT(C)", {{"close", {4, 2.25, -1}}}, {2, 1.5, kNaN}},
    {"SQRT(16)", {{"close", {1, 2, 3}}}, {4, 4, 4}},
    {"LOG(C)", {{"close", {100, 1, 0.1}}}, {2, 0, -1}},
    // LN is a base-10 logarithm here, as formulas written for the terminal expect.
    {"LN(C)", {{"close", {100, 1000}}}, {2, 3}},
    {"EXP(C)", {{"close", {0, 1}}}, {1, 2.718281828459045}},
    {"REVERSE(C)", {{"close", {2, -3, 0}}}, {-2, 3, 0}},
    {"CEILING(C)", {{"close", {1.2, -1.5, 2}}}, {2, -1, 2}},
    {"FLOOR(C)", {{"close", {1.2, -1.5, 2}}}, {1, -2, 2}},
    {"INTPART(C)", {{"close", {1.7, -1.7, 1e12}}}, {1, -1, 1e12}},
    {"NOT(C)", {{"close", {0, 0.5, -1}}}, {1, 0, 0}},
    {"SGN(C)", {{"close", {0, -3, 2}}}, {0, -1, 1}},
    {"BARSCOUNT(C)", {{"close", {5, 5, 5}}}, {1, 2, 3}},
    // The bar directly after a true bar gives 0, as does a bar with no earlier true bar.
    {"BARSLAST(X)", {{"close", {1, 1, 1, 1, 1, 1}}, {"x", {0, 1, 0, 0, 1, 0}}}, {0, 0, 0, 1, 2, 0}},
    {"BARSSINCE(X)",
     {{"close", {1, 1, 1, 1, 1, 1}}, {"x", {0, 1, 0, 0, 1, 0}}},
     {0, 0, 1, 2, 3, 4}},
};

const Case kBinaryCases[] = {
    {"MAX(C,O)", {{"close", {1, 5, 3}}, {"open", {2, 4, 3}}}, {2, 5, 3}},
    {"MIN(C,O)", {{"close", {1, 5, 3}}, {"open", {2, 4, 3}}}, {1, 4, 3}},
    {"POW(C,2)", {{"close", {3, -2, kMissing}}}, {9, 4, kMissing* kMissing}},
    {"POW(C,0)", {{"close", {3, 0}}}, {1, 1}},
    {"POW(0,C)", {{"close", {2, 0.5}}}, {0, 0}},
    // Remainder of the truncated operands, with the sign of the dividend.
    {"MOD(C,3)", {{"close", {7, 7.9, 2}}}, {1, 1, 2}},
    {"MOD(C,O)", {{"close", {-7, 7}}, {"open", {3, -3}}}, {-1, 1}},
    // Equality on either bar is no cross; bar 0 never is one.
    {"CROSS(C,10)", {{"close", {11, 9, 11, 10, 12, 8, 12}}}, {0, 0, 1, 0, 0, 0, 1}},
    {"CROSS(C,O)", {{"close", {1, 3, 3, 5}}, {"open", {2, 3, 2, 4}}}, {0, 0, 0, 0}},
    {"IF(X,C,O)", {{"close", {1, 2, 3}}, {"open", {7, 8, 9}}, {"x", {1, 0, -2}}}, {1, 8, 3}},
    {"BETWEEN(C,L,H)",
     {{"close", {5, 1, 10, 7}}, {"low", {1, 1, 1, 9}}, {"high", {10, 10, 10, 6}}},
     {1, 0, 0, 1}},
    {"BETWEEN(5,1,10)", {{"close", {0, 0}}}, {1, 1}},
    {"BETWEEN(10,1,10)", {{"close", {0, 0}}}, {0, 0}},
    {"BETWEEN(5,10,1)", {{"close", {0}}}, {1}},
};

// Calls with nested calls or expressions, which only the compiler can split.
const Case kNestedCases[] = {
    {"SQRT(ABS(C))", {{"close", {-4, 9}}}, {2, 3}},
    {"CROSS(MA(C,2),4)", {{"close", {2, 4, 6, 2}}}, {0, 0, 1, 0}},
    {"IF(C>O,1,0)", {{"close", {1, 5, 3}}, {"open", {2, 4, 3}}}, {0, 1, 0}},
    {"MAX(C,O)*2", {{"close", {1, 5}}, {"open", {2, 4}}}, {4, 10}},
};

INSTANTIATE_TEST_SUITE_P(Unary, MathTable, BothPaths(kUnaryCases));
INSTANTIATE_TEST_SUITE_P(Binary, MathTable, BothPaths(kBinaryCases));
INSTANTIATE_TEST_SUITE_P(Nested, MathTable, FormulaPath(kNestedCases));

using MathFuncs = FuncFixture;

TEST_F(MathFuncs, OperandsThatResolveToNothingMakeNoResult) {
    feed("close", {1, 2, 3});
    const std::vector<std::vector<const char*>> calls{
        {"sin", "nosuch"},         {"barscount", ""},     {"max", "c", "nosuch"},
        {"mod", "nosuch", "2"},    {"if", "5", "1", "0"}, {"if", "c", "1", "nosuch"},
        {"between", "c", "1", ""},
    };
    for (const auto& c : calls) {
        const std::vector<const char*> args(c.begin() + 1, c.end());
        EXPECT_FALSE(call("r", c[0], args)) << c[0];
        EXPECT_EQ(series("r"), nullptr) << c[0];
    }
}

TEST_F(MathFuncs, ResultHasOneValuePerBarWhateverTheOperandLength) {
    feed("close", {1, 2, 3, 4});
    feed("x", {9});
    ASSERT_TRUE(call("r", "abs", {"x"}));
    EXPECT_EQ(series("r")->ValueCount, 4);
    EXPECT_EQ(series("r")->Values[0], 9);
}

TEST_F(MathFuncs, ModByAValueTruncatingToZeroEndsTheRun) {
    feed("close", {7, 8});
    feed("big", {1e300, 1e300});
    EXPECT_THROW(call("r", "mod", {"c", "0.5"}), FormulaRunError);
    // An operand beyond 64 bits cannot be truncated: the run ends instead of a wrong remainder.
    EXPECT_THROW(call("r", "mod", {"big", "c"}), FormulaRunError);
    EXPECT_THROW(call("r", "mod", {"c", "big"}), FormulaRunError);
}

TEST_F(MathFuncs, ModOfTheSmallestIntegerByMinusOneIsZero) {
    feed("close", {1});
    // Used to trap (integer overflow of the division) and kill the program.
    ASSERT_TRUE(call("r", "mod", {"-9223372036854775808", "-1"}));
    EXPECT_TRUE(SeriesEq({0}, series("r")));
}

TEST_F(MathFuncs, ModByZeroInAFormulaStopsThatRunOnly) {
    feed("close", {7, 8});
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("A:=C*2;R:=MOD(C,0);B:=C+1")));
    EXPECT_TRUE(SeriesEq({14, 16}, series("a")));
    EXPECT_EQ(series("b"), nullptr);
}

TEST_F(MathFuncs, RandGivesWholeNumbersBelowTheBound) {
    feed("close", Series(200, 0));
    feed("x", Series(200, -6.9));
    ASSERT_TRUE(call("r", "rand", {"x"}));
    const Tbian* r = series("r");
    bool sawNonZero = false;
    for (int i = 0; i < 200; ++i) {
        const double v = r->Values[i];
        EXPECT_TRUE(v >= 0 && v < 6 && v == std::trunc(v)) << v;
        sawNonZero = sawNonZero || v != 0;
    }
    EXPECT_TRUE(sawNonZero);
    ASSERT_TRUE(call("z", "rand", {"0.5"}));
    EXPECT_TRUE(SeriesEq(Series(200, 0), series("z")));
}

TEST_F(MathFuncs, AResultThatIsAlsoItsOperandReadsTheOldValues) {
    feed("close", {1, 3, 4});
    // CROSS into its own operand: bar 2 used to compare against the freshly written bar 1 (1)
    // and give 1.
    ASSERT_TRUE(call("close", "cross", {"c", "2"}));
    EXPECT_TRUE(SeriesEq({0, 1, 0}, series("close")));
}

} // namespace
} // namespace funcstest
