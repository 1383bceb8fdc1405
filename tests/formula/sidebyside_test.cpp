// Statements computed side by side over blocks of bars give, bit for bit, what the same compiled
// program gives one statement at a time: a barrier call after every statement keeps each alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include <QStringList>

#include "formula/tgs.h"
#include "platform/messagesink.h"
#include "platform/stringlist.h"

namespace {

using Series = std::vector<double>;

Series walk(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0.0, 1.0);
    Series bars(static_cast<size_t>(count));
    double v = 1800.0;
    for (double& b : bars) {
        v += step(random);
        b = v;
    }
    return bars;
}

struct Outcome {
    QStringList outputs;
    QStringList params;
    std::vector<std::pair<QString, Series>> vars;
    int failures = 0;
};

// Compiles `text` and runs it over `bars` closes (highs one above), `runs` times; with
// `barriers` a call that is never held back follows every compiled statement; with `lastClose`
// the last run sees the last close made that. The variables and failures of the last run, the
// barriers' (ZZ...) left out.
Outcome runProgram(const QString& text, int bars, int runs = 1, bool barriers = false,
                   std::optional<double> lastClose = std::nullopt) {
    TGS gs;
    const Series close = walk(bars, 11);
    Series high = close;
    for (double& h : high)
        h += 1.0;
    gs.AddSeriesData(QStringLiteral("close"), close, bars);
    gs.AddSeriesData(QStringLiteral("high"), high, bars);
    StringList compiled;
    EXPECT_TRUE(gs.CompileSource(StringList(text), compiled)) << text.toStdString();
    for (int i = 0; i < compiled.Count(); ++i) {
        gs.Statements.Add(compiled[i]);
        if (barriers)
            gs.Statements.Add(QStringLiteral("ZZ%1:=MOD(1,7)").arg(i));
    }
    for (int i = 1; i < runs; ++i)
        gs.Run();
    if (lastClose)
        gs.FindVariable(QStringLiteral("close"))->Values[static_cast<size_t>(bars - 1)] =
            *lastClose;
    const int before = HandledExceptionCount();
    gs.Run();
    Outcome out;
    out.failures = HandledExceptionCount() - before;
    out.outputs = gs.OutputList.Lines();
    out.params = gs.ParamList.Lines();
    for (int i = 0; i < gs.VarList.Count(); ++i) {
        const Tbian* s = gs.VarList.At(i);
        if (!s->SeriesName.startsWith(QLatin1String("zz")))
            out.vars.emplace_back(s->SeriesName,
                                  Series(s->Values.begin(), s->Values.begin() + s->ValueCount));
    }
    return out;
}

