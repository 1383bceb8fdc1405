/*
 * Tests the list parsers: parseQuoteLines for the store's comma-separated quote lines,
 * parseStockList for the broker's stock array, parseGridQuote for its grid-quote answer, and
 * findGridQuoteFirst. parseQuoteLines has a rebuild mode (false), which needs the market type
 * field, and an update mode (true), which needs only fields 0 to 6. Each parser keeps the items
 * before the first one it cannot read, stops there, and reports through Complete whether it
 * reached the end, so the cases pin both the count kept and that flag. One test feeds randomly
 * altered lines through IsQuoteRecord to tie that check to what the parser reads whole.
 */
#include "marketdata/gplistparse.h"

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "marketdata/gplistfixtures.h"
#include "marketdata/records.h"
#include "nondatafixtures.h"

namespace {

// Gold keeps the fixture's default market type 2409 while Euro sets 2407, so the test can tell the
// two records' market types apart.
const QString Gold = quoteLine(
    {u"GOLD"_qs, u"黄金"_qs, u"2010.5"_qs, u"2000"_qs, u"2008.6"_qs, u"2012"_qs, u"1999.5"_qs});
const QString Euro = quoteLine({u"EURUSD"_qs, u"欧元美元"_qs, u"1.0801"_qs, u"1.08"_qs,
                                u"1.0812"_qs, u"1.0830"_qs, u"1.0790"_qs, u"2407"_qs});

TEST(ParseQuoteLines, RebuildReadsPricesNamesAndMarketType) {
    const auto result = parseQuoteLines(quoteLines({Gold, Euro}), false);
    ASSERT_TRUE(result.Complete);
    ASSERT_EQ(result.Records.size(), 2u);
    const QuoteLineRecord& gold = result.Records[0];
    EXPECT_EQ(gold.Code, u"GOLD");
    EXPECT_EQ(gold.Name, u"黄金");
    EXPECT_EQ(gold.MarketType, u"2409");
    // Fields 2 to 6 of the line are open, previous close, last, high and low, read into the
    // matching Prices members.
    EXPECT_FLOAT_EQ(gold.Prices.OpenPrice, 2010.5f);
    EXPECT_FLOAT_EQ(gold.Prices.PrevClosePrice, 2000.0f);
    EXPECT_FLOAT_EQ(gold.Prices.LastPrice, 2008.6f);
    EXPECT_FLOAT_EQ(gold.Prices.HighPrice, 2012.0f);
    EXPECT_FLOAT_EQ(gold.Prices.LowPrice, 1999.5f);
    EXPECT_EQ(result.Records[1].MarketType, u"2407");
}

TEST(ParseQuoteLines, AFailingLineEndsTheParseKeepingTheLinesBefore) {
    // Keeps fields 0 to 32 only, so the market type at 33 and the minute key at 34 are gone.
    QString shortLine = Euro.section(QLatin1Char(','), 0, 32); // 33 fields, no market type
    QString badPrice = Euro;
    badPrice.replace(u"1.0812"_qs, u"1.08x"_qs);
    const QString sevenFields = u"XAU,金,1,2,3,4,5"_qs;
    struct Case {
        const char* name;
        QString text;
        bool update;
        size_t records;
        bool complete;
    };
    // In each failing case the lines before the bad one are kept, the line after it is never read,
    // and Complete is false; an empty line counts as a failure rather than being skipped. 1e39 is
    // above the largest float, about 3.4e38. A previous close of 1e-30 with a last of 1e10 fits a
    // float in each price, but the case expects the line refused all the same.
    const Case cases[] = {
        {"rebuild needs the market type", quoteLines({Gold, shortLine, Gold}), false, 1, false},
        {"price not a number", quoteLines({Gold, badPrice, Gold}), false, 1, false},
        {"update needs fields 0 to 6 only", quoteLines({Gold, sevenFields}), true, 2, true},
        {"update of six fields", quoteLines({u"XAU,金,1,2,3,4"_qs}), true, 0, false},
        {"empty price", quoteLines({u"XAU,金,,2,3,4,5"_qs}), true, 0, false},
        {"empty line in the middle", quoteLines({Gold, {}, Gold}), false, 1, false},
        // Prices beyond the float range used to be kept as infinite values.
        {"price beyond a float", quoteLines({u"XAU,金,1,2,1e39,4,5"_qs}), true, 0, false},
        {"change beyond a float", quoteLines({Gold, u"XAU,金,1,1e-30,1e10,4,5"_qs}), true, 1,
         false},
    };
    for (const Case& c : cases) {
        const auto result = parseQuoteLines(c.text, c.update);
        EXPECT_EQ(result.Records.size(), c.records) << c.name;
        EXPECT_EQ(result.Complete, c.complete) << c.name;
    }
}

TEST(ParseQuoteLines, UpdateDropsBlanksFromTheLine) {
    // Update mode removes the blanks inside each field, so "1 0.5" reads as 10.5. With seven
    // fields only, the line leaves the market type empty.
    const auto result = parseQuoteLines(u"GO LD, 黄 金 ,1 0.5,2,3,4,5\r\n"_qs, true);
    ASSERT_TRUE(result.Complete);
    ASSERT_EQ(result.Records.size(), 1u);
    EXPECT_EQ(result.Records[0].Code, u"GOLD");
    EXPECT_EQ(result.Records[0].Name, u"黄金");
    EXPECT_FLOAT_EQ(result.Records[0].Prices.OpenPrice, 10.5f);
    EXPECT_TRUE(result.Records[0].MarketType.isEmpty());
}

TEST(ParseQuoteLines, ReadsAtMostTheListCapacity) {
    QStringList lines;
    // Two lines more than the capacity are given; the excess is dropped without failing, so
    // Complete stays true.
    for (int i = 0; i < StockCapacity + 2; ++i)
        lines.append(u"C" + QString::number(i) + u",n,1,2,3,4,5");
    const auto result = parseQuoteLines(quoteLines(lines), true);
    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(result.Records.size(), static_cast<size_t>(StockCapacity));
}

TEST(ParseQuoteLines, WhatTheQuoteCheckAcceptsIsReadWhole) {
    // Generated quote lines through the check that lets a list answer replace the kept one: a line
    // it accepts is read in rebuild and update mode. Prices beyond a float used to pass the check
    // and end the list there.
    const QString good = quoteLine({u"GOLD"_qs, u"黄 金"_qs, u"2010.5"_qs, u"2000"_qs, u"2008.6"_qs,
                                    u"2012"_qs, u"1999.5"_qs});
    // Each round replaces 1 to 3 of fields 2 to 7 with one of these pieces, covering float limits,
    // signs, blanks, non-numbers and the empty text.
    const char* const pieces[] = {"1e39",  "-1e39", "3.4e38", "3.5e38", "-3.4e38", "1e-30",
                                  "1e10",  "1e-46", "0",      "-0",     "nan",     "inf",
                                  " 1",    "1 ",    "1 0",    "x",      "",        "2.5",
                                  "1e308", "1e400", "-5",     "+7"};
    // A fixed seed makes every run test the same 2000 lines.
    std::mt19937 rng(20130718);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArrayList fields = good.toUtf8().split(',');
        const int changes = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < changes; ++k)
            fields[2 + static_cast<int>(rng() % 6)] = pieces[rng() % std::size(pieces)];
        const QByteArray line = fields.join(',');
        // Lines the check refuses are only counted; each line it accepts must parse to one
        // complete record in both modes.
        if (!IsQuoteRecord(line)) {
            ++refused;
            continue;
        }
        ++accepted;
        for (const bool update : {false, true}) {
            const auto result = parseQuoteLines(QString::fromUtf8(line), update);
            EXPECT_TRUE(result.Complete) << line.toStdString() << " update " << update;
            EXPECT_EQ(result.Records.size(), 1u) << line.toStdString() << " update " << update;
        }
    }
    // Both counts above 100 show the pieces drive the check both ways, so neither branch goes
    // untested.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

