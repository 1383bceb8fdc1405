// The program object: construction, installing a formula, drawn lines.
#include "formula/tgs.h"

#include <algorithm>

#include <QFile>

#include "formula/tgs_plan.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"

// The pane bitmap starts as a single black pixel.
TGS::TGS(TGS* source) : PaneBitmap(1, 1, QImage::Format_RGB32) {
    PaneBitmap.fill(Qt::black);
    RegisterFunctions();
    if (source != nullptr) {
        // Copying the shared pointer keeps the source's data list alive while this object lives;
        // DataShared records that it is not this object's own.
        DataList = source->DataList;
        DataShared = true;
    } else {
        DataList = std::make_shared<SeriesList>();
    }
}

TGS::~TGS() {
    FuncList->FreeLists();
}

void TGS::SetFrameFlags(bool top, bool bottom, bool left, bool right) {
    ShowTop = top;
    ShowBottom = bottom;
    ShowLeft = left;
    ShowRight = right;
}

bool TGS::SetFormula(const QString& text) {
    // Returns before anything is cleared, so an empty text leaves the installed program and path
    // as they were.
    if (text.isEmpty()) {
        Messages().ShowMessage(QStringLiteral("程序长度不能为空!"));
        return false;
    }
    FormulaPath.clear();
    return installProgram(text, nullptr);
}

bool TGS::LoadFormulaFile(const QString& fileName) {
    if (!QFile::exists(fileName))
        return ReportError(QStringLiteral("公式文件: ") + fileName + QStringLiteral(" 不存在!"));
    QString text;
    // A file that cannot be read installs nothing.
    if (!ReadAnsiFile(fileName, text))
        return false;
    return installProgram(text, &fileName);
}

bool TGS::installProgram(const QString& text, const QString* path) {
    const StringList lines(text);
    StringList compiled;
    const bool ok = CompileSource(lines, compiled);
    // A compile that succeeds without statements returns true but installs nothing.
    if (ok && !compiled.IsEmpty()) {
        // Must come before the path is set, because ClearProgram empties FormulaPath.
        ClearProgram();
        if (path != nullptr)
            FormulaPath = *path;
        SourceLines = lines;
        Statements = compiled;
        // Calculation starts again from the first bar for the new program.
        FirstCalcBar = 0;
        Run();
    }
    return ok;
}

void TGS::ClearProgram() {
    OutputList.Clear();
    VarList.Clear();
    ParamList.Clear();
    SourceLines.Clear();
    Statements.Clear();
    FormulaPath.clear();
    TechName.clear();
    TechTitle.clear();
    StkName.clear();
    StkLabel.clear();
    Week.clear();
    DrawKFlag = -1;
}

QString TGS::GetSource() const {
    return SourceLines.Text();
}

bool TGS::ReportError(const QString& message) {
    Messages().Report(message);
    return false;
}

void TGS::ClearDrawnLines() {
    DrawnLines.clear();
}

bool TGS::DeleteSelectedLine() {
    // Only the first selected line goes; any other selected lines stay.
    const auto it = std::find_if(DrawnLines.begin(), DrawnLines.end(),
                                 [](const auto& line) { return line->IsSelected; });
    if (it == DrawnLines.end())
        return false;
    // Erasing the owning pointer also frees the line.
    DrawnLines.erase(it);
    return true;
}
