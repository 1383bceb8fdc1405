// Window functions over a series X and a period N, and SMA.
#include "formula/tgs.h"

#include <algorithm>
#include <span>
#include <vector>

#include "formula/funcs_common.h"
#include "platform/delphi.h"

using namespace formulafuncs;

namespace {

// What every window function reads: X's values, the bar count, n (cut to LongestPeriod), ZIG's
// percentage (not cut), and for REF and REFX the offset of each bar when N names a series.
struct WindowArgs {
    const Operand& x;
    int count;
    int n;
    double percent;
    std::span<const int> offsets;
};

// Extremes are seeded with these bounds, so values beyond them are cut to them.
constexpr double kHhvFloor = -1000000.0;
constexpr double kLlvCeiling = 1000000.0;

// Running mean; divides by the bars seen while fewer than n (n = 0 divides 0 by 0).
void movingAverage(const WindowArgs& w, double* out) {
    const double* x = w.x.values();
    const int count = w.count;
    const int n = w.n;
    double total = 0.0;
    const int warm = std::min(count, n);
    for (int i = 0; i < warm; ++i) {
        total += x[i];
        out[i] = total / (i + 1.0);
    }
    const double dn = n;
    for (int i = warm; i < count; ++i) {
        total += x[i];
        total -= x[i - n];
        out[i] = total / dn;
    }
}

// The previous value stays in a register; the division chain is the one of the definition, so
// every bar is bit for bit what R(i) = (2 X(i) + (k-1) R(i-1)) / (k+1) gives.
void exponentialAverage(const WindowArgs& w, double* out) {
    const double* x = w.x.values();
    const int count = w.count;
    if (count <= 0)
        return;
    double prev = x[0];
    out[0] = prev;
    const int warm = std::min(count, std::max(w.n, 1));
    for (int i = 1; i < warm; ++i) {
        prev = (2.0 * x[i] + (i - 1.0) * prev) / (i + 1.0);
        out[i] = prev;
    }
    const double dn = w.n;
    const double keep = dn - 1.0;
    const double divisor = dn + 1.0;
    for (int i = warm; i < count; ++i) {
        prev = (2.0 * x[i] + keep * prev) / divisor;
        out[i] = prev;
    }
}

// Linear weights, the newest bar weighing n (or i+1 while the window is not yet full).
void weightedAverage(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    double growing = 0.0;
    const double dn = n;
    for (int i = 0; i < count; ++i) {
        if (i < n) {
            growing += (i + 1.0) * x.at(i);
            out[i] = growing / ((i + 1.0) * (i + 2.0) / 2.0);
            continue;
        }
        double sum = 0.0;
        for (int k = 1; k <= n; ++k)
            sum += k * x.at(i - n + k);
        out[i] = sum / (dn * (dn + 1.0) / 2.0);
    }
}

// Centred mean over 2h+1 bars, cut at both ends of the data; it uses later bars. An empty
// window (n = 0) divides 0 by 0.
void centredAverage(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    const long long h = n - n / 2 - 1;
    for (int i = 0; i < count; ++i) {
        const long long lo = std::max(0LL, i - h);
        const long long hi = std::min(count - 1LL, i + h);
        double sum = 0.0;
        for (long long j = lo; j <= hi; ++j)
            sum += x.at(static_cast<int>(j));
        out[i] = sum / static_cast<double>(std::max(0LL, hi - lo + 1));
    }
}

void runningSum(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        total += x.at(i);
        if (n > 0 && i >= n)
            total -= x.at(i - n);
        out[i] = total;
    }
}

void runningCount(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    int counter = 0;
    for (int i = 0; i < count; ++i) {
        if (x.at(i) > 0.0)
            ++counter;
        if (n > 0 && i >= n && x.at(i - n) > 0.0)
            --counter;
        out[i] = counter;
    }
}

// REF (ahead = false) and REFX (ahead = true). The offset is n, or the period series' value at
// each bar; a source bar outside the data is cut to the first or last bar.
void reference(const WindowArgs& w, bool ahead, double* out) {
    const int last = w.count - 1;
    for (int i = 0; i < w.count; ++i) {
        const long long m = w.offsets.empty() ? w.n : w.offsets[static_cast<size_t>(i)];
        long long source;
        if (ahead)
            source = i + m < last ? i + m : i;
        else
            source = i < m ? 0 : i - m;
        out[i] = w.x.at(static_cast<int>(std::clamp(source, 0LL, static_cast<long long>(last))));
    }
}

