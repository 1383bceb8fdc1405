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
    // The instrument is of market type 2409: the header shows the day bars' time 0 as 00:00 (the
    // frames read 08:00 before), and the day bar a quote of a later day starts carries the
    // quote's time in the bars' clock, 10:15 (the frames read 02:15 before).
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
        {"scrolled", [](TGP& c) { c.SetLeftBar(c.LeftBar - 40); }, "dc79ce595f818c69",
         "dc79ce595f818c69"},
        // What the board shows changes without a new quote.
        {"board font",
         [](TGP& c) {
             TFont font = c.BoardFont;
             font.Name = QStringLiteral("Sans Serif");
             c.SetBoardFont(font);
         },
         "07bb25114d2ed6e0", "07bb25114d2ed6e0"},
        {"board width", [](TGP& c) { c.SetBoradWidth(c.BoradWidth + 24); }, "ac559b90edd1db87",
         "ac559b90edd1db87"},
        {"instrument name",
         [](TGP& c) {
             c.StkName = QStringLiteral("白银");
             c.Paint();
         },
         "f53143a3ec840b16", "f53143a3ec840b16"},
        {"no tick list",
         [](TGP& c) {
             c.BoardTab = QString();
             c.Paint();
         },
         "5f98ba0b0b5b5314", "5f98ba0b0b5b5314"},
        {"tick list again",
         [](TGP& c) {
             c.BoardTab = TGP::BoardTabNames[0];
             c.Paint();
         },
         "f53143a3ec840b16", "f53143a3ec840b16"},
        {"a tick at 0",
         [](TGP& c) {
             c.TickList.back().Price = 0.0F;
             c.Paint();
         },
         "2bbd216dd8bec314", "2bbd216dd8bec314"},
        {"background",
         [](TGP& c) {
             c.Color = 0x202020;
             c.Paint();
         },
         "10146439f03c5e72", "10146439f03c5e72"},
        {"crosshair",
         [](TGP& c) {
             c.SetShowCursor(true);
             c.CursorX = c.ChartWidth / 2;
             c.CursorY = c.WindowHeights[0] / 2;
             c.PaintCursor();
         },
         "6be92a690e8b7755", "02687fa46530b124"},
        {"refresh under the crosshair",
         [](TGP& c) {
             StoreHost()->DataStore().ParseQuoteList(OpenChart::QuoteLine(35));
             c.QuoteTimerTick();
         },
         "bf103d2b429f0734", "9d3d35b6720bdcbf"},
    };
    for (const Step& step : steps) {
        step.act(chart);
        EXPECT_EQ(digest(chart.OffscreenBitmap), QByteArray(step.frame)) << step.name;
        EXPECT_EQ(digest(chart.grab().toImage()), QByteArray(step.screen)) << step.name;
    }
}

} // namespace
