// The maker servers' replies fed into a chart: board, ticks, K-line and time-share series, the
// live merge of quotes for every period, and the tick rebuild from the store.
#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "chart/boardtext.h"
#include "chart/gp.h"
#include "chart/mainhooks.h"
#include "chart/parse_maker.h"
#include "chartsupport.h"
#include "marketdata/imgss.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

const QString kCode = QStringLiteral("AuTD");

struct Quote {
    const char* last = "1285.3";
    const char* volume = "1000";
    const char* time = "10:15:30";
    const char* minuteKey = "1015";
    const char* date = "2013-07-16";
    const char* book = "1";
    const char* market = "2409";
    const char* prevClose = "1279";
};

// A 35-field quote line as the store hands it out.
QByteArray quoteLine(const Quote& q) {
    QList<QByteArray> f(35, q.book);
    f[0] = kCode.toUtf8();
    f[1] = "gold";
    f[2] = "1280";
    f[3] = q.prevClose;
    f[4] = q.last;
    f[5] = "1290";
    f[6] = "1270";
    f[9] = q.volume;
    f[10] = "7";
    f[11] = "1285.1"; // buy price 1
    f[21] = "11";     // buy volume 1
    f[16] = "1285.5"; // sell price 1
    f[26] = "22";     // sell volume 1
    f[31] = q.date;
    f[32] = q.time;
    f[33] = q.market;
    f[34] = q.minuteKey;
    return f.join(',');
}

QByteArray quoteText(const Quote& q) {
    return "fsjishi\r\n" + quoteLine(q) + "\r\n";
}

QByteArray barText(std::initializer_list<std::pair<int, int>> dateTimes) {
    QByteArray text = "kdata\r\n";
    double close = 10;
    for (const auto& [date, time] : dateTimes) {
        text += QByteArray::number(date) + ',' + QByteArray::number(time) + ",10,12,8," +
                QByteArray::number(close) + ",100\r\n";
        close += 1;
    }
    return text;
}

class ParseServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.resize(1000, 600);
        chart.StkLabel = kCode;
    }
    double last(const char* name) const {
        const Tbian* s = chart.KLineData->FindVariable(QString::fromLatin1(name));
        return s == nullptr || s->ValueCount == 0 ? -1 : s->Values[s->ValueCount - 1];
    }
    double fsLast(const char* name) const {
        const Tbian* s = chart.FsPricePane->FindVariable(QString::fromLatin1(name));
        return s == nullptr || s->ValueCount == 0 ? -1 : s->Values[s->ValueCount - 1];
    }
    int fsCount() const {
        const Tbian* s = chart.FsPricePane->FindVariable(QStringLiteral("close"));
        return s == nullptr ? 0 : s->ValueCount;
    }
    TGP chart;
};

TEST_F(ParseServerTest, TextsForAnotherCodeOrWithoutPayloadAreDropped) {
    const QByteArray bars = barText({{20130716, 930}});
    chart.ParseServerData(bars, QStringLiteral("AgTD"));
    chart.ParseServerData(QByteArray("kdata"), kCode);
    chart.ParseServerData(QByteArray("  \r\n "), kCode);
    chart.ParseServerData(quoteText({}), QStringLiteral("AgTD"));
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
    EXPECT_EQ(chart.BoardInfo.LastPrice, 0.0F);
    EXPECT_TRUE(chart.TickList.empty());
    chart.ParseServerData(QString::fromUtf8(bars), kCode);
    EXPECT_EQ(chart.KLineData->BarCount(), 1);
}

