// The executor: statements over bars, output records, parameters and run-to-run stability.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "platform/messagesink.h"
#include "testsupport.h"

namespace {

using Series = std::vector<double>;

// A program object with test functions: PROBE records its call, BUMP adds 1 to every bar of its
// result (so it shows whether a result starts from zero).
class ProbeGS : public TGS {
public:
    // Registers both test functions in FuncList through a cast to the TFormulaFunc member-function
    // type, so formulas that call PROBE or BUMP reach these members of this object; the help text
    // is left empty.
    ProbeGS() {
        FuncList->AddFunction(QStringLiteral("probe"), static_cast<TFormulaFunc>(&ProbeGS::Probe),
                              QString());
        FuncList->AddFunction(QStringLiteral("bump"), static_cast<TFormulaFunc>(&ProbeGS::Bump),
                              QString());
    }
    // Stores the result name, function name and argument block exactly as the executor passed
    // them, so a test can inspect them after SetFormula; returning true lets the run go on, and no
    // series is made.
    bool Probe(QString& result, QString& func, TFormulaArgs& args) {
        lastResult = result;
        lastFunc = func;
        lastArgs = args;
        return true;
    }
    // Adds 1 to each value of the series NewSeries returns instead of assigning it, so a result
    // that kept earlier values would grow by 1 per run; ResultsDoNotDependOnHowOftenTheProgramRan
    // expects it to stay at 1.
    bool Bump(QString& result, QString&, TFormulaArgs&) {
        Tbian* r = NewSeries(result, BarCount());
        for (int i = 0; i < BarCount(); ++i)
            r->Values[static_cast<size_t>(i)] += 1;
        return true;
    }
    // Hold the arguments of the most recent PROBE call only; each call overwrites all three.
    QString lastResult;
    QString lastFunc;
    TFormulaArgs lastArgs;
};

class ExecutorTest : public ::testing::Test {
protected:
    // Five bars; bar 4 has close and open both 0, which gives the equality, LN(0) and MA edge
    // values in the tables below.
    ExecutorTest() : scope(&sink) {
        feed("close", {10, 12, 11, 13, 0});
        feed("open", {11, 11, 12, 12, 0});
    }
    void feed(const char* name, const Series& values) {
        gs.AddSeriesData(QString::fromLatin1(name), values, static_cast<int>(values.size()));
    }
    // SetFormula both compiles and runs, as the tests read series right after it; the formula text
    // is printed if it is rejected.
    void install(const char* text) { ASSERT_TRUE(gs.SetFormula(QString::fromUtf8(text))) << text; }
    // Copies only the first ValueCount values, since Values may be longer; an unknown name gives
    // an empty vector, so a size check fails instead of reading a null pointer.
    Series values(const char* name) const {
        const Tbian* s = gs.FindSeries(QString::fromLatin1(name));
        if (s == nullptr)
            return {};
        return Series(s->Values.begin(), s->Values.begin() + s->ValueCount);
    }

