// Hit regions of the chart: codes at the edges of every rectangle for the K-line, one-window
// and time-share layouts, the pointer shapes and the window splitter a drag starts from.
#include <gtest/gtest.h>

#include "chart/hitregion.h"

namespace {

// 1000 x 600 with a 340-pixel board whose list starts at 300; three K-line windows.
HitLayout kLineLayout() {
    HitLayout l;
    l.Width = 1000;
    l.Height = 600;
    l.ShowLeft = true;
    l.ShowRight = true;
    l.ShowBoard = true;
    l.BoardWidth = 340;
    l.BoardListTop = 300;
    l.ShowTab = true;
    l.TechWindows = 3;
    // The heights sum to 290 + 145 + 147 = 582, the row where the tests expect the tab bar and the
    // board's tab strip to start. Window 1 then begins at row 290 and window 2 at row 435.
    l.WindowHeights = {290, 145, 147};
    return l;
}

// Each Case is one probe point: the code ClassifyPoint must return there, and whether that hit
// clears the cursor. Since clears defaults to false, only the board cases set it.
struct Case {
    const char* name;
    int x, y;
    unsigned char code;
    bool clears = false;
};

// Every case is checked with EXPECT rather than ASSERT, so one wrong code does not stop the rest.
// Each failure names the case and its point.
void expectCodes(const HitLayout& layout, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const HitResult hit = ClassifyPoint(layout, c.x, c.y);
        EXPECT_EQ(hit.Code, c.code) << c.name << " (" << c.x << "," << c.y << ")";
        EXPECT_EQ(hit.ClearsCursor, c.clears) << c.name;
    }
}

// Window 1 spans rows 290 to 434. Its splitter takes row 290 and the row above it, 289. Column 39
// lies in the 40-pixel left strip, so the splitter stops short of it.
TEST(HitRegion, KLineWindowsBoardAndTabBar) {
    // The chart area ends at 1000 - 340 - 2 = 658; the board's edge splitter covers 659 and 660.
    expectCodes(kLineLayout(),
                {
                    {"board", 661, 10, HitCode::Board, true},
                    {"board edge on the board's first column", 660, 10, HitCode::BoardEdge, true},
                    {"board edge left of the board", 659, 10, HitCode::BoardEdge},
                    {"board above its list", 700, 299, HitCode::Board, true},
                    {"board list from its top row", 700, 300, HitCode::BoardList, true},
                    {"board list's last row", 700, 581, HitCode::BoardList, true},
                    {"board tab strip", 700, 582, HitCode::BoardTabs, true},
                    {"window 0", 657, 10, HitCode::Window0},
                    {"right of the chart area", 658, 10, HitCode::None},
                    {"window 0's top row", 100, 0, HitCode::None},
                    {"window 0's first row", 100, 1, HitCode::Window0},
                    {"splitter above window 1", 100, 289, HitCode::WindowSplitter},
                    {"splitter on window 1's top", 100, 290, HitCode::WindowSplitter},
                    {"splitter left of the strip", 39, 290, HitCode::None},
                    {"window 1", 100, 291, HitCode::Window0 + 1},
                    {"window 2", 100, 500, HitCode::Window0 + 2},
                    {"window 2's bottom row", 100, 581, HitCode::None},
                    {"tab bar", 100, 582, HitCode::TabBar},
                    {"tab bar ends before the right strip", 618, 590, HitCode::None},
                });
}

// Row 590 sits below window 2's last row, 581, so with the tab bar hidden nothing claims it.
TEST(HitRegion, TabBarOnlyWhileShown) {
    HitLayout l = kLineLayout();
    l.ShowTab = false;
    expectCodes(l, {{"no tab bar", 100, 590, HitCode::None}});
}

TEST(HitRegion, OneWindowIsEverythingOffTheBoard) {
    HitLayout l = kLineLayout();
    // With a single window, that window also takes the top row, the tab bar rows and the gap
    // column 658. The board and its edge keep their own codes.
    l.TechWindows = 1;
    expectCodes(l, {
                       {"top row", 100, 0, HitCode::Window0},
                       {"where the tab bar would be", 100, 590, HitCode::Window0},
                       {"between chart and board", 658, 10, HitCode::Window0},
                       {"board", 700, 10, HitCode::Board, true},
                       {"board edge", 659, 10, HitCode::BoardEdge},
                   });
}

TEST(HitRegion, TimeSharePanesAndTheirSplitter) {
    HitLayout l = kLineLayout();
    l.ShowFs = true;
    // With a price height of 400, the splitter covers rows 399 and 400 and reaches column 0. The
    // panes themselves sit between the side strips, and the lower pane runs down to the last row,
    // 599.
    l.FsPriceHeight = 400;
    l.FsPriceShowRight = true;
    // The panes run from the left strip (40) to 658 - 40.
    expectCodes(l, {
                       {"price pane", 40, 10, HitCode::FsPrice},
                       {"left strip", 39, 10, HitCode::None},
                       {"price pane's last column", 617, 10, HitCode::FsPrice},
                       {"right strip", 618, 10, HitCode::None},
                       {"price pane above the splitter", 100, 398, HitCode::FsPrice},
                       {"splitter", 100, 399, HitCode::FsSplitter},
                       {"splitter from column 0", 5, 400, HitCode::FsSplitter},
                       {"lower pane", 100, 401, HitCode::FsLower},
                       {"lower pane's last row", 100, 599, HitCode::FsLower},
                       {"board", 700, 10, HitCode::Board, true},
                   });
}

TEST(HitRegion, PointerShapes) {
    // Only splitters change the pointer. Window and time-share splitters give VerticalSplit and
    // the board edge gives HorizontalSplit. The loop then samples other codes for Default.
    EXPECT_EQ(CursorOfRegion(HitCode::FsSplitter), HitCursor::VerticalSplit);
    EXPECT_EQ(CursorOfRegion(HitCode::WindowSplitter), HitCursor::VerticalSplit);
    EXPECT_EQ(CursorOfRegion(HitCode::BoardEdge), HitCursor::HorizontalSplit);
    for (const unsigned char code : {HitCode::None, HitCode::FsPrice, HitCode::Window0,
                                     HitCode::Board, HitCode::BoardTabs, HitCode::TabBar})
        EXPECT_EQ(CursorOfRegion(code), HitCursor::Default) << int(code);
}

TEST(HitRegion, WindowSplitterAPressStartsOn) {
    const HitLayout l = kLineLayout();
    // The result is the index of the window below the splitter. Row 289 is just above window 1's
    // top at 290, and row 435 is window 2's top, 290 + 145. Row 300 lies inside window 1, so it
    // gives nothing.
    EXPECT_EQ(WindowSplitterAt(l, 0, 289), 1);
    EXPECT_EQ(WindowSplitterAt(l, 10, 435), 2);
    EXPECT_EQ(WindowSplitterAt(l, 10, 300), std::nullopt);
    EXPECT_EQ(WindowTop(l, 2), 435);
    // Heights past the window count are never read.
    HitLayout one = l;
    one.TechWindows = 1;
    // The copied heights still list 290 for window 1, yet with one window, row 289 finds no
    // splitter.
    EXPECT_EQ(WindowSplitterAt(one, 10, 289), std::nullopt);
}

} // namespace
