// Turning-point functions: ZIG, PEAK and TROUGH.
#include "formula/tgs.h"

#include "formula/funcs_common.h"
#include "platform/delphi.h"

using namespace formulafuncs;

namespace {

// Walks the bars as the turning-point functions do. From each bar i the scan looks ahead: in
// the up direction a higher bar ends it, a bar within `percent` below X(i) continues it, and a
// deeper fall makes i a peak (the down direction mirrors this for troughs). onTurn(i, isPeak)
// is called at each turn.
template <typename OnTurn>
void scanTurns(const Operand& x, int count, double percent, OnTurn onTurn) {
    if (count == 0)
        return;
    bool up = count < 2 || x.at(0) <= x.at(1);
    const double fall = 1.0 - percent / 100.0;
    const double rise = 1.0 + percent / 100.0;
    for (int i = 0; i < count; ++i) {
        const double xi = x.at(i);
        for (int j = i; j < count; ++j) {
            const double xj = x.at(j);
            if (up ? xj > xi : xj < xi)
                break;
            if (up ? xj > fall * xi : xj < rise * xi)
                continue;
            onTurn(i, up);
            up = !up;
            break;
        }
    }
}

// A straight leg from bar p to bar q (p <= q) through X(p) and X(q).
void leg(const Operand& x, int p, int q, double* out) {
    if (p == q) {
        out[p] = x.at(p);
        return;
    }
    const double step = (x.at(q) - x.at(p)) / (q - p);
    for (int k = 0; k <= q - p; ++k)
        out[p + k] = x.at(p) + k * step;
}

} // namespace

namespace formulafuncs {

void zigzag(const Operand& x, int count, double percent, double* out) {
    int pivot = 0;
    scanTurns(x, count, percent, [&](int i, bool) {
        leg(x, pivot, i, out);
        pivot = i;
    });
    // The leg's sign follows the data, so the line always ends at the last bar's value.
    if (count > 0)
        leg(x, pivot, count - 1, out);
}

} // namespace formulafuncs

int TGS::peakTroughOpOf(const QString& upperName) {
    if (upperName == QLatin1StringView("PEAK"))
        return 0;
    return upperName == QLatin1StringView("TROUGH") ? 1 : -1;
}

bool TGS::CalcPeakTrough(const QString& ResultName, const QString& AName,
                         const TFormulaArgs& Args) {
    return peakTroughCall(ArgRef::From(ResultName), peakTroughOpOf(AName), refsOf(Args).data());
}

bool TGS::peakTroughCall(const ArgRef& result, int op, const ArgRef* args) {
    if (op < 0)
        return false;
    const bool peak = op == 0;
    // The percentage is used as given (ZIG truncates its own); a third argument is not read.
    const auto percent = numberArg(*this, args[1]);
    const auto count = seriesCount(*this, args[0]);
    if (!percent || !count)
        return false;
    // Like the window functions: X's value count for the result, the data's bars computed.
    const int bars = BarCount();
    const auto x = Operand::series(*this, args[0], bars, ResultTarget(result));
    Tbian* r = ResultSeries(result, *count, 0);
    scanTurns(*x, bars, *percent, [&](int i, bool isPeak) {
        if (isPeak != peak)
            return;
        for (int j = i; j < bars; ++j)
            r->Values[j] = x->at(i);
    });
    return true;
}

bool TGS::funcPeakTrough(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    return CalcPeakTrough(ResultName, AsciiUpper(FuncName), Args);
}
