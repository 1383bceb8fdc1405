// The quote list against the loopback peer: the store's quote table and the broker's service.
#include "marketdata/gplist.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include "marketdata/gplistfixtures.h"
#include "marketdata/imgss.h"
#include "support.h"

namespace {

constexpr int PeerStocks = 80;

class QuoteListWithPeer : public WorkFolder {
protected:
    void SetUp() override {
        WorkFolder::SetUp();
        ensureApplication();
        ASSERT_GT(m_peer.Start(), 0);
    }
    void TearDown() override {
        m_peer.Stop();
        WorkFolder::TearDown();
    }

    // A visible panel of 10-row pages on the peer that has asked for its stock list and waited
    // up to `waitMs` for rows.
    std::unique_ptr<TGPLIST> loadedList(int waitMs = 5000) {
        auto list = std::make_unique<TGPLIST>(nullptr, [](const QString&) { return QString(); });
        list->BrokerHost = Address(m_peer);
        list->resize(900, 295);
        list->show();
        list->RefreshTimer->stop();
        list->LoadStockList();
        WaitFor([&] { return list->ListBox->Count() > 0; }, waitMs);
        return list;
    }

    peer::Peer m_peer;
};

TEST_F(QuoteListWithPeer, StockListThenGridQuotesOfTheTopRows) {
    for (const bool gzip : {false, true}) {
        m_peer.SetGzip(gzip);
        const auto list = loadedList();
        ASSERT_EQ(list->ListBox->Count(), PeerStocks) << gzip;
        EXPECT_EQ(list->Stocks(0).Head.StockCode, u"600000");
        EXPECT_EQ(list->Stocks(1).Head.StockCode, u"000001");
        EXPECT_EQ(list->Stocks(1).Head.Exchange, 11);
        EXPECT_EQ(list->Stocks(1).Head.StockName, u"深样本0");
        EXPECT_TRUE(QFile::exists(u"data/gplist.dat"_qs));

        list->RefreshQuotes();
        ASSERT_TRUE(WaitFor([&] { return list->Stocks(49).Quote.LastPrice > 0; })) << gzip;
        EXPECT_GT(list->Stocks(0).Quote.LastPrice, 0.0f);
        EXPECT_GT(list->Stocks(0).Quote.Volume, 0.0f);
        EXPECT_EQ(list->Stocks(1).Quote.StockCode, u"000001");
        EXPECT_FLOAT_EQ(list->Stocks(50).Quote.LastPrice, 0.0f); // beyond the fifty rows
    }
    EXPECT_EQ(m_peer.CountRequests("type=GET_GRID_QUOTE"), 2);
}

TEST_F(QuoteListWithPeer, FailedStockListFallsBackToTheSavedCopy) {
    const auto first = loadedList();
    ASSERT_EQ(first->ListBox->Count(), PeerStocks);
    const QByteArray saved = ReadFile(u"data/gplist.dat"_qs);

    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"empty answer", 0, ""},
        // An error page used to overwrite the saved copy and empty the list.
        {"error page", 500, "busy"},
        // A page that is no stock list used to replace the saved copy and empty the list.
        {"page of another kind", 200, "<html><body>busy</body></html>"},
    };
    for (const Case& c : cases) {
        peer::PathRule rule;
        rule.Match = "allstock";
        rule.Status = c.status;
        rule.Body = c.body;
        m_peer.ClearRules();
        m_peer.AddRule(rule);
        const int before = m_peer.CountRequests("allstock");
        const auto list = loadedList();
        ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("allstock") > before; }));
        EXPECT_EQ(list->ListBox->Count(), PeerStocks) << c.name;
        EXPECT_EQ(ReadFile(u"data/gplist.dat"_qs), saved) << c.name;
    }
}

TEST_F(QuoteListWithPeer, AGridQuoteOnItsWaySkipsTheNextRefreshes) {
    const auto list = loadedList();
    ASSERT_EQ(list->ListBox->Count(), PeerStocks);
    // Every refresh used to send another request to a server that trickles its answer.
    m_peer.AddRule(peer::Trickle("GET_GRID_QUOTE", std::string(40, ' '), 50));
    for (int tick = 0; tick < 4; ++tick) {
        list->RefreshQuotes();
        list->RefreshTimer->stop();
        WaitFor([] { return false; }, 100);
    }
    EXPECT_EQ(m_peer.CountRequests("type=GET_GRID_QUOTE"), 1);
    // Once the trickled answer is in, the next refresh asks again.
    m_peer.ClearRules();
    WaitFor([] { return false; }, 2500);
    list->RefreshQuotes();
    EXPECT_TRUE(WaitFor([&] { return m_peer.CountRequests("type=GET_GRID_QUOTE") == 2; }));
}

TEST_F(QuoteListWithPeer, NoAnswerLeavesTheListEmpty) {
    m_peer.Stop();
    const auto list = loadedList(300);
    EXPECT_EQ(list->ListBox->Count(), 0);
    EXPECT_FALSE(QFile::exists(u"data/gplist.dat"_qs));
}

TEST_F(QuoteListWithPeer, MakerRowsComeFromTheProgramWideStore) {
    Timgsl host;
    Timgsl* const previous = SetStoreHost(&host);
    host.DataStore().ListServer = Address(m_peer);
    host.DataStore().RequestQuoteList();
    ASSERT_TRUE(WaitFor([&] { return host.DataStore().ItemCount > 0; }));

    TGPLIST list; // no source of its own: the store host's
    list.Group = u"js"_qs;
    list.SelectGroup();
    SetStoreHost(previous);

    QStringList expected;
    for (const QString& code :
         groupCodes(u"js"_qs, GroupUse::Select).split(u',', Qt::SkipEmptyParts))
        if (host.DataStore().IndexOfCode(code.toUtf8()) >= 0)
            expected.append(code);
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(list.ListBox->Count(), expected.size());
    for (int r = 0; r < list.ListBox->Count(); ++r) {
        const TStockInfo& record = *list.ListBox->Object(r);
        EXPECT_EQ(record.Head.StockCode.text(), expected[r]);
        EXPECT_GT(record.Quote.LastPrice, 0.0f) << expected[r];
        EXPECT_FALSE(record.Head.MarketType.isEmpty()) << expected[r];
    }
}

} // namespace
