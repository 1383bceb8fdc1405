// The chart's instrument switch and the reply router acting on replies (no sockets: replies are
// handed to the router as the connection would), and the blocking stock K-line requests against
// a local server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QTcpServer>
#include <QTcpSocket>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "deliverreply.h"
#include "marketdata/asyncget.h"
#include "nondatafixtures.h"
#include "peer.h"
#include "platform/delphi.h"

namespace {

const QString kDead = QStringLiteral("127.0.0.1:9");

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_hosts = CurrentPublicHosts();
        SetPublicHosts(PublicHosts{kDead, kDead, kDead});
        chart.KLineServer = kDead;
        chart.FsServer = kDead;
        chart.resize(900, 600);
    }
    void TearDown() override { SetPublicHosts(m_hosts); }

    void deliver(const QString& url, const QByteArray& body, int status = 200) {
        DeliverReply(chart, url, body, status);
    }

    void openStock(const QString& code) {
        chart.SetStock(QStringLiteral("股票"), code, 1, QStringLiteral("0904"), 7.5F, 7.6F, 7.8F,
                       7.4F, 7.7F);
    }

    // A route of the router with a good answer to it.
    struct DataRoute {
        const char* name;
        const char* market;
        bool timeShare;
        QString url;
        QByteArray body;
    };
    static std::vector<DataRoute> dataRoutes();

    // Opens X1 for the route, delivers its good answer and returns the pane that shows it.
    TGS& showRoute(const DataRoute& route) {
        const bool stock = QByteArrayView(route.market) == "0904";
        chart.SetStock(QStringLiteral("名"), QStringLiteral("X1"), stock ? 1 : 0,
                       QString::fromLatin1(route.market), 1, 1, 1, 1, 1);
        chart.ShowFs = route.timeShare;
        chart.ZhouQi = stock ? TWeekStyle::wsDay : TWeekStyle::wsMin30;
        chart.QuoteTimer.stop();
        deliver(route.url, route.body);
        return route.timeShare ? *chart.FsPricePane : *chart.KLineData;
    }

    TGP chart;

private:
    PublicHosts m_hosts;
};

const QByteArray kStockTimeShare =
    "{\"ret\":0,\"data\":[[7.61,1000,0],[7.62,2000,0],[7.63,2600,0]]}";
const QByteArray kTickDetail =
    "{\"data\":[[7.61,100,0,0,\"14:59:59\",0,\"B\"],[7.62,200,0,0,\"15:00:00\",0,\"S\"]]}";

QString tickUrl(const QString& code) {
    return StockTimeShareUrl(kDead, QStringLiteral("sh"), code, QStringLiteral("0.1"));
}

std::vector<RouterTest::DataRoute> RouterTest::dataRoutes() {
    const QByteArray makerMinutes = "20130716,0930,1,1,1,1280,5,[@o]\r\n"
                                    "20130716,0931,1,1,1,1281,8,[@o]\r\n"
                                    "20130716,0932,1,1,1,1282,9,[@o]\r\n";
    const QByteArray makerBars = "20130716,1000,10,11,9,10.5,5\r\n20130716,1030,10,11,9,10.6,5\r\n";
    const QByteArray stockDays =
        "[[\"20130708\",10.1,10.5,9.9,10.2,12345,1],[\"20130709\",10.2,10.6,10.0,10.4,23456,1]]";
    return {
        {"maker time-share", "2409", true,
         MakerTimeShareUrl(kDead, QStringLiteral("X1"), QStringLiteral("1")), makerMinutes},
        {"maker bars", "2409", false,
         MakerKLineUrl(kDead, QStringLiteral("X1"), 4, QStringLiteral("130716103000")), makerBars},
        {"stock time-share", "0904", true, tickUrl(QStringLiteral("X1")), kStockTimeShare},
        {"stock days", "0904", false,
         StockKLineRequest(CurrentPublicHosts(), QStringLiteral("sh"), QStringLiteral("X1"), 7,
                           QStringLiteral("0.1"))
             .History,
         stockDays},
    };
}