void refBack(const WindowArgs& w, double* out) {
    reference(w, false, out);
}

void refAhead(const WindowArgs& w, double* out) {
    reference(w, true, out);
}

// Window of n+1 bars, seeded with the given bound: the first of the best values in the window
// when it beats the seed, else the seed; NaN never wins (its comparisons are false).
// The bars are cut into blocks of n+1 (van Herk, Gil and Werman): a window ending at bar i is
// the tail of the block before i's and the head of i's own, so its best is the better of that
// tail's best (kept, per bar, from a backward pass over the block before) and the running best
// of i's block. Three compares a bar whatever the shape of the series, and no branch on it.
// The earlier part wins ties, which keeps the first of equal bests as a direct scan does.
template <typename Better>
void extreme(const WindowArgs& w, double seed, Better better, double* out) {
    const double* x = w.x.values();
    const int count = w.count;
    if (count <= 0)
        return;
    const int span = std::min(w.n, count) + 1;
    // tail[k]: the best of bars start-span+k .. start-1 of the block before; tail[span] is the
    // empty tail of a window that is exactly its own block.
    std::vector<double> tail(static_cast<size_t>(span) + 1, seed);
    double run = seed;
    const int first = std::min(count, span);
    for (int i = 0; i < first; ++i) {
        run = better(x[i], run) ? x[i] : run;
        out[i] = run;
    }
    for (int start = span; start < count; start += span) {
        double best = seed;
        for (int k = span - 1; k >= 0; --k) {
            // A bar that does not beat the seed (NaN included) counts as the seed; a later
            // best stays only when the earlier bar does not reach it. Selects, not branches.
            const double v = x[start - span + k];
            const double bar = better(v, seed) ? v : seed;
            best = better(best, bar) ? best : bar;
            tail[static_cast<size_t>(k)] = best;
        }
        run = seed;
        const int end = std::min(count, start + span);
        for (int i = start; i < end; ++i) {
            run = better(x[i], run) ? x[i] : run;
            const double before = tail[static_cast<size_t>(i - start + 1)];
            out[i] = better(run, before) ? run : before;
        }
    }
}

void highest(const WindowArgs& w, double* out) {
    extreme(
        w, kHhvFloor, [](double v, double best) { return v > best; }, out);
}

void lowest(const WindowArgs& w, double* out) {
    extreme(
        w, kLlvCeiling, [](double v, double best) { return v < best; }, out);
}

// Marks n+1 bars up to each bar where X is exactly 1; other bars keep their value.
void backSet(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    for (int i = 0; i < count; ++i) {
        if (x.at(i) != 1.0)
            continue;
        for (long long j = std::max(0LL, static_cast<long long>(i) - n); j <= i; ++j)
            out[j] = 1.0;
    }
}

// Keeps a 1 of X only when X was not 1 on the n-1 bars before; other bars keep their value.
void filterSignals(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    for (int i = 0; i < count; ++i) {
        if (x.at(i) != 1.0)
            continue;
        bool repeated = false;
        for (long long j = std::max(0LL, static_cast<long long>(i) - n + 1); j < i; ++j)
            repeated = repeated || x.at(static_cast<int>(j)) == 1.0;
        out[i] = repeated ? 0.0 : 1.0;
    }
}

// Regression over the n bars before bar i, k counting back in time (a rising series gives a
// negative slope). Bars before n have no window and get 0.
void slope(const WindowArgs& w, double* out) {
    const Operand& x = w.x;
    const int count = w.count;
    const int n = w.n;
    const long long m = (n + 1LL) / 2;
    for (int i = 0; i < count; ++i) {
        if (i < n) {
            out[i] = 0.0;
            continue;
        }
        double mean = 0.0;
        for (int k = 1; k <= n; ++k)
            mean += x.at(i - k);
        mean /= n;
        double numerator = 0.0;
        double denominator = 0.0;
        for (int k = 1; k <= n; ++k) {
            numerator += static_cast<double>(k - m) * (x.at(i - k) - mean);
            denominator += static_cast<double>((m - k) * (m - k));
        }
        out[i] = numerator / denominator;
    }
}

// 3 WMA - 2 MA of the same X and n.
void forecast(const WindowArgs& w, double* out) {
    std::vector<double> wma(static_cast<size_t>(w.count));
    std::vector<double> ma(static_cast<size_t>(w.count));
    weightedAverage(w, wma.data());
    movingAverage(w, ma.data());
    for (int i = 0; i < w.count; ++i)
        out[i] = 3.0 * wma[static_cast<size_t>(i)] - 2.0 * ma[static_cast<size_t>(i)];
}

