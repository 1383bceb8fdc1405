/*
 * Tests INPUT, the drawing calls, the placeholder functions and the order of the function table.
 * None of these leaves a result series. Each test feeds bars through the shared fixture. It then
 * calls a function directly through the table with lower-case texts, or installs formula text with
 * SetFormula. Finally it reads back the parameter list, the parameter entries, the output list or
 * the series.
 */
#include "tests/formula/funcs_testing.h"

#include "formula/formulaerror.h"

namespace funcstest {
namespace {

using OutputFuncs = FuncFixture;

TEST_F(OutputFuncs, InputRecordsTheParameterAndMakesNoSeries) {
    feed("close", {1, 2});
    // The four arguments are minimum, maximum, default and current value. The list records the
    // current value: 20 here and 3 for m.
    ASSERT_TRUE(call("n", "input", {"1", "100", "12", "20"}));
    ASSERT_TRUE(call("m", "input", {"0", "5", "1", "3"}));
    // Entries keep call order, each written as name=value and ended by CRLF.
    EXPECT_EQ(gs.ParamList.Text(), QStringLiteral("n=20\r\nm=3\r\n"));
    const Param& n = gs.Params[0];
    EXPECT_EQ(n.ParamName, QStringLiteral("n"));
    EXPECT_EQ((std::vector<int>{n.MinValue, n.MaxValue, n.DefaultValue, n.CurrentValue}),
              (std::vector<int>{1, 100, 12, 20}));
    EXPECT_EQ(gs.Params[1].ParamName, QStringLiteral("m"));
    EXPECT_EQ(gs.Params[1].CurrentValue, 3);
    // INPUT makes no series, yet its current value is still found by name through TryGetNumber.
    EXPECT_EQ(series("n"), nullptr);
    double value = 0;
    EXPECT_TRUE(gs.TryGetNumber(QStringLiteral("n"), value));
    EXPECT_EQ(value, 20);
}

TEST_F(OutputFuncs, InputWithANonIntegerArgumentEndsTheRun) {
    feed("close", {1});
    // None of these strings parses as a 32-bit integer, so each call throws FormulaRunError.
    for (const char* bad : {"5.5", "", "$ff", "1e3", "99999999999"}) {
        // Cleared each round so that Values reads only this call's entry.
        gs.ParamList.Clear();
        EXPECT_THROW(call("n", "input", {"1", "100", "12", bad}), FormulaRunError) << bad;
        // The list entry is made before the values are read; the parameter entry stays free.
        EXPECT_EQ(gs.ParamList.Values(QStringLiteral("n")), QString::fromLatin1(bad));
        EXPECT_TRUE(gs.Params[0].ParamName.isEmpty());
    }
    // Leading signs are accepted on the bounds.
    ASSERT_TRUE(call("n", "input", {"-3", "+7", "0", "5"}));
    EXPECT_EQ(gs.Params[0].MinValue, -3);
    EXPECT_EQ(gs.Params[0].MaxValue, 7);
}

TEST_F(OutputFuncs, InputBeyondTheLastParameterEntryOnlyListsItsValue) {
    feed("close", {1});
    // Naming every entry leaves no free one for the next INPUT.
    for (int i = 0; i < TGS::MaxParams; ++i)
        gs.Params[static_cast<size_t>(i)].ParamName = QStringLiteral("p%1").arg(i);
    // With no free entry the arguments are not read, so a bad one raises nothing.
    EXPECT_TRUE(call("last", "input", {"x", "y", "z", "7"}));
    EXPECT_EQ(gs.ParamList.Values(QStringLiteral("last")), QStringLiteral("7"));
    // The last entry keeps its own name, p50, so TGS::MaxParams is 51.
    EXPECT_EQ(gs.Params[TGS::MaxParams - 1].ParamName, QStringLiteral("p50"));
}

TEST_F(OutputFuncs, InputInAFormulaFeedsLaterStatements) {
    feed("close", {2, 4});
    // The upper-case N is listed as n. R then reads N = 20, so closes 2 and 4 give 40 and 80.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("N=INPUT(1,100,12,20);R:=C*N")));
    EXPECT_EQ(gs.ParamList.Values(QStringLiteral("n")), QStringLiteral("20"));
    EXPECT_EQ(gs.Params[0].ParamName, QStringLiteral("n"));
    EXPECT_EQ(gs.Params[0].DefaultValue, 12);
    EXPECT_TRUE(SeriesEq({40, 80}, series("r")));
}

TEST_F(OutputFuncs, DrawingCallsAppendOneRecordEach) {
    feed("close", {1, 2});
    feed("open", {2, 1});
    const auto before = gs.OutputList.Count();
    // The sixth argument follows "::", and the record ends with two extra commas.
    ASSERT_TRUE(call("", "stickline", {"l_0_0", "c", "o", "3", "0", "colorred,linethick2"}));
    ASSERT_TRUE(call("", "drawtext", {"l_0_1", "l", "'up'", "colorred"}));
    ASSERT_EQ(gs.OutputList.Count(), before + 2);
    EXPECT_EQ(gs.OutputList[before],
              QStringLiteral("stickline=l_0_0,c,o,3,0::colorred,linethick2,,"));
    // DRAWTEXT joins its arguments with plain commas and no "::".
    EXPECT_EQ(gs.OutputList[before + 1], QStringLiteral("drawtext=l_0_1,l,'up',colorred"));
    EXPECT_EQ(series("stickline"), nullptr);
}

TEST_F(OutputFuncs, DrawingTextIsLowerCasedInAFormula) {
    feed("close", {1, 2});
    feed("open", {2, 1});
    // The quoted text 'Up' arrives lower-cased, as every formula text does.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("DRAWTEXT(C>O,L,'Up'),COLORRED")));
    ASSERT_EQ(gs.OutputList.Count(), 1);
    EXPECT_TRUE(gs.OutputList[0].startsWith(QStringLiteral("drawtext=")));
    EXPECT_TRUE(gs.OutputList[0].endsWith(QStringLiteral(",l,'up',colorred")));
}

TEST_F(OutputFuncs, PlaceholdersSucceedWithoutASeries) {
    feed("close", {1, 2});
    for (const char* name : {"hhvbars", "llvbars", "range", "sumbars"}) {
        EXPECT_TRUE(call("x", name, {"c", "10"})) << name;
        EXPECT_EQ(series("x"), nullptr) << name;
    }
    // As an output statement "X:" still adds one output record, though no series x exists.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("X:HHVBARS(C,10)")));
    EXPECT_EQ(gs.OutputList.Count(), 1);
    EXPECT_EQ(series("x"), nullptr);
}

TEST_F(OutputFuncs, TheTableHoldsTheLanguageNamesInOrder) {
    StringList names;
    gs.GetFuncList()->GetNames(&names);
    const QString expected = QStringLiteral(
        "year,month,day,week,hour,minute,fromopen,high,open,close,low,vol,ema,wma,xma,expma,zig,"
        "peak,trough,hhv,llv,ma,sma,ref,refx,if,var,varp,std,stdp,devsq,avedev,max,min,sum,pow,"
        "mod,cross,sin,rand,abs,cos,sqrt,log,tan,exp,reverse,acos,sgn,ln,not,atan,asin,ployline,"
        "drawkline,drawicon,drawtext,partline,fspartline,colorstick,volstick,stickline,twr,btx,"
        "backset,barscount,barslast,barssince,count,hhvbars,llvbars,filter,sumbars,range,ceiling,"
        "floor,intpart,between,input,forecast,slope");
    EXPECT_EQ(names.CommaText(), expected);
    for (int i = 0; i < names.Count(); ++i) {
        // The first twelve names, year through vol, are data names with no function, so only these
        // return null.
        const bool dataName = i < 12;
        EXPECT_EQ(gs.GetFuncList()->FindFunction(names[i]) == nullptr, dataName) << i;
    }
}

} // namespace
} // namespace funcstest