TEST_F(RouterTest, SetStockSetsTheBoardAndTheLowerFormulaByMarketType) {
    struct Case {
        const char* market;
        const char* header;
    };
    for (const Case c : {Case{"2409", "TECHNAME=VOL"}, Case{"0904", "TECHNAME=VOL"},
                         Case{"24", "TECHNAME=MACD"}, Case{"2407", "TECHNAME=MACD"}}) {
        chart.SetStock(QStringLiteral("名"), QStringLiteral("XAU"), 3,
                       QString::fromLatin1(c.market), 1.0F, 2.0F, 3.0F, 0.5F, 2.5F);
        EXPECT_TRUE(chart.FsLowerPane->GetSource().startsWith(QString::fromLatin1(c.header)))
            << c.market;
        EXPECT_EQ(chart.BoardInfo.MarketType, QString::fromLatin1(c.market));
        EXPECT_EQ(chart.BoardInfo.LastPrice, 2.5F);
        EXPECT_EQ(chart.BoardInfo.HighPrice, 3.0F);
        EXPECT_EQ(chart.GetPrevClose(), 1.0);
        EXPECT_EQ(chart.FsLowerPane->PrevClose, 1.0);
        EXPECT_EQ(chart.Exchange, 3);
        EXPECT_EQ(chart.StkName, QStringLiteral("名"));
    }
    EXPECT_TRUE(chart.ShowFs); // view and period stay as they were
    EXPECT_EQ(chart.ZhouQi, TWeekStyle::wsDay);
}

TEST_F(RouterTest, StockTimeShareOfThePreviousStockIsDropped) {
    openStock(QStringLiteral("600001"));
    // Used to be drawn as the time-share of the new stock.
    deliver(tickUrl(QStringLiteral("600000")), kStockTimeShare);
    EXPECT_EQ(chart.FsPricePane->BarCount(), 0);
    deliver(tickUrl(QStringLiteral("600001")), kStockTimeShare);
    EXPECT_EQ(chart.FsPricePane->BarCount(), 3);
}

TEST_F(RouterTest, TickDetailIsKeptOnlyForTheCurrentStock) {
    openStock(QStringLiteral("600001"));
    // The previous stock's detail used to be stored, and its closing tick stopped the new
    // stock's detail requests.
    deliver(StockTickDetailUrl(kDead, QStringLiteral("sh"), QStringLiteral("600000"),
                               QStringLiteral("1")),
            kTickDetail);
    EXPECT_TRUE(chart.TickDetailText.isEmpty());
    EXPECT_TRUE(chart.TickList.empty());
    deliver(StockTickDetailUrl(kDead, QStringLiteral("sh"), QStringLiteral("600001"),
                               QStringLiteral("1")),
            kTickDetail);
    EXPECT_EQ(chart.TickDetailText, QString::fromLatin1(kTickDetail));
    EXPECT_EQ(chart.TickList.size(), 2u);
    // A new stock request asks for the tick details again.
    openStock(QStringLiteral("600002"));
    EXPECT_TRUE(chart.TickDetailText.isEmpty());
}

TEST_F(RouterTest, UnansweredRequestsAndStaleMakerBarsAreDropped) {
    chart.SetStock(QStringLiteral("黄金"), QStringLiteral("XAU"), 0, QStringLiteral("2409"), 1, 1,
                   1, 1, 1);
    chart.ShowFs = false;
    chart.ZhouQi = TWeekStyle::wsMin30;
    const QByteArray bars = "20130716,1000,10,11,9,10.5,5\r\n20130716,1030,10,11,9,10.6,5\r\n";
    const QString stamp = QStringLiteral("130716103000");
    deliver(MakerKLineUrl(kDead, QStringLiteral("XAU"), 3, stamp), bars);
    deliver(MakerKLineUrl(kDead, QStringLiteral("XAG"), 4, stamp), bars);
    deliver(MakerKLineUrl(kDead, QStringLiteral("XAU"), 4, stamp), bars, 0);
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
    deliver(MakerKLineUrl(kDead, QStringLiteral("XAU"), 4, stamp), bars);
    EXPECT_EQ(chart.KLineData->BarCount(), 2);
}

