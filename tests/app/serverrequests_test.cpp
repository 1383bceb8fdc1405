/*
 * Tests the form's server probing and heartbeat requests against a local peer server. ProbeTest
 * fills the form's current account server and server list with the peer's address and unreachable
 * addresses, then calls ProbeServers and checks which server is kept and what heartbeat interval
 * the timer gets. HeartbeatTest calls tm_serverTimer directly. Its requests are answered
 * asynchronously, so it polls with WaitFor until the peer has recorded them. It then checks the
 * online label, the request target, whether the timer stays active and the debug URL list.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "peerform.h"
#include "platform/stringlist.h"

namespace {

class ProbeTest : public PeerFormTest {
protected:
    // Account servers: `alive` of them answer (the peer), the rest are dead addresses.
    void SetServers(const QString& current, const QList<QString>& list) {
        // The list is cleared before filling, so a test can call SetServers again with a new set.
        Form().AccountServer = current;
        Form().AccountServers->Clear();
        for (const QString& address : list)
            Form().AccountServers->Add(address);
    }
    // Each call returns the address of the one m_dead server, so every dead entry in a list is the
    // same unreachable address.
    QString Dead() const { return QString::fromStdString(m_dead.Address()); }
    peer::DeadServer m_dead;
};

TEST_F(ProbeTest, ALiveServerIsKept) {
    // The bare answer, one with CRLF and one padded with spaces are each expected to count as
    // alive. The rules are cleared every round, so only that answer is served.
    for (const char* answer : {"ok", "ok\r\n", " ok "}) {
        SCOPED_TRACE(answer);
        m_peer.ClearRules();
        m_peer.AddRule(peer::Serve("/", answer));
        SetServers(PeerAddress(), {Dead(), Dead()});
        Form().ProbeServers();
        EXPECT_EQ(Form().AccountServer, PeerAddress());
        // A live current server leaves the heartbeat at 10000 ms.
        EXPECT_EQ(Form().tm_server->interval(), 10000);
    }
}

TEST_F(ProbeTest, ADeadServerDoublesTheHeartbeatAndTakesTheFirstLiveAddress) {
    const QString dead = Dead();
    // The current server is dead and the list is dead, dead, peer, dead. The peer is the first
    // live entry, and 10000 ms doubles to 20000.
    SetServers(dead, {dead, dead, PeerAddress(), dead});
    Form().ProbeServers();
    EXPECT_EQ(Form().AccountServer, PeerAddress());
    EXPECT_EQ(Form().tm_server->interval(), 20000);

    // No live address: the server stays, and the interval doubles again.
    SetServers(dead, {dead});
    Form().ProbeServers();
    EXPECT_EQ(Form().AccountServer, dead);
    EXPECT_EQ(Form().tm_server->interval(), 40000);
}

TEST_F(ProbeTest, TheDoubledIntervalStopsAtTenMinutes) {
    SetServers(Dead(), {});
    // Doubling 400000 gives 800000, which is over the cap. The second probe checks that an
    // interval already at the cap stays there.
    Form().tm_server->setInterval(400000);
    Form().ProbeServers();
    EXPECT_EQ(Form().tm_server->interval(), kMaxHeartbeatMs);
    Form().ProbeServers();
    EXPECT_EQ(Form().tm_server->interval(), kMaxHeartbeatMs);
}

using HeartbeatTest = PeerFormTest;

TEST_F(HeartbeatTest, TheAnswerSetsTheOnlineCount) {
    m_peer.AddRule(peer::Serve("/curronline", "128"));
    Form().InfoServer = PeerAddress();
    Form().UserPhone = QStringLiteral("13800138000");
    // The reply arrives later, so the label is polled until it has text.
    Form().tm_serverTimer();
    EXPECT_TRUE(Form().tm_server->isActive());
    ASSERT_TRUE(WaitFor([&] { return !Form().lbonline->text().isEmpty(); }));
    EXPECT_EQ(Form().lbonline->text(), QStringLiteral("当前在线人数：128"));
    // The peer records every request, so the heartbeat is looked up by its path.
    const auto requests = m_peer.Requests();
    const auto heartbeat =
        std::find_if(requests.begin(), requests.end(),
                     [](const peer::PeerRequest& r) { return r.Path == "/curronline"; });
    ASSERT_NE(heartbeat, requests.end());
    // The phone number travels as the phone query parameter of the request target.
    EXPECT_EQ(heartbeat->Target, "/curronline?phone=13800138000");

    // An error page leaves the count as it was.
    m_peer.ClearRules();
    m_peer.AddRule(peer::Fail("/curronline", 500, "<html>oops</html>"));
    Form().tm_serverTimer();
    // The test waits for the second request to arrive. It then idles 200 ms with a predicate that
    // never holds, so the error reply is handled before the label is checked.
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/curronline") == 2; }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(Form().lbonline->text(), QStringLiteral("当前在线人数：128"));
}

TEST_F(HeartbeatTest, TheTimerRunsOnOnlyWhileTheHeartbeatIsOn) {
    Form().InfoServer = PeerAddress();
    Form().HeartbeatOn = false;
    Form().tm_serverTimer();
    // With HeartbeatOn false the tick leaves the timer stopped.
    EXPECT_FALSE(Form().tm_server->isActive());
    // Without an account server nothing is asked, and the timer keeps running.
    Form().AccountServer.clear();
    Form().tm_serverTimer();
    EXPECT_TRUE(Form().tm_server->isActive());
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/curronline") >= 1; }));
    // This waits up to 300 ms for a second request that is expected not to come, so one tick sends
    // exactly one heartbeat.
    WaitFor([&] { return m_peer.CountRequests("/curronline") > 1; }, 300);
    EXPECT_EQ(m_peer.CountRequests("/curronline"), 1);
}

TEST_F(HeartbeatTest, DebugModeListsEveryAsynchronousAddress) {
    // A debug.txt holding "debug" in the test directory makes every asynchronous URL get written
    // to urllist.txt. Two ticks are expected to give two lines.
    WriteFile(QStringLiteral("debug.txt"), "debug");
    Form().InfoServer = PeerAddress();
    Form().UserPhone = QStringLiteral("1");
    Form().tm_serverTimer();
    Form().tm_serverTimer();
    StringList list;
    ASSERT_TRUE(list.LoadFromFile(m_dir.filePath(QStringLiteral("urllist.txt"))));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], u"http://" + PeerAddress() + u"/curronline?phone=1");
}

} // namespace
