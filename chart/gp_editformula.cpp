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
    // The editor stays open until its text is written, so a failed write loses nothing.
    editor.Save = [this, pane](const QString& text, const QString& name) {
        return SaveEditedFormula(pane, text, name);
    };
    if (ExecModal(editor) == QDialog::Accepted) {
        pane->ForceRedraw = 1;
        Paint();
    }
    return true;
}
