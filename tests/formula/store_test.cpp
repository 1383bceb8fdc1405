// Series, the function table and the series store of a program object.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "platform/messagesink.h"
#include "testsupport.h"

namespace {

// Gives count consecutive values from start; ramp(10) is 1 to 10.
std::vector<double> ramp(int count, double start = 1.0) {
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(start + i);
    return values;
}

// A program object with one extra method, to see which method the table hands out.
class ProbeGS : public TGS {
public:
    // First returns true and Second false, so the pointer the table hands back shows which method
    // was stored.
    bool First(QString&, QString&, TFormulaArgs&) { return true; }
    bool Second(QString&, QString&, TFormulaArgs&) { return false; }
};

// The derived methods are converted to TFormulaFunc so they can go into a function table.
const TFormulaFunc kFirst = static_cast<TFormulaFunc>(&ProbeGS::First);
const TFormulaFunc kSecond = static_cast<TFormulaFunc>(&ProbeGS::Second);

TEST(TbianTest, CreateCutsTheCountAndSetDataKeepsValuesPastIt) {
    // The count is clamped to the range 0 to SeriesCapacity: 6000 becomes the capacity and -3
    // becomes 0.
    EXPECT_EQ(Tbian(QStringLiteral("x"), 6000).ValueCount, SeriesCapacity);
    EXPECT_EQ(Tbian(QStringLiteral("x"), -3).ValueCount, 0);

    Tbian s(QStringLiteral("x"), 0);
    const auto ten = ramp(10);
    s.SetData(ten, 10);
    const std::vector<double> three{7, 8, 9};
    // Writing three values after ten leaves Values[3] to Values[9] holding 4 to 10 from the
    // earlier ramp; only ValueCount shrinks.
    s.SetData(three, 3);
    EXPECT_EQ(s.ValueCount, 3);
    EXPECT_EQ(s.Values[2], 9);
    EXPECT_EQ(s.Values[3], 4);
    EXPECT_EQ(s.Values[9], 10);
    // A count beyond the values given copies only those.
    s.SetData(three, 50);
    EXPECT_EQ(s.ValueCount, 3);
}

TEST(FunclistTest, DuplicateNamesAreReportedWithTheNameAsPassed) {
    RecordingMessageSink sink;
    ScopedMessageSink scope(&sink);
    TFunclist table;
    // Names are stored lowercase, so "MA" collides with "ma". The message carries the name as
    // passed, the first method stays, and lookups ignore case.
    table.AddFunction(QStringLiteral("ma"), kFirst, QString());
    table.AddFunction(QStringLiteral("MA"), kSecond, QString());
    ASSERT_EQ(sink.Shown.size(), 1);
    EXPECT_EQ(sink.Shown[0], QStringLiteral("函数表已存在:MA"));
    EXPECT_EQ(table.FindFunction(QStringLiteral("Ma")), kFirst);
    EXPECT_EQ(table.FuncNames.Count(), 1);
}

TEST(FunclistTest, AcceptsAtMost396NamesSilently) {
    RecordingMessageSink sink;
    ScopedMessageSink scope(&sink);
    TFunclist table;
    // There are 397 additions; only MaxFunctions are kept, the first 396 in order. The extra one
    // is dropped without a message.
    for (int i = 0; i < 397; ++i)
        table.AddFunction(QStringLiteral("f%1").arg(i), kFirst, QString());
    StringList names;
    table.GetNames(&names);
    EXPECT_EQ(names.Count(), TFunclist::MaxFunctions);
    EXPECT_EQ(names[0], QStringLiteral("f0"));
    EXPECT_EQ(table.FindFunction(QStringLiteral("f396")), nullptr);
    EXPECT_TRUE(sink.Shown.isEmpty());
    // A null destination is accepted.
    table.GetNames(nullptr);
}

TEST(FunclistTest, NameWithoutMethodIsListedButNotFound) {
    TFunclist table;
    // A name added with no method is listed, in lowercase. FindFunction returns null for it just
    // as for an unknown name, so a null result cannot tell the two apart.
    table.AddFunction(QStringLiteral("Close"), nullptr, QString());
    EXPECT_EQ(table.FuncNames[0], QStringLiteral("close"));
    EXPECT_EQ(table.FindFunction(QStringLiteral("close")), nullptr);
    EXPECT_EQ(table.FindFunction(QStringLiteral("nothing")), nullptr);
}

TEST(FunclistTest, ProgramObjectRegistersTheLanguageInOrder) {
    TGS gs;
    StringList names;
    gs.GetFuncList()->GetNames(&names);
    // The program object registers 81 names; positions 0, 12 and 80 pin the order. close is listed
    // without a method.
    ASSERT_EQ(names.Count(), 81);
    EXPECT_EQ(names[0], QStringLiteral("year"));
    EXPECT_EQ(names[12], QStringLiteral("ema"));
    EXPECT_EQ(names[80], QStringLiteral("slope"));
    EXPECT_EQ(gs.GetFuncList()->FindFunction(QStringLiteral("close")), nullptr);
    EXPECT_NE(gs.GetFuncList()->FindFunction(QStringLiteral("MA")), nullptr);
}

class StoreTest : public ::testing::Test {
protected:
    void feed(const char* name, const std::vector<double>& values) {
        // The vector's size is passed as the count, so every value is fed.
        gs.AddSeriesData(QString::fromLatin1(name), values, static_cast<int>(values.size()));
    }
    TGS gs;
};

TEST_F(StoreTest, AliasesAndTheCloseFallBack) {
    feed("close", {5, 6});
    const Tbian* close = gs.FindSeries(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    // With only close fed, the names high, low and open and their letters, in any case, resolve to
    // the close series.
    for (const char* name : {"high", "h", "LOW", "l", "open", "o", "c", "C"})
        EXPECT_EQ(gs.FindSeries(QString::fromLatin1(name)), close) << name;
    // vol, v and amount have no fallback, and the empty name finds nothing.
    for (const char* name : {"vol", "v", "amount", ""})
        EXPECT_EQ(gs.FindSeries(QString::fromLatin1(name)), nullptr) << name;
    // FindVariable does no aliasing, so high is not found.
    EXPECT_EQ(gs.FindVariable(QStringLiteral("high")), nullptr);
}

TEST_F(StoreTest, TryGetNumberResolvesSeriesParametersAndPlainDecimals) {
    feed("close", {7.5, 8});
    // Parameters are "name=value" entries; "e=" has no value, so "e" fails.
    gs.ParamList.Add(QStringLiteral("n=5"));
    gs.ParamList.Add(QStringLiteral("e="));
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"n", true, 5},    {"N", true, 5},       {"close", true, 7.5}, {"c", true, 7.5},
        {"abc", false, 0}, {"-2.5", true, -2.5}, {"1e5", false, 0},    {"+3", false, 0},
        {"1 2", false, 0}, {"1-2", false, 0},    {"1.2.3", false, 0},  {"", false, 0},
        {"-", false, 0},   {"e", false, 0},      {"12", true, 12},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(gs.TryGetNumber(QString::fromLatin1(c.text), value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    // Used to give True and infinity for digits beyond the double range.
    double huge = -1;
    // Four hundred nines exceed the double range, so the call fails and the value is 0.
    EXPECT_FALSE(gs.TryGetNumber(QString(400, u'9'), huge));
    EXPECT_EQ(huge, 0);
}

TEST_F(StoreTest, NewSeriesWritesIntoDataSeriesAndCreatesVariables) {
    feed("close", ramp(20));
    Tbian* close = gs.FindSeries(QStringLiteral("close"));
    // NewSeries on the alias c returns the close series itself and cuts its count to 10. Values
    // past the count stay, so Values[15] is still 16.
    EXPECT_EQ(gs.NewSeries(QStringLiteral("c"), 10), close);
    EXPECT_EQ(close->ValueCount, 10);
    EXPECT_EQ(close->Values[15], 16);

    // A new name is created in lowercase with its count clamped; asking again returns the same
    // object and adds no variable.
    Tbian* x = gs.NewSeries(QStringLiteral("X"), 8000);
    EXPECT_EQ(x->SeriesName, QStringLiteral("x"));
    EXPECT_EQ(x->ValueCount, SeriesCapacity);
    EXPECT_EQ(gs.VarList.Count(), 1);
    EXPECT_EQ(gs.NewSeries(QStringLiteral("x"), 3), x);
    EXPECT_EQ(gs.VarList.Count(), 1);
}

TEST_F(StoreTest, FeedingAppendsReplacesAndStopsAtTheCapacity) {
    // Feeding a name that does not exist yet creates the series with one value; both calls below
    // also append.
    gs.AddSeriesValue(QStringLiteral("close"), false, 3.0);
    const Tbian* close = gs.FindSeries(QStringLiteral("close"));
    EXPECT_EQ(close->ValueCount, 1);
    feed("close", {1, 2, 3, 4});
    gs.AddSeriesValue(QStringLiteral("close"), false, 9.0);
    EXPECT_EQ(close->ValueCount, 5);
    EXPECT_EQ(close->Values[4], 9.0);
    gs.AddSeriesValue(QStringLiteral("close"), true, 10.0);
    EXPECT_EQ(close->ValueCount, 6);

    feed("vol", ramp(100));
    // Blocks fed to an existing series are appended: 100 plus 5 gives 105.
    feed("vol", ramp(5));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("vol"))->ValueCount, 105);
    // A block over the limit is ignored; one that would overflow is cut at the capacity.
    feed("vol", ramp(4999));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("vol"))->ValueCount, 105);
    feed("vol", ramp(4998));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("vol"))->ValueCount, SeriesCapacity);

    feed("amount", ramp(4999));
    Tbian* amount = gs.FindSeries(QStringLiteral("amount"));
    // This append leaves the count at MaxFedValues; the value at index 4998 stays 4999.
    gs.AddSeriesValue(QStringLiteral("amount"), true, 1.0);
    EXPECT_EQ(amount->ValueCount, TGS::MaxFedValues);
    EXPECT_EQ(amount->Values[4998], 4999);
    // A new series fed past the capacity keeps SeriesCapacity values.
    feed("big", ramp(7000));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("big"))->ValueCount, SeriesCapacity);
}

