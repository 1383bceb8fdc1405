// Addresses of the chart's requests, the reply router's decisions and the week/month merge.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include "chart/chartrequests.h"
#include "chartsupport.h"
#include "marketdata/asyncget.h"
#include "marketdata/gplist.h"
#include "platform/delphi.h"

namespace {

// The three hosts in the order StockKLineRequest reads them: the broker, which serves every path
// that starts with "/" in the table below; the K-line portal, for the 5- to 60-minute bars; and
// the minute portal, for the one-minute data.
const PublicHosts kHosts{QStringLiteral("broker:81"), QStringLiteral("kline.portal"),
                         QStringLiteral("minute.portal")};

// Each router case passes through SplitRequestUrl and then SentAddress, so RouteReply gets the
// address in the form those two build, not the text the case wrote.
QString sent(const QString& url) {
    return SentAddress(SplitRequestUrl(url));
}

TEST(ChartUrls, MakerTimeShareAndBarsOfEveryPeriod) {
    EXPECT_EQ(MakerTimeShareUrl(QStringLiteral("d:83"), QStringLiteral("XAU"),
                                QStringLiteral("130716093005")),
              QStringLiteral("http://d:83/XAU/XAUfs?date=130716093005"));
    // Indexed by period minus one, so period 1 is "m1" and period 9 is "mn1". Every suffix is
    // still followed by "min", so the daily address ends in "XAGd1min".
    const char* const suffixes[] = {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"};
    for (int period = 1; period <= 9; ++period)
        EXPECT_EQ(MakerKLineUrl(QStringLiteral("k:88"), QStringLiteral("XAG"), period,
                                QStringLiteral("S")),
                  QStringLiteral("http://k:88/XAG/XAG") +
                      QString::fromLatin1(suffixes[period - 1]) + QStringLiteral("min?date=S"))
            << period;
    // Periods outside 1 to 9 give an empty address, and the check is for an empty string.
    for (int period : {0, 10, 12})
        EXPECT_TRUE(
            MakerKLineUrl(QStringLiteral("k"), QStringLiteral("XAG"), period, QStringLiteral("S"))
                .isEmpty())
            << period;
}

// The code is encoded in both places it appears, the folder and the file name. For example "/"
// becomes %2F, "?" becomes %3F and "&" becomes %26, so "A/B?x&y" stays a single path segment.
TEST(ChartUrls, CodesArePercentEncoded) {
    // A code with "/", "?" or "&" used to change the path or the query of the request.
    EXPECT_EQ(
        MakerTimeShareUrl(QStringLiteral("d"), QStringLiteral("A/B?x&y"), QStringLiteral("S")),
        QStringLiteral("http://d/A%2FB%3Fx%26y/A%2FB%3Fx%26yfs?date=S"));
    // Digits pass through UrlCode unchanged.
    EXPECT_EQ(UrlCode(QStringLiteral("600000")), QStringLiteral("600000"));
    // StockCodeOfUrl undoes the encoding of the stockcode parameter, so "a&b c" comes back exactly
    // as it was given.
    EXPECT_EQ(StockCodeOfUrl(StockQuoteUrl(QStringLiteral("b"), QStringLiteral("sh"),
                                           QStringLiteral("a&b c"), QStringLiteral("0.1"))),
              QStringLiteral("a&b c"));
}

TEST(ChartUrls, TimeStampPrefixAndRandomSuffix) {
    // The stamp is two-digit year, month, day, hour, minute and second. For example 2013-07-06
    // 09:05:03 gives "130706090503".
    EXPECT_EQ(MakerTimeStamp(QDateTime(QDate(2013, 7, 6), QTime(9, 5, 3))),
              QStringLiteral("130706090503"));
    // Exchange 11 gives "sz". Both 10 and 0 give "sh".
    EXPECT_EQ(ExchangePrefix(10), QStringLiteral("sh"));
    EXPECT_EQ(ExchangePrefix(11), QStringLiteral("sz"));
    EXPECT_EQ(ExchangePrefix(0), QStringLiteral("sh"));
    // The chart used to ask another broker host than the quote list's for the same stocks.
    EXPECT_EQ(BuiltInPublicHosts().Broker, builtInBrokerHost());
    // A suffix is "0." followed by four numbers. Each number is either 0 or one to four digits
    // with no leading zero. Twenty draws sample the random output.
    const QRegularExpression shape(QStringLiteral("^0\\.(0|[1-9][0-9]{0,3}){4}$"));
    for (int i = 0; i < 20; ++i) {
        const QString r = RandomSuffix();
        EXPECT_TRUE(shape.match(r).hasMatch()) << r.toStdString();
    }
}

// For each period the case lists the history, refresh and current addresses, and an empty text
// means that request is not made. Period 1 asks the minute portal. Periods 2 to 5 ask the K-line
// portal with scale 5, 15, 30 and 60. Period 6 asks nothing. Period 7 asks only for days. Periods
// 8 and 9 add a refresh and a "_tmp" running bar.
TEST(ChartUrls, StockRequestsOfEveryPeriod) {
    const QString b = QStringLiteral("http://broker:81");
    struct Case {
        int period;
        const char* history;
        const char* refresh;
        const char* current;
    };
    const Case cases[] = {
        {1, "http://minute.portal/flashdata/hushen/4day/sz/sz000001.js?maxage=43200", "", ""},
        {2,
         "http://kline.portal/quotes_service/api/json_v2.php/CN_MarketData.getKLineData?"
         "symbol=sz000001&scale=5&ma=no&datalen=1023",
         "", ""},
        {3,
         "http://kline.portal/quotes_service/api/json_v2.php/CN_MarketData.getKLineData?"
         "symbol=sz000001&scale=15&ma=no&datalen=1023",
         "", ""},
        {4,
         "http://kline.portal/quotes_service/api/json_v2.php/CN_MarketData.getKLineData?"
         "symbol=sz000001&scale=30&ma=no&datalen=1023",
         "", ""},
        {5,
         "http://kline.portal/quotes_service/api/json_v2.php/CN_MarketData.getKLineData?"
         "symbol=sz000001&scale=60&ma=no&datalen=1023",
         "", ""},
        {6, "", "", ""},
        {7, "/kline/sz/day/000001/000001?ram=0.5", "", ""},
        {8, "/kline/sz/week/000001/000001?ram=0.5",
         "/cssweb?type=REFRESH_KLINE&exchange=sz&stockcode=000001&period=week&radom=0.5",
         "/kline/sz/week/000001/000001_tmp?ram=0.5"},
        {9, "/kline/sz/month/000001/000001?ram=0.5",
         "/cssweb?type=REFRESH_KLINE&exchange=sz&stockcode=000001&period=month&radom=0.5",
         "/kline/sz/month/000001/000001_tmp?ram=0.5"},
    };
    const auto expected = [&b](const char* text) {
        const QString t = QString::fromLatin1(text);
        return t.startsWith(QLatin1Char('/')) ? b + t : t;
    };
    for (const Case& c : cases) {
        const StockKLineUrls urls =
            StockKLineRequest(kHosts, QStringLiteral("sz"), QStringLiteral("000001"), c.period,
                              QStringLiteral("0.5"));
        EXPECT_EQ(urls.History, expected(c.history)) << c.period;
        EXPECT_EQ(urls.Refresh, expected(c.refresh)) << c.period;
        EXPECT_EQ(urls.Current, expected(c.current)) << c.period;
    }
    // These three stock requests each carry the random suffix in their "radom" parameter.
    EXPECT_EQ(StockTimeShareUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                                QStringLiteral("600000"), QStringLiteral("0.7")),
              b + QStringLiteral("/cssweb?type=GET_TICK&exchange=sh&stockcode=600000&from=0&"
                                 "radom=0.7"));
    EXPECT_EQ(StockQuoteUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                            QStringLiteral("600000"), QStringLiteral("0.7")),
              b + QStringLiteral("/cssweb?type=GET_PRICE_VOLUMEJSON&exchange=sh&"
                                 "stockcode=600000&stocktype=0&radom=0.7"));
    EXPECT_EQ(StockTickDetailUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                                 QStringLiteral("600000"), QStringLiteral("0.7")),
              b + QStringLiteral("/cssweb?type=GET_TICK_DETAILNORMAL&exchange=sh&"
                                 "stockcode=600000&from=14&to=0&radom=0.7"));
}

