// The composed frame of an open chart (1920 x 1080, the built-in layout, 5000 day bars, the info
// board) and what reaches the screen, pinned by digests of their pixels: how the frame is put
// together may change, the pixels may not. The digests were taken with the fonts
// scripts/install-deps installs.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "openchart.h"

namespace {

QByteArray digest(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < rgb.height(); ++y)
        hash.addData(QByteArrayView(rgb.constScanLine(y), rgb.width() * 4));
    return hash.result().toHex().left(16);
}

TEST(FrameDigest, AQuoteRefreshComposesTheSamePixelsAsBefore) {
    OpenChart open;
    TGP& chart = open.chart;
    ASSERT_EQ(chart.KLineData->BarCount(), OpenChart::Bars);
    ASSERT_GE(chart.TechWindows, 3);
    ASSERT_TRUE(chart.ShowBoard);

    struct Step {
        const char* name;
        void (*act)(TGP&);
        const char* frame;
        const char* screen;
    };
    const Step steps[] = {
        {"quote refresh", [](TGP& c) { c.QuoteTimerTick(); }, "7ad6feea34d14871",
         "7ad6feea34d14871"},
        {"refresh with a new quote",
         [](TGP& c) {
             StoreHost()->DataStore().ParseQuoteList(OpenChart::QuoteLine(33));
             c.QuoteTimerTick();
         },
         "7aabc6959097b8d5", "7aabc6959097b8d5"},
        // Nothing forces the windows: their output layers come back from the cache.
        {"repaint", [](TGP& c) { c.Paint(); }, "7aabc6959097b8d5", "7aabc6959097b8d5"},
        {"forced repaint",
         [](TGP& c) {
             c.RedrawPending = 1;
             c.DeferredRepaint();
         },
         "7aabc6959097b8d5", "7aabc6959097b8d5"},
        {"scrolled", [](TGP& c) { c.SetLeftBar(c.LeftBar - 40); }, "0b77cc1fdc7face4",
         "0b77cc1fdc7face4"},
        {"crosshair",
         [](TGP& c) {
             c.SetShowCursor(true);
             c.CursorX = c.ChartWidth / 2;
             c.CursorY = c.WindowHeights[0] / 2;
             c.PaintCursor();
         },
         "c11f18359448e341", "31520526da6d2da5"},
        {"refresh under the crosshair",
         [](TGP& c) {
             StoreHost()->DataStore().ParseQuoteList(OpenChart::QuoteLine(35));
             c.QuoteTimerTick();
         },
         "47a1769c30fc816c", "4efb6246355a3c63"},
    };
    for (const Step& step : steps) {
        step.act(chart);
        EXPECT_EQ(digest(chart.OffscreenBitmap), QByteArray(step.frame)) << step.name;
        EXPECT_EQ(digest(chart.grab().toImage()), QByteArray(step.screen)) << step.name;
    }
}

} // namespace
