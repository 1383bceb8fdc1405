#include "support.h"

#include "marketdata/asyncget.h"
#include "marketdata/icons.h"
#include "marketdata/imgss.h"

namespace {

class Routing : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        store.ParseQuoteList(QuoteLineOf("GOLD", "1285.5") + "\r\n" + QuoteLineOf("AuTD", "262.1") +
                             "\r\n");
    }
    void reply(const char* url, const QByteArray& body, bool ok = true) {
        AsyncReply r;
        r.Request = SplitRequestUrl(QString::fromUtf8(url));
        r.Ok = ok;
        r.Status = ok ? 200 : 404;
        r.Body = body;
        store.ResponseReceived(r);
    }
    Tcpdata store;
};

} // namespace

TEST_F(Routing, RepliesAreRoutedOnTheAddressAsSent) {
    // Today's time-share is kept only when it holds a comma.
    reply("http://h:89/AuTD/AuTDfs?date=1", "no data");
    EXPECT_TRUE(store.Items[1].TodayTimeShare.isEmpty());
    reply("http://h:89/AuTD/AuTDfs?date=1", "20130716,0930,1,1,1,1,1,1");
    EXPECT_EQ(store.Items[1].TodayTimeShare, QByteArray("20130716,0930,1,1,1,1,1,1"));
    // A history answer is stored under the key after "/code/", with CR LF lines.
    reply("http://h:89/GOLD/GOLDd1?date=1", "20130712,0000,1,2,0,1,5\n20130715,0000,1,2,0,1,5");
    EXPECT_EQ(ReadFile(QStringLiteral("data/hisGOLDd1.txt")),
              QByteArray("20130712,0000,1,2,0,1,5\r\n20130715,0000,1,2,0,1,5\r\n"));
    // An empty answer leaves the cached history as it was.
    reply("http://h:89/GOLD/GOLDd1?date=2", " \r\n");
    EXPECT_EQ(ReadFile(QStringLiteral("data/hisGOLDd1.txt")),
              QByteArray("20130712,0000,1,2,0,1,5\r\n20130715,0000,1,2,0,1,5\r\n"));
    // Unknown codes, error answers and unsafe keys store nothing.
    reply("http://h:89/NOPE/NOPEd1?date=1", "x,y");
    reply("http://h:89/GOLD/GOLDm5?date=1", "x,y", false);
    reply("http://h:89/GOLD/..%2F..%2Fevil?date=1", "x,y");
    reply("http://h:89/GOLD/a/../../evil?date=1", "x,y");
    EXPECT_EQ(AllFiles().filter(QStringLiteral("his")),
              QStringList{QStringLiteral("data/hisGOLDd1.txt")});
    // A list answer replaces the table's source.
    reply("http://h:88/listgjs?date=1", QuoteLineOf("GOLD", "1290") + "\r\n");
    EXPECT_EQ(store.ItemCount, 1);
    EXPECT_EQ(store.Items[0].QuoteFields(4), QByteArray("1290"));
    reply("http://h:88/listgjs?date=1", "", false);
    EXPECT_EQ(store.ItemCount, 1);
}

TEST_F(Routing, AnswersTheirReadersReadNoRecordFromKeepWhatIsStored) {
    // Each passed its check because some line of it was a record: today's text became one from
    // which the grid takes no line (and, not being empty, was never fetched again), and the
    // history cache a text the merge cannot date or the chart's reader throws on.
    struct Case {
        const char* name;
        QByteArray body;
        bool stored;
    };
    const QByteArray today = "20130716,0930,1,1,1,1,1,1";
    const QByteArray minute = "20130716,0931,2,2,2,2,2,[@o]";
    const Case todayCases[] = {
        {"a line x, an empty line, then a minute", "x\r\n\r\n" + minute, false},
        {"a minute off today's grid", "20130716,2130,2,2,2,2,2,[@o]", false},
        // The grid passes over blank ends and lines without a minute.
        {"a blank line, then a minute", " \r\n" + minute, true},
        {"a line x, then a minute", "x\r\n" + minute, true},
        {"an empty line, then a minute", "\n20130716,2,7,3,1,1,0,[@o]", true},
    };
    for (const Case& c : todayCases) {
        SCOPED_TRACE(c.name);
        store.Items[1].TodayTimeShare = today;
        reply("http://h:89/AuTD/AuTDfs?date=1", c.body);
        EXPECT_EQ(store.Items[1].TodayTimeShare, c.stored ? c.body : today);
    }
    const QByteArray history = "20130712,0000,1,2,0,1,5\r\n20130715,0000,1,2,0,1,5\r\n";
    const QByteArray bars = "20130716,0000,1,2,0,1,5\r\n20130717,0000,1,2,0,1,5\r\n";
    const struct {
        const char* name;
        QByteArray body;
        QByteArray cached; // the cache after the answer
    } historyCases[] = {
        {"a line x, then bars", "x\r\n" + bars, history},
        {"a lone comma, then bars", ",\r\n" + bars, history},
        {"bars, then a line x", bars + "x", history},
        {"bars at 2400 only", "20130716,2400,1,2,0,1,5\r\n", history},
        {"bars with a blank line between",
         "20130716,0000,1,2,0,1,5\r\n \r\n20130717,0000,1,2,0,1,5",
         "20130716,0000,1,2,0,1,5\r\n \r\n20130717,0000,1,2,0,1,5\r\n"},
        // The merge dates the cache by its last line, so the blank lines after the last bar are
        // not kept. Such an answer used to be refused, and the cache never renewed.
        {"bars, then blank lines", bars + " \r\n\n", bars},
    };
    for (const auto& c : historyCases) {
        SCOPED_TRACE(c.name);
        WriteFile(QStringLiteral("data/hisGOLDd1.txt"), history);
        reply("http://h:89/GOLD/GOLDd1?date=1", c.body);
        EXPECT_EQ(ReadFile(QStringLiteral("data/hisGOLDd1.txt")), c.cached);
    }
}

