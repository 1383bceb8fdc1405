// Window kernels against their direct definitions, and a program's results across runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "formula/tgs.h"

namespace {

using Series = std::vector<double>;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bars of one shape: a random walk at `level` with steps of `step`, optional holes.
Series makeBars(int count, double level, double step, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> walk(0.0, step);
    Series bars(static_cast<size_t>(count));
    double v = level;
    for (double& b : bars) {
        v += walk(random);
        b = v;
    }
    return bars;
}

struct Data {
    const char* name;
    Series bars;
};

std::vector<Data> dataSets() {
    Series holes = makeBars(300, 50.0, 1.0, 3);
    holes[40] = kNaN;
    holes[120] = kInf;
    holes[121] = -kInf;
    holes[200] = kNaN;
    return {
        {"random walk", makeBars(400, 100.0, 1.0, 1)},
        {"1e6 with a tiny spread", makeBars(400, 1.0e6, 1.0e-4, 2)},
        {"non-finite values", holes},
        {"equal values", Series(60, 1.0e6 + 0.1)},
        {"short", {3.0, 1.0, 2.0}},
    };
}

Series run(const Series& bars, const QString& call) {
    TGS gs;
    gs.AddSeriesData(QStringLiteral("close"), bars, static_cast<int>(bars.size()));
    EXPECT_TRUE(gs.SetFormula(QStringLiteral("R:=") + call + QLatin1Char(';')));
    const Tbian* r = gs.FindSeries(QStringLiteral("r"));
    EXPECT_NE(r, nullptr) << call.toStdString();
    if (r == nullptr)
        return {};
    return Series(r->Values.begin(), r->Values.begin() + r->ValueCount);
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The direct scan of HHV or LLV: the first best of the n+1 bars up to each bar that beats the
// seed, else the seed.
Series directExtreme(const Series& bars, int n, bool high) {
    Series out(bars.size());
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
        double best = high ? -1000000.0 : 1000000.0;
        for (int j = std::max(0, i - n); j <= i; ++j) {
            const double v = bars[static_cast<size_t>(j)];
            if (high ? v > best : v < best)
                best = v;
        }
        out[static_cast<size_t>(i)] = best;
    }
    return out;
}

// A series moving `step` a bar from `level`, with a little noise when `jitter` is set.
Series trend(int count, double level, double step, bool jitter) {
    Series bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bars[static_cast<size_t>(i)] = level + step * i + (jitter ? (i * 7919 % 13) * 0.1 : 0.0);
    return bars;
}

// Shapes hard on window extremes (rescans, candidate queues, blocks of the window): a best that
// leaves the window at every bar (falling for HHV, rising for LLV), long stretches of them
// followed by ordinary bars, equal values whose bits differ (0.0 and -0.0, where only the first
// of the equal bests is right), NaN, the missing-value mark and values beyond the seeds.
std::vector<Data> extremeSets() {
    std::vector<Data> sets = dataSets();
    Series zeros(80);
    for (size_t i = 0; i < zeros.size(); ++i)
        zeros[i] = i % 3 == 0 ? 0.0 : (i % 3 == 1 ? -0.0 : (i % 5 == 0 ? 1.0 : -1.0));
    Series mixed = trend(1000, 5000.0, -1.0, false);
    const Series walk = makeBars(500, 4000.0, 1.0, 5);
    mixed.insert(mixed.end(), walk.begin(), walk.end());
    const Series rising = trend(1000, 0.0, 1.0, false);
    mixed.insert(mixed.end(), rising.begin(), rising.end());
    Series marks = makeBars(200, 99990.0, 3.0, 6);
    for (size_t i = 0; i < marks.size(); i += 17)
        marks[i] = 99999.0;
    for (size_t i = 5; i < marks.size(); i += 23)
        marks[i] = kNaN;
    marks[100] = 2e6;
    marks[150] = -2e6;
    sets.push_back({"falling", trend(1500, 9000.0, -0.25, false)});
    sets.push_back({"rising", trend(1500, 1000.0, 0.25, false)});
    sets.push_back({"falling with noise", trend(1000, 9000.0, -1.0, true)});
    sets.push_back({"falling, a walk, rising", mixed});
    sets.push_back({"signed zeros", zeros});
    sets.push_back({"missing marks, NaN, beyond the seeds", marks});
    sets.push_back({"all NaN", Series(40, kNaN)});
    sets.push_back({"one bar", {-0.0}});
    return sets;
}

// HHV and LLV: the direct scan of the n+1 bars with its seed, bit for bit, at windows of one
// bar, of a few, of all the bars and of more than all of them.
TEST(KernelTest, ExtremesEqualTheDirectScan) {
    for (const Data& data : extremeSets()) {
        const int count = static_cast<int>(data.bars.size());
        for (const int n : {0, 1, 4, 20, 250, count - 1, count, count + 5}) {
            for (const bool high : {true, false}) {
                const QString call = QStringLiteral("%1(C,%2)").arg(high ? u"HHV" : u"LLV").arg(n);
                const Series got = run(data.bars, call);
                const Series want = directExtreme(data.bars, n, high);
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < got.size(); ++i)
                    ASSERT_TRUE(sameBits(got[i], want[i]))
                        << data.name << ' ' << call.toStdString() << " bar " << i << ": " << got[i]
                        << " vs " << want[i];
            }
        }
    }
}