TEST_F(ParseServerTest, KDataReplacesTheBarsAndRunsTheWindows) {
    chart.ZhouQi = TWeekStyle::wsMin5;
    chart.ShowFs = false;
    chart.ParseServerData(barText({{20130716, 930}, {20130716, 935}, {20130716, 2400}}), kCode);
    EXPECT_EQ(chart.KLineData->BarCount(), 2);
    EXPECT_EQ(chart.Week, QStringLiteral("5分钟线"));
    EXPECT_EQ(last("close"), 11);
    EXPECT_EQ(last("amount"), 0);
    EXPECT_EQ(last("vol"), 100);
    // Every window in use ran its formula over the new bars (window 0 holds MA).
    ASSERT_NE(chart.Panes[0]->FindVariable(QStringLiteral("ma5")), nullptr);
    EXPECT_EQ(chart.Panes[0]->FindVariable(QStringLiteral("ma5"))->ValueCount, 2);
    EXPECT_EQ(chart.RedrawPending, 1);

    // A damaged text ends before anything is cleared.
    EXPECT_THROW(chart.ParseServerData(QByteArray("kdata\r\n20130717,0930,x,1,1,1,1\r\n"), kCode),
                 ConversionError);
    EXPECT_EQ(chart.KLineData->BarCount(), 2);

    // The view moves to the newest bars; while all fit, the first bar shown is negative (the
    // K-line paint anchors it, so this shows in the time-share view).
    chart.ShowFs = true;
    chart.ParseServerData(barText({{20130716, 930}, {20130716, 935}}), kCode);
    EXPECT_EQ(chart.LeftBar, 2 - chart.VisibleBars());
    EXPECT_LT(chart.LeftBar, 0);
}

TEST_F(ParseServerTest, FsDataFillsTheTimeSharePanes) {
    chart.BoardInfo.PrevClosePrice = 1279;
    chart.ParseServerData(QByteArray("fsdata\r\n"
                                     "20130716,0000,1,1,1,1280,5,[@o]\r\n"
                                     "20130716,0001,1,1,1,1281,8,1280.5\r\n"
                                     "20130716,0003,1,1,1,1282,9,[@o]\r\n"),
                          kCode);
    EXPECT_EQ(fsCount(), 2 + 1); // slots 0..2; the last line ends the walk unstored
    EXPECT_EQ(fsLast("close"), 1281);
    EXPECT_EQ(fsLast("vol"), 0);
    EXPECT_EQ(chart.FsPricePane->PrevClose, 1279);
    EXPECT_EQ(chart.FsLowerPane->PrevClose, 1279);
    // The lower pane shares the price pane's series and ran over them.
    EXPECT_EQ(chart.FsLowerPane->BarCount(), 3);
}

TEST_F(ParseServerTest, QuoteSetsTheBoardTicksAndTheTimeShare) {
    chart.ParseServerData(quoteText({}), kCode);
    const TGP::GPINFO& b = chart.BoardInfo;
    EXPECT_EQ(b.LastPrice, 1285.3F);
    EXPECT_EQ(b.HighPrice, 1290.0F);
    EXPECT_EQ(b.LowPrice, 1270.0F);
    EXPECT_EQ(b.OpenPrice, 1280.0F);
    EXPECT_EQ(b.PrevClosePrice, 1279.0F);
    EXPECT_EQ(b.Volume, 1000.0F);
    EXPECT_EQ(b.ExtraFigure, 7.0F);
    EXPECT_EQ(b.MarketType, QStringLiteral("2409"));
    EXPECT_EQ(b.Book[0].Price, 1285.1F);
    EXPECT_EQ(b.Book[0].Volume, 11.0F);
    EXPECT_EQ(b.Book[5].Price, 1285.5F);
    EXPECT_EQ(b.Book[5].Volume, 22.0F);
    EXPECT_EQ(chart.TradeDay, 20130716);
    ASSERT_EQ(chart.TickList.size(), 1U);
    EXPECT_EQ(chart.TickList[0].TimeText, QStringLiteral("10:15:30"));
    EXPECT_EQ(chart.TickList[0].Volume, 1000.0F);
    EXPECT_EQ(fsCount(), 1);
    EXPECT_EQ(fsLast("time"), 1015);
    EXPECT_EQ(fsLast("date"), 20130716);

    // The same quote again adds no tick (it used to add one each time, comparing the double
    // price with the board's single float). The same minute replaces the point.
    chart.ParseServerData(quoteText({}), kCode);
    EXPECT_EQ(chart.TickList.size(), 1U);
    EXPECT_EQ(fsCount(), 1);
    // Price changed, volume not: a tick of volume 0; a later minute adds a point.
    chart.ParseServerData(quoteText({.last = "1286.1", .minuteKey = "1016"}), kCode);
    ASSERT_EQ(chart.TickList.size(), 2U);
    EXPECT_EQ(chart.TickList[1].Volume, 0.0F);
    EXPECT_EQ(fsCount(), 2);
    EXPECT_FLOAT_EQ(fsLast("close"), 1286.1);
    chart.ParseServerData(quoteText({.last = "1286.1", .volume = "1500", .minuteKey = "1016"}),
                          kCode);
    EXPECT_EQ(chart.TickList.back().Volume, 500.0F);
    EXPECT_EQ(fsCount(), 2);
}

