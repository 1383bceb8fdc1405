#include "support.h"

#include <algorithm>

#include <QFileInfo>

#include "marketdata/textlines.h"
#include "platform/daytime.h"

namespace {

class QuoteListTest : public WorkFolder {
protected:
    QByteArray tickLog(int i) const { return ReadFile(Tcpdata::ItemCachePath(i, kTickLogFile)); }
    QByteArray minuteLog(int i) const {
        return ReadFile(Tcpdata::ItemCachePath(i, kMinuteLogFile));
    }
    static QByteArray list(const QByteArrayList& lines) { return lines.join("\r\n") + "\r\n"; }

    Tcpdata store;
};

} // namespace

TEST_F(QuoteListTest, FirstAnswerEmptiesOldFilesThenLogsTickAndMinute) {
    // A previous run's files of position 0 (and one outside 40..90 that stays).
    WriteFile(QStringLiteral("data/hcdata0-54.txt"), "OLD,tick\r\n");
    WriteFile(QStringLiteral("data/hcdata0-85.txt"), "old day\r\n");
    WriteFile(QStringLiteral("data/hcdata0-39.txt"), "keep\r\n");
    // An empty one is left as it is: it used to be written again, 51 files a position per run.
    const QString empty = Tcpdata::ItemCachePath(0, 60);
    WriteFile(empty, "");
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    const QByteArray gold = QuoteLineOf("GOLD", "1285.5", "10:15:30");
    store.ParseQuoteList(list({gold}));
    EXPECT_EQ(QFileInfo(empty).lastModified().toUTC(), longAgo);

    EXPECT_EQ(store.ItemCount, 1);
    EXPECT_EQ(tickLog(0), gold + "\r\n");
    EXPECT_EQ(minuteLog(0), QByteArray("20130716,1015,1285.5,1285.5,1285.5,1285.5,0,[@o]\r\n"));
    for (int n = kFirstClearedFile; n <= kLastClearedFile; ++n) {
        if (n == kTickLogFile || n == kMinuteLogFile)
            continue;
        const QString path = Tcpdata::ItemCachePath(0, n);
        EXPECT_TRUE(QFile::exists(path)) << n;
        EXPECT_TRUE(ReadFile(path).isEmpty()) << n;
    }
    EXPECT_EQ(ReadFile(QStringLiteral("data/hcdata0-39.txt")), QByteArray("keep\r\n"));
    EXPECT_EQ(store.IndexOfCode("GOLD"), 0);
    EXPECT_EQ(store.Items[0].MinuteKey, QByteArray("1015"));
}

TEST_F(QuoteListTest, MinuteKeysShiftEightHoursForExchangeTypes) {
    struct Case {
        const char* time;
        const char* type;
        const char* key;
    };
    const Case cases[] = {
        {"00:05:10", "2407", "1605"},
        {"00:05:10", "24", "5"},
        {"09:30:00", "24", "930"},
        {"09:30:00", "2409", "130"},
        {"07:59:59", "2409", "2359"},
        {"08:00:00", "2407", "0"},
        {"23:59:00", "2409", "1559"},
        {"12:00:00", "0904", "1200"},
        // Used to end the parse here: a key of -1 was taken for a time that is no time, so this
        // entry and every later one lost its key and minute record.
        {"00:-1:00", "24", "-1"},
        {"-1:99:00", "24", "-1"},
        {"08:-1:00", "2407", "-1"},
        {"-3:05:00", "2409", "1305"},
        // Used to be refused as out of range though the key fits.
        {"2000000:07:00", "24", "200000007"},
    };
    QByteArrayList lines;
    int i = 0;
    for (const Case& c : cases)
        lines << QuoteLineOf("C" + QByteArray::number(i++), "2", c.time, c.type);
    store.ServerTime = DateTimeToDays(QDateTime(QDate(2013, 7, 16), QTime(10, 0)));
    store.ParseQuoteList(list(lines));
    for (int k = 0; k < i; ++k) {
        SCOPED_TRACE(cases[k].time + std::string(" ") + cases[k].type);
        EXPECT_EQ(store.Items[k].MinuteKey, QByteArray(cases[k].key));
        EXPECT_EQ(minuteLog(k), "20130716," + QByteArray(cases[k].key) + ",2,2,2,2,0,[@o]\r\n");
    }
}

