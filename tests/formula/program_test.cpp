// The program object: installing formulas from text and files, clearing, drawn lines.
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"
#include "testsupport.h"

namespace {

class ProgramTest : public ::testing::Test {
protected:
    // The initializer passes the sink's address to scope; the order of the member declarations,
    // not this list, decides which is built first.
    ProgramTest() : scope(&sink) {
        // Both series get four bars, so BarCount is 4, as ClearProgramKeepsDataParamsAndLines
        // checks after clearing.
        const std::vector<double> close{10, 12, 11, 13};
        gs.AddSeriesData(QStringLiteral("close"), close, 4);
        const std::vector<double> open{11, 11, 12, 12};
        gs.AddSeriesData(QStringLiteral("open"), open, 4);
    }

    // Encodes the text with ToAnsi and writes it into the temporary directory; a failed open is
    // only recorded, and the path is still returned. The file is closed when QFile goes out of
    // scope.
    QString writeGbk(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToAnsi(text));
        return path;
    }

    // The sink is declared before scope, so it is built before scope takes its address and
    // destroyed after scope lets it go; swapping the two members would hand scope a sink that does
    // not exist yet.
    RecordingMessageSink sink;
    ScopedMessageSink scope;
    // The directory and every file written into it are removed with the fixture.
    QTemporaryDir dir;
    TGS gs;
};

TEST_F(ProgramTest, CreateGivesTheDocumentedDefaults) {
    // A fresh object rather than the fixture's gs, so the fed bars cannot touch the defaults
    // checked here.
    TGS fresh;
    EXPECT_EQ(fresh.ZhouQi, -1);
    EXPECT_EQ(fresh.DrawKFlag, -1);
    EXPECT_EQ(fresh.PrevClose, -10000000.0);
    EXPECT_EQ(fresh.LineColor, 0x000080U);
    EXPECT_EQ(fresh.DefaultPenColor, 0xFFFFFFU);
    EXPECT_EQ(fresh.DrawnBarWidth, -1.0F);
    EXPECT_EQ(fresh.DrawnFirstBar, -1);
    EXPECT_EQ(fresh.PaneBitmap.size(), QSize(1, 1));
    EXPECT_TRUE(fresh.ShowIndicator && fresh.FsAll && fresh.TimeShare && fresh.ShowTop &&
                fresh.ShowLeft && fresh.LinesVisible);
    EXPECT_FALSE(fresh.ShowRight || fresh.ShowBottom || fresh.DataShared || fresh.FsFull);
    EXPECT_EQ(fresh.KStyle, TKStyple::ksBar);
}

TEST_F(ProgramTest, SetFrameFlagsTakesTopBottomLeftRight) {
    // The two calls use opposite patterns, so each flag is seen to follow its own argument in the
    // order top, bottom, left, right.
    gs.SetFrameFlags(true, false, true, false);
    EXPECT_TRUE(gs.ShowTop);
    EXPECT_FALSE(gs.ShowBottom);
    EXPECT_TRUE(gs.ShowLeft);
    EXPECT_FALSE(gs.ShowRight);
    gs.SetFrameFlags(false, true, false, true);
    EXPECT_FALSE(gs.ShowTop);
    EXPECT_TRUE(gs.ShowBottom);
    EXPECT_FALSE(gs.ShowLeft);
    EXPECT_TRUE(gs.ShowRight);
}

TEST_F(ProgramTest, EmptyTextShowsTheMessageAndChangesNothing) {
    // A program is installed first so the test can show that the empty text leaves it in place;
    // GetSource gives the statement back with CRLF appended.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("X:C")));
    EXPECT_FALSE(gs.SetFormula(QString()));
    ASSERT_EQ(sink.Shown.size(), 1);
    EXPECT_EQ(sink.Shown[0], QStringLiteral("程序长度不能为空!"));
    EXPECT_EQ(gs.GetSource(), QStringLiteral("X:C\r\n"));
}

TEST_F(ProgramTest, FailedOrEmptyCompileKeepsTheInstalledProgram) {
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("X:C;\r\nY:=X+1")));
    const QString source = gs.GetSource();
    const StringList outputs = gs.OutputList;

    // The unbalanced parenthesis makes the compile fail, so the earlier program stays.
    EXPECT_FALSE(gs.SetFormula(QStringLiteral("Z:=(C+O")));
    EXPECT_EQ(gs.GetSource(), source);
    // Text of comment lines only compiles to nothing: the call reports success but installs
    // nothing, and no message is shown.
    EXPECT_TRUE(gs.SetFormula(QStringLiteral("# note one\n#note two")));
    EXPECT_EQ(gs.GetSource(), source);
    EXPECT_EQ(gs.OutputList.Lines(), outputs.Lines());
    // Y is still found, and found by its lowercase name.
    EXPECT_NE(gs.FindSeries(QStringLiteral("y")), nullptr);
    EXPECT_TRUE(sink.Shown.isEmpty());
}

TEST_F(ProgramTest, InstallingReplacesVariablesAndRuns) {
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("A:=C;B:C")));
    // The second install replaces the variable list: A is gone and only X's series remains.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("X:O")));
    EXPECT_EQ(gs.FindSeries(QStringLiteral("a")), nullptr);
    EXPECT_EQ(gs.VarList.Count(), 1);
    EXPECT_EQ(gs.OutputList.Lines(), QStringList{QStringLiteral("syline=x::colorwhite,")});
    // Text installed directly leaves FormulaPath empty.
    EXPECT_EQ(gs.FormulaPath, QString());
}