void zig(const WindowArgs& w, double* out) {
    zigzag(w.x, w.count, w.percent, out);
}

// A member, whether it reads its period per bar from a series N, and whether it writes every
// bar of the data (BACKSET and FILTER write only some).
struct WindowOp {
    void (*compute)(const WindowArgs&, double*);
    bool perBar = false;
    bool writesAll = true;
};

constexpr NamedOp<WindowOp> kWindowOps[] = {
    {"MA", {movingAverage}},
    {"EMA", {exponentialAverage}},
    {"EXPMA", {exponentialAverage}},
    {"WMA", {weightedAverage}},
    {"XMA", {centredAverage}},
    {"FORECAST", {forecast}},
    {"SUM", {runningSum}},
    {"COUNT", {runningCount}},
    {"REF", {refBack, true}},
    {"REFX", {refAhead, true}},
    {"HHV", {highest}},
    {"LLV", {lowest}},
    {"BACKSET", {backSet, false, false}},
    {"FILTER", {filterSignals, false, false}},
    {"SLOPE", {slope}},
    {"ZIG", {zig}},
};

} // namespace

int TGS::seriesOpOf(const QString& upperName) {
    return findOpIndex(kWindowOps, upperName);
}

bool TGS::CalcSeriesFunc(const QString& ResultName, const QString& AName,
                         const TFormulaArgs& Args) {
    return seriesCall(ArgRef::From(ResultName), seriesOpOf(AName), refsOf(Args).data());
}

bool TGS::seriesCall(const ArgRef& result, int index, const ArgRef* args) {
    if (index < 0)
        return false;
    const WindowOp& op = kWindowOps[index].op;
    const auto period = numberArg(*this, args[1]);
    if (!period)
        return false;
    // A huge N is cut to the longest window; NaN or infinity makes no result.
    const auto n = periodArg(*period);
    const auto percent = wholeArg(*period);
    if (!n || !percent || *n < 0)
        return false;
    const auto count = seriesCount(*this, args[0]);
    if (!count)
        return false;
    // The result takes X's value count, but the members compute the bars of the data.
    const int bars = BarCount();
    const Tbian* target = ResultTarget(result);
    const auto x = Operand::series(*this, args[0], bars, target);
    std::vector<int> offsets;
    if (op.perBar) {
        if (const auto periods = Operand::series(*this, args[1], bars, target)) {
            offsets.reserve(static_cast<size_t>(bars));
            for (int i = 0; i < bars; ++i) {
                const auto m = periodArg(periods->at(i));
                if (!m)
                    return false;
                offsets.push_back(*m);
            }
        }
    }
    Tbian* r = ResultSeries(result, *count, op.writesAll ? bars : 0);
    op.compute({*x, bars, *n, static_cast<double>(*percent), offsets}, r->Values.data());
    return true;
}

bool TGS::FuncSma(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(FuncName);
    return smaCall(ArgRef::From(ResultName), 0, refsOf(Args).data());
}

bool TGS::smaCall(const ArgRef& result, int, const ArgRef* args) {
    const auto count = seriesCount(*this, args[0]);
    if (!count)
        return false;
    const int bars = BarCount();
    const auto x = Operand::series(*this, args[0], bars, ResultTarget(result));
    // The result is made before N and M are read (they may name it): a bad one leaves it made.
    Tbian* r = ResultSeries(result, *count, 0);
    const auto nArg = numberArg(*this, args[1]);
    const auto mArg = numberArg(*this, args[2]);
    if (!nArg || !mArg)
        return false;
    // N and M only weigh, so they keep their size; NaN or infinity makes no result, as above.
    const auto wholeN = wholeArg(*nArg);
    const auto wholeM = wholeArg(*mArg);
    if (!wholeN || !wholeM)
        return false;
    const auto n = static_cast<double>(*wholeN);
    const auto m = static_cast<double>(*wholeM);
    double* out = r->Values.data();
    if (bars <= 0)
        return true;
    const double* in = x->values();
    double prev = in[0] / n;
    out[0] = prev;
    const double keep = n - m;
    for (int i = 1; i < bars; ++i) {
        prev = (keep * prev + m * in[i]) / n;
        out[i] = prev;
    }
    return true;
}

bool TGS::funcSeries(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    return CalcSeriesFunc(ResultName, AsciiUpper(FuncName), Args);
}
