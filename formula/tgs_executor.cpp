// The executor: runs compiled statements over all bars and writes the output records.
#include "formula/tgs.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "formula/formulatext.h"
#include "formula/tgs_plan.h"
#include "formula/tgs_stream.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

using namespace formulatext;

namespace {

// Colours given to output lines without a colour attribute, in turn.
const char* const kDefaultColours[] = {"colorwhite", "coloryellow", "colormagenta",
                                       "colorgreen", "colorgray",   "colorblue"};
// This must equal the number of entries in kDefaultColours, because addOutputRecord wraps
// m_colorCycle with it.
constexpr int kDefaultColourCount = 6;

// "COLOR" followed by six hexadecimal digits BBGGRR.
constexpr int kHexColourWordBytes = 11;

// Two-operand operators in the order the executor looks for them.
const char* const kOperators[] = {"+", "-", "*", "/", ">=", "<=", "<>", "<", ">", "=", "|", "&"};

struct NamedColour {
    const char* name;
    TColor value;
};
// Values are BBGGRR like the hex form, so COLORRED is 0x0000FF.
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
    // The run gets a fresh stamp on entry; the destructor clears the running flag even when an
    // exception leaves the scope.
    RunScope(bool& running, quint64& runId) : m_running(running) {
        runId = NextEngineStamp();
        m_running = true;
    }
    ~RunScope() { m_running = false; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    bool& m_running;
};

// Maps operator text to BinaryOp by exact match; "&&" is also accepted as And, and any other text
// gives Other.
TGS::BinaryOp operatorOf(const QString& op) {
    using Op = TGS::BinaryOp;
    static const std::pair<const char*, Op> kTable[] = {
        {"|", Op::Or},           {"&", Op::And},       {"&&", Op::And},       {">", Op::Greater},
        {"=", Op::Equal},        {"<>", Op::NotEqual}, {">=", Op::GreaterEqual},
        {"<", Op::Less},         {"<=", Op::LessEqual}, {"+", Op::Plus},       {"-", Op::Minus},
        {"*", Op::Times},        {"/", Op::Divide},
    };
    for (const auto& [text, value] : kTable) {
        if (op == QLatin1String(text))
            return value;
    }
    return Op::Other;
}

// The output record of `name`: its own colour, or each of the default colours in turn.
PlannedRecord planRecord(const QString& name, const QString& attributes) {
    // Statement text is lowercased during planning, so a lowercase search for "color" finds every
    // spelling the user wrote.
    PlannedRecord record;
    const QString head = QLatin1String("syline=") + name + QLatin1String("::");
    record.HasColour = attributes.contains(QLatin1String("color"));
    if (record.HasColour) {
        record.Record = head + attributes;
        return record;
    }
    // Example: name ma5 with attributes linethick2 prepares "syline=ma5::colorwhite,linethick2"
    // and the five other colours; which one is used is decided at run time.
    for (int i = 0; i < kDefaultColourCount; ++i)
        record.DefaultRecords[static_cast<size_t>(i)] =
            head + QLatin1String(kDefaultColours[i]) + QLatin1Char(',') + attributes;
    return record;
}

// A call's arguments resolved once, padded so that kernels may read the first few.
std::vector<ArgRef> planArgs(const TFormulaArgs& args) {
    std::vector<ArgRef> refs;
    for (const QString& arg : args) {
        // Empty arguments are kept as references until MinPlanArgs exist, so kernels can read that
        // many; after that, the first empty one ends the list.
        if (arg.isEmpty() && refs.size() >= static_cast<size_t>(MinPlanArgs))
            break;
        refs.push_back(ArgRef::From(arg));
    }
    return refs;
}

} // namespace

