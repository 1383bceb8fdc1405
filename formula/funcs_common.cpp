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
        throw FormulaRunError(e.what());
    }
}

std::optional<Operand> Operand::resolve(TGS& gs, const QString& text, int count) {
    if (auto s = series(gs, text, count))
        return s;
    double number = 0.0;
    if (!gs.TryGetNumber(text, number))
        return std::nullopt;
    Operand o;
    o.m_number = number;
    return o;
}

std::optional<Operand> Operand::series(TGS& gs, const QString& text, int count) {
    if (text.isEmpty())
        return std::nullopt;
    const Tbian* s = gs.FindSeries(text);
    if (s == nullptr)
        return std::nullopt;
    Operand o;
    o.m_isSeries = true;
    const int n = ClampCount(count);
    o.m_values.assign(std::begin(s->Values), std::begin(s->Values) + n);
    return o;
}

std::optional<int> seriesCount(TGS& gs, const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const Tbian* s = gs.FindSeries(text);
    if (s == nullptr)
        return std::nullopt;
    return ClampCount(s->ValueCount);
}

std::optional<double> numberArg(TGS& gs, const QString& text) {
    double number = 0.0;
    if (text.isEmpty() || !gs.TryGetNumber(text, number))
        return std::nullopt;
    return number;
}

} // namespace formulafuncs
