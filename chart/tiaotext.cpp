/*
 * Builds and edits the text behind the parameter dialog. ParamRows lists the pane's named INPUT
 * parameters in slot order, and UpDownValue clamps a value to the up-down's range. ParamLine
 * writes one INPUT line, and RewriteParamLine upper-cases a formula and swaps in that line
 * wherever the parameter's key starts a line.
 */
#include "chart/tiaotext.h"

#include <algorithm>

#include "chart/editfunc_text.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

QList<ParamRow> ParamRows(const std::array<Param, TGS::MaxParams>& params) {
    QList<ParamRow> rows;
    for (int i = 0; i < TGS::MaxParams; ++i) {
        const Param& param = params[static_cast<size_t>(i)];
        // The first unnamed entry ends the list, so named entries after a gap never become rows.
        if (param.ParamName.isEmpty())
            break;
        rows.append({param, i});
    }
    return rows;
}

int UpDownValue(int value) {
    return std::clamp(value, kUpDownLowest, kUpDownHighest);
}

QString ParamLine(const QString& name, int min, int max, int defaultValue, int position) {
    return AsciiUpper(name + QStringLiteral(":=input(") + QString::number(min) + u',' +
                      QString::number(max) + u',' + QString::number(defaultValue) + u',' +
                      QString::number(position) + u')');
}

QString RewriteParamLine(const QString& text, const QString& name, int min, int max,
                         int defaultValue, int position) {
    const QString key = AsciiUpper(name + QStringLiteral(":="));
    const QString line = ParamLine(name, min, max, defaultValue, position);
    // The key is matched against the upper-cased text, so a line written "short:=input(...)" still
    // matches "SHORT:=".
    StringList lines(UpperOutsideQuotes(text));
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].startsWith(key))
            lines.SetStrings(i, line);
    }
    return lines.Text();
}
