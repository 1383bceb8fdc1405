// Putting formulas into the chart's panes: by name from the folder gs, or the built-in sets.
#include "chart/gp.h"

#include <QFile>
#include <QFileInfo>

#include "chart/builtin_formulas.h"
#include "chart/formula_files.h"
#include "platform/codepage.h"
#include "platform/delphi.h"

namespace {

// A main pane takes only a formula that draws the K-line itself.
const QString kDrawsKLine = QStringLiteral("DRAWK=TRUE");
// Ids of the built-in sets.
constexpr int kClassicSet = 1;
constexpr int kTraderSet = 2;
constexpr int kSupportResistanceSet = 11901;
constexpr int kTrendSet = 11902;
constexpr int kTradeHintSet = 11903;
constexpr int kBandResonanceSet = 11904;
constexpr int kPreciseBottomSet = 11905;
constexpr int kLongShortAlertSet = 11906;
const QString kStockMarket = QStringLiteral("0904");

} // namespace

bool TGP::LoadFormulaIntoPane(TGS* pane, const QString& name) {
    // The name may come from a template, a menu, a tab or the picker: it must not lead out of gs.
    if (pane == nullptr || !IsFormulaFileName(name))
        return false;
    TGS* target = pane;
    const QString path = ResolveFormulaPath(FormulaFileName(name, QStringLiteral(".wfc")));
    if (QFileInfo(path).isFile()) {
        if (pane->IsMainPane) {
            QString text;
            if (!ReadAnsiFile(path, text))
                return false;
            if (!text.contains(kDrawsKLine))
                target = Panes[1].get();
        }
        if (target->LoadFormulaFile(path)) {
            target->FormulaPath = FormulaFileName(name, QStringLiteral(".WFC"));
            return true;
        }
    }
    // Formulas carried as "WFC" resources, when the program has any.
    QFile resource(QStringLiteral(":/WFC/") + name);
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    const QString text = FromAnsi(resource.readAll());
    if (text.isEmpty())
        return false;
    target->SetFormula(text);
    target->FormulaPath = QStringLiteral("\\") + FormulaFileName(name, QStringLiteral(".Wfc"));
    return true;
}

void TGP::LoadPaneFormula(const QString& name, int window) {
    const int index = SelectedWindow >= 0 ? SelectedWindow : window;
    if (index >= 0 && index < MaxWindows)
        LoadFormulaIntoPane(Panes[static_cast<size_t>(index)].get(), name);
    RedrawPending = 1;
    Paint();
}

void TGP::LoadBuiltinFormulas(int setId) {
    const auto give = [this](int window, BuiltinFormula formula) {
        Panes[static_cast<size_t>(window)]->SetFormula(BuiltinFormulaText(formula));
    };
    // Featured indicators go to the selected window, never over the price window; with no
    // window selected they go to window 1.
    const int featuredWindow =
        SelectedWindow > 0 && SelectedWindow < MaxWindows ? SelectedWindow : 1;
    switch (setId) {
    case kClassicSet:
        give(1, BuiltinFormula::MACD);
        give(2, BuiltinFormula::KDJ);
        give(0, BuiltinFormula::MA);
        give(3, BuiltinFormula::DMA);
        give(4, BuiltinFormula::DMI);
        give(5, BuiltinFormula::MTM);
        give(6, BuiltinFormula::PSY);
        give(7, BuiltinFormula::ROC);
        give(8, BuiltinFormula::RSI);
        give(9, BuiltinFormula::TWR);
        break;
    case kTraderSet:
        give(0, BoardInfo.MarketType == kStockMarket ? BuiltinFormula::StockTrade
                                                     : BuiltinFormula::TrendLayout);
        give(1, BuiltinFormula::BandResonance);
        give(2, BuiltinFormula::PreciseBottom);
        give(3, BuiltinFormula::LongShortAlert);
        break;
    case kSupportResistanceSet:
        give(0, BuiltinFormula::SupportResistance);
        break;
    case kTrendSet:
        give(0, BuiltinFormula::TrendStandalone);
        break;
    case kTradeHintSet:
        give(0, BuiltinFormula::TradeHint);
        break;
    case kBandResonanceSet:
        give(featuredWindow, BuiltinFormula::BandResonance);
        break;
    case kPreciseBottomSet:
        give(featuredWindow, BuiltinFormula::PreciseBottom);
        break;
    case kLongShortAlertSet:
        give(featuredWindow, BuiltinFormula::LongShortAlert);
        break;
    default:
        break;
    }
}

TGS* TGP::CurrentPane() {
    if (ShowFs)
        return FsPricePane->IsCurrentPane ? FsPricePane.get() : FsLowerPane.get();
    return Panes[static_cast<size_t>(std::clamp(SelectedWindow, 0, MaxWindows - 1))].get();
}

bool TGP::SaveEditedFormula(TGS* pane, const QString& text, const QString& formulaName) {
    if (pane == nullptr)
        return false;
    // The editor writes one memo line a line.
    const QString fileText = StringList(text).Text();
    if (pane->FormulaPath.isEmpty()) {
        // The name comes from the formula text or the user: it must not lead out of gs.
        if (!IsFormulaFileName(formulaName))
            return false;
        const QString path =
            ResolveFormulaPath(FormulaFileName(TrimBlanks(formulaName), QStringLiteral(".wfc")));
        if (!WriteFormulaFile(path, fileText))
            return false;
        pane->SetFormula(text);
        return true;
    }
    const QString windowsPath = pane->FormulaPath;
    const QString path = ResolveFormulaPath(windowsPath);
    if (!WriteFormulaFile(path, fileText))
        return false;
    if (pane->LoadFormulaFile(path))
        pane->FormulaPath = windowsPath;
    return true;
}