// The route and the tag depend only on the address. Accepted is true only when the reply still
// matches the state: its code, period, exchange, broker host and history day.
TEST(ReplyRouter, RoutesInOrderAndDropsOtherInstrumentsAndPeriods) {
    const QString b = QStringLiteral("http://broker:81");
    struct Case {
        const char* name;
        QString url;
        const char* code;
        int period;
        int exchange;
        ReplyRoute route;
        const char* tag;
        bool accepted;
    };
    // Scale 15 matches period 3, so the same address is refused under period 4.
    const QString minuteKLine =
        QStringLiteral("http://kline.portal/quotes_service/api/json_v2.php/"
                       "CN_MarketData.getKLineData?symbol=sz000001&scale=15&ma=no&datalen=1023");
    // The "m15" suffix is period 3's, so this reply is refused under period 1 or 4, or under
    // another code.
    const QString maker15 = QStringLiteral("http://d:83/XAU/XAUm15min?date=130716093000");
    const Case cases[] = {
        {"history day", QStringLiteral("http://d:83/XAU/20130716?type=hisfs"), "XAU", 7, 0,
         ReplyRoute::HistoryTimeShare, "", true},
        // Used to be drawn under the date of the later request.
        {"history day of an earlier request", QStringLiteral("http://d:83/XAU/20130715?type=hisfs"),
         "XAU", 7, 0, ReplyRoute::HistoryTimeShare, "", false},
        // Used to be drawn as the past day of the current instrument.
        {"history day of another code", QStringLiteral("http://d:83/XAG/20130716?type=hisfs"),
         "XAU", 7, 0, ReplyRoute::HistoryTimeShare, "", false},
        {"stock time-share",
         StockTimeShareUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                           QStringLiteral("600000"), QStringLiteral("0.1")),
         "600000", 7, 0, ReplyRoute::StockTimeShare, "fsdata", true},
        // Used to be fed into the chart of the next instrument.
        {"stock time-share of the previous stock",
         StockTimeShareUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                           QStringLiteral("600000"), QStringLiteral("0.1")),
         "600001", 7, 0, ReplyRoute::StockTimeShare, "fsdata", false},
        {"stock quote",
         StockQuoteUrl(QStringLiteral("broker:81"), QStringLiteral("sh"), QStringLiteral("600000"),
                       QStringLiteral("0.1")),
         "600000", 3, 0, ReplyRoute::StockQuote, "fsjishi", true},
        {"stock quote of another stock",
         StockQuoteUrl(QStringLiteral("broker:81"), QStringLiteral("sh"), QStringLiteral("600000"),
                       QStringLiteral("0.1")),
         "600001", 3, 0, ReplyRoute::StockQuote, "fsjishi", false},
        {"tick detail of another stock",
         StockTickDetailUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                            QStringLiteral("600000"), QStringLiteral("0.1")),
         "600001", 7, 0, ReplyRoute::StockTickDetail, "fbjishi", false},
        {"tick detail",
         StockTickDetailUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                            QStringLiteral("600000"), QStringLiteral("0.1")),
         "600000", 7, 0, ReplyRoute::StockTickDetail, "fbjishi", true},
        {"stock days", b + QStringLiteral("/kline/sh/day/600000/600000?ram=0.1"), "600000", 7, 0,
         ReplyRoute::StockKLine, "kdata", true},
        {"stock days after a switch to weeks",
         b + QStringLiteral("/kline/sh/day/600000/600000?ram=0.1"), "600000", 8, 0,
         ReplyRoute::StockKLine, "kdata", false},
        {"stock days of a code that contains the current one",
         b + QStringLiteral("/kline/sh/day/6000001/6000001?ram=0.1"), "600000", 7, 0,
         ReplyRoute::StockKLine, "kdata", false},
        {"K-line path on another host is not the broker's",
         QStringLiteral("http://other/kline/sh/day/600000/600000?ram=0.1"), "600000", 7, 0,
         ReplyRoute::MakerKLine, "kdata", false},
        {"portal minutes", minuteKLine, "000001", 3, 11, ReplyRoute::StockMinuteKLine, "kmindata",
         true},
        {"portal minutes of another scale", minuteKLine, "000001", 4, 11,
         ReplyRoute::StockMinuteKLine, "kmindata", false},
        {"portal one-minute",
         QStringLiteral("http://minute.portal/flashdata/hushen/4day/sz/sz000001.js?maxage=43200"),
         "000001", 1, 11, ReplyRoute::StockMinute1, "kmin1data", true},
        {"portal one-minute of another stock",
         QStringLiteral("http://minute.portal/flashdata/hushen/4day/sz/sz000002.js?maxage=43200"),
         "000001", 1, 11, ReplyRoute::StockMinute1, "kmin1data", false},
        {"maker time-share", QStringLiteral("http://d:83/XAU/XAUfs?date=130716093000"), "XAU", 7, 0,
         ReplyRoute::MakerTimeShare, "fsdata", true},
        {"maker time-share of another code",
         QStringLiteral("http://d:83/XAG/XAGfs?date=130716093000"), "XAU", 7, 0,
         ReplyRoute::MakerTimeShare, "fsdata", false},
        {"maker time-share of a longer code ending in the current one",
         QStringLiteral("http://d:83/AXAU/AXAUfs?date=130716093000"), "XAU", 7, 0,
         ReplyRoute::MakerTimeShare, "fsdata", false},
        {"maker time-share of a code that needs escaping",
         MakerTimeShareUrl(QStringLiteral("d:83"), QStringLiteral("A&B/C"), QStringLiteral("1")),
         "A&B/C", 7, 0, ReplyRoute::MakerTimeShare, "fsdata", true},
        {"maker bars", maker15, "XAU", 3, 0, ReplyRoute::MakerKLine, "kdata", true},
        {"maker bars after a period change", maker15, "XAU", 4, 0, ReplyRoute::MakerKLine, "kdata",
         false},
        {"maker bars after an instrument change", maker15, "XAG", 3, 0, ReplyRoute::MakerKLine,
         "kdata", false},
        {"maker one-minute bars are not the 15-minute ones", maker15, "XAU", 1, 0,
         ReplyRoute::MakerKLine, "kdata", false},
    };
    // Each case builds a fresh state, so a decision made in one case cannot depend on an earlier
    // one. Every case shares the same broker and history day.
    for (const Case& c : cases) {
        ChartRequestState state;
        state.Code = QString::fromLatin1(c.code);
        state.Period = c.period;
        state.Exchange = c.exchange;
        state.Broker = QStringLiteral("broker:81");
        state.HistoryDay = QStringLiteral("20130716");
        // For example, "history day of an earlier request" asks for 20130715 while the state holds
        // 20130716. That reply is routed as a history time-share but is not accepted.
        const RouteDecision d = RouteReply(sent(c.url), state);
        EXPECT_EQ(d.Route, c.route) << c.name;
        EXPECT_EQ(d.Tag, QString::fromLatin1(c.tag)) << c.name;
        EXPECT_EQ(d.Accepted, c.accepted) << c.name;
    }
}

