// Functions that record instead of computing: drawing calls, INPUT parameters, placeholders.
#include "formula/tgs.h"

#include "formula/formulaerror.h"
#include "platform/delphi.h"

namespace {

// A whole decimal integer with an optional sign (no blanks, no hexadecimal form).
std::optional<int> decimalInt(const QString& text) {
    int start = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    return TryStrToInt(text);
}

int inputValue(const QString& text) {
    if (auto v = decimalInt(text))
        return *v;
    throw FormulaRunError("'" + text.toStdString() + "' is not a valid integer value");
}

} // namespace

bool TGS::FuncInput(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(FuncName);
    AddParam(ResultName, Args[3]);
    for (auto& param : Params) {
        if (!param.ParamName.isEmpty())
            continue;
        // The four values are read before the entry is taken, so a bad one leaves it free.
        const int minValue = inputValue(Args[0]);
        const int maxValue = inputValue(Args[1]);
        const int defaultValue = inputValue(Args[2]);
        const int currentValue = inputValue(Args[3]);
        param.ParamName = ResultName;
        param.MinValue = minValue;
        param.MaxValue = maxValue;
        param.DefaultValue = defaultValue;
        param.CurrentValue = currentValue;
        break;
    }
    return true;
}

bool TGS::FuncDrawing(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(ResultName);
    OutputList.Add(DrawingRecord(FuncName, Args));
    return true;
}

bool TGS::funcPlaceholder(QString& ResultName, QString& FuncName, TFormulaArgs& Args) {
    Q_UNUSED(ResultName);
    Q_UNUSED(FuncName);
    Q_UNUSED(Args);
    return true;
}
