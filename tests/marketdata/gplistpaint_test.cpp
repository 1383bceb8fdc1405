/*
 * Tests how a quote row becomes cells and pixels: priceDecimals picks the decimals from the last
 * price, quoteRowCells makes the twelve text-and-colour cells of a record, and paintQuoteRow draws
 * them. The cell tests compare texts and colours exactly. The painting tests render into a 900 by
 * 25 image and only count pixels of rough colours inside column ranges, because glyph shapes
 * depend on the font.
 */
#include "marketdata/gplistpaint.h"

#include <functional>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "marketdata/gplistfixtures.h"

namespace {

// Pure red and green with exact channels, so EXPECT_EQ can compare them with the colours the cells
// carry for a rise and a fall.
constexpr TColor Red = RgbColor(255, 0, 0);
constexpr TColor Green = RgbColor(0, 255, 0);

// Takes the prices in the order prevClose, last, open, high, low, which differs from the order
// passed on to applyPrices; volume, bid and ask keep their defaults.
TStockInfo makerRecord(float prevClose, float last, float open, float high, float low) {
    TStockInfo r;
    r.Head.StockCode = u"GOLD"_qs;
    r.Head.StockName = u"黄金"_qs;
    r.Head.MarketType = u"2409"_qs;
    r.Quote.StockCode = u"GOLD"_qs;
    applyPrices(r, {prevClose, open, high, low, last});
    return r;
}

TEST(PriceDecimals, ChosenByTheLastPrice) {
    // As the cases trace it: 4000 gives 0 decimals, 1000 up to 3999.99 gives 1, 10 up to 999.9
    // gives 2, and anything under 10, zero included, gives 4.
    const std::pair<float, int> cases[] = {{4000.0f, 0}, {3999.99f, 1}, {1000.0f, 1}, {999.9f, 2},
                                           {10.0f, 2},   {9.5f, 4},     {0.0f, 4}};
    for (const auto& [last, decimals] : cases)
        EXPECT_EQ(priceDecimals(last), decimals) << last;
}

TEST(QuoteRowCells, MakerRecordOfARise) {
    // Row index 4 shows as 5. The per cent is (100.43 - 100) / 100 * 100 = 0.43, printed with
    // three decimals in eight characters. The zero low shows dashes, zero volume, bid and ask show
    // 0 and 0.00, and the open below the previous close is green.
    const auto cells = quoteRowCells(makerRecord(100.0f, 100.43f, 99.5f, 101.0f, 0.0f), 4);
    const QuoteCell expected[QuoteColumns] = {
        {u"5"_qs, Colors::White},        {u"GOLD"_qs, Colors::Yellow},
        {u"黄金"_qs, Colors::Yellow},    {u"  0.430%"_qs, Red},
        {u"  100.00"_qs, Colors::White}, {u"  100.43"_qs, Red},
        {u"   99.50"_qs, Green},         {u"  101.00"_qs, Red},
        {u"  ----  "_qs, Green},         {u"       0"_qs, Colors::White},
        {u"    0.00"_qs, Green},         {u"    0.00"_qs, Green},
    };
    for (int c = 0; c < QuoteColumns; ++c) {
        EXPECT_EQ(cells[c].Text, expected[c].Text) << "cell " << c;
        EXPECT_EQ(cells[c].Color, expected[c].Color) << "cell " << c;
    }
}

TEST(QuoteRowCells, FormatsFollowTheLastPrice) {
    struct Case {
        TStockInfo record;
        QString percent, prevClose, last, open;
        TColor lastColor;
    };
    // In the first case 3999.99 is below 4000, so it gets one decimal and rounds to 4000.0, and
    // its change is 9.99 / 3990 = 0.2504%. In the second case 4000 takes no decimals, so the open
    // 3990.5 shows as 3991.
    const Case cases[] = {
        // 3999.99 rounds to one decimal for every price of the row.
        {makerRecord(3990.0f, 3999.99f, 3990.0f, 4001.0f, 3980.0f), u"  0.250%"_qs, u"  3990.0"_qs,
         u"  4000.0"_qs, u"  3990.0"_qs, Red},
        {makerRecord(3990.0f, 4000.0f, 3990.5f, 4001.0f, 3980.0f), u"  0.251%"_qs, u"    3990"_qs,
         u"    4000"_qs, u"    3991"_qs, Red},
        {makerRecord(10.0f, 9.5f, 9.75f, 10.0f, 9.0f), u" -5.000%"_qs, u" 10.0000"_qs,
         u"  9.5000"_qs, u"  9.7500"_qs, Green},
        // Unchanged is not a rise.
        {makerRecord(10.0f, 10.0f, 10.0f, 10.0f, 10.0f), u"  0.000%"_qs, u"   10.00"_qs,
         u"   10.00"_qs, u"   10.00"_qs, Green},
    };
    for (const Case& c : cases) {
        const auto cells = quoteRowCells(c.record, 0);
        EXPECT_EQ(cells[3].Text, c.percent) << c.record.Quote.LastPrice;
        EXPECT_EQ(cells[4].Text, c.prevClose) << c.record.Quote.LastPrice;
        EXPECT_EQ(cells[5].Text, c.last) << c.record.Quote.LastPrice;
        EXPECT_EQ(cells[6].Text, c.open) << c.record.Quote.LastPrice;
        EXPECT_EQ(cells[3].Color, c.lastColor) << c.record.Quote.LastPrice;
        EXPECT_EQ(cells[5].Color, c.lastColor) << c.record.Quote.LastPrice;
    }
}

// A last price of 0 makes priceDecimals give 4, so the previous close 2000 prints as 2000.0000,
// nine characters, wider than the eight the other cells fill.
TEST(QuoteRowCells, MissingValuesShowDashesAndAnEmptyLastPrice) {
    const auto cells = quoteRowCells(makerRecord(2000.0f, 0.0f, 0.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(cells[5].Text, u"");
    for (int c : {3, 6, 7, 8})
        EXPECT_EQ(cells[c].Text, u"  ----  ") << "cell " << c;
    EXPECT_EQ(cells[4].Text, u"2000.0000"); // the previous close is always shown
    // No previous close: no per-cent cell even with a last price.
    EXPECT_EQ(quoteRowCells(makerRecord(0.0f, 5.0f, 0, 0, 0), 0)[3].Text, u"  ----  ");
}

TEST(QuoteRowCells, StockRecordShowsHandsBidAndAsk) {
    TStockInfo r = makerRecord(10.45f, 10.50f, 10.40f, 10.60f, 10.38f);
    // Volume 1234500 shows as 12345, a hundredth of the record's volume. Bid 10.49 and ask 10.51
    // lie above the previous close 10.45 and are red, while the open and the low below it are
    // green.
    r.Quote.Volume = 1234500.0f;
    r.Quote.Bid = 10.49f;
    r.Quote.Ask = 10.51f;
    const auto cells = quoteRowCells(r, 0);
    EXPECT_EQ(cells[9].Text, u"   12345");
    EXPECT_EQ(cells[10].Text, u"   10.49");
    EXPECT_EQ(cells[11].Text, u"   10.51");
    EXPECT_EQ(cells[10].Color, Red);
    EXPECT_EQ(cells[11].Color, Red);
    EXPECT_EQ(cells[6].Color, Green); // open below the previous close
    EXPECT_EQ(cells[8].Color, Green);
}

class PaintQuoteRow : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // The image is filled white first, so the later check that nothing past the panel is non-black
    // also proves the row's background covers the whole rectangle and not only the panel.
    QImage paint(const TStockInfo& record, bool selected, int panelWidth) {
        QImage image(900, QuoteRowHeightForTest, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QuoteRowStyle style;
        style.Background = Colors::Black;
        style.Shadow = QColor(128, 128, 128);
        style.Font = QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
        // There are twelve columns: the first is 40 pixels and each other is 70, so column c
        // starts at 40 + 70 * (c - 1) for c from 1. The per cent (3) spans 180 to 250 and the open
        // (6) spans 390 to 460.
        style.Widths = {40, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70};
        style.PanelWidth = panelWidth;
        paintQuoteRow(painter, QRect(0, 0, 900, QuoteRowHeightForTest), record, 0, selected, style);
        return image;
    }

    // Pixels in columns [left, right) above the bottom line that satisfy `test`.
    static int count(const QImage& image, int left, int right,
                     const std::function<bool(QColor)>& test) {
        int n = 0;
        // Stops at height - 1, so the grey bottom line at y = 24 is never counted.
        for (int y = 0; y < image.height() - 1; ++y)
            for (int x = left; x < right; ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }

    static constexpr int QuoteRowHeightForTest = 25;
};

TEST_F(PaintQuoteRow, BackgroundBottomLineAndCellColours) {
    const QImage image = paint(makerRecord(100.0f, 100.43f, 99.5f, 101.0f, 98.0f), true, 900);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 128)); // navy for the selected row
    EXPECT_EQ(image.pixelColor(5, 24), QColor(128, 128, 128));
    // The thresholds are loose so that antialiased edge pixels, which blend the text colour with
    // the background, still count.
    const auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 60; };
    const auto greenish = [](QColor c) { return c.green() > 150 && c.red() < 60; };
    const auto yellowish = [](QColor c) {
        return c.red() > 150 && c.green() > 150 && c.blue() < 90;
    };
    EXPECT_GT(count(image, 40, 110, yellowish), 0); // code
    EXPECT_GT(count(image, 180, 250, reddish), 0);  // per cent
    EXPECT_EQ(count(image, 180, 250, greenish), 0);
    EXPECT_GT(count(image, 390, 460, greenish), 0); // open below the previous close
    EXPECT_EQ(count(image, 390, 460, reddish), 0);
    EXPECT_EQ(
        paint(makerRecord(100.0f, 100.43f, 99.5f, 101.0f, 98.0f), false, 900).pixelColor(1, 1),
        QColor(0, 0, 0));
}

TEST_F(PaintQuoteRow, ColumnsStartingBeyondThePanelAreNotDrawn) {
    // Sections start at 0, 40, 110, 180, 250, 320: with a 320-pixel panel 最新 is left out.
    const QImage image = paint(makerRecord(100.0f, 100.43f, 99.5f, 101.0f, 98.0f), false, 320);
    const auto notBlack = [](QColor c) { return c != QColor(0, 0, 0); };
    // Column 4 starts at 250, inside the panel, so it is drawn; everything from 320 on must stay
    // the black background.
    EXPECT_GT(count(image, 250, 320, notBlack), 0);
    EXPECT_EQ(count(image, 320, 900, notBlack), 0);
}

} // namespace