TEST_F(StoreTest, BarCountFollowsTheFirstSeriesFed) {
    EXPECT_EQ(gs.BarCount(), 0);
    // BarCount follows date, the first series fed (120 bars), not the 100 closes fed later.
    feed("date", ramp(120));
    feed("close", ramp(100));
    EXPECT_EQ(gs.BarCount(), 120);
}

TEST_F(StoreTest, LastValueOfMissingOrEmptySeries) {
    feed("close", {1.5, 2.25});
    EXPECT_FLOAT_EQ(gs.LastValue(QStringLiteral("close")), 2.25F);
    // A missing series and an empty one both give -10000000; the values are compared as floats.
    EXPECT_FLOAT_EQ(gs.LastValue(QStringLiteral("nothing")), -10000000.0F);
    gs.NewSeries(QStringLiteral("empty"), 0);
    // Used to read index -1 of the series.
    EXPECT_FLOAT_EQ(gs.LastValue(QStringLiteral("empty")), -10000000.0F);
}

TEST_F(StoreTest, ClearAllKeepsTheProgramAndRunsItOnNewData) {
    feed("close", {1, 2, 3});
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("TECHNAME=T;X:C*2")));
    EXPECT_EQ(gs.TechName, QStringLiteral("t"));
    // ClearAll drops the bars, variables, outputs, caption and DrawKFlag, but keeps the two
    // compiled statements (TECHNAME, stored lowercase, and X).
    gs.ClearAll();
    EXPECT_EQ(gs.BarCount(), 0);
    EXPECT_EQ(gs.VarList.Count(), 0);
    EXPECT_TRUE(gs.OutputList.IsEmpty());
    EXPECT_TRUE(gs.TechName.isEmpty());
    EXPECT_EQ(gs.DrawKFlag, -1);
    EXPECT_EQ(gs.Statements.Count(), 2);
    feed("close", {4, 5});
    // The kept program runs over the new bars: x at bar 1 is 5*2 = 10.
    EXPECT_EQ(gs.Run(), 1);
    EXPECT_EQ(gs.FindSeries(QStringLiteral("x"))->Values[1], 10);
}