// EMA and MA: the recurrences of the definition, bit for bit.
TEST(KernelTest, AveragesEqualTheirRecurrences) {
    for (const Data& data : dataSets()) {
        for (const int n : {1, 3, 12, 1000}) {
            const Series& x = data.bars;
            const Series ema = run(x, QStringLiteral("EMA(C,%1)").arg(n));
            const Series ma = run(x, QStringLiteral("MA(C,%1)").arg(n));
            double prev = 0.0;
            double total = 0.0;
            for (size_t i = 0; i < x.size(); ++i) {
                const double k = i < static_cast<size_t>(n) ? static_cast<double>(i) : n;
                prev = i == 0 ? x[0] : (2 * x[i] + (k - 1) * prev) / (k + 1);
                total += x[i];
                if (i >= static_cast<size_t>(n))
                    total -= x[i - static_cast<size_t>(n)];
                const double mean =
                    total / (i < static_cast<size_t>(n) ? i + 1.0 : static_cast<double>(n));
                ASSERT_TRUE(sameBits(ema[i], prev)) << data.name << " EMA " << n << " bar " << i;
                ASSERT_TRUE(sameBits(ma[i], mean)) << data.name << " MA " << n << " bar " << i;
            }
        }
    }
}

// The squared deviations of the k = N-1 bars ending at bar i from their own mean, in long
// double; NaN when the window holds a value that is not finite.
long double directSquares(const Series& x, int i, int k) {
    long double sum = 0;
    for (int j = i - k + 1; j <= i; ++j) {
        if (!std::isfinite(x[static_cast<size_t>(j)]))
            return std::numeric_limits<long double>::quiet_NaN();
        sum += x[static_cast<size_t>(j)];
    }
    const long double mean = sum / k;
    long double squares = 0;
    for (int j = i - k + 1; j <= i; ++j) {
        const long double d = x[static_cast<size_t>(j)] - mean;
        squares += d * d;
    }
    return squares;
}

