// The chart's commands on the current pane's formula: its usage notes and its parameters.
#include "chart/gp.h"

#include "chart/formula_files.h"
#include "chart/modalrunner.h"
#include "chart/notes.h"
#include "chart/tiao.h"
#include "chart/tiaotext.h"

bool TGP::ShowUsageNotes() {
    TGS* pane = CurrentPane();
    TNotes notes(this);
    notes.setWindowTitle(UsageNotesCaption(pane->FormulaPath));
    notes.SetNoteLines(UsageNoteLines(pane->GetSource()));
    ExecModal(notes);
    return true;
}

bool TGP::AdjustParameters() {
    TGS* pane = CurrentPane();
    TTTiao dialog(this);
    for (const auto& [param, index] : ParamRows(pane->Params))
        dialog.AddParamRow(param.ParamName, param.MinValue, param.MaxValue, param.DefaultValue,
                           param.CurrentValue, index);
    dialog.SetFormulaText(pane->GetSource());
    // The dialog hands over the rewritten text; a text that no longer compiles is refused by
    // SetFormula and the pane keeps its program.
    dialog.OnFormulaChanged = [this, pane](const QString& text) {
        pane->SetFormula(text);
        pane->ForceRedraw = 1;
        Paint();
    };
    ExecModal(dialog);
    return true;
}
