#include "support.h"

#include "platform/daytime.h"

namespace {

// The store's blocking requests against two server pairs, with forged Date headers.
class Failover : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        ASSERT_GT(pairA.Start(), 0);
        ASSERT_GT(pairB.Start(), 0);
        ASSERT_GT(first.Start(), 0);
        store.ListServerA = Address(pairA);
        store.DataServerA = Address(pairA);
        store.ListServerB = Address(pairB);
        store.DataServerB = Address(pairB);
        // As the main window leaves it: the current pair is neither stored pair.
        store.ListServer = Address(first);
        store.DataServer = Address(first);
        first.AddRule(peer::Fail("/fail", 500));
    }
    // One blocking request to the current list server answered at GMT 02:00:<seconds>.
    void answerAt(int seconds, const char* path = "/GOLD/nowmx20") {
        const std::string date = "Fri, 12 Jul 2013 02:" + std::string(seconds >= 60 ? "01" : "00") +
                                 ":" + (seconds % 60 < 10 ? "0" : "") +
                                 std::to_string(seconds % 60) + " GMT";
        for (peer::Peer* p : {&first, &pairA, &pairB})
            p->SetDate(date);
        store.SyncGetWithFailover(
            QStringLiteral("http://") + store.ListServer + QString::fromUtf8(path), 5);
    }
    QString current() const { return store.ListServer; }

    peer::Peer pairA;
    peer::Peer pairB;
    peer::Peer first;
    Tcpdata store;
};

} // namespace

TEST_F(Failover, GapsOfMoreThanFifteenSecondsSwitchThePair) {
    answerAt(0); // the first answer never switches
    EXPECT_EQ(current(), Address(first));
    // The server clock runs 8 hours behind: GMT 02:00 is 10:00 here, minus 8 hours.
    EXPECT_EQ(DaysToDateTime(store.ServerTime).toString(QStringLiteral("yyyyMMdd hh:mm:ss")),
              QStringLiteral("20130712 02:00:00"));
    EXPECT_EQ(store.ServerDate, QStringLiteral("20130712"));
    answerAt(10);
    EXPECT_EQ(current(), Address(first));
    answerAt(25); // 15 s: not more than 15
    EXPECT_EQ(current(), Address(first));
    answerAt(41); // 16 s: the first switch goes to pair A
    EXPECT_EQ(current(), Address(pairA));
    EXPECT_EQ(store.DataServer, Address(pairA));
    answerAt(57);
    EXPECT_EQ(current(), Address(pairB));
    EXPECT_EQ(store.DataServer, Address(pairB));
    answerAt(80);
    EXPECT_EQ(current(), Address(pairA));
}

TEST_F(Failover, FailuresAndMissingDatesChangeNothing) {
    answerAt(0);
    pairA.SetDate(std::nullopt);
    first.SetDate(std::nullopt);
    // A failure between two answers 10 s apart does not switch, nor does an answer without a
    // Date header (it takes the local time instead).
    store.SyncGetWithFailover(
        QStringLiteral("http://") + store.ListServer + QStringLiteral("/fail"), 5);
    EXPECT_EQ(current(), Address(first));
    EXPECT_EQ(store.ServerDate, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    EXPECT_LT(std::abs(store.ServerTime - NowDays()) * 86400, 5.0);
    store.SyncGetWithFailover(
        QStringLiteral("http://") + store.ListServer + QStringLiteral("/GOLD/nowmx20"), 5);
    EXPECT_EQ(current(), Address(first));
    answerAt(10);
    EXPECT_EQ(current(), Address(first));
}

TEST_F(Failover, FirstAnswerAfterAFailureNeverSwitches) {
    // Used to switch: the failure filled ServerDate, so the first real answer was compared with
    // a previous time of 0.
    first.SetDate(std::nullopt);
    store.SyncGetWithFailover(
        QStringLiteral("http://") + store.ListServer + QStringLiteral("/fail"), 5);
    EXPECT_FALSE(store.ServerDate.isEmpty());
    answerAt(0);
    EXPECT_EQ(current(), Address(first));
    answerAt(5);
    EXPECT_EQ(current(), Address(first));
}

TEST_F(Failover, TheServerClockRunsOnWithTheLocalClockBetweenAnswers) {
    // A long run may make no blocking request for days: minute records and today's grid used to
    // keep the date of the last answer, so yesterday's records stayed today's.
    double local = 46000;
    store.LocalClock = [&local] { return local; };
    // Lines without a date: their records take the server clock's.
    const auto minuteLogAt = [&](const QByteArray& time) {
        store.ParseQuoteList(OnDay(QuoteLineOf("GOLD", "1", time), "") + "\r\n");
        return store.ReadItemCache(0, kMinuteLogFile);
    };
    answerAt(0); // 02:00 of 2013-07-12 on the server clock
    EXPECT_EQ(minuteLogAt("02:00:30"), QByteArray("20130712,200,1,1,1,1,0,[@o]\r\n"));
    local += 22.0 / 24;
    EXPECT_EQ(minuteLogAt("00:00:30"), QByteArray("20130713,0,1,1,1,1,0,[@o]\r\n"));
    store.GetTodayTimeShare(QStringLiteral("GOLD"));
    EXPECT_EQ(store.ServerDate, QStringLiteral("20130713"));
    // The next answer sets the clock again.
    answerAt(10);
    EXPECT_EQ(store.ServerDate, QStringLiteral("20130712"));
    // An answer without a date takes the local time, eight hours ahead of the servers' clock: it
    // used to move the clock on from there, so the day rolled at 16:00 of the servers' clock.
    local += 20.0 / 24; // 22:00 of 2013-07-12 on the server clock
    first.SetDate(std::nullopt);
    store.SyncGetWithFailover(
        QStringLiteral("http://") + store.ListServer + QStringLiteral("/fail"), 5);
    EXPECT_TRUE(minuteLogAt("22:00:30").endsWith("\n20130712,2200,1,1,1,1,0,[@o]\r\n"));
    store.GetTodayTimeShare(QStringLiteral("GOLD"));
    EXPECT_EQ(store.ServerDate, QStringLiteral("20130712"));
}