TEST_F(ParseServerTest, QuoteWithoutLastPriceOnlyTakesDayBookAndMarket) {
    chart.ParseServerData(quoteText({}), kCode);
    chart.RedrawPending = 0;
    chart.ParseServerData(
        quoteText({.last = "0", .date = "2013/07/17", .book = "3", .market = "24"}), kCode);
    EXPECT_EQ(chart.BoardInfo.LastPrice, 1285.3F);
    EXPECT_EQ(chart.BoardInfo.Book[1].Price, 3.0F);
    EXPECT_EQ(chart.BoardInfo.MarketType, QStringLiteral("24"));
    EXPECT_EQ(chart.TradeDay, 20130717);
    EXPECT_EQ(chart.TickList.size(), 1U);
    EXPECT_EQ(fsCount(), 1);
    EXPECT_EQ(chart.RedrawPending, 0);
}

TEST_F(ParseServerTest, DamagedQuotes) {
    // Fewer than five fields: nothing.
    chart.ParseServerData(QByteArray("fsjishi\r\nAuTD,x,1,2\r\n"), kCode);
    EXPECT_EQ(chart.TradeDay, 0);
    // A book value that is not a number ends the parse there: the board keeps its prices.
    EXPECT_THROW(chart.ParseServerData(quoteText({.book = "n/a"}), kCode), ConversionError);
    EXPECT_EQ(chart.TradeDay, 20130716);
    EXPECT_EQ(chart.BoardInfo.LastPrice, 0.0F);
    // A quote number that is not one ends the reading of the numbers, not the parse (it used
    // to throw, skipping the book and the tick rebuild): no prices change, the rest is taken.
    struct Case {
        const char* name;
        Quote quote;
        int tradeDay;
    };
    const Case cases[] = {
        {"last", {.last = "12x", .date = "2013-07-17", .book = "3", .market = "24"}, 20130717},
        {"date", {.date = "2013-07-1x", .book = "4", .market = "25"}, 20130717},
        {"minute key", {.minuteKey = "10:15", .date = "2013-07-18", .book = "5"}, 20130717},
        {"volume", {.volume = "1e", .date = "2013-07-19", .book = "6"}, 20130719},
    };
    float book = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NO_THROW(chart.ParseServerData(quoteText(c.quote), kCode));
        EXPECT_EQ(chart.TradeDay, c.tradeDay);
        EXPECT_EQ(chart.BoardInfo.Book[1].Price, book++);
        EXPECT_EQ(chart.BoardInfo.MarketType, QString::fromLatin1(c.quote.market));
        EXPECT_EQ(chart.BoardInfo.LastPrice, 0.0F);
        EXPECT_EQ(chart.BoardInfo.HighPrice, 0.0F);
        EXPECT_TRUE(chart.TickList.empty());
        EXPECT_EQ(fsCount(), 0);
    }
}