TEST_F(QuoteListTest, MinuteRecordsAreOfTheQuotesOwnDay) {
    // The quote's date, however written; the server clock only for a line without one.
    const struct {
        const char* date;
        bool clockKnown;
        const char* recordDay;
    } cases[] = {
        {"2013-07-16", false, "20130716"}, {"2013.07.16", true, "20130716"},
        {"2013/07/16", true, "20130716"},  {"20130716", true, "20130716"},
        {"", false, "18991230"},           {"", true, "20261214"},
        {"16 Jul", true, "20261214"},      {"2013-07-161", true, "20261214"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.date) + (c.clockKnown ? ", clock known" : ""));
        Tcpdata fresh;
        fresh.LocalClock = [] { return 46000.0; };
        if (c.clockKnown)
            fresh.ServerTime = DateTimeToDays(QDateTime(QDate(2026, 12, 14), QTime(3, 0)));
        fresh.ParseQuoteList(list({OnDay(QuoteLineOf("GOLD", "2", "10:15:30"), c.date)}));
        EXPECT_EQ(minuteLog(0), QByteArray(c.recordDay) + ",1015,2,2,2,2,0,[@o]\r\n");
    }

    // A line of the ended day that comes after the clock's roll is a record of its own day: it
    // used to be dated the new day, empty the log and fill the new day's grid up to 23:59.
    double local = 46000;
    store.LocalClock = [&local] { return local; };
    store.ServerTime = DateTimeToDays(QDateTime(QDate(2013, 7, 16), QTime(23, 59, 58)));
    const auto quote = [&](const QByteArray& date, const QByteArray& time) {
        store.ParseQuoteList(list({OnDay(QuoteLineOf("GOLD", time.left(2), time), date)}));
    };
    quote("2013-07-16", "23:59:57");
    local += 3.0 / 86400; // the clock reads 00:00:01 of the 17th
    quote("2013-07-16", "23:59:59");
    EXPECT_EQ(minuteLog(0), QByteArray("20130716,2359,23,23,23,23,0,[@o]\r\n"
                                       "20130716,2359,23,23,23,23,0,[@o]\r\n"));
    local += 30.0 / 86400;
    quote("2013-07-17", "00:01:30");
    EXPECT_EQ(minuteLog(0), QByteArray("20130717,1,00,00,00,00,0,[@o]\r\n"));
    store.Items[0].TodayTimeShare = "20130717,0000,1,1,1,1,5,1\r\n";
    EXPECT_EQ(store.GetTodayTimeShare(QStringLiteral("GOLD")),
              QStringLiteral("20130717,0000,1,1,1,1,5,1\r\n"));
}

TEST_F(QuoteListTest, TickLogFollowsTheTickKeyOfEachMarketType) {
    // "2409": only a new volume is a new tick; other types: every changed line.
    store.ParseQuoteList(list({QuoteLineOf("AuTD", "262.1", "10:00:01", "2409", "100"),
                               QuoteLineOf("GOLD", "1285.1", "10:00:01", "24", "100")}));
    store.ParseQuoteList(list({QuoteLineOf("AuTD", "262.2", "10:00:03", "2409", "100"),
                               QuoteLineOf("GOLD", "1285.2", "10:00:03", "24", "100")}));
    store.ParseQuoteList(list({QuoteLineOf("AuTD", "262.3", "10:00:05", "2409", "150"),
                               QuoteLineOf("GOLD", "1285.2", "10:00:05", "24", "100")}));
    EXPECT_EQ(SplitLines(tickLog(0)).size(), 2);
    EXPECT_EQ(SplitLines(tickLog(1)).size(), 3);
    // Appending in place gives the same bytes as rewriting the whole log would.
    EXPECT_EQ(tickLog(1), list({QuoteLineOf("GOLD", "1285.1", "10:00:01"),
                                QuoteLineOf("GOLD", "1285.2", "10:00:03"),
                                QuoteLineOf("GOLD", "1285.2", "10:00:05")}));
    // Every stored line with a time adds a minute record, tick or not.
    EXPECT_EQ(SplitLines(minuteLog(0)).size(), 3);
    EXPECT_EQ(store.Items[0].QuoteFields(4), QByteArray("262.3"));
}

TEST_F(QuoteListTest, ZeroPriceAndMovedCodesLeaveThePositionAlone) {
    const QByteArray gold = QuoteLineOf("GOLD", "1285.5");
    const QByteArray silver = QuoteLineOf("SILVER", "19.6");
    store.ParseQuoteList(list({gold, silver}));
    // A zero price is remembered as the raw line but not stored.
    const QByteArray zero = QuoteLineOf("GOLD", "0", "10:16:00");
    store.ParseQuoteList(list({zero, silver}));
    EXPECT_EQ(store.Items[0].QuoteFields(4), QByteArray("1285.5"));
    EXPECT_EQ(store.Items[0].RawLine, zero);
    // SILVER moved to GOLD's position: the position keeps GOLD and its prices.
    const QByteArray moved = QuoteLineOf("SILVER", "19.7", "10:17:00");
    store.ParseQuoteList(list({moved, gold}));
    EXPECT_EQ(store.Items[0].QuoteFields(0), QByteArray("GOLD"));
    EXPECT_EQ(store.Items[0].QuoteFields(4), QByteArray("1285.5"));
    EXPECT_EQ(store.Items[1].QuoteFields(0), QByteArray("SILVER"));
    EXPECT_EQ(store.IndexOfCode("SILVER"), 1);
    EXPECT_EQ(SplitLines(tickLog(0)).size(), 1);
}