// Returns -1 when there are no statements or no bars; otherwise it returns the variable count,
// even after a failure partway through.
int TGS::Run() {
    if (Statements.IsEmpty() || BarCount() == 0)
        return -1;
    OutputList.Clear();
    ParamList.Clear();
    for (Param& param : Params)
        param.ParamName.clear();
    // Uncoloured lines start again at the first default colour on each run.
    m_colorCycle = 0;
    const RunPlan& plan = currentPlan();
    {
        RunScope scope(m_running, m_runId);
        StreamGroup group;
        try {
            for (const PlanStep& step : plan.Steps) {
                // A step that is not held for streaming first flushes the held steps, so their
                // results exist before it runs.
                if (!plan.SideBySide || !streamStep(step, group)) {
                    group.Flush();
                    runStep(step);
                }
            }
            group.Flush();
        } catch (...) {
            // A function failure ends the run here; what was made so far stays.
            HandleException(std::current_exception());
        }
    }
    return VarList.Count();
}

// Returns the cached plan, or builds one step per statement. The cache is reused while the plan's
// list still shares storage with the current list, has the same size and the function table has
// the same count.
const RunPlan& TGS::currentPlan() {
    // The plan holds a shared copy of the statement list, so an edit of the list detaches it.
    const QList<QString>& lines = Statements.Lines();
    if (m_plan && m_plan->Source.constData() == lines.constData() &&
        m_plan->Source.size() == lines.size() &&
        m_plan->FunctionCount == FuncList->FuncNames.Count())
        return *m_plan;
    auto plan = std::make_unique<RunPlan>();
    plan->Source = lines;
    plan->FunctionCount = FuncList->FuncNames.Count();
    plan->Steps.reserve(static_cast<size_t>(lines.size()));
    // Counts series calls to EMA or EXPMA; SideBySide is switched on only when there are two or
    // more.
    const int ema = seriesOpOf(QStringLiteral("EMA"));
    const int expma = seriesOpOf(QStringLiteral("EXPMA"));
    int chains = 0;
    for (const QString& statement : lines) {
        plan->Steps.push_back(planStatement(statement));
        const PlanStep& step = plan->Steps.back();
        if (step.Kernel == &TGS::seriesCall && (step.Op == ema || step.Op == expma))
            ++chains;
    }
    // Holding statements back only pays where division chains can overlap.
    plan->SideBySide = chains >= 2;
    m_plan = std::move(plan);
    return *m_plan;
}

// Turns one statement into a step: a comment, a tech title or name, a drawk flag, a function call,
// a two-operand expression, or a single operand. Whether it is an output line is decided from its
// assignment sign.
PlanStep TGS::planStatement(const QString& statement) const {
    PlanStep step;
    const QString text = AsciiLower(TrimBlanks(statement));
    // Empty lines and lines starting with * or # produce a step that is planned with nothing set.
    if (text.isEmpty() || text.startsWith(QLatin1Char('*')) || text.startsWith(QLatin1Char('#')))
        return step;
    const Sign sign = FindAssignment(text, false, true);
    QString name;
    QString rest = text;
    if (sign.Found()) {
        name = text.left(sign.Pos);
        // Only a single ':' sign marks a line for output; a longer sign assigns without making a
        // record.
        step.OutputLine = sign.Length == 1 && text.at(sign.Pos) == QLatin1Char(':');
        rest = text.mid(sign.Pos + sign.Length);
    }
    step.Name = ArgRef::From(name);
    rest = CutUtf8(rest, MaxExpressionBytes);
    QString attributes;
    const int attributeStart = AttributeStart(rest);
    if (attributeStart >= 0) {
        attributes = CutUtf8(rest.mid(attributeStart + 1), MaxExpressionBytes);
        rest.truncate(attributeStart);
    }

    if (name == QLatin1String("techtitle") || name == QLatin1String("techname")) {
        step.OutputLine = false;
        step.What =
            name == QLatin1String("techtitle") ? PlanStep::Kind::TechTitle : PlanStep::Kind::TechName;
        step.Text = rest;
        return step;
    }
    if (name == QLatin1String("drawk")) {
        step.OutputLine = false;
        step.What = PlanStep::Kind::DrawK;
        // Only the exact text "true" turns drawk on.
        step.DrawK = rest == QLatin1String("true") ? 1 : 0;
        return step;
    }
    if (step.OutputLine)
        step.LineRecord = planRecord(name, attributes);

    const int open = IndexOutsideQuotes(rest, QLatin1Char('('));
    const int close = IndexOutsideQuotes(rest, QLatin1Char(')'));
    if (open >= 0 && close >= 0 && open < close) {
        step.Function = rest.left(open);
        int count = 0;
        for (const QString& argument :
             SplitFields(rest.mid(open + 1, close - open - 1), QStringLiteral(","))) {
            // Arguments stop at the first empty one or at MaxFormulaArgs; the attribute text, when
            // present, becomes the next argument if there is room.
            if (argument.isEmpty() || count == MaxFormulaArgs)
                break;
            step.Args[static_cast<size_t>(count++)] = argument;
        }
        if (count < MaxFormulaArgs && !attributes.isEmpty())
            step.Args[static_cast<size_t>(count)] = attributes;
        // An unknown function name leaves the step without a method, and planCall is skipped.
        step.Method = FuncList->FindFunction(step.Function);
        if (step.Method != nullptr)
            planCall(step);
        return step;
    }
    // A statement with an unmatched parenthesis, or one where ')' comes first, is left as planned
    // so far.
    if (open >= 0 || close >= 0)
        return step;
    // The first operator that the text contains wins, so ">=" and "<=" are checked before "<" and
    // ">".
    for (const char* op : kOperators) {
        const QString sep = QLatin1String(op);
        if (rest.contains(sep)) {
            step.What = PlanStep::Kind::Binary;
            step.Binary = operatorOf(sep);
            step.Left = ArgRef::From(GetField(rest, sep, 1));
            step.Right = ArgRef::From(GetField(rest, sep, 2));
            return step;
        }
    }
    // A lone operand is evaluated as the operand times 1, which copies it into the named result.
    step.What = PlanStep::Kind::Single;
    step.Text = rest;
    step.Left = ArgRef::From(rest);
    step.Right = ArgRef::From(QStringLiteral("1"));
    // A nameless operand gets its own output record.
    if (name.isEmpty())
        step.OperandRecord = planRecord(rest, attributes);
    step.ParamRecord = step.Name.Text + QLatin1Char('=') + step.Text;
    step.ParamParsed = parseParamValue(step.Text);
    return step;
}

