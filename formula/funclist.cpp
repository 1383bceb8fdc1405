#include "formula/funclist.h"

#include "platform/delphi.h"
#include "platform/messagesink.h"

// Keeps formula functions in two parallel string lists and a method array, all indexed by the slot
// FuncNames.Add returns. Lookups therefore go from name to slot to method.
TFunclist::TFunclist() {
    FuncMethods.fill(nullptr);
}

void TFunclist::AddFunction(const QString& name, TFormulaFunc method, const QString& info) {
    const QString key = AsciiLower(name);
    if (FuncNames.Lines().contains(key)) {
        Messages().ShowMessage(QStringLiteral("函数表已存在:") + name);
        return;
    }
    // This limit is checked after the duplicate test, so a duplicate past the limit still shows
    // its message.
    if (FuncNames.Count() >= MaxFunctions)
        return;
    const int slot = FuncNames.Add(key);
    FuncInfos.Add(info);
    FuncMethods[static_cast<size_t>(slot)] = method;
}

TFormulaFunc TFunclist::FindFunction(const QString& name) const {
    const int slot = static_cast<int>(FuncNames.Lines().indexOf(AsciiLower(name)));
    return slot < 0 ? nullptr : FuncMethods[static_cast<size_t>(slot)];
}

void TFunclist::GetNames(StringList* dest) const {
    if (dest != nullptr)
        *dest = FuncNames;
}

void TFunclist::FreeLists() {
    FuncNames.Clear();
    FuncInfos.Clear();
}
