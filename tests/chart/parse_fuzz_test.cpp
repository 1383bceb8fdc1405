// Malformed replies through the chart's parsers: short lines, blanks, missing fields, huge
// numbers and binary noise end in a conversion error at worst, never in a crash or a read past
// a series.
#include <gtest/gtest.h>

#include <random>

#include "chart/gp.h"
#include "chart/parse_public.h"
#include "chartsupport.h"
#include "marketdata/cpdata.h"
#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "platform/delphi.h"

namespace {

const QString kCode = QStringLiteral("AuTD");

const QByteArray kSeeds[] = {
    "fsjishi\r\nAuTD,gold,1280,1279,1285.3,1290,1270,0,0,1000,7,1285.1,1,1,1,1,1285.5,1,1,1,1,11,"
    "1,1,1,1,22,1,1,1,1,2013-07-16,10:15:30,2409,1015\r\n",
    "kdata\r\n20130716,0930,10,12,8,11,100\r\n20130716,0935,11,13,9,12,200\r\n"
    "20130716,2400,1,1,1,1,1\r\n",
    "fsdata\r\n20130716,0000,1,1,1,1280,5,[@o]\r\n20130716,0001,1,1,1,1281,8,1280.5\r\n"
    "20130716,0003,1,1,1,1282,9,[@o]\r\n",
};

const QByteArray kPublicSeeds[] = {
    "fsjishi\r\n{\"bjw1\":10.1,\"bsl1\":100,\"sjw1\":10.2,\"ssl1\":110,\"zjcj\":10.15,"
    "\"zgcj\":10.5,\"zdcj\":9.6,\"jrkp\":9.9,\"zrsp\":9.8,\"cjsl\":123456,\"end\":0}",
    "kdata\r\n{\"data\":[[\"20130708\",10.1,10.5,9.9,10.2,12345,1],"
    "[\"20130709\",10.2,10.6,10.0,10.4,23456,1]]\r\n[\"20130710\",10.4,10.9,10.3,10.8,345,1]",
    "kmindata\r\n[{day:\"2013-03-08 10:05:00\",open:\"10.1\",high:\"10.3\",low:\"10.0\","
    "close:\"10.2\",volume:\"500\"}]",
    "kmin1data\r\n[{\"day\":\"2013-03-08 10:05:00\",\"open\":\"10.1\",\"high\":\"10.3\","
    "\"low\":\"10.0\",\"close\":\"10.2\",\"volume\":\"500\"}]",
    "fsdata\r\n{\"data\":[[10.5,100,0],[10.6,150,0],[10.4,140,0]]}",
    "fbjishi\r\n{\"data\":[[10.5,100,0,0,\"09:30:01\",0,\"B\"],[10.6,20,0,0,\"09:30:04\",0,\"S\"]]"
    "}",
};

// Pieces that damaged replies are made of.
const char* const kPieces[] = {
    ",",   ",,", " ",    "\r\n",       "\"",    "[",      "]",     "{",
    "}",   ":",  "-",    "2400",       "1e308", "-1e308", "1e999", "99999999999999999999",
    "nan", "",   "[@o]", "\"data\":[", ".",     "/"};

QByteArray mutate(QByteArray text, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 4);
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        const qsizetype at = text.isEmpty() ? 0 : static_cast<qsizetype>(rng() % text.size());
        switch (kind(rng)) {
        case 0:
            text.truncate(at);
            break;
        case 1:
            text.insert(at, kPieces[rng() % std::size(kPieces)]);
            break;
        case 2:
            if (!text.isEmpty())
                text[at] = static_cast<char>(rng() % 256);
            break;
        case 3:
            text.remove(at, static_cast<qsizetype>(rng() % 12));
            break;
        default: {
            QByteArray noise(static_cast<qsizetype>(rng() % 24), '\0');
            for (char& c : noise)
                c = static_cast<char>(rng() % 256);
            text.insert(at, noise);
        }
        }
    }
    return text;
}

