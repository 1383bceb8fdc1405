#include "support.h"

#include <algorithm>
#include <iterator>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "marketdata/asyncget.h"
#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "nondatafixtures.h"
#include "platform/daytime.h"

namespace {

QByteArray lines(const QByteArrayList& l) {
    return l.join("\r\n") + "\r\n";
}

// The store against one peer that plays both its list and its data server.
class StoreWithPeer : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        ASSERT_GT(server.Start(), 0);
        store.ListServer = Address(server);
        store.DataServer = Address(server);
        store.ListServerA = store.DataServerA = Address(server);
        store.ListServerB = store.DataServerB = Address(server);
        store.ServerTime = DateTimeToDays(QDateTime(QDate(2013, 7, 16), QTime(10, 0)));
        store.ParseQuoteList(lines({QuoteLineOf("GOLD", "1285.5", "10:15:30", "24"),
                                    QuoteLineOf("AuTD", "262.1", "10:15:30", "2409"),
                                    QuoteLineOf("EURUSD", "1.3", "10:15:30", "24")}));
    }
    QByteArray tickLog(int i) const { return ReadFile(Tcpdata::ItemCachePath(i, kTickLogFile)); }

    peer::Peer server;
    Tcpdata store;
};

QByteArray bars(const QByteArrayList& dates) {
    QByteArrayList out;
    for (const QByteArray& d : dates)
        out << d + ",0000,1,2,0.5,1.5,100";
    return lines(out);
}

} // namespace

TEST_F(StoreWithPeer, PollPostsTheListRequestAndParsesTheAnswer) {
    Tcpdata fresh;
    fresh.ListServer = Address(server);
    fresh.RequestQuoteList();
    ASSERT_TRUE(WaitFor([&] { return fresh.ItemCount > 0; }));
    EXPECT_EQ(fresh.ItemCount, 30);
    EXPECT_EQ(fresh.IndexOfCode("GOLD"), 0);
    EXPECT_EQ(fresh.IndexOfCode("807014"), 29);
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    const peer::PeerRequest& r = requests.back();
    EXPECT_EQ(r.Path, "/listgjs");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}$"))
                    .match(QString::fromStdString(r.Query("date")))
                    .hasMatch())
        << r.Target;
    EXPECT_EQ(r.Header("User-Agent"), BrowserUserAgent().toStdString());
    // The host alone, as split from the address; Qt's own value carried the port.
    EXPECT_EQ(r.Header("Host"), "127.0.0.1");
    EXPECT_EQ(fresh.LastListAnswer, fresh.LastParsedList);
    // Lines of the instruments of the groups, 34 fields each.
    EXPECT_EQ(SplitFields(SplitLines(fresh.LastListAnswer).first()).size(), 34);
    EXPECT_EQ(fresh.GetQuoteLines(QStringLiteral("GOLD,SILVER,")).count(QLatin1Char('\n')), 2);
}

TEST_F(StoreWithPeer, ErrorAnswersAreNeverParsedOrStored) {
    Tcpdata fresh;
    fresh.ListServer = Address(server);
    server.AddRule(peer::Fail("/listgjs", 500, lines({QuoteLineOf("X", "1")}).toStdString()));
    fresh.RequestQuoteList();
    ASSERT_TRUE(WaitFor([&] { return server.CountRequests("/listgjs") == 1; }));
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(fresh.ItemCount, 0);
    EXPECT_TRUE(fresh.LastListAnswer.isEmpty());
    // A gzip list answer is unpacked before it is parsed.
    server.ClearRules();
    server.SetGzip(true);
    fresh.RequestQuoteList();
    ASSERT_TRUE(WaitFor([&] { return fresh.ItemCount == 30; }));
}

TEST_F(StoreWithPeer, MergeHistoryJoinsOrFetches) {
    const QByteArray recentLate = bars({"20130715", "20130716"});
    const QByteArray recentEarly = bars({"20130710", "20130711"});
    WriteFile(QStringLiteral("data/hisGOLDd1.txt"), bars({"20130709", "20130710", "20130712"}));

    // The cache reaches the recent bars: bars of 20130710 and later are replaced.
    EXPECT_EQ(store.MergeHistory(QStringLiteral("GOLD"), QStringLiteral("GOLDd1"),
                                 QString::fromUtf8(recentEarly)),
              QString::fromUtf8(bars({"20130709"}) + recentEarly));
    EXPECT_EQ(server.CountRequests("/GOLD/GOLDd1"), 0);
    // Unknown code: the recent bars as they are.
    EXPECT_EQ(store.MergeHistory(QStringLiteral("NOPE"), QStringLiteral("NOPEd1"),
                                 QString::fromUtf8(recentLate)),
              QString::fromUtf8(recentLate));

    // The cache ends before them: the recent bars alone, and the full history is fetched and
    // stored as the cache.
    EXPECT_EQ(store.MergeHistory(QStringLiteral("GOLD"), QStringLiteral("GOLDd1"),
                                 QString::fromUtf8(recentLate)),
              QString::fromUtf8(recentLate));
    ASSERT_TRUE(
        WaitFor([&] { return ReadFile(QStringLiteral("data/hisGOLDd1.txt")).count('\n') == 400; }));
    EXPECT_EQ(server.CountRequests("/GOLD/GOLDd1?date="), 1);
    // The fetched history reaches a bar of its own last day: that day is replaced.
    const QByteArray fetched = ReadFile(QStringLiteral("data/hisGOLDd1.txt"));
    const QByteArray lastDay = SplitLines(fetched).last().first(8).toByteArray();
    const QString merged = store.MergeHistory(QStringLiteral("GOLD"), QStringLiteral("GOLDd1"),
                                              QString::fromUtf8(lastDay + ",0000,1,1,1,1,1\r\n"));
    EXPECT_EQ(merged.count(QLatin1Char('\n')), 400);
    EXPECT_TRUE(merged.endsWith(QString::fromUtf8(lastDay + ",0000,1,1,1,1,1\r\n")));

    // A failed history request leaves the cache alone; no request for an unsafe key.
    server.AddRule(peer::Fail("/EURUSD/", 404, "x,y"));
    store.MergeHistory(QStringLiteral("EURUSD"), QStringLiteral("EURUSDd1"),
                       QString::fromUtf8(recentLate));
    ASSERT_TRUE(WaitFor([&] { return server.CountRequests("/EURUSD/EURUSDd1") == 1; }));
    WaitFor([] { return false; }, 200);
    EXPECT_FALSE(QFile::exists(QStringLiteral("data/hisEURUSDd1.txt")));
    EXPECT_EQ(store.MergeHistory(QStringLiteral("GOLD"), QStringLiteral("../GOLDd1"),
                                 QString::fromUtf8(recentLate)),
              QString::fromUtf8(recentLate));
}