    // Members are built in order, so the sink exists before scope installs it and gs is destroyed
    // while it is still installed.
    RecordingMessageSink sink;
    ScopedMessageSink scope;
    ProbeGS gs;
};

struct RecordCase {
    const char* formula;
    QStringList records;
};

TEST_F(ExecutorTest, OutputRecordsByteForByte) {
    // Default colours cycle white, yellow, magenta, green, gray, blue, then white again, and an
    // explicit colour takes no step: in A..H, B is red and C1 still gets yellow; a record with a
    // default colour ends in a comma, one with a written colour does not.
    const RecordCase cases[] = {
        {"MA5:MA(CLOSE,5)", {QStringLiteral("syline=ma5::colorwhite,")}},
        {"X:C,COLORRED", {QStringLiteral("syline=x::colorred")}},
        {"X:C,LINETHICK2", {QStringLiteral("syline=x::colorwhite,linethick2")}},
        {"STICKLINE(C>O,C,O,3,0),COLORRED", {QStringLiteral("stickline=l_0_0,c,o,3,0,colorred")}},
        {"STICKLINE(C>O,C,O,3,0),COLORRED,LINETHICK2",
         {QStringLiteral("stickline=l_0_0,c,o,3,0::colorred,linethick2,,")}},
        {"C;5,COLORBLUE;ABC",
         {QStringLiteral("syline=c::colorwhite,"), QStringLiteral("syline=5::colorblue")}},
        {"DRAWTEXT(C>O,L,'Up')", {QStringLiteral("drawtext=l_0_0,l,'up'")}},
        {"DRAWTEXT(C>O,L,'a:b=c')", {QStringLiteral("drawtext=l_0_0,l,'a:b=c'")}},
        {"DRAWTEXT(C>O,L,'a=b+c-d')", {QStringLiteral("drawtext=l_0_0,l,'a=b+c-d'")}},
        {"X:HHVBARS(C,10)", {QStringLiteral("syline=x::colorwhite,")}},
        {"A:C;B:C,COLORRED;C1:C;D:C;E:C;F:C;G:C;H:C",
         {QStringLiteral("syline=a::colorwhite,"), QStringLiteral("syline=b::colorred"),
          QStringLiteral("syline=c1::coloryellow,"), QStringLiteral("syline=d::colormagenta,"),
          QStringLiteral("syline=e::colorgreen,"), QStringLiteral("syline=f::colorgray,"),
          QStringLiteral("syline=g::colorblue,"), QStringLiteral("syline=h::colorwhite,")}},
        // A nameless output line makes its own record before the operand's; both used to be
        // the operand's (syline=c::colorwhite, syline=c::coloryellow,).
        {":C", {QStringLiteral("syline=::colorwhite,"), QStringLiteral("syline=c::coloryellow,")}},
        // Used to give syline=z:c::colorwhite, though z:c is no operand.
        {":Z:C", {QStringLiteral("syline=::colorwhite,")}},
    };
    for (const RecordCase& c : cases) {
        install(c.formula);
        EXPECT_EQ(gs.OutputList.Lines(), c.records) << c.formula;
        // A second run rebuilds the same list, the colour cycle restarting.
        gs.OutputList.Insert(0, QStringLiteral("drawkline=high,low,open,close"));
        gs.Run();
        EXPECT_EQ(gs.OutputList.Lines(), c.records) << c.formula;
    }
    // Checks that no series named x is left after the loop, though several earlier cases declared
    // X.
    EXPECT_EQ(gs.FindSeries(QStringLiteral("x")), nullptr);
}

struct ValueCase {
    const char* formula;
    const char* series;
    Series expected;
};

TEST_F(ExecutorTest, OperatorsAndSingleOperands) {
    // LN(0) is the base-10 logarithm of zero, which is minus infinity on bar 4.
    const double inf = std::numeric_limits<double>::infinity();
    // & truncates its operands before combining them: 2.7&3.9 becomes 2&3, which is 2; comparisons
    // give 1 or 0, so bar 4, with C=O=0, gives 1 for >=, <= and =.
    const ValueCase cases[] = {
        {"N:=5;X:=N*2", "x", {10, 10, 10, 10, 10}},
        {"Y:=C", "y", {10, 12, 11, 13, 0}},
        {"X:=O/C", "x", {1.1, 11.0 / 12, 12.0 / 11, 12.0 / 13, 0}},
        {"X:=(C>O)|(C<O)", "x", {1, 1, 1, 1, 0}},
        {"X:=2.7&3.9", "x", {2, 2, 2, 2, 2}},
        {"X:=C+O", "x", {21, 23, 23, 25, 0}},
        {"X:=C-O", "x", {-1, 1, -1, 1, 0}},
        {"X:=C>=O", "x", {0, 1, 0, 1, 1}},
        {"X:=C<=O", "x", {1, 0, 1, 0, 1}},
        {"X:=C<>O", "x", {1, 1, 1, 1, 0}},
        {"X:=C=O", "x", {0, 0, 0, 0, 1}},
        {"X:=C<11", "x", {1, 0, 0, 0, 1}},
        {"X:=C>11", "x", {0, 1, 0, 1, 0}},
        {"X:=LN(C)*2",
         "x",
         {2, 2 * std::log10(12.0), 2 * std::log10(11.0), 2 * std::log10(13.0), -inf}},
        {"X:=C;X:=X+1", "x", {11, 13, 12, 14, 1}},
        {"X:=(C)", "x", {10, 12, 11, 13, 0}},
        {"X:=((C-O))", "x", {-1, 1, -1, 1, 0}},
        // @_0_0:=O*2; @_0_1:=C+@_0_0; X:=MAX(@_0_1,0).
        {"X:=MAX(C+O*2,0)", "x", {32, 34, 35, 37, 0}},
        // Y reuses @_0_0:=O*2; it used to read C+O*2, written into the same name afterwards.
        {"X:=MAX(C+O*2,0);Y:=MAX(O*2,0)", "y", {22, 22, 24, 24, 0}},
    };
    for (const ValueCase& c : cases) {
        install(c.formula);
        const Series actual = values(c.series);
        // ASSERT stops this test before the loop could index past a shorter result.
        ASSERT_EQ(actual.size(), c.expected.size()) << c.formula;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_DOUBLE_EQ(actual[i], c.expected[i]) << c.formula << " bar " << i;
    }
}

TEST_F(ExecutorTest, ParameterListAndInput) {
    // Single-operand := assignments and INPUT go to ParamList, INPUT with its current value 3; the
    // output Z:X does not. W is then MA(C,3), so bar 4 averages 11, 13 and 0.
    install("N:=5;Y:=C;Z:X;M=INPUT(1,100,12,3);W:=MA(C,M)");
    EXPECT_EQ(gs.ParamList.Lines(),
              (QStringList{QStringLiteral("n=5"), QStringLiteral("y=c"), QStringLiteral("m=3")}));
    EXPECT_EQ(gs.Params[0].ParamName, QStringLiteral("m"));
    EXPECT_EQ(gs.Params[0].MinValue, 1);
    EXPECT_EQ(gs.Params[0].MaxValue, 100);
    EXPECT_EQ(gs.Params[0].DefaultValue, 12);
    EXPECT_EQ(gs.Params[0].CurrentValue, 3);
    EXPECT_DOUBLE_EQ(values("w")[4], (11 + 13 + 0) / 3.0);
    // Only one INPUT was written, so the second slot keeps an empty name.
    EXPECT_TRUE(gs.Params[1].ParamName.isEmpty());
}

TEST_F(ExecutorTest, HeaderStatements) {
    // Header values are stored lower case; only the text TRUE sets DrawKFlag, so DRAWK=1 leaves it
    // 0, and header statements make no output record.
    install("TECHNAME=MyMacd;TECHTITLE=Title;DRAWK=TRUE");
    EXPECT_EQ(gs.TechName, QStringLiteral("mymacd"));
    EXPECT_EQ(gs.TechTitle, QStringLiteral("title"));
    EXPECT_EQ(gs.DrawKFlag, 1);
    install("DRAWK=1");
    EXPECT_EQ(gs.DrawKFlag, 0);
    EXPECT_TRUE(gs.OutputList.IsEmpty());
}

TEST_F(ExecutorTest, RunWithoutBarsKeepsThePreviousOutputs) {
    install("X:C");
    TGS empty;
    empty.Statements = gs.Statements;
    empty.OutputList.Add(QStringLiteral("syline=y::colorred"));
    empty.ParamList.Add(QStringLiteral("n=5"));
    // With no bars Run returns -1 and leaves both lists as they were instead of clearing them.
    EXPECT_EQ(empty.Run(), -1);
    EXPECT_EQ(empty.OutputList.Lines(), QStringList{QStringLiteral("syline=y::colorred")});
    EXPECT_EQ(empty.ParamList.Lines(), QStringList{QStringLiteral("n=5")});
    // ClearAll drops the fed bars but not the statements: after one series is fed, the next run
    // makes X's single record and returns 1.
    gs.ClearAll();
    EXPECT_EQ(gs.Run(), -1);
    feed("close", {1, 2});
    EXPECT_EQ(gs.Run(), 1);
    EXPECT_EQ(gs.OutputList.Count(), 1);
}

TEST_F(ExecutorTest, WritingADataNameOverwritesTheSharedBars) {
    // The pane is built over gs, and the expectation reads close through gs, so the write into the
    // shared bars is visible there.
    TGS pane(&gs);
    ASSERT_TRUE(pane.SetFormula(QStringLiteral("HIGH:=C*2")));
    // With no high fed, the name falls back to close, which is overwritten.
    EXPECT_EQ(values("close"), (Series{20, 24, 22, 26, 0}));
}

TEST_F(ExecutorTest, ArgumentBlockAndAttributeArgument) {
    // The quoted comma stays inside one argument, the attribute after the call arrives as the next
    // argument, and the slot after the last one is empty.
    install("R:PROBE(A,B,'x,y'),COLORRED");
    EXPECT_EQ(gs.lastResult, QStringLiteral("r"));
    EXPECT_EQ(gs.lastFunc, QStringLiteral("probe"));
    EXPECT_EQ(gs.lastArgs[2], QStringLiteral("'x,y'"));
    EXPECT_EQ(gs.lastArgs[3], QStringLiteral("colorred"));
    EXPECT_TRUE(gs.lastArgs[4].isEmpty());

    // Twenty-one arguments with no result name: argument 20 lands at index 19, and the empty
    // lastResult shows a nameless call passes no result name.
    QString call = QStringLiteral("PROBE(1");
    for (int i = 2; i <= 21; ++i)
        call += QStringLiteral(",%1").arg(i);
    install((call + QStringLiteral("),COLORRED")).toUtf8().constData());
    EXPECT_EQ(gs.lastArgs[19], QStringLiteral("20"));
    EXPECT_TRUE(gs.lastResult.isEmpty());
}

TEST_F(ExecutorTest, ResultsDoNotDependOnHowOftenTheProgramRan) {
    // Y reads X before X is assigned, and S reads and rewrites itself through FILTER and BARSLAST;
    // three more runs must leave b, s and the absence of y unchanged.
    install("B:=BUMP(C);Y:=X+1;X:=C;S:=FILTER(C>O,2);S:=BARSLAST(S)");
    const Series b = values("b");
    const Series s = values("s");
    for (int run = 0; run < 3; ++run)
        gs.Run();
    // Used to count the runs (b grew by 1 per run) and to read x before it was written.
    EXPECT_EQ(values("b"), b);
    EXPECT_EQ(b, (Series{1, 1, 1, 1, 1}));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("y")), nullptr);
    EXPECT_EQ(values("s"), s);
}

