// Formula texts against hand-written loops over the same bars: MACD (beside a three-pass and a
// one-loop hand MACD), a moving average, the highest high, the standard deviation, the fixed
// cost of a run per statement, compile time against text size, and run time against statement
// count for a deeply nested group and a long generated formula.
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "formula/tgs.h"

namespace {

constexpr int kBars = 5000;

const QString kMacd = QStringLiteral("DIF:EMA(CLOSE,12)-EMA(CLOSE,26);\r\n"
                                     "DEA:EMA(DIF,9);\r\n"
                                     "MACD:(DIF-DEA)*2,COLORSTICK;\r\n"
                                     "STICKLINE(MACD>0,0,MACD,3,0),COLORRED;\r\n");

std::vector<double> closes(int bars = kBars) {
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<double> close(static_cast<size_t>(bars));
    double price = 1800.0;
    for (double& c : close) {
        price += step(random);
        c = price;
    }
    return close;
}

// The formula language's EMA: the first n bars average over the bars present.
void ema(const std::vector<double>& x, int n, std::vector<double>& r) {
    r[0] = x[0];
    for (size_t i = 1; i < x.size(); ++i) {
        const double k = i < static_cast<size_t>(n) ? static_cast<double>(i) : n;
        r[i] = (2 * x[i] + (k - 1) * r[i - 1]) / (k + 1);
    }
}

struct Macd {
    std::vector<double> fast = std::vector<double>(kBars), slow = fast, dif = fast, dea = fast,
                        macd = fast, up = fast;
    // Three passes, one per EMA.
    void compute(const std::vector<double>& close) {
        ema(close, 12, fast);
        ema(close, 26, slow);
        for (int i = 0; i < kBars; ++i)
            dif[i] = fast[i] - slow[i];
        ema(dif, 9, dea);
        for (int i = 0; i < kBars; ++i) {
            macd[i] = (dif[i] - dea[i]) * 2;
            up[i] = macd[i] > 0 ? 1.0 : 0.0;
        }
    }
    // One loop: the three division chains overlap; the same divisions give the same bits.
    void computeOneLoop(const std::vector<double>& close) {
        double f = close[0];
        double s = close[0];
        double d = 0.0;
        for (int i = 0; i < kBars; ++i) {
            const double x = close[i];
            if (i > 0) {
                const double kf = i < 12 ? i : 12;
                const double ks = i < 26 ? i : 26;
                f = (2 * x + (kf - 1) * f) / (kf + 1);
                s = (2 * x + (ks - 1) * s) / (ks + 1);
            }
            const double di = f - s;
            if (i == 0) {
                d = di;
            } else {
                const double kd = i < 9 ? i : 9;
                d = (2 * di + (kd - 1) * d) / (kd + 1);
            }
            fast[i] = f;
            slow[i] = s;
            dif[i] = di;
            dea[i] = d;
            macd[i] = (di - d) * 2;
            up[i] = macd[i] > 0 ? 1.0 : 0.0;
        }
    }
};

// A program object fed with `bars` closes (and the same values as high) running `text`.
struct Program {
    explicit Program(const QString& text, int bars = kBars) : close(closes(bars)) {
        gs.AddSeriesData(QStringLiteral("close"), close, bars);
        gs.AddSeriesData(QStringLiteral("high"), close, bars);
        ok = gs.SetFormula(text);
    }
    const Tbian* series(const char* name) const {
        return gs.FindSeries(QString::fromLatin1(name));
    }
    TGS gs;
    std::vector<double> close;
    bool ok = false;
};

void runProgram(benchmark::State& state, Program& p) {
    if (!p.ok)
        state.SkipWithError("formula did not compile");
    for (auto _ : state)
        benchmark::DoNotOptimize(p.gs.Run());
}

void BM_MacdRun(benchmark::State& state) {
    Program p(kMacd);
    Macd expected;
    expected.compute(p.close);
    const Tbian* macd = p.series("macd");
    if (macd == nullptr || macd->Values[kBars - 1] != expected.macd[kBars - 1])
        state.SkipWithError("formula and hand-written loop disagree");
    runProgram(state, p);
}
BENCHMARK(BM_MacdRun);

void BM_MacdThreePass(benchmark::State& state) {
    const auto close = closes();
    Macd result;
    for (auto _ : state) {
        result.compute(close);
        benchmark::DoNotOptimize(result.up.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MacdThreePass);

void BM_MacdOneLoop(benchmark::State& state) {
    const auto close = closes();
    Macd result;
    Macd check;
    check.compute(close);
    result.computeOneLoop(close);
    if (result.macd != check.macd)
        state.SkipWithError("one-loop MACD differs from the three passes");
    for (auto _ : state) {
        result.computeOneLoop(close);
        benchmark::DoNotOptimize(result.up.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MacdOneLoop);

void BM_MaRun(benchmark::State& state) {
    Program p(QStringLiteral("X:MA(CLOSE,12);"));
    runProgram(state, p);
}
BENCHMARK(BM_MaRun);

void BM_MaHand(benchmark::State& state) {
    const auto x = closes();
    std::vector<double> out(kBars);
    const int n = 12;
    for (auto _ : state) {
        double total = 0.0;
        for (int i = 0; i < kBars; ++i) {
            total += x[i];
            if (i >= n)
                total -= x[i - n];
            out[i] = total / (i < n ? i + 1.0 : n);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaHand);

void BM_HhvRun(benchmark::State& state) {
    Program p(QStringLiteral("X:HHV(HIGH,20);"));
    runProgram(state, p);
}
BENCHMARK(BM_HhvRun);

// The highest of the 21 bars up to each bar with a queue of candidates.
void BM_HhvHand(benchmark::State& state) {
    const auto x = closes();
    std::vector<double> out(kBars);
    std::vector<int> queue(kBars);
    const int n = 20;
    for (auto _ : state) {
        int head = 0;
        int tail = 0;
        for (int i = 0; i < kBars; ++i) {
            while (tail > head && x[i] > x[queue[tail - 1]])
                --tail;
            queue[tail++] = i;
            if (queue[head] < i - n)
                ++head;
            out[i] = x[queue[head]];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HhvHand);

void BM_StdRun(benchmark::State& state) {
    Program p(QStringLiteral("X:STD(CLOSE,20);"));
    runProgram(state, p);
}
BENCHMARK(BM_StdRun);

// Sample deviation over the 19 bars up to each bar from running sums of X and X^2.
void BM_StdHand(benchmark::State& state) {
    const auto x = closes();
    std::vector<double> out(kBars);
    const int k = 19;
    for (auto _ : state) {
        double s1 = 0.0;
        double s2 = 0.0;
        for (int i = 0; i < kBars; ++i) {
            s1 += x[i];
            s2 += x[i] * x[i];
            if (i >= k) {
                s1 -= x[i - k];
                s2 -= x[i - k] * x[i - k];
            }
            out[i] = std::sqrt((s2 - s1 * s1 / k) / (k - 1));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StdHand);

// `count` statements of one operator each over 16 variables, every one read again later.
QString generated(int count) {
    QString text = QStringLiteral("V0:=C;\r\n");
    for (int i = 1; i < count; ++i)
        text += QStringLiteral("V%1:=V%2+C;\r\n").arg(i % 16).arg((i - 1) % 16);
    return text;
}

// Fixed cost of a run per statement at 500 bars, where the arithmetic is small.
void BM_RunPerStatement500(benchmark::State& state) {
    const int statements = 50;
    Program p(generated(statements), 500);
    runProgram(state, p);
    state.counters["per_statement"] = benchmark::Counter(
        statements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunPerStatement500);

// Distinct statements with nested calls and several operators each.
QString compileText(int statements) {
    QString text;
    for (int i = 0; i < statements; ++i)
        text += QStringLiteral("A%1:MA(CLOSE,%2)+EMA(HIGH,%3)*2-REF(LOW,%1)/3,COLORRED;\r\n")
                    .arg(i)
                    .arg(i + 2)
                    .arg(i + 3);
    return text;
}

void BM_Compile(benchmark::State& state) {
    TGS gs;
    const StringList source(compileText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        StringList output;
        benchmark::DoNotOptimize(gs.CompileSource(source, output));
    }
}
BENCHMARK(BM_Compile)->Arg(10)->Arg(200)->ArgNames({"statements"});

// X: with `depth` nested parentheses around C; every level becomes a statement of its own.
QString nested(int depth) {
    return QStringLiteral("X:") + QString(depth, QLatin1Char('(')) + QLatin1Char('C') +
           QString(depth, QLatin1Char(')'));
}

void BM_NestedRun(benchmark::State& state) {
    Program p(nested(static_cast<int>(state.range(0))), 500);
    runProgram(state, p);
}
BENCHMARK(BM_NestedRun)->Arg(200)->Arg(2000)->ArgNames({"depth"})->Unit(benchmark::kMicrosecond);

void BM_GeneratedRun(benchmark::State& state) {
    Program p(generated(static_cast<int>(state.range(0))), 500);
    runProgram(state, p);
}
BENCHMARK(BM_GeneratedRun)
    ->Arg(2000)
    ->Arg(20000)
    ->ArgNames({"statements"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
