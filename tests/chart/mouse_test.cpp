// The chart's mouse: window selection, board-edge and K-line drags, placing drawn lines anchor
// by anchor (two, three and one anchor, the text note), hovering, selecting, dragging and
// deleting them, the tab strips and the context menu on release.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "chart/addstring.h"
#include "chart/flatgp.h"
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

} // namespace
