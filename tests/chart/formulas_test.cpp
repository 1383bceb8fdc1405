// Built-in indicator formulas, the built-in sets, and formulas loaded by name from gs/.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "chart/builtin_formulas.h"
#include "chart/formula_files.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "platform/codepage.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// Every pane in these tests gets this many bars, and the run test expects each output series to
// hold exactly this many values.
constexpr int kBars = 300;

// Fixed bars: a slow wave with noise-free highs and lows around the close.
void feedBars(TGS& pane) {
    // The seven series are built in step, one value per bar, and handed to the pane under the
    // lower-case names the engine keeps.
    std::vector<double> date, time, open, high, low, close, vol;
    for (int i = 0; i < kBars; ++i) {
        // The close follows a sine of period about 56.5 bars on a slight upward drift: i = 0 gives
        // 100, i = 9 gives 100 + 10·sin(1) + 0.45 ≈ 108.86, and every close stays between 90 and
        // about 125.
        const double c = 100 + 10 * std::sin(i / 9.0) + i * 0.05;
        // Dates are 20130000 plus the bar index, so each bar has a distinct rising date, while
        // every bar shares the time 930.
        date.push_back(20130000 + i);
        time.push_back(930);
        open.push_back(c - 0.5);
        close.push_back(c);
        // High sits 1.0 to 1.4 above the close (i % 3 adds 0, 0.2 or 0.4) and low 1.0 to 1.6 below
        // it (i % 4), so low < open < close < high on every bar; for i = 5, high is c + 1.4 and
        // low is c − 1.2.
        high.push_back(c + 1 + (i % 3) * 0.2);
        low.push_back(c - 1 - (i % 4) * 0.2);
        // % binds before *, so volume is 1000 + (i % 17) · 10, cycling through 1000 to 1160.
        vol.push_back(1000 + i % 17 * 10);
    }
    pane.AddSeriesData(QStringLiteral("date"), date, kBars);
    pane.AddSeriesData(QStringLiteral("time"), time, kBars);
    pane.AddSeriesData(QStringLiteral("open"), open, kBars);
    pane.AddSeriesData(QStringLiteral("high"), high, kBars);
    pane.AddSeriesData(QStringLiteral("low"), low, kBars);
    pane.AddSeriesData(QStringLiteral("close"), close, kBars);
    pane.AddSeriesData(QStringLiteral("vol"), vol, kBars);
}

// Counts the usage-note lines UsageNoteLines pulls from a formula text; the case table below
// compares each built-in against this count.
int noteLines(const QString& text) {
    return static_cast<int>(UsageNoteLines(text).size());
}

// Each built-in is compiled and run on its own fresh pane over the fixed bars, and checked for its
// name, its DRAWK result and its note count.
TEST(BuiltinFormulas, EveryFormulaCompilesAndRunsOverFixedBars) {
    struct Case {
        BuiltinFormula formula;
        const char* techName;
        int drawK; // DrawKFlag after the run: -1 no DRAWK line, 0 FALSE, 1 TRUE
        int notes;
    };
    const Case cases[] = {
        {BuiltinFormula::MA, "MA", -1, 0},
        {BuiltinFormula::MACD, "MACD", 0, 0},
        {BuiltinFormula::KDJ, "KDJ", 0, 5},
        {BuiltinFormula::DMA, "DMA", 0, 0},
        {BuiltinFormula::DMI, "DMI", 0, 8},
        {BuiltinFormula::MTM, "MTM", 0, 0},
        {BuiltinFormula::PSY, "心理线", 0, 0},
        {BuiltinFormula::ROC, "ROC", 0, 0},
        {BuiltinFormula::RSI, "RSI", 0, 0},
        {BuiltinFormula::TWR, "TWR", 0, 0},
        {BuiltinFormula::SupportResistance, "$支撑压力线", -1, 6},
        {BuiltinFormula::TrendStandalone, "$趋势操盘线", -1, 4},
        {BuiltinFormula::TrendLayout, "$趋势操盘线", -1, 4},
        {BuiltinFormula::TradeHint, "$操盘提示线", -1, 5},
        {BuiltinFormula::BandResonance, "$波段共振", -1, 7},
        {BuiltinFormula::PreciseBottom, "$精确抄底", -1, 4},
        {BuiltinFormula::LongShortAlert, "$多空预警", -1, 5},
        {BuiltinFormula::StockTrade, "$股票操盘位", 1, 0},
    };
    // A formula added to kAllBuiltinFormulas without a row in the table fails here instead of
    // going untested.
    ASSERT_EQ(std::size(cases), std::size(kAllBuiltinFormulas));
    // The sink stays installed for the whole loop, so any message the engine tries to show is
    // recorded, and the final check requires none.
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.techName);
        const QString text = BuiltinFormulaText(c.formula);
        // Stored texts carry no trailing newline.
        EXPECT_FALSE(text.endsWith(QStringLiteral("\n")));
        EXPECT_EQ(noteLines(text), c.notes);
        TGS pane;
        feedBars(pane);
        // The count is taken after the bars are fed, so only exceptions handled while compiling
        // and running this formula are compared at the end.
        const int failures = HandledExceptionCount();
        ASSERT_TRUE(pane.SetFormula(text));
        EXPECT_FALSE(pane.Statements.IsEmpty());
        // A negative result from Run fails the case.
        EXPECT_GE(pane.Run(), 0);
        EXPECT_EQ(HandledExceptionCount(), failures) << "a function failed during the run";
        EXPECT_FALSE(pane.OutputList.IsEmpty());
        // The engine keeps names in lower case; ";" ends the TECHNAME statement.
        EXPECT_EQ(pane.TechName, AsciiLower(QString::fromUtf8(c.techName)));
        EXPECT_EQ(pane.DrawKFlag, c.drawK);
        // Every output series holds a value for every bar.
        for (int i = 0; i < pane.VarList.Count(); ++i)
            EXPECT_EQ(pane.VarList.At(i)->ValueCount, kBars)
                << pane.VarList.At(i)->SeriesName.toStdString();
    }
    // No formula may raise a user-visible message, whether it compiles or runs.
    EXPECT_TRUE(sink.Shown.isEmpty());
}

