#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "formula/argref.h"
#include "formula/funclist.h"
#include "formula/tbian.h"
#include "formula/xxline.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/rect.h"
#include "platform/stringlist.h"

struct RunPlan;
struct PlanStep;
struct PlannedRecord;
class StreamGroup;

// K-line style of a price pane: candles or OHLC bars.
enum class TKStyple { ksBar = 0, ksAmericia = 1 };

// One INPUT parameter of a formula; an empty ParamName marks a free entry.
struct Param {
    QString ParamName;
    int MinValue = 0;
    int MaxValue = 0;
    int DefaultValue = 0;
    int CurrentValue = 0;
};

// One formula program bound to one chart window: its source and compiled statements, function
// table, bar series (DataList, possibly shared with the object it was created from), computed
// series (VarList), output records, INPUT parameters, drawn lines and display settings.
// Engine texts are Qt strings; where the language counts characters it counts UTF-8 bytes.
class TGS {
public:
    static constexpr int MaxParams = 51;
    // Statements taken from one source line; further ones are not compiled.
    static constexpr int MaxStatementsPerLine = 100;
    // UTF-8 bytes kept of a statement's right-hand side and of its attribute text.
    static constexpr int MaxExpressionBytes = 1000;
    // AddSeriesData ignores a larger block for an existing series.
    static constexpr int MaxFeedBlock = 4998;
    // AddSeriesValue stops at this many values.
    static constexpr int MaxFedValues = 4999;
    // LastValue of a missing or empty series; PrevClose when not set.
    static constexpr double NoValue = -10000000.0;

    // Creates an object with the 81 language names registered. With a `source` the object
    // shares the source's data list (both see every feed); the list lives while either does.
    explicit TGS(TGS* source = nullptr);
    virtual ~TGS();
    TGS(const TGS&) = delete;
    TGS& operator=(const TGS&) = delete;

    // --- program object ---
    // ShowTop, ShowBottom, ShowLeft, ShowRight (note the order).
    void SetFrameFlags(bool top, bool bottom, bool left, bool right);
    // Compiles `text` and, when that yields statements, installs and runs it. An empty text shows
    // "程序长度不能为空!" and changes nothing; a failed compile keeps the installed program.
    bool SetFormula(const QString& text);
    // The same for a formula file in the GBK code page; a missing file is reported silently.
    bool LoadFormulaFile(const QString& fileName);
    // Removes the installed program, its variables and outputs; data, Params and lines stay.
    void ClearProgram();
    // SourceLines joined, each line ended by CR LF; '' when empty.
    QString GetSource() const;
    TFunclist* GetFuncList() { return FuncList.get(); }
    // The engine's silent error sink: passes `message` to Messages().Report, returns false.
    bool ReportError(const QString& message);
    void ClearDrawnLines();
    // Removes the first selected drawn line; false when none is selected.
    bool DeleteSelectedLine();

    // --- series store ---
    // ValueCount of the first data series, 0 when there is none.
    int BarCount() const;
    // The series named `name` (ASCII case ignored) in DataList, else VarList; nullptr when none.
    Tbian* FindVariable(const QString& name) const;
    // FindVariable with the one-letter aliases h l o c v; high, low and open fall back to close.
    // An empty name finds nothing (the result of a nameless statement is not an operand).
    Tbian* FindSeries(const QString& name) const;
    // A series' first value, a ParamList value or the text itself read as a plain decimal
    // (digits, '.', '-' only). False and 0 when none of these gives a number.
    bool TryGetNumber(const QString& text, double& value) const;
    // The series a result is written into: an existing one (data series included) keeps its
    // values, a new one of `count` zeros joins VarList. Count is cut to the capacity.
    Tbian* NewSeries(const QString& name, int count);
    // FindSeries and TryGetNumber of a text whose lookups were worked out once (ArgRef::From).
    Tbian* SeriesOf(const ArgRef& ref) const;
    bool NumberOf(const ArgRef& ref, double& value) const;
    // NewSeries for a function that writes bars 0..written-1 itself: only the bars past them
    // are zeroed when the series is left from an earlier run. A function that may end the run
    // part-way passes 0, so a bar it never reaches reads 0 as on a first run.
    Tbian* ResultSeries(const ArgRef& name, int count, int written);
    // The series ResultSeries would write into; nullptr when it would make a new one.
    const Tbian* ResultTarget(const ArgRef& name) const { return findSeries(name, true); }
    // A ParamList value read as a number once.
    struct ParamValue {
        bool Empty = true;
        bool Ok = false;
        double Value = 0.0;
    };
    // Adds the entry name=value to ParamList (and to the index a run looks numbers up in).
    void AddParam(const QString& name, const QString& value);
    // Feeds a block: a new data series, or appended to an existing one (a block of more than
    // MaxFeedBlock values is ignored; the series never grows past its capacity).
    Tbian* AddSeriesData(const QString& name, std::span<const double> values, int count);
    // Feeds one value, appended (or replacing the last one unless `append`); stops at
    // MaxFedValues values.
    Tbian* AddSeriesValue(const QString& name, bool append, double value);
    // Empties data (freeing it unless shared), variables and outputs; the program stays.
    void ClearAll();
    // The last valid value of a series; NoValue when it is missing or empty.
    float LastValue(const QString& name) const;