TEST_F(StoreWithPeer, MergeHistoryCutsIntradayHistoriesByTime) {
    const QByteArray cache =
        lines({"20130715,1500,1,1,1,1,1", "20130716,0930,1,1,1,1,1", "20130716,1000,1,1,1,1,1"});
    const QByteArray fromTen = "20130716,1000,9,9,9,9,9\r\n";
    const QByteArray afternoon = "20130716,1331,9,9,9,9,9\r\n";
    server.AddRule(peer::Fail("/GOLD/GOLD", 404)); // the cache stays as written
    const struct {
        const char* suffix;
        bool byTime;
    } keys[] = {{"m1", true},   {"m5", true},  {"m15", true}, {"m30", true}, {"h1", true},
                {"m240", true}, {"d1", false}, {"w1", false}, {"mn1", false}};
    const auto historyRequests = [&](const char* suffix) {
        return server.CountRequests("/GOLD/GOLD" + std::string(suffix) + "?date=");
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.suffix);
        const QString key = QStringLiteral("GOLD") + QString::fromUtf8(k.suffix);
        WriteFile(QStringLiteral("data/his") + key + QStringLiteral(".txt"), cache);
        // Intraday bars kept the day's 09:30 bar only by date and time.
        EXPECT_EQ(store.MergeHistory(QStringLiteral("GOLD"), key, QString::fromUtf8(fromTen)),
                  QString::fromUtf8(
                      (k.byTime ? lines({"20130715,1500,1,1,1,1,1", "20130716,0930,1,1,1,1,1"})
                                : lines({"20130715,1500,1,1,1,1,1"})) +
                      fromTen));
        // A cache ending at 10:00 reaches an answer from 13:31 by date alone; an intraday one
        // fetches the history instead (it used to be cut and joined, the history never asked).
        EXPECT_EQ(store.MergeHistory(QStringLiteral("GOLD"), key, QString::fromUtf8(afternoon)),
                  QString::fromUtf8(k.byTime ? afternoon
                                             : lines({"20130715,1500,1,1,1,1,1"}) + afternoon));
    }
    ASSERT_TRUE(WaitFor([&] {
        return std::ranges::all_of(
            keys, [&](const auto& k) { return !k.byTime || historyRequests(k.suffix) == 1; });
    }));
    WaitFor([] { return false; }, 300);
    for (const auto& k : keys)
        EXPECT_EQ(historyRequests(k.suffix), k.byTime ? 1 : 0) << k.suffix;
}

TEST_F(StoreWithPeer, TickListServesTheLogOrAsksTheListServer) {
    struct Case {
        const char* name;
        int index; // 0 GOLD ("24"), 1 AuTD ("2409")
        int logLines;
        peer::PathRule rule;
        int resultLines;
        int fileLines;
        int requests;
    };
    const Case cases[] = {
        {"101 lines are cut to 90 and saved", 0, 101, peer::PathRule(), 90, 90, 0},
        {"100 lines are kept", 0, 100, peer::PathRule(), 100, 100, 0},
        {"20 lines are enough", 1, 20, peer::PathRule(), 20, 20, 0},
        {"19 lines of a 24 instrument give nothing", 0, 19, peer::PathRule(), 0, 19, 0},
        {"19 lines of a 2409 instrument are fetched", 1, 19, peer::PathRule(), 20, 20, 1},
        {"a failed request keeps the log", 1, 19, peer::Fail("nowmx20", 404), 19, 19, 1},
        {"an empty answer keeps the log", 1, 19, peer::Serve("nowmx20", ""), 19, 19, 1},
        {"a server that never answers keeps the log", 1, 19, peer::Hang("nowmx20"), 19, 19, 1},
    };
    store.TickListTimeout = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRules();
        server.ClearRequests();
        if (!c.rule.Match.empty())
            server.AddRule(c.rule);
        QByteArrayList log;
        for (int i = 0; i < c.logLines; ++i)
            log << "L" + QByteArray::number(i);
        store.WriteItemCache(c.index, kTickLogFile, lines(log));
        const QString code = c.index == 0 ? QStringLiteral("GOLD") : QStringLiteral("AuTD");
        const QString result = store.GetTickList(code);
        EXPECT_EQ(result.count(QLatin1Char('\n')), c.resultLines);
        EXPECT_EQ(tickLog(c.index).count('\n'), c.fileLines);
        EXPECT_EQ(server.CountRequests("/nowmx20?date="), c.requests);
        if (c.logLines == 101) {
            EXPECT_TRUE(result.startsWith(QStringLiteral("L11\r\n")));
        }
    }
    EXPECT_TRUE(store.GetTickList(QStringLiteral("NOPE")).isEmpty());
    EXPECT_EQ(server.Requests().back().Path, "/AuTD/nowmx20");
}

