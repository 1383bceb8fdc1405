/*
 * Tests the blocking client Tindyhttp, the asynchronous AsyncHttpGet and ParseHttpDate against a
 * local peer::Peer test server. Each test registers path rules on the server (Serve, Delay, Fail,
 * Hang, Trickle, DamagedGzip) before it sends anything, then checks both what the client returned
 * and what the server recorded. Blocking tests read the returned bytes, Failed() and ResponseDate.
 * Asynchronous tests collect each AsyncReply through OnReply and wait for it with WaitFor.
 * Debug-mode tests install a DebugUrlList through ScopedDebugLog and then read debuglist.txt.
 */
#include "support.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include "marketdata/asyncget.h"
#include "marketdata/debuglog.h"
#include "marketdata/httpexchange.h"
#include "marketdata/indyhttp.h"
#include "platform/daytime.h"

namespace {

// Builds the array from pointer and length rather than a C string, so the served text and the
// client's answer are compared byte for byte.
QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The base setup runs before the server starts. The ASSERT in SetUp ends the test early if Start
// returns no usable port.
class BlockingGet : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        ASSERT_GT(server.Start(), 0);
    }
    QString url(const char* path) const {
        return QStringLiteral("http://") + Address(server) + QString::fromUtf8(path);
    }
    peer::Peer server;
};

} // namespace

// No rule is added here, so the body is the server's own default answer, and only its start is
// checked. SetDate fixes the Date header that ResponseDate is read from.
TEST_F(BlockingGet, SendsTheBrowserHeadersAndReadsTheServerDate) {
    server.SetDate("Fri, 12 Jul 2013 02:00:00 GMT");
    Tindyhttp http(5);
    const QString body = http.GetUrl(url("/GOLD/nowmx20?date=130712100000"));
    EXPECT_FALSE(http.Failed());
    EXPECT_TRUE(body.startsWith(QStringLiteral("GOLD,现货黄金,")));
    // GMT 02:00 is 10:00 in the test zone (Asia/Shanghai).
    EXPECT_EQ(DaysToDateTime(http.ResponseDate).toString(QStringLiteral("yyyyMMdd hh:mm:ss")),
              QStringLiteral("20130712 10:00:00"));
    // Exactly one recorded request means the client neither retried nor sent anything before the
    // GET.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const peer::PeerRequest& r = requests[0];
    EXPECT_EQ(r.Target, "/GOLD/nowmx20?date=130712100000");
    EXPECT_EQ(r.Header("Accept"), "*/*");
    EXPECT_EQ(r.Header("Accept-Charset"), "GBK,utf-8;q=0.7,*;q=0.3");
    EXPECT_EQ(r.Header("Accept-Encoding"), "gzip,deflate,sdch");
    EXPECT_EQ(r.Header("Accept-Language"), "zh-CN,zh;q=0.8");
    EXPECT_EQ(r.Header("Connection"), "keep-alive");
    EXPECT_EQ(r.Header("User-Agent"), BrowserUserAgent().toStdString());
}

// The Host header must carry the authority as the address wrote it, with the port, and with the
// brackets kept for an IPv6 literal.
TEST(BlockingGetHost, NamesTheAddressAndPortInTheHostHeader) {
    // An IPv6 literal used to go out without its brackets, "Host: ::1:<port>", which servers
    // refuse as a bad request.
    const struct {
        const char* listen;
        const char* host; // as written in the address
    } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"::1", "[::1]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.listen);
        peer::Peer server;
        const int port = server.Start(0, c.listen);
        // GTEST_SKIP leaves the whole test, but checks already made for the IPv4 case still count.
        if (port <= 0)
            GTEST_SKIP() << "no loopback address " << c.listen;
        server.AddRule(peer::Serve("/h", "GOLD"));
        const std::string authority = std::string(c.host) + ':' + std::to_string(port);
        Tindyhttp http(5);
        EXPECT_EQ(
            http.GetBytes(QStringLiteral("http://%1/h?x=1").arg(QString::fromStdString(authority))),
            QByteArray("GOLD"));
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Header("Host"), authority);
        EXPECT_EQ(requests[0].Target, "/h?x=1");
    }
}