// The MACD text must match character for character, with CRLF line separators and no line ending
// after the last statement.
TEST(BuiltinFormulas, TextsAsStoredAndComputedValues) {
    EXPECT_EQ(
        BuiltinFormulaText(BuiltinFormula::MACD),
        QStringLiteral("DRAWK=FALSE\r\nSHORT:=INPUT(2,200,12,12);\r\nLONG:=INPUT(2,200,26,26);"
                       "\r\nMID:=INPUT(2,200,9,9);\r\nDIFF1=EMA(CLOSE,short)\r\n"
                       "DIFF2=EMA(CLOSE,long)\r\nDIF1:=DIFF1-DIFF2\r\nDEA1:=EMA(DIF1,mid)\r\n"
                       "MACD1=DIF1-DEA1\r\nMACD=2*MACD1\r\n"
                       "COLORSTICK(MACD,COLORRED,COLORCYAN)\r\nDIF:DIF1*1;\r\nDEA:DEA1*1;\r\n"
                       "TECHNAME:=MACD"));
    // The layout variant differs from the stand-alone one only in its two averages.
    QStringList standalone =
        BuiltinFormulaText(BuiltinFormula::TrendStandalone).split(QStringLiteral("\r\n"));
    // The standalone text is edited in place below, so only the layout list stays const.
    const QStringList layout =
        BuiltinFormulaText(BuiltinFormula::TrendLayout).split(QStringLiteral("\r\n"));
    EXPECT_EQ(standalone[1], QStringLiteral("H1:EMA(C,8),linethick;"));
    standalone[1] = QStringLiteral("H1:EMA(C,8);");
    standalone[2] = QStringLiteral("H2:EMA(H1,20);");
    EXPECT_EQ(standalone, layout);

    // MA5 of the last bar is the mean of the last five closes.
    TGS pane;
    feedBars(pane);
    // ma5 is read right after SetFormula, with no call to Run.
    ASSERT_TRUE(pane.SetFormula(BuiltinFormulaText(BuiltinFormula::MA)));
    const Tbian* close = pane.FindVariable(QStringLiteral("close"));
    const Tbian* ma5 = pane.FindVariable(QStringLiteral("ma5"));
    ASSERT_NE(ma5, nullptr);
    // Closes of bars 295 to 299 are summed, and their mean must equal the last ma5 value within
    // 1e-9.
    double sum = 0;
    for (int i = kBars - 5; i < kBars; ++i)
        sum += close->Values[i];
    EXPECT_NEAR(ma5->Values[kBars - 1], sum / 5, 1e-9);
    // The MA period is the formula's first parameter, named mm1, with current value 5.
    EXPECT_EQ(pane.Params[0].ParamName.toLower(), QStringLiteral("mm1"));
    EXPECT_EQ(pane.Params[0].CurrentValue, 5);
}