TEST_F(ParseServerTest, LiveMergeIntoTheNewestBarOfEveryPeriod) {
    struct Case {
        const char* name;
        TWeekStyle period;
        int barDate, barTime; // the newest bar before the quote (high 12, low 8)
        Quote quote;
        int bars; // bars after the quote
        double time, date, high, low, close;
    };
    const Case cases[] = {
        {"1 min, same minute",
         TWeekStyle::wsMin1,
         20130716,
         1015,
         {.last = "13", .minuteKey = "1015"},
         2,
         1015,
         20130716,
         13,
         8,
         13},
        {"1 min, new minute",
         TWeekStyle::wsMin1,
         20130716,
         1014,
         {.last = "13", .minuteKey = "1015"},
         3,
         1015,
         20130716,
         13,
         13,
         13},
        {"5 min, inside",
         TWeekStyle::wsMin5,
         20130716,
         1015,
         {.last = "7", .minuteKey = "1013"},
         2,
         1015,
         20130716,
         12,
         7,
         7},
        {"5 min, next bucket",
         TWeekStyle::wsMin5,
         20130716,
         1015,
         {.last = "9", .minuteKey = "1016"},
         3,
         1020,
         20130716,
         9,
         9,
         9},
        {"15 min, next bucket",
         TWeekStyle::wsMin15,
         20130716,
         1015,
         {.last = "9", .minuteKey = "1016"},
         3,
         1030,
         20130716,
         9,
         9,
         9},
        {"30 min",
         TWeekStyle::wsMin30,
         20130716,
         1030,
         {.last = "9", .minuteKey = "1031"},
         3,
         1100,
         20130716,
         9,
         9,
         9},
        {"60 min",
         TWeekStyle::wsMin60,
         20130716,
         1100,
         {.last = "9", .minuteKey = "1101"},
         3,
         1200,
         20130716,
         9,
         9,
         9},
        {"240 min",
         TWeekStyle::wsMin240,
         20130716,
         1200,
         {.last = "9", .minuteKey = "1201"},
         3,
         1600,
         20130716,
         9,
         9,
         9},
        {"5 min, after a 2400 bar",
         TWeekStyle::wsMin5,
         20130716,
         2355,
         {.last = "9", .minuteKey = "2", .date = "2013-07-17"},
         3,
         5,
         20130717,
         9,
         9,
         9},
        {"60 min, midnight wrap",
         TWeekStyle::wsMin60,
         20130716,
         2400,
         {.last = "9", .minuteKey = "0", .date = "2013-07-17"},
         3,
         100,
         20130717,
         9,
         9,
         9},
        {"day, same day",
         TWeekStyle::wsDay,
         20130716,
         0,
         {.last = "15", .minuteKey = "931"},
         2,
         0,
         20130716,
         15,
         8,
         15},
        {"day, new day at 0931",
         TWeekStyle::wsDay,
         20130715,
         0,
         {.last = "15", .minuteKey = "931"},
         3,
         931,
         20130716,
         15,
         15,
         15},
        {"week: no change",
         TWeekStyle::wsWeek,
         20130708,
         0,
         {.last = "15", .minuteKey = "931"},
         2,
         0,
         20130708,
         12,
         8,
         11},
        {"month: no change",
         TWeekStyle::wsMonth,
         20130701,
         0,
         {.last = "15", .minuteKey = "931"},
         2,
         0,
         20130701,
         12,
         8,
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart.ShowFs = false;
        chart.ZhouQi = c.period;
        // Fed directly: a "kdata" text would drop a "2400" bar.
        chart.KLineData->ClearAll();
        const double date = c.barDate;
        const std::vector<double> dates{date, date}, times{c.barTime - 1.0, c.barTime * 1.0},
            highs{12, 12}, lows{8, 8}, opens{10, 10}, closes{10, 11};
        chart.FeedKData(QStringLiteral("date"), dates, 2, false);
        chart.FeedKData(QStringLiteral("time"), times, 2, false);
        chart.FeedKData(QStringLiteral("high"), highs, 2, false);
        chart.FeedKData(QStringLiteral("low"), lows, 2, false);
        chart.FeedKData(QStringLiteral("open"), opens, 2, false);
        chart.FeedKData(QStringLiteral("close"), closes, 2, true);
        // A market whose minute keys the store leaves in the bars' clock.
        Quote quote = c.quote;
        quote.market = "24";
        chart.ParseServerData(quoteText(quote), kCode);
        EXPECT_EQ(chart.KLineData->BarCount(), c.bars);
        EXPECT_EQ(last("time"), c.time);
        EXPECT_EQ(last("date"), c.date);
        EXPECT_EQ(last("high"), c.high);
        EXPECT_EQ(last("low"), c.low);
        EXPECT_EQ(last("close"), c.close);
    }
}

TEST_F(ParseServerTest, LiveMergeKeepsAFullSeriesMoving) {
    // A full series used to ignore every quote: the engine takes no single value past 4998.
    chart.ShowFs = false;
    chart.ZhouQi = TWeekStyle::wsMin1;
    QByteArray text = "kdata\r\n";
    for (int i = 0; i < kMaxKDataBars; ++i)
        text += "20130716," + QByteArray::number(100000 + i) + ",10,12,8,11,100\r\n";
    chart.ParseServerData(text, kCode);
    ASSERT_EQ(chart.KLineData->BarCount(), kMaxKDataBars);
    chart.ParseServerData(quoteText({.last = "13", .minuteKey = "104999", .market = "24"}), kCode);
    EXPECT_EQ(last("close"), 13);
    EXPECT_EQ(last("high"), 13);
    // A new bar takes the place of the oldest ones; the newest stay in every series.
    chart.ParseServerData(quoteText({.last = "14", .minuteKey = "105000", .market = "24"}), kCode);
    EXPECT_EQ(chart.KLineData->BarCount(), TGS::MaxFedValues);
    EXPECT_EQ(last("time"), 105000);
    EXPECT_EQ(last("close"), 14);
    const Tbian* time = chart.KLineData->FindVariable(QStringLiteral("time"));
    EXPECT_EQ(time->Values[static_cast<size_t>(time->ValueCount - 2)], 104999);
    EXPECT_EQ(chart.KLineData->FindVariable(QStringLiteral("vol"))->ValueCount,
              TGS::MaxFedValues - 1)
        << "vol gets no value for a new bar";
}

// The store with one instrument and its tick log, in a temporary working folder.
class TickRebuildTest : public ParseServerTest {
protected:
    void SetUp() override {
        ParseServerTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
        m_host = std::make_unique<Timgsl>();
        m_previousHost = SetStoreHost(m_host.get());
        m_host->DataStore().ParseQuoteList(quoteLine({}) + "\r\n");
        ASSERT_EQ(m_host->DataStore().IndexOfCode("AuTD"), 0);
    }
    void TearDown() override {
        SetStoreHost(m_previousHost);
        QDir::setCurrent(m_previous);
    }
    void writeTickLog(const QByteArray& text) {
        m_host->DataStore().WriteItemCache(0, kTickLogFile, text);
    }

    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<Timgsl> m_host;
    Timgsl* m_previousHost = nullptr;
};

TEST_F(TickRebuildTest, TickListIsRebuiltFromTheStore) {
    QByteArray log;
    for (int i = 0; i < 20; ++i)
        log += quoteLine({.last = i % 2 ? "1285.3" : "1285.4",
                          .volume = i < 10 ? "1000" : "1200",
                          .time = QByteArray("10:00:" + QByteArray::number(10 + i)).constData()}) +
               "\r\n";
    writeTickLog(log);
    chart.ParseServerData(quoteText({.volume = "1300"}), kCode);
    // A volume tick, 9 price ticks, a volume tick; the next price repeats the last price
    // tick's and adds none; then 8 price ticks.
    ASSERT_EQ(chart.TickList.size(), 19U);
    EXPECT_EQ(chart.TickList[0].Volume, 1000.0F);
    EXPECT_EQ(chart.TickList[10].Volume, 200.0F);
    EXPECT_EQ(chart.TickList[18].TimeText, QStringLiteral("10:00:29"));
    // The board's volume is the last one that gave a tick.
    EXPECT_EQ(chart.BoardInfo.Volume, 1200.0F);
    // A quote with last price 0 still rebuilds the list.
    writeTickLog(log.left(log.indexOf("\r\n") + 2).repeated(20));
    chart.ParseServerData(quoteText({.last = "0"}), kCode);
    EXPECT_EQ(chart.TickList.size(), 1U);
}

TEST_F(TickRebuildTest, LiveQuotesMergeIntoTheBarsInTheBarsClock) {
    // The quote line goes through the store, which puts the minute key of exchange instruments
    // on the time-share's grid, 8 hours back; their bars are served in their own clock.
    struct Case {
        const char* name;
        const char* market;
        TWeekStyle period;
        int barDate, barTime; // the newest of two bars
        const char* date;
        const char* time;
        int bars; // after the quote
        double lastTime;
    };
    const Case cases[] = {
        {"2409 1 min, same minute", "2409", TWeekStyle::wsMin1, 20261213, 1530, "2026-12-13",
         "15:30:40", 2, 1530},
        {"2409 1 min, next minute", "2409", TWeekStyle::wsMin1, 20261213, 1530, "2026-12-13",
         "15:31:05", 3, 1531},
        {"2407 30 min, next bar", "2407", TWeekStyle::wsMin30, 20261213, 1530, "2026-12-13",
         "15:31:00", 3, 1600},
        {"2407 30 min, inside the bar", "2407", TWeekStyle::wsMin30, 20261213, 1600, "2026-12-13",
         "15:31:00", 2, 1600},
        {"2409 30 min, after midnight", "2409", TWeekStyle::wsMin30, 20261214, 100, "2026-12-14",
         "01:10:00", 3, 130},
        {"2409 day", "2409", TWeekStyle::wsDay, 20261213, 0, "2026-12-13", "15:31:00", 2, 0},
        {"24 1 min, same minute", "24", TWeekStyle::wsMin1, 20261213, 730, "2026-12-13", "07:30:40",
         2, 730},
        {"24 1 min, next minute", "24", TWeekStyle::wsMin1, 20261213, 730, "2026-12-13", "07:31:05",
         3, 731},
        {"24 5 min, next bar", "24", TWeekStyle::wsMin5, 20261213, 1610, "2026-12-13", "16:10:00",
         3, 1615},
        // The day's last bucket is the servers' 2359 bar (it used to be a new bar 2400).
        {"24 60 min, the day's last bucket", "24", TWeekStyle::wsMin60, 20261213, 2300,
         "2026-12-13", "23:00:10", 3, 2359},
        {"24 60 min, inside the day's last bucket", "24", TWeekStyle::wsMin60, 20261213, 2359,
         "2026-12-13", "23:30:00", 2, 2359},
        {"24 240 min, the day's last bucket", "24", TWeekStyle::wsMin240, 20261213, 2000,
         "2026-12-13", "20:00:00", 3, 2359},
        {"24 5 min, the day's last bucket", "24", TWeekStyle::wsMin5, 20261213, 2355, "2026-12-13",
         "23:55:00", 3, 2359},
        {"24 5 min, the next day's first minute", "24", TWeekStyle::wsMin5, 20261213, 2359,
         "2026-12-14", "00:00:20", 3, 5},
        // A late quote used to append a bar before the newest one.
        {"24 1 min, a late quote", "24", TWeekStyle::wsMin1, 20261213, 1031, "2026-12-13",
         "10:30:50", 2, 1031},
        {"24 1 min, past midnight", "24", TWeekStyle::wsMin1, 20261213, 2359, "2026-12-13",
         "00:00:30", 3, 0},
    };
    QByteArray log;
    for (int i = 0; i < 20; ++i)
        log += quoteLine({}) + "\r\n";
    chart.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeTickLog(log);
        chart.ShowFs = false;
        chart.ZhouQi = c.period;
        chart.ParseServerData(barText({{c.barDate, c.barTime - 1}, {c.barDate, c.barTime}}), kCode);
        ASSERT_EQ(chart.KLineData->BarCount(), 2);
        QByteArray line =
            quoteLine({.last = "13", .time = c.time, .date = c.date, .market = c.market});
        line.truncate(line.lastIndexOf(',')); // the list server sends no minute key
        m_host->DataStore().ParseQuoteList(line + "\r\n");
        chart.RefreshQuote();
        EXPECT_EQ(chart.KLineData->BarCount(), c.bars);
        EXPECT_EQ(last("time"), c.lastTime);
        EXPECT_EQ(last("close"), 13);
    }
    chart.QuoteTimer.stop();
}