// The asynchronous client keeps the brackets in Request.Host. Unlike the blocking client, it sends
// Host without the port.
TEST(AsyncGetHost, TakesAnIPv6Literal) {
    // The address split cut "[::1]:<port>" at its first colon and the request threw.
    peer::Peer server;
    const int port = server.Start(0, "::1");
    if (port <= 0)
        GTEST_SKIP() << "no IPv6 loopback address";
    server.AddRule(peer::Serve("/h", "GOLD"));
    AsyncHttpGet http;
    std::vector<AsyncReply> replies;
    http.OnReply = [&](const AsyncReply& r) { replies.push_back(r); };
    http.Get(QStringLiteral("http://[::1]:%1/h?x=1").arg(port));
    ASSERT_TRUE(WaitFor([&] { return !replies.empty(); }));
    EXPECT_TRUE(replies[0].Ok);
    EXPECT_EQ(replies[0].Body, QByteArray("GOLD"));
    EXPECT_EQ(replies[0].Request.Host, QStringLiteral("[::1]"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The asynchronous client names the host alone.
    EXPECT_EQ(requests[0].Header("Host"), "[::1]");
    EXPECT_EQ(requests[0].Target, "/h?x=1");
}

// Every case is served from its own path, so all the rules can sit on one server at once.
TEST_F(BlockingGet, AnswersAndFailuresTable) {
    DebugUrlList debug(true);
    ScopedDebugLog scoped(&debug);
    const std::string plain = "GOLD,1\r\nSILVER,2\r\n";
    struct Case {
        const char* name;
        peer::PathRule rule;
        QByteArray expected;
        bool failed;
    };
    const Case cases[] = {
        {"plain", peer::Serve("/a", plain), bytes(plain), false},
        // Qt must leave the body alone: a gzip body is unpacked by our decoder ...
        {"gzip", peer::Serve("/b", plain, true), bytes(plain), false},
        // ... and a damaged one is no answer (it used to come back as its raw bytes).
        {"damaged gzip", peer::DamagedGzip("/c", plain), "", true},
        {"not found", peer::Fail("/d", 404, "error page"), "", true},
        {"server error", peer::Fail("/e", 500, "GOLD,1"), "", true},
        // A redirect is not followed: it is no answer.
        {"redirect", peer::Fail("/f", 302, "moved"), "", true},
    };
    // All rules are registered before the first request, so each case finds its path already
    // answered.
    for (const Case& c : cases)
        server.AddRule(c.rule);
    int failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tindyhttp http(5);
        // The "?pass=secret" query gives the debug log a password to mask.
        const QString address = url(c.rule.Match.c_str()) + QStringLiteral("?pass=secret");
        EXPECT_EQ(http.GetBytes(address), c.expected);
        EXPECT_EQ(http.Failed(), c.failed);
        // Counts the failed cases (damaged gzip, 404, 500, 302, so four) to compare with the
        // number of logged addresses.
        failures += c.failed ? 1 : 0;
        if (c.failed) {
            // A failed GET leaves ResponseDate at zero, even when the server sent a Date header.
            EXPECT_EQ(http.ResponseDate, 0.0);
        }
    }
    // Debug mode logs each failed address, with the password masked.
    const QByteArray log = ReadFile(QStringLiteral("debuglist.txt"));
    // Only failures are logged, so the log's count must equal the four failed cases.
    EXPECT_EQ(debug.Urls().Count(), failures);
    EXPECT_TRUE(log.contains("/d?pass=***\r\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(BlockingGet, ServerThatNeverAnswersEndsAtTheTimeOut) {
    DebugUrlList debug(true);
    ScopedDebugLog scoped(&debug);
    server.AddRule(peer::Hang("/hang"));
    // Other timers keep running while the GET waits.
    int ticks = 0;
    // A 50 ms timer should fire at least five times during the one-second wait, which shows the
    // event loop keeps running inside GetUrl.
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(50);
    QElapsedTimer clock;
    clock.start();
    Tindyhttp http(1);
    EXPECT_TRUE(http.GetUrl(url("/hang")).isEmpty());
    EXPECT_TRUE(http.Failed());
    // The argument 1 bounds the hang to roughly one second; the upper bound catches a client that
    // waits far longer.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(ReadFile(QStringLiteral("debuglist.txt")).contains("/hang"));
}

// No DebugUrlList is installed here, so failures must not create debuglist.txt.
TEST_F(BlockingGet, DebugOffLogsNothingAndOddAddressesFail) {
    Tindyhttp http(1);
    // Port 1 on loopback is expected to refuse the connection, which gives a failure at once.
    EXPECT_TRUE(http.GetUrl(QStringLiteral("http://127.0.0.1:1/refused")).isEmpty());
    EXPECT_TRUE(http.Failed());
    Tindyhttp file(1);
    // A file: address is not fetched; the result is an empty string.
    EXPECT_TRUE(file.GetUrl(QStringLiteral("file:///etc/hostname")).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("debuglist.txt")));
}

TEST_F(BlockingGet, ADroppedConnectionIsOneFailedRequest) {
    // Qt used to resend the request on a new connection: two requests on the wire per GET.
    DebugUrlList debug(true);
    ScopedDebugLog scoped(&debug);
    const peer::DroppingServer dropping;
    const QString address = QStringLiteral("http://") +
                            QString::fromStdString(dropping.Address()) + QStringLiteral("/sendsms");
    // A fresh client per call; after call n the server must have seen exactly n connections and n
    // requests, so the dropped connection was not retried.
    for (int call = 1; call <= 2; ++call) {
        Tindyhttp http(2);
        EXPECT_TRUE(http.GetUrl(address).isEmpty());
        EXPECT_TRUE(http.Failed());
        EXPECT_EQ(dropping.Connections(), call);
        EXPECT_EQ(dropping.CountRequests("/sendsms"), call);
    }
    EXPECT_EQ(debug.Urls().Count(), 2);
}

TEST(HttpDate, ParsesTheThreeForms) {
    // All three date forms must give the same UTC instant.
    const QDateTime expected(QDate(2013, 7, 12), QTime(2, 0, 5), Qt::UTC);
    EXPECT_EQ(ParseHttpDate("Fri, 12 Jul 2013 02:00:05 GMT"), expected);
    EXPECT_EQ(ParseHttpDate("Friday, 12-Jul-13 02:00:05 GMT"), expected);
    EXPECT_EQ(ParseHttpDate("Fri Jul 12 02:00:05 2013"), expected);
    // Cases that must be refused: an empty string, free text, day 32, hour 25 and an unknown month
    // name.
    for (const char* bad : {"", "yesterday", "Fri, 32 Jul 2013 02:00:05 GMT",
                            "Fri, 12 Jul 2013 25:00:05 GMT", "Fri, 12 Foo 2013 02:00:05 GMT"})
        EXPECT_FALSE(ParseHttpDate(bad).isValid()) << bad;
}

TEST(HttpDate, ZonesAndShortYearsGiveTheSameInstant) {
    // Used to read "10:00:05 +0800" as 10:00:05 GMT (8 hours late), a two-digit year of the
    // RFC 1123 form as the year 13, and a date without a zone as no date at all.
    const QDateTime expected(QDate(2013, 7, 12), QTime(2, 0, 5), Qt::UTC);
    // Every header names 02:00:05 UTC on 12 July 2013. For example, 21:30:05 -0430 plus 4:30 is
    // 02:00:05 the next day, and Saturday 00:00:05 +2200 minus 22 hours is Friday 02:00:05. A
    // header with no zone is read as GMT.
    for (const char* header :
         {"Fri, 12 Jul 2013 02:00:05 GMT", "Fri, 12 Jul 2013 02:00:05 UTC",
          "Fri, 12 Jul 2013 02:00:05 UT", "Fri, 12 Jul 2013 02:00:05 +0000",
          "Fri, 12 Jul 2013 10:00:05 +0800", "Thu, 11 Jul 2013 21:30:05 -0430",
          "Sat, 13 Jul 2013 00:00:05 +2200", "Fri, 12 Jul 13 02:00:05 GMT",
          "Fri, 12 Jul 2013 02:00:05", "Friday, 12-Jul-13 10:00:05 +0800"}) {
        EXPECT_EQ(ParseHttpDate(header), expected) << header;
    }
    // Zones that must be refused: two digits, minutes of 60, hours of 24, and a colon inside the
    // offset.
    for (const char* bad : {"Fri, 12 Jul 2013 02:00:05 +08", "Fri, 12 Jul 2013 02:00:05 +0860",
                            "Fri, 12 Jul 2013 02:00:05 +2400", "Fri, 12 Jul 2013 02:00:05 +08:00"})
        EXPECT_FALSE(ParseHttpDate(bad).isValid()) << bad;
}

// Two-digit years pivot at 70: 69 is read as 2069 and 70 as 1970, in both the RFC 850 and RFC 1123
// forms.
TEST(HttpDate, TwoDigitYearsFallIn1970To2069) {
    const std::pair<const char*, int> cases[] = {
        {"Friday, 12-Jul-69 02:00:05 GMT", 2069},
        {"Sunday, 12-Jul-70 02:00:05 GMT", 1970},
        {"Fri, 12 Jul 69 02:00:05 GMT", 2069},
        {"Sun, 12 Jul 70 02:00:05 GMT", 1970},
    };
    for (const auto& [header, year] : cases)
        EXPECT_EQ(ParseHttpDate(header), QDateTime(QDate(year, 7, 12), QTime(2, 0, 5), Qt::UTC))
            << header;
}

namespace {

// OnReply is set in SetUp, so every reply of every test is appended to replies in arrival order.
// The lambda captures this, and the fixture owns both the client and the vector.
class AsyncGet : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        ASSERT_GT(server.Start(), 0);
        http.OnReply = [this](const AsyncReply& r) { replies.push_back(r); };
    }
    peer::Peer server;
    AsyncHttpGet http;
    std::vector<AsyncReply> replies;
};

} // namespace