// A stock route also returns the code read back from its own address, rather than the one held in
// the state.
TEST(ReplyRouter, StockRoutesHandTheCodeOfTheirUrl) {
    ChartRequestState state;
    state.Code = QStringLiteral("600000");
    state.Broker = QStringLiteral("broker:81");
    const RouteDecision d =
        RouteReply(sent(StockQuoteUrl(QStringLiteral("broker:81"), QStringLiteral("sh"),
                                      QStringLiteral("600000"), QStringLiteral("0.1"))),
                   state);
    EXPECT_EQ(d.Code, QStringLiteral("600000"));
    // The value runs up to the next "&" or to the end of the address. With no stockcode parameter
    // the result is a null string.
    EXPECT_EQ(StockCodeOfUrl(QStringLiteral("x?type=A&stockcode=12&from=0")), QStringLiteral("12"));
    EXPECT_EQ(StockCodeOfUrl(QStringLiteral("x?type=A&stockcode=12")), QStringLiteral("12"));
    EXPECT_EQ(StockCodeOfUrl(QStringLiteral("x?type=A")), QString());
}

// Two finished bars, each holding date, open, high, low, close, volume and a last field.
// MergeCurrentBar appends to this text.
const QString kHistory =
    QStringLiteral("[[\"20130708\",10.0,10.5,9.5,10.2,900,1],[\"20130715\",10.2,10.4,10.0,10.1,"
                   "800,1]]");
