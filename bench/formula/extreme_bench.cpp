// HHV and LLV through a formula run against a hand loop that keeps the bar of the window's best
// and scans the window again only when that bar leaves it (the anchor), on the same bars: a
// random walk, and a series moving steadily away from its best (falling for HHV, rising for
// LLV), where that loop rescans at every bar and a queue of candidates is the hand loop to beat.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "formula/tgs.h"

namespace {

constexpr int kBars = 5000;

enum class Shape { Walk, Away };

std::vector<double> bars(Shape shape, bool high) {
    std::vector<double> x(kBars);
    if (shape == Shape::Away) {
        for (int i = 0; i < kBars; ++i)
            x[static_cast<size_t>(i)] = high ? 9000.0 - 0.25 * i : 1000.0 + 0.25 * i;
        return x;
    }
    std::mt19937 random(7);
    std::normal_distribution<double> step(0.0, 1.0);
    double price = 1800.0;
    for (double& v : x) {
        price += step(random);
        v = price;
    }
    return x;
}

// The anchor: the best of the n+1 bars up to each bar, the window rescanned when its best
// leaves it. Strict comparisons keep the first of equal bests, as the formula language does.
void rescanning(const std::vector<double>& x, int n, bool high, std::vector<double>& out) {
    int at = 0;
    double best = x[0];
    for (int i = 0; i < kBars; ++i) {
        const double v = x[static_cast<size_t>(i)];
        if (high ? v > best : v < best) {
            best = v;
            at = i;
        } else if (at < i - n) {
            at = i - n;
            best = x[static_cast<size_t>(at)];
            for (int j = at + 1; j <= i; ++j) {
                const double c = x[static_cast<size_t>(j)];
                if (high ? c > best : c < best) {
                    best = c;
                    at = j;
                }
            }
        }
        out[static_cast<size_t>(i)] = best;
    }
}

// The same windows through a queue of candidates (bars not beaten by a later one, best first).
void queued(const std::vector<double>& x, int n, bool high, std::vector<int>& queue,
            std::vector<double>& out) {
    int head = 0;
    int tail = 0;
    for (int i = 0; i < kBars; ++i) {
        const double v = x[static_cast<size_t>(i)];
        while (tail > head && (high ? v > x[static_cast<size_t>(queue[tail - 1])]
                                    : v < x[static_cast<size_t>(queue[tail - 1])]))
            --tail;
        queue[static_cast<size_t>(tail++)] = i;
        if (queue[static_cast<size_t>(head)] < i - n)
            ++head;
        out[static_cast<size_t>(i)] = x[static_cast<size_t>(queue[static_cast<size_t>(head)])];
    }
}

enum class Runner { Formula, Rescanning, Queue };

void runCase(benchmark::State& state, Runner runner, Shape shape, bool high, int n) {
    const std::vector<double> x = bars(shape, high);
    std::vector<double> expected(kBars);
    rescanning(x, n, high, expected);
    std::vector<double> out(kBars);
    std::vector<int> queue(kBars);
    if (runner == Runner::Formula) {
        TGS gs;
        gs.AddSeriesData(QStringLiteral("high"), x, kBars);
        gs.AddSeriesData(QStringLiteral("low"), x, kBars);
        const QString text = QStringLiteral("X:%1;").arg(
            high ? QStringLiteral("HHV(HIGH,%1)").arg(n) : QStringLiteral("LLV(LOW,%1)").arg(n));
        if (!gs.SetFormula(text)) {
            state.SkipWithError("formula did not compile");
            return;
        }
        const Tbian* r = gs.FindSeries(QStringLiteral("x"));
        if (r == nullptr ||
            std::memcmp(expected.data(), r->Values.data(), sizeof(double) * kBars) != 0)
            state.SkipWithError("formula and hand loop disagree");
        for (auto _ : state)
            benchmark::DoNotOptimize(gs.Run());
    } else {
        if (runner == Runner::Queue) {
            queued(x, n, high, queue, out);
            if (out != expected)
                state.SkipWithError("queue and rescanning loops disagree");
        }
        for (auto _ : state) {
            if (runner == Runner::Queue)
                queued(x, n, high, queue, out);
            else
                rescanning(x, n, high, out);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}

void registerAll() {
    const std::pair<Runner, const char*> runners[] = {
        {Runner::Formula, "formula"}, {Runner::Rescanning, "rescanning"}, {Runner::Queue, "queue"}};
    for (const Shape shape : {Shape::Walk, Shape::Away}) {
        for (const bool high : {true, false}) {
            for (const int n : {5, 20, 250}) {
                for (const auto& [runner, runnerName] : runners) {
                    const std::string name = std::string(high ? "HHV" : "LLV") +
                                             (shape == Shape::Walk ? "/walk"
                                              : high               ? "/falling"
                                                                   : "/rising") +
                                             "/window:" + std::to_string(n) + '/' + runnerName;
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
                        runCase(s, runner, shape, high, n);
                    });
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
