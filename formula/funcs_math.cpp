// One-operand and two-operand functions, IF and BETWEEN.
#include "formula/tgs.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include <QRandomGenerator>

#include "formula/formulaerror.h"
#include "formula/funcs_common.h"
#include "platform/delphi.h"

using namespace formulafuncs;

namespace {

enum class Unary {
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Abs,
    Sqrt,
    Log,
    Ln,
    Exp,
    Reverse,
    Ceiling,
    Floor,
    IntPart,
    Not,
    Sgn,
    Rand,
    BarsCount,
    BarsLast,
    BarsSince
};

enum class Binary { Pow, Max, Min, Mod, Cross };

// unaryCall indexes this table with what findOpIndex returned, so an entry's position is its
// index. Names are upper case, as funcUnary passes them.
constexpr NamedOp<Unary> kUnaryOps[] = {
    {"SIN", Unary::Sin},
    {"COS", Unary::Cos},
    {"TAN", Unary::Tan},
    {"ASIN", Unary::Asin},
    {"ACOS", Unary::Acos},
    {"ATAN", Unary::Atan},
    {"ABS", Unary::Abs},
    {"SQRT", Unary::Sqrt},
    {"LOG", Unary::Log},
    {"LN", Unary::Ln},
    {"EXP", Unary::Exp},
    {"REVERSE", Unary::Reverse},
    {"CEILING", Unary::Ceiling},
    {"FLOOR", Unary::Floor},
    {"INTPART", Unary::IntPart},
    {"NOT", Unary::Not},
    {"SGN", Unary::Sgn},
    {"RAND", Unary::Rand},
    {"BARSCOUNT", Unary::BarsCount},
    {"BARSLAST", Unary::BarsLast},
    {"BARSSINCE", Unary::BarsSince},
};

constexpr NamedOp<Binary> kBinaryOps[] = {
    {"POW", Binary::Pow}, {"MAX", Binary::Max},     {"MIN", Binary::Min},
    {"MOD", Binary::Mod}, {"CROSS", Binary::Cross},
};

// Converts degrees to radians; for example, 180 gives pi.
double degrees(double x) {
    return std::numbers::pi * x / 180.0;
}

// The functions whose value at a bar depends on that bar's operand only.
double pointValue(Unary op, double x) {
    switch (op) {
    case Unary::Sin:
        return std::sin(degrees(x));
    case Unary::Cos:
        return std::cos(degrees(x));
    case Unary::Tan:
        return std::tan(degrees(x));
    // The argument is converted from degrees like the direct functions; the result is radians.
    case Unary::Asin:
        return std::asin(degrees(x));
    case Unary::Acos:
        return std::acos(degrees(x));
    case Unary::Atan:
        return std::atan(degrees(x));
    case Unary::Abs:
        return std::fabs(x);
    case Unary::Sqrt:
        return std::sqrt(x);
    // LN is the same base-10 logarithm as LOG; formulas written for this terminal rely on it.
    case Unary::Log:
    case Unary::Ln:
        return std::log10(x);
    case Unary::Exp:
        return std::exp(x);
    case Unary::Reverse:
        return -x;
    case Unary::Ceiling:
        return std::ceil(x);
    case Unary::Floor:
        return std::floor(x);
    case Unary::IntPart:
        return std::trunc(x);
    case Unary::Not:
        return x == 0.0 ? 1.0 : 0.0;
    case Unary::Sgn:
        return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : 0.0);
    case Unary::Rand: {
        // CalcUnaryFunc has refused bounds that are not finite.
        const long long n = std::llabs(wholeArg(x).value_or(0));
        return n == 0 ? 0.0
                      : static_cast<double>(
                            QRandomGenerator::global()->bounded(static_cast<quint64>(n)));
    }
    // BarsCount, BarsLast and BarsSince never reach here, because unaryCall handles them itself.
    default:
        return 0.0;
    }
}

} // namespace

int TGS::unaryOpOf(const QString& upperName) {
    return findOpIndex(kUnaryOps, upperName);
}

int TGS::binaryOpOf(const QString& upperName) {
    return findOpIndex(kBinaryOps, upperName);
}

bool TGS::CalcUnaryFunc(const QString& ResultName, const QString& AName, const TFormulaArgs& Args) {
    return unaryCall(ArgRef::From(ResultName), unaryOpOf(AName), refsOf(Args).data());
}

bool TGS::unaryCall(const ArgRef& result, int index, const ArgRef* args) {
    if (index < 0)
        return false;
    const Unary op = kUnaryOps[index].op;
    // Bars are cut to SeriesCapacity, so every loop below stays inside the series.
    const int count = ClampCount(BarCount());
    // The result target is passed so that an argument naming the result series is read from a
    // copy.
    const auto x = Operand::resolve(*this, args[0], count, ResultTarget(result));
    if (!x)
        return false;
    const int first = firstCalcBar(*this);
    // A bound that is NaN or infinite on any bar makes no result.
    if (op == Unary::Rand) {
        // Checked before ResultSeries is called, so a refused RAND does not get that far.
        for (int i = first; i < count; ++i) {
            if (!std::isfinite(x->at(i)))
                return false;
        }
    }
    // The last argument is the number of bars written from bar 0: count when firstCalcBar is 0,
    // otherwise 0.
    Tbian* r = ResultSeries(result, count, writtenFromStart(*this, count));
    double* out = r->Values.data();
    switch (op) {
    case Unary::BarsCount:
        for (int i = first; i < count; ++i)
            out[i] = i + 1;
        return true;
    // Bars between i and the last earlier bar with X > 0, minus one; 0 when there is none.
    case Unary::BarsLast: {
        int lastTrue = -1;
        for (int i = first; i < count; ++i) {
            // Written before lastTrue moves, so a true bar measures back to the previous true bar.
            // For example, with X>0 at bars 2 and 5, bar 5 gets 5-2-1 = 2 and bar 6 gets 0. Bars
            // before firstCalcBar are not scanned.
            out[i] = lastTrue < 0 ? 0.0 : i - lastTrue - 1;
            if (x->at(i) > 0.0)
                lastTrue = i;
        }
        return true;
    }
    // Bars since the first bar with X > 0; 0 up to that bar.
    case Unary::BarsSince: {
        int firstTrue = -1;
        for (int i = first; i < count; ++i) {
            // Just the first X>0 from firstCalcBar on is kept. For example, with the first at bar
            // 3, bars before it and bar 3 get 0 and bar 7 gets 4.
            if (firstTrue < 0 && x->at(i) > 0.0)
                firstTrue = i;
            out[i] = firstTrue < 0 ? 0.0 : i - firstTrue;
        }
        return true;
    }
    default:
        for (int i = first; i < count; ++i)
            out[i] = pointValue(op, x->at(i));
        return true;
    }
}

