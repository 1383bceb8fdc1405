// Statistics over a sliding window: STD, STDP, VAR, VARP, DEVSQ, AVEDEV.
#include "formula/tgs.h"

#include <cmath>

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

} // namespace

bool TGS::CalcStatFunc(const QString& ResultName, const QString& AName, const TFormulaArgs& Args) {
    const auto op = findOp(kStatOps, AName);
    if (!op)
        return false;
    const auto period = numberArg(*this, Args[1]);
    const auto count = seriesCount(*this, Args[0]);
    if (!period || !count)
        return false;
    // A huge N is cut to the longest window, which writes nothing; NaN or infinity: no result.
    const auto n = periodArg(*period);
    if (!n || *n <= 0)
        return false;
    // The window holds N-1 bars, so the sample forms divide by N-2.
    const int k = *n - 1;
    const auto x = Operand::series(*this, Args[0], *count);
    Tbian* r = NewSeries(ResultName, *count);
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
        r->Values[i] = statistic(*op, squares, deviations, k);
        if (i == k) {
            for (int j = 0; j < k; ++j)
                r->Values[j] = r->Values[k];
        }
    }
    return true;
}

bool TGS::funcStat(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    return CalcStatFunc(ResultName, AsciiUpper(FuncName), Args);
}