TEST(StoreHost, OwnsTheStoreAndPollsWhenEnabled) {
    peer::Peer server;
    ASSERT_GT(server.Start(), 0);
    Timgsl host;
    EXPECT_EQ(host.hqjsq.interval(), 2000);
    EXPECT_FALSE(host.hqjsq.isActive());
    EXPECT_TRUE(host.DataStore().ListServer.isEmpty());
    EXPECT_EQ(host.DataStore().ListServerA, CurrentMarketServers().ListServerA);
    EXPECT_TRUE(host.DataStore().ListServerA.endsWith(QStringLiteral(":3203")));
    EXPECT_TRUE(host.DataStore().DataServerB.endsWith(QStringLiteral(":83")));
    host.DataStore().ListServer = Address(server);
    // The poll runs on by itself, but a list request still running is not sent again, so a slow
    // server gets one at a time (it used to get one per tick).
    server.AddRule(peer::Delay("/listgjs", 700));
    host.hqjsq.setInterval(100);
    host.hqjsq.start();
    ASSERT_TRUE(WaitFor([&] { return host.DataStore().ItemCount == 30; }, 5000));
    EXPECT_LE(server.CountRequests("/listgjs?date="), 2);
    // Once answered, a later tick asks again without the poll being restarted.
    EXPECT_TRUE(WaitFor([&] { return server.CountRequests("/listgjs?date=") >= 2; }, 5000));
    host.hqjsq.stop();
}

TEST(StoreHost, PollSkipsItsTickWhileTheListRequestRuns) {
    // A server that trickles its answer used to get a new request on every tick, each holding a
    // connection, so requests queued without bound.
    peer::Peer server;
    ASSERT_GT(server.Start(), 0);
    server.AddRule(peer::Trickle("/listgjs", std::string(8, ' '), 100));
    Timgsl host;
    host.DataStore().ListServer = Address(server);
    for (int tick = 0; tick < 5; ++tick) {
        host.hqjsqTimer();
        WaitFor([] { return false; }, 60);
    }
    ASSERT_TRUE(WaitFor([&] { return server.CountRequests("/listgjs?date=") >= 1; }));
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(server.CountRequests("/listgjs?date="), 1);
    // When it has ended, the next tick sends again.
    ASSERT_TRUE(WaitFor([&] { return host.DataStore().LastListAnswer == QByteArray(8, ' '); }));
    host.hqjsqTimer();
    EXPECT_TRUE(WaitFor([&] { return server.CountRequests("/listgjs?date=") == 2; }));
}

TEST(StoreHost, IconsAreSixteenPixelPictures) {
    const QList<QImage> icons = MakeIconImages();
    ASSERT_EQ(icons.size(), kIconCount);
    auto share = [](const QImage& image, auto test) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += test(QColor::fromRgba(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    auto red = [](const QColor& c) { return c.alpha() > 200 && c.red() > 200 && c.green() < 80; };
    auto green = [](const QColor& c) { return c.alpha() > 200 && c.green() > 150 && c.red() < 80; };
    for (int i = 0; i < kIconCount; ++i) {
        EXPECT_EQ(icons[i].size(), QSize(kIconSize, kIconSize)) << i;
        EXPECT_TRUE(icons[i].hasAlphaChannel()) << i;
        EXPECT_EQ(icons[i].pixelColor(0, 0).alpha(), 0) << i; // transparent corner
        for (int j = 0; j < i; ++j)
            EXPECT_NE(icons[i], icons[j]) << i << " " << j;
    }
    // 0: red arrow up (wide at the bottom of the head, tip at the top); 1: green arrow down.
    EXPECT_TRUE(red(icons[0].pixelColor(8, 3)));
    EXPECT_TRUE(red(icons[0].pixelColor(8, 13)));
    EXPECT_FALSE(red(icons[0].pixelColor(2, 3)));
    EXPECT_TRUE(red(icons[0].pixelColor(2, 7)));
    EXPECT_TRUE(green(icons[1].pixelColor(8, 13)));
    EXPECT_FALSE(green(icons[1].pixelColor(2, 13)));
    EXPECT_TRUE(green(icons[1].pixelColor(2, 8)));
    // 6: a red letter B, 7: a green letter S.
    EXPECT_GT(share(icons[6], red), 25);
    EXPECT_EQ(share(icons[6], green), 0);
    EXPECT_GT(share(icons[7], green), 20);
    EXPECT_EQ(share(icons[7], red), 0);
    EXPECT_TRUE(red(icons[6].pixelColor(4, 8))); // the B's upright
}