// Each test runs with a temporary directory as the current directory, so the relative gs paths the
// chart reads and writes land inside it. TearDown restores the previous directory.
class FormulaChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.resize(1000, 600);
        ASSERT_TRUE(m_dir.isValid());
        // The old directory is saved before switching so that TearDown can return to it.
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        // Bars for the windows to run over (the legend name is known after a run).
        feedBars(*chart.KLineData);
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Creates any missing parent folders, then writes the text encoded by ToAnsi, the same
    // encoding the saved-file check compares against.
    static void writeGbk(const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToAnsi(text));
    }
    // Returns the formula text the chart's pane at that index holds now.
    QString source(int window) const {
        return chart.Panes[static_cast<size_t>(window)]->GetSource();
    }

    QTemporaryDir m_dir;
    QString m_previous;
    TGP chart;
};

TEST_F(FormulaChartTest, BuiltinSets) {
    // The built-in text is passed through StringList so it compares in the same form GetSource
    // gives back, which the saving test shows ends each line with CRLF.
    const auto text = [](BuiltinFormula f) { return StringList(BuiltinFormulaText(f)).Text(); };
    // Set 1 is given at creation.
    const BuiltinFormula classic[] = {
        BuiltinFormula::MA,  BuiltinFormula::MACD, BuiltinFormula::KDJ, BuiltinFormula::DMA,
        BuiltinFormula::DMI, BuiltinFormula::MTM,  BuiltinFormula::PSY, BuiltinFormula::ROC,
        BuiltinFormula::RSI, BuiltinFormula::TWR};
    // The classic array lists one formula per window, in window order.
    for (int w = 0; w < TGP::MaxWindows; ++w)
        EXPECT_EQ(source(w), text(classic[w])) << w;

    // setId goes to LoadBuiltinFormulas; market and selected are set first because some sets
    // choose their target window or formula from them.
    struct Case {
        const char* name;
        int setId;
        const char* market;
        int selected;
        std::vector<std::pair<int, BuiltinFormula>> expected;
    };
    // Sets 11904 to 11906 never land on window 0: when window 0 is selected, or none is (-1), they
    // go to window 1.
    const Case cases[] = {
        {"trader layout, maker instrument",
         2,
         "2409",
         0,
         {{0, BuiltinFormula::TrendLayout},
          {1, BuiltinFormula::BandResonance},
          {2, BuiltinFormula::PreciseBottom},
          {3, BuiltinFormula::LongShortAlert}}},
        {"trader layout, stock", 2, "0904", 0, {{0, BuiltinFormula::StockTrade}}},
        {"support lines", 11901, "24", 2, {{0, BuiltinFormula::SupportResistance}}},
        {"trend lines", 11902, "24", 2, {{0, BuiltinFormula::TrendStandalone}}},
        {"hint lines", 11903, "24", 2, {{0, BuiltinFormula::TradeHint}}},
        {"resonance into the selected window",
         11904,
         "24",
         3,
         {{3, BuiltinFormula::BandResonance}}},
        {"resonance never over the price window",
         11904,
         "24",
         0,
         {{1, BuiltinFormula::BandResonance}}},
        // Used to index the windows at -1.
        {"bottom, no window selected", 11905, "24", -1, {{1, BuiltinFormula::PreciseBottom}}},
        {"bottom", 11905, "24", 4, {{4, BuiltinFormula::PreciseBottom}}},
        {"alert", 11906, "24", 0, {{1, BuiltinFormula::LongShortAlert}}},
    };
    // Each case starts again from set 1, so the windows a case replaces never carry over into the
    // next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart.LoadBuiltinFormulas(1);
        chart.BoardInfo.MarketType = QString::fromLatin1(c.market);
        chart.SelectedWindow = c.selected;
        chart.LoadBuiltinFormulas(c.setId);
        for (const auto& [window, formula] : c.expected) {
            EXPECT_EQ(source(window), text(formula)) << window;
            // A built-in formula has no file, so the target pane keeps no FormulaPath.
            EXPECT_TRUE(chart.Panes[static_cast<size_t>(window)]->FormulaPath.isEmpty());
        }
        // Windows the set does not name keep the classic formulas.
        EXPECT_EQ(source(9), text(BuiltinFormula::TWR));
    }
    // None of the loads changes the number of indicator windows the fixture has.
    EXPECT_EQ(chart.TechWindows, 3) << "the window count is the caller's";
    chart.LoadBuiltinFormulas(1);
    // After set 7, window 0 still shows the MA that set 1 put there.
    chart.LoadBuiltinFormulas(7);
    EXPECT_EQ(source(0), text(BuiltinFormula::MA));
}