const QByteArray StockList =
    "[" + stockListRow(u"sh600000"_qs, u"浦发银行"_qs, u"PFYH"_qs, u"1"_qs) + "," +
    stockListRow(u"sz000001"_qs, u"平安银行"_qs, u"PAYH"_qs, u"11"_qs) + "]";

TEST(ParseStockList, ReadsCodeWithoutPrefixNameSpellingAndExchange) {
    // The two-letter prefix is cut from the code, and the exchange is kept both as its text and as
    // a number.
    const auto result = parseStockList(StockList);
    ASSERT_TRUE(result.Complete);
    ASSERT_EQ(result.Entries.size(), 2u);
    const StockListEntry& first = result.Entries[0];
    EXPECT_EQ(first.Code, u"600000");
    EXPECT_EQ(first.Name, u"浦发银行");
    EXPECT_EQ(first.Spell, u"PFYH");
    EXPECT_EQ(first.ExchangeText, u"1");
    EXPECT_EQ(first.Exchange, 1);
    EXPECT_EQ(result.Entries[1].Code, u"000001");
    EXPECT_EQ(result.Entries[1].Exchange, 11);
}

TEST(ParseStockList, AFailingRowEndsTheParse) {
    const QByteArray good = stockListRow(u"sh600000"_qs, u"浦发"_qs, u"PF"_qs, u"1"_qs);
    struct Case {
        const char* name;
        QByteArray body;
        size_t entries;
        bool complete;
    };
    // A row of three elements, a non-numeric exchange or an unclosed row ends the parse after the
    // good row with Complete false. A body with no bracket, or an empty array, yields no entries
    // yet counts as complete.
    const Case cases[] = {
        {"three elements", "[" + good + ",[\"sh600004\",\"白云机场\",\"BYJC\"]," + good + "]", 1,
         false},
        {"exchange not a number", "[" + good + ",[\"sh600004\",\"白云\",\"BY\",x]]", 1, false},
        {"row never closed", "[" + good + ",[\"sh600004\",\"白云\",\"BY\",1", 1, false},
        {"no bracket at all", "<html>busy</html>", 0, true},
        {"empty array", "[]", 0, true},
    };
    for (const Case& c : cases) {
        const auto result = parseStockList(c.body);
        EXPECT_EQ(result.Entries.size(), c.entries) << c.name;
        EXPECT_EQ(result.Complete, c.complete) << c.name;
    }
}

