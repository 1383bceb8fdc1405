// Window functions over a series X and a period N, and SMA.
#include "formula/tgs.h"

#include <algorithm>
#include <memory>
#include <optional>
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

// A queue of window candidates (bars not beaten by a later one, best first): O(1) amortised a
// bar whatever the shape of the series. Its storage serves every stretch of one call.
class CandidateQueue {
public:
    explicit CandidateQueue(int count)
        : m_bars(std::make_unique_for_overwrite<int[]>(static_cast<size_t>(std::max(count, 1)))) {}

    // Bars lo..end-1 go through the queue; bars start..end-1 (lo <= start < end) get their
    // window's best. The bars before start only fill the queue with the window reaching start.
    // Returns the bar of the best of the last window, -1 when nothing in it beats the seed.
    template <typename Better>
    int run(const double* x, int n, double seed, Better better, int lo, int start, int end,
            double* out) {
        int head = 0;
        int tail = 0;
        int* q = m_bars.get();
        const auto push = [&](int i) {
            const double v = x[i];
            // NaN and values that cannot beat the seed never win the direct scan. An equal
            // earlier value stays ahead: the scan keeps the first of equal bests.
            if (!better(v, seed))
                return;
            while (tail > head && better(v, x[q[tail - 1]]))
                --tail;
            q[tail++] = i;
        };
        for (int i = lo; i < start; ++i)
            push(i);
        for (int i = start; i < end; ++i) {
            push(i);
            if (tail > head && q[head] < i - n)
                ++head;
            out[i] = tail > head ? x[q[head]] : seed;
        }
        return tail > head ? q[head] : -1;
    }

private:
    std::unique_ptr<int[]> m_bars;
};

// Window of n+1 bars, seeded with the given bound: the first of the best values in the window
// when it beats the seed, else the seed; NaN never wins (its comparisons are false).
// The bar of the window's best is kept and the window scanned again only when that bar leaves
// it, which is cheapest on ordinary prices. A series that keeps moving away from its best (a
// falling one for HHV) rescans at nearly every bar; when the rescans of a stretch cost more than
// the candidate queue would, the queue takes the next stretch of bars.
template <typename Better>
void extreme(const WindowArgs& w, double seed, Better better, double* out) {
    const double* x = w.x.values();
    const int count = w.count;
    const int n = std::min(w.n, count);
    // Compares of a rescan that cost about as much as one bar through the queue.
    constexpr long long kQueueBarCost = 2;
    // Bars handed to the queue once rescans got costly, so that building it pays off.
    const long long queueStretch = 256 + 32LL * n;
    const long long slack = 2LL * n + 16;
    std::optional<CandidateQueue> queue;
    // `at` is the window's first best, or, while nothing in the window beats the seed, a bar up
    // to which nothing does; either leaves the window n+1 bars after it.
    double best = seed;
    int at = 0;
    int i = 0;
    while (i < count) {
        const int stretchStart = i;
        long long scanned = 0;
        for (; i < count; ++i) {
            const double v = x[i];
            if (better(v, best)) {
                best = v;
                at = i;
            } else if (at < i - n) {
                best = seed;
                at = i;
                for (int j = i - n; j <= i; ++j) {
                    if (better(x[j], best)) {
                        best = x[j];
                        at = j;
                    }
                }
                scanned += n + 1;
                if (scanned > slack + kQueueBarCost * (i - stretchStart)) {
                    out[i++] = best;
                    break;
                }
            }
            out[i] = best;
        }
        if (i >= count)
            break;
        if (!queue)
            queue.emplace(count);
        const int end = static_cast<int>(std::min<long long>(count, i + queueStretch));
        const int last = queue->run(x, n, seed, better, std::max(0, i - n), i, end, out);
        best = last < 0 ? seed : x[last];
        at = last < 0 ? end - 1 : last;
        i = end;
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
