// One frame per event: repaint requests inside a FrameBatch compose one frame at its end, the
// same frame the requests compose one by one; the quote timer's event is one such batch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QByteArrayList>

#include "chart/gp.h"
#include "chartfixture.h"
#include "marketdata/imgss.h"

namespace {

// The same requests on two equal charts: one inside a batch, one without.
struct Twins {
    KLineChart batched;
    KLineChart direct;
};

TEST(FrameBatch, RepaintsOfOneEventComposeOneFrameEqualToTheLastDirectOne) {
    struct Case {
        const char* name;
        std::function<void(TGP&)> request;
    };
    const Case cases[] = {
        {"Paint", [](TGP& c) { c.Paint(); }},
        {"PaintChart", [](TGP& c) { c.PaintChart(); }},
        {"DeferredRepaint",
         [](TGP& c) {
             c.RedrawPending = 1;
             c.DeferredRepaint();
         }},
        {"scroll", [](TGP& c) { c.SetLeftBar(c.LeftBar > 10 ? c.LeftBar - 7 : 40); }},
        {"fed close and run",
         [](TGP& c) {
             const std::vector<double> one{c.KLineData->LastValue(QStringLiteral("close")) + 1};
             c.FeedKData(QStringLiteral("close"), one, 1, true);
         }},
    };
    for (const Case& c : cases) {
        for (const int n : {1, 2, 5}) {
            Twins t;
            ASSERT_EQ(t.batched.chart.OffscreenBitmap, t.direct.chart.OffscreenBitmap);
            const int batchedBefore = t.batched.chart.FramesComposed;
            const int directBefore = t.direct.chart.FramesComposed;
            {
                TGP::FrameBatch batch(t.batched.chart);
                const QImage shown = t.batched.chart.OffscreenBitmap;
                for (int i = 0; i < n; ++i)
                    c.request(t.batched.chart);
                // Nothing is composed while the event runs.
                EXPECT_EQ(t.batched.chart.FramesComposed, batchedBefore) << c.name << n;
                EXPECT_EQ(t.batched.chart.OffscreenBitmap, shown) << c.name << n;
            }
            for (int i = 0; i < n; ++i)
                c.request(t.direct.chart);
            EXPECT_EQ(t.batched.chart.FramesComposed, batchedBefore + 1) << c.name << n;
            EXPECT_EQ(t.direct.chart.FramesComposed, directBefore + n) << c.name << n;
            EXPECT_EQ(t.batched.chart.OffscreenBitmap, t.direct.chart.OffscreenBitmap)
                << c.name << n;
            EXPECT_EQ(t.batched.chart.LeftBar, t.direct.chart.LeftBar) << c.name << n;
            EXPECT_EQ(t.batched.chart.PaintedScale, t.direct.chart.PaintedScale) << c.name << n;
        }
    }
}

TEST(FrameBatch, NestedBatchesComposeAtTheOutermostEndAndAnIdleOneComposesNothing) {
    KLineChart k;
    TGP& chart = k.chart;
    const int before = chart.FramesComposed;
    { TGP::FrameBatch idle(chart); }
    EXPECT_EQ(chart.FramesComposed, before);
    {
        TGP::FrameBatch outer(chart);
        {
            TGP::FrameBatch inner(chart);
            chart.Paint();
        }
        EXPECT_EQ(chart.FramesComposed, before);
        chart.Paint();
    }
    EXPECT_EQ(chart.FramesComposed, before + 1);
    // Outside any batch every request composes at once again.
    chart.Paint();
    EXPECT_EQ(chart.FramesComposed, before + 2);
}

TEST(FrameBatch, ABatchOutlivingItsChartDoesNothing) {
    auto k = std::make_unique<KLineChart>();
    TGP::FrameBatch batch(k->chart);
    k->chart.Paint();
    k.reset();
}

QByteArray quoteLine(const QByteArray& code, const QByteArray& last) {
    QByteArrayList f;
    f << code << "黄金"
      << "101.5"
      << "100.1" << last << "110.9"
      << "90.1"
      << "0"
      << "0"
      << "1000"
      << "0";
    for (int k = 11; k <= 30; ++k)
        f << QByteArray::number(100 + k) + ".25";
    f << "2024-04-29"
      << "10:15:10"
      << "2409";
    return f.join(',') + "\r\n";
}

// The quote timer's event merges the quote, runs the windows and composes once; a direct call
// of the handler composes twice (after the run, after the board), ending on the same frame.
TEST(FrameBatch, TheQuoteTimersEventComposesOneFrame) {
    Timgsl host;
    Timgsl* previous = SetStoreHost(&host);
    host.DataStore().ParseQuoteList(quoteLine("XAU", "104.5"));
    Twins t;
    for (KLineChart* k : {&t.batched, &t.direct}) {
        k->chart.StkLabel = QStringLiteral("XAU");
        k->chart.MarketType = QStringLiteral("2409");
        k->chart.QuotePaused = true;
        k->chart.show();
    }
    const int batchedBefore = t.batched.chart.FramesComposed;
    const int directBefore = t.direct.chart.FramesComposed;
    t.batched.chart.QuoteTimerTick();
    t.direct.chart.RefreshQuote();
    EXPECT_EQ(t.batched.chart.FramesComposed, batchedBefore + 1);
    EXPECT_EQ(t.direct.chart.FramesComposed, directBefore + 2);
    EXPECT_EQ(t.batched.chart.KLineData->LastValue(QStringLiteral("close")), 104.5F);
    EXPECT_EQ(t.batched.chart.OffscreenBitmap, t.direct.chart.OffscreenBitmap);
    SetStoreHost(previous);
}

} // namespace