// Binds a found function to a kernel with its operation index, so that runStep calls the kernel
// directly. Functions outside these families keep a null kernel and run through their own method.
void TGS::planCall(PlanStep& step) const {
    step.What = PlanStep::Kind::Call;
    step.Refs = planArgs(step.Args);
    const QString upper = AsciiUpper(step.Function);
    const auto family = [&](CallKernel kernel, int op) {
        // A name outside the family computes nothing.
        step.What = op < 0 ? PlanStep::Kind::None : PlanStep::Kind::Call;
        step.Kernel = kernel;
        step.Op = op;
    };
    if (step.Method == &TGS::funcUnary)
        family(&TGS::unaryCall, unaryOpOf(upper));
    else if (step.Method == &TGS::funcBinary)
        family(&TGS::binaryCall, binaryOpOf(upper));
    else if (step.Method == &TGS::funcSeries)
        family(&TGS::seriesCall, seriesOpOf(upper));
    else if (step.Method == &TGS::funcStat)
        family(&TGS::statCall, statOpOf(upper));
    else if (step.Method == &TGS::funcPeakTrough)
        family(&TGS::peakTroughCall, peakTroughOpOf(upper));
    else if (step.Method == &TGS::FuncIf)
        family(&TGS::ifCall, 0);
    else if (step.Method == &TGS::FuncBetween)
        family(&TGS::betweenCall, 0);
    else if (step.Method == &TGS::FuncSma)
        family(&TGS::smaCall, 0);
    else if (step.Method == &TGS::funcPlaceholder)
        step.What = PlanStep::Kind::None;
    else if (step.Method == &TGS::FuncDrawing) {
        // The drawing record is built once at plan time and only added at each run.
        step.What = PlanStep::Kind::Drawing;
        step.Text = DrawingRecord(step.Function, step.Args);
    }
}

