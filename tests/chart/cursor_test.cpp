// The crosshair pass and the board on a chart: what the pass draws over the composed frame and
// what it leaves alone, the cursor price, a cursor outside the bars or the chart, narrow charts;
// the board's layout fields and its tick list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chart/gp.h"
#include "chartfixture.h"

namespace {

constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBoxBlue = 0xFF0000;

TColor pixel(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}

// Pixels where the crosshair frame differs from the composed frame inside `area`.
int changed(const TGP& chart, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (chart.CursorFrame.pixel(x, y) != chart.OffscreenBitmap.pixel(x, y))
                ++n;
    return n;
}

class Crosshair : public ::testing::Test {
protected:
    void point(int x, int y) {
        chart.CursorX = x;
        chart.CursorY = y;
    }
    KLineChart fixture;
    TGP& chart = fixture.chart;
};

TEST_F(Crosshair, DrawsOverACopyOfTheComposedFrame) {
    chart.SetShowCursor(true);
    const qint64 composed = chart.OffscreenBitmap.cacheKey();
    const int x = 500;
    const int y = chart.WindowHeights[0] / 2;
    point(x, y);
    chart.PaintCursor();
    EXPECT_EQ(chart.OffscreenBitmap.cacheKey(), composed); // no new composition
    ASSERT_TRUE(chart.CursorFrameShown);
    // The two lines, white, through the point.
    EXPECT_EQ(pixel(chart.CursorFrame, x, y + 40), kWhite);
    EXPECT_EQ(pixel(chart.CursorFrame, 200, y), kWhite);
    // The value box on the scale strip and the date box under the bar.
    EXPECT_EQ(pixel(chart.CursorFrame, chart.ChartWidth - 20, y - 5), kBoxBlue);
    int blue = 0;
    for (int bx = x - 30; bx < x + 30; ++bx)
        blue += pixel(chart.CursorFrame, bx, chart.ChartHeight - 3) == kBoxBlue ? 1 : 0;
    EXPECT_GT(blue, 30);
    // The info line along the top and the legend values of every window.
    const int infoX = chart.Panes[0]->TitleWidth + 42;
    EXPECT_GT(changed(chart, QRect(infoX, 2, 300, 12)), 50);
    int top = 0;
    for (int i = 0; i < chart.TechWindows; ++i) {
        TGS& pane = *chart.Panes[static_cast<size_t>(i)];
        const int row = i == 0 ? top + 18 : top + 2;
        EXPECT_GT(changed(chart, QRect(pane.TechNameWidth + 43, row, 200, 12)), 20) << i;
        top += chart.WindowHeights[static_cast<size_t>(i)];
    }
    // The price under the cursor, from the window's last scale.
    TGS& main = *chart.Panes[0];
    EXPECT_LT(main.CursorPrice, main.ScaleMax);
    EXPECT_GT(main.CursorPrice, main.ScaleMin);

    // The next pass at another point starts again from the composed frame.
    point(300, y + 20);
    chart.PaintCursor();
    EXPECT_NE(pixel(chart.CursorFrame, x, y + 40), kWhite);
}

TEST_F(Crosshair, CursorPriceFollowsTheMouseButNotTheKeys) {
    chart.SetShowCursor(true);
    TGS& main = *chart.Panes[0];
    const int upper = chart.WindowHeights[0] / 3;
    const int lower = chart.WindowHeights[0] * 2 / 3;
    point(400, upper);
    chart.PaintCursor();
    const float high = main.CursorPrice;
    point(400, lower);
    chart.PaintCursor();
    const float low = main.CursorPrice;
    EXPECT_GT(high, low);
    // Rows further down mean lower values, by the window's pixels per unit.
    EXPECT_NEAR(high - low, (lower - upper) / main.PixelsPerUnit, 0.001);
    point(400, -2);
    chart.PaintCursor();
    EXPECT_EQ(main.CursorPrice, low);
}

TEST_F(Crosshair, OutsideTheChartShowsTheComposedFrame) {
    chart.SetShowCursor(true);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {chart.ChartWidth, 50}, {100, chart.ChartHeight - 20}, {5000, 5000}}) {
        point(x, y);
        chart.PaintCursor();
        EXPECT_FALSE(chart.CursorFrameShown) << x << "," << y;
    }
    // With the crosshair off the frame is shown as composed.
    chart.SetShowCursor(false);
    EXPECT_FALSE(chart.CursorFrameShown);
}