TEST_F(StoreTest, SharedDataListSurvivesEitherOwnerAndClearing) {
    auto owner = std::make_unique<TGS>();
    // An object built from another sets DataShared, and both feed one list, so the sharer's high
    // is a variable of the owner.
    auto sharer = std::make_unique<TGS>(owner.get());
    EXPECT_TRUE(sharer->DataShared);
    owner->AddSeriesData(QStringLiteral("close"), ramp(3), 3);
    EXPECT_EQ(sharer->BarCount(), 3);
    sharer->AddSeriesData(QStringLiteral("high"), ramp(3, 10), 3);
    EXPECT_NE(owner->FindVariable(QStringLiteral("high")), nullptr);
    // Destroying either object leaves the list to the other; ClearAll on the survivor then empties
    // it.
    sharer.reset();
    EXPECT_EQ(owner->FindSeries(QStringLiteral("close"))->Values[2], 3);

    // Freed owner first: the sharer still holds the list.
    sharer = std::make_unique<TGS>(owner.get());
    owner.reset();
    EXPECT_EQ(sharer->FindSeries(QStringLiteral("close"))->Values[2], 3);
    sharer->ClearAll();
    EXPECT_EQ(sharer->BarCount(), 0);
}

// Stored values follow the bars used: reads past them give 0, writes grow them, growing keeps
// what was there, and the capacity still ends every index.
TEST(TbianTest, ValuesAreStoredAsFarAsTheyAreUsed) {
    Tbian s(QStringLiteral("x"), 3);
    // Storage starts at least as long as the count but short of the capacity.
    EXPECT_GE(s.Values.Reach(), 3);
    EXPECT_LT(s.Values.Reach(), SeriesCapacity);
    const Tbian& view = s;
    // A read past the stored reach through a const view gives 0.
    EXPECT_EQ(view.Values[SeriesCapacity - 1], 0.0);
    s.Values[1] = 7;
    // Writing index 4000 grows the storage to at least 4001 and keeps the 7 at index 1; the gap
    // reads 0.
    s.Values[4000] = 9;
    EXPECT_GE(s.Values.Reach(), 4001);
    EXPECT_EQ(view.Values[1], 7.0);
    EXPECT_EQ(view.Values[4000], 9.0);
    EXPECT_EQ(view.Values[3999], 0.0);
    // at() throws out_of_range at the capacity, whether called const or not.
    EXPECT_THROW(s.Values.at(SeriesCapacity), std::out_of_range);
    EXPECT_THROW(view.Values.at(SeriesCapacity), std::out_of_range);
    EXPECT_EQ(view.Values.at(SeriesCapacity - 1), 0.0);

    // A copy owns its values.
    Tbian copy = s;
    // The copy's write does not reach the original's values.
    copy.Values[1] = 8;
    EXPECT_EQ(view.Values[1], 7.0);
    EXPECT_EQ(copy.Values[4000], 9.0);
}

// A run stores each result only as far as the bars reach: 2000 levels of nested groups over
// 500 bars used to hold 2000 series of 5000 values (80 MB).
TEST(TbianTest, ARunStoresItsResultsOverTheBarsOnly) {
    TGS gs;
    const auto bars = ramp(500);
    gs.AddSeriesData(QStringLiteral("close"), bars, 500);
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("A:=C*2;B:EMA(A,5);")));
    for (const char* name : {"a", "b"}) {
        const Tbian* s = gs.FindSeries(QString::fromLatin1(name));
        ASSERT_NE(s, nullptr);
        // After a run each result reaches at least the 500 bars but stays short of the capacity.
        EXPECT_GE(s->Values.Reach(), 500) << name;
        EXPECT_LT(s->Values.Reach(), SeriesCapacity) << name;
    }
    // More bars fed later are read and written in full by the next run.
    gs.AddSeriesData(QStringLiteral("close"), ramp(3000), 3000);
    gs.Run();
    const Tbian* a = gs.FindSeries(QStringLiteral("a"));
    ASSERT_EQ(a->ValueCount, 3500);
    EXPECT_EQ(a->Values[3499], 2.0 * 3000);
}

} // namespace