TEST_F(AsyncGet, ConcurrentRequestsAreAnsweredInCompletionOrder) {
    // The 600 ms delay makes /slow, though sent first, the last reply, which proves replies come
    // back in completion order.
    server.AddRule(peer::Delay("/slow", 600, "slow"));
    server.AddRule(peer::Serve("/fast", "fast"));
    server.AddRule(peer::Serve("/gz", "packed", true));
    server.AddRule(peer::Fail("/missing", 404, "GOLD,error"));
    server.AddRule(peer::Fail("/moved", 301, "moved"));
    server.AddRule(peer::DamagedGzip("/spoilt", "packed"));
    const QString base = QStringLiteral("http://") + Address(server);
    http.Get(base + QStringLiteral("/slow/GOLD/GOLDfs?date=1"));
    http.Get(base + QStringLiteral("/fast"));
    http.Get(base + QStringLiteral("/gz?x=1"));
    http.Get(base + QStringLiteral("/missing"));
    http.Get(base + QStringLiteral("/moved"));
    http.Get(base + QStringLiteral("/spoilt"));
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 6; }));
    EXPECT_EQ(replies.back().Request.Uri(), QStringLiteral("/slow/GOLD/GOLDfs?date=1"));
    for (const AsyncReply& r : replies) {
        const QString uri = r.Request.Uri();
        SCOPED_TRACE(uri.toStdString());
        if (uri == QLatin1String("/fast")) {
            EXPECT_EQ(r.Body, QByteArray("fast"));
        }
        if (uri == QLatin1String("/gz?x=1")) {
            EXPECT_EQ(r.Body, QByteArray("packed"));
        }
        // Qt leaves bodies alone, and a damaged gzip body arrives as no answer (it used to
        // arrive as its raw bytes, with status 200).
        if (uri == QLatin1String("/spoilt")) {
            // A damaged gzip body yields status 0 and an empty body, the same shape as a request
            // that got no answer.
            EXPECT_EQ(r.Status, 0);
            EXPECT_TRUE(r.Body.isEmpty());
        }
        const bool bad = uri == QLatin1String("/missing") || uri == QLatin1String("/moved") ||
                         uri == QLatin1String("/spoilt");
        EXPECT_EQ(r.Ok, !bad);
    }
    // The redirect was not followed.
    EXPECT_EQ(server.CountRequests("/moved"), 1);
    // Six requests in total, so no request was repeated and no redirect target was fetched.
    EXPECT_EQ(server.Requests().size(), 6u);
    EXPECT_EQ(server.Requests()[0].Header("User-Agent"), BrowserUserAgent().toStdString());
}