TEST_F(ExecutorTest, FunctionFailureEndsTheRunAtItsStatement) {
    const int before = HandledExceptionCount();
    // 5.5 is no valid current value for INPUT: the run ends at that statement and
    // HandledExceptionCount rises by one, so only A's record is made.
    EXPECT_NO_THROW(install("A:C;N=INPUT(1,100,12,5.5);B:C"));
    EXPECT_EQ(HandledExceptionCount(), before + 1);
    EXPECT_EQ(gs.OutputList.Lines(), QStringList{QStringLiteral("syline=a::colorwhite,")});

    // MOD by zero ends the run inside the second statement: A was already computed, B never is.
    EXPECT_NO_THROW(install("A:=C;X:=MOD(C,0);B:=C"));
    EXPECT_EQ(HandledExceptionCount(), before + 2);
    EXPECT_NE(gs.FindSeries(QStringLiteral("a")), nullptr);
    EXPECT_EQ(gs.FindSeries(QStringLiteral("b")), nullptr);

    // A bitwise operator on a value that is no 64-bit integer ends the run the same way.
    EXPECT_NO_THROW(install("A:=C;X:=LN(0);Y:=X|1;B:=C"));
    EXPECT_EQ(HandledExceptionCount(), before + 3);
    EXPECT_EQ(gs.FindSeries(QStringLiteral("b")), nullptr);
}