TEST_F(RouterTest, MakerTimeShareAnswerStartsTheQuoteRefresh) {
    chart.show();
    chart.SetStock(QStringLiteral("黄金"), QStringLiteral("XAU"), 0, QStringLiteral("2409"), 1, 1,
                   1, 1, 1);
    chart.QuoteTimer.stop();
    deliver(MakerTimeShareUrl(kDead, QStringLiteral("XAG"), QStringLiteral("1")), "x,y");
    EXPECT_FALSE(chart.QuoteTimer.isActive());
    // A body without a comma stays untagged (and changes nothing), the refresh still starts.
    deliver(MakerTimeShareUrl(kDead, QStringLiteral("XAU"), QStringLiteral("1")), "nothing");
    EXPECT_TRUE(chart.QuoteTimer.isActive());
    EXPECT_EQ(chart.FsPricePane->BarCount(), 0);
}

TEST_F(RouterTest, IndexKeysClearTheChartBeforeRequesting) {
    openStock(QStringLiteral("600001"));
    deliver(tickUrl(QStringLiteral("600001")), kStockTimeShare);
    ASSERT_EQ(chart.FsPricePane->BarCount(), 3);
    chart.ShowFs = false;
    chart.ShowIndexTimeShare(QStringLiteral("999999"));
    EXPECT_EQ(chart.StkLabel, QStringLiteral("999999"));
    EXPECT_TRUE(chart.ShowFs);
    // The previous stock's minutes used to stay under the index code.
    EXPECT_EQ(chart.FsPricePane->BarCount(), 0);
    EXPECT_EQ(chart.BoardInfo.LastPrice, 0.0F);
}

TEST_F(RouterTest, ErrorPagesLeaveTheShownDataAsItWas) {
    // A proxy's error page, with a comma and without brackets.
    const QByteArray errorPage = "<html><body>502 Bad Gateway, please retry</body></html>";
    chart.show();
    for (const DataRoute& route : dataRoutes()) {
        SCOPED_TRACE(route.name);
        TGS& pane = showRoute(route);
        const int shown = pane.BarCount();
        ASSERT_GT(shown, 0);
        chart.QuoteTimer.stop();
        // Used to be parsed as data, which emptied the panes.
        deliver(route.url, errorPage, 502);
        EXPECT_EQ(pane.BarCount(), shown);
    }
    // Nor does a failed tick detail empty the tick list.
    const QString detail =
        StockTickDetailUrl(kDead, QStringLiteral("sh"), QStringLiteral("X1"), QStringLiteral("1"));
    deliver(detail, kTickDetail);
    ASSERT_EQ(chart.TickList.size(), 2u);
    deliver(detail, errorPage, 404);
    EXPECT_EQ(chart.TickList.size(), 2u);
    // Nor does an error status whose body holds ticks: it used to empty the kept detail text.
    deliver(detail, R"({"ret":0,"data":[[7.5,100,0,0,"14:59:58",0,"B"]]})", 503);
    EXPECT_EQ(chart.TickList.size(), 2u);
    EXPECT_EQ(chart.TickDetailText, QString::fromLatin1(kTickDetail));
    // The failed maker time-share still starts the quote refresh.
    chart.ShowFs = true;
    chart.SetStock(QStringLiteral("名"), QStringLiteral("X1"), 1, QStringLiteral("2409"), 1, 1, 1,
                   1, 1);
    chart.QuoteTimer.stop();
    deliver(MakerTimeShareUrl(kDead, QStringLiteral("X1"), QStringLiteral("1")), errorPage, 500);
    EXPECT_TRUE(chart.QuoteTimer.isActive());
}

