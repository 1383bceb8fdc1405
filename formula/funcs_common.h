#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "formula/tgs.h"

// Helpers shared by the formula function library (not part of the engine's public surface).
// Counts are cut to SeriesCapacity (ClampCount), so no function reads or writes past it.
namespace formulafuncs {

// Periods at or beyond this reach past every bar a series can hold, also for XMA, whose centred
// window reaches half a period each way.
constexpr int LongestPeriod = 2 * SeriesCapacity + 1;

// A period or offset truncated toward zero and cut to -LongestPeriod..LongestPeriod, so a huge
// one acts as the longest window the data has; nothing for NaN or an infinite value.
std::optional<int> periodArg(double value);

// A whole number that is no bar index (SMA's weights, ZIG's percentage, RAND's bound) truncated
// toward zero into 64 bits, beyond them cut to the largest; nothing for NaN or infinity.
std::optional<long long> wholeArg(double value);

// Truncation into 64 bits for MOD; a value that does not fit ends the run (FormulaRunError).
long long truncArg64(double value);

// One resolved argument, copied before the result is written: a result series that is also an
// operand is then read with its old values, whatever the order of writing.
class Operand {
public:
    // A series (values 0..count-1) when the text names one, else a number; nothing when neither.
    static std::optional<Operand> resolve(TGS& gs, const QString& text, int count);
    // Only a series; `count` values are copied.
    static std::optional<Operand> series(TGS& gs, const QString& text, int count);

    double at(int i) const { return m_isSeries ? m_values[static_cast<size_t>(i)] : m_number; }

private:
    bool m_isSeries = false;
    double m_number = 0.0;
    std::vector<double> m_values;
};

// The value count of the series named `text`, cut to the capacity; nothing when it is no series.
std::optional<int> seriesCount(TGS& gs, const QString& text);

// The first bar the one- and two-operand functions compute (FirstCalcBar, never below 0).
inline int firstCalcBar(const TGS& gs) {
    return gs.FirstCalcBar < 0 ? 0 : gs.FirstCalcBar;
}

// A number argument (numeric text, parameter name or a series' first value).
std::optional<double> numberArg(TGS& gs, const QString& text);

// One entry of a family's name table: the upper-case name a handler passes, and the member.
template <typename E> struct NamedOp {
    const char* name;
    E op;
};

// The member named `name` in `table`; nothing for a name outside the family.
template <typename E, size_t N>
std::optional<E> findOp(const NamedOp<E> (&table)[N], const QString& name) {
    for (const auto& entry : table) {
        if (name == QLatin1StringView(entry.name))
            return entry.op;
    }
    return std::nullopt;
}

// ZIG: straight legs between the turning points of X that reverse by `percent` (a whole
// number), the last leg ending at the last bar's value; writes out[0..count-1].
void zigzag(const Operand& x, int count, double percent, double* out);

} // namespace formulafuncs