bool seriesWithinCapacity(const TGS& pane) {
    for (int i = 0; i < pane.DataList->Count(); ++i)
        if (pane.DataList->At(i)->ValueCount < 0 ||
            pane.DataList->At(i)->ValueCount > SeriesCapacity)
            return false;
    return true;
}

TEST(ParseFuzz, DamagedRepliesNeverCrash) {
    TGP chart;
    chart.resize(320, 240);
    chart.StkLabel = kCode;
    std::mt19937 rng(20130716);
    int parsed = 0;
    int errors = 0;
    for (int round = 0; round < 1500; ++round) {
        chart.ShowFs = round % 2 == 0;
        chart.ZhouQi = static_cast<TWeekStyle>(1 + round % 9);
        const bool maker = round % 3 != 0;
        const QByteArray seed = maker ? kSeeds[rng() % std::size(kSeeds)]
                                      : kPublicSeeds[rng() % std::size(kPublicSeeds)];
        const QByteArray text = mutate(seed, rng);
        try {
            if (maker)
                chart.ParseServerData(text, kCode);
            else
                chart.ParsePublicData(text, kCode);
            ++parsed;
        } catch (const ConversionError&) {
            ++errors;
        }
        ASSERT_TRUE(seriesWithinCapacity(*chart.KLineData)) << text.toStdString();
        ASSERT_TRUE(seriesWithinCapacity(*chart.FsPricePane)) << text.toStdString();
        if (round % 200 == 199)
            chart.ClearChartData();
    }
    // Both outcomes occur, so the damage reached the readers.
    EXPECT_GT(parsed, 100);
    EXPECT_GT(errors, 100);
}

TEST(ParseFuzz, HugeAndBinaryValues) {
    TGP chart;
    chart.resize(320, 240);
    chart.StkLabel = kCode;
    chart.ShowFs = false;
    const QByteArray texts[] = {
        "kdata\r\n1e308,1e308,1e308,1e308,-1e308,1e308,1e308\r\n",
        "kdata\r\n20130716,99999999999,1,1,1,1,1\r\n",
        "fsdata\r\n20130716,99999999999,1,1,1,1,1,[@o]\r\n20130716,0001,1,1,1,1,1,[@o]\r\n",
        "fsjishi\r\n" + QByteArray(40, ',') + "\r\n",
        QByteArray("fsjishi\r\n\0\0\0\0\0\0", 15),
        QByteArray(5000, '\xff'),
        "kdata\r\n" + QByteArray(100000, ',') + "\r\n",
    };
    for (int period = 1; period <= 9; ++period) {
        chart.ZhouQi = static_cast<TWeekStyle>(period);
        for (const QByteArray& text : texts) {
            try {
                chart.ParseServerData(text, kCode);
                chart.ParsePublicData(text, kCode);
            } catch (const ConversionError&) {
            }
        }
        // A quote whose minute key is beyond the integer range ends in a conversion error on
        // every intraday period.
        chart.ParseServerData(QByteArray("kdata\r\n20130716,0930,10,12,8,11,100\r\n"), kCode);
        const QByteArray quote = "fsjishi\r\nAuTD,g,1,1,5,6,4,0,0,100,7" +
                                 QByteArray(",1").repeated(20) +
                                 ",2013-07-16,10:15:30,2409,1e300\r\n";
        if (period <= 6)
            EXPECT_THROW(chart.ParseServerData(quote, kCode), ConversionError) << period;
        else
            EXPECT_NO_THROW(chart.ParseServerData(quote, kCode)) << period;
    }
    EXPECT_TRUE(seriesWithinCapacity(*chart.KLineData));
}

int barCount(const TGP& chart) {
    return chart.KLineData->BarCount();
}
int timeSharePoints(const TGP& chart) {
    return chart.FsPricePane->BarCount();
}
int tickCount(const TGP& chart) {
    return static_cast<int>(chart.TickList.size());
}

