// Statements of the same bar computed side by side over blocks of bars.
#include "formula/tgs_stream.h"

#include <algorithm>
#include <array>
#include <utility>

#include "formula/funcs_common.h"
#include "formula/tgs_plan.h"
#include "platform/delphi.h"

using namespace formulafuncs;

namespace {

// Bars of one block. The EMA chains of a block run in one loop, so the divisions overlap.
constexpr int kBlock = 64;
// Fewer bars are computed task by task.
constexpr int kMinSideBySideBars = 2 * kBlock;
constexpr int kMaxFused = 4;

template <typename F>
void applyRange(const double* a, double x, const double* b, double y, int lo, int hi, double* out,
                F f) {
    if (a != nullptr && b != nullptr) {
        for (int i = lo; i < hi; ++i)
            out[i] = f(a[i], b[i]);
    } else if (a != nullptr) {
        for (int i = lo; i < hi; ++i)
            out[i] = f(a[i], y);
    } else if (b != nullptr) {
        for (int i = lo; i < hi; ++i)
            out[i] = f(x, b[i]);
    } else {
        std::fill(out + lo, out + hi, f(x, y));
    }
}

// The formula language's EMA over bars lo..hi-1, continuing from task.Prev; the divisions are
// those of the definition, so every bar has the bits the whole-series kernel gives.
void emaRange(StreamTask& t, int lo, int hi) {
    const double* x = t.A;
    double* out = t.Out;
    double prev = t.Prev;
    int i = lo;
    if (i == 0 && hi > 0) {
        prev = x[0];
        out[0] = prev;
        i = 1;
    }
    const int warm = std::min(hi, std::max(t.Period, 1));
    for (; i < warm; ++i) {
        prev = (2.0 * x[i] + (i - 1.0) * prev) / (i + 1.0);
        out[i] = prev;
    }
    const double dn = t.Period;
    const double keep = dn - 1.0;
    const double divisor = dn + 1.0;
    for (; i < hi; ++i) {
        prev = (2.0 * x[i] + keep * prev) / divisor;
        out[i] = prev;
    }
    t.Prev = prev;
}

// EMA chains past their warm-up, each over its own `len` bars from lo[m], in one loop. The
// chains are spelt out one by one, so each previous value stays in a register.
template <size_t... M>
void emaFused(const std::array<StreamTask*, kMaxFused>& tasks, const std::array<int, kMaxFused>& lo,
              int len, std::index_sequence<M...>) {
    const double* const x[] = {tasks[M]->A + lo[M]...};
    double* const out[] = {tasks[M]->Out + lo[M]...};
    const double keep[] = {(tasks[M]->Period - 1.0)...};
    const double divisor[] = {(tasks[M]->Period + 1.0)...};
    double prev[] = {tasks[M]->Prev...};
    for (int j = 0; j < len; ++j) {
        ((prev[M] = (2.0 * x[M][j] + keep[M] * prev[M]) / divisor[M], out[M][j] = prev[M]), ...);
    }
    ((tasks[M]->Prev = prev[M]), ...);
}

void runFused(const std::array<StreamTask*, kMaxFused>& tasks, const std::array<int, kMaxFused>& lo,
              int count) {
    switch (count) {
    case 4:
        emaFused(tasks, lo, kBlock, std::make_index_sequence<4>());
        break;
    case 3:
        emaFused(tasks, lo, kBlock, std::make_index_sequence<3>());
        break;
    case 2:
        emaFused(tasks, lo, kBlock, std::make_index_sequence<2>());
        break;
    case 1:
        emaFused(tasks, lo, kBlock, std::make_index_sequence<1>());
        break;
    default:
        break;
    }
}

} // namespace

