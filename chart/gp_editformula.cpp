// The formula editor command of the chart.
#include "chart/gp.h"

#include "chart/editfunc.h"
#include "chart/editfunc_text.h"
#include "chart/modalrunner.h"

bool TGP::EditFormula() {
    TEditFunc1 editor(this);
    TGS* pane = CurrentPane();
    editor.SetFormulaText(UpperOutsideQuotes(pane->GetSource()));
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral(" - ") + pane->FormulaPath);
    if (ExecModal(editor) == QDialog::Accepted) {
        SaveEditedFormula(pane, editor.FormulaText(), editor.FormulaName());
        Paint();
    }
    return true;
}
