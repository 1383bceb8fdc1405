// The parameter dialog, the usage-notes window and the chart commands that open them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "chart/gp.h"
#include "chart/modalrunner.h"
#include "chart/notes.h"
#include "chart/tiao.h"
#include "chart/tiaotext.h"
#include "chartsupport.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"

namespace {

// Every helper below assumes exactly this many bars: lastMean and lastValue index the series up to
// kBars - 1.
constexpr int kBars = 80;

// Bars whose closes differ, so that averages of different lengths differ.
void feedBars(TGS& pane) {
    std::vector<double> date, time, open, high, low, close, vol;
    for (int i = 0; i < kBars; ++i) {
        // The residue term keeps closes from rising steadily: i = 0 gives 100, i = 1 gives 100 +
        // 14 + 0.5 = 114.5, i = 2 gives 100 + 5 + 1 = 106, so windows of 5, 7 or 12 bars have
        // different means.
        const double c = 100 + (i * 37 % 23) + i * 0.5;
        // Each bar gets a distinct, increasing date key and the same time, 930.
        date.push_back(20140000 + i);
        time.push_back(930);
        open.push_back(c - 0.5);
        high.push_back(c + 1);
        low.push_back(c - 1);
        close.push_back(c);
        vol.push_back(1000 + i);
    }
    // Each name is paired with a pointer to its vector, so one loop feeds all seven series with
    // the same count.
    for (const auto& [name, values] : {std::pair{"date", &date},
                                       {"time", &time},
                                       {"open", &open},
                                       {"high", &high},
                                       {"low", &low},
                                       {"close", &close},
                                       {"vol", &vol}})
        pane.AddSeriesData(QString::fromLatin1(name), *values, kBars);
}

// Mean of the last `n` closes.
double lastMean(const TGS& pane, int n) {
    // The pane must hold a close series, as feedBars gives it; the result is dereferenced
    // unchecked.
    const Tbian* close = pane.FindVariable(QStringLiteral("close"));
    double sum = 0;
    // The window is the last n bars; n = 5 sums indices 75 to 79.
    for (int i = kBars - n; i < kBars; ++i)
        sum += close->Values[static_cast<size_t>(i)];
    return sum / n;
}

double lastValue(const TGS& pane, const char* name) {
    const Tbian* series = pane.FindVariable(QString::fromLatin1(name));
    // A missing series gives -1, which cannot equal a mean here, because every close is at least
    // 100.
    return series != nullptr ? series->Values[kBars - 1] : -1;
}

// Two parameters, each driving one average; a note line and notes-like lines that are not.
const QString kTwoAverages = QStringLiteral("TECHNAME=双均线\r\n"
                                            "short:=input(2,200,12,5);\r\n"
                                            "LONG:=INPUT(3,300,26,10);\r\n"
                                            "MA1:MA(CLOSE,SHORT);\r\n"
                                            "MA2:MA(CLOSE,LONG);\r\n"
                                            "#短线上穿长线买入\r\n");

TEST(ParamText, RowsStopAtTheFirstFreeEntry) {
    // Entries 2 and 3 onward stay value-initialised, so the free entry at index 2 ends the list
    // and the entry at 3 after the gap gets no row.
    std::array<Param, TGS::MaxParams> params{};
    params[0] = {QStringLiteral("n"), 1, 100, 20, 30};
    params[1] = {QStringLiteral("m"), -5, 5, 0, -2};
    params[3] = {QStringLiteral("after a gap"), 1, 2, 1, 1};
    const QList<ParamRow> rows = ParamRows(params);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].Entry.ParamName, QStringLiteral("m"));
    EXPECT_EQ(rows[1].Entry.MinValue, -5);
    EXPECT_EQ(rows[1].Entry.MaxValue, 5);
    EXPECT_EQ(rows[1].Entry.DefaultValue, 0);
    EXPECT_EQ(rows[1].Entry.CurrentValue, -2);
    EXPECT_EQ(rows[1].Index, 1);

    // With every entry named, the list runs to the full MaxParams.
    for (auto& p : params)
        p = {QStringLiteral("p"), 0, 1, 0, 0};
    EXPECT_EQ(ParamRows(params).size(), TGS::MaxParams);
}