    // --- compiler ---
    // Compiles `source` into three-address statements appended to `output` (emptied first).
    // False at the first statement that fails; `output` then holds what came before it.
    bool CompileSource(const StringList& source, StringList& output);
    // Operators outside single quotes; <=, >= and <> count once.
    static int CountOperators(const QString& text);
    // The name of the first statement NAME:=text of `list`, '' when none.
    static QString FindTempFor(const QString& text, const StringList& list);
    // Field `index` (from 1) of `text` cut at `separator`; the first single-quoted section does
    // not cut and is returned unchanged. '' when there are fewer fields.
    static QString GetField(const QString& text, const QString& separator, int index);
    // Every field of `text` cut at `separator`, protected like GetField.
    static QStringList SplitFields(const QString& text, const QString& separator);
    // Flattens one statement of source line `line` into `output`; false on failure.
    bool FlattenStatement(const QString& statement, int line, StringList& output);
    // Splits a statement with two or more operators into temporaries; false on failure.
    bool FlattenExpression(const QString& statement, const QString& attributes, int line,
                           StringList& output);

    // --- executor ---
    // Runs the statements over all bars, rebuilding OutputList, ParamList and Params. -1 when
    // there is no program or no bar (nothing changes); else the number of series in VarList.
    // A failure inside a function ends the run at that statement and goes to the exception
    // sink; what was made before it stays.
    int Run();
    // The two-operand operators of the executor, in the order it looks for them.
    enum class BinaryOp {
        Plus,
        Minus,
        Times,
        Divide,
        GreaterEqual,
        LessEqual,
        NotEqual,
        Less,
        Greater,
        Equal,
        Or,
        And,
        Other
    };
    // EvalBinary with resolved operands and operator.
    bool EvalBinaryOp(const ArgRef& result, const ArgRef& left, BinaryOp op, const ArgRef& right);
    // Computes one two-operand statement into the series `result`; false when an operand
    // resolves to nothing.
    bool EvalBinary(const QString& result, const QString& left, const QString& op,
                    const QString& right);
    // The colour of a colour word (COLORRED ... or COLORBBGGRR in hex); $FFFFFF otherwise.
    static TColor ColorFromName(const QString& name);
    // The output record of a drawing call: kind=arg1,arg2,... with arguments that hold
    // "linethick" gathered into a trailing "::" part.
    static QString DrawingRecord(const QString& kind, const TFormulaArgs& args);

    // --- renderer ---
    // Draws the pane onto `canvas` (already sized and filled): header, frame, grid, value and
    // time axes, the output layer (reused from PaneBitmap while nothing changed), the overlays.
    // Writes the layout back (PlotRect, ScaleMax/ScaleMin, PixelsPerUnit, ValueFormat, CursorBar,
    // legend lists). The caller sets PlotRect.Left and Top first. `barWidth` in pixels per bar;
    // `cursorY` -1 means no cursor, -2 the keyboard crosshair; `minuteSlots` is the number of
    // minute slots of a time-share axis. A failure goes to the exception sink. Always false.
    bool Draw(ICanvas& canvas, int firstBar, double barWidth, int cursorX, int cursorY,
              int minuteSlots, const QString& market);
    // Pen and font set-up of an output record's attributes, starting from DefaultPenColor.
    bool ApplyLineStyle(ICanvas& canvas, const QString& attributes);
    // One bar; with ShowBar3d a gradient from `color` to black (see the free FillBar).
    void FillBar(ICanvas& canvas, const TRect& rect, TColor color);
    // Caption of chart period 1..9 ("1分钟" .. "月线"); '' for any other value.
    static QString PeriodName(int zhouQi);

    // --- drawn-line layout (tgs_lines.cpp) ---
    // Conversions between chart pixels and bars or scale values with the layout of the last
    // draw only. Each gives -1 when the window has not been drawn, its plot or scale has
    // collapsed, or the result is not representable; bar width 0 also gives -1 for barAtPixel.
    // The bar under column x, and the scale value at row y (a single).
    int barAtPixel(int x) const;
    float priceAtPixel(int y) const;
    // Column and row of a drawn-line anchor at `bar` and `price`.
    int pixelOfBar(int bar) const;
    int pixelOfPrice(float price) const;

