/*
 * Turns formula argument texts and numbers into bounded values for the function kernels. Period
 * and whole-number arguments are clamped before truncation, and MOD's truncation turns a
 * conversion failure into a run error. Operand wraps a series or a number for per-bar reads, and
 * resolve tries a series before a number.
 */
#include "formula/funcs_common.h"

#include <algorithm>
#include <cmath>

#include "formula/formulaerror.h"
#include "platform/delphi.h"

namespace formulafuncs {

namespace {

// The largest double below 2^63: every value within it truncates into 64 bits.
constexpr double kWidestWhole = 9223372036854774784.0;

} // namespace

std::optional<int> periodArg(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double bound = LongestPeriod;
    // Clamping before truncation keeps the result within int; for example, 1e12 becomes
    // LongestPeriod.
    return Trunc(std::clamp(value, -bound, bound));
}

std::optional<long long> wholeArg(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    return Trunc64(std::clamp(value, -kWidestWhole, kWidestWhole));
}

long long truncArg64(double value) {
    try {
        return Trunc64(value);
    } catch (const ConversionError& e) {
        // Rethrown as FormulaRunError so the executor ends just the current run.
        throw FormulaRunError(e.what());
    }
}

std::array<ArgRef, MaxFormulaArgs> refsOf(const TFormulaArgs& args) {
    std::array<ArgRef, MaxFormulaArgs> refs;
    // Stops at the first empty text, leaving the later slots default and empty.
    for (size_t i = 0; i < args.size() && !args[i].isEmpty(); ++i)
        refs[i] = ArgRef::From(args[i]);
    return refs;
}

std::optional<Operand> Operand::resolve(TGS& gs, const ArgRef& arg, int count,
                                        const Tbian* result) {
    if (auto s = series(gs, arg, count, result))
        return s;
    Operand o;
    if (!gs.NumberOf(arg, o.m_number))
        return std::nullopt;
    return o;
}

std::optional<Operand> Operand::series(TGS& gs, const ArgRef& arg, int count,
                                       const Tbian* result) {
    const Tbian* s = gs.SeriesOf(arg);
    if (s == nullptr)
        return std::nullopt;
    Operand o;
    if (s == result) {
        // Copies count values, and at least one even for a count of 0. The reads then keep the old
        // values while the result series is rewritten in place.
        o.m_copy.assign(s->Values.begin(), s->Values.begin() + std::max(1, ClampCount(count)));
        o.m_values = o.m_copy.data();
    } else {
        o.m_values = s->Values.data();
    }
    return o;
}

std::optional<int> seriesCount(TGS& gs, const ArgRef& arg) {
    const Tbian* s = gs.SeriesOf(arg);
    if (s == nullptr)
        return std::nullopt;
    // The stored ValueCount is cut, so a kernel using it never runs past the capacity.
    return ClampCount(s->ValueCount);
}

std::optional<double> numberArg(TGS& gs, const ArgRef& arg) {
    double number = 0.0;
    if (arg.IsEmpty() || !gs.NumberOf(arg, number))
        return std::nullopt;
    return number;
}

} // namespace formulafuncs
