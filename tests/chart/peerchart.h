#pragma once

// A chart on screen whose servers are an in-process loopback peer, in a working folder of its
// own with a store that holds the peer's quote list.

#include <memory>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "marketdata/imgss.h"
#include "peer.h"

inline QString text(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

// Opens `item` of the store in `chart` the way the quote list does; returns its code.
inline QString OpenQuoteItem(TGP& chart, const QuoteItem& item) {
    const QString code = text(item.FieldView(0));
    const auto f = [&item](int k) { return text(item.FieldView(k)).toFloat(); };
    chart.SetStock(text(item.FieldView(1)), code, 0, text(item.FieldView(33)), f(3), f(2), f(5),
                   f(6), f(4));
    return code;
}

class PeerChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
        ASSERT_GT(m_peer.Start(), 0);
        m_address = QString::fromStdString(m_peer.Address());
        m_previousHosts = CurrentPublicHosts();
        SetPublicHosts(PublicHosts{m_address, m_address, m_address});
        m_host = std::make_unique<Timgsl>();
        m_previousHost = SetStoreHost(m_host.get());
        Tcpdata& store = m_host->DataStore();
        store.ListServer = store.DataServer = m_address;
        store.RequestQuoteList();
        ASSERT_TRUE(WaitFor([&store] { return store.ItemCount > 0; }));

        chart = std::make_unique<TGP>();
        chart->KLineServer = m_address;
        chart->resize(1200, 700);
        chart->show();
    }

    void TearDown() override {
        chart.reset();
        SetStoreHost(m_previousHost);
        m_host.reset();
        SetPublicHosts(m_previousHosts);
        m_peer.Stop();
        QDir::setCurrent(m_previous);
    }

    Tcpdata& store() { return m_host->DataStore(); }
    // Opens the store's instrument at `index`; returns its code.
    QString openMaker(int index = 0) {
        return OpenQuoteItem(*chart, store().Items[static_cast<size_t>(index)]);
    }

    std::unique_ptr<TGP> chart;
    peer::Peer m_peer;
    QTemporaryDir m_dir;
    QString m_previous;
    QString m_address;
    PublicHosts m_previousHosts;
    std::unique_ptr<Timgsl> m_host;
    Timgsl* m_previousHost = nullptr;
};