TEST_F(Crosshair, NoBarUnderTheCursorDrawsNoInfoLine) {
    // Few bars: the right part of the window lies past the last bar.
    KLineChart few(30);
    TGP& c = few.chart;
    c.SetShowCursor(true);
    c.CursorX = 800;
    c.CursorY = c.WindowHeights[0] / 2;
    ASSERT_GE(c.LeftBar + 80, c.KLineData->BarCount());
    c.PaintCursor();
    const int infoX = c.Panes[0]->TitleWidth + 42;
    EXPECT_EQ(changed(c, QRect(infoX, 2, 400, 12)), 0);
    // The lines are drawn, the date box under them is not.
    EXPECT_GT(changed(c, QRect(800, 100, 1, 100)), 90);
    EXPECT_EQ(changed(c, QRect(700, c.ChartHeight - 19, 200, 18)), 0);
}

TEST_F(Crosshair, NarrowChartsAndBrokenNumbersDrawWhatTheyCan) {
    for (const int width : {10, 60, 80, 81, 120}) {
        for (const bool timeShare : {true, false}) {
            SCOPED_TRACE(width);
            chart.ShowFs = timeShare;
            chart.resize(width, 300);
            chart.SetShowCursor(true);
            chart.CursorX = width / 2;
            chart.CursorY = 50;
            chart.PaintChart();
            chart.PaintCursor();
            chart.CursorX = 41;
            chart.PaintCursor();
        }
    }
    chart.resize(600, 400);
    chart.ShowFs = false;
    chart.Paint();
    chart.Panes[0]->PixelsPerUnit = std::numeric_limits<double>::quiet_NaN();
    chart.Panes[0]->ScaleMax = std::numeric_limits<float>::infinity();
    chart.CursorX = 100;
    chart.CursorY = 50;
    chart.PaintCursor();
    EXPECT_TRUE(chart.CursorFrameShown);
    chart.Scale = 1e-300;
    chart.PaintCursor();
    EXPECT_TRUE(chart.CursorFrameShown);
}

TEST(Board, LayoutFieldsFollowTheMarket) {
    KLineChart fixture(30, true);
    TGP& chart = fixture.chart;
    const auto listTop = [&](const char* market) {
        chart.BoardInfo.MarketType = QString::fromLatin1(market);
        chart.Paint();
        return chart.BoardListTop;
    };
    const int plain = listTop("24");
    const int volume = listTop("2409");
    const int stock = listTop("0904");
    const int rh = volume - plain; // one row of the quote block
    EXPECT_GT(rh, 10);
    EXPECT_EQ(listTop("2407"), plain);
    // Ten rows of the book and its three separator pixels.
    EXPECT_EQ(stock - volume, 10 * rh + 3);
    EXPECT_GT(chart.BoardTabWidth, 0);

    chart.BoardInfo.LastPrice = 4000;
    chart.Paint();
    EXPECT_EQ(chart.PriceFormat, QStringLiteral("%8.0f"));
    chart.BoardInfo.LastPrice = 1.99F;
    chart.Paint();
    EXPECT_EQ(chart.PriceFormat, QStringLiteral("%8.4f"));
}

TEST(Board, TickListFillsTheRowsThatFit) {
    KLineChart fixture(30, true);
    TGP& chart = fixture.chart;
    chart.BoardInfo.MarketType = QStringLiteral("2409");
    chart.BoardInfo.PrevClosePrice = 10;
    chart.Paint();
    const int boardLeft = chart.ChartWidth;
    const QRect list(boardLeft + 1, chart.BoardListTop, chart.BoradWidth - 2,
                     KLineChart::Height - chart.TabBarHeight - chart.BoardListTop - 2);
    const int empty = drawnPixels(chart.OffscreenBitmap, list, chart.Color);
    EXPECT_EQ(empty, 0);
    for (int i = 0; i < 200; ++i)
        chart.TickList.push_back({QStringLiteral("10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                                  10.0F + static_cast<float>(i % 3),
                                  100,
                                  {}});
    chart.Paint();
    // Rows down to the strip: the lowest row band has text, the band under the strip line too.
    const int withTicks = drawnPixels(chart.OffscreenBitmap, list, chart.Color);
    EXPECT_GT(withTicks, 1000);
    const QRect lastRows(list.left(), list.bottom() - 40, list.width(), 40);
    EXPECT_GT(drawnPixels(chart.OffscreenBitmap, lastRows, chart.Color), 50);
    // An empty tab shows no list.
    chart.BoardTab.clear();
    chart.Paint();
    EXPECT_EQ(drawnPixels(chart.OffscreenBitmap, list, chart.Color), 0);
}

} // namespace
