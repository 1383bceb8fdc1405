// The chart's mouse: window selection, board-edge and K-line drags, placing drawn lines anchor
// by anchor (two, three and one anchor, the text note), hovering, selecting, dragging and
// deleting them, the tab strips, the context menu on release, and presses whose release a modal
// window takes.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "chart/addstring.h"
#include "chart/flatgp.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chart/hitregion.h"
#include "chart/modalrunner.h"
#include "chartfixture.h"
#include "formula/xxline_geometry.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// A shown, focused K-line chart (the move handler acts only with the focus).
class ChartMouse : public ::testing::Test {
protected:
    explicit ChartMouse(bool board = false) : fixture(120, board) {}

    void SetUp() override {
        chart.show();
        chart.activateWindow();
        chart.setFocus();
        ASSERT_TRUE(WaitFor([this] { return chart.hasFocus(); }));
        chart.Paint();
    }

    const LineLayout layout(int window = 0) {
        return *LineLayout::fromPane(*chart.Panes[static_cast<size_t>(window)]);
    }
    // The chart pixel of an anchor on `bar` at `price` in window 0.
    QPoint at(int bar, float price) {
        const LineLayout l = layout();
        return {*l.anchorX(bar), *l.anchorY(price)};
    }
    int barAt(int x) { return *layout().barAt(x); }
    float priceAt(int y) { return *layout().priceAt(y); }

    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        chart.MouseDown(button, p.x(), p.y());
    }
    void move(QPoint p) { chart.MouseMove(p.x(), p.y()); }
    void release(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
        chart.MouseUp(button, p.x(), p.y());
    }
    // Places a tool with presses, moves and releases at `points` (one press per two anchors).
    void place(int kind, std::initializer_list<QPoint> points) {
        chart.ArmDrawingTool(kind, XXLine::toolCaption(kind));
        const QPoint* p = points.begin();
        press(p[0]);
        for (size_t i = 1; i < points.size(); ++i) {
            move(p[i]);
            release(p[i]);
            if (i + 1 < points.size())
                press(p[i]);
        }
        if (points.size() == 1)
            release(p[0]);
    }
    std::vector<std::unique_ptr<XXLine>>& lines(int window = 0) {
        return chart.Panes[static_cast<size_t>(window)]->DrawnLines;
    }
    // Hovers over `p` with no button held.
    void hover(QPoint p) {
        chart.MouseDownX = chart.MouseDownY = -1;
        move(p);
    }

    KLineChart fixture;
    TGP& chart = fixture.chart;
};

TEST_F(ChartMouse, PressSelectsTheWindowUnderIt) {
    const int y = chart.WindowHeights[0] + chart.WindowHeights[1] / 2;
    press({200, y});
    EXPECT_EQ(chart.HitArea, HitCode::Window0 + 1);
    EXPECT_EQ(chart.SelectedWindow, 1);
    EXPECT_TRUE(chart.Panes[1]->IsCurrentPane);
    EXPECT_FALSE(chart.Panes[0]->IsCurrentPane);
    EXPECT_EQ(chart.MouseDownX, 200);
    release({200, y});
    EXPECT_EQ(chart.MouseDownX, -1);
    EXPECT_EQ(chart.MouseDownY, -1);
}

TEST_F(ChartMouse, SplitterRegionsSetThePointer) {
    chart.HitRegion(200, chart.WindowHeights[0]);
    EXPECT_EQ(chart.HitArea, HitCode::WindowSplitter);
    EXPECT_EQ(chart.cursor().shape(), Qt::SplitVCursor);
    chart.HitRegion(200, 20);
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ChartMouse, DraggingTheKLineScrollsWholeBarsOfTenPixels) {
    chart.LeftBar = 40;
    press({500, 100});
    struct Step {
        int x;
        int leftBar;
        int reference;
    };
    // The reference follows every event, so moves under 10 pixels scroll nothing.
    for (const Step& s : {Step{525, 38, 525}, Step{532, 38, 532}, Step{552, 36, 552},
                          Step{545, 36, 545}, Step{520, 38, 520}, Step{2000, 0, 2000}}) {
        move({s.x, 100});
        EXPECT_EQ(chart.LeftBar, s.leftBar) << s.x;
        EXPECT_EQ(chart.MouseDownX, s.reference) << s.x;
    }
}

