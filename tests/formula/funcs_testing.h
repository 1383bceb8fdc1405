#pragma once

// Shared fixture and comparator of the formula function tests: bars are fed into a program
// object, a call such as "MA(C,3)" is run either directly through the function table or as
// the formula text "R:=MA(C,3)", and the result is compared bar by bar.

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "formula/tgs.h"

namespace funcstest {

using Series = std::vector<double>;
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kMissing = 99999.0;

// A named input series; the first one fed decides the bar count.
struct Input {
    const char* name;
    Series values;
};

// One table row: the call, its inputs and the values computed by hand.
struct Case {
    const char* call;
    std::vector<Input> inputs;
    Series expected;
};

inline std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.call;
}

// Values equal within 1e-9 (relative above 1); NaN matches NaN.
inline ::testing::AssertionResult SeriesEq(const Series& expected, const Tbian* actual) {
    if (actual == nullptr)
        return ::testing::AssertionFailure() << "no result series";
    if (actual->ValueCount != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure()
               << "count " << actual->ValueCount << ", expected " << expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
        const double e = expected[i];
        const double a = actual->Values[i];
        const bool same = (std::isnan(e) && std::isnan(a)) || e == a ||
                          std::fabs(e - a) <= 1e-9 * std::max(1.0, std::fabs(e));
        if (!same)
            return ::testing::AssertionFailure()
                   << "bar " << i << ": expected " << e << ", got " << a;
    }
    return ::testing::AssertionSuccess();
}

class FuncFixture : public ::testing::Test {
protected:
    void feed(const char* name, const Series& values) {
        gs.AddSeriesData(QString::fromLatin1(name), values, static_cast<int>(values.size()));
    }
    void feed(const std::vector<Input>& inputs) {
        for (const Input& input : inputs)
            feed(input.name, input.values);
    }

    // Calls `func` through the function table as the executor does (texts in lower case).
    bool call(const char* result, const char* func, const std::vector<const char*>& args) {
        QString resultName = QString::fromLatin1(result).toLower();
        QString funcName = QString::fromLatin1(func).toLower();
        TFormulaArgs block;
        for (size_t i = 0; i < args.size() && i < block.size(); ++i)
            block[i] = QString::fromLatin1(args[i]).toLower();
        const TFormulaFunc method = gs.GetFuncList()->FindFunction(funcName);
        EXPECT_NE(method, nullptr) << func;
        return method != nullptr && (gs.*method)(resultName, funcName, block);
    }

    // Runs a call written "NAME(a,b,...)" directly into the series r.
    bool callText(const std::string& text) {
        const size_t open = text.find('(');
        const size_t close = text.rfind(')');
        std::vector<std::string> parts;
        std::string rest = text.substr(open + 1, close - open - 1);
        for (size_t start = 0;;) {
            const size_t comma = rest.find(',', start);
            parts.push_back(rest.substr(start, comma - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        std::vector<const char*> args;
        for (const std::string& p : parts)
            args.push_back(p.c_str());
        return call("r", text.substr(0, open).c_str(), args);
    }

    // Installs and runs the formula "R:=<call>" over the fed bars.
    void runFormula(const std::string& text) {
        ASSERT_TRUE(gs.SetFormula(QString::fromStdString("R:=" + text)));
    }

    const Tbian* series(const char* name) const { return gs.FindSeries(QString::fromLatin1(name)); }

    TGS gs;
};

// Direct calls through the function table, and the same call compiled and run as a formula.
enum class Path { Direct, Formula };

inline std::ostream& operator<<(std::ostream& os, Path path) {
    return os << (path == Path::Direct ? "direct" : "formula");
}

// A table row run on one path; the result series r must hold the hand-computed values.
class TableTest : public FuncFixture, public ::testing::WithParamInterface<std::tuple<Case, Path>> {
protected:
    void checkCase() {
        const auto& [c, path] = GetParam();
        feed(c.inputs);
        if (path == Path::Direct)
            ASSERT_TRUE(callText(c.call));
        else
            runFormula(c.call);
        EXPECT_TRUE(SeriesEq(c.expected, series("r")));
    }
};

// Both paths for calls with plain arguments; the formula path alone for nested calls.
inline auto BothPaths(const auto& cases) {
    return ::testing::Combine(::testing::ValuesIn(cases),
                              ::testing::Values(Path::Direct, Path::Formula));
}
inline auto FormulaPath(const auto& cases) {
    return ::testing::Combine(::testing::ValuesIn(cases), ::testing::Values(Path::Formula));
}

} // namespace funcstest