TEST_F(RouterTest, PagesThatAreNotDataLeaveTheKeptDataAsItWas) {
    // Status 200 with a page that has commas: the maker's minutes and the tick detail used to be
    // replaced by it (the panes and the tick list emptied), and the maker's bars threw; a page
    // with a line of seven commas or a "]" after the tick marker still passed as data.
    QList<QByteArray> pages = {"<html><body>Busy, please, retry, later</body></html>"};
    for (const NonDataAnswer& a : NonDataAnswers())
        pages.append(a.Body);
    chart.show();
    for (const DataRoute& route : dataRoutes()) {
        SCOPED_TRACE(route.name);
        TGS& pane = showRoute(route);
        const int shown = pane.BarCount();
        ASSERT_GT(shown, 0);
        for (const QByteArray& page : pages) {
            deliver(route.url, page);
            EXPECT_EQ(pane.BarCount(), shown) << page.left(60).toStdString();
        }
    }
    openStock(QStringLiteral("X1"));
    const QString detail =
        StockTickDetailUrl(kDead, QStringLiteral("sh"), QStringLiteral("X1"), QStringLiteral("1"));
    deliver(detail, kTickDetail);
    ASSERT_EQ(chart.TickList.size(), 2u);
    for (const QByteArray& page : pages) {
        deliver(detail, page);
        EXPECT_EQ(chart.TickList.size(), 2u) << page.left(60).toStdString();
        EXPECT_EQ(chart.TickDetailText, QString::fromLatin1(kTickDetail));
    }
}

TEST_F(RouterTest, RepliesTheReadersCannotReadLeaveTheKeptDataAsItWas) {
    // A blank inside a point passed the checks: the time-share was replaced by no points, and
    // the tick detail emptied the tick list and threw; a detail failing on its second item
    // replaced the kept detail text and emptied the ticks before it threw.
    openStock(QStringLiteral("X1"));
    chart.ShowFs = true;
    const QString detail =
        StockTickDetailUrl(kDead, QStringLiteral("sh"), QStringLiteral("X1"), QStringLiteral("1"));
    deliver(tickUrl(QStringLiteral("X1")), kStockTimeShare);
    deliver(detail, kTickDetail);
    ASSERT_EQ(chart.FsPricePane->BarCount(), 3);
    ASSERT_EQ(chart.TickList.size(), 2u);
    deliver(tickUrl(QStringLiteral("X1")), R"({"data":[[7.61 1000,0]]})");
    EXPECT_EQ(chart.FsPricePane->BarCount(), 3);
    deliver(detail, R"({"data":[[1 2,3,0,"09:30:01",0,"B"]]})");
    EXPECT_THROW(deliver(detail, R"({"data":[[1,2,0,0,"09:30:01",0,"B"],[1,2,3]]})"),
                 ConversionError);
    EXPECT_EQ(chart.TickList.size(), 2u);
    EXPECT_EQ(chart.TickList[1].Note, QStringLiteral("S"));
    EXPECT_EQ(chart.TickDetailText, QString::fromLatin1(kTickDetail));
}

TEST_F(RouterTest, AStockQuoteOnItsWayIsNotAskedForAgain) {
    // Each refresh tick used to send both requests again to a broker that had not answered.
    peer::Peer broker;
    ASSERT_GT(broker.Start(), 0);
    const QString host = QString::fromStdString(broker.Address());
    SetPublicHosts(PublicHosts{host, host, host});
    broker.AddRule(peer::Trickle("GET_PRICE_VOLUMEJSON", std::string(30, ' '), 50));
    broker.AddRule(peer::Trickle("GET_TICK_DETAILNORMAL", std::string(30, ' '), 50));
    openStock(QStringLiteral("600000"));
    chart.show();
    for (int tick = 0; tick < 4; ++tick) {
        chart.RefreshQuote();
        chart.QuoteTimer.stop();
        WaitFor([] { return false; }, 100);
    }
    EXPECT_EQ(broker.CountRequests("GET_PRICE_VOLUMEJSON"), 1);
    EXPECT_EQ(broker.CountRequests("GET_TICK_DETAILNORMAL"), 1);
    broker.Stop();
}