TEST_F(ChartMouse, MovesWithoutTheFocusChangeNothing) {
    chart.clearFocus();
    ASSERT_TRUE(WaitFor([this] { return !chart.hasFocus(); }));
    chart.CursorX = 7;
    move({300, 100});
    EXPECT_EQ(chart.CursorX, 7);
}

class BoardMouse : public ChartMouse {
protected:
    BoardMouse() : ChartMouse(true) {}
};

TEST_F(BoardMouse, BoardEdgeDragKeepsTheBoardWithinItsLimits) {
    const int w = KLineChart::Width;
    press({w - chart.BoradWidth - 1, 100});
    ASSERT_EQ(chart.HitArea, HitCode::BoardEdge);
    // Wider than 150 and narrower than 4/5 of the control (800).
    for (const auto& [width, expected] : std::vector<std::pair<int, int>>{
             {300, 300}, {150, 300}, {151, 151}, {800, 151}, {799, 799}, {400, 400}}) {
        move({w - width, 100});
        EXPECT_EQ(chart.BoradWidth, expected) << width;
    }
    release({w - 400, 100});
    chart.Paint();
    EXPECT_EQ(chart.ChartWidth, w - 400); // the board width outlasts the repaint
}

TEST_F(BoardMouse, TabStripPressesReachTheTabs) {
    const int boardLeft = KLineChart::Width - chart.BoradWidth;
    const int y = KLineChart::Height - 5;
    chart.BoardTabWidth = 0; // before the board's tabs were painted
    press({boardLeft + 5, y});
    EXPECT_EQ(chart.HitArea, HitCode::BoardTabs);
    chart.Paint();
    ASSERT_GT(chart.BoardTabWidth, 0);
    press({boardLeft + chart.BoardTabWidth + 5, y});
    EXPECT_EQ(chart.BoardTab, TGP::BoardTabNames[1]);
    press({boardLeft + 5, y});
    EXPECT_EQ(chart.BoardTab, TGP::BoardTabNames[0]);
    // A press on the indicator tab bar selects no window.
    chart.SelectedWindow = 1;
    press({100, y});
    EXPECT_EQ(chart.HitArea, HitCode::TabBar);
    EXPECT_EQ(chart.SelectedWindow, 1);
}