// Carries out one planned step against the current bars.
void TGS::runStep(const PlanStep& step) {
    switch (step.What) {
    case PlanStep::Kind::TechTitle:
        TechTitle = step.Text;
        return;
    case PlanStep::Kind::TechName:
        TechName = step.Text;
        return;
    case PlanStep::Kind::DrawK:
        DrawKFlag = step.DrawK;
        return;
    default:
        break;
    }
    // The line's record is added before its value is computed, so a call that throws still leaves
    // its record in the output.
    if (step.OutputLine)
        addOutputRecord(step.LineRecord);
    switch (step.What) {
    case PlanStep::Kind::Call:
        if (step.Kernel != nullptr) {
            (this->*step.Kernel)(step.Name, step.Op, step.Refs.data());
        } else {
            // Handlers of their own (INPUT) get the texts, as a caller of the table would.
            QString name = step.Name.Text;
            QString function = step.Function;
            TFormulaArgs args = step.Args;
            (this->*step.Method)(name, function, args);
        }
        return;
    case PlanStep::Kind::Drawing:
        OutputList.Add(step.Text);
        return;
    case PlanStep::Kind::Binary:
        EvalBinaryOp(step.Name, step.Left, step.Binary, step.Right);
        return;
    case PlanStep::Kind::Single: {
        double number = 0.0;
        // A single operand that gives no number adds neither a parameter nor a record.
        if (!NumberOf(step.Left, number))
            return;
        if (!step.Name.IsEmpty()) {
            addParamEntry(step);
            EvalBinaryOp(step.Name, step.Left, BinaryOp::Times, step.Right);
        } else {
            addOutputRecord(step.OperandRecord);
        }
        return;
    }
    default:
        return;
    }
}

// Adds the record, or the default-colour variant at the current cycle position. For example, the
// seventh uncoloured line gets white again.
void TGS::addOutputRecord(const PlannedRecord& record) {
    if (record.HasColour) {
        OutputList.Add(record.Record);
        return;
    }
    OutputList.Add(record.DefaultRecords[static_cast<size_t>(m_colorCycle)]);
    m_colorCycle = (m_colorCycle + 1) % kDefaultColourCount;
}

// Text form of EvalBinaryOp: each operand and the result name are resolved from text on every
// call.
bool TGS::EvalBinary(const QString& result, const QString& left, const QString& op,
                     const QString& right) {
    return EvalBinaryOp(ArgRef::From(result), ArgRef::From(left), operatorOf(op),
                        ArgRef::From(right));
}

// Each operand resolves to a series or a number, and false means one of them did neither. The
// result series is sized to the bar count, and BinaryRange fills bars 0 to count.
bool TGS::EvalBinaryOp(const ArgRef& result, const ArgRef& left, BinaryOp op, const ArgRef& right) {
    struct Operand {
        const Tbian* series = nullptr;
        double number = 0.0;
        const double* values() const {
            return series != nullptr ? series->Values.data() : nullptr;
        }
    };
    const auto resolve = [this](const ArgRef& ref, Operand& operand) {
        operand.series = SeriesOf(ref);
        return operand.series != nullptr || NumberOf(ref, operand.number);
    };
    Operand a;
    Operand b;
    if (!resolve(left, a) || !resolve(right, b))
        return false;
    const int count = BarCount();
    // An unknown operator leaves the bars as they were, and a bitwise one may end the run at any
    // bar: neither writes every bar for sure. Making the result may move the values of an
    // operand that is the result itself, so they are addressed after it.
    const bool writesAll = op != BinaryOp::Other && op != BinaryOp::Or && op != BinaryOp::And;
    Tbian* target = ResultSeries(result, count, writesAll ? count : 0);
    BinaryRange(op, a.values(), a.number, b.values(), b.number, 0, count, target->Values.data());
    return true;
}

// Matches the named colours first, then "COLOR" followed by six hexadecimal digits. For example,
// color00ff80 gives 0x00FF80.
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
            // Once any character is not a hex digit, the following digits count as 0, and white is
            // returned below.
            value = value * 16 + static_cast<TColor>(hex ? digit : 0);
        }
        if (hex)
            return value;
    }
    // A colour word that is no colour draws white.
    return 0xFFFFFF;
}

// Joins kind=first,rest and moves the linethick arguments after "::". For example, drawtext with
// c>o, l, up and linethick2 gives "drawtext=c>o,l,up::linethick2,,".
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