TEST_F(RouterTest, StockPeriod240ShowsDays) {
    chart.ShowFs = false;
    chart.ZhouQi = TWeekStyle::wsMin240;
    openStock(QStringLiteral("600001"));
    EXPECT_EQ(chart.ZhouQi, TWeekStyle::wsDay);
    EXPECT_EQ(chart.Week, QStringLiteral("日线"));
    EXPECT_TRUE(chart.QuoteTimer.isActive()); // the day request starts the refresh
}

// A local server answering the blocking stock requests by the start of their path; it records
// every path asked for. `OnRequest` runs as a request arrives (the chart's event loop is running).
class StockServer {
public:
    StockServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                head->append(socket->readAll());
                if (!head->contains("\r\n\r\n"))
                    return;
                const QByteArray path = head->mid(4, head->indexOf(" HTTP/") - 4);
                Paths.append(path);
                if (OnRequest)
                    OnRequest(path);
                QByteArray body;
                for (const auto& [start, answer] : Answers)
                    if (path.startsWith(start)) {
                        body = answer;
                        break;
                    }
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                    "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    bool Listening() const { return m_server.isListening(); }
    QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }

    std::vector<std::pair<QByteArray, QByteArray>> Answers;
    QList<QByteArray> Paths;
    std::function<void(const QByteArray&)> OnRequest;

private:
    QTcpServer m_server;
};

const QByteArray kWeeks = R"([["20130708",10.0,10.5,9.5,10.2,900,1],["20130715",10.2,10.4,10.0,)"
                          R"(10.1,800,1]])";
const QByteArray kToday = R"({"ret":0,"data":[[10.1,10.9,9.8,10.5,1200,5000,"20130716150000"]]})";
const QByteArray kRunningWeek =
    R"({"week":{"open":9.5,"high":10.6,"low":9.9,"cjsl":3000,"close":10.0}})";
const QByteArray kPortalMinutes =
    R"([{day:"2013-07-16 10:15:00",open:"10.1",high:"10.3",low:"10.0",close:"10.2",)"
    R"(volume:"500"},{day:"2013-07-16 10:30:00",open:"10.2",high:"10.4",low:"10.1",)"
    R"(close:"10.3",volume:"600"}])";

class StockChainTest : public RouterTest {
protected:
    void SetUp() override {
        RouterTest::SetUp();
        ASSERT_TRUE(server.Listening());
        SetPublicHosts(PublicHosts{server.Host(), server.Host(), server.Host()});
        chart.ShowFs = false;
    }
    double lastBar(const char* name) const {
        const Tbian* s = chart.KLineData->FindVariable(QString::fromLatin1(name));
        return s == nullptr || s->ValueCount == 0 ? -1 : s->Values[s->ValueCount - 1];
    }

    StockServer server;
};