TEST_F(ChartMouse, TwoAnchorLineIsPlacedByPressDragAndRelease) {
    chart.ArmDrawingTool(1, QStringLiteral("线段"));
    const QPoint a = at(60, 105);
    const QPoint b = at(80, 95);
    press(a);
    EXPECT_EQ(chart.PlacedPoints, 1);
    EXPECT_EQ(chart.NewLine->Bars[0], 60);
    EXPECT_EQ(QWidget::mouseGrabber(), &chart);
    move(b);
    EXPECT_EQ(chart.NewLine->Bars[1], 80);
    // The pointer cannot leave the plot: a point above it is taken on its top row.
    move({b.x(), -50});
    EXPECT_EQ(chart.CursorY, chart.Panes[0]->PlotRect.Top);
    EXPECT_FLOAT_EQ(chart.NewLine->Prices[1], priceAt(chart.Panes[0]->PlotRect.Top));
    // And a point right of it on its last column.
    const int lastColumn = chart.Panes[0]->PlotRect.Right - 1;
    move({chart.width() + 50, b.y()});
    EXPECT_EQ(chart.CursorX, lastColumn);
    EXPECT_EQ(chart.NewLine->Bars[1], barAt(lastColumn));
    release(b);
    EXPECT_EQ(chart.DrawMode, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_EQ(lines().size(), 1U);
    const XXLine& line = *lines()[0];
    EXPECT_EQ(line.ToolKind, 1);
    EXPECT_EQ(line.ToolName, QStringLiteral("线段"));
    EXPECT_EQ(line.PointCount, 2);
    EXPECT_EQ(line.PointsPlaced, 2);
    EXPECT_EQ(line.Bars[0], 60);
    EXPECT_EQ(line.Bars[1], 80);
    EXPECT_FLOAT_EQ(line.Prices[0], priceAt(a.y()));
    EXPECT_FLOAT_EQ(line.Prices[1], priceAt(b.y()));
    EXPECT_EQ(line.PenColor, 0x00FFFFU);
}

TEST_F(ChartMouse, ThreeAnchorToolTakesASecondPressAndRelease) {
    chart.ArmDrawingTool(5, XXLine::toolCaption(5));
    const QPoint a = at(50, 104), b = at(70, 99), c = at(75, 94);
    press(a);
    move(b);
    release(b);
    EXPECT_EQ(chart.DrawMode, 1);
    EXPECT_EQ(chart.PlacedPoints, 2);
    EXPECT_EQ(chart.NewLine->Bars[2], 70); // the third anchor starts under the pointer
    EXPECT_TRUE(lines().empty());
    press(c); // ignored
    EXPECT_EQ(chart.PlacedPoints, 2);
    move(c);
    EXPECT_EQ(chart.NewLine->Bars[2], 75);
    release(c);
    ASSERT_EQ(lines().size(), 1U);
    EXPECT_EQ(lines()[0]->Bars, (std::array<int, 3>{50, 70, 75}));
    EXPECT_EQ(lines()[0]->PointsPlaced, 3);
}

TEST_F(ChartMouse, OneAnchorToolFollowsTheMouseAndTakesTheReleasePoint) {
    chart.ArmDrawingTool(17, XXLine::toolCaption(17));
    press(at(40, 100));
    move(at(45, 101));
    EXPECT_EQ(chart.NewLine->Bars[0], 45);
    EXPECT_EQ(chart.NewLine->Bars[1], 45);
    release(at(47, 102));
    ASSERT_EQ(lines().size(), 1U);
    EXPECT_EQ(lines()[0]->Bars[0], 47);
    EXPECT_FLOAT_EQ(lines()[0]->Prices[0], priceAt(at(47, 102).y()));
}

TEST_F(ChartMouse, TextNoteTakesTheDialogsTextColourAndSize) {
    struct Case {
        const char* name;
        int result;
        QString size;
        bool added;
        QString text;
        int fontSize;
    };
    const Case cases[] = {
        {"confirmed", QDialog::Accepted, QStringLiteral("12"), true, QStringLiteral("突破"), 12},
        {"closed otherwise: the record's empty text", QDialog::Rejected, QStringLiteral("12"), true,
         QString(), 8},
        {"a size that is no number", QDialog::Accepted, QStringLiteral("大"), false, {}, 0},
    };
    for (const Case& c : cases) {
        lines().clear();
        TColor swatch = 0;
        ScopedModalRunner runner([&](QDialog& dialog) {
            auto& note = dynamic_cast<TAddStr&>(dialog);
            note.Memo1->setPlainText(QStringLiteral("突破"));
            note.Edit1->setText(c.size);
            swatch = note.FColor->Color();
            return c.result;
        });
        chart.ArmDrawingTool(24, XXLine::toolCaption(24));
        press(at(30, 100));
        if (!c.added) {
            EXPECT_THROW(release(at(30, 100)), ConversionError) << c.name;
            EXPECT_TRUE(lines().empty()) << c.name;
            EXPECT_EQ(chart.DrawMode, 0) << c.name;
            continue;
        }
        release(at(30, 100));
        ASSERT_EQ(lines().size(), 1U) << c.name;
        const XXLine& line = *lines()[0];
        EXPECT_EQ(line.NoteText, c.text) << c.name;
        EXPECT_EQ(line.FontSize, c.fontSize) << c.name;
        EXPECT_EQ(line.PenColor, c.result == QDialog::Accepted ? swatch : 0x00FFFFU) << c.name;
    }
}

// A segment from bar 50 to bar 70 placed in window 0.
class ChartLines : public ChartMouse {
protected:
    void SetUp() override {
        ChartMouse::SetUp();
        place(1, {at(50, 104), at(70, 96)});
        ASSERT_EQ(lines().size(), 1U);
        line = lines()[0].get();
    }
    QPoint middle() {
        const QPoint a = at(line->Bars[0], line->Prices[0]);
        const QPoint b = at(line->Bars[1], line->Prices[1]);
        return (a + b) / 2;
    }
    XXLine* line = nullptr;
};

TEST_F(ChartLines, DraggingTheBodyMovesEveryAnchorByWholeBarsAndByPrice) {
    hover(middle());
    ASSERT_EQ(chart.DrawMode, 5);
    EXPECT_EQ(chart.SelectedLine, line);
    EXPECT_EQ(chart.SelectedAnchor, 4);
    EXPECT_EQ(chart.cursor().shape(), Qt::SizeAllCursor);
    const QPoint start = middle();
    press(start);
    EXPECT_TRUE(line->IsSelected);
    const auto prices = line->Prices;
    const TGS& pane = *chart.Panes[0];
    const double perPixel =
        (static_cast<double>(pane.ScaleMax) - pane.ScaleMin) / pane.PlotRect.Height();
    // 7 pixels a move on 10-pixel bars: x waits for a whole bar, y moves every time.
    move(start + QPoint(7, 3));
    EXPECT_EQ(line->Bars[0], 50);
    EXPECT_EQ(chart.MouseDownX, start.x());
    move(start + QPoint(14, 6));
    EXPECT_EQ(line->Bars[0], 51);
    EXPECT_EQ(line->Bars[1], 71);
    EXPECT_EQ(chart.MouseDownX, start.x() + 14);
    EXPECT_NEAR(line->Prices[0], prices[0] - 6 * perPixel, 1e-3);
    EXPECT_NEAR(line->Prices[1], prices[1] - 6 * perPixel, 1e-3);
    release(start + QPoint(14, 6));
}

TEST_F(ChartLines, DraggingAnAnchorMovesOnlyThatAnchor) {
    const QPoint second = at(70, 96);
    hover(second);
    ASSERT_EQ(chart.SelectedAnchor, 2);
    EXPECT_EQ(chart.cursor().shape(), Qt::PointingHandCursor);
    press(second);
    move(second + QPoint(30, 0));
    EXPECT_EQ(line->Bars[0], 50);
    EXPECT_EQ(line->Bars[1], 73);
}

TEST_F(ChartLines, PressAfterHoveringOffOnlyClearsTheSelection) {
    hover(middle());
    hover({middle().x(), chart.WindowHeights[0] - 5});
    EXPECT_EQ(chart.DrawMode, 0);
    EXPECT_EQ(chart.SelectedLine, line); // outlives the hover
    const int inWindow1 = chart.WindowHeights[0] + 20;
    press({300, inWindow1});
    EXPECT_EQ(chart.SelectedLine, nullptr);
    EXPECT_EQ(chart.SelectedAnchor, -1);
    EXPECT_EQ(chart.SelectedWindow, 0);
    EXPECT_FALSE(line->IsSelected);
}

TEST_F(ChartLines, DeletingTheSelectedLineLeavesNoHandle) {
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    const QPoint where = middle();
    hover(where);
    press(where);
    release(where);
    chart.DeleteLinesCommand();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(sink.Asked.isEmpty());
    EXPECT_EQ(chart.SelectedLine, nullptr);
    EXPECT_EQ(chart.DrawMode, 0);
    // Hovering and pressing where it was touch nothing freed (the sanitizer build watches).
    hover(where);
    press(where);
    move(where + QPoint(20, 5));
    EXPECT_EQ(chart.SelectedLine, nullptr);
}

TEST_F(ChartLines, DeleteWithoutASelectionAsksBeforeClearingEveryWindow) {
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    chart.FsPricePane->DrawnLines.push_back(std::make_unique<XXLine>());
    hover(middle()); // hovered, never pressed: not selected
    sink.Answer = false;
    chart.DeleteLinesCommand();
    // The question used to come under the application's title with Yes as Enter's answer.
    const Question asked{QStringLiteral("您要删除该品种所有画线吗?"),
                         QStringLiteral("删除全部画线提示"), DefaultButton::No};
    EXPECT_EQ(sink.Asked, QList<Question>{asked});
    EXPECT_EQ(lines().size(), 1U);
    sink.Answer = true;
    chart.DeleteLinesCommand();
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(chart.FsPricePane->DrawnLines.empty());
    EXPECT_EQ(chart.SelectedLine, nullptr);
}

TEST_F(ChartLines, HiddenLinesAreNotHovered) {
    chart.ShowDrawnLines(false);
    hover(middle());
    EXPECT_EQ(chart.DrawMode, 0);
    EXPECT_EQ(chart.SelectedLine, nullptr);
}

TEST_F(ChartLines, ANewInstrumentDropsTheHandle) {
    hover(middle());
    ASSERT_EQ(chart.DrawMode, 5);
    chart.SetStock(QStringLiteral("黄金"), QStringLiteral("XAU"), 0, QStringLiteral("2409"), 1, 1,
                   1, 1, 1);
    EXPECT_EQ(chart.SelectedLine, nullptr);
    EXPECT_EQ(chart.DrawMode, 0);
    EXPECT_EQ(lines().size(), 1U); // lines belong to the window, not the instrument
}

TEST_F(ChartMouse, ContextMenuOpensOnTheRightButtonsRelease) {
    QMenu* menu = chart.ContextMenu();
    const auto click = [&](Qt::MouseButton button, QPoint p) {
        QMouseEvent down(QEvent::MouseButtonPress, p, chart.mapToGlobal(p), button, button,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &down);
        EXPECT_FALSE(menu->isVisible()); // not on the press
        QMouseEvent up(QEvent::MouseButtonRelease, p, chart.mapToGlobal(p), button, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &up);
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    };
    EXPECT_TRUE(click(Qt::RightButton, {120, 80}));
    EXPECT_FALSE(click(Qt::LeftButton, {120, 80}));
    chart.SetShowMenu(false);
    EXPECT_FALSE(click(Qt::RightButton, {130, 90}));
}

// The window system's left button over one window: every event goes the platform's way
// (modal windows block it, double clicks come from the time stamps), carrying the buttons held.
class ScreenMouse {
public:
    explicit ScreenMouse(QWindow* window) : m_window(window) {}
    // `quick`: right after the event before (a double click's second press).
    void press(QPoint at, bool quick = false) {
        m_held = Qt::LeftButton;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, quick ? 1 : kApartMs);
    }
    // Where the pointer is.
    void release() {
        m_held = Qt::NoButton;
        send(QEvent::MouseButtonRelease, m_at, Qt::LeftButton, 1);
    }
    void move(QPoint at) { send(QEvent::MouseMove, at, Qt::NoButton, 1); }

private:
    // Far enough apart that two presses make no double click.
    static constexpr int kApartMs = 2000;
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, int afterMs) {
        m_at = at;
        QTest::lastMouseTimestamp += afterMs;
        qt_handleMouseEvent(m_window, at, m_window->mapToGlobal(QPointF(at)), m_held, button,
                            type, Qt::NoModifier, QTest::lastMouseTimestamp);
        QCoreApplication::processEvents();
    }
    QWindow* m_window;
    Qt::MouseButtons m_held = Qt::NoButton;
    QPoint m_at;
};

