// Random and damaged formula texts through the compiler and executor: no crash, no exception.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "platform/messagesink.h"

namespace {

// Formula tokens, stray punctuation, numbers, whitespace, CJK text and odd names that randomText
// joins at random, so texts range from nearly valid to garbled. "(", ")", "," and "*" appear twice
// and are picked twice as often.
const char* const kPieces[] = {
    "C",     "O",     "H",        "L",         "V",           "CLOSE",      "X",        "Y",
    "N",     "DIF",   "MA",       "EMA",       "SMA",         "HHV",        "LLV",      "REF",
    "IF",    "CROSS", "COUNT",    "FILTER",    "BARSLAST",    "ZIG",        "PEAK",     "STD",
    "SUM",   "MOD",   "INPUT",    "STICKLINE", "DRAWTEXT",    "DRAWICON",   "PARTLINE", "TECHNAME",
    "DRAWK", "TRUE",  "DRAWNULL", "COLORRED",  "COLOR00FF00", "LINETHICK2", "(",        ")",
    "(",     ")",     ",",        ",",         ";",           ":",          ":=",       "=",
    "+",     "-",     "*",        "/",         "<",           ">",          "<=",       ">=",
    "<>",    "&",     "|",        "^",         " AND ",       " OR ",       "'",        "'text'",
    "0",     "1",     "5",        "-5",        "2.5",         "99999",      "1e5",      " ",
    "\n",    "\r\n",  "#",        "*",         "中文",        "涨",         "\t",       "@_0_0",
    "L_1_2", "$",
};

// Three well-formed programs that TruncatedValidFormulas cuts short and drops characters from, so
// the damage sits inside otherwise valid statements.
const char* const kValid[] = {
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\nDEA:EMA(DIF,9);\nMACD:(DIF-DEA)*2,COLORSTICK;\n"
    "STICKLINE(MACD>0,0,MACD,3,0),COLORRED;",
    "N=INPUT(1,100,12,20);\nM1:MA(C,N),COLORYELLOW;\nDRAWTEXT(CROSS(C,M1),L,'买入'),COLORRED;",
    "A:=FILTER(C>O AND C>REF(C,1),5);\nB:=BARSLAST(A);\nX:IF(B<3,H,DRAWNULL),LINETHICK2;",
};

class FuzzTest : public ::testing::Test {
protected:
    // Members are built in declaration order: random is seeded before this body draws from it, and
    // sink exists before scope takes its address.
    FuzzTest() : scope(&sink) {
        std::vector<double> close;
        std::vector<double> open;
        std::uniform_real_distribution<double> price(1.0, 20.0);
        // 300 bars each of close and open, uniform in [1, 20), drawn alternately from the seeded
        // generator so the data is the same on every run.
        for (int i = 0; i < 300; ++i) {
            close.push_back(price(random));
            open.push_back(price(random));
        }
        gs.AddSeriesData(QStringLiteral("close"), close, 300);
        gs.AddSeriesData(QStringLiteral("open"), open, 300);
    }

    QString randomText(int pieces) {
        // Inclusive bounds, so every entry of kPieces can be picked.
        std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
        QString text;
        for (int i = 0; i < pieces; ++i)
            text += QString::fromUtf8(kPieces[pick(random)]);
        return text;
    }

    // Compiles and installs `text`, runs it again, and runs its raw lines uncompiled.
    void exercise(const QString& text) {
        StringList output;
        // The compiler's output lines are discarded; only getting through without a crash or
        // exception is tested.
        gs.CompileSource(StringList(text), output);
        gs.SetFormula(text);
        gs.Run();
        // raw is built from &gs and given the uncompiled lines as its Statements, so Run meets
        // text the compiler never checked.
        TGS raw(&gs);
        raw.Statements = StringList(text);
        raw.Run();
        // Every variable of gs must end with ValueCount no larger than SeriesCapacity.
        for (int i = 0; i < gs.VarList.Count(); ++i)
            ASSERT_LE(gs.VarList.At(i)->ValueCount, SeriesCapacity);
    }

    // A fixed seed makes every run draw the same texts, so a failing text can be reproduced.
    std::mt19937 random{20240611};
    RecordingMessageSink sink;
    ScopedMessageSink scope;
    TGS gs;
};

TEST_F(FuzzTest, RandomTexts) {
    std::uniform_int_distribution<int> length(1, 60);
    // 2000 texts of 1 to 60 pieces each.
    for (int i = 0; i < 2000; ++i)
        ASSERT_NO_THROW(exercise(randomText(length(random))));
}

TEST_F(FuzzTest, TruncatedValidFormulas) {
    for (const char* valid : kValid) {
        const QString text = QString::fromUtf8(valid);
        // Every prefix, from one character to the whole text, so a statement can end mid-name,
        // mid-string or inside open parentheses.
        for (int cut = 1; cut <= text.size(); ++cut)
            ASSERT_NO_THROW(exercise(text.left(cut)));
        // Dropping one character anywhere unbalances parentheses or strands operators.
        for (int drop = 0; drop < text.size(); ++drop)
            ASSERT_NO_THROW(exercise(QString(text).remove(drop, 1)));
    }
}

TEST_F(FuzzTest, ManyStatementsAndLongLines) {
    QString many = QStringLiteral("V0:=C;\n");
    // V1 to V149 each refer to an earlier variable and use an MA period of 1 to 7; for i = 5 the
    // line is "V5:=MA(C,6)+V2*2-(O/3);".
    for (int i = 1; i < 150; ++i)
        many += QStringLiteral("V%1:=MA(C,%2)+V%3*2-(O/3);\n").arg(i).arg(i % 7 + 1).arg(i / 2);
    ASSERT_TRUE(gs.SetFormula(many));
    EXPECT_GE(gs.Statements.Count(), 150);
    EXPECT_GT(gs.Run(), 150);

    // 3000 terms of "+中" in one statement, then 5000 unclosed and 3000 unopened parentheses, then
    // a 4000-piece random text inside MA(.
    QString longLine = QStringLiteral("X:=C");
    for (int i = 0; i < 3000; ++i)
        longLine += QStringLiteral("+中");
    longLine += QStringLiteral(",COLORRED");
    ASSERT_NO_THROW(exercise(longLine));
    ASSERT_NO_THROW(exercise(QStringLiteral("X:") + QString(5000, QLatin1Char('('))));
    ASSERT_NO_THROW(exercise(QString(3000, QLatin1Char(')'))));
    ASSERT_NO_THROW(exercise(QStringLiteral("Y:=MA(") + randomText(4000) + QStringLiteral(")")));
}

} // namespace
