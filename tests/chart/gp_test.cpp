// The chart control: construction, properties, window layout, anchoring of the K-line view,
// the tab bar, the quote refresh's timer rules and the signal marks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chart/gp.h"
#include "chart/mainhooks.h"
#include "platform/windowmessage.h"
#include "chartsupport.h"

namespace {

// A port nothing listens on: requests fail at once and their replies are dropped.
const QString kDeadServer = QStringLiteral("127.0.0.1:9");

// Each test gets a fresh chart sized 1000x600. Every width, height and pixel position below is
// worked from that size.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both servers point at the dead port, so any request that a setter or a paint starts
        // fails at once and never stalls the test.
        chart.KLineServer = kDeadServer;
        chart.FsServer = kDeadServer;
        chart.resize(1000, 600);
    }

    // Bars 0..n-1 of close values into the shared K-line series, without a run.
    void feedBars(int n) {
        // The values cycle through 10..16 (i % 7). The same vector fills every column, so date and
        // time hold no real stamps. It is enough for bar counts, anchoring and painting.
        std::vector<double> values(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            values[static_cast<size_t>(i)] = 10.0 + i % 7;
        // Feeding n values gives n bars. The range checks in SetLeftBar depend on this: with 50
        // bars, 49 is the last index it accepts.
        for (const char* name : {"date", "time", "open", "high", "low", "close", "vol"})
            chart.KLineData->AddSeriesData(QString::fromLatin1(name), values, n);
    }

    // The K-line view without a request.
    void kLineView(int width, bool board = false) {
        // Turning ShowFs off switches Paint to the K-line view. The board flag decides whether the
        // 340-pixel board takes its share of the width.
        chart.ShowFs = false;
        chart.ShowBoard = board;
        chart.resize(width, 600);
        // Paint composes the frame into OffscreenBitmap right away, so the caller can read its
        // pixels and cache key straight after.
        chart.Paint();
    }

    TGP chart;
};