TEST(ParseStockList, NoPageOrDamagedAnswerListsAStockOrQuotesOne) {
    // Only an answer that lists a stock replaces the saved list; only quoted rows change rows.
    for (const NonDataAnswer& a : NonDataAnswers()) {
        EXPECT_TRUE(parseStockList(a.Body).Entries.empty()) << a.Name.toStdString();
        EXPECT_TRUE(parseGridQuote(a.Body).Rows.empty()) << a.Name.toStdString();
    }
}

TEST(ParseStockList, DropsRowsPastTheCapacity) {
    QByteArray body = "[";
    // Codes "sh6" + i lose their prefix, so a last kept entry of "6" + (StockCapacity - 1) shows
    // that the first rows are kept and only those past the capacity are dropped.
    for (int i = 0; i < StockCapacity + 3; ++i)
        body +=
            (i ? "," : "") + stockListRow(u"sh6" + QString::number(i), u"n"_qs, u"S"_qs, u"1"_qs);
    const auto result = parseStockList(body + "]");
    EXPECT_TRUE(result.Complete);
    ASSERT_EQ(result.Entries.size(), static_cast<size_t>(StockCapacity));
    EXPECT_EQ(result.Entries.back().Code, u"6" + QString::number(StockCapacity - 1));
}

TEST(ParseGridQuote, ReadsEachRowOfTheDataArray) {
    // Hands of 12345 become a volume of 1234500, a hundred times as much, and the second code is
    // padded with a trailing blank.
    const QByteArray body = gridQuoteAnswer(
        {gridQuoteRow(u"600000"_qs, u"10.50"_qs, u"10.49"_qs, u"10.51"_qs, u"10.40"_qs, u"10.45"_qs,
                      u"10.60"_qs, u"10.38"_qs, u"12345"_qs),
         gridQuoteRow(u"000001 "_qs, u"9.9"_qs, u"9.8"_qs, u"10"_qs, u"10.1"_qs, u"10.2"_qs,
                      u"10.3"_qs, u"9.7"_qs, u"7"_qs)});
    const auto result = parseGridQuote(body);
    ASSERT_TRUE(result.Complete);
    ASSERT_EQ(result.Rows.size(), 2u);
    const GridQuoteRow& row = result.Rows[0];
    EXPECT_EQ(row.Code, u"600000");
    EXPECT_FLOAT_EQ(row.Prices.LastPrice, 10.50f);
    EXPECT_FLOAT_EQ(row.Bid, 10.49f);
    EXPECT_FLOAT_EQ(row.Ask, 10.51f);
    EXPECT_FLOAT_EQ(row.Prices.OpenPrice, 10.40f);
    EXPECT_FLOAT_EQ(row.Prices.PrevClosePrice, 10.45f);
    EXPECT_FLOAT_EQ(row.Prices.HighPrice, 10.60f);
    EXPECT_FLOAT_EQ(row.Prices.LowPrice, 10.38f);
    EXPECT_FLOAT_EQ(row.Volume, 1234500.0f);
    EXPECT_EQ(result.Rows[1].Code, u"000001"); // blanks are removed
}

