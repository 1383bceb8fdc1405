// The executor: runs compiled statements over all bars and writes the output records.
#include "formula/tgs.h"

#include <exception>

#include "formula/formulatext.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

using namespace formulatext;

namespace {

// Colours given to output lines without a colour attribute, in turn.
const char* const kDefaultColours[] = {"colorwhite", "coloryellow", "colormagenta",
                                       "colorgreen", "colorgray",   "colorblue"};
constexpr int kDefaultColourCount = 6;

// "COLOR" followed by six hexadecimal digits BBGGRR.
constexpr int kHexColourWordBytes = 11;

// Two-operand operators in the order the executor looks for them.
const char* const kOperators[] = {"+", "-", "*", "/", ">=", "<=", "<>", "<", ">", "=", "|", "&"};

struct NamedColour {
    const char* name;
    TColor value;
};
constexpr NamedColour kColours[] = {
    {"COLORBLACK", 0x000000},     {"COLORBLUE", 0xFF0000},         {"COLORGREEN", 0x00FF00},
    {"COLORCYAN", 0xFFFF00},      {"COLORRED", 0x0000FF},          {"COLORMAGENTA", 0xFF00FF},
    {"COLORBROWN", 0x000080},     {"COLORLIGHTGRAY", 0xC0C0C0},    {"COLORGRAY", 0x808080},
    {"COLORLIGHTBLUE", 0x800000}, {"COLORLIGHTGREEN", 0x008000},   {"COLORLIGHTCYAN", 0x808000},
    {"COLORLIGHTRED", 0x000080},  {"COLORLIGHTMAGENTA", 0x800080}, {"COLORYELLOW", 0x00FFFF},
    {"COLORWHITE", 0xFFFFFF},
};

// Clears the run state however the run ends.
class RunScope {
public:
    RunScope(bool& running, std::unordered_set<const Tbian*>& written)
        : m_running(running), m_written(written) {
        m_written.clear();
        m_running = true;
    }
    ~RunScope() {
        m_running = false;
        m_written.clear();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    bool& m_running;
    std::unordered_set<const Tbian*>& m_written;
};

} // namespace

int TGS::Run() {
    if (Statements.IsEmpty() || BarCount() == 0)
        return -1;
    OutputList.Clear();
    ParamList.Clear();
    for (Param& param : Params)
        param.ParamName.clear();
    m_colorCycle = 0;
    {
        RunScope scope(m_running, m_written);
        try {
            for (const QString& statement : Statements.Lines())
                runStatement(statement);
        } catch (...) {
            // A function failure ends the run here; what was made so far stays.
            HandleException(std::current_exception());
        }
    }
    return VarList.Count();
}

void TGS::runStatement(const QString& statement) {
    const QString text = AsciiLower(TrimBlanks(statement));
    if (text.isEmpty() || text.startsWith(QLatin1Char('*')) || text.startsWith(QLatin1Char('#')))
        return;
    const Sign sign = FindAssignment(text, false, true);
    QString name;
    QString rest = text;
    bool isOutputLine = false;
    if (sign.Found()) {
        name = text.left(sign.Pos);
        isOutputLine = sign.Length == 1 && text.at(sign.Pos) == QLatin1Char(':');
        rest = text.mid(sign.Pos + sign.Length);
    }
    rest = CutUtf8(rest, MaxExpressionBytes);
    QString attributes;
    const int attributeStart = AttributeStart(rest);
    if (attributeStart >= 0) {
        attributes = CutUtf8(rest.mid(attributeStart + 1), MaxExpressionBytes);
        rest.truncate(attributeStart);
    }

    if (name == QLatin1String("techtitle")) {
        TechTitle = rest;
        return;
    }
    if (name == QLatin1String("drawk")) {
        DrawKFlag = rest == QLatin1String("true") ? 1 : 0;
        return;
    }
    if (name == QLatin1String("techname")) {
        TechName = rest;
        return;
    }
    if (isOutputLine)
        addOutputLine(name, attributes);

    const int open = IndexOutsideQuotes(rest, QLatin1Char('('));
    const int close = IndexOutsideQuotes(rest, QLatin1Char(')'));
    if (open >= 0 && close >= 0 && open < close) {
        QString function = rest.left(open);
        TFormulaArgs args;
        int count = 0;
        for (const QString& argument :
             SplitFields(rest.mid(open + 1, close - open - 1), QStringLiteral(","))) {
            if (argument.isEmpty() || count == MaxFormulaArgs)
                break;
            args[static_cast<size_t>(count++)] = argument;
        }
        if (count < MaxFormulaArgs && !attributes.isEmpty())
            args[static_cast<size_t>(count)] = attributes;
        if (const TFormulaFunc method = FuncList->FindFunction(function))
            (this->*method)(name, function, args);
        return;
    }
    if (open >= 0 || close >= 0)
        return;
    for (const char* op : kOperators) {
        const QString sep = QLatin1String(op);
        if (rest.contains(sep)) {
            EvalBinary(name, GetField(rest, sep, 1), sep, GetField(rest, sep, 2));
            return;
        }
    }
    double number = 0.0;
    if (!TryGetNumber(rest, number))
        return;
    if (!name.isEmpty()) {
        ParamList.Add(name + QLatin1Char('=') + rest);
        EvalBinary(name, rest, QStringLiteral("*"), QStringLiteral("1"));
    } else {
        addOutputLine(rest, attributes);
    }
}

void TGS::addOutputLine(const QString& name, const QString& attributes) {
    QString shown = attributes;
    if (!shown.contains(QLatin1String("color"))) {
        shown = QLatin1String(kDefaultColours[m_colorCycle]) + QLatin1Char(',') + shown;
        m_colorCycle = (m_colorCycle + 1) % kDefaultColourCount;
    }
    OutputList.Add(QLatin1String("syline=") + name + QLatin1String("::") + shown);
}

bool TGS::EvalBinary(const QString& result, const QString& left, const QString& op,
                     const QString& right) {
    struct Operand {
        const Tbian* series = nullptr;
        double number = 0.0;
        double at(int i) const { return series ? series->Values[static_cast<size_t>(i)] : number; }
    };
    const auto resolve = [this](const QString& text, Operand& operand) {
        operand.series = FindSeries(text);
        return operand.series != nullptr || TryGetNumber(text, operand.number);
    };
    Operand a;
    Operand b;
    if (!resolve(left, a) || !resolve(right, b))
        return false;
    const int count = BarCount();
    Tbian* target = NewSeries(result, count);
    double* out = target->Values.data();
    const auto apply = [&](auto f) {
        for (int i = 0; i < count; ++i)
            out[i] = f(a.at(i), b.at(i));
    };
    if (op == QLatin1String("|")) {
        apply([](double x, double y) { return static_cast<double>(Trunc64(x) | Trunc64(y)); });
    } else if (op == QLatin1String("&") || op == QLatin1String("&&")) {
        apply([](double x, double y) { return static_cast<double>(Trunc64(x) & Trunc64(y)); });
    } else if (op == QLatin1String(">")) {
        apply([](double x, double y) { return x > y ? 1.0 : 0.0; });
    } else if (op == QLatin1String("=")) {
        apply([](double x, double y) { return x == y ? 1.0 : 0.0; });
    } else if (op == QLatin1String("<>")) {
        apply([](double x, double y) { return x != y ? 1.0 : 0.0; });
    } else if (op == QLatin1String(">=")) {
        apply([](double x, double y) { return x >= y ? 1.0 : 0.0; });
    } else if (op == QLatin1String("<")) {
        apply([](double x, double y) { return x < y ? 1.0 : 0.0; });
    } else if (op == QLatin1String("<=")) {
        apply([](double x, double y) { return x <= y ? 1.0 : 0.0; });
    } else if (op == QLatin1String("+")) {
        apply([](double x, double y) { return x + y; });
    } else if (op == QLatin1String("-")) {
        apply([](double x, double y) { return x - y; });
    } else if (op == QLatin1String("*")) {
        apply([](double x, double y) { return x * y; });
    } else if (op == QLatin1String("/")) {
        apply([](double x, double y) { return y == 0.0 ? 0.0 : x / y; });
    }
    return true;
}

TColor TGS::ColorFromName(const QString& name) {
    const QString upper = AsciiUpper(name);
    for (const NamedColour& colour : kColours) {
        if (upper == QLatin1String(colour.name))
            return colour.value;
    }
    const QByteArray bytes = upper.toUtf8();
    if (bytes.size() == kHexColourWordBytes && bytes.startsWith("COLOR")) {
        TColor value = 0;
        bool hex = true;
        for (const char ch : bytes.right(6)) {
            const int digit = (ch >= '0' && ch <= '9')   ? ch - '0'
                              : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                         : -1;
            hex = hex && digit >= 0;
            value = value * 16 + static_cast<TColor>(hex ? digit : 0);
        }
        if (hex)
            return value;
    }
    // A colour word that is no colour draws white.
    return 0xFFFFFF;
}

QString TGS::DrawingRecord(const QString& kind, const TFormulaArgs& args) {
    QString record = kind + QLatin1Char('=') + args[0];
    QString thickness;
    for (size_t i = 1; i < args.size() && !args[i].isEmpty(); ++i) {
        if (args[i].contains(QLatin1String("linethick")))
            thickness += args[i] + QLatin1Char(',');
        else
            record += QLatin1Char(',') + args[i];
    }
    if (!thickness.isEmpty())
        record += QLatin1String("::") + thickness + QLatin1Char(',');
    return record;
}