struct EndedRunCase {
    const char* formula;
    const char* changed; // the series whose last value the second run sees changed
    double value;
    Series first;
    Series again;
};

TEST(ExecutorEndedRunTest, BarsTheEndingStatementNeverReachedReadZero) {
    // The second run used to leave the first run's value at the bar it never reached: [5, 7]
    // and [2, 3].
    const EndedRunCase cases[] = {
        {"D:=C&C", "close", 1e300, {5, 7}, {5, 0}},
        {"D:=MOD(C,V)", "vol", 0, {2, 3}, {2, 0}},
    };
    for (const EndedRunCase& c : cases) {
        RecordingMessageSink sink;
        ScopedMessageSink scope(&sink);
        TGS gs;
        gs.AddSeriesData(QStringLiteral("close"), Series{5, 7}, 2);
        gs.AddSeriesData(QStringLiteral("vol"), Series{3, 4}, 2);
        ASSERT_TRUE(gs.SetFormula(QString::fromLatin1(c.formula))) << c.formula;
        // Reads just the two bars fed above, or an empty vector when d does not exist.
        const auto d = [&gs] {
            const Tbian* s = gs.FindSeries(QStringLiteral("d"));
            return s == nullptr ? Series{} : Series(s->Values.begin(), s->Values.begin() + 2);
        };
        EXPECT_EQ(d(), c.first) << c.formula;
        // Changes only bar 1 of the operand, so the second run fails after bar 0 was computed.
        gs.FindVariable(QString::fromLatin1(c.changed))->Values[1] = c.value;
        const int before = HandledExceptionCount();
        gs.Run();
        EXPECT_EQ(HandledExceptionCount(), before + 1) << c.formula;
        EXPECT_EQ(d(), c.again) << c.formula;
    }
}