TEST(ParseGridQuote, AShortRowEndsTheParseAfterTheRowsBeforeIt) {
    const QByteArray good = gridQuoteRow(u"600000"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs,
                                         u"1"_qs, u"1"_qs, u"1"_qs);
    QByteArray shortRow = good;
    // This works because the code is the row's last element; removing it together with its comma
    // closes the row one element early.
    shortRow.replace(",\"600000\"]", "]"); // 18 elements
    QByteArray badNumber = good;
    // The pattern matches elements 0 and 1 together, so only the last price becomes "-".
    badNumber.replace("[\"name\",\"1\"", "[\"name\",\"-\"");
    // Hands of 1e37 are 1e39 in the record's volume; used to be kept as an infinite volume.
    const QByteArray hugeHands = gridQuoteRow(u"600000"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs,
                                              u"1"_qs, u"1"_qs, u"1"_qs, u"1e37"_qs);
    struct Case {
        const char* name;
        QByteArray body;
        size_t rows;
        bool complete;
    };
    // Unlike the stock list, an answer without a data key or with an empty data array counts as
    // incomplete.
    const Case cases[] = {
        {"18 elements", gridQuoteAnswer({good, shortRow, good}), 1, false},
        {"last price not a number", gridQuoteAnswer({good, badNumber}), 1, false},
        {"hands beyond a float", gridQuoteAnswer({good, hugeHands}), 1, false},
        {"no data key", "{\"rows\":[" + good + "]}", 0, false},
        {"empty data", "{\"data\":[]}", 0, false},
    };
    for (const Case& c : cases) {
        const auto result = parseGridQuote(c.body);
        EXPECT_EQ(result.Rows.size(), c.rows) << c.name;
        EXPECT_EQ(result.Complete, c.complete) << c.name;
    }
}

TEST(ParseGridQuote, RowsWithoutTheirBracketReadAsTheyAlwaysDid) {
    // Rows that lack their "[" lose their first two characters and are read from there on, for
    // as long as a "[" stands anywhere ahead.
    const QByteArray good = gridQuoteRow(u"600000"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs,
                                         u"6"_qs, u"7"_qs, u"8"_qs);
    QByteArray bare = good;
    bare.remove(0, 1);
    // With a "[" after the last bare row, all three rows are read but the parse is incomplete.
    // With none after, the parse ends complete after the good first row. A good row after the bare
    // one lets all three be read.
    const struct {
        const char* name;
        QByteArray body;
        size_t rows;
        bool complete;
    } cases[] = {
        {"bare rows, a bracket at the end", gridQuoteAnswer({good, bare, bare}) + "[", 3, false},
        {"bare rows, none after", gridQuoteAnswer({good, bare, bare}), 1, true},
        {"bare rows between good ones", gridQuoteAnswer({good, bare, good}), 3, true},
    };
    for (const auto& c : cases) {
        const auto result = parseGridQuote(c.body);
        EXPECT_EQ(result.Rows.size(), c.rows) << c.name;
        EXPECT_EQ(result.Complete, c.complete) << c.name;
        // Every row that is read, bare or not, must still yield the code 600000.
        for (const GridQuoteRow& row : result.Rows)
            EXPECT_EQ(row.Code, u"600000") << c.name;
    }
}

TEST(FindGridQuoteFirst, FirstPositionWhoseCodeOccursInTheAnswer) {
    // The vector has one more position than the search covers, and only positions 1, 3 and the
    // last carry codes.
    std::vector<TStockInfo> stocks(GridQuoteSearchPositions + 1);
    stocks[1].Head.StockCode = u"600000"_qs;
    stocks[3].Head.StockCode = u"000001"_qs;
    stocks[GridQuoteSearchPositions].Head.StockCode = u"300750"_qs;
    // The answer holds 000001 and 300750 but not position 1's 600000, so position 3 is the first
    // match; an answer with only 600000 gives 1.
    const QByteArray answer = "{\"data\":[[\"000001\"],[\"300750\"]]}";
    EXPECT_EQ(findGridQuoteFirst(answer, stocks), 3); // position 0's empty code never matches
    EXPECT_EQ(findGridQuoteFirst("{\"data\":[[\"600000\"]]}", stocks), 1);
    // Position 5999 lies beyond the search.
    EXPECT_EQ(findGridQuoteFirst("{\"data\":[[\"300750\"]]}", stocks), -1);
    // An empty answer matches nothing and gives -1.
    EXPECT_EQ(findGridQuoteFirst("", stocks), -1);
}

} // namespace