// Today's bar as the refresh gives it: open, high, low, close, volume, amount and a time that the
// merge cuts down to its eight-digit date.
const QString kRefresh =
    QStringLiteral("{\"ret\":0,\"data\":[[10.1,10.9,9.8,10.5,1200,5000,\"20130716150000\"]]}");

// Worked numbers for the week case. The open comes from the week (9.5). The high is the larger of
// 10.6 and 10.9, so 10.9. The low is the smaller of 9.9 and 9.8, so 9.8. The close is today's
// (10.5). The volume is 3000 plus 1200, so 4200. The month case keeps its own 11.5 and 9.0, and
// its volume is 20000 plus 1200.
TEST(WeekMonthMerge, AppendsTheRunningBar) {
    struct Case {
        const char* name;
        QString current;
        const char* bar;
    };
    const Case cases[] = {
        {"no running period: today's bar alone", QString(),
         "[\"20130716\",10.1,10.9,9.8,10.5,1200,5000]"},
        {"running week widened by today",
         QStringLiteral("{\"week\":{\"open\":9.5,\"high\":10.6,\"low\":9.9,\"cjsl\":3000,"
                        "\"close\":10.0}}"),
         "[\"20130716\",9.5,10.9,9.8,10.5,4200,5000]"},
        {"running month keeps its own extremes",
         QStringLiteral("{\"month\":{\"open\":9.1,\"high\":11.5,\"low\":9.0,\"cjsl\":20000,"
                        "\"close\":10.0}}"),
         "[\"20130716\",9.1,11.5,9.0,10.5,21200,5000]"},
    };
    // The merged bar follows the history after a CRLF, and the history itself is left untouched.
    for (const Case& c : cases)
        EXPECT_EQ(MergeCurrentBar(kHistory, kRefresh, c.current),
                  kHistory + QStringLiteral("\r\n") + QString::fromLatin1(c.bar))
            << c.name;
}

// An empty refresh returns the history as it is, even when the running period is an empty object.
TEST(WeekMonthMerge, EmptyRefreshLeavesTheHistoryAndBadNumbersThrow) {
    EXPECT_EQ(MergeCurrentBar(kHistory, QString(), QStringLiteral("{\"week\":{}}")), kHistory);
    // A high that is not a number raises ConversionError instead of producing a bar.
    EXPECT_THROW(MergeCurrentBar(kHistory, kRefresh,
                                 QStringLiteral("{\"week\":{\"open\":9.5,\"high\":x,\"low\":9,"
                                                "\"cjsl\":1,\"c\":1}}")),
                 ConversionError);
}

} // namespace