// Files are looked up in gs by name regardless of case. A name that fails to load leaves the
// target pane untouched, and the pane's DRAWK setting decides which window a formula lands in.
TEST_F(FormulaChartTest, LoadsFormulaFilesByNameIgnoringCase) {
    // GBK files; names as the menus and templates write them.
    writeGbk(QStringLiteral("GS/MyLine.Wfc"),
             QStringLiteral("TECHNAME=测试线\r\nDRAWK=FALSE\r\n测试:MA(CLOSE,3);\r\n#用法说明"));
    writeGbk(QStringLiteral("GS/Sub/Deep.WFC"), QStringLiteral("TECHNAME=DEEP\r\nD1:C*2;"));
    writeGbk(QStringLiteral("GS/price.wfc"),
             QStringLiteral("TECHNAME=PRICE\r\n#draws DRAWK=TRUE in a note\r\nP1:C;"));
    writeGbk(QStringLiteral("GS/lower.wfc"), QStringLiteral("TECHNAME=LOW\r\ndrawk=true\r\nL1:C;"));
    // The call is left unclosed, so the formula cannot compile.
    writeGbk(QStringLiteral("GS/broken.wfc"), QStringLiteral("X:=MA(C,"));

    TGS* w2 = chart.Panes[2].get();
    ASSERT_TRUE(chart.LoadFormulaIntoPane(w2, QStringLiteral("myline")));
    EXPECT_EQ(w2->TechName, QStringLiteral("测试线"));
    EXPECT_NE(w2->FindVariable(QStringLiteral("测试")), nullptr);
    // The recorded path uses the name as passed, a backslash and an upper-case extension, not the
    // spelling on disk.
    EXPECT_EQ(w2->FormulaPath, QStringLiteral("gs\\myline.WFC"));
    EXPECT_EQ(UsageNoteLines(w2->GetSource()), QStringList{QStringLiteral("用法说明")});
    // A name is one file directly in gs: sub-folders are refused as the editor refuses them.
    EXPECT_FALSE(chart.LoadFormulaIntoPane(w2, QStringLiteral("SUB\\deep")));
    EXPECT_EQ(w2->TechName, QStringLiteral("测试线"));

    // A main pane takes only a formula that says DRAWK=TRUE (exactly, anywhere); others go to
    // window 1.
    const QString window0 = source(0);
    // A redirected formula still counts as loaded: the call returns true and window 1 takes it.
    ASSERT_TRUE(chart.LoadFormulaIntoPane(chart.Panes[0].get(), QStringLiteral("MYLINE")));
    EXPECT_EQ(source(0), window0);
    EXPECT_EQ(chart.Panes[1]->TechName, QStringLiteral("测试线"));
    ASSERT_TRUE(chart.LoadFormulaIntoPane(chart.Panes[0].get(), QStringLiteral("lower")));
    EXPECT_EQ(source(0), window0);
    EXPECT_EQ(chart.Panes[1]->TechName, QStringLiteral("low"));
    ASSERT_TRUE(chart.LoadFormulaIntoPane(chart.Panes[0].get(), QStringLiteral("price")));
    EXPECT_EQ(chart.Panes[0]->TechName, QStringLiteral("price"));

    // Missing and broken files leave the pane as it was.
    const QString before = source(2);
    EXPECT_FALSE(chart.LoadFormulaIntoPane(w2, QStringLiteral("nothing")));
    EXPECT_FALSE(chart.LoadFormulaIntoPane(w2, QStringLiteral("broken")));
    // A null pane is refused without loading anything.
    EXPECT_FALSE(chart.LoadFormulaIntoPane(nullptr, QStringLiteral("myline")));
    EXPECT_EQ(source(2), before);

    // LoadPaneFormula: the selected window, whatever the main-pane rule says of it.
    chart.SelectedWindow = 2;
    chart.RedrawPending = 0;
    chart.LoadPaneFormula(QStringLiteral("myline"), 5);
    EXPECT_EQ(chart.Panes[2]->TechName, QStringLiteral("测试线"));
    EXPECT_EQ(chart.RedrawPending, 1);
    // With no window selected, the checks look at window 5, the second argument.
    chart.SelectedWindow = -1;
    chart.LoadPaneFormula(QStringLiteral("deep"), 5);
    // Deep.WFC lives only in GS/Sub, so the bare name matches no file in gs.
    EXPECT_NE(chart.Panes[5]->TechName, QStringLiteral("deep")) << "no gs/deep.wfc";
    // A forward-slash sub-folder path is refused like the backslash one.
    chart.LoadPaneFormula(QStringLiteral("Sub/Deep"), 5);
    EXPECT_NE(chart.Panes[5]->TechName, QStringLiteral("deep"));
}