TEST_F(ExecutorTest, MacdThroughTemporariesMatchesTheHandComputation) {
    install("DIF:EMA(CLOSE,2)-EMA(CLOSE,3);DEA:EMA(DIF,2);MACD:(DIF-DEA)*2,COLORSTICK;"
            "STICKLINE(MACD>0,0,MACD,3,0),COLORRED");
    // EMA with n: R(0)=X(0), R(i)=(2X(i)+(k-1)R(i-1))/(k+1), k=min(i,n).
    const auto ema = [](const Series& x, int n) {
        Series r(x.size());
        r[0] = x[0];
        for (size_t i = 1; i < x.size(); ++i) {
            // k grows with the bar up to n, so on bar 1 k=1 and R(1)=X(1); with n=2 on close 10,
            // 12, 11: R(1)=12, R(2)=(22+12)/3=34/3.
            const double k = std::min<double>(static_cast<double>(i), n);
            r[i] = (2 * x[i] + (k - 1) * r[i - 1]) / (k + 1);
        }
        return r;
    };
    const Series close{10, 12, 11, 13, 0};
    const Series fast = ema(close, 2);
    const Series slow = ema(close, 3);
    Series dif(5);
    for (size_t i = 0; i < 5; ++i)
        dif[i] = fast[i] - slow[i];
    const Series dea = ema(dif, 2);
    const Series macd = values("macd");
    ASSERT_EQ(macd.size(), 5U);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(macd[i], (dif[i] - dea[i]) * 2) << i;
    // COLORSTICK is written like an explicit colour, with no trailing comma, and the STICKLINE
    // condition MACD>0 reaches its record as the temporary l_0_6.
    EXPECT_EQ(gs.OutputList.Lines(),
              (QStringList{QStringLiteral("syline=dif::colorwhite,"),
                           QStringLiteral("syline=dea::coloryellow,"),
                           QStringLiteral("syline=macd::colorstick"),
                           QStringLiteral("stickline=l_0_6,0,macd,3,0,colorred")}));
}

