// The date and time of a bar as the K-line chart paints them, in the header of the price window,
// in the crosshair's info line and on the board that follows the mouse: exchange instruments and
// stocks show their bar times as served, the other maker markets eight hours later.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "chart/gp.h"
#include "chartsupport.h"
#include "platform/delphi.h"
#include "platform/rastercanvas.h"

namespace {

constexpr TColor kInfoRed = 0x0000FF;
constexpr TColor kBoxWhite = 0xFFFFFF;
constexpr int kBars = 40;

// Maker bar lines of `period` ending with the bar `last`, each one period after the one before.
QString BarLines(TWeekStyle period, const QDateTime& last) {
    const int minutes[] = {0, 1, 5, 15, 30, 60, 240};
    const auto p = static_cast<size_t>(period);
    QString text = QStringLiteral("kdata\r\n");
    for (int i = kBars - 1; i >= 0; --i) {
        const QDateTime at =
            p < std::size(minutes) ? last.addSecs(-60LL * minutes[p] * i) : last.addDays(-i);
        const double c = 1300 + (i % 7);
        text += at.toString(QStringLiteral("yyyyMMdd,")) +
                QStringLiteral("%1,%2,%3,%4,%5,100\r\n")
                    .arg(at.time().hour() * 100 + at.time().minute())
                    .arg(c - 1)
                    .arg(c + 2)
                    .arg(c - 3)
                    .arg(c);
    }
    return text;
}

struct Case {
    const char* market;
    TWeekStyle period;
    int time; // hhmm of the last bar, on 2026-12-13
    const char* header;
    const char* crosshair;
    const char* board; // the date on the board that follows the mouse
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.market << " period " << static_cast<int>(c.period) << " at " << c.time;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string("market") + info.param.market + "_period" +
           std::to_string(static_cast<int>(info.param.period)) + "_at" +
           std::to_string(info.param.time);
}

class BarTime : public ::testing::TestWithParam<Case> {};

TEST_P(BarTime, HeaderCrosshairAndBoardShowTheLastBarsDateAndTime) {
    const Case& c = GetParam();
    TGP chart;
    chart.KLineServer = QStringLiteral("127.0.0.1:9"); // the bars are fed below
    chart.ShowFs = false;
    chart.ShowBoard = false;
    chart.resize(1000, 600);
    chart.show();
    chart.StkName = QStringLiteral("黄金T+D");
    chart.StkLabel = QStringLiteral("AuTD");
    chart.SetZhouQi(c.period);
    // Set after the period, whose request would otherwise go to a stock's servers.
    chart.MarketType = QString::fromLatin1(c.market);
    const QDateTime last(QDate(2026, 12, 13), QTime(c.time / 100, c.time % 100), Qt::UTC);
    chart.ParseServerData(BarLines(c.period, last), chart.StkLabel);
    ASSERT_EQ(chart.KLineData->BarCount(), kBars);
    chart.Paint();

    const QString header = QString::fromLatin1(c.header);
    // Both lines start 42 pixels right of the title (the 40-pixel left strip and 2).
    const int infoX = chart.Panes[0]->TitleWidth + 42;
    EXPECT_TRUE(Shows(chart.OffscreenBitmap, chart.Font, kInfoRed, infoX, 2, header)) << c.header;
    // The same header in the picture of the window.
    QTemporaryDir dir;
    chart.SavePaneImage(dir.filePath(QStringLiteral("pane.bmp")));
    EXPECT_TRUE(Shows(chart.ImageBitmap, chart.Font, kInfoRed, infoX, 2, header)) << c.header;

    // A click turns the crosshair on; the mouse then rests on the last bar.
    chart.activateWindow();
    chart.setFocus();
    ASSERT_TRUE(WaitFor([&chart] { return chart.hasFocus(); }));
    const QPoint onLastBar(Trunc((kBars - 1 - chart.LeftBar + 0.5) * chart.Scale),
                           chart.WindowHeights[0] / 2);
    QTest::mouseClick(chart.windowHandle(), Qt::LeftButton, {}, onLastBar);
    ASSERT_TRUE(chart.GetShowCursor());
    QTest::mouseMove(chart.windowHandle(), onLastBar + QPoint(1, 0));
    QTest::mouseMove(chart.windowHandle(), onLastBar);
    ASSERT_TRUE(chart.CursorFrameShown);
    ASSERT_EQ(chart.CursorX, onLastBar.x());
    const QString label = QString::fromLatin1(c.crosshair);
    EXPECT_TRUE(Shows(chart.CursorFrame, chart.Font, kInfoRed, infoX, 2, label)) << c.crosshair;
    // The same text in the box under the bar.
    QImage scratch(1, 1, QImage::Format_RGB32);
    RasterCanvas measure(scratch);
    measure.Font() = chart.Font;
    const int halfW = measure.TextWidth(label) / 2 + 3;
    EXPECT_TRUE(Shows(chart.CursorFrame, chart.Font, kBoxWhite, chart.CursorX - halfW + 3,
                      chart.ChartHeight - 16, label))
        << c.crosshair;

    // A second click turns the crosshair off; the board then follows the mouse over the bar.
    QTest::mouseClick(chart.windowHandle(), Qt::LeftButton, {}, onLastBar);
    ASSERT_FALSE(chart.GetShowCursor());
    // 1299.5 lies inside the last bar's range, 1297 to 1302.
    const TGS& pane = *chart.Panes[0];
    const QPoint inLastBar(onLastBar.x(), pane.PlotRect.Top +
                                              Trunc((pane.ScaleMax - 1299.5) * pane.PixelsPerUnit));
    QTest::mouseMove(chart.windowHandle(), inLastBar + QPoint(0, 1));
    QTest::mouseMove(chart.windowHandle(), inLastBar);
    const QImage screen = chart.grab().toImage();
    // The board opens right of the mouse and below it, or left and above near the pane's edges.
    const QString board = QString::fromUtf8(c.board);
    int found = 0;
    for (const int x : {inLastBar.x() + 15, inLastBar.x() + 15 - 150})
        for (const int y : {inLastBar.y() + 10, inLastBar.y() - 120 + 10})
            found += Shows(screen, chart.Font, kInfoRed, x, y, board) ? 1 : 0;
    EXPECT_EQ(found, 1) << c.board;
}

// 2409 and 2407 used to read 16:00 as "2026/12/14 00:00" and 01:00 as "2026/12/13 09:00" in the
// header and 01:00 as "2026/12/14 01:00" under the crosshair; the header read a stock's 10:00 as
// 18:00 and the time 0 of a 2409 day bar as 08:00.
INSTANTIATE_TEST_SUITE_P(
    Markets, BarTime,
    ::testing::Values(
        Case{"2409", TWeekStyle::wsMin30, 1600, "2026/12/13 16:00", "2026/12/13 16:00",
             "日期:20261213 16:00"},
        Case{"2407", TWeekStyle::wsMin30, 1600, "2026/12/13 16:00", "2026/12/13 16:00",
             "日期:20261213 16:00"},
        Case{"2409", TWeekStyle::wsMin30, 100, "2026/12/13 01:00", "2026/12/13 01:00",
             "日期:20261213 01:00"},
        Case{"2407", TWeekStyle::wsMin60, 100, "2026/12/13 01:00", "2026/12/13 01:00",
             "日期:20261213 01:00"},
        Case{"2409", TWeekStyle::wsMin240, 1600, "2026/12/13 16:00", "2026/12/13 16:00",
             "日期:20261213 16:00"},
        Case{"0904", TWeekStyle::wsMin30, 1000, "2026/12/13 10:00", "2026/12/13 10:00",
             "日期:20261213 10:00"},
        Case{"2409", TWeekStyle::wsDay, 0, "2026/12/13 00:00", "2026/12/13", "日期:20261213"},
        // The other maker markets: eight hours later, the next day from 16:00 on (the board
        // used to keep the served date there).
        Case{"24", TWeekStyle::wsMin30, 1600, "2026/12/14 00:00", "2026/12/14 00:00",
             "日期:20261214 00:00"},
        Case{"24", TWeekStyle::wsMin60, 2100, "2026/12/14 05:00", "2026/12/14 05:00",
             "日期:20261214 05:00"},
        Case{"24", TWeekStyle::wsMin240, 100, "2026/12/13 09:00", "2026/12/13 09:00",
             "日期:20261213 09:00"},
        Case{"24", TWeekStyle::wsDay, 0, "2026/12/13 08:00", "2026/12/13", "日期:20261213"}),
    CaseName);

// A live quote that starts the day's last bucket appends the bar the servers label 2359, so its
// header reads as the server's bar does (it used to read "2026/12/13 08:00", a bar timed 2400).
TEST(BarTimeOfALiveBar, TheDaysLastBucketReadsAsTheServersBar) {
    struct Live {
        TWeekStyle period;
        int before;         // hhmm of the newest served bar
        const char* minute; // the quote's minute key
        const char* header; // the time shows from 30 minutes on
    };
    const Live cases[] = {
        {TWeekStyle::wsMin60, 2300, "2300", "2026/12/14 07:59"},
        {TWeekStyle::wsMin240, 2000, "2000", "2026/12/14 07:59"},
        {TWeekStyle::wsMin5, 2355, "2355", "2026/12/14"},
    };
    for (const Live& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.period));
        TGP live;
        TGP served;
        for (TGP* chart : {&live, &served}) {
            chart->KLineServer = QStringLiteral("127.0.0.1:9"); // the bars are fed below
            chart->ShowFs = false;
            chart->ShowBoard = false;
            chart->resize(1000, 600);
            chart->StkLabel = QStringLiteral("EURUSD");
            chart->SetZhouQi(c.period);
            chart->MarketType = QStringLiteral("24");
        }
        const QDate day(2026, 12, 13);
        live.ParseServerData(
            BarLines(c.period, QDateTime(day, QTime(c.before / 100, c.before % 100), Qt::UTC)),
            live.StkLabel);
        QList<QByteArray> quote(35, "1");
        quote[0] = "EURUSD";
        quote[4] = "1301";
        quote[31] = "2026-12-13";
        quote[32] = QByteArray(c.minute).insert(2, ':') + ":20";
        quote[33] = "24";
        quote[34] = c.minute;
        live.ParseServerData(QString::fromLatin1("fsjishi\r\n" + quote.join(',') + "\r\n"),
                             live.StkLabel);
        ASSERT_EQ(live.KLineData->BarCount(), kBars + 1);
        served.ParseServerData(BarLines(c.period, QDateTime(day, QTime(23, 59), Qt::UTC)),
                               served.StkLabel);
        for (TGP* chart : {&live, &served}) {
            chart->Paint();
            EXPECT_TRUE(Shows(chart->OffscreenBitmap, chart->Font, kInfoRed,
                              chart->Panes[0]->TitleWidth + 42, 2, QString::fromLatin1(c.header)))
                << (chart == &live ? "live" : "served");
        }
    }
}

} // namespace