TEST_F(AsyncGet, StalledRequestsAreGivenUpAndFreeTheConnections) {
    // Used to wait forever: six stalled list requests held every connection to the host, so the
    // poll never sent another request, even after the server answered again.
    http.SetStallTimeout(1000);
    server.AddRule(peer::Hang("/listgjs?date=stall"));
    const QString base = QStringLiteral("http://") + Address(server);
    for (int i = 0; i < 6; ++i)
        http.Get(base + QStringLiteral("/listgjs?date=stall"));
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 6; }, 5000)) << replies.size();
    for (const AsyncReply& r : replies) {
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Status, 0);
        EXPECT_TRUE(r.Body.isEmpty());
    }
    // The Hang rule matches only "date=stall", so this request reaches the server's default
    // answer. It must get through once the stalled requests have freed their connections.
    http.Get(base + QStringLiteral("/listgjs?date=later"));
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 7; }, 5000));
    EXPECT_TRUE(replies.back().Ok);
    EXPECT_EQ(replies.back().Request.Query, QStringLiteral("date=later"));
    EXPECT_FALSE(replies.back().Body.isEmpty());
    EXPECT_EQ(server.CountRequests("date=stall"), 6);
}

TEST_F(AsyncGet, TricklingRequestsEndAtTheirDeadline) {
    // One byte every 100 ms used to restart the silence time-out on every byte: the request
    // held its connection until the whole 4-second body had arrived.
    http.SetStallTimeout(600);
    // Forty bytes at 100 ms each take four seconds, far past the 600 ms limit. The request must
    // end at its deadline even though bytes keep arriving.
    server.AddRule(peer::Trickle("/listgjs?date=slow", std::string(40, 'x'), 100));
    const QString base = QStringLiteral("http://") + Address(server);
    http.Get(base + QStringLiteral("/listgjs?date=slow"));
    // IsPending matches by path. It is true as soon as Get returns and false once the reply has
    // been delivered.
    EXPECT_TRUE(http.IsPending(QStringLiteral("/listgjs")));
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 1; }, 3000));
    EXPECT_FALSE(http.IsPending(QStringLiteral("/listgjs")));
    const AsyncReply& r = replies.front();
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Status, 0);
    EXPECT_TRUE(r.Body.isEmpty());
}