TEST_F(StoreWithPeer, TodayTimeShareIsFetchedThenBuiltOnTheGrid) {
    // First call: nothing yet, the server text is requested.
    EXPECT_TRUE(store.GetTodayTimeShare(QStringLiteral("GOLD")).isEmpty());
    EXPECT_EQ(store.ServerDate, QStringLiteral("20130716"));
    ASSERT_TRUE(WaitFor([&] { return !store.Items[0].TodayTimeShare.isEmpty(); }));
    EXPECT_EQ(server.CountRequests("/GOLD/GOLDfs?date="), 1);
    EXPECT_FALSE(store.GetTodayTimeShare(QStringLiteral("GOLD")).isEmpty());

    // A controlled server text: minutes 0930, 0931 and 0933 (0932 forward-filled), and the
    // minute log's records for 0933 and 0934.
    store.Items[0].TodayTimeShare = lines(
        {"20130716,0930,1,1,1,1,5,1", "20130716,0931,2,2,2,2,5,2", "20130716,0933,3,3,3,3,5,3"});
    store.WriteItemCache(0, kMinuteLogFile,
                         lines({"20130716,933,4,4,4,4,0,[@o]", "20130716,934,5,5,5,5,0,[@o]"}));
    const QString first = store.GetTodayTimeShare(QStringLiteral("GOLD"));
    EXPECT_EQ(first,
              QStringLiteral("20130716,0930,1,1,1,1,5,1\r\n20130716,0931,2,2,2,2,5,2\r\n"
                             "20130716,0932,2,2,2,2,5,2\r\n20130716,933,4,4,4,4,0,[@o]\r\n"));
    EXPECT_TRUE(ReadFile(Tcpdata::ItemCachePath(0, kMinuteLogFile)).isEmpty());
    // The consumed minute records are not lost: the next call without new records still has
    // them (it used to fall back to the server text, losing 0933's and 0934's records).
    EXPECT_EQ(store.GetTodayTimeShare(QStringLiteral("GOLD")), first);
    store.WriteItemCache(0, kMinuteLogFile, lines({"20130716,935,6,6,6,6,0,[@o]"}));
    EXPECT_EQ(store.GetTodayTimeShare(QStringLiteral("GOLD")),
              first + QStringLiteral("20130716,934,5,5,5,5,0,[@o]\r\n"));
}

TEST_F(StoreWithPeer, TodayTimeShareWithoutGridLinesIsNotFetchedAgain) {
    // Server texts that hold no line on today's grid: the build is empty, the text stays. Used to
    // empty the stored text, so every second call requested today's time-share again.
    const QByteArray texts[] = {
        "x,y",
        lines({"20130716,2130,1,1,1,1,1,1"}),
        lines({"err,or", "", "20130716,0930,1,1,1,1,1,1"}),
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        server.ClearRequests();
        store.Items[0].TodayTimeShare = text;
        store.WriteItemCache(0, kMinuteLogFile, "");
        for (int call = 0; call < 2; ++call) {
            EXPECT_TRUE(store.GetTodayTimeShare(QStringLiteral("GOLD")).isEmpty());
            EXPECT_EQ(store.Items[0].TodayTimeShare, text);
        }
        WaitFor([] { return false; }, 200);
        EXPECT_EQ(server.CountRequests("fs?date="), 0);
    }
}

TEST(TimeShareGrid, TodaySkipsTheEveningHoursAndKeepsTheLogsNewestLine) {
    const QByteArray server = lines({"20130716,2000,1,1,1,1,1,1", "20130716,2130,2,2,2,2,2,2",
                                     "20130716,2300,3,3,3,3,3,3", "20130716,2301,4,4,4,4,4,4"});
    const TodayTimeShare built = BuildTodayTimeShare(server, "", "20130716");
    // 2000 is on the grid, 2130 is not; 2301 is the running minute.
    EXPECT_EQ(built.Result, lines({"20130716,2000,1,1,1,1,1,1", "20130716,2300,3,3,3,3,3,3"}));
    EXPECT_EQ(built.Kept, built.Result + "20130716,2301,4,4,4,4,4,4\r\n");
    // A server text of every minute of the day fills exactly the grid.
    QByteArrayList all;
    for (int m = 0; m < kFullGridMinutes; ++m)
        all << "d," + QByteArray::number(m / 60 * 100 + m % 60) + ",1,1,1,1,1,1";
    EXPECT_EQ(SplitLines(BuildTodayTimeShare(lines(all), "", "d").Kept).size(), kTodayGridMinutes);
    // Empty inputs give nothing; a log line equal to a server line is not taken twice.
    EXPECT_TRUE(BuildTodayTimeShare("", "", "20130716").Result.isEmpty());
    const TodayTimeShare twice =
        BuildTodayTimeShare(lines({"d,0001,1", "d,0002,2"}), lines({"d,0001,1", "d,0002,9"}), "d");
    EXPECT_EQ(twice.Kept, lines({"d,0001,1", "d,0002,9"}));
}

