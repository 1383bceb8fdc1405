// The chart's reply router on the maker's answers, over a store that holds the instrument and its
// cached history (no sockets: replies are handed to the router as the connection would).
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <QFile>
#include <QTime>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "deliverreply.h"
#include "openchart.h"
#include "peer.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"
#include "testsupport.h"

namespace {

const QString kDead = QStringLiteral("127.0.0.1:9");

// A chart beside a store that holds XAU, in a working folder of its own.
class MakerReplies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
        m_previousHost = SetStoreHost(&m_host);
        m_host.DataStore().DataServer = kDead;
        m_host.DataStore().ParseQuoteList(OpenChart::QuoteLine(0));
        chart.KLineServer = kDead;
        chart.FsServer = kDead;
        chart.resize(900, 600);
    }
    void TearDown() override {
        SetStoreHost(m_previousHost);
        QDir::setCurrent(m_previousDir);
    }

    void deliver(const QString& url, const QByteArray& body, int status = 200) {
        DeliverReply(chart, url, body, status);
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
    Timgsl m_host;
    Timgsl* m_previousHost = nullptr;
    TGP chart;
};

// The same with the store's data server on the loopback peer, which counts the history requests
// and refuses them, so the cache stays as the test wrote it.
class MakerRepliesWithDataServer : public MakerReplies {
protected:
    void SetUp() override {
        MakerReplies::SetUp();
        ASSERT_GT(m_peer.Start(), 0);
        m_peer.AddRule(peer::Fail("/XAU/XAU", 404));
        m_host.DataStore().DataServer = QString::fromStdString(m_peer.Address());
    }
    void TearDown() override {
        m_peer.Stop();
        MakerReplies::TearDown();
    }
    void writeCache(const QString& key, const QByteArray& text) {
        QFile cache(QStringLiteral("data/his") + key + QStringLiteral(".txt"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(text);
    }

    peer::Peer m_peer;
};

// One bar: date, time, close.
using Bar = std::tuple<int, int, double>;

// `count` one-minute bars of `date` from `from` on, closing at `close`, `close` + 1, ...
std::vector<Bar> minuteBars(int date, QTime from, int count, double close) {
    std::vector<Bar> bars;
    for (int i = 0; i < count; ++i) {
        const QTime t = from.addSecs(60 * i);
        bars.emplace_back(date, t.hour() * 100 + t.minute(), close + i);
    }
    return bars;
}

QByteArray barText(const std::vector<Bar>& bars) {
    QByteArray text;
    for (const auto& [date, time, close] : bars)
        text += QByteArray::number(date) + ',' + QByteArray::number(time).rightJustified(4, '0') +
                ",1,1,1," + QByteArray::number(close) + ",5\r\n";
    return text;
}

std::vector<Bar> shownBars(TGS& pane) {
    const Tbian* date = pane.FindVariable(QStringLiteral("date"));
    const Tbian* time = pane.FindVariable(QStringLiteral("time"));
    const Tbian* close = pane.FindVariable(QStringLiteral("close"));
    std::vector<Bar> bars;
    if (date == nullptr || time == nullptr || close == nullptr)
        return bars;
    for (size_t i = 0; i < static_cast<size_t>(close->ValueCount); ++i)
        bars.emplace_back(Trunc(date->Values[i]), Trunc(time->Values[i]), close->Values[i]);
    return bars;
}

} // namespace

TEST_F(MakerRepliesWithDataServer, ASecondMinuteVisitShowsTheDaysCachedBarsBeforeTheRecentOnes) {
    // The recent answer starts at 13:31; the day's cached bars from 09:00 to 13:30 were dropped
    // (the chart jumped from the day before to 13:31), and a cache ending at 09:30 of the day
    // counted as reaching 13:31, so the history was never asked for.
    const QString code = QStringLiteral("XAU");
    const QString barsUrl = MakerKLineUrl(kDead, code, 1, QStringLiteral("131213153100"));
    const std::vector<Bar> dayBefore = minuteBars(20131212, QTime(15, 28), 3, 1000);
    const std::vector<Bar> fullDay = minuteBars(20131213, QTime(9, 0), 391, 2000); // to 15:30
    const std::vector<Bar> recent = minuteBars(20131213, QTime(13, 31), 120, 5000);
    std::vector<Bar> cached = dayBefore;
    cached.insert(cached.end(), fullDay.begin(), fullDay.end());
    const auto historyRequests = [this] { return m_peer.CountRequests("/XAU/XAUm1?date="); };

    chart.SetStock(QStringLiteral("黄金"), code, 0, QStringLiteral("2409"), 1, 1, 1, 1, 1);
    chart.ShowFs = false;
    chart.ZhouQi = TWeekStyle::wsMin1;

    // The cache holds the whole day: its bars before 13:31, then the recent bars, each once and
    // in order.
    writeCache(QStringLiteral("XAUm1"), barText(cached));
    DeliverReply(chart, barsUrl, barText(recent));
    std::vector<Bar> expected = dayBefore;
    expected.insert(expected.end(), fullDay.begin(), fullDay.begin() + 271); // 09:00 .. 13:30
    expected.insert(expected.end(), recent.begin(), recent.end());
    const std::vector<Bar> shown = shownBars(*chart.KLineData);
    EXPECT_EQ(shown, expected);
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_LT(std::make_pair(std::get<0>(shown[i - 1]), std::get<1>(shown[i - 1])),
                  std::make_pair(std::get<0>(shown[i]), std::get<1>(shown[i])))
            << i;
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(historyRequests(), 0);

    // The cache ends at 09:30 of the day: the recent bars alone, and the history is asked for.
    writeCache(QStringLiteral("XAUm1"),
               barText(dayBefore) + barText({fullDay.begin(), fullDay.begin() + 31}));
    DeliverReply(chart, barsUrl, barText(recent));
    EXPECT_EQ(shownBars(*chart.KLineData), recent);
    EXPECT_TRUE(WaitFor([&] { return historyRequests() == 1; }));
}

TEST_F(MakerReplies, AnswersTheReadersReadNoRecordFromLeaveTheShownDataAsItWas) {
    // Each passed its check because some line of it was a record, while the time-share walk
    // starts at the first line and the bar reader reads every line: the time-share was replaced
    // by no points, and a bar answer dropped the cached history (a leading blank line), threw (a
    // line that is no bar) or left the cached bars alone on screen (bars at "2400" only, which
    // the chart skips).
    const QString code = QStringLiteral("XAU");
    const QString minutesUrl = MakerTimeShareUrl(kDead, code, QStringLiteral("1"));
    const QString barsUrl = MakerKLineUrl(kDead, code, 4, QStringLiteral("130716103000"));
    // 572 points; with the cache's bars before 20130716 10:00, 4 bars.
    const QByteArray minutes = "20130716,0930,1,1,1,1280,5,[@o]\r\n"
                               "20130716,0931,1,1,1,1281,8,[@o]\r\n"
                               "20130716,0932,1,1,1,1282,9,[@o]\r\n";
    const QByteArray bars = "20130716,1000,10,11,9,10.5,5\r\n20130716,1030,10,11,9,10.6,5\r\n";
    const QByteArray history = "20130715,1000,10,11,9,10.1,5\r\n20130715,1030,10,11,9,10.2,5\r\n"
                               "20130716,1000,10,11,9,10.3,5\r\n20130716,1100,10,11,9,10.4,5\r\n";
    const QByteArray minute = "20130716,0100,1,1,1,1290,5,[@o]\r\n"
                              "20130716,0101,1,1,1,1291,6,[@o]\r\n";
    const QByteArray bar = "20130716,1100,10,11,9,10.7,5\r\n";
    constexpr int kKept = -1;
    const struct {
        const char* name;
        bool timeShare;
        QByteArray body;
        int status;
        int shown; // points or bars after the answer; kKept: those shown before it
    } cases[] = {
        {"minutes after a blank line", true, " \r\n" + minute, 200, kKept},
        {"minutes after a line x", true, "x\r\n" + minute, 200, kKept},
        {"minutes after a lone comma", true, ",\r\n" + minute, 200, kKept},
        {"a minute after an empty line", true, "\n20130716,2,7,3,1,1,0,[@o]", 203, kKept},
        {"a lone minute 0000, which ends the walk unstored", true,
         "20130716,0000,1,1,1,1290,5,[@o]\r\n", 200, kKept},
        {"minutes, then a line x", true, minute + "x", 200, 62},
        {"bars after a blank line", false, " \r\n" + bar, 200, kKept},
        {"bars after a line x", false, "x\r\n" + bar, 200, kKept},
        {"bars after a lone comma", false, ",\r\n" + bar, 200, kKept},
        {"bars, then a line x", false, bar + "x", 200, kKept},
        {"bars at 2400 only", false, "20130716,2400,1,1,1,1,1\r\n", 200, kKept},
        {"bars, one without its volume", false,
         bar + "20130716,1130,10,11,9,10.8\r\n20130716,1200,10,11,9,10.9,5", 200, 6},
        {"bars with a blank line between", false,
         bar + " \r\n20130716,1130,10,11,9,10.8,5\r\n20130716,1200,10,11,9,10.9,5", 200, 6},
        // The cache's three bars before 11:00 and the answer's; such an answer was refused.
        {"bars, then blank lines", false, bar + "\r\n \r\n", 200, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile cache(QStringLiteral("data/hisXAUm30.txt"));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(history);
        cache.close();
        chart.SetStock(QStringLiteral("黄金"), code, 0, QStringLiteral("2409"), 1, 1, 1, 1, 1);
        chart.ShowFs = c.timeShare;
        chart.ZhouQi = TWeekStyle::wsMin30;
        const QString url = c.timeShare ? minutesUrl : barsUrl;
        TGS& pane = c.timeShare ? *chart.FsPricePane : *chart.KLineData;
        deliver(url, c.timeShare ? minutes : bars);
        const int shown = pane.BarCount();
        ASSERT_EQ(shown, c.timeShare ? 572 : 4);
        EXPECT_NO_THROW(deliver(url, c.body, c.status));
        EXPECT_EQ(pane.BarCount(), c.shown == kKept ? shown : c.shown);
    }
}

namespace {

TEST_F(MakerReplies, ATimeShareWhoseWalkMeetsAnUnreadableLineShowsTheMinutesBeforeIt) {
    // The check reads the first line only; a later line the walk reaches with a close, volume
    // or average that is no number used to throw: the chart kept its points and the quote
    // refresh after the answer was skipped. Through the store, today's grid kept such a text
    // and the days view threw on it at every refresh.
    const QString code = QStringLiteral("XAU");
    const QString url = MakerTimeShareUrl(kDead, code, QStringLiteral("1"));
    Tcpdata& store = m_host.DataStore();
    store.ListServer = store.ListServerA = store.ListServerB = kDead;
    const QByteArray before = "20130716,0930,1,1,1,1280,5,[@o]\r\n"
                              "20130716,0931,1,1,1,1281,8,[@o]\r\n";
    const QByteArray good = "20130716,0100,1,1,1,1290,5,[@o]\r\n"
                            "20130716,0101,1,1,1,1291,6,[@o]\r\n";
    const QByteArray after = "20130716,0103,1,1,1,1293,9,[@o]\r\n"
                             "20130716,0104,1,1,1,1294,9,[@o]\r\n";
    const struct {
        const char* name;
        QByteArray bad;
    } cases[] = {
        {"a close that is no number", "20130716,0102,1,1,1,x,8,[@o]\r\n"},
        {"a volume that is no number", "20130716,0102,1,1,1,1292,x,[@o]\r\n"},
        {"an average that is no number", "20130716,0102,1,1,1,1292,8,avg\r\n"},
        {"a short line", ",102,,,\r\n"},
    };
    chart.show();
    chart.QuotePaused = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chart.SetStock(QStringLiteral("黄金"), code, 0, QStringLiteral("2409"), 1, 1, 1, 1, 1);
        chart.ShowFs = true;
        chart.Setdaysfs(false);
        deliver(url, before);
        const int exceptions = HandledExceptionCount();
        deliver(url, good + c.bad + after);
        EXPECT_EQ(HandledExceptionCount(), exceptions);
        // The slots up to 0101, then the store's quote of 10:15 (minute key 215) that the
        // refresh after the answer merges as a point of its own.
        const Tbian* time = chart.FsPricePane->FindVariable(QStringLiteral("time"));
        ASSERT_NE(time, nullptr);
        ASSERT_EQ(time->ValueCount, 63);
        EXPECT_EQ(time->Values[61], 101);
        EXPECT_EQ(time->Values[62], 215);

        // The store keeps the text as today's; the days view reads the same minutes from it.
        store.Items[0].TodayTimeShare.clear();
        AsyncReply today;
        today.Request = SplitRequestUrl(QStringLiteral("http://") + kDead + u'/' + code + u'/' +
                                        code + QStringLiteral("fs?date=1"));
        today.Status = 200;
        today.Ok = true;
        today.Body = good + c.bad + after;
        store.ResponseReceived(today);
        ASSERT_EQ(store.Items[0].TodayTimeShare, today.Body);
        chart.ClearChartData();
        chart.Setdaysfs(true);
        EXPECT_EQ(HandledExceptionCount(), exceptions);
        EXPECT_EQ(chart.FsPricePane->BarCount(), 62);
    }
    chart.Setdaysfs(false);
}

} // namespace