TEST(ParseFuzz, WhatTheFormatChecksAcceptTheReadersRead) {
    // Damaged replies through the checks that decide whether a reply replaces kept data: each
    // check both accepts and refuses some, a bar line it accepts reads as one bar, and a public
    // reply it accepts reads as one record at least, or fails leaving what the chart keeps.
    // (Blanks inside a public item, or a day written with dots, used to pass a check and read as
    // nothing, or clear the ticks before the reader failed; so did a maker text with one record
    // after a first line the reader could not read.)
    TGP chart;
    chart.resize(320, 240);
    chart.StkLabel = kCode;
    chart.ShowFs = false;
    chart.ZhouQi = TWeekStyle::wsDay;
    std::mt19937 rng(20130717);
    struct Check {
        const char* name;
        bool (*holds)(QByteArrayView);
        QByteArray seed;
        const char* tag = nullptr;         // read under this tag
        int (*kept)(const TGP&) = nullptr; // what that reply replaces
        bool maker = false;                // the seed is a maker reply's body, not a public reply
        bool whole = false;                // a text it accepts reads without an error
        int accepted = 0, refused = 0, read = 0;
    };
    const auto bodyOf = [](const QByteArray& seed) { return seed.sliced(seed.indexOf('\n') + 1); };
    Check checks[] = {
        {"bar", HoldsBarLine, bodyOf(kSeeds[1]), "kdata", barCount, true, true},
        {"time-share", HoldsTimeShareLine, bodyOf(kSeeds[2]), "fsdata", timeSharePoints, true},
        {"quote", HoldsQuoteLine, kSeeds[0]},
        {"public days", HoldsPublicKLine, kPublicSeeds[1], "kdata", barCount},
        {"public minutes", HoldsPublicMinuteKLine, kPublicSeeds[2], "kmindata", barCount},
        {"public time-share", HoldsPublicTimeShare, kPublicSeeds[4], "fsdata", timeSharePoints},
        {"public ticks", HoldsPublicTick, kPublicSeeds[5], "fbjishi", tickCount},
    };
    for (int round = 0; round < 1000; ++round) {
        for (Check& c : checks) {
            const QByteArray text = mutate(c.seed, rng);
            const bool holds = c.holds(text);
            (holds ? c.accepted : c.refused) += 1;
            if (!holds || c.tag == nullptr)
                continue;
            const auto parse = [&chart, &c](const QByteArray& body) {
                const QByteArray tagged = QByteArray(c.tag) + "\r\n" + body;
                if (c.maker)
                    chart.ParseServerData(tagged, kCode);
                else
                    chart.ParsePublicData(tagged, kCode);
            };
            // The seed first, so there is something kept to lose.
            parse(c.maker ? c.seed : bodyOf(c.seed));
            const int before = c.kept(chart);
            ASSERT_GT(before, 0) << c.name;
            try {
                parse(text);
                EXPECT_GT(c.kept(chart), 0) << c.name << ": " << text.toStdString();
                ++c.read;
            } catch (const ConversionError&) {
                // The store keeps an accepted bar text as its history, which every merge reads.
                EXPECT_FALSE(c.whole) << c.name << ": " << text.toStdString();
                EXPECT_EQ(c.kept(chart), before) << c.name << ": " << text.toStdString();
            }
        }
        const QByteArray bars = mutate(kSeeds[1], rng);
        for (const QByteArrayView line : SplitLines(bars)) {
            if (!IsBarRecord(line))
                continue;
            const QByteArray text = "kdata\r\n" + line.toByteArray();
            ASSERT_NO_THROW(chart.ParseServerData(text, kCode)) << text.toStdString();
            EXPECT_EQ(chart.KLineData->BarCount(), FieldAt(line, 1) == "2400" ? 0 : 1)
                << text.toStdString();
        }
    }
    for (const Check& c : checks) {
        EXPECT_GT(c.accepted, 10) << c.name;
        EXPECT_GT(c.refused, 10) << c.name;
        if (c.tag != nullptr) {
            EXPECT_GT(c.read, 10) << c.name;
        }
    }
}

} // namespace
