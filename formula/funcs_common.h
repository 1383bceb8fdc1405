#pragma once

#include <array>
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

// The texts of a call's arguments resolved for the kernels (empty slots stay empty).
std::array<ArgRef, MaxFormulaArgs> refsOf(const TFormulaArgs& args);

// One resolved argument: a series read in place, or a number for every bar. A series that is
// also the call's result is copied first, so it is read with its old values whatever the order
// of writing.
class Operand {
public:
    // A series (values 0..count-1) when the argument names one, else a number; nothing when
    // neither. `result` is the series the call will write (ResultTarget), nullptr for a new one.
    static std::optional<Operand> resolve(TGS& gs, const ArgRef& arg, int count,
                                          const Tbian* result);
    // Only a series.
    static std::optional<Operand> series(TGS& gs, const ArgRef& arg, int count,
                                         const Tbian* result);

    Operand() = default;
    Operand(Operand&&) = default;
    Operand& operator=(Operand&&) = default;
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;

    double at(int i) const { return m_values != nullptr ? m_values[i] : m_number; }
    // The values of a series operand; nullptr for a number.
    const double* values() const { return m_values; }

private:
    const double* m_values = nullptr;
    double m_number = 0.0;
    std::vector<double> m_copy;
};

// The value count of the series named `arg`, cut to the capacity; nothing when it is no series.
std::optional<int> seriesCount(TGS& gs, const ArgRef& arg);

// The first bar the one- and two-operand functions compute (FirstCalcBar, never below 0).
inline int firstCalcBar(const TGS& gs) {
    return gs.FirstCalcBar < 0 ? 0 : gs.FirstCalcBar;
}

// Bars a function writing from firstCalcBar up to `count` writes from bar 0 on.
inline int writtenFromStart(const TGS& gs, int count) {
    return firstCalcBar(gs) == 0 ? count : 0;
}

// A number argument (numeric text, parameter name or a series' first value).
std::optional<double> numberArg(TGS& gs, const ArgRef& arg);

// One entry of a family's name table: the upper-case name a handler passes, and the member.
template <typename E> struct NamedOp {
    const char* name;
    E op;
};

// The index of the member named `name` in `table`; -1 for a name outside the family.
template <typename E, size_t N>
int findOpIndex(const NamedOp<E> (&table)[N], const QString& name) {
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1StringView(table[i].name))
            return static_cast<int>(i);
    }
    return -1;
}

// ZIG: straight legs between the turning points of X that reverse by `percent` (a whole
// number), the last leg ending at the last bar's value; writes out[0..count-1].
void zigzag(const Operand& x, int count, double percent, double* out);

} // namespace formulafuncs