TEST_F(TickRebuildTest, TheExchangeOpenStartsTheTicksAndTheVolumeOver) {
    // The tick log runs on from yesterday's close into today's open. Today's lines used to be
    // skipped as earlier than 15:30:59: the list kept yesterday's last ticks and the board's
    // volume yesterday's 66185 (6.6万) until the log's cuts had pushed yesterday out.
    writeTickLog(quoteLine({.volume = "66183", .time = "15:30:58", .date = "2026-12-13"}) + "\r\n" +
                 quoteLine({.volume = "66185", .time = "15:30:59", .date = "2026-12-13"}) + "\r\n" +
                 quoteLine({.volume = "2", .time = "09:00:00", .date = "2026-12-14"}) + "\r\n" +
                 quoteLine({.volume = "11", .time = "09:00:04", .date = "2026-12-14"}) + "\r\n");
    m_host->DataStore().ParseQuoteList(
        quoteLine({.volume = "11", .time = "09:00:04", .date = "2026-12-14"}) + "\r\n");
    chart.show();
    chart.RefreshQuote();
    chart.QuoteTimer.stop();
    ASSERT_EQ(chart.TickList.size(), 2U);
    EXPECT_EQ(chart.TickList[0].TimeText, QStringLiteral("09:00:00"));
    EXPECT_EQ(chart.TickList[0].Volume, 2.0F);
    EXPECT_EQ(chart.TickList[1].TimeText, QStringLiteral("09:00:04"));
    EXPECT_EQ(chart.TickList[1].Volume, 9.0F);
    EXPECT_EQ(chart.BoardInfo.Volume, 11.0F);
    // The board's 总量 and its tick rows.
    QString total;
    for (const BoardCell& cell : BoardQuoteCells(chart.BoardInfo, chart.PriceFormat))
        if (cell.Label == QStringLiteral("总量"))
            total = TrimBlanks(cell.Value);
    EXPECT_EQ(total, QStringLiteral("0.0万"));
    EXPECT_EQ(BoardTickRow(chart.TickList, 1, chart.BoardInfo, chart.PriceFormat).Time,
              QStringLiteral("09:00:04"));
}