// The statistics within 1e-12 relative of the direct definition. A running total used to carry
// a NaN to every later bar and drifted off by 1e-10 relative at 1e6 with a tiny spread.
TEST(KernelTest, StatisticsMatchTheDirectDefinition) {
    struct Stat {
        const char* name;
        long double (*of)(long double squares, int k);
    };
    const Stat stats[] = {
        {"STD", [](long double s, int k) { return std::sqrt(s / (k - 1)); }},
        {"STDP", [](long double s, int k) { return std::sqrt(s / k); }},
        {"VAR", [](long double s, int k) { return s / (k - 1); }},
        {"VARP", [](long double s, int k) { return s / k; }},
        {"DEVSQ", [](long double s, int) { return s; }},
    };
    for (const Data& data : dataSets()) {
        for (const int n : {3, 5, 20, 61}) {
            const int k = n - 1;
            const int count = static_cast<int>(data.bars.size());
            for (const Stat& stat : stats) {
                const QString call =
                    QStringLiteral("%1(C,%2)").arg(QLatin1String(stat.name)).arg(n);
                const Series got = run(data.bars, call);
                ASSERT_EQ(static_cast<int>(got.size()), count);
                if (count <= k) {
                    // Fewer than N bars: nothing is written.
                    for (const double v : got)
                        EXPECT_EQ(v, 0.0) << data.name << ' ' << call.toStdString();
                    continue;
                }
                for (int i = 0; i < count; ++i) {
                    const long double want =
                        stat.of(directSquares(data.bars, std::max(i, k), k), k);
                    const double v = got[static_cast<size_t>(i)];
                    if (std::isnan(want)) {
                        ASSERT_TRUE(std::isnan(v))
                            << data.name << ' ' << call.toStdString() << " bar " << i;
                        continue;
                    }
                    const long double tolerance = 1e-12L * std::fabs(want) + 1e-300L;
                    ASSERT_LE(std::fabs(v - want), tolerance)
                        << data.name << ' ' << call.toStdString() << " bar " << i << ": " << v
                        << " vs " << static_cast<double>(want);
                }
            }
        }
    }
}

// Every variable's values, by name, as a program leaves them.
std::vector<std::pair<QString, Series>> results(const TGS& gs) {
    std::vector<std::pair<QString, Series>> out;
    for (int i = 0; i < gs.VarList.Count(); ++i) {
        const Tbian* s = gs.VarList.At(i);
        out.emplace_back(s->SeriesName,
                         Series(s->Values.begin(), s->Values.begin() + s->ValueCount));
    }
    return out;
}

void feed(TGS& gs, const Series& bars) {
    gs.AddSeriesData(QStringLiteral("close"), bars, static_cast<int>(bars.size()));
}

// Results depend only on the program and the bars: not on how often or after what it ran.
TEST(KernelTest, RunsRepeatTheFirstRunsResults) {
    const QString programs[] = {
        QStringLiteral("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);"
                       "MACD:(DIF-DEA)*2,COLORSTICK;STICKLINE(MACD>0,0,MACD,3,0),COLORRED;"),
        QStringLiteral("N:=5;A:=HHV(C,N)-LLV(C,N);B:=BACKSET(C>REF(C,1),2);"
                       "X:STD(C,20)+FILTER(C>MA(C,5),3);PEAK(C,5,1);Y:IF(A>B,A,B);"),
    };
    const Series bars = makeBars(500, 100.0, 1.0, 9);
    const Series fewer(bars.begin(), bars.begin() + 120);
    for (const QString& text : programs) {
        TGS gs;
        feed(gs, bars);
        ASSERT_TRUE(gs.SetFormula(text));
        const auto first = results(gs);
        const QStringList firstOutputs = gs.OutputList.Lines();
        for (int run = 2; run <= 10; ++run)
            gs.Run();
        EXPECT_EQ(results(gs), first) << text.toStdString();
        EXPECT_EQ(gs.OutputList.Lines(), firstOutputs);

        // Fewer bars, then the full bars again: each run as a fresh object's first.
        for (const Series* data : {&fewer, &bars}) {
            gs.ClearAll();
            feed(gs, *data);
            gs.Run();
            TGS fresh;
            feed(fresh, *data);
            ASSERT_TRUE(fresh.SetFormula(text));
            EXPECT_EQ(results(gs), results(fresh)) << data->size() << " bars";
        }
    }
    // After a new text the variables of the old one do not leak into the new results.
    TGS gs;
    feed(gs, bars);
    ASSERT_TRUE(gs.SetFormula(programs[1]));
    ASSERT_TRUE(gs.SetFormula(programs[0]));
    gs.Run();
    TGS fresh;
    feed(fresh, bars);
    ASSERT_TRUE(fresh.SetFormula(programs[0]));
    EXPECT_EQ(results(gs), results(fresh));
}

} // namespace