TEST_F(QuoteListTest, ShortLinesAndBadTimesEndTheParse) {
    store.ParseQuoteList(
        list({QuoteLineOf("A", "1"), QuoteLineOf("B", "1"), QuoteLineOf("C", "1")}));
    struct Case {
        const char* name;
        QByteArray second;
        bool laterStored;  // does C's change reach the table?
        bool secondStored; // are B's fields taken?
    };
    const Case cases[] = {
        {"33 fields", QuoteLineOf("B", "2").left(QuoteLineOf("B", "2").lastIndexOf(',')), false,
         false},
        {"hh:mm without seconds", QuoteLineOf("B", "3", "10:16"), false, true},
        {"hour not a number", QuoteLineOf("B", "4", "xx:16:00"), false, true},
        // An hour this large would overflow the minute key: it ends the parse like a non-number.
        {"hour out of range", QuoteLineOf("B", "6", "50000000:16:00", "2409"), false, true},
        {"no colon at all", QuoteLineOf("B", "5", "101600"), true, true},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray price = QByteArray::number(10 + round++);
        const QByteArray oldB = store.Items[1].QuoteFields(4);
        store.ParseQuoteList(list({QuoteLineOf("A", price), c.second, QuoteLineOf("C", price)}));
        EXPECT_EQ(store.ItemCount, 3);
        EXPECT_EQ(store.Items[0].QuoteFields(4), price);
        EXPECT_EQ(store.Items[1].RawLine, c.second);
        EXPECT_EQ(store.Items[1].QuoteFields(4) != oldB, c.secondStored);
        EXPECT_EQ(store.Items[2].QuoteFields(4) == price, c.laterStored);
    }
}

TEST_F(QuoteListTest, UnchangedAnswersAndLinesCostNoWrites) {
    const QByteArray answer = list({QuoteLineOf("GOLD", "1285.5"), QuoteLineOf("EURUSD", "1.3")});
    store.ParseQuoteList(answer);
    QFile::remove(Tcpdata::ItemCachePath(0, kTickLogFile));
    store.ParseQuoteList(answer);
    EXPECT_FALSE(QFile::exists(Tcpdata::ItemCachePath(0, kTickLogFile)));
    // Only the changed line is processed.
    store.ParseQuoteList(list({QuoteLineOf("GOLD", "1285.5"), QuoteLineOf("EURUSD", "1.4")}));
    EXPECT_FALSE(QFile::exists(Tcpdata::ItemCachePath(0, kTickLogFile)));
    EXPECT_EQ(SplitLines(tickLog(1)).size(), 2);
    // An empty answer empties the count but keeps the entries for the next full answer.
    store.ParseQuoteList(QByteArray());
    EXPECT_EQ(store.ItemCount, 0);
    EXPECT_EQ(store.IndexOfCode("GOLD"), -1);
    EXPECT_EQ(store.Items[0].QuoteFields(0), QByteArray("GOLD"));
}

TEST_F(QuoteListTest, AnswerLongerThanTheTableStopsAtItsCapacity) {
    QByteArrayList lines;
    for (int i = 0; i < kMaxQuoteItems + 5; ++i)
        lines << QuoteLineOf("I" + QByteArray::number(i), "1", "10:00:00");
    store.ParseQuoteList(list(lines));
    EXPECT_EQ(store.ItemCount, kMaxQuoteItems);
    EXPECT_EQ(store.Items.size(), static_cast<size_t>(kMaxQuoteItems));
    EXPECT_EQ(store.IndexOfCode("I2000"), 2000);
    EXPECT_EQ(store.IndexOfCode("I2001"), -1);
}