bool TGS::CalcBinaryFunc(const QString& ResultName, const QString& AName,
                         const TFormulaArgs& Args) {
    return binaryCall(ArgRef::From(ResultName), binaryOpOf(AName), refsOf(Args).data());
}

bool TGS::binaryCall(const ArgRef& result, int index, const ArgRef* args) {
    if (index < 0)
        return false;
    const Binary op = kBinaryOps[index].op;
    const int count = ClampCount(BarCount());
    const Tbian* target = ResultTarget(result);
    // Both operands are resolved against the same target, so either may name the result series.
    const auto a = Operand::resolve(*this, args[0], count, target);
    const auto b = Operand::resolve(*this, args[1], count, target);
    if (!a || !b)
        return false;
    // MOD may end the run at any bar, so it is not sure to write any.
    Tbian* r = ResultSeries(result, count, op == Binary::Mod ? 0 : writtenFromStart(*this, count));
    double* out = r->Values.data();
    const int first = firstCalcBar(*this);
    for (int i = first; i < count; ++i) {
        const double x = a->at(i);
        const double y = b->at(i);
        double v = 0.0;
        switch (op) {
        case Binary::Pow:
            v = std::pow(x, y);
            break;
        case Binary::Max:
            // A NaN makes the comparison false, so MAX then returns y and MIN returns x.
            v = x > y ? x : y;
            break;
        case Binary::Min:
            v = x > y ? y : x;
            break;
        case Binary::Mod: {
            // Each bar's values are truncated toward zero, and the sign follows the dividend as
            // C++ % does. For example, MOD(7.9,-3) gives 7 % -3 = 1.
            const long long p = truncArg64(x);
            const long long q = truncArg64(y);
            // The throw happens at bar i, so bars before it keep the values already written.
            if (q == 0)
                throw FormulaRunError("mod: division by zero");
            // -1 divides everything; it also keeps the smallest 64-bit value from overflowing.
            v = q == -1 ? 0.0 : static_cast<double>(p % q);
            break;
        }
        case Binary::Cross:
            // Gives 1 only on the bar where A moves from below B to above it, while bar 0 and
            // equal values give 0. For example, with A at 1,3 and B at 2,2, bar 1 gives 1.
            v = (i > 0 && a->at(i - 1) < b->at(i - 1) && x > y) ? 1.0 : 0.0;
            break;
        }
        out[i] = v;
    }
    return true;
}

bool TGS::funcUnary(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    // FuncName arrives lower case from the function table and is upper-cased to match kUnaryOps.
    return CalcUnaryFunc(ResultName, AsciiUpper(FuncName), Args);
}

bool TGS::funcBinary(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    return CalcBinaryFunc(ResultName, AsciiUpper(FuncName), Args);
}

bool TGS::FuncIf(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(FuncName);
    return ifCall(ArgRef::From(ResultName), 0, refsOf(Args).data());
}

bool TGS::ifCall(const ArgRef& result, int, const ArgRef* args) {
    const int count = ClampCount(BarCount());
    const Tbian* target = ResultTarget(result);
    // The condition must name a series, so a plain number as the first argument gives no result.
    const auto cond = Operand::series(*this, args[0], count, target);
    const auto a = Operand::resolve(*this, args[1], count, target);
    const auto b = Operand::resolve(*this, args[2], count, target);
    if (!cond || !a || !b)
        return false;
    Tbian* r = ResultSeries(result, count, writtenFromStart(*this, count));
    for (int i = firstCalcBar(*this); i < count; ++i)
        r->Values[i] = cond->at(i) != 0.0 ? a->at(i) : b->at(i);
    return true;
}

bool TGS::FuncBetween(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(FuncName);
    return betweenCall(ArgRef::From(ResultName), 0, refsOf(Args).data());
}

bool TGS::betweenCall(const ArgRef& result, int, const ArgRef* args) {
    const int count = ClampCount(BarCount());
    const Tbian* target = ResultTarget(result);
    const auto x = Operand::resolve(*this, args[0], count, target);
    const auto a = Operand::resolve(*this, args[1], count, target);
    const auto b = Operand::resolve(*this, args[2], count, target);
    if (!x || !a || !b)
        return false;
    Tbian* r = ResultSeries(result, count, writtenFromStart(*this, count));
    for (int i = firstCalcBar(*this); i < count; ++i) {
        const double v = x->at(i);
        // X must lie strictly between the bounds, in either order. For example, BETWEEN(3,5,1)
        // gives 1, and BETWEEN(5,1,5) gives 0 because X equals a bound.
        const bool inside = (a->at(i) > v && v > b->at(i)) || (a->at(i) < v && v < b->at(i));
        r->Values[i] = inside ? 1.0 : 0.0;
    }
    return true;
}
