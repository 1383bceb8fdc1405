// The function table of the formula language.
#include "formula/tgs.h"

// Fills the function list with one entry per formula-language name, in table order, each paired
// with the TGS member that runs it or with null; many names share one member, such as every unary
// or series function.
void TGS::RegisterFunctions() {
    struct Entry {
        const char* name;
        TFormulaFunc method;
    };
    // Local copies of the shared members keep each table row short; all are TGS member pointers of
    // type TFormulaFunc.
    const TFormulaFunc unary = &TGS::funcUnary;
    const TFormulaFunc binary = &TGS::funcBinary;
    const TFormulaFunc series = &TGS::funcSeries;
    const TFormulaFunc stat = &TGS::funcStat;
    const TFormulaFunc turning = &TGS::funcPeakTrough;
    const TFormulaFunc drawing = &TGS::FuncDrawing;
    const TFormulaFunc placeholder = &TGS::funcPlaceholder;
    // The order is the order the formula editor lists; the bar fields and dates come first and
    // have no method (a call of them computes nothing).
    const Entry entries[] = {
        {"year", nullptr},
        {"month", nullptr},
        {"day", nullptr},
        {"week", nullptr},
        {"hour", nullptr},
        {"minute", nullptr},
        {"fromopen", nullptr},
        {"high", nullptr},
        {"open", nullptr},
        {"close", nullptr},
        {"low", nullptr},
        {"vol", nullptr},
        {"ema", series},
        {"wma", series},
        {"xma", series},
        {"expma", series},
        {"zig", series},
        {"peak", turning},
        {"trough", turning},
        {"hhv", series},
        {"llv", series},
        {"ma", series},
        {"sma", &TGS::FuncSma},
        {"ref", series},
        {"refx", series},
        {"if", &TGS::FuncIf},
        {"var", stat},
        {"varp", stat},
        {"std", stat},
        {"stdp", stat},
        {"devsq", stat},
        {"avedev", stat},
        {"max", binary},
        {"min", binary},
        {"sum", series},
        {"pow", binary},
        {"mod", binary},
        {"cross", binary},
        {"sin", unary},
        {"rand", unary},
        {"abs", unary},
        {"cos", unary},
        {"sqrt", unary},
        {"log", unary},
        {"tan", unary},
        {"exp", unary},
        {"reverse", unary},
        {"acos", unary},
        {"sgn", unary},
        {"ln", unary},
        {"not", unary},
        {"atan", unary},
        {"asin", unary},
        {"ployline", drawing},
        {"drawkline", drawing},
        {"drawicon", drawing},
        {"drawtext", drawing},
        {"partline", drawing},
        {"fspartline", drawing},
        {"colorstick", drawing},
        {"volstick", drawing},
        {"stickline", drawing},
        {"twr", drawing},
        {"btx", drawing},
        {"backset", series},
        {"barscount", unary},
        {"barslast", unary},
        {"barssince", unary},
        {"count", series},
        {"hhvbars", placeholder},
        {"llvbars", placeholder},
        {"filter", series},
        {"sumbars", placeholder},
        {"range", placeholder},
        {"ceiling", unary},
        {"floor", unary},
        {"intpart", unary},
        {"between", &TGS::FuncBetween},
        {"input", &TGS::FuncInput},
        {"forecast", series},
        {"slope", series},
    };
    // The table must hold exactly 81 names, so adding or dropping a row without changing this
    // count stops the build.
    static_assert(sizeof(entries) / sizeof(entries[0]) == 81);
    // Each name goes in as Latin-1 text with an empty third argument, one AddFunction call per
    // row, so duplicates in the table would be added twice.
    for (const Entry& entry : entries)
        GetFuncList()->AddFunction(QString::fromLatin1(entry.name), entry.method, QString());
}