TEST_F(AsyncGet, AddressesThatCannotBePostedThrow) {
    // Each address is refused inside Get itself: a port that is not a number, an empty host, and a
    // port above 65535.
    EXPECT_THROW(http.Get(QStringLiteral("http://h:port/x")), RequestError);
    EXPECT_THROW(http.Get(QStringLiteral("http://:80/x")), RequestError);
    EXPECT_THROW(http.Get(QStringLiteral("http://h:70000/x")), RequestError);
}

TEST_F(AsyncGet, ADroppedConnectionIsOneRequestWithoutAnAnswer) {
    // Qt used to resend each request on a new connection: every dropped request reached the
    // server twice.
    const peer::DroppingServer dropping;
    const QString base = QStringLiteral("http://") + QString::fromStdString(dropping.Address());
    // Three requests on three paths; each must reach the server once, on its own connection.
    for (const char* path : {"/curronline?phone=1", "/listgjs?date=1", "/news/a"})
        http.Get(base + QString::fromLatin1(path));
    ASSERT_TRUE(WaitFor([&] { return replies.size() == 3; }, 5000));
    for (const AsyncReply& r : replies) {
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(r.Status, 0);
        EXPECT_TRUE(r.Body.isEmpty());
    }
    // A late resend would show here.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(dropping.Targets().size(), 3u);
    EXPECT_EQ(dropping.Connections(), 3);
}