bool sameBits(const Series& a, const Series& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

void expectSame(const Outcome& got, const Outcome& want, const std::string& label) {
    EXPECT_EQ(got.outputs, want.outputs) << label;
    EXPECT_EQ(got.params, want.params) << label;
    EXPECT_EQ(got.failures, want.failures) << label;
    ASSERT_EQ(got.vars.size(), want.vars.size()) << label;
    for (size_t i = 0; i < want.vars.size(); ++i) {
        EXPECT_EQ(got.vars[i].first, want.vars[i].first) << label;
        EXPECT_TRUE(sameBits(got.vars[i].second, want.vars[i].second))
            << label << " " << want.vars[i].first.toStdString();
    }
}

// Nameless output lines: of one operand (the line's record, then the operand's), of a name
// that is no operand, and of an expression.
const char* const kNamelessLines = "A:EMA(C,3);B:EMA(C,4);:C;:A,COLORRED;:Z:C;:A-B;";

const char* const kPrograms[] = {
    // MACD as the built-in writes it.
    "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;"
    "STICKLINE(MACD>0,0,MACD,3,0),COLORRED;",
    // A variable written twice, and read before it is written again.
    "A:=EMA(C,12);B:=EMA(C,26);D:=A-B;E:=EMA(D,9);A:=E*2;F:EMA(A,5);G:A+F;",
    // A result that is its own operand.
    "X:=C*1;X:=EMA(X,5);Y:EMA(X,3)+X;Z:=EMA(Y,4);",
    // A period read from a series, and one from a parameter entry.
    "N:=C*0+5;A:EMA(C,N);B:EMA(C,7);P:=12;D:EXPMA(H,P);E:EMA(D,P)/B;",
    // Five chains, more than one loop takes, with comparisons and a copy.
    "A:EMA(C,2);B:EMA(C,3);D:EMA(C,4);E:EMA(C,5);F:EMA(H,6);G:A+B+D+E+F;K:=G>B;M:K;",
    // Periods past the data, of 0 and of 1.
    "A:EMA(C,10000);B:EMA(C,0);D:EMA(C,1);E:EMA(A-B,300);",
    // A bitwise operator ends the run at its statement; what came before stays.
    "A:=EMA(C,3);B:=EMA(C,4);D:=A|1;E:=EMA(B,5);",
    // An operand missing and a division by zero.
    "A:EMA(C,3);B:EMA(NOSUCH,4);D:A/0;E:EMA(D,2)-A;",
    // The data itself written in the middle.
    "A:=EMA(CLOSE,4);CLOSE:=CLOSE*2;B:=EMA(CLOSE,4);D:=A-B;",
    kNamelessLines,
    // A bitwise operator and MOD end the run at the bar that is no 64-bit integer.
    "A:=EMA(C,3);B:=EMA(C,4);D:=C&A;E:=EMA(D,2);",
    "A:=EMA(C,3);B:=EMA(C,4);D:=MOD(C,7)+A;E:=EMA(D,2);",
};

TEST(SideBySide, EqualsTheProgramRunOneStatementAtATime) {
    for (const char* program : kPrograms) {
        const QString text = QString::fromLatin1(program);
        for (const int bars : {1, 5, 255, 256, 300, 1000, 5000}) {
            const std::string label = std::string(program) + " bars " + std::to_string(bars);
            expectSame(runProgram(text, bars), runProgram(text, bars, 1, true), label);
        }
    }
}

// The first-run rule holds for the held statements too: the tenth run gives the first one's.
TEST(SideBySide, TheTenthRunEqualsTheFirst) {
    for (const char* program : kPrograms) {
        const QString text = QString::fromLatin1(program);
        if (text.contains(QLatin1String("CLOSE:=")))
            continue; // it rewrites its own data
        expectSame(runProgram(text, 1000, 10), runProgram(text, 1000, 1), program);
    }
}

// A run over changed data gives every variable a first run over that data makes, also when
// the change ends the run inside a statement (the last close no 64-bit integer): the bars that
// statement never reaches read 0, not the values the earlier run left there.
TEST(SideBySide, ARunOverChangedDataEqualsAFirstRunOverIt) {
    const double lastClose = 1e300;
    for (const char* program : kPrograms) {
        const QString text = QString::fromLatin1(program);
        if (text.contains(QLatin1String("CLOSE:=")))
            continue; // it rewrites its own data
        for (const bool barriers : {false, true}) {
            for (const int bars : {5, 300}) {
                const Outcome first = runProgram(text, bars, 1, barriers, lastClose);
                Outcome again = runProgram(text, bars, 2, barriers, lastClose);
                // Variables of statements the ended run never reached keep the earlier run's.
                std::erase_if(again.vars, [&first](const auto& var) {
                    return std::none_of(first.vars.begin(), first.vars.end(),
                                        [&var](const auto& v) { return v.first == var.first; });
                });
                expectSame(again, first,
                           std::string(program) + " bars " + std::to_string(bars) +
                               (barriers ? " one at a time" : ""));
            }
        }
    }
}

// Under the side-by-side plan too, a nameless output line writes its own record (empty name)
// before its operand's; both used to be the operand's (syline=c::..., syline=z:c::...).
TEST(SideBySide, NamelessOutputLinesWriteTheirOwnRecords) {
    const Outcome got = runProgram(QString::fromLatin1(kNamelessLines), 300);
    EXPECT_EQ(got.outputs,
              (QStringList{
                  QStringLiteral("syline=a::colorwhite,"), QStringLiteral("syline=b::coloryellow,"),
                  QStringLiteral("syline=::colormagenta,"), QStringLiteral("syline=c::colorgreen,"),
                  QStringLiteral("syline=::colorred"), QStringLiteral("syline=a::colorred"),
                  QStringLiteral("syline=::colorgray,"), QStringLiteral("syline=::colorblue,")}));
}

// MACD through the engine against the one-loop hand computation of its definition.
TEST(SideBySide, MacdMatchesTheHandLoop) {
    const int bars = 3000;
    const Outcome got = runProgram(QString::fromLatin1(kPrograms[0]), bars);
    const Series close = walk(bars, 11);
    Series dif(static_cast<size_t>(bars)), dea(dif.size()), macd(dif.size());
    double f = close[0], s = close[0], d = 0.0;
    for (int i = 0; i < bars; ++i) {
        if (i > 0) {
            const double kf = i < 12 ? i : 12;
            const double ks = i < 26 ? i : 26;
            f = (2 * close[i] + (kf - 1) * f) / (kf + 1);
            s = (2 * close[i] + (ks - 1) * s) / (ks + 1);
        }
        const double di = f - s;
        const double kd = i < 9 ? i : 9;
        d = i == 0 ? di : (2 * di + (kd - 1) * d) / (kd + 1);
        dif[i] = di;
        dea[i] = d;
        macd[i] = (di - d) * 2;
    }
    const auto var = [&](const char* name) {
        for (const auto& [n, v] : got.vars)
            if (n == QLatin1String(name))
                return v;
        return Series{};
    };
    EXPECT_TRUE(sameBits(var("dif"), dif));
    EXPECT_TRUE(sameBits(var("dea"), dea));
    EXPECT_TRUE(sameBits(var("macd"), macd));
}

} // namespace