TEST_F(QuoteListTest, GetQuoteLinesReturnsKnownCodesInTheOrderAsked) {
    store.ServerTime = DateTimeToDays(QDateTime(QDate(2013, 7, 16), QTime(10, 0)));
    const QByteArray gold = QuoteLineOf("GOLD", "1285.5", "10:15:30", "24", "100", "现货黄金");
    const QByteArray silver = QuoteLineOf("SILVER", "19.5", "10:15:31", "24", "100", "现货白银");
    const QByteArray eur = QuoteLineOf("EURUSD", "1.3", "10:15:32");
    store.ParseQuoteList(list({gold, silver, eur}));
    struct Case {
        const char* codes;
        QByteArray expected;
    };
    const Case cases[] = {
        {"GOLD,NOPE,EURUSD,", gold + ",1015\r\n" + eur + ",1015\r\n"},
        {"EURUSD,GOLD,", eur + ",1015\r\n" + gold + ",1015\r\n"},
        {"GOLD", ""},
        {"GOLD,EURUSD", gold + ",1015\r\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.GetQuoteLines(QString::fromUtf8(c.codes)), QString::fromUtf8(c.expected))
            << c.codes;

    // A spread names its legs by name; differences of fields 2..7, then leg A's date, time,
    // market type and minute key.
    const QString spread = store.GetQuoteLines(QStringLiteral("现货黄金-现货白银,"));
    const QStringList f = spread.split(QLatin1Char(','));
    ASSERT_EQ(f.size(), 35) << spread.toStdString();
    EXPECT_EQ(f[0], QStringLiteral("现货黄金-现货白银"));
    EXPECT_EQ(f[1], f[0]);
    EXPECT_EQ(f[4], QStringLiteral("1266"));
    EXPECT_EQ(f[2], QStringLiteral("0"));
    EXPECT_EQ(f[32], QStringLiteral("10:15:30"));
    EXPECT_EQ(f[34], QStringLiteral("1015"));
    EXPECT_FALSE(spread.contains(QLatin1Char('\n')));
    EXPECT_TRUE(store.GetQuoteLines(QStringLiteral("现货黄金-NOPE,")).isEmpty());
}

TEST_F(QuoteListTest, EveryPositionsLogsStayBoundedAcrossTheDayRoll) {
    // 30 instruments polled every 2 seconds for 100 minutes across the day roll, every line
    // changed each time; a chart shows C0 and reads its tick list and time-share every 20 seconds.
    // The server clock was read once, before: no blocking request crosses the roll. Only the
    // shown instrument's logs used to be cut or emptied: every other tick log reached 3000 lines,
    // and every minute log dated today's records by yesterday's server clock.
    constexpr int kInstruments = 30;
    constexpr int kPolls = 3000;
    constexpr int kRollPoll = 1500; // 23:10:01 + 50 minutes
    const QDateTime start(QDate(2026, 12, 12), QTime(23, 10, 1));
    const QByteArray types[] = {"24", "2409", "2407"};
    std::vector<QByteArrayList> sent(kInstruments);
    // Lines of each log, as read last.
    QByteArray read;
    const auto minuteRecords = [&](int i) { return SplitLines(read = minuteLog(i)); };
    store.ServerTime = DateTimeToDays(start);
    double local = 46000.25; // the local clock runs on its own day
    store.LocalClock = [&local] { return local; };
    for (int poll = 0; poll < kPolls; ++poll) {
        const QDateTime now = start.addSecs(2 * poll);
        local = 46000.25 + 2.0 * poll / 86400;
        QByteArrayList lines;
        for (int i = 0; i < kInstruments; ++i) {
            lines << OnDay(QuoteLineOf("C" + QByteArray::number(i),
                                       QByteArray::number(100 + (poll + i) % 50),
                                       now.toString(QStringLiteral("hh:mm:ss")).toLatin1(),
                                       types[i % 3], QByteArray::number(1000 + poll)),
                           now.toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
            sent[static_cast<size_t>(i)] << lines.last();
        }
        store.ParseQuoteList(list(lines));
        if (poll == 0)
            store.Items[0].TodayTimeShare = list({"20261212,2300,1,1,1,1,1,1"});
        if (poll % 10 == 9) {
            store.GetTickList(QStringLiteral("C0"));
            store.GetTodayTimeShare(QStringLiteral("C0"));
        }
        for (int i = 0; i < kInstruments; ++i)
            ASSERT_LE(SplitLines(tickLog(i)).size(), kTickLogMax) << "poll " << poll << " C" << i;
        if (poll == kRollPoll) {
            // The first record of the new day empties the log it is written to.
            for (int i = 0; i < kInstruments; ++i) {
                const QList<QByteArrayView> records = minuteRecords(i);
                ASSERT_EQ(records.size(), 1) << "C" << i;
                EXPECT_TRUE(records[0].startsWith("20261213,")) << "C" << i;
            }
        }
    }
    for (int i = 0; i < kInstruments; ++i) {
        SCOPED_TRACE("C" + std::to_string(i));
        // The newest ticks, in order, as many as the tick list keeps after a cut.
        const QByteArray log = tickLog(i);
        const qsizetype ticks = SplitLines(log).size();
        EXPECT_GE(ticks, kTickLogMax - kTickLogTrim + 1);
        const QByteArrayList& all = sent[static_cast<size_t>(i)];
        EXPECT_EQ(log, list(all.mid(all.size() - ticks)));
        // Today's records only; the unshown instruments keep every one of today's.
        const QList<QByteArrayView> records = minuteRecords(i);
        EXPECT_TRUE(std::ranges::all_of(
            records, [](QByteArrayView r) { return r.startsWith("20261213,"); }));
        if (i > 0) {
            EXPECT_EQ(records.size(), kPolls - kRollPoll);
        }
    }
}