TEST_F(ExecutorTest, RightHandSideIsCutAt1000Utf8Bytes) {
    // "c,colorred" takes 10 bytes, each 中 three: 330 of them fit in the 1000 bytes.
    install((QStringLiteral("X:C,COLORRED") + QString(400, QChar(0x4E2D))).toUtf8().constData());
    ASSERT_EQ(gs.OutputList.Count(), 1);
    EXPECT_EQ(gs.OutputList[0], QStringLiteral("syline=x::colorred") + QString(330, QChar(0x4E2D)));
}

TEST_F(ExecutorTest, StatementsThatComputeNothing) {
    // None of these statements yields a series: a negated constant, an unknown function, an
    // unknown name, YEAR of a price, and the unsupported ^ operator.
    install("X:=-5;Y:=NOSUCH(C);Z:=UNKNOWN+1;V:=YEAR(C);U:=A^B");
    // Parentheses that form no call reach the executor only from outside the compiler.
    gs.Statements.Add(QStringLiteral("W:=C)("));
    gs.Statements.Add(QStringLiteral("T:=(C"));
    // Run returns 0 here, whereas a run making one output record returned 1 earlier.
    EXPECT_EQ(gs.Run(), 0);
    for (const char* name : {"x", "y", "z", "w", "v", "u", "t"})
        EXPECT_EQ(gs.FindSeries(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(ExecutorTest, AMissingOperandDoesNotReadTheSeriesOfANamelessStatement) {
    // A statement without a name keeps its values under the empty name; a missing operand
    // used to read them, so X came out as (C>O)-5 and Y as C+(C>O).
    install("C>O;X:=-5;Y:=C+;Z:=");
    for (const char* name : {"x", "y", "z"})
        EXPECT_EQ(gs.FindSeries(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(gs.ParamList.IsEmpty());
    // Starting at 1 shows that TryGetNumber writes 0 into its output when it fails, not just that
    // it leaves it alone.
    double number = 1.0;
    EXPECT_FALSE(gs.TryGetNumber(QString(), number));
    EXPECT_EQ(number, 0.0);
}

TEST(ColorFromNameTest, NamesHexAndFallback) {
    // COLOR and six characters that are no hexadecimal digits used to raise a conversion error
    // in the renderer; they draw white like any other text that is no colour.
    const std::pair<const char*, TColor> cases[] = {
        {"COLORRED", 0x0000FF},       {"colorred", 0x0000FF},       {"COLORBROWN", 0x000080},
        {"COLORLIGHTCYAN", 0x808000}, {"COLORLIGHTGRAY", 0xC0C0C0}, {"COLOR0000FF", 0x0000FF},
        {"color00ff80", 0x00FF80},    {"COLORXYZXYZ", 0xFFFFFF},    {"COLOR12345", 0xFFFFFF},
        {"LINETHICK2", 0xFFFFFF},     {"COLOR红红", 0xFFFFFF},      {"", 0xFFFFFF},
    };
    for (const auto& [name, colour] : cases)
        EXPECT_EQ(TGS::ColorFromName(QString::fromUtf8(name)), colour) << name;
}

TEST(DrawingRecordTest, ThicknessArgumentsGoToTheEnd) {
    // The empty fourth argument ends the list, so "ignored" is dropped; the thickness moves behind
    // "::" and the record ends with two commas.
    TFormulaArgs args{QStringLiteral("a"), QStringLiteral("linethick3"), QStringLiteral("b"),
                      QString(), QStringLiteral("ignored")};
    EXPECT_EQ(TGS::DrawingRecord(QStringLiteral("partline"), args),
              QStringLiteral("partline=a,b::linethick3,,"));
    // With no arguments the record is just the name and an equals sign.
    EXPECT_EQ(TGS::DrawingRecord(QStringLiteral("twr"), TFormulaArgs{}), QStringLiteral("twr="));
}

} // namespace