TEST_F(ProgramTest, LoadsAGbkFormulaFile) {
    const QString path = writeGbk(
        QStringLiteral("gbk.wfc"),
        QStringLiteral("# 说明：收盘价\r\nTECHNAME=价格\r\nX:C*2;\r\nDRAWTEXT(C>O,L,'涨')\r\n"));
    ASSERT_TRUE(gs.LoadFormulaFile(path));
    EXPECT_EQ(gs.FormulaPath, path);
    // The comment line is kept in the source.
    EXPECT_TRUE(gs.GetSource().startsWith(QStringLiteral("# 说明：收盘价\r\n")));
    EXPECT_EQ(gs.TechName, QStringLiteral("价格"));
    EXPECT_EQ(gs.OutputList.Lines(), (QStringList{QStringLiteral("syline=x::colorwhite,"),
                                                  QStringLiteral("drawtext=l_3_2,l,'涨'")}));
    // SetFormula forgets the file.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("Y:C")));
    EXPECT_EQ(gs.FormulaPath, QString());
}

// A missing file goes only to Reported, never to Shown; a file that fails to compile leaves both
// FormulaPath and the source of the good file.
TEST_F(ProgramTest, MissingOrBrokenFileIsReportedSilentlyAndKeepsTheProgram) {
    const QString good = writeGbk(QStringLiteral("good.wfc"), QStringLiteral("X:C"));
    ASSERT_TRUE(gs.LoadFormulaFile(good));
    const QString missing = dir.filePath(QStringLiteral("none.wfc"));
    EXPECT_FALSE(gs.LoadFormulaFile(missing));
    ASSERT_EQ(sink.Reported.size(), 1);
    EXPECT_EQ(sink.Reported[0],
              QStringLiteral("公式文件: ") + missing + QStringLiteral(" 不存在!"));
    EXPECT_TRUE(sink.Shown.isEmpty());

    const QString broken = writeGbk(QStringLiteral("broken.wfc"), QStringLiteral("X:=MA(C,5"));
    EXPECT_FALSE(gs.LoadFormulaFile(broken));
    EXPECT_EQ(gs.FormulaPath, good);
    EXPECT_EQ(gs.GetSource(), QStringLiteral("X:C\r\n"));
}

TEST_F(ProgramTest, ReportErrorShowsNothing) {
    // ReportError returns false and records the text only in Reported.
    EXPECT_FALSE(gs.ReportError(QStringLiteral("变量名: x 没有定义!")));
    EXPECT_EQ(sink.Reported, QStringList{QStringLiteral("变量名: x 没有定义!")});
    EXPECT_TRUE(sink.Shown.isEmpty());
}

TEST_F(ProgramTest, ClearProgramKeepsDataParamsAndLines) {
    // INPUT fills both ParamList and the Params entries; ClearProgram empties the lists but keeps
    // Params, the drawn lines and the fed bars.
    ASSERT_TRUE(gs.SetFormula(QStringLiteral("N=INPUT(1,100,12,20);TECHNAME=K;DRAWK=TRUE;X:C")));
    gs.StkName = QStringLiteral("黄金");
    gs.DrawnLines.push_back(std::make_unique<XXLine>());
    ASSERT_EQ(gs.Params[0].ParamName, QStringLiteral("n"));
    gs.ClearProgram();
    EXPECT_TRUE(gs.Statements.IsEmpty());
    EXPECT_TRUE(gs.ParamList.IsEmpty());
    EXPECT_TRUE(gs.OutputList.IsEmpty());
    EXPECT_EQ(gs.VarList.Count(), 0);
    EXPECT_TRUE(gs.TechName.isEmpty());
    EXPECT_TRUE(gs.StkName.isEmpty());
    EXPECT_EQ(gs.DrawKFlag, -1);
    EXPECT_EQ(gs.Params[0].ParamName, QStringLiteral("n"));
    EXPECT_EQ(gs.DrawnLines.size(), 1U);
    EXPECT_EQ(gs.BarCount(), 4);
    // With no statements left, Run returns -1.
    EXPECT_EQ(gs.Run(), -1);
}

TEST_F(ProgramTest, DeleteSelectedLineRemovesOneSelectedLineAtATime) {
    for (bool selected : {false, true, false, true}) {
        auto line = std::make_unique<XXLine>();
        line->IsSelected = selected;
        line->ToolKind = static_cast<int>(gs.DrawnLines.size());
        gs.DrawnLines.push_back(std::move(line));
    }
    // Only the first selected line goes, so the line tagged 2 moves up to index 1.
    EXPECT_TRUE(gs.DeleteSelectedLine());
    ASSERT_EQ(gs.DrawnLines.size(), 3U);
    EXPECT_EQ(gs.DrawnLines[1]->ToolKind, 2);
    EXPECT_TRUE(gs.DeleteSelectedLine());
    // Once both selected lines are gone, the call finds none and returns false.
    EXPECT_FALSE(gs.DeleteSelectedLine());
    EXPECT_EQ(gs.DrawnLines.size(), 2U);
    gs.ClearDrawnLines();
    EXPECT_TRUE(gs.DrawnLines.empty());
}

TEST_F(ProgramTest, SharingObjectSeesTheSourcesSeriesAndLeavesThemOnDestroy) {
    {
        // Built from &gs, pane reads gs's bars: bar 3 gives 13+1=14. Its variable x stays in pane,
        // and destroying pane leaves gs's close in place.
        TGS pane(&gs);
        ASSERT_TRUE(pane.SetFormula(QStringLiteral("X:C+1")));
        EXPECT_EQ(pane.FindSeries(QStringLiteral("x"))->Values[3], 14);
        EXPECT_EQ(gs.FindSeries(QStringLiteral("x")), nullptr);
    }
    EXPECT_EQ(gs.FindSeries(QStringLiteral("close"))->Values[3], 13);
}

} // namespace