TEST_F(TickRebuildTest, TodaysQuoteGivesTheTimeShareTodaysPreviousClose) {
    // The panes' reference came from yesterday's board, and the new day's time-share arrived
    // before today's first quote. The header used to read "1283.0 0.22%" in red against
    // 1280.2 while the board said 1283.0.
    chart.resize(800, 400);
    chart.ShowBoard = false;
    chart.show();
    chart.BoardInfo.PrevClosePrice = 1280.2F;
    chart.SetPrevClose(1280.2F);
    chart.ParseServerData(QByteArray("fsdata\r\n"
                                     "20261214,0000,1,1,1,1283.2,5,[@o]\r\n"
                                     "20261214,0001,1,1,1,1283.1,8,[@o]\r\n"
                                     "20261214,0002,1,1,1,1283.0,9,[@o]\r\n"),
                          kCode);
    ASSERT_FLOAT_EQ(static_cast<float>(chart.FsPricePane->PrevClose), 1280.2F);
    m_host->DataStore().ParseQuoteList(quoteLine({.last = "1282.97",
                                                  .time = "00:02:15",
                                                  .date = "2026-12-14",
                                                  .market = "24",
                                                  .prevClose = "1283.0"}) +
                                       "\r\n");
    chart.RefreshQuote();
    chart.QuoteTimer.stop();
    EXPECT_EQ(chart.BoardInfo.PrevClosePrice, 1283.0F);
    for (const TGS* pane : {chart.FsPricePane.get(), chart.FsLowerPane.get(), chart.Panes[0].get()})
        EXPECT_EQ(pane->PrevClose, 1283.0);
    EXPECT_DOUBLE_EQ(fsLast("close"), 1282.97);
    chart.Paint();
    // Just below today's previous close: a green 0.00%, 5 pixels right of the title after the
    // 40-pixel left strip.
    EXPECT_TRUE(Shows(chart.OffscreenBitmap, chart.Font, Colors::Green,
                      40 + 5 + chart.FsPricePane->TitleWidth, 2, QStringLiteral("  1283.0 0.00%")));
    // A quote without a previous close leaves the reference.
    m_host->DataStore().ParseQuoteList(
        quoteLine({.last = "1282.9", .date = "2026-12-14", .market = "24", .prevClose = ""}) +
        "\r\n");
    chart.RefreshQuote();
    chart.QuoteTimer.stop();
    EXPECT_EQ(chart.FsPricePane->PrevClose, 1283.0);
}