    // --- fields ---
    std::unique_ptr<TFunclist> FuncList = std::make_unique<TFunclist>();
    std::shared_ptr<SeriesList> DataList;
    SeriesList VarList;
    StringList OutputList;
    StringList ParamList;
    StringList SourceLines;
    StringList Statements;
    int ForceRedraw = 0;
    QString StkName;
    QString StkLabel;
    QString Week;
    QString FormulaPath;
    QString TechName;
    QString TechTitle;
    TKStyple KStyle = TKStyple::ksBar;
    bool ShowBar3d = false;
    TColor LineColor = 0x000080;
    TColor DefaultPenColor = 0xFFFFFF;
    float ScaleMax = 0.0F;
    float ScaleMin = 0.0F;
    bool Focused = false;
    bool ShowIndicator = true;
    StringList SignalList;
    bool DataShared = false;
    bool IsMainPane = false;
    bool FsAll = true;
    bool FsFull = false;
    bool TimeShare = true;
    bool ShowTop = true;
    bool ShowLeft = true;
    bool ShowRight = false;
    bool ShowBottom = false;
    double PrevClose = NoValue;
    bool ShowCursor = false;
    bool High = false;
    bool IsCurrentPane = false;
    int ZhouQi = -1;
    std::array<Param, MaxParams> Params{};
    QImage PaneBitmap;
    // PaneBitmap holds the output layer of the last draw (it is only kept while no drawn lines
    // show); its size is the pane's either way.
    bool PaneBitmapKept = false;
    float DrawnBarWidth = -1.0F;
    int DrawnFirstBar = -1;
    int TitleWidth = 0;
    int TechNameWidth = 0;
    double PixelsPerUnit = 0.0;
    QString ValueFormat;
    QString LegendNames;
    QString LegendExtra;
    QString LegendColors;
    int CursorBar = 0;
    float CursorPrice = 0.0F;
    TRect PlotRect;
    std::vector<std::unique_ptr<XXLine>> DrawnLines;
    bool LinesVisible = true;
    int FirstCalcBar = 0;
    int DrawKFlag = -1;

#include "formula/tgs_functions.inc"

private:
    static ParamValue parseParamValue(const QString& text);

    bool installProgram(const QString& text, const QString* path);
    // FindTempFor over `output`; while CompileSource runs, through an index of right-hand sides
    // kept up with the output as it grows.
    QString findTemp(const QString& text, const StringList& output);
    Tbian* findVariable(const QString& lowerName, bool includeStale) const;
    // `varNamed`, when given, tells whether a variable has the found series' name.
    Tbian* findSeries(const ArgRef& ref, bool includeStale, bool* varNamed = nullptr) const;
    // The plan of the installed statements, made again when they or the function table change.
    const RunPlan& currentPlan();
    PlanStep planStatement(const QString& statement) const;
    void planCall(PlanStep& step) const;
    void runStep(const PlanStep& step);
    // Adds `step` to `group` when it only combines values of the same bar (its names resolved,
    // its record and series made now); false when the caller must flush and run it itself.
    bool streamStep(const PlanStep& step, StreamGroup& group);
    bool streamBinary(const PlanStep& step, BinaryOp op, bool single, StreamGroup& group);
    bool streamEma(const PlanStep& step, StreamGroup& group);
    void addOutputRecord(const PlannedRecord& record);
    // AddParam of a named copy with its entry made at planning.
    void addParamEntry(const PlanStep& step);

    // While a run is in progress, a variable left from an earlier run stays invisible until a
    // statement of this run writes it, and is zeroed then, so results never depend on how often
    // the program has run.
    bool m_running = false;
    // The mark of the running run; a variable carries it once this run has written it.
    quint64 m_runId = 0;
    // The first parameter entry of each name, for the run whose mark it carries; kept between
    // runs so that a run reuses the entries of the last one.
    struct IndexedParam {
        ParamValue Value;
        quint64 Run = 0;
    };
    // Slots are never removed, so a slot's address stays valid and lookups of a ref may keep it.
    mutable std::unordered_map<QString, IndexedParam, NameHash> m_paramIndex;
    // Changes whenever a name joins m_paramIndex.
    mutable quint64 m_paramVersion = NextEngineStamp();
    void indexParam(const QString& key, const ParamValue& value);
    // The slot of `ref`'s name; nullptr when there is none (`make` adds it).
    IndexedParam* paramSlot(const ArgRef& ref, bool make) const;
    // The first name of each right-hand side NAME:=text in the output of the running compile.
    const StringList* m_tempOutput = nullptr;
    std::unordered_map<QString, QString, NameHash> m_tempIndex;
    int m_tempIndexed = 0;
    int m_colorCycle = 0;
    std::unique_ptr<RunPlan> m_plan;
};
