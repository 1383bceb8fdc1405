// Texts, colours and rows of the info board: price formats, tick times, the quote block, the
// book, the tick rows shown and where a tick row's texts go, on paper and as painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "chart/boardtext.h"
#include "chartfixture.h"
#include "chartsupport.h"
#include "platform/delphi.h"
#include "platform/rastercanvas.h"

namespace {

TEST(BoardText, PriceFormats) {
    struct Case {
        double price;
        const char* board;
        const char* tick;
    };
    const Case cases[] = {
        {10000, "%8.0f", "%7.0f"},  {4000, "%8.0f", "%7.1f"}, {3999.5, "%8.1f", "%7.1f"},
        {1000.5, "%8.1f", "%7.1f"}, {1000, "%8.1f", "%7.2f"}, {2, "%8.2f", "%7.2f"},
        {1.99, "%8.4f", "%7.4f"},   {0, "%8.4f", "%7.4f"},    {9999.5, "%8.0f", "%7.0f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardPriceFormat(c.price), QString::fromLatin1(c.board)) << c.price;
        EXPECT_EQ(TickPriceFormat(c.price), QString::fromLatin1(c.tick)) << c.price;
    }
}

TEST(BoardText, TickTimes) {
    struct Case {
        const char* time;
        const char* market;
        const char* shown;
    };
    const Case cases[] = {
        {"16:05:00", "24", "0:05:00"},
        {"15:59:59", "24", "23:59:59"},
        {"01:30:00", "24", "9:30:00"},
        {"16:05:00", "2407", "16:05:00"},
        {"16:05:00", "2409", "16:05:00"},
        {"10:15:00.250", "0904", "10:15:00"},
        {" 10:15:00 ", "0904", " 10:15:00 "}, // eight characters once trimmed: kept as received
        {"nohour", "24", "nohour"},
        {"xx:05:00", "24", "xx:05:00"},
        {"", "24", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickTimeText(QString::fromLatin1(c.time), QString::fromLatin1(c.market)),
                  QString::fromLatin1(c.shown))
            << c.time << " " << c.market;
}

GP::GPINFO quote(const char* market, float prev, float last) {
    GP::GPINFO info;
    info.MarketType = QString::fromLatin1(market);
    info.PrevClosePrice = prev;
    info.LastPrice = last;
    info.OpenPrice = 12.2F;
    info.HighPrice = 12.8F;
    info.LowPrice = 11.6F;
    info.Volume = 255000;
    return info;
}

QString value(const std::vector<BoardCell>& cells, const char* label) {
    for (const BoardCell& c : cells)
        if (c.Label == QString::fromUtf8(label))
            return TrimBlanks(c.Value);
    return QStringLiteral("<none>");
}

TEST(BoardText, QuoteBlock) {
    // No last price: the change is measured from buy level 5 and formatted by the last price.
    GP::GPINFO info = quote("24", 12, 0);
    info.Book[4].Price = 12.5F;
    const QString f = BoardPriceFormat(info.LastPrice);
    std::vector<BoardCell> cells = BoardQuoteCells(info, f);
    ASSERT_EQ(cells.size(), 6U);
    EXPECT_EQ(value(cells, "涨跌"), QStringLiteral("0.5000"));
    EXPECT_EQ(value(cells, "涨幅"), QStringLiteral("4.17%"));
    EXPECT_EQ(cells[2].Color, board::QuoteUp); // by the reference price, not the change
    EXPECT_EQ(cells[0].Color, board::QuoteDown);
    // Buy level 1 is not the fallback.
    info.Book[4].Price = 0;
    info.Book[0].Price = 13;
    EXPECT_EQ(value(BoardQuoteCells(info, f), "涨跌"), QStringLiteral("0.0000"));

    // Without a previous close: no per-cent value, the change is the reference price itself.
    GP::GPINFO noClose = quote("24", 0, 12.25F);
    cells = BoardQuoteCells(noClose, BoardPriceFormat(12.25));
    EXPECT_EQ(value(cells, "涨幅"), QString());
    EXPECT_EQ(value(cells, "涨跌"), QStringLiteral("12.25"));

    // The volume row for "2409" and stocks: 总量 in ten-thousands, 委差 buys less sells.
    for (const char* market : {"2409", "0904"}) {
        GP::GPINFO book = quote(market, 12, 12.25F);
        for (size_t k = 0; k < 5; ++k) {
            book.Book[k].Volume = 100;
            book.Book[5 + k].Volume = 400;
        }
        cells = BoardQuoteCells(book, BoardPriceFormat(12.25));
        ASSERT_EQ(cells.size(), 8U) << market;
        EXPECT_EQ(value(cells, "总量"), QStringLiteral("25.5万"));
        EXPECT_EQ(value(cells, "委差"), QStringLiteral("-1500"));
        EXPECT_EQ(cells[7].Color, board::Down);
    }
    EXPECT_EQ(BoardQuoteCells(quote("2407", 12, 12.25F), QStringLiteral("%8.2f")).size(), 6U);
}

TEST(BoardText, BookRowsSellsDownThenBuys) {
    GP::GPINFO info = quote("0904", 7.6F, 7.61F);
    for (size_t k = 0; k < 5; ++k) {
        info.Book[k] = {7.6F - 0.01F * static_cast<float>(k), 100.0F * static_cast<float>(k + 1)};
        info.Book[5 + k] = {7.62F + 0.01F * static_cast<float>(k), 10.0F * static_cast<float>(k)};
    }
    const std::vector<BookRow> rows = BoardBookRows(info, QStringLiteral("%8.2f"));
    ASSERT_EQ(rows.size(), 10U);
    EXPECT_EQ(rows[0].Label, QStringLiteral("卖五"));
    EXPECT_EQ(TrimBlanks(rows[0].Price), QStringLiteral("7.66"));
    EXPECT_EQ(rows[0].Volume, QStringLiteral("40"));
    EXPECT_EQ(rows[4].Label, QStringLiteral("卖一"));
    EXPECT_EQ(rows[5].Label, QStringLiteral("买一"));
    EXPECT_EQ(rows[5].PriceColor, board::Level); // equal to the previous close
    EXPECT_EQ(rows[4].PriceColor, board::Up);
    EXPECT_EQ(rows[9].Label, QStringLiteral("买五"));
    EXPECT_EQ(rows[9].PriceColor, board::Down);
    EXPECT_EQ(rows[9].Volume, QStringLiteral("500"));
}

TEST(BoardText, TickRowsShown) {
    struct Case {
        int rows, ticks, first, count;
    };
    for (const Case& c : {Case{12, 200, 188, 12}, Case{12, 5, 0, 5}, Case{0, 5, 0, 0},
                          Case{-3, 5, 0, 0}, Case{12, 0, 0, 0}, Case{12, 12, 0, 12}}) {
        const TickSpan span = BoardTickSpan(c.rows, c.ticks);
        EXPECT_EQ(span.First, c.first) << c.rows << "/" << c.ticks;
        EXPECT_EQ(span.Count, c.count) << c.rows << "/" << c.ticks;
    }
    EXPECT_EQ(BoardTickRows(600, 18, 300, 20), 14);
    EXPECT_LE(BoardTickRows(300, 18, 300, 20), 0);
    EXPECT_EQ(BoardTickRows(600, 18, 300, 0), 0);
}

TEST(BoardText, TickRowFigures) {
    const GP::GPINFO info = quote("2409", 1000, 1001);
    std::vector<gpfblist> ticks(3);
    ticks[0] = {QStringLiteral("10:00:01"), 1000.0F, 5, {}};
    ticks[1] = {QStringLiteral("10:00:02"), 1000.5F, 7, {}};
    ticks[2] = {QStringLiteral("10:00:03"), 1000.0F, 9, {}};
    const QString f = BoardPriceFormat(info.LastPrice);
    const BoardTickLine first = BoardTickRow(ticks, 0, info, f);
    EXPECT_EQ(first.Price, QStringLiteral("1000.00")); // 1000 itself takes two decimals
    EXPECT_EQ(first.PriceColor, board::Down);          // not above the previous close
    EXPECT_EQ(first.Volume, QStringLiteral("     5"));
    EXPECT_TRUE(first.Change.isEmpty());
    const BoardTickLine second = BoardTickRow(ticks, 1, info, f);
    EXPECT_EQ(second.Price, QStringLiteral(" 1000.5"));
    EXPECT_EQ(second.PriceColor, board::Up);
    EXPECT_EQ(TrimBlanks(second.Change), QStringLiteral("0.5"));
    EXPECT_EQ(second.ChangeColor, board::Up);
    EXPECT_EQ(BoardTickRow(ticks, 2, info, f).ChangeColor, board::Down);
    // No volume column outside "2409" and stocks.
    EXPECT_TRUE(BoardTickRow(ticks, 1, quote("2407", 1000, 1001), f).Volume.isEmpty());
}

// Where a tick row's texts go, by their widths; a board 220 wide (the working screen's): price at
// 60, volume ending at 165, change ending at 215, four pixels at least between two texts.
TEST(BoardText, TickRowTextsKeepApart) {
    constexpr int kGap = 4;
    struct Case {
        const char* what;
        int board;
        TickRowWidths widths;
        TickRowPlaces places;
    };
    const std::nullopt_t none = std::nullopt;
    const Case cases[] = {
        {"narrow: the columns", 220, {50, 45, 30, 30}, {2, 60, 135, 185}},
        {"wide time pushes the price", 220, {70, 45, 30, 30}, {2, 76, 135, 185}},
        {"wide price pushes the volume", 220, {50, 75, 30, 30}, {2, 60, 139, 185}},
        {"wider price moves back left of its column", 220, {50, 90, 30, 30}, {2, 57, 151, 185}},
        {"widest price leaves no room for the change", 220, {50, 105, 30, 30}, {2, 60, 169, none}},
        {"wide volume moves right", 220, {50, 45, 62, 30}, {2, 60, 109, 185}},
        // The first tick of an exchange instrument: its volume is the day's; no change. The
        // volume used to start at 103, under the price.
        {"first tick: wide time and volume", 220, {62, 50, 62, 0}, {2, 68, 122, none}},
        {"wide change pulls the volume left", 220, {50, 45, 30, 60}, {2, 60, 121, 155}},
        {"all wide", 220, {70, 65, 62, 50}, {2, 76, 145, none}},
        {"too narrow for all three", 120, {50, 45, 30, 30}, {2, 60, none, none}},
        {"too narrow for the price", 80, {70, 45, 30, 30}, {2, 76, none, none}},
        {"a wide price alone moves left of its column", 120, {30, 75, 0, 0}, {2, 40, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TickRowPlaces at = BoardTickRowPlaces(c.board, c.widths);
        EXPECT_EQ(at.Time, c.places.Time);
        EXPECT_EQ(at.Price, c.places.Price);
        EXPECT_EQ(at.Volume, c.places.Volume);
        EXPECT_EQ(at.Change, c.places.Change);
        // Left to right with a gap between any two texts; the volume and change on the board.
        int end = at.Time + c.widths.Time;
        EXPECT_GE(at.Price, end + kGap);
        end = at.Price + c.widths.Price;
        for (const auto& [left, width] : {std::pair(at.Volume, c.widths.Volume),
                                          std::pair(at.Change, c.widths.Change)}) {
            if (!left)
                continue;
            EXPECT_GE(*left, end + kGap);
            end = *left + width;
            EXPECT_LE(end, c.board - 5);
        }
    }
}

// What a pixel of the tick list belongs to, by its colour on the black board.
enum class Ink { None, Time, Price, Volume };
Ink inkOf(QRgb rgb) {
    const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
    const int m = std::max({r, g, b});
    if (m < 64)
        return Ink::None; // background, or too faint an edge to tell
    const auto high = [m](int v) { return 4 * v > 3 * m; };
    const auto low = [m](int v) { return 4 * v < m; };
    if (high(r) && high(g) && high(b))
        return Ink::Time;
    if (high(r) && high(g) && low(b))
        return Ink::Volume;
    if ((high(r) && low(g) && low(b)) || (low(r) && high(g) && low(b)))
        return Ink::Price;
    return Ink::None;
}

// The first tick of AuTD and AgTD on the working screen's board, as painted: the columns of its
// time, price and day volume, found by their colours, keep apart. The price used to run into the
// volume ("267.8363755").
TEST(Board, FirstTickTextsDoNotOverlapWhenPainted) {
    struct Case {
        const char* code;
        float prevClose;
        float price;
        float volume;
    };
    for (const Case& c : {Case{"AuTD", 262.35F, 267.83F, 1363755}, Case{"AgTD", 4102, 4131, 2863755},
                          Case{"AuTD", 270, 267.83F, 63755}}) {
        SCOPED_TRACE(c.code);
        KLineChart fixture(30, true);
        TGP& chart = fixture.chart;
        chart.SetBoradWidth(220);
        chart.StkLabel = QString::fromLatin1(c.code);
        chart.BoardInfo.MarketType = QStringLiteral("2409");
        chart.BoardInfo.PrevClosePrice = c.prevClose;
        chart.BoardInfo.LastPrice = c.price;
        chart.TickList = {{QStringLiteral("10:15:00"), c.price, c.volume, {}}};
        chart.Paint();

        // The row from the list's top down to the next row's place.
        QImage measure(8, 8, QImage::Format_RGB32);
        RasterCanvas canvas(measure);
        canvas.Font() = chart.BoardFont;
        canvas.Font().Size = 12;
        const int rh = canvas.TextHeight(QStringLiteral("88")) + 2;
        struct Columns {
            int left = INT_MAX, right = -1;
        } columns[4];
        for (int y = chart.BoardListTop - 1; y < chart.BoardListTop - 2 + rh; ++y)
            for (int x = chart.ChartWidth; x < chart.ChartWidth + chart.BoradWidth; ++x) {
                Columns& ink = columns[static_cast<int>(inkOf(chart.OffscreenBitmap.pixel(x, y)))];
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        const Columns& time = columns[static_cast<int>(Ink::Time)];
        const Columns& price = columns[static_cast<int>(Ink::Price)];
        const Columns& volume = columns[static_cast<int>(Ink::Volume)];
        ASSERT_GE(time.right, 0);
        ASSERT_GE(price.right, 0);
        ASSERT_GE(volume.right, 0);
        EXPECT_LT(time.right, price.left);
        EXPECT_LT(price.right, volume.left);
        EXPECT_LT(volume.right, chart.ChartWidth + chart.BoradWidth);
    }
}

} // namespace