TEST_F(TickRebuildTest, AFailingQuoteTickKeepsTheRefreshRunning) {
    // A book price that is no number fails the tick.
    m_host->DataStore().ParseQuoteList(quoteLine({.book = "x"}) + "\r\n");
    chart.show();
    for (const bool paused : {false, true}) {
        chart.QuotePaused = paused;
        chart.QuoteTimer.stop();
        const int before = HandledExceptionCount();
        Guarded([this] { chart.RefreshQuote(); });
        EXPECT_EQ(HandledExceptionCount(), before + 1) << paused;
        // Used to stay off until something else started it: the chart stopped following the
        // market after one unreadable quote line.
        EXPECT_EQ(chart.QuoteTimer.isActive(), !paused) << paused;
    }
}

TEST_F(TickRebuildTest, TicksFetchedForAnEarlierInstrumentAreDropped) {
    // A short tick log makes the store ask the list server, which runs the event loop; the
    // user opens another instrument meanwhile. Used to fill the new instrument's tick list
    // and board volume with the earlier instrument's ticks.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    m_host->DataStore().ListServer = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    m_host->DataStore().TickListTimeout = 5;
    const QByteArray ticks = quoteLine({.volume = "700", .time = "10:00:01"}) + "\r\n" +
                             quoteLine({.volume = "900", .time = "10:00:02"}) + "\r\n";
    bool switched = false;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        if (!switched) {
            chart.ClearChartData();
            chart.StkLabel = QStringLiteral("AgTD");
            switched = true;
        }
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &ticks] {
            socket->readAll();
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(ticks.size()) +
                          "\r\nConnection: close\r\n\r\n" + ticks);
            socket->disconnectFromHost();
        });
    });
    chart.ParseServerData(quoteText({}), kCode);
    EXPECT_EQ(chart.StkLabel, QStringLiteral("AgTD"));
    EXPECT_TRUE(chart.TickList.empty());
    EXPECT_EQ(chart.BoardInfo.Volume, 0.0F);
    // The store did answer: the same quote for the instrument shown takes the ticks.
    chart.StkLabel = kCode;
    chart.ParseServerData(quoteText({}), kCode);
    ASSERT_EQ(chart.TickList.size(), 2U);
    EXPECT_EQ(chart.BoardInfo.Volume, 900.0F);
}