void BinaryRange(TGS::BinaryOp op, const double* a, double x, const double* b, double y, int lo,
                 int hi, double* out) {
    using Op = TGS::BinaryOp;
    const auto apply = [&](auto f) { applyRange(a, x, b, y, lo, hi, out, f); };
    switch (op) {
    case Op::Or:
        apply([](double p, double q) { return static_cast<double>(Trunc64(p) | Trunc64(q)); });
        break;
    case Op::And:
        apply([](double p, double q) { return static_cast<double>(Trunc64(p) & Trunc64(q)); });
        break;
    case Op::Greater:
        apply([](double p, double q) { return p > q ? 1.0 : 0.0; });
        break;
    case Op::Equal:
        apply([](double p, double q) { return p == q ? 1.0 : 0.0; });
        break;
    case Op::NotEqual:
        apply([](double p, double q) { return p != q ? 1.0 : 0.0; });
        break;
    case Op::GreaterEqual:
        apply([](double p, double q) { return p >= q ? 1.0 : 0.0; });
        break;
    case Op::Less:
        apply([](double p, double q) { return p < q ? 1.0 : 0.0; });
        break;
    case Op::LessEqual:
        apply([](double p, double q) { return p <= q ? 1.0 : 0.0; });
        break;
    case Op::Plus:
        apply([](double p, double q) { return p + q; });
        break;
    case Op::Minus:
        apply([](double p, double q) { return p - q; });
        break;
    case Op::Times:
        apply([](double p, double q) { return p * q; });
        break;
    case Op::Divide:
        apply([](double p, double q) { return q == 0.0 ? 0.0 : p / q; });
        break;
    case Op::Other:
        break;
    }
}

void StreamGroup::FlushUnless(int bars) {
    if (!m_tasks.empty() && bars != m_bars)
        Flush();
}

bool StreamGroup::Accepts(const Tbian* result, int bars, int reach) const {
    if (m_tasks.empty())
        return true;
    if (bars != m_bars || static_cast<int>(m_tasks.size()) >= MaxTasks)
        return false;
    if (result == nullptr)
        return true;
    // Growing it moves its values, which a held task may address.
    if (result->Values.Reach() < reach)
        return false;
    // A held task reading it must see its old values, and one series has one writer per group.
    return std::find(m_reads.begin(), m_reads.end(), result) == m_reads.end() &&
           std::none_of(m_tasks.begin(), m_tasks.end(),
                        [result](const StreamTask& t) { return t.Result == result; });
}

void StreamGroup::Add(StreamTask task, const Tbian* a, const Tbian* b, int bars) {
    m_bars = bars;
    for (const Tbian* operand : {a, b}) {
        if (operand == nullptr)
            continue;
        m_reads.push_back(operand);
        for (const StreamTask& held : m_tasks) {
            if (held.Result == operand)
                task.Level = std::max(task.Level, held.Level + 1);
        }
    }
    m_tasks.push_back(task);
}

void StreamGroup::runRange(StreamTask& task, int lo, int hi) {
    if (task.What == StreamTask::Kind::Ema)
        emaRange(task, lo, hi);
    else
        BinaryRange(task.Op, task.A, task.NumberA, task.B, task.NumberB, lo, hi, task.Out);
}

void StreamGroup::Flush() {
    const int bars = m_bars;
    int chains = 0;
    int warm = 1;
    int depth = 0;
    for (const StreamTask& t : m_tasks) {
        if (t.What == StreamTask::Kind::Ema) {
            ++chains;
            warm = std::max(warm, t.Period);
        }
        depth = std::max(depth, t.Level);
    }
    warm = std::min(warm, bars);
    if (chains < 2 || bars < kMinSideBySideBars)
        warm = bars;
    // Every task over the warm-up bars in statement order, producers before their readers.
    for (StreamTask& t : m_tasks)
        runRange(t, 0, warm);
    // Then block by block, a task `Level` blocks behind the producers of its operands, so one
    // wave holds only blocks whose operands are complete; its full EMA blocks share one loop.
    const int blocks = (bars - warm + kBlock - 1) / kBlock;
    for (int wave = 0; blocks > 0 && wave < blocks + depth; ++wave) {
        std::array<StreamTask*, kMaxFused> fused{};
        std::array<int, kMaxFused> starts{};
        int held = 0;
        for (StreamTask& t : m_tasks) {
            const int block = wave - t.Level;
            if (block < 0 || block >= blocks)
                continue;
            const int lo = warm + block * kBlock;
            const int hi = std::min(bars, lo + kBlock);
            if (t.What != StreamTask::Kind::Ema || hi - lo != kBlock) {
                runRange(t, lo, hi);
                continue;
            }
            fused[static_cast<size_t>(held)] = &t;
            starts[static_cast<size_t>(held)] = lo;
            if (++held == kMaxFused) {
                runFused(fused, starts, held);
                held = 0;
            }
        }
        runFused(fused, starts, held);
    }
    m_tasks.clear();
    m_reads.clear();
}

