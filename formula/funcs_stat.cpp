// Statistics over a sliding window: STD, STDP, VAR, VARP, DEVSQ, AVEDEV.
#include "formula/tgs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "formula/funcs_common.h"
#include "platform/delphi.h"

using namespace formulafuncs;

namespace {

enum class Stat { Std, StdP, Var, VarP, DevSq, AveDev };

constexpr NamedOp<Stat> kStatOps[] = {
    {"STD", Stat::Std},   {"STDP", Stat::StdP},   {"VAR", Stat::Var},
    {"VARP", Stat::VarP}, {"DEVSQ", Stat::DevSq}, {"AVEDEV", Stat::AveDev},
};

double statistic(Stat op, double squares, double deviations, double k) {
    switch (op) {
    case Stat::Std:
        return std::sqrt(squares / (k - 1.0));
    case Stat::StdP:
        return std::sqrt(squares / k);
    case Stat::Var:
        return squares / (k - 1.0);
    case Stat::VarP:
        return squares / k;
    case Stat::DevSq:
        return squares;
    // The sum of absolute deviations, not divided by the bar count.
    case Stat::AveDev:
        return deviations;
    }
    return 0.0;
}

// Squared deviations from the mean of each window of k >= 1 bars ending at bar i (k <= i <
// count), into sq[i]. The window's sums are taken relative to an anchor value inside it, as a
// suffix of the stretch before the anchor plus a prefix from it: anchors lie k bars apart, so
// each window holds exactly one. Being a window member, the anchor keeps the sums from
// cancelling (prices far from 0 with a tiny spread), no running total drifts along the series,
// and a NaN or infinite value reaches exactly the windows that hold it. `finish` turns the sum
// into the statistic in the same loop, so its division overlaps the sums of the next bars.
template <typename Finish>
void squaredDeviations(const double* x, int count, int k, double* sq, Finish finish) {
    // Every slot is written before it is read: a window's start lies after its anchor's stretch.
    const auto size = static_cast<size_t>(std::max(count, 1));
    const auto suffix1 = std::make_unique_for_overwrite<double[]>(size);
    const auto suffix2 = std::make_unique_for_overwrite<double[]>(size);
    const double dk = k;
    int anchor = -1;
    double c = 0.0;
    double p1 = 0.0;
    double p2 = 0.0;
    for (int i = 1; i < count; ++i) {
        if (anchor < 0 || i - anchor >= k) {
            anchor = i;
            c = x[i];
            p1 = 0.0;
            p2 = 0.0;
            double q1 = 0.0;
            double q2 = 0.0;
            for (int j = anchor - 1; j >= std::max(1, anchor - k + 1); --j) {
                const double y = x[j] - c;
                q1 += y;
                q2 += y * y;
                suffix1[static_cast<size_t>(j)] = q1;
                suffix2[static_cast<size_t>(j)] = q2;
            }
        }
        const double y = x[i] - c;
        p1 += y;
        p2 += y * y;
        if (i < k)
            continue;
        const int start = i - k + 1;
        double s1 = p1;
        double s2 = p2;
        if (start < anchor) {
            s1 += suffix1[static_cast<size_t>(start)];
            s2 += suffix2[static_cast<size_t>(start)];
        }
        const double squares = s2 - s1 * s1 / dk;
        // Rounding may leave a spread of nothing a hair below 0.
        sq[i] = finish(squares < 0.0 ? 0.0 : squares);
    }
}

} // namespace

int TGS::statOpOf(const QString& upperName) {
    return findOpIndex(kStatOps, upperName);
}

bool TGS::CalcStatFunc(const QString& ResultName, const QString& AName, const TFormulaArgs& Args) {
    return statCall(ArgRef::From(ResultName), statOpOf(AName), refsOf(Args).data());
}

bool TGS::statCall(const ArgRef& result, int index, const ArgRef* args) {
    if (index < 0)
        return false;
    const Stat op = kStatOps[index].op;
    const auto period = numberArg(*this, args[1]);
    const auto count = seriesCount(*this, args[0]);
    if (!period || !count)
        return false;
    // A huge N is cut to the longest window, which writes nothing; NaN or infinity: no result.
    const auto n = periodArg(*period);
    if (!n || *n <= 0)
        return false;
    // The window holds N-1 bars, so the sample forms divide by N-2.
    const int k = *n - 1;
    const auto x = Operand::series(*this, args[0], *count, ResultTarget(result));
    // With fewer than N bars nothing is written.
    Tbian* r = ResultSeries(result, *count, *count > k ? *count : 0);
    if (*count <= k)
        return true;
    double* out = r->Values.data();
    if (op == Stat::AveDev || k == 0) {
        // Absolute deviations have no running form: each window is summed again.
        double total = 0.0;
        for (int i = 0; i < *count; ++i) {
            total += x->at(i);
            if (i < k)
                continue;
            total -= x->at(i - k);
            const double mean = total / k;
            double squares = 0.0;
            double deviations = 0.0;
            for (int j = i - k + 1; j <= i; ++j) {
                const double d = x->at(j) - mean;
                squares += d * d;
                deviations += std::fabs(d);
            }
            out[i] = statistic(op, squares, deviations, k);
        }
    } else {
        const double dk = k;
        const auto run = [&](auto finish) {
            squaredDeviations(x->values(), *count, k, out, finish);
        };
        switch (op) {
        case Stat::Std:
            run([dk](double s) { return std::sqrt(s / (dk - 1.0)); });
            break;
        case Stat::StdP:
            run([dk](double s) { return std::sqrt(s / dk); });
            break;
        case Stat::Var:
            run([dk](double s) { return s / (dk - 1.0); });
            break;
        case Stat::VarP:
            run([dk](double s) { return s / dk; });
            break;
        default:
            run([](double s) { return s; });
            break;
        }
    }
    // The bars before the first full window repeat its value.
    std::fill(out, out + k, out[k]);
    return true;
}

bool TGS::funcStat(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    return CalcStatFunc(ResultName, AsciiUpper(FuncName), Args);
}