TEST_F(ChartTest, NewChart) {
    EXPECT_TRUE(chart.ShowFs);
    EXPECT_EQ(chart.ZhouQi, TWeekStyle::wsDay);
    EXPECT_EQ(chart.KLineData->ZhouQi, 0); // until the first period change
    EXPECT_EQ(chart.GetScale(), 10.0);
    EXPECT_EQ(chart.TechWindows, 3);
    EXPECT_EQ(chart.StkLabel, QStringLiteral("000001"));
    EXPECT_EQ(chart.GetPrevClose(), -10000000.0);
    EXPECT_EQ(chart.BoradWidth, 340);
    EXPECT_EQ(chart.BoardTab, QStringLiteral("分笔"));
    EXPECT_EQ(chart.Color, Colors::Black);
    EXPECT_TRUE(chart.ShowTab && chart.ShowBottom && chart.ShowTop && chart.ShowLeft &&
                chart.ShowRight && chart.ShowMenu && chart.ShowBoard);
    EXPECT_FALSE(chart.ShowBar3d);
    EXPECT_EQ(chart.TechCatalog.Count(), 25);
    EXPECT_EQ(chart.TechCatalog[24], QStringLiteral("PBX=瀑布线"));
    EXPECT_EQ(chart.TabList.Count(), 25);
    EXPECT_EQ(chart.TabList[2], QStringLiteral("MACD"));
    EXPECT_TRUE(chart.Panes[2]->ShowBottom);
    EXPECT_FALSE(chart.Panes[1]->ShowBottom);
    EXPECT_TRUE(chart.KLineData->IsCurrentPane);
    // The lower time-share pane reads the price pane's series, and K-line windows 1 onward read
    // KLineData's series. One feed therefore reaches every window of a view.
    EXPECT_EQ(chart.FsLowerPane->DataList, chart.FsPricePane->DataList);
    for (int i = 1; i < TGP::MaxWindows; ++i)
        EXPECT_EQ(chart.Panes[i]->DataList, chart.KLineData->DataList) << i;
    // No timer runs on a new chart. The intervals are in milliseconds and are checked before
    // anything starts the timers.
    EXPECT_FALSE(chart.QuoteTimer.isActive() || chart.RequestTimer.isActive() ||
                 chart.RepaintTimer.isActive());
    EXPECT_EQ(chart.QuoteTimer.interval(), 100);
    EXPECT_EQ(chart.RequestTimer.interval(), 100);
    EXPECT_EQ(chart.RepaintTimer.interval(), 10);
    EXPECT_EQ(chart.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(chart.WheelRollMessage, RegisterWindowMessage(QStringLiteral("MSWHEEL_ROLLMSG")));
}

// SetLeftBar accepts only 0..bar count-1. With 50 bars, 50 is refused and the earlier 0 stays,
// while 49 is taken. SetScale refuses 1.0, so the default 10 stays. It accepts 1.5 and reports it
// exactly once as csScale with the text "1.5". A refused value raises no OnChange.
TEST_F(ChartTest, SettersRefuseInvalidValues) {
    feedBars(50);
    chart.LeftBar = 1;
    chart.SetLeftBar(0);
    EXPECT_EQ(chart.LeftBar, 0);
    chart.SetLeftBar(50);
    EXPECT_EQ(chart.LeftBar, 0);
    chart.SetLeftBar(49);
    EXPECT_EQ(chart.LeftBar, 49);

    std::vector<QString> reports;
    chart.OnChange = [&reports](TGP*, TChangeStatus status, const QString& text) {
        EXPECT_EQ(status, TChangeStatus::csScale);
        reports.push_back(text);
    };
    chart.SetScale(1.0);
    EXPECT_EQ(chart.Scale, 10.0);
    chart.SetScale(1.5);
    EXPECT_EQ(chart.Scale, 1.5);
    EXPECT_EQ(reports, std::vector<QString>{QStringLiteral("1.5")});
}

// Which panes each setter reaches: every pane, or only the time-share pair.
TEST_F(ChartTest, SettersReachTheirPanes) {
    // The two time-share panes come first, then every K-line window, so `all` is MaxWindows + 2.
    std::vector<TGS*> panes{chart.FsPricePane.get(), chart.FsLowerPane.get()};
    for (auto& pane : chart.Panes)
        panes.push_back(pane.get());
    // count returns how many listed panes satisfy the predicate. Checks compare it with all,
    // MaxWindows or 1 to show which panes a setter reached.
    const auto count = [&panes](const std::function<bool(const TGS&)>& holds) {
        int n = 0;
        for (const TGS* pane : panes)
            n += holds(*pane) ? 1 : 0;
        return n;
    };
    const int all = static_cast<int>(panes.size());
    chart.SetShowBar3d(true);
    EXPECT_EQ(count([](const TGS& p) { return p.ShowBar3d; }), all);
    chart.SetKStyle(TKStyple::ksAmericia);
    EXPECT_EQ(count([](const TGS& p) { return p.KStyle == TKStyple::ksAmericia; }), all);
    chart.SetLineColor(0x123456);
    EXPECT_EQ(count([](const TGS& p) { return p.LineColor == 0x123456; }), all);
    chart.SetHigh(true);
    EXPECT_EQ(count([](const TGS& p) { return p.High; }), all);
    chart.SetShowCursor(true);
    EXPECT_EQ(count([](const TGS& p) { return p.ShowCursor; }), all);
    EXPECT_TRUE(chart.GetShowCursor() && chart.GetHigh());
    chart.SetPrevClose(7.5);
    EXPECT_EQ(count([](const TGS& p) { return p.PrevClose == 7.5; }), all);

    // Every window is set to ShowRight first. That way the check after SetShowRight(false) proves
    // the call leaves all K-line windows alone and reaches only the two time-share panes.
    for (auto& pane : chart.Panes)
        pane->ShowRight = true;
    chart.SetShowRight(false);
    EXPECT_EQ(count([](const TGS& p) { return p.ShowRight; }), TGP::MaxWindows);
    EXPECT_FALSE(chart.FsPricePane->ShowRight || chart.FsLowerPane->ShowRight);
    // These two setters reach exactly one pane each. The checks only count that pane, without
    // naming which one it is.
    chart.SetFsAll(false);
    chart.SetFsFull(true);
    EXPECT_EQ(count([](const TGS& p) { return !p.FsAll; }), 1);
    EXPECT_EQ(count([](const TGS& p) { return p.FsFull; }), 1);
    EXPECT_TRUE(!chart.GetFsAll() && chart.GetFsFull());
}

// Setting either the name or the code clears the other one, so SetStkNameAndLabel is the only call
// that keeps both.
TEST_F(ChartTest, NameAndCodeClearEachOther) {
    chart.SetStkName(QStringLiteral("黄金"));
    chart.SetStkLabel(QStringLiteral("600000"));
    EXPECT_EQ(chart.StkName, QString());
    chart.SetStkName(QStringLiteral("浦发银行"));
    EXPECT_EQ(chart.StkLabel, QString());
    chart.SetStkNameAndLabel(QStringLiteral("白银"), QStringLiteral("XAG"));
    EXPECT_EQ(chart.StkName, QStringLiteral("白银"));
    EXPECT_EQ(chart.StkLabel, QStringLiteral("XAG"));
}

TEST_F(ChartTest, TechWindowsRunNewWindowsAndKeepTheSelectionInRange) {
    feedBars(60);
    // SetTechWindows(11) and SetTechWindows(0) are both refused, and SetTechWindows(3) matches the
    // current count, so TechWindows is still 3 after all three calls.
    chart.SetTechWindows(11);
    chart.SetTechWindows(3);
    chart.SetTechWindows(0); // used to read Panes[-1]
    EXPECT_EQ(chart.TechWindows, 3);
    // Windows 3 to 5 get a formula and then have their outputs cleared. After SetTechWindows(5), a
    // filled VarList shows which windows the setter ran: the two newly shown windows 3 and 4 run,
    // and window 5 stays empty.
    for (int i = 3; i < 6; ++i)
        chart.Panes[i]->ClearProgram(), chart.Panes[i]->SetFormula(QStringLiteral("a:close;"));
    for (int i = 3; i < 6; ++i)
        chart.Panes[i]->VarList.Clear();
    chart.SetTechWindows(5);
    EXPECT_EQ(chart.TechWindows, 5);
    EXPECT_FALSE(chart.Panes[3]->VarList.IsEmpty());
    EXPECT_FALSE(chart.Panes[4]->VarList.IsEmpty());
    EXPECT_TRUE(chart.Panes[5]->VarList.IsEmpty());
    // Only the lowest visible window draws the bottom axis. With five windows that is Panes[4],
    // and Panes[2] gives it up.
    EXPECT_TRUE(chart.Panes[4]->ShowBottom);
    EXPECT_FALSE(chart.Panes[2]->ShowBottom);

    // Window 4 is selected, and then the count drops to two. The selection is clamped to the last
    // visible window, 1, which becomes current and takes the bottom axis. Window 4 loses both.
    chart.Panes[0]->IsCurrentPane = false;
    chart.SelectedWindow = 4;
    chart.Panes[4]->IsCurrentPane = true;
    chart.SetTechWindows(2);
    EXPECT_EQ(chart.SelectedWindow, 1);
    EXPECT_TRUE(chart.Panes[1]->IsCurrentPane);
    EXPECT_FALSE(chart.Panes[4]->IsCurrentPane);
    EXPECT_TRUE(chart.Panes[1]->ShowBottom);
    EXPECT_FALSE(chart.Panes[4]->ShowBottom);
}

// Every write of the frame changes the image's cache key.
TEST_F(ChartTest, KLineOnlySettersDoNotRepaintTheTimeShareView) {
    // The default view is time-share (ShowFs is true). The cache key taken here shows whether each
    // setter below composes a new frame.
    chart.Paint();
    qint64 key = chart.OffscreenBitmap.cacheKey();
    // Changing top, tab and bottom composes no frame in the time-share view, yet the flags still
    // reach the panes, including FsPricePane's top and FsLowerPane's bottom.
    chart.SetShowTop(false);
    chart.SetShowTab(false);
    chart.SetShowBottom(false);
    EXPECT_EQ(chart.OffscreenBitmap.cacheKey(), key);
    EXPECT_FALSE(chart.ShowTop || chart.FsPricePane->ShowTop || chart.KLineData->ShowTop);
    EXPECT_FALSE(chart.FsLowerPane->ShowBottom || chart.Panes[2]->ShowBottom);
    // ShowLeft does repaint in the time-share view. It reaches only the windows in use (0..2 with
    // three windows), so Panes[3] keeps its value.
    chart.SetShowLeft(false);
    EXPECT_NE(chart.OffscreenBitmap.cacheKey(), key);
    EXPECT_FALSE(chart.Panes[2]->ShowLeft);
    EXPECT_TRUE(chart.Panes[3]->ShowLeft); // windows not in use keep theirs

    // Once the K-line view is on, the same kind of setter does compose a new frame.
    chart.ShowFs = false;
    key = chart.OffscreenBitmap.cacheKey();
    chart.SetShowTop(true);
    EXPECT_NE(chart.OffscreenBitmap.cacheKey(), key);
}

// Every repainting setter composes a new frame at once; the menu switch and refused values do
// not.
TEST_F(ChartTest, RepaintingSettersComposeTheFrame) {
    // The cases run in order on one chart, so each case starts from the state the earlier ones
    // left. "TechWindows unchanged" reads the 4 set by an earlier case, and "LeftBar = bar count"
    // is refused because 50 bars were fed.
    feedBars(50);
    chart.ShowFs = false;
    chart.Paint();
    struct Case {
        const char* name;
        std::function<void(TGP&)> set;
        bool repaints;
    };
    TFont boardFont;
    boardFont.Size = 14;
    const Case cases[] = {
        {"LeftBar", [](TGP& c) { c.SetLeftBar(3); }, true},
        {"Scale", [](TGP& c) { c.SetScale(12.0); }, true},
        {"TechWindows", [](TGP& c) { c.SetTechWindows(4); }, true},
        {"PrevClose", [](TGP& c) { c.SetPrevClose(9.0); }, true},
        {"High", [](TGP& c) { c.SetHigh(true); }, true},
        {"StkName", [](TGP& c) { c.SetStkName(QStringLiteral("黄金")); }, true},
        {"StkLabel", [](TGP& c) { c.SetStkLabel(QStringLiteral("XAU")); }, true},
        {"Week", [](TGP& c) { c.SetWeek(QStringLiteral("日线")); }, true},
        {"ShowCursor", [](TGP& c) { c.SetShowCursor(false); }, true},
        {"ShowLeft", [](TGP& c) { c.SetShowLeft(true); }, true},
        {"ShowRight", [](TGP& c) { c.SetShowRight(true); }, true},
        {"ShowBoard", [](TGP& c) { c.SetShowBoard(true); }, true},
        {"ShowBar3d", [](TGP& c) { c.SetShowBar3d(true); }, true},
        {"LineColor", [](TGP& c) { c.SetLineColor(0x0000C0); }, true},
        {"FillColor", [](TGP& c) { c.SetFillColor(0x00FF00); }, true},
        {"FillStyle", [](TGP& c) { c.SetFillStyle(BackStyle::wTop); }, true},
        {"KStyle", [](TGP& c) { c.SetKStyle(TKStyple::ksAmericia); }, true},
        {"BoradWidth", [](TGP& c) { c.SetBoradWidth(300); }, true},
        // Used to schedule only a copy of the last frame, so a new board font waited for the
        // next repaint.
        {"BoardFont", [&boardFont](TGP& c) { c.SetBoardFont(boardFont); }, true},
        {"FsAll", [](TGP& c) { c.SetFsAll(false); }, true},
        {"FsFull", [](TGP& c) { c.SetFsFull(true); }, true},
        {"ShowMenu", [](TGP& c) { c.SetShowMenu(false); }, false},
        // Refused values change nothing and paint nothing.
        {"LeftBar = bar count", [](TGP& c) { c.SetLeftBar(50); }, false},
        {"Scale = 1", [](TGP& c) { c.SetScale(1.0); }, false},
        {"TechWindows = 11", [](TGP& c) { c.SetTechWindows(11); }, false},
        {"TechWindows unchanged", [](TGP& c) { c.SetTechWindows(c.TechWindows); }, false},
    };
    // A changed cache key means the setter wrote a new frame. `repaints` says whether it should.
    for (const Case& c : cases) {
        const qint64 key = chart.OffscreenBitmap.cacheKey();
        c.set(chart);
        EXPECT_EQ(chart.OffscreenBitmap.cacheKey() != key, c.repaints) << c.name;
    }
    EXPECT_EQ(chart.BoardFont, boardFont);
}

// Worked shares, with the tab bar taking 18 rows. For three windows and a 582-row layout, one
// share is 582/4 = 145, the first window gets two shares (290), and the last gets the rest (147).
// Without the tab bar it is 600/4, giving 300, 150 and 150. For ten windows, 582/11 = 52, so the
// first gets 104 and the last gets 582 - 104 - 8*52 = 62. The time-share panes always split the
// full 600 as 400 and 200.
TEST_F(ChartTest, LayoutShares) {
    struct Case {
        int windows;
        bool tab;
        std::vector<int> heights;
        int price, lower, layout;
    };
    const Case cases[] = {
        {3, true, {290, 145, 147}, 400, 200, 582},
        {3, false, {300, 150, 150}, 400, 200, 600},
        {1, true, {582}, 600, -1, 582},
        {10, true, {104, 52, 52, 52, 52, 52, 52, 52, 52, 62}, 400, 200, 582},
    };
    for (const Case& c : cases) {
        chart.TechWindows = c.windows;
        chart.ShowTab = c.tab;
        // Resetting the lower height to -1 lets the one-window case show that LayoutShares leaves
        // it untouched there.
        chart.FsLowerHeight = -1;
        chart.LayoutShares();
        EXPECT_EQ(
            std::vector<int>(chart.WindowHeights.begin(), chart.WindowHeights.begin() + c.windows),
            c.heights)
            << c.windows;
        EXPECT_EQ(chart.FsPriceHeight, c.price);
        EXPECT_EQ(chart.FsLowerHeight, c.lower); // one window: the lower height stays
        EXPECT_EQ(chart.LayoutHeight, c.layout);
    }
}

// A period change drops the fed bars. The windows get the new period's code (8 for weeks) and the
// caption changes. The tick style (wsFenBi) clears the caption and also empties the bars.
TEST_F(ChartTest, PeriodChangeEmptiesTheWindowsAndSetsTheCaption) {
    feedBars(30);
    chart.SetZhouQi(TWeekStyle::wsWeek);
    EXPECT_EQ(chart.Week, QStringLiteral("周线"));
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
    EXPECT_EQ(chart.Panes[5]->ZhouQi, 8);
    feedBars(30);
    chart.SetZhouQi(TWeekStyle::wsFenBi);
    EXPECT_EQ(chart.Week, QString());
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
}

// With the board on, the chart width is 1000 - 340 = 660. At 345 the width comes to 5, and Paint
// then keeps the last 1000x600 frame instead of making a new one.
TEST_F(ChartTest, BoardNarrowsTheChartAndNarrowChartsPaintNothing) {
    chart.Paint();
    EXPECT_EQ(chart.ChartWidth, 660);
    EXPECT_EQ(chart.OffscreenBitmap.size(), QSize(1000, 600));

    chart.resize(345, 100);
    chart.Paint();
    EXPECT_EQ(chart.ChartWidth, 5);
    EXPECT_EQ(chart.OffscreenBitmap.size(), QSize(1000, 600)); // the last frame stays
}

// A width change or a zoom keeps the bar at the right edge; too wide bars are halved once.
TEST_F(ChartTest, KLineAnchoring) {
    // At width 800 with no board, the plot is 760 pixels, so scale 10 shows 76 bars and the right
    // edge sits at bar 176. Width 600 shows 56 bars, so LeftBar becomes 176 - 56 = 120. Scale 15
    // shows 50 bars, giving 126. At scale 300 fewer than four bars fit, so the scale halves once
    // to 150, which shows 5 bars, giving 171. Scale 2 shows 380 bars, and 176 - 380 is clamped to
    // 0.
    feedBars(400);
    kLineView(800);
    chart.LeftBar = 100;
    chart.Paint();
    // PaintedLeftBar and PaintedScale keep the values the last paint drew with. The next paint's
    // re-anchoring starts from them.
    EXPECT_EQ(chart.PaintedLeftBar, 100);
    EXPECT_EQ(chart.VisibleBars(), 76);

    chart.resize(600, 600);
    chart.Paint();
    EXPECT_EQ(chart.LeftBar, 120); // 100 + 76 - 56

    chart.resize(800, 600);
    chart.Paint();
    EXPECT_EQ(chart.LeftBar, 100);
    chart.Scale = 15.0;
    chart.Paint();
    EXPECT_EQ(chart.LeftBar, 126); // 100 + 76 - 50
    EXPECT_EQ(chart.PaintedScale, 15.0);

    chart.Scale = 300.0;
    chart.Paint();
    EXPECT_EQ(chart.Scale, 150.0);
    EXPECT_EQ(chart.LeftBar, 126 + 50 - 5);

    chart.LeftBar = 3;
    chart.Scale = 2.0;
    chart.Paint();
    EXPECT_EQ(chart.LeftBar, 0); // 3 + 5 - 380 is clamped
}

// Used to throw from every paint once a bar width of 2^32 or more had been accepted, so the
// chart never drew again; such a width is halved like any other, one paint at a time.
TEST_F(ChartTest, HugeBarWidthIsHalvedNotFatal) {
    // Because the setter paints, SetScale already halves 1e10 once, to 5e9. Each further paint
    // halves once more. The loop stops when four bars fit, or after 64 paints. The last halving
    // started above 760/4 = 190, so it ends above 95.
    feedBars(400);
    kLineView(800);
    chart.SetScale(1e10);
    EXPECT_EQ(chart.Scale, 5e9);
    int paints = 1;
    while (chart.VisibleBars() < 4 && paints < 64) {
        chart.Paint();
        ++paints;
    }
    EXPECT_GE(chart.VisibleBars(), 4);
    EXPECT_GT(chart.Scale, 760.0 / 8); // halving stopped as soon as four bars fit
}

// The first tab measures 40 pixels. The pixel 16 rows above the bottom, inside that tab, carries
// the mode button's color.
TEST_F(ChartTest, TabBarStopsAtTheRightEdgeAndDrawsTheModeButton) {
    kLineView(1000);
    EXPECT_EQ(chart.TabWidths[0], 40);
    const QColor button = chart.OffscreenBitmap.pixelColor(37, 600 - 16);
    EXPECT_EQ(FromQColor(button), 0x0000FFu);

    // Zeroing the widths leaves nonzero values only on the tabs the 200-pixel layout measured. The
    // walk adds up the tabs that fit. The tab that did not fit may still carry a width, but the
    // tab after it must stay 0.
    chart.TabWidths.fill(0);
    kLineView(200);
    int drawn = 0;
    int x = 0;
    while (drawn < chart.TabList.Count() && chart.TabWidths[drawn] > 0 &&
           x + chart.TabWidths[drawn] <= 200)
        x += chart.TabWidths[drawn++];
    EXPECT_GT(drawn, 1);
    EXPECT_LT(drawn, chart.TabList.Count());
    EXPECT_EQ(chart.TabWidths[drawn + 1], 0); // the walk stopped at the tab that did not fit
}

// The time-share view measures no tab. With the board off, the full 1000-pixel width is used.
TEST_F(ChartTest, TimeShareViewDrawsNoTabBar) {
    chart.ShowBoard = false;
    chart.Paint();
    EXPECT_EQ(chart.TabWidths[0], 0);
    EXPECT_EQ(chart.LastChartWidth, 1000);
}

// With DrawMode 1, a tool kind and one placed point, the paint frames window 1's plot in the pen
// color, starting at its top-left corner, and passes the point count to NewLine. With zero points,
// no frame is drawn.
TEST_F(ChartTest, LineBeingPlacedIsFramedAlongItsWindow) {
    feedBars(100);
    kLineView(1000);
    chart.SelectedWindow = 1;
    chart.DrawMode = 1;
    chart.NewLine->ToolKind = 1;
    chart.NewLine->PenColor = 0x00FF00;
    chart.PlacedPoints = 1;
    chart.Paint();
    const TRect plot = chart.Panes[1]->PlotRect;
    ASSERT_GT(plot.Right, plot.Left);
    EXPECT_EQ(FromQColor(chart.OffscreenBitmap.pixelColor(plot.Left, plot.Top)), 0x00FF00u);
    EXPECT_EQ(chart.NewLine->PointsPlaced, 1);
    chart.PlacedPoints = 0;
    chart.Paint();
    EXPECT_NE(FromQColor(chart.OffscreenBitmap.pixelColor(plot.Left, plot.Top)), 0x00FF00u);
}

TEST_F(ChartTest, CursorOutsideThePlotIsForgottenUnlessItIsTheKeyboardCrosshair) {
    // The plot spans x 40..620. The cursor is forgotten (reset to -1) at x 700 (past the chart),
    // 20 (left strip) and 630 (right strip), but kept at 300. A y of -2 marks the keyboard
    // crosshair, which is kept even when x is outside.
    chart.ShowBoard = true; // chart width 660, side strips 40
    struct Case {
        int x, y;
        bool kept;
    };
    for (const Case c : {Case{700, 100, false}, Case{700, -2, true}, Case{20, 100, false},
                         Case{630, 100, false}, Case{300, 100, true}, Case{20, -2, true}}) {
        chart.CursorX = c.x;
        chart.CursorY = c.y;
        chart.Paint();
        EXPECT_EQ(chart.CursorX, c.kept ? c.x : -1) << c.x << "," << c.y;
        EXPECT_EQ(chart.CursorY, c.kept ? c.y : -1) << c.x << "," << c.y;
    }
}

// The override feeds LoadSignals the text under test. ScopedMainHooks installs it only for the
// test's scope.
class Signals : public MainWindowHooks {
public:
    QString SignalText() const override { return Text; }
    QString Text;
};

// Each line holds tech name, code, period, date, time and note. Only lines matching TechName,
// StkLabel and the chart's period are kept (1h for wsMin60, 1d for wsDay). Times are cut to the
// hour, so 1035 becomes 1000 and 0905 becomes 0900, and notes are cut to 100 characters. Empty
// text and "nodata" leave the earlier list in place.
TEST_F(ChartTest, LoadSignals) {
    Signals hooks;
    ScopedMainHooks scoped(&hooks);
    chart.StkLabel = QStringLiteral("XAU");
    chart.KLineData->TechName = QStringLiteral("sig");
    const QString longNote(150, QLatin1Char('n'));
    hooks.Text = QStringLiteral("sig,XAU,1h,20130716,1035,buy\r\n"
                                "sig,XAG,1h,20130716,1100,other code\r\n"
                                "sig,XAU,1d,20130716,0000,other period\r\n"
                                "sig,XAU,1h,20130717,0905,") +
                 longNote;
    chart.ZhouQi = TWeekStyle::wsMin60;
    chart.LoadSignals();
    ASSERT_EQ(chart.KLineData->SignalList.Count(), 2);
    EXPECT_EQ(chart.KLineData->SignalList[0], QStringLiteral("20130716,1000,buy"));
    EXPECT_EQ(chart.KLineData->SignalList[1],
              QStringLiteral("20130717,0900,") + longNote.left(100));

    chart.ZhouQi = TWeekStyle::wsDay;
    chart.LoadSignals();
    ASSERT_EQ(chart.KLineData->SignalList.Count(), 1);
    EXPECT_EQ(chart.KLineData->SignalList[0], QStringLiteral("20130716,0000,other period"));

    for (const char* none : {"", "nodata"}) {
        hooks.Text = QString::fromLatin1(none);
        chart.LoadSignals();
        EXPECT_EQ(chart.KLineData->SignalList.Count(), 1) << none;
    }
}

// RefreshQuote does nothing while the widget is hidden. Once shown, it starts QuoteTimer at
// MakerQuoteMs, and while QuotePaused it stops the timer.
TEST_F(ChartTest, QuoteRefreshTimerRules) {
    chart.QuoteTimer.stop();
    chart.RefreshQuote(); // hidden: nothing happens
    EXPECT_FALSE(chart.QuoteTimer.isActive());

    chart.show();
    chart.RefreshQuote();
    EXPECT_TRUE(chart.QuoteTimer.isActive());
    EXPECT_EQ(chart.QuoteTimer.interval(), TGP::MakerQuoteMs);

    chart.QuotePaused = true;
    chart.RefreshQuote();
    EXPECT_FALSE(chart.QuoteTimer.isActive());
}

// With a signal formula loaded, RefreshQuote in the K-line view rebuilds the marks and finds the
// single matching line. In the time-share view the list ends up empty.
TEST_F(ChartTest, QuoteRefreshRebuildsSignalsOnlyInTheKLineViewOfASignalFormula) {
    Signals hooks;
    hooks.Text = QStringLiteral("sig,000001,1d,20130716,0000,mark");
    ScopedMainHooks scoped(&hooks);
    chart.show();
    ASSERT_TRUE(chart.KLineData->SetFormula(QStringLiteral("TECHNAME=*sig\r\nc1:close;")));
    chart.KLineData->TechName = QStringLiteral("sig");
    chart.ShowFs = false;
    chart.RefreshQuote();
    EXPECT_EQ(chart.KLineData->SignalList.Count(), 1);
    chart.ShowFs = true;
    chart.RefreshQuote();
    EXPECT_EQ(chart.KLineData->SignalList.Count(), 0);
}

} // namespace