// The chart on screen in a working folder of its own, with the history window installed.
class ChartOnScreen : public ChartMouse {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_previousHistory = SetHistoryWindow(&history);
        history.HisChart->FsServer = QStringLiteral("127.0.0.1:9");
        ChartMouse::SetUp();
        ASSERT_NE(chart.windowHandle(), nullptr);
    }
    void TearDown() override {
        SetHistoryWindow(m_previousHistory);
        QDir::setCurrent(m_previous);
    }
    // The middle of tab `name` on the tab bar.
    QPoint tab(const QString& name) {
        chart.Paint();
        int x = 0;
        for (int i = 0; i < chart.TabList.Count(); ++i) {
            const int w = chart.TabWidths[static_cast<size_t>(i)];
            if (chart.TabList[i] == name)
                return {x + w / 2, KLineChart::Height - chart.TabBarHeight / 2};
            x += w;
        }
        ADD_FAILURE() << "no tab " << name.toStdString();
        return {};
    }

    RecordingMessageSink sink;
    ScopedMessageSink scopedSink{&sink};
    Tflsfs history;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    Tflsfs* m_previousHistory = nullptr;
};

TEST_F(ChartOnScreen, APressThatOpensAModalWindowLeavesNoPressBehind) {
    ScreenMouse mouse(chart.windowHandle());
    // A click on 模板, then a press on the template tab `name`.
    const auto templateTab = [&](const QString& name) {
        mouse.press(tab(QStringLiteral("模板")));
        mouse.release();
        mouse.press(tab(name));
    };
    // Aims the crosshair at day bar 70, inside its body (strictly between low and high).
    const int dayBar = 70;
    const auto aimAtTheDayBar = [&] {
        const TGS& main = *chart.Panes[0];
        const double low = main.FindVariable(QStringLiteral("low"))->Values[dayBar];
        const double high = main.FindVariable(QStringLiteral("high"))->Values[dayBar];
        const LineLayout l = layout();
        const int x = *l.anchorX(dayBar) + 2;
        for (int y = *l.anchorY(static_cast<float>(high)) - 30;
             y < *l.anchorY(static_cast<float>(low)) + 30; ++y) {
            mouse.move({x, y});
            if (main.CursorBar == dayBar && low < main.CursorPrice && main.CursorPrice < high)
                return QPoint(x, y);
        }
        ADD_FAILURE() << "no point inside the bar";
        return QPoint(x, 0);
    };
    const struct {
        const char* name;
        QString window;
        std::function<void()> open; // ends with the press whose release the window takes
    } cases[] = {
        {"tab 另存", QStringLiteral("另存指标模板"), [&] { templateTab(QStringLiteral("另存")); }},
        {"tab 管理", QStringLiteral("指标模板管理"), [&] { templateTab(QStringLiteral("管理")); }},
        {"double click on a day bar", QStringLiteral("历史分时数据"),
         [&] {
             chart.LeftBar = 40;
             chart.SetShowCursor(false);
             // One click shows the crosshair, the double click opens the day under it.
             mouse.press({300, 150});
             mouse.release();
             const QPoint at = aimAtTheDayBar();
             mouse.press(at);
             mouse.release();
             mouse.press(at, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chart.MouseDownX = chart.MouseDownY = -1;
        chart.TabList.SetText(chart.IndicatorTabText);
        chart.TabMode = QStringLiteral("b");
        // While the window shows, the button goes up over the blocked chart; then the window is
        // cancelled.
        QString seen;
        QTimer cancel;
        cancel.setInterval(10);
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr || !modal->isVisible())
                return;
            cancel.stop();
            seen = modal->windowTitle();
            mouse.release();
            modal->reject();
        });
        cancel.start();
        c.open();
        history.Timer1.stop();
        EXPECT_EQ(seen, c.window);
        // The press used to stay behind (MouseDownX at the press), or half of it after the
        // history window (MouseDownY).
        EXPECT_EQ(chart.MouseDownX, -1);
        EXPECT_EQ(chart.MouseDownY, -1);
        // A sweep with no button held: it used to scroll one bar per 10 pixels.
        chart.LeftBar = 40;
        for (int x = 200; x <= 700; x += 25)
            mouse.move({x, 150});
        EXPECT_EQ(chart.LeftBar, 40);
        EXPECT_EQ(chart.CursorX, 700);
    }
}

TEST_F(ChartOnScreen, OnlyAMoveWithTheButtonHeldDrags) {
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, chart.mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &event);
    };
    const struct {
        const char* name;
        Qt::MouseButtons held;
        int leftBar;
    } cases[] = {
        {"button held: the drag scrolls", Qt::LeftButton, 20},
        // The release went elsewhere: a sweep with the button up used to scroll all the same.
        {"button up, release never seen", Qt::NoButton, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chart.LeftBar = 40;
        send(QEvent::MouseButtonPress, {300, 150}, Qt::LeftButton);
        for (int x = 320; x <= 500; x += 20)
            send(QEvent::MouseMove, {x, 150}, c.held);
        EXPECT_EQ(chart.LeftBar, c.leftBar);
        send(QEvent::MouseButtonRelease, {500, 150}, Qt::NoButton);
    }
}

} // namespace