TEST(TimeShareGrid, TodayPassesOverMinuteRecordsOfAnotherDay) {
    const QByteArray server = lines({"d2,0930,1,1,1,1,5,1", "d2,0931,2,2,2,2,5,2"});
    const struct {
        const char* name;
        QByteArray log;
        QByteArray kept;
    } cases[] = {
        // Used to replace today's 0931 with yesterday's price.
        {"yesterday's record at one of today's minutes", lines({"d1,0931,9,9,9,9,0,[@o]"}), server},
        // Used to fill today's grid from 0932 to 1500 and end on yesterday's record.
        {"yesterday's record at a later minute", lines({"d1,1500,9,9,9,9,0,[@o]"}), server},
        {"a line without a date", lines({"0931,9,9,9,9,0,[@o]"}), server},
        {"today's record still replaces the server's minute, yesterday's adds none",
         lines({"d2,0931,8,8,8,8,0,[@o]", "d1,1500,9,9,9,9,0,[@o]"}),
         lines({"d2,0930,1,1,1,1,5,1", "d2,0931,8,8,8,8,0,[@o]"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildTodayTimeShare(server, c.log, "d2").Kept, c.kept) << c.name;
}

// A day of server minutes and a minute log of a quote every few seconds, with repeats, with
// records of minutes the server already has and lines that only begin like a server line.
std::pair<QByteArray, QByteArray> BusyDay(int logRecords) {
    QByteArrayList server;
    QByteArrayList log;
    unsigned state = 20130716;
    const auto next = [&state] { return (state = state * 1103515245U + 12345U) >> 16; };
    for (int m = 0; m < 600; m += 1 + static_cast<int>(next() % 3)) {
        const QByteArray key = QByteArray::number(m / 60 * 100 + m % 60).rightJustified(4, '0');
        server << "20130716," + key + ",10,11,9,10.5,100,10.2";
    }
    for (int r = 0; r < logRecords; ++r) {
        const int m = 300 + r * 900 / logRecords;
        const QByteArray key = QByteArray::number(m / 60 * 100 + m % 60).rightJustified(4, '0');
        const unsigned pick = next() % 4;
        if (pick == 0)
            log << "20130716," + key + ",10,11,9,10.5"; // begins like the server's line
        else
            log << "20130716," + key + ",10,11,9," + QByteArray::number(10 + next() % 5) + ",1,1";
    }
    return {server.join("\r\n") + "\r\n", log.join("\r\n") + "\r\n"};
}

TEST(TimeShareGrid, TodayFromABusyLogIsTheTextItAlwaysWas) {
    // Digests of the texts built before the build became one pass.
    const struct {
        int records;
        int keptLines;
        const char* sha1;
    } cases[] = {{300, 1198, "88db17436299395afa54cc67736674103e79d3c2"},
                 {3000, 1200, "fcc35fcd3506fbb22a59b7ea390cd5acadc0f03a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        const auto [server, log] = BusyDay(c.records);
        const TodayTimeShare built = BuildTodayTimeShare(server, log, "20130716");
        EXPECT_EQ(SplitLines(built.Kept).size(), c.keptLines);
        EXPECT_EQ(QCryptographicHash::hash(QByteArray(built.Kept + "|" + built.Result),
                                           QCryptographicHash::Sha1)
                      .toHex(),
                  QByteArray(c.sha1));
    }
}

TEST(TimeShareGrid, MergeBarsCutsTheHistoryAtTheFirstRecentBar) {
    struct Case {
        const char* name;
        QByteArray history;
        QByteArray recent;
        bool reaches;
        QByteArray merged;
        BarCut cut = BarCut::ByDate;
    };
    const QByteArray recent = "20130710,0000,9,9,9,9,9\r\n";
    const QByteArray midDay = "20131213,1331,9,9,9,9,9\r\n";
    const QByteArray fullDay = lines({"20131212,1530,1", "20131213,0930,1", "20131213,1330,1",
                                      "20131213,1331,1", "20131213,1500,1"});
    constexpr BarCut kTime = BarCut::ByDateAndTime;
    const Case cases[] = {
        {"no history", "", recent, false, ""},
        {"a blank history", " \r\n\r\n", recent, false, ""},
        {"history ends before", lines({"20130708,0000,1", "20130709,0000,1"}), recent, false, ""},
        // Blank lines are no bars. A blank line counted as before everything: it ended the cut
        // and the reach test, so cached bars after it stayed beside the recent ones.
        {"a blank last line", lines({"20130711,0000,1", ""}), recent, true, recent},
        {"the last day equals", lines({"20130709,0000,1", "20130710,0000,1"}), recent, true,
         "20130709,0000,1\r\n" + recent},
        {"only the tail is cut",
         lines({"20130711,0000,1", "20130709,0000,1", "20130710,0000,1", "20130712,0000,1"}),
         recent, true, lines({"20130711,0000,1", "20130709,0000,1"}) + recent},
        {"everything is cut", lines({"20130710,1500,1", "20130711,0000,1"}), recent, true, recent},
        // Dates compare as texts: "2013071" sorts before "20130710".
        {"a shorter date is earlier", lines({"2013071,0000,1", "20130711,0000,1"}), recent, true,
         "2013071,0000,1\r\n" + recent},
        // Intraday bars: the day's bars before the first recent one stay. They were all cut, and
        // a cache ending in the morning counted as reaching an answer from the afternoon.
        {"intraday: the day's earlier bars stay", fullDay, midDay, true,
         lines({"20131212,1530,1", "20131213,0930,1", "20131213,1330,1"}) + midDay, kTime},
        {"day bars: the whole day is cut", fullDay, midDay, true, "20131212,1530,1\r\n" + midDay},
        {"intraday: a same-day cache ending before", lines({"20131212,1530,1", "20131213,0930,1"}),
         midDay, false, "", kTime},
        {"day bars: a same-day cache reaches", lines({"20131212,1530,1", "20131213,0930,1"}),
         midDay, true, "20131212,1530,1\r\n" + midDay},
        {"intraday: times compare as numbers", lines({"20131213,930,1", "20131213,1400,1"}), midDay,
         true, "20131213,930,1\r\n" + midDay, kTime},
        {"intraday: an earlier date is cut by its time",
         lines({"20131212,1400,1", "20131212,1600,1", "20131213,0900,1"}),
         "20131212,1500,9,9,9,9,9\r\n", true, "20131212,1400,1\r\n20131212,1500,9,9,9,9,9\r\n",
         kTime},
        {"intraday: a time that is no clock is not before",
         lines({"20131213,0930,1", "20131213,x,1"}), midDay, true, "20131213,0930,1\r\n" + midDay,
         kTime},
        {"intraday: a first recent time that is no clock cuts the date",
         lines({"20131212,1530,1", "20131213,0930,1"}), "20131213,x,9\r\n", true,
         "20131212,1530,1\r\n20131213,x,9\r\n", kTime},
        {"intraday: a blank last line", lines({"20131213,1400,1", ""}), midDay, true, midDay,
         kTime},
        {"intraday: blank lines only", " \r\n\r\n", midDay, false, "", kTime},
        // Used to give 0900, 0900, 0905.
        {"intraday: a blank line among the cut bars",
         lines({"20131213,0900,1", "", "20131213,0905,1"}),
         lines({"20131213,0900,9", "20131213,0905,9"}), true,
         lines({"20131213,0900,9", "20131213,0905,9"}), kTime},
        // Used to give 1335, 1340, 1345 twice.
        {"intraday: a blank line after the cut point",
         lines({"20131213,1325,1", "20131213,1330,1", "20131213,1335,1", "", "20131213,1340,1",
                "20131213,1345,1"}),
         lines({"20131213,1335,9", "20131213,1340,9", "20131213,1345,9"}), true,
         lines({"20131213,1325,1", "20131213,1330,1", "20131213,1335,9", "20131213,1340,9",
                "20131213,1345,9"}),
         kTime},
        {"intraday: a blank line before the cut point",
         lines({"20131213,1325,1", "  ", "20131213,1330,1", "20131213,1335,1"}),
         lines({"20131213,1335,9", "20131213,1340,9"}), true,
         lines({"20131213,1325,1", "20131213,1330,1", "20131213,1335,9", "20131213,1340,9"}),
         kTime},
        {"intraday: a blank line among the recent bars",
         lines({"20131213,1325,1", "20131213,1330,1", "20131213,1335,1"}),
         lines({"20131213,1335,9", "", "20131213,1340,9"}), true,
         lines({"20131213,1325,1", "20131213,1330,1", "20131213,1335,9", "20131213,1340,9"}),
         kTime},
        {"day bars: a blank line among the cut bars",
         lines({"20130709,0000,1", "", "20130710,0000,1"}), recent, true,
         "20130709,0000,1\r\n" + recent},
        // 1261 is no clock: the bar is not before the first recent bar.
        {"intraday: a time 1261 is not before", lines({"20131213,0930,1", "20131213,1261,1"}),
         midDay, true, "20131213,0930,1\r\n" + midDay, kTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool reaches = !c.reaches;
        EXPECT_EQ(MergeBars(c.history, c.recent, c.cut, &reaches), c.merged);
        EXPECT_EQ(reaches, c.reaches);
    }
}

// Bar texts that the format check lets into the cache, blank lines anywhere between bars, read
// by the merge: every bar counts, no blank line does, and the result rises with each recent bar
// once.
TEST(TimeShareGrid, MergeBarsReadsWhatTheBarCheckAccepts) {
    QRandomGenerator random(37);
    const QByteArray blanks[] = {"", " ", "\t"};
    // Bars of one day, one per 5 minutes from `from`, with a blank line between some of them.
    const auto barText = [&](int from, int count, QList<int>* times) {
        QByteArrayList text;
        for (int i = 0; i < count; ++i) {
            const int minute = from + 5 * i;
            const int time = minute / 60 * 100 + minute % 60;
            times->append(time);
            text << "20261213," + QByteArray::number(time) + ",1,2,0,1,7";
            if (i + 1 < count && random.bounded(3) == 0)
                text << blanks[random.bounded(3)];
        }
        return lines(text);
    };
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QList<int> cached, recent;
        const QByteArray history = barText(0, 2 + random.bounded(60), &cached);
        // The recent bars start within the cached ones, at the latest at the last.
        const int start = 5 * random.bounded(static_cast<int>(cached.size()));
        const QByteArray answer = barText(start, 1 + random.bounded(30), &recent);
        ASSERT_TRUE(HoldsBarLine(history) && HoldsBarLine(answer));
        bool reaches = false;
        const QByteArray merged = MergeBars(history, answer, BarCut::ByDateAndTime, &reaches);
        ASSERT_TRUE(reaches);
        QList<int> times;
        for (const QByteArrayView line : SplitLines(merged)) {
            ASSERT_FALSE(TrimBytes(line).isEmpty()) << "a blank line in the merged text";
            times.append(FieldAt(line, 1).toInt());
        }
        QList<int> expected;
        std::copy_if(cached.begin(), cached.end(), std::back_inserter(expected),
                     [&](int t) { return t < recent.first(); });
        expected += recent;
        EXPECT_EQ(times, expected);
    }
}

TEST(TimeShareGrid, PastDayFillsEveryMinute) {
    const QByteArray day =
        FillDayGrid(lines({"20130712,0930,1,1,1,1,10,1", "20130712,0932,2,2,2,2,20,2"}));
    const QList<QByteArrayView> out = SplitLines(day);
    ASSERT_EQ(out.size(), kFullGridMinutes);
    // Before the first line: the first line's values; gaps: the next line's; after the end: the
    // last line's.
    EXPECT_EQ(out[0], QByteArrayView("20130712,0000,1,1,1,1,10,1"));
    EXPECT_EQ(out[569], QByteArrayView("20130712,0929,1,1,1,1,10,1"));
    EXPECT_EQ(out[570], QByteArrayView("20130712,0930,1,1,1,1,10,1"));
    EXPECT_EQ(out[571], QByteArrayView("20130712,0931,2,2,2,2,20,2"));
    EXPECT_EQ(out[572], QByteArrayView("20130712,0932,2,2,2,2,20,2"));
    EXPECT_EQ(out[1439], QByteArrayView("20130712,2359,2,2,2,2,20,2"));
    EXPECT_TRUE(FillDayGrid("").isEmpty());
}

TEST_F(StoreWithPeer, TimeShareOfSeveralDaysFetchesPastDaysOnce) {
    store.Items[1].TodayTimeShare =
        lines({"20130716,0930,1,1,1,1,5,1", "20130716,0931,2,2,2,2,5,2"});
    store.WriteItemCache(1, kMinuteLogFile, "");
    // One day: today's text only, nothing is fetched.
    EXPECT_EQ(store.GetTimeShare(QStringLiteral("AuTD"), 1),
              QStringLiteral("20130716,0930,1,1,1,1,5,1\r\n"));
    EXPECT_EQ(server.CountRequests("/AuTD/"), 0);
    // Three days: two earlier days that answer (a day without trading would answer nothing and
    // become "nodata").
    const QString text = store.GetTimeShare(QStringLiteral("AuTD"), 3);
    const QStringList rows = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 2 * kFullGridMinutes + 1);
    EXPECT_LT(rows.first().left(8), rows[kFullGridMinutes].left(8)); // oldest day first
    const int asked = server.CountRequests("/AuTD/");
    EXPECT_GE(asked, 2);
    EXPECT_LE(asked, kMaxDaysBack);
    for (int k = 1; k <= asked; ++k)
        EXPECT_FALSE(store.ReadItemCache(1, kFirstDayFile + k).isEmpty()) << k;
    // Day k asks for the calendar day k back, stamped with the four-digit year.
    const auto requests = server.Requests();
    ASSERT_EQ(static_cast<int>(requests.size()), asked);
    const QDate today = QDate::currentDate();
    for (int k = 1; k <= asked; ++k) {
        const peer::PeerRequest& r = requests[static_cast<size_t>(k - 1)];
        EXPECT_EQ(QString::fromStdString(r.Path),
                  QStringLiteral("/AuTD/") +
                      today.addDays(-k).toString(QStringLiteral("yyyyMMdd")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^20\\d{12}$"))
                        .match(QString::fromStdString(r.Query("date")))
                        .hasMatch())
            << r.Target;
    }
    // Day files are fetched once per run.
    store.GetTimeShare(QStringLiteral("AuTD"), 3);
    EXPECT_EQ(server.CountRequests("/AuTD/"), asked);
}

TEST_F(StoreWithPeer, PastDaysWhoseFirstLineIsNoMinuteAreNotKept) {
    // These passed the day's check because a later line was a minute, but the day's grid takes its
    // date from the first line: the minutes it filled carried none (",0000,..."), and the chart's
    // walk read no point of the days.
    const QByteArray day = lines({"20130712,0930,1,1,1,1,5,1", "20130712,0931,2,2,2,2,20,2"});
    const struct {
        const char* name;
        QByteArray answer;
        bool kept;
    } cases[] = {
        {"a blank line first", " \r\n" + day, false},
        {"a line x first", "x\r\n" + day, false},
        {"a lone comma first", ",\r\n" + day, false},
        {"an empty line first", "\n" + day, false},
        {"the day as served", day, true},
    };
    store.DayTimeShareTimeout = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearRules();
        server.AddRule(peer::Serve("/AuTD/20", c.answer.toStdString()));
        for (int k = 1; k <= kMaxDaysBack; ++k)
            store.WriteItemCache(1, kFirstDayFile + k, "");
        store.Items[1].TodayTimeShare =
            lines({"20130716,0930,1,1,1,1,5,1", "20130716,0931,2,2,2,2,5,2"});
        store.WriteItemCache(1, kMinuteLogFile, "");
        const QByteArray text = store.GetTimeShare(QStringLiteral("AuTD"), 2).toUtf8();
        EXPECT_EQ(store.ReadItemCache(1, kFirstDayFile + 1), c.kept ? day : "nodata\r\n");
        const QList<QByteArrayView> rows = SplitLines(text);
        EXPECT_EQ(rows.size(), c.kept ? kFullGridMinutes + 1 : 1);
        const auto bad = std::find_if(rows.begin(), rows.end(),
                                      [](QByteArrayView row) { return !IsTimeShareRecord(row); });
        EXPECT_TRUE(bad == rows.end()) << bad->toByteArray().toStdString(); // read on failure only
    }
}

TEST_F(StoreWithPeer, YesterdaysQuotesStayOutOfTodaysTimeShare) {
    // Quotes of 10:00 to 10:05 on one day at 250 to 255; the next day, before any quote of the
    // instrument, its time-share is asked for: the day's server text at 100 and 101 used to read
    // yesterday's 250.40 to 255.40 at those minutes, and keep them for every later call.
    const QDate d(2026, 12, 12);
    QByteArrayList current = {QuoteLineOf("GOLD", "1285.5", "10:15:30", "24"),
                              QuoteLineOf("AuTD", "262.1", "10:15:30", "2409"),
                              QuoteLineOf("EURUSD", "1.3", "10:15:30", "24"),
                              QuoteLineOf("SILVER", "19.5", "10:15:30", "24")};
    double local = 46000;
    store.LocalClock = [&local] { return local; };
    const auto quote = [&](int index, const QByteArray& price, const QByteArray& time,
                           const QDate& day) {
        current[index] = OnDay(QuoteLineOf(store.Items[index].QuoteFields(0), price, time, "24"),
                               day.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        store.ParseQuoteList(lines(current));
    };
    QByteArrayList served;
    for (int m = 958; m <= 1008; m = m % 100 == 59 ? m + 41 : m + 1) {
        const QByteArray close = m % 2 ? "101" : "100";
        served << "20261213," + QByteArray::number(m).rightJustified(4, '0') + ",100,101,100," +
                      close + ",10,100.5";
    }
    // The day's grid without its running minute, and with the day's own quotes at 10:00-10:05.
    const QByteArray today = lines(served.mid(0, served.size() - 1));
    QByteArrayList withQuotes = served.mid(0, served.size() - 1);
    for (int m = 0; m <= 5; ++m)
        withQuotes[2 + m] = "20261213,100" + QByteArray::number(m) + "," +
                            QByteArrayList(4, "102." + QByteArray::number(m)).join(',') + ",0,[@o]";

    // Each row its own instrument: the time-share as the chart asks for it, and the two-day grid
    // after yesterday's day file (whose lines are yesterday's by right); the day passes on the
    // server clock of a blocking answer, or on the local clock alone (no blocking answer since
    // yesterday: the records and the grid used to keep yesterday's date).
    const struct {
        const char* name;
        int index;
        int days;
        bool byLocalClock;
    } readers[] = {{"today's time-share", 0, 1, false},
                   {"today's time-share, no answer since yesterday", 3, 1, true},
                   {"the two-day grid", 2, 2, false}};
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        const QString code = ToText(store.Items[r.index].QuoteFields(0));
        store.WriteItemCache(r.index, kFirstDayFile + 1, "20261212,0930,9,9,9,9,1,9");
        server.AddRule(peer::Serve("/" + code.toStdString() + "fs?", lines(served).toStdString()));
        const auto todayPart = [&] {
            const QByteArray text = store.GetTimeShare(code, r.days).toUtf8();
            const QList<QByteArrayView> rows = SplitLines(text);
            const qsizetype earlier = r.days == 1 ? 0 : kFullGridMinutes;
            EXPECT_GE(rows.size(), earlier);
            return JoinLines(rows.mid(earlier));
        };

        local = 46000;
        store.ServerTime = DateTimeToDays(QDateTime(d, QTime(10, 0)));
        for (int m = 0; m <= 5; ++m)
            quote(r.index, "25" + QByteArray::number(m) + ".40",
                  "10:0" + QByteArray::number(m) + ":30", d);
        if (r.byLocalClock)
            local += 1 + 30.0 / (24 * 60);
        else
            store.ServerTime = DateTimeToDays(QDateTime(d.addDays(1), QTime(10, 30)));
        EXPECT_TRUE(todayPart().isEmpty()); // the day's text is fetched
        ASSERT_TRUE(WaitFor([&] { return !store.Items[r.index].TodayTimeShare.isEmpty(); }));
        for (int call = 0; call < 2; ++call) {
            const QByteArray text = todayPart();
            EXPECT_EQ(text, today) << "call " << call;
            EXPECT_FALSE(text.contains("20261212"));
        }
        // The day's own quotes at those minutes still enter it.
        for (int m = 0; m <= 5; ++m)
            quote(r.index, "102." + QByteArray::number(m), "10:0" + QByteArray::number(m) + ":30",
                  d.addDays(1));
        EXPECT_EQ(todayPart(), lines(withQuotes));
    }
}

namespace {
class SpreadTest : public WorkFolder {};
} // namespace

TEST_F(SpreadTest, SpreadTimeSharePairsTheLegsLineByLine) {
    Tcpdata store;
    store.ParseQuoteList(lines({QuoteLineOf("GOLD", "1285.5", "no time", "24", "1", "金"),
                                QuoteLineOf("SILVER", "19.5", "no time", "24", "1", "银")}));
    store.Items[0].TodayTimeShare =
        lines({"20130716,0930,10,12,9,11,5,1", "20130716,0931,11,13,10,12.5,5,1",
               "20130716,0932,12,12,12,12,5,1"});
    store.Items[1].TodayTimeShare =
        lines({"20130716,0930,1,2,0.5,1.5,7,1", "20130716,0931,1,1,1,1,7,1"});
    // Leg A's date and minute, the differences of open, high, low and close, then the closes.
    EXPECT_EQ(store.GetTodayTimeShare(QStringLiteral("金-银")),
              QStringLiteral("20130716,0930,9,10,8.5,9.5,0,[@o],11,1.5\r\n"));
    // A leg that is not a number fails the whole spread.
    store.Items[1].TodayTimeShare = lines({"20130716,0930,x,2,0.5,1.5,7,1", "d,0931,1"});
    EXPECT_TRUE(store.GetTodayTimeShare(QStringLiteral("金-银")).isEmpty());
    EXPECT_TRUE(store.GetTodayTimeShare(QStringLiteral("金-铜")).isEmpty());
    // Of two entries with one name, the later one is the leg.
    store.ParseQuoteList(lines({QuoteLineOf("GOLD", "1285.5", "no time", "24", "1", "金"),
                                QuoteLineOf("SILVER", "19.5", "no time", "24", "1", "银"),
                                QuoteLineOf("SILVER2", "19.6", "no time", "24", "1", "银")}));
    store.Items[2].TodayTimeShare =
        lines({"20130716,0930,2,2,2,2,7,1", "20130716,0931,2,2,2,2,7,1"});
    EXPECT_EQ(store.GetTodayTimeShare(QStringLiteral("金-银")),
              QStringLiteral("20130716,0930,8,10,7,9,0,[@o],11,2\r\n"));
}

TEST_F(StoreWithPeer, AnswersThatAreNotDataKeepEveryCache) {
    // Status 200 with an error page, or with gzip whose CRC is spoilt: the history cache used to
    // become the page (or 5648 raw gzip bytes), the tick log the raw bytes, and so on.
    const std::string page =
        "<html><head><title>维护</title></head>\r\n<body>Busy, please, retry, later</body></html>";
    const std::string data = lines({QuoteLineOf("AuTD", "262.5", "10:16:00", "2409"),
                                    "20130716,0930,1,1,1,1,5,1", "20130715,0000,1,2,0.5,1.5,100"})
                                 .toStdString();
    struct Answer {
        std::string name;
        peer::PathRule rule;
    };
    QList<Answer> answers = {
        {"error page", peer::Serve("", page)},
        {"damaged gzip", peer::DamagedGzip("", data)},
    };
    // Pages with lines of enough commas: a captive portal's page used to replace the day-bar
    // history, and the smallest, "<html,,,,,,</", passed as a bar line.
    for (const NonDataAnswer& a : NonDataAnswers())
        answers.append({a.Name.toStdString(), peer::Serve("", a.Body.toStdString())});
    const QByteArray history = bars({"20130709", "20130710"});
    QByteArrayList ticks;
    for (int i = 0; i < 5; ++i)
        ticks << QuoteLineOf("AuTD", QByteArray::number(262 + i), "10:15:3" + QByteArray::number(i),
                             "2409", QByteArray::number(100 + i));
    const QByteArray tickLines = lines(ticks);
    const QByteArray todayText = lines({"20130716,0930,1,1,1,1,5,1"});
    const QString base = QStringLiteral("http://") + Address(server);
    store.TickListTimeout = 2;
    store.DayTimeShareTimeout = 2;
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        server.ClearRules();
        server.ClearRequests();
        server.AddRule(answer.rule);
        WriteFile(QStringLiteral("data/hisAuTDd1.txt"), history);
        store.WriteItemCache(1, kTickLogFile, tickLines);
        for (int k = 1; k <= kMaxDaysBack; ++k)
            store.WriteItemCache(1, kFirstDayFile + k, "");

        // Tick log: fewer than 20 lines of a "2409" instrument ask the list server.
        EXPECT_EQ(store.GetTickList(QStringLiteral("AuTD")), QString::fromUtf8(tickLines));
        EXPECT_EQ(tickLog(1), tickLines);
        // Day files: an answer that is not data counts as none.
        store.GetTimeShare(QStringLiteral("AuTD"), 2);
        EXPECT_EQ(store.ReadItemCache(1, kFirstDayFile + 1), QByteArray("nodata\r\n"));
        // History, today's time-share and the list arrive asynchronously.
        store.Items[1].TodayTimeShare = todayText;
        store.MergeHistory(QStringLiteral("AuTD"), QStringLiteral("AuTDd1"),
                           QString::fromUtf8(bars({"20130716"})));
        store.RequestAsync(base + QStringLiteral("/AuTD/AuTDfs?date=1"));
        store.RequestQuoteList();
        ASSERT_TRUE(WaitFor([&] {
            return server.CountRequests("/AuTD/AuTDd1?") + server.CountRequests("fs?date=1") +
                       server.CountRequests("/listgjs?") ==
                   3;
        }));
        WaitFor([&] { return ReadFile(QStringLiteral("data/hisAuTDd1.txt")) != history; }, 500);
        EXPECT_EQ(ReadFile(QStringLiteral("data/hisAuTDd1.txt")), history);
        EXPECT_EQ(store.Items[1].TodayTimeShare, todayText);
        EXPECT_EQ(store.ItemCount, 3);
        EXPECT_EQ(store.IndexOfCode("EURUSD"), 2);
    }
}