bool TGS::streamStep(const PlanStep& step, StreamGroup& group) {
    switch (step.What) {
    case PlanStep::Kind::TechTitle:
    case PlanStep::Kind::TechName:
    case PlanStep::Kind::DrawK:
    case PlanStep::Kind::Drawing:
    case PlanStep::Kind::None:
        // Records and titles only: no series is read or written.
        runStep(step);
        return true;
    case PlanStep::Kind::Binary:
        return streamBinary(step, step.Binary, false, group);
    case PlanStep::Kind::Single:
        return !step.Name.IsEmpty() && streamBinary(step, BinaryOp::Times, true, group);
    case PlanStep::Kind::Call:
        return streamEma(step, group);
    }
    return false;
}

bool TGS::streamBinary(const PlanStep& step, BinaryOp op, bool single, StreamGroup& group) {
    group.FlushUnless(BarCount());
    // The bitwise operators end the run on a value that is no 64-bit integer, so they run at
    // their place in the statement order.
    if (op == BinaryOp::Other || op == BinaryOp::Or || op == BinaryOp::And)
        return false;
    double number = 0.0;
    if (single && !NumberOf(step.Left, number))
        return false;
    const auto resolve = [this](const ArgRef& ref, const Tbian*& series, double& value) {
        series = SeriesOf(ref);
        return series != nullptr || NumberOf(ref, value);
    };
    StreamTask task;
    const Tbian* a = nullptr;
    const Tbian* b = nullptr;
    if (!single && (!resolve(step.Left, a, task.NumberA) || !resolve(step.Right, b, task.NumberB)))
        return false;
    const int count = BarCount();
    if (!group.Accepts(ResultTarget(step.Name), count, count))
        group.Flush();
    if (step.OutputLine)
        addOutputRecord(step.LineRecord);
    if (single) {
        addParamEntry(step);
        // The copy's operands are resolved after its parameter entry, as the step does.
        if (!resolve(step.Left, a, task.NumberA) || !resolve(step.Right, b, task.NumberB))
            return true;
    }
    Tbian* r = ResultSeries(step.Name, count, count);
    task.What = StreamTask::Kind::Binary;
    task.Op = op;
    task.A = a != nullptr ? a->Values.data() : nullptr;
    task.B = b != nullptr ? b->Values.data() : nullptr;
    task.Out = r->Values.data();
    task.Result = r;
    group.Add(task, a, b, count);
    return true;
}

bool TGS::streamEma(const PlanStep& step, StreamGroup& group) {
    static const int ema = seriesOpOf(QStringLiteral("EMA"));
    static const int expma = seriesOpOf(QStringLiteral("EXPMA"));
    if (step.Kernel != &TGS::seriesCall || (step.Op != ema && step.Op != expma))
        return false;
    group.FlushUnless(BarCount());
    const ArgRef* args = step.Refs.data();
    // A period read from a series' first value may be one this group has not computed yet.
    if (SeriesOf(args[1]) != nullptr)
        return false;
    const auto period = numberArg(*this, args[1]);
    if (!period)
        return false;
    const auto n = periodArg(*period);
    const auto percent = wholeArg(*period);
    const Tbian* x = SeriesOf(args[0]);
    if (!n || !percent || *n < 0 || x == nullptr)
        return false;
    const int bars = BarCount();
    const int count = ClampCount(x->ValueCount);
    if (!group.Accepts(ResultTarget(step.Name), bars, std::max(count, bars)))
        group.Flush();
    if (step.OutputLine)
        addOutputRecord(step.LineRecord);
    Tbian* r = ResultSeries(step.Name, count, bars);
    StreamTask task;
    task.What = StreamTask::Kind::Ema;
    task.A = x->Values.data();
    task.Out = r->Values.data();
    task.Result = r;
    task.Period = *n;
    group.Add(task, x, nullptr, bars);
    return true;
}