TEST_F(StockChainTest, EveryPeriodAsksItsServicesInOrderAndShowsTheBars) {
    const QByteArray week = "/kline/sh/week/600000/600000";
    const QByteArray month = "/kline/sh/month/600000/600000";
    const QByteArray refresh = "/cssweb?type=REFRESH_KLINE&exchange=sh&stockcode=600000&period=";
    struct Case {
        const char* name;
        TWeekStyle period;
        std::vector<std::pair<QByteArray, QByteArray>> answers;
        QList<QByteArray> asked; // path starts, in order
        int bars;
        double lastOpen, lastHigh, lastVol, lastTime;
    };
    const Case cases[] = {
        {"week widened by the running week",
         TWeekStyle::wsWeek,
         {{week + "?ram=", kWeeks}, {refresh + "week&", kToday}, {week + "_tmp?", kRunningWeek}},
         {week + "?ram=0.", refresh + "week&radom=0.", week + "_tmp?ram=0."},
         3,
         9.5,
         10.9,
         4200,
         930},
        {"month without a running month: today's bar alone",
         TWeekStyle::wsMonth,
         {{month + "?ram=", kWeeks}, {refresh + "month&", kToday}},
         {month + "?ram=0.", refresh + "month&radom=0.", month + "_tmp?ram=0."},
         3,
         10.1,
         10.9,
         1200,
         930},
        {"week without today's bar: the history unmerged",
         TWeekStyle::wsWeek,
         {{week + "?ram=", kWeeks}, {week + "_tmp?", kRunningWeek}},
         {week + "?ram=0.", refresh + "week&radom=0."},
         2,
         10.2,
         10.4,
         800,
         930},
        {"empty history ends the chain",
         TWeekStyle::wsWeek,
         {{refresh + "week&", kToday}, {week + "_tmp?", kRunningWeek}},
         {week + "?ram=0."},
         0,
         -1,
         -1,
         -1,
         -1},
        {"portal 15 minutes",
         TWeekStyle::wsMin15,
         {{"/quotes_service/", kPortalMinutes}},
         {"/quotes_service/api/json_v2.php/CN_MarketData.getKLineData?symbol=sh600000&scale=15&"
          "ma=no&datalen=1023"},
         2,
         10.2,
         10.4,
         600,
         1030},
        {"portal one minute",
         TWeekStyle::wsMin1,
         {{"/flashdata/", kPortalMinutes}},
         {"/flashdata/hushen/4day/sh/sh600000.js?maxage=43200"},
         2,
         10.2,
         10.4,
         600,
         1030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.Answers = c.answers;
        server.Paths.clear();
        chart.ZhouQi = c.period;
        openStock(QStringLiteral("600000"));
        ASSERT_EQ(server.Paths.size(), c.asked.size());
        for (qsizetype i = 0; i < c.asked.size(); ++i)
            EXPECT_TRUE(server.Paths[i].startsWith(c.asked[i])) << server.Paths[i].constData();
        EXPECT_EQ(chart.KLineData->BarCount(), c.bars);
        EXPECT_EQ(lastBar("open"), c.lastOpen);
        EXPECT_EQ(lastBar("high"), c.lastHigh);
        EXPECT_EQ(lastBar("vol"), c.lastVol);
        EXPECT_EQ(lastBar("time"), c.lastTime);
    }
}

TEST_F(StockChainTest, BarsOfAnEarlierPeriodOrStockAreDropped) {
    server.Answers = {{"/kline/sh/week/600000/600000?", kWeeks}, {"/cssweb", kToday}};
    chart.ZhouQi = TWeekStyle::wsWeek;
    // The period changes while the week history is on its way: the week bars are not shown
    // under the new period.
    bool switched = false;
    server.OnRequest = [&](const QByteArray& path) {
        if (!switched && path.contains("/week/")) {
            switched = true;
            chart.ZhouQi = TWeekStyle::wsMonth;
            chart.KLineData->ClearAll();
        }
    };
    openStock(QStringLiteral("600000"));
    EXPECT_TRUE(switched);
    EXPECT_EQ(chart.ZhouQi, TWeekStyle::wsMonth);
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
    // The same for another stock opened meanwhile.
    switched = false;
    server.OnRequest = [&](const QByteArray& path) {
        if (!switched && path.contains("/600000/")) {
            switched = true;
            chart.StkLabel = QStringLiteral("600001");
        }
    };
    chart.ZhouQi = TWeekStyle::wsWeek;
    openStock(QStringLiteral("600000"));
    EXPECT_TRUE(switched);
    EXPECT_EQ(chart.KLineData->BarCount(), 0);
}

} // namespace