TEST(ParamText, RewritesTheParameterLine) {
    struct Case {
        const char* name;
        QString text;
        QString param;
        QString expected;
    };
    // The matching line becomes ParamLine's text, without its ';'. All text outside quotes is
    // upper-cased and every line ends in CRLF. A line only matches when the key is followed
    // directly by ':='.
    const Case cases[] = {
        {"the line is replaced without its ';', the rest upper-cased",
         QStringLiteral("short:=input(2,200,12,12);\r\nma1:ma(close,short);中文a"),
         QStringLiteral("short"),
         QStringLiteral("SHORT:=INPUT(2,200,12,15)\r\nMA1:MA(CLOSE,SHORT);中文A\r\n")},
        {"every line with the key", QStringLiteral("SHORT:=1\r\nX:=2\r\nSHORT:=3"),
         QStringLiteral("SHORT"),
         QStringLiteral("SHORT:=INPUT(2,200,12,15)\r\nX:=2\r\nSHORT:=INPUT(2,200,12,15)\r\n")},
        {"blanks before ':=' hide the line", QStringLiteral("short := input(2,200,12,12);"),
         QStringLiteral("short"), QStringLiteral("SHORT := INPUT(2,200,12,12);\r\n")},
        {"leading blanks hide the line", QStringLiteral("  SHORT:=INPUT(2,200,12,12);"),
         QStringLiteral("SHORT"), QStringLiteral("  SHORT:=INPUT(2,200,12,12);\r\n")},
        {"quoted text keeps its case", QStringLiteral("n:=input(1,9,2,2);\r\nx:drawtext(c>o,h,'Up')"),
         QStringLiteral("n"),
         QStringLiteral("N:=INPUT(2,200,12,15)\r\nX:DRAWTEXT(C>O,H,'Up')\r\n")},
        {"a longer name is another parameter", QStringLiteral("SHORTER:=INPUT(1,2,1,1);"),
         QStringLiteral("SHORT"), QStringLiteral("SHORTER:=INPUT(1,2,1,1);\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new values are min 2, max 200, default 12 and current 15, which gives
        // "INPUT(2,200,12,15)" on every matched line.
        EXPECT_EQ(RewriteParamLine(c.text, c.param, 2, 200, 12, 15), c.expected);
    }
    // The name is upper-cased and the four numbers are written in order min, max, default,
    // current, with signs kept.
    EXPECT_EQ(ParamLine(QStringLiteral("n"), -3, 7, 0, -1), QStringLiteral("N:=INPUT(-3,7,0,-1)"));
}

TEST(ParamText, UpDownHoldsSixteenBits) {
    // Values are clamped into the signed 16-bit range -32768..32767.
    const std::pair<int, int> cases[] = {
        {-40000, -32768}, {-32768, -32768}, {0, 0}, {32767, 32767}, {100000, 32767}};
    for (const auto& [value, held] : cases)
        EXPECT_EQ(UpDownValue(value), held) << value;
}

class ParamsChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The formula files are written and read through relative gs/ paths, so the working
        // directory moves into the temporary directory; TearDown restores it.
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        chart.resize(1000, 600);
        feedBars(*chart.KLineData);
        // Turning off ShowFs selects the bar view, and window 1 makes Panes[1] the pane both
        // commands act on.
        chart.ShowFs = false;
        chart.SelectedWindow = 1;
        writeFormula(QStringLiteral("two"), kTwoAverages);
        ASSERT_TRUE(chart.LoadFormulaIntoPane(&pane(), QStringLiteral("two")));
        // The file was written as gs/two.wfc; the stored path uses a backslash and an upper-case
        // extension.
        ASSERT_EQ(pane().FormulaPath, QStringLiteral("gs\\two.WFC"));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    TGS& pane() { return *chart.Panes[1]; }

    // Writes gs/<name>.wfc in GBK.
    static void writeFormula(const QString& name, const QString& text) {
        QDir().mkpath(QStringLiteral("gs"));
        QFile file(QStringLiteral("gs/") + name + QStringLiteral(".wfc"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text is converted to the ANSI code page before it is written, so the chart reads it
        // back the way it reads formula files.
        file.write(ToAnsi(text));
    }

    // Runs AdjustParameters; `drive` gets the dialog in place of the user, who then closes it.
    void adjust(const std::function<void(TTTiao&)>& drive) {
        int shown = 0;
        // The runner takes the place of the modal loop. Each dialog the command opens is handed to
        // the callback, and the callback's return value becomes the dialog's result.
        ScopedModalRunner runner([&](QDialog& dialog) {
            ++shown;
            auto* tiao = qobject_cast<TTTiao*>(&dialog);
            EXPECT_NE(tiao, nullptr);
            if (tiao != nullptr)
                drive(*tiao);
            // Rejected stands for the user closing the window; applied values survive it, as
            // EachChangeReRunsThePaneAtOnceAndClosingKeepsIt checks.
            return static_cast<int>(QDialog::Rejected);
        });
        EXPECT_TRUE(chart.AdjustParameters());
        // Each command must open exactly one dialog.
        EXPECT_EQ(shown, 1);
    }
    // Runs ShowUsageNotes and returns the window's caption and lines.
    std::pair<QString, QStringList> notes() {
        std::pair<QString, QStringList> seen;
        ScopedModalRunner runner([&](QDialog& dialog) {
            auto* window = qobject_cast<TNotes*>(&dialog);
            EXPECT_NE(window, nullptr);
            if (window != nullptr)
                seen = {window->windowTitle(), window->NoteLines()};
            return static_cast<int>(QDialog::Rejected);
        });
        EXPECT_TRUE(chart.ShowUsageNotes());
        return seen;
    }

    // The sink is declared before chart, so chart is destroyed first and the sink stays installed
    // for as long as the chart exists.
    RecordingMessageSink m_sink;
    ScopedMessageSink m_scopedSink{&m_sink};
    QTemporaryDir m_dir;
    QString m_previous;
    TGP chart;
};

TEST_F(ParamsChartTest, RowsShowTheParametersOfTheCurrentPane) {
    adjust([&](TTTiao& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("指标参数调整"));
        EXPECT_EQ(dialog.FormulaText(), pane().GetSource());
        struct Row {
            int min, max, value;
            const char* range;
        };
        // The spin values come from the fourth INPUT argument (5 and 10), not the default (12 and
        // 26).
        const Row rows[] = {{2, 200, 5, "2--200"}, {3, 300, 10, "3--300"}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // Rows are 25 pixels apart. Row 1 has its labels at y = 48 and its spin box at y = 45.
            const int top = 25 * i;
            ASSERT_NE(dialog.ValueEdit(i), nullptr);
            EXPECT_EQ(dialog.NameLabel(i)->text(), pane().Params[i].ParamName + u':');
            EXPECT_EQ(dialog.NameLabel(i)->pos(), QPoint(24, top + 23));
            EXPECT_EQ(dialog.ValueEdit(i)->geometry().topLeft(), QPoint(56, top + 20));
            EXPECT_EQ(dialog.ValueEdit(i)->height(), 21);
            EXPECT_EQ(dialog.ValueEdit(i)->minimum(), rows[i].min);
            EXPECT_EQ(dialog.ValueEdit(i)->maximum(), rows[i].max);
            EXPECT_EQ(dialog.ValueEdit(i)->value(), rows[i].value);
            EXPECT_EQ(dialog.RangeLabel(i)->text(), QString::fromLatin1(rows[i].range));
            EXPECT_EQ(dialog.RangeLabel(i)->pos(), QPoint(125, top + 23));
        }
        // There are only two parameters, so no third row exists.
        EXPECT_EQ(dialog.ValueEdit(2), nullptr);
    });
    // Building the rows rewrote nothing.
    EXPECT_EQ(pane().GetSource(), StringList(kTwoAverages).Text());
}

TEST_F(ParamsChartTest, EachChangeReRunsThePaneAtOnceAndClosingKeepsIt) {
    chart.Paint();
    // The bitmap is copied before any change, to prove a repaint happens later.
    const QImage before = chart.OffscreenBitmap.copy();
    ASSERT_DOUBLE_EQ(lastValue(pane(), "ma1"), lastMean(pane(), 5));
    adjust([&](TTTiao& dialog) {
        // Setting the value rewrites the line, recompiles the pane and repaints, all before the
        // dialog closes.
        dialog.ValueEdit(0)->setValue(7);
        EXPECT_TRUE(
            pane().GetSource().contains(QStringLiteral("\r\nSHORT:=INPUT(2,200,12,7)\r\n")));
        EXPECT_EQ(pane().Params[0].CurrentValue, 7);
        EXPECT_DOUBLE_EQ(lastValue(pane(), "ma1"), lastMean(pane(), 7));
        EXPECT_NE(chart.OffscreenBitmap, before) << "the chart repaints with the new value";

        // Stepping by 2 from 10 gives 12, the value the second average must then use.
        dialog.ValueEdit(1)->stepBy(2);
        EXPECT_EQ(pane().Params[0].CurrentValue, 7) << "the first change stays";
        EXPECT_EQ(pane().Params[1].CurrentValue, 12);
        EXPECT_DOUBLE_EQ(lastValue(pane(), "ma2"), lastMean(pane(), 12));
    });
    // There is no cancel: the pane keeps what was applied, as text set in memory.
    EXPECT_EQ(pane().GetSource(), QStringLiteral("TECHNAME=双均线\r\n"
                                                 "SHORT:=INPUT(2,200,12,7)\r\n"
                                                 "LONG:=INPUT(3,300,26,12)\r\n"
                                                 "MA1:MA(CLOSE,SHORT);\r\n"
                                                 "MA2:MA(CLOSE,LONG);\r\n"
                                                 "#短线上穿长线买入\r\n"));
    // The pane now runs text held in memory, so it is no longer tied to a file path.
    EXPECT_TRUE(pane().FormulaPath.isEmpty());
    QFile file(QStringLiteral("gs/two.wfc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ToAnsi(kTwoAverages)) << "nothing is written to the file";
    // Pane 2's formula still contains KDJ.
    EXPECT_TRUE(chart.Panes[2]->GetSource().contains(QStringLiteral("KDJ")))
        << "other windows are untouched";
    // Opened again, the dialog starts from the values applied.
    adjust([&](TTTiao& dialog) { EXPECT_EQ(dialog.ValueEdit(0)->value(), 7); });
}

TEST_F(ParamsChartTest, TypingKeepsTheLastValidValue) {
    adjust([&](TTTiao& dialog) {
        QSpinBox* edit = dialog.ValueEdit(0);
        // Key presses go straight to the spin box, so its validator decides what is accepted.
        const auto type = [&](Qt::Key key, const QString& text) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(edit, &press);
        };
        edit->selectAll();
        // The spin box's validator refuses 'x', so the value stays at 5.
        type(Qt::Key_X, QStringLiteral("x"));
        EXPECT_EQ(edit->value(), 5);
        type(Qt::Key_3, QStringLiteral("3"));
        type(Qt::Key_3, QStringLiteral("3"));
        // Each valid keystroke is applied to the pane at once: 3 and then 33.
        EXPECT_EQ(edit->value(), 33);
        EXPECT_EQ(pane().Params[0].CurrentValue, 33);
        // 333 is above the maximum of 200.
        type(Qt::Key_3, QStringLiteral("3"));
        EXPECT_EQ(edit->value(), 33);
        EXPECT_EQ(pane().Params[0].CurrentValue, 33);
    });
}

TEST_F(ParamsChartTest, ParameterEdges) {
    struct Case {
        const char* name;
        QString formula;
        int rows;
        // Row 0 after building, and after setting it to `newValue`.
        int spinMin, spinMax, value, newValue;
        const char* range;
        const char* lineAfter;
    };
    // Spin box bounds are clamped to 16 bits, but the range label and the rewritten line keep the
    // formula's own numbers. A minimum above the maximum gives spin bounds 1..10, and a current
    // value of 50 starts the spin box at its maximum of 10.
    const Case cases[] = {
        // Used to wrap to 16 bits (100000 became -31072) and be written back so.
        {"bounds beyond 16 bits", QStringLiteral("P:=INPUT(0,100000,5,50000);\r\nX1:C*P;"), 1, 0,
         32767, 32767, 9, "0--100000", "P:=INPUT(0,100000,5,9)"},
        {"minimum above maximum", QStringLiteral("P:=INPUT(10,1,5,5);\r\nX1:C*P;"), 1, 1, 10, 5, 2,
         "10--1", "P:=INPUT(10,1,5,2)"},
        {"current outside the range", QStringLiteral("P:=INPUT(1,10,5,50);\r\nX1:C*P;"), 1, 1, 10,
         10, 3, "1--10", "P:=INPUT(1,10,5,3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's pane is reused, so each case replaces its formula first.
        ASSERT_TRUE(pane().SetFormula(c.formula));
        adjust([&](TTTiao& dialog) {
            QSpinBox* edit = dialog.ValueEdit(0);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->minimum(), c.spinMin);
            EXPECT_EQ(edit->maximum(), c.spinMax);
            EXPECT_EQ(edit->value(), c.value);
            EXPECT_EQ(dialog.RangeLabel(0)->text(), QString::fromLatin1(c.range));
            edit->setValue(c.newValue);
        });
        EXPECT_EQ(pane().SourceLines[0], QString::fromLatin1(c.lineAfter));
    }
}

TEST_F(ParamsChartTest, TextThatNoLongerCompilesLeavesTheProgram) {
    const QString source = pane().GetSource();
    adjust([&](TTTiao& dialog) {
        // The dialog's text is replaced with text that does not compile. The next change rewrites
        // that text, the compile fails, and the pane keeps its previous program and values.
        dialog.SetFormulaText(QStringLiteral("SHORT:=INPUT(2,200,12,5);\r\nMA1:MA(CLOSE,"));
        dialog.ValueEdit(0)->setValue(9);
    });
    EXPECT_EQ(pane().GetSource(), source);
    EXPECT_EQ(pane().Params[0].CurrentValue, 5);
    EXPECT_DOUBLE_EQ(lastValue(pane(), "ma1"), lastMean(pane(), 5));
    // The path is cleared even though the failed text was not applied.
    EXPECT_TRUE(pane().FormulaPath.isEmpty());
}

TEST_F(ParamsChartTest, FormulaWithoutParametersShowsNoRows) {
    ASSERT_TRUE(pane().SetFormula(QStringLiteral("X1:C;")));
    adjust([&](TTTiao& dialog) {
        EXPECT_EQ(dialog.ValueEdit(0), nullptr);
        // With no parameters, the row area holds only its heading label at (4, 4).
        EXPECT_TRUE(dialog.RowArea()->findChildren<QSpinBox*>().isEmpty());
        const QList<QLabel*> labels = dialog.RowArea()->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), QStringLiteral("指标参数"));
        EXPECT_EQ(labels[0]->pos(), QPoint(4, 4));
    });
}

TEST_F(ParamsChartTest, LineWrittenWithBlanksIsNotRewritten) {
    ASSERT_TRUE(pane().SetFormula(
        QStringLiteral("n := input(1,100,20,20);\r\nm1:ma(close,n);\r\nx:=input(1,9,2,2);")));
    // The blanks around ':=' still compile, so the parameter is read as 20.
    ASSERT_EQ(pane().Params[0].CurrentValue, 20);
    adjust([&](TTTiao& dialog) {
        dialog.ValueEdit(0)->setValue(30);
        // The pane is still recompiled, from the upper-cased text.
        EXPECT_EQ(pane().GetSource(),
                  QStringLiteral("N := INPUT(1,100,20,20);\r\nM1:MA(CLOSE,N);\r\nX:=INPUT(1,9,2,2);"
                                 "\r\n"));
        // The line with blanks never matches, so the value of 30 is not applied and the average
        // stays at 20 bars.
        EXPECT_EQ(pane().Params[0].CurrentValue, 20);
        EXPECT_DOUBLE_EQ(lastValue(pane(), "m1"), lastMean(pane(), 20));
    });
}

TEST_F(ParamsChartTest, FiftyOneRowsAtMost) {
    QString formula;
    // One parameter more than MaxParams; values i % 90 + 1 stay inside 1..99.
    for (int i = 0; i < TGS::MaxParams + 1; ++i)
        formula += QStringLiteral("P%1:=INPUT(1,99,%2,%2);\r\n").arg(i).arg(i % 90 + 1);
    formula += QStringLiteral("X1:C;");
    ASSERT_TRUE(pane().SetFormula(formula));
    adjust([&](TTTiao& dialog) {
        const int last = TGS::MaxParams - 1;
        ASSERT_NE(dialog.ValueEdit(last), nullptr);
        // Row spacing continues past any visible height: the spin box of row last sits at 25 *
        // last + 20.
        EXPECT_EQ(dialog.ValueEdit(last)->y(), 25 * last + 20);
        EXPECT_EQ(dialog.ValueEdit(last)->value(), last % 90 + 1);
        // Far below the designed height, yet on the area the dialog scrolls.
        EXPECT_GT(dialog.ValueEdit(last)->y(), TTTiao::ClientHeight);
        // The row area must reach the bottom of the last spin box, which is 21 pixels tall.
        EXPECT_GE(dialog.RowArea()->height(), 25 * last + 20 + 21);
        EXPECT_EQ(dialog.RowArea()->findChildren<QSpinBox*>().size(), TGS::MaxParams);

        dialog.ValueEdit(last)->setValue(77);
        // Index 50 has default 50 % 90 + 1 = 51; only its current value becomes 77.
        EXPECT_TRUE(pane().GetSource().contains(QStringLiteral("\r\nP50:=INPUT(1,99,51,77)\r\n")));
        EXPECT_EQ(pane().Params[last].CurrentValue, 77);
    });
}

TEST_F(ParamsChartTest, UsageNotesOfTheCurrentPane) {
    writeFormula(QStringLiteral("MACD"),
                 QStringLiteral("TECHNAME=MACD\r\nDIF:EMA(C,12)-EMA(C,26);\r\n"
                                "#DIF上穿零轴买入\r\n#\r\n   #  两行说明  \r\n"));

    struct Case {
        const char* name;
        std::function<void()> setUp;
        QString caption;
        QStringList lines;
    };
    // The caption is the formula path plus "指标用法" when the formula was loaded from a file, and
    // "指标用法" alone when it was set as text. A note line starts with optional blanks and then '#'.
    // What follows '#' is kept with its leading blanks and its trailing blanks trimmed, and an
    // empty note is dropped, so "#" alone gives nothing and "X1:C;#A" has no note line.
    const Case cases[] = {
        {"loaded by name from its file",
         [&] { ASSERT_TRUE(chart.LoadFormulaIntoPane(&pane(), QStringLiteral("MACD"))); },
         QStringLiteral("gs\\MACD.WFC指标用法"),
         {QStringLiteral("DIF上穿零轴买入"), QStringLiteral("  两行说明")}},
        {"set from text",
         [&] { ASSERT_TRUE(pane().SetFormula(kTwoAverages)); },
         QStringLiteral("指标用法"),
         {QStringLiteral("短线上穿长线买入")}},
        {"no note lines",
         [&] { ASSERT_TRUE(pane().SetFormula(QStringLiteral("X1:C;#A"))); },
         QStringLiteral("指标用法"),
         {}},
        {"time-share view, lower pane",
         [&] {
             // When the time-share price pane is not current, the lower pane becomes the current
             // pane.
             chart.ShowFs = true;
             chart.FsPricePane->IsCurrentPane = false;
             ASSERT_TRUE(chart.FsLowerPane->SetFormula(QStringLiteral("V1:VOL;\r\n#成交量")));
         },
         QStringLiteral("指标用法"),
         {QStringLiteral("成交量")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // The source is taken before the window opens, to show that reading notes changes nothing.
        const QString source = chart.CurrentPane()->GetSource();
        const auto [caption, lines] = notes();
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(chart.CurrentPane()->GetSource(), source) << "nothing is written back";
    }
    // No case shows a message.
    EXPECT_TRUE(m_sink.Shown.isEmpty());
}

TEST_F(ParamsChartTest, WithoutARunnerTheWindowRunsItsOwnLoop) {
    // Closes whatever modal window is up; the command returns only after that.
    QTimer closer;
    int closed = 0;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++closed;
            modal->close();
        }
    });
    // The timer polls every 10 ms until both windows have come and gone.
    closer.start(10);
    EXPECT_TRUE(chart.ShowUsageNotes());
    EXPECT_TRUE(chart.AdjustParameters());
    // One close per command: both commands opened one window each and returned only after it
    // closed.
    EXPECT_EQ(closed, 2);
}

} // namespace