TEST_F(FormulaChartTest, EditedFormulasAreSavedInGbk) {
    // The test makes GS itself; saving writes into that existing folder.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("GS")));
    TGS* pane = chart.Panes[1].get();
    // A built-in formula has no file: the text goes to the pane and to gs/<name>.wfc.
    const QString text = QStringLiteral("TECHNAME=新线\nN1:C*3;");
    // The name is trimmed before it becomes the file name. The pane takes the new text and its
    // TECHNAME, but its FormulaPath stays empty.
    EXPECT_TRUE(chart.SaveEditedFormula(pane, text, QStringLiteral("  新线 ")));
    EXPECT_EQ(pane->TechName, QStringLiteral("新线"));
    EXPECT_TRUE(pane->FormulaPath.isEmpty());
    QFile saved(QStringLiteral("GS/新线.wfc"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The bare \n in the text is written as CRLF, with a CRLF added after the last line.
    EXPECT_EQ(saved.readAll(), ToAnsi(QStringLiteral("TECHNAME=新线\r\nN1:C*3;\r\n")));

    // A formula loaded by name is saved back to its own file and loaded again.
    ASSERT_TRUE(chart.LoadFormulaIntoPane(pane, QStringLiteral("新线")));
    EXPECT_EQ(pane->FormulaPath, QStringLiteral("gs\\新线.WFC"));
    // An empty name saves back to the file the pane was loaded from, so GS still holds a single
    // file afterwards.
    EXPECT_TRUE(
        chart.SaveEditedFormula(pane, QStringLiteral("TECHNAME=改过\r\nN1:C*4;"), QString()));
    EXPECT_EQ(pane->TechName, QStringLiteral("改过"));
    EXPECT_EQ(pane->FormulaPath, QStringLiteral("gs\\新线.WFC"));
    EXPECT_EQ(QDir(QStringLiteral("GS")).entryList(QDir::Files).size(), 1);

    // A name that is no file name in gs, or a file that cannot be written, saves nothing and
    // leaves the pane as it was.
    TGS* other = chart.Panes[2].get();
    const QString before = other->GetSource();
    // A folder named blocked.wfc takes the file's place, so the file cannot be opened for writing.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("GS/blocked.wfc")));
    for (const char* name : {"no/such/folder/x", "blocked"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(chart.SaveEditedFormula(other, QStringLiteral("TECHNAME=X\r\nX1:C;"),
                                             QString::fromUtf8(name)));
        EXPECT_EQ(other->GetSource(), before);
    }
}

// In the time-share view the price pane is current while its IsCurrentPane flag is set, otherwise
// the lower pane is; outside that view the selected window is current.
TEST_F(FormulaChartTest, CurrentPaneOfEachView) {
    chart.ShowFs = true;
    EXPECT_EQ(chart.CurrentPane(), chart.FsPricePane.get());
    chart.FsPricePane->IsCurrentPane = false;
    EXPECT_EQ(chart.CurrentPane(), chart.FsLowerPane.get());
    chart.ShowFs = false;
    chart.SelectedWindow = 2;
    EXPECT_EQ(chart.CurrentPane(), chart.Panes[2].get());
}

// Each part of a backslash path is matched against the disk regardless of case; a leading
// backslash is dropped and the result uses forward slashes.
TEST(FormulaFiles, PathsResolveIgnoringCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QDir().mkpath(QStringLiteral("Gs/Deep"));
    // Opening for writing creates an empty file, which is all the lookup needs.
    QFile(QStringLiteral("Gs/Deep/MACD.WFC")).open(QIODevice::WriteOnly);
    EXPECT_EQ(ResolveFormulaPath(QStringLiteral("gs\\deep\\macd.wfc")),
              QStringLiteral("Gs/Deep/MACD.WFC"));
    EXPECT_EQ(ResolveFormulaPath(QStringLiteral("\\gs\\Deep\\MACD.Wfc")),
              QStringLiteral("Gs/Deep/MACD.WFC"));
    // Parts that match nothing stay as written.
    EXPECT_EQ(ResolveFormulaPath(QStringLiteral("gs\\new.wfc")), QStringLiteral("Gs/new.wfc"));
    EXPECT_EQ(ResolveFormulaPath(QStringLiteral("gs\\none\\x.wfc")),
              QStringLiteral("Gs/none/x.wfc"));
    // This test has no fixture, so it restores the current directory itself.
    QDir::setCurrent(previous);
}

} // namespace
