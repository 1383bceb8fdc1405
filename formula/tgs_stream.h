#pragma once

#include <vector>

#include "formula/tgs.h"

// Statements of a run that only combine values of the same bar (operators, copies, EMA), held
// back and computed together over blocks of bars, so that independent EMA division chains run
// side by side. Their names are resolved, their series made and their records written in
// statement order as they are added; only the arithmetic waits, and gives the same bits.
struct StreamTask {
    enum class Kind { Binary, Ema };
    Kind What = Kind::Binary;
    TGS::BinaryOp Op = TGS::BinaryOp::Plus;
    // Operands: a series, or a number for every bar when the pointer is null.
    const double* A = nullptr;
    const double* B = nullptr;
    double NumberA = 0.0;
    double NumberB = 0.0;
    double* Out = nullptr;
    const Tbian* Result = nullptr;
    // EMA: the period and the previous value carried from block to block.
    int Period = 0;
    double Prev = 0.0;
    // Steps behind the producers of its operands inside the group.
    int Level = 0;
};

class StreamGroup {
public:
    // Tasks held before the group is computed; beyond it the group is flushed first.
    static constexpr int MaxTasks = 64;

    bool IsEmpty() const { return m_tasks.empty(); }
    // False when `result` is read or written by a held task, `bars` differs from theirs, or it
    // must grow to `reach` values: the group must be flushed before a task writing it joins.
    bool Accepts(const Tbian* result, int bars, int reach) const;
    // Flushes a group held over another bar count: reading over `bars` may grow its series.
    void FlushUnless(int bars);
    // Adds a task reading `a` and `b` (null for numbers) over `bars` bars.
    void Add(StreamTask task, const Tbian* a, const Tbian* b, int bars);
    // Computes every held task and empties the group.
    void Flush();

private:
    void runRange(StreamTask& task, int lo, int hi);
    std::vector<StreamTask> m_tasks;
    std::vector<const Tbian*> m_reads;
    int m_bars = 0;
};

// out[i] = a op b over bars lo..hi-1, as EvalBinaryOp computes them.
void BinaryRange(TGS::BinaryOp op, const double* a, double numberA, const double* b, double numberB,
                 int lo, int hi, double* out);