TEST_F(TickRebuildTest, AChartClosedWhileItsTicksAreFetchedIsLeftAlone) {
    // The quote refresh's tick rebuild waits on the list server with the event loop running;
    // the chart is closed meanwhile. Nothing may touch it afterwards (the sanitizer build
    // reports any use of the freed chart).
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    m_host->DataStore().ListServer = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    m_host->DataStore().TickListTimeout = 5;
    auto closing = std::make_unique<TGP>();
    closing->resize(400, 300);
    closing->StkLabel = kCode;
    closing->show();
    TGP* refreshed = closing.get();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        closing.reset();
        server.nextPendingConnection()->abort();
    });
    const int before = HandledExceptionCount();
    Guarded([refreshed] { refreshed->RefreshQuote(); });
    EXPECT_EQ(closing, nullptr);
    EXPECT_EQ(HandledExceptionCount(), before);
}

struct DebugHooks : MainWindowHooks {
    bool DebugMode() const override { return true; }
};

TEST_F(TickRebuildTest, DebugModeSavesTheParsedFields) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("err")));
    chart.ParseServerData(quoteText({}), kCode);
    EXPECT_FALSE(QFile::exists(QStringLiteral("err/fsjishi.txt")));
    DebugHooks hooks;
    ScopedMainHooks scoped(&hooks);
    chart.ParseServerData(quoteText({}), kCode);
    chart.ParseServerData(barText({{20130716, 930}, {20130717, 935}}), kCode);
    StringList fields;
    ASSERT_TRUE(fields.LoadFromFile(QStringLiteral("err/fsjishi.txt")));
    EXPECT_EQ(fields.Count(), 35);
    EXPECT_EQ(fields[32], QStringLiteral("10:15:30"));
    ASSERT_TRUE(fields.LoadFromFile(QStringLiteral("err/kdata.txt")));
    EXPECT_EQ(fields[0], QStringLiteral("20130717")) << "each line replaces the one before";
}

TEST_F(ParseServerTest, ClearChartDataEmptiesEverything) {
    chart.ParseServerData(quoteText({}), kCode);
    chart.ParseServerData(barText({{20130716, 930}}), kCode);
    chart.Panes[0]->SignalList.Add(QStringLiteral("x"));
    chart.ClearChartData();
    EXPECT_TRUE(chart.TickList.empty());
    EXPECT_EQ(chart.BoardInfo.LastPrice, 0.0F);
    EXPECT_EQ(chart.BoardInfo.MarketType, QString());
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
    EXPECT_EQ(chart.Panes[5]->BarCount(), 0);
    EXPECT_EQ(chart.FsLowerPane->BarCount(), 0);
    EXPECT_EQ(chart.Panes[3]->PrevClose, 0);
    EXPECT_EQ(chart.FsPricePane->PrevClose, 0);
    EXPECT_TRUE(chart.Panes[0]->SignalList.IsEmpty());
}

} // namespace
