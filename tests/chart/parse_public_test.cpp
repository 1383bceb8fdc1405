// The stock replies of the broker's service and the portals: readers and their effect on a chart.
#include <gtest/gtest.h>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chart/parse_public.h"
#include "chartsupport.h"
#include "marketdata/indyhttp.h"
#include "nondatafixtures.h"
#include "peer.h"
#include "platform/delphi.h"

namespace {

// Tests the public-reply readers and the chart's handling of tagged replies, using the canned
// texts below and a local peer server. The free readers (ReadPublicKLine, ReadPublicMinuteKLine,
// ReadPublicTimeShare, ReadPublicTicks) turn a body into columns or tick rows, and each is checked
// value by value, including the point where it throws ConversionError. The four Holds* checks must
// accept only their own reader's shape and must refuse pages, damaged answers and near misses. The
// fixture then feeds TGP::ParsePublicData a tag line, a CRLF and a body. It checks that each tag
// fills only its own part of the chart, that a reply for another code is ignored, and that a
// throwing parse leaves earlier data in place.
const QString kCode = QStringLiteral("600000");

// A day K-line reply, with the merged current bar on its own line.
const QByteArray kDayBars =
    R"({"code":"600000","data":[["20130708", 10.1, 10.5, 9.9, 10.2, 12345, 1],)"
    R"(["20130709",10.2,10.6,10.0,10.4,23456,1]])"
    "\r\n"
    R"(["20130710",10.4,10.9,10.3,10.8,345,1])";

// The first object has bare keys and the second has quoted ones, and the second volume "n/a" is
// not a number, so this one text covers both key styles and the zero-volume fallback.
const QByteArray kMinuteBars =
    R"([{day:"2013-03-08 10:05:00",open:"10.1",high:"10.3",low:"10.0",close:"10.2",volume:"500"},)"
    R"({"day":"2013-03-08 10:10:00","open":"10.2","high":"10.4","low":"10.1","close":"10.3",)"
    R"("volume":"n/a"}])";

// Each point holds a price, a cumulative volume and a third element; the volumes 100, 150 and 140
// fall at the last point, which the time-share test relies on.
const QByteArray kTimeShare =
    R"({"code":"600000","data":[[10.5,100,0],[10.6,150,0],[10.4,140,0]]})";

// Each item has seven elements, and the tests read element 0 as Price, 1 as Volume, 4 as TimeText
// and 6 as Note.
const QByteArray kTicks =
    R"({"data":[[10.5,100,0,0,"09:30:01",0,"B"],[10.6, 20,0,0,"09:30:04",0,"S"]]})";

// The chart test pairs zjcj, zgcj, zdcj, jrkp, zrsp and cjsl with the board's last, high, low,
// open, previous-close and volume fields; the numbered b and s keys fill the ten book levels.
const QByteArray kQuote =
    R"({"bjw1":10.1,"bsl1":100,"bjw2":10.0,"bsl2":200,"bjw3":9.9,"bsl3":300,"bjw4":9.8,)"
    R"("bsl4":400,"bjw5":9.7,"bsl5":500,"sjw1":10.2,"ssl1":110,"sjw2":10.3,"ssl2":210,)"
    R"("sjw3":10.4,"ssl3":310,"sjw4":10.5,"ssl4":410,"sjw5":10.6,"ssl5":510,"zjcj":10.15,)"
    R"("zgcj":10.5,"zdcj":9.6,"jrkp":9.9,"zrsp":9.8,"cjsl":123456,"end":0})";

// Day bars carry no clock, so the time column is 930 for every bar; the out-list receives the
// fields of the bar after the CRLF, here its date 20130710 at index 0.
TEST(PublicReaders, DayBarsCarryTime930AndTheMergedBar) {
    QList<QByteArray> last;
    const BarColumns bars = ReadPublicKLine(kDayBars, &last);
    ASSERT_EQ(bars.Count(), 3);
    EXPECT_EQ(bars.Date[0], 20130708);
    EXPECT_EQ(bars.Open[0], 10.1);
    EXPECT_EQ(bars.High[0], 10.5);
    EXPECT_EQ(bars.Low[0], 9.9);
    EXPECT_EQ(bars.Close[0], 10.2);
    EXPECT_EQ(bars.Vol[0], 12345);
    EXPECT_EQ(bars.Date[2], 20130710);
    for (double t : bars.Time)
        EXPECT_EQ(t, 930);
    EXPECT_EQ(last.value(0), "20130710");
    // A date with a non-digit throws, a volume that is not a number reads as 0, and a text with no
    // items gives an empty result rather than an error.
    EXPECT_THROW(ReadPublicKLine(R"([["2013x",1,1,1,1,1]])"), ConversionError);
    EXPECT_EQ(ReadPublicKLine(R"([["20130708",1,1,1,1,x]])").Vol[0], 0);
    EXPECT_EQ(ReadPublicKLine("no items").Count(), 0);
}

TEST(PublicReaders, KeepTheNewestBars) {
    // Builds kMaxPublicBars + 500 bars whose volume equals their index, each followed by a comma,
    // so the reader must also accept a trailing comma before the closing "]".
    QByteArray text = "[";
    for (int i = 0; i < kMaxPublicBars + 500; ++i)
        text += "[\"" + QByteArray::number(20000000 + i) + "\",1,2,0.5,1," + QByteArray::number(i) +
                "],";
    text += "]";
    const BarColumns bars = ReadPublicKLine(text);
    ASSERT_EQ(bars.Count(), kMaxPublicBars);
    // Only the newest kMaxPublicBars bars are kept: the first 500 are dropped, so the first kept
    // volume is 500 and the last is kMaxPublicBars + 499.
    EXPECT_EQ(bars.Vol.front(), 500);
    EXPECT_EQ(bars.Vol.back(), kMaxPublicBars + 499);
}

TEST(PublicReaders, MinuteBarsQuotedOrNot) {
    const BarColumns bars = ReadPublicMinuteKLine(kMinuteBars);
    ASSERT_EQ(bars.Count(), 2);
    // "2013-03-08 10:05:00" becomes date 20130308 and time 1005, with the seconds dropped.
    EXPECT_EQ(bars.Date[0], 20130308);
    EXPECT_EQ(bars.Time[0], 1005);
    EXPECT_EQ(bars.Time[1], 1010);
    EXPECT_EQ(bars.Close[1], 10.3);
    EXPECT_EQ(bars.Vol[0], 500);
    EXPECT_EQ(bars.Vol[1], 0);
    // A day field without a clock part throws instead of giving a bar.
    EXPECT_THROW(ReadPublicMinuteKLine(R"([{day:"2013-03-08",open:1,high:1,low:1,close:1}])"),
                 ConversionError);
}

TEST(PublicReaders, TimeShareVolumesAndClock) {
    // The second argument caps the point count. Times run one minute per point from 930, so the
    // third point is at 932. Volumes are differences of the cumulative column: 100, then 150 − 100
    // = 50, then 0 for 140 after 150.
    const PublicTimeShare ts = ReadPublicTimeShare(kTimeShare, 1000);
    ASSERT_EQ(ts.Count(), 3);
    EXPECT_EQ(ts.Vol[0], 100);
    EXPECT_EQ(ts.Vol[1], 50);
    EXPECT_EQ(ts.Vol[2], 0) << "a falling cumulative volume gives 0";
    EXPECT_EQ(ts.Time[2], 932);
    EXPECT_EQ(ts.Close[1], 10.6);
    // At most `capacity` points; a short item ends the reading; a bad element throws.
    EXPECT_EQ(ReadPublicTimeShare(kTimeShare, 2).Count(), 2);
    // The second item has only two elements, so reading stops after the first point and the count
    // is 1 rather than an error.
    EXPECT_EQ(ReadPublicTimeShare(R"({"data":[[1,2,3],[4,5],[6,7,8]]})", 10).Count(), 1);
    EXPECT_THROW(ReadPublicTimeShare(R"({"data":[[1,2,x]]})", 10), ConversionError);
}

TEST(PublicReaders, TickDetail) {
    std::vector<TickRow> ticks;
    // Each tick reaches the callback as soon as it is read, which is why a throw on a later item
    // leaves the earlier ticks with the caller.
    ReadPublicTicks(kTicks, [&](const TickRow& t) { ticks.push_back(t); });
    ASSERT_EQ(ticks.size(), 2U);
    EXPECT_EQ(ticks[0].TimeText, "09:30:01");
    EXPECT_EQ(ticks[0].Price, 10.5);
    EXPECT_EQ(ticks[1].Volume, 20);
    EXPECT_EQ(ticks[1].Note, "S");
    ticks.clear();
    EXPECT_THROW(ReadPublicTicks(R"({"data":[[1,2,0,0,"t",0,"B"],[1,2,3]]})",
                                 [&](const TickRow& t) { ticks.push_back(t); }),
                 ConversionError);
    EXPECT_EQ(ticks.size(), 1U) << "ticks before the short item stay";
}

TEST(PublicReaders, ItemsWithoutTheirBracketReadAsTheyAlwaysDid) {
    // Items that lack their "[" are read from their third character on, for as long as a "["
    // stands anywhere ahead; a lone "[" at the end keeps the reading going to the last item.
    const struct {
        const char* name;
        QByteArray text;
        size_t ticks;
        int minutes;
    } cases[] = {
        {"bare items, a bracket at the end",
         R"({"data":[[10.5,100,0,0,"09:30:01",0,"B"],,10.6,20,0,0,"09:30:04",0,"S"],)"
         R"(,10.7,30,0,0,"09:30:05",0,"S"]][)",
         3, 3},
        {"bare items, none after",
         R"({"data":[[10.5,100,0,0,"09:30:01",0,"B"],,10.6,20,0,0,"09:30:04",0,"S"]])", 1, 1},
    };
    // In the first case the "[" at the very end keeps both bare items in reach, giving three ticks
    // and three time-share points. In the second case no "[" follows the first bare item, so each
    // reader stops after one. The time-share reader also counts these seven-element items as
    // points.
    for (const auto& c : cases) {
        std::vector<TickRow> ticks;
        ReadPublicTicks(c.text, [&](const TickRow& t) { ticks.push_back(t); });
        EXPECT_EQ(ticks.size(), c.ticks) << c.name;
        EXPECT_EQ(ReadPublicTimeShare(c.text, 100).Count(), c.minutes) << c.name;
    }
}

TEST(PublicReaders, OnlyARecordOfTheReadersShapeCountsAsData) {
    struct Case {
        const char* name;
        QByteArray text;
        bool tick, timeShare, kLine, minuteKLine;
    };
    // Each row names which of the four checks must accept it, and no row expects more than one, so
    // these shapes never overlap. Near misses such as a day of 32, an eighth tick element, a
    // dotted or slashed minute day, a one-digit minute-bar hour or a text opening with a tag (even
    // after a blank) must be refused. A tick time of "9:30:00" and a date with a blank inside are
    // still accepted.
    const Case cases[] = {
        {"ticks", kTicks, true, false, false, false},
        {"ticks with blanks", R"({"data":[[1, 2, 0, 0, "9:30:00", 0, "B"]]})", true, false, false,
         false},
        {"tick of a word for a time", R"({"data":[[1,2,0,0,"t",0,"B"]]})", false, false, false,
         false},
        {"tick of eight elements", R"({"data":[[1,2,0,0,"09:30:00",0,"B",1]]})", false, false,
         false, false},
        {"time-share", kTimeShare, false, true, false, false},
        {"time-share of two elements", R"({"data":[[1,2]]})", false, false, false, false},
        {"empty data", R"({"data":[]})", false, false, false, false},
        {"day bars", kDayBars, false, false, true, false},
        {"day bars without their array", R"(["20130708",10.1,10.5,9.9,10.2,12345,1])", false, false,
         false, false},
        {"day bars of a bad date", R"([["20130732",10.1,10.5,9.9,10.2,12345,1]])", false, false,
         false, false},
        {"minute bars", kMinuteBars, false, false, false, true},
        {"minute bars with quoted keys",
         R"([{"day":"2013-03-08 10:10:00","open":"1","high":"2","low":"1","close":"2",)"
         R"("volume":"5"}])",
         false, false, false, true},
        {"minute bars laid out over lines",
         "[\r\n  {day:\"2013-03-08 10:05:00\",open:\"1\",high:\"2\",low:\"1\",close:\"2\","
         "volume:\"5\"}\r\n]",
         false, false, false, true},
        {"minute bars of a word for a price",
         R"([{day:"2013-03-08 10:05:00",open:"x",high:"2",low:"1",close:"2",volume:"5"}])", false,
         false, false, false},
        {"empty", "", false, false, false, false},
        // Split as the readers split: these used to pass, and read as nothing or threw.
        {"tick with a blank inside its price", R"({"data":[[1 2,3,0,"09:30:01",0,"B"]]})", false,
         false, false, false},
        {"time-share point with a blank inside", R"({"data":[[10.5 100,0]]})", false, false, false,
         false},
        {"minute bars of a dotted day",
         R"([{day:"2013.07.16 09:35:00",open:"1",high:"2",low:"1",close:"2",volume:"5"}])", false,
         false, false, false},
        {"minute bars of a slashed day",
         R"([{day:"2013/07/16 09:35:00",open:"1",high:"2",low:"1",close:"2",volume:"5"}])", false,
         false, false, false},
        {"minute bars of a one-digit hour",
         R"([{day:"2013-07-16 9:35:00",open:"1",high:"2",low:"1",close:"2",volume:"5"}])", false,
         false, false, false},
        // Was refused before too: seconds run to 59.
        {"minute bars of 61 seconds",
         R"([{day:"2013-07-16 09:35:61",open:"1",high:"2",low:"1",close:"2",volume:"5"}])", false,
         false, false, false},
        // This one used to be refused, though the reader reads its day.
        {"day bars with a blank inside the date", R"([["2013 0708",10.1,10.5,9.9,10.2,12345]])",
         false, false, true, false},
        // A text that opens with a tag is a page, whatever it holds; these used to pass.
        {"page holding ticks", "<html><script>" + kTicks, false, false, false, false},
        {"page holding a time-share", " <p>" + kTimeShare, false, false, false, false},
        {"page holding day bars", "<b>" + kDayBars, false, false, false, false},
        {"page holding minute bars", "<b>" + kMinuteBars, false, false, false, false},
    };
    // All four checks run on every row, and SCOPED_TRACE puts the row name into any failure from
    // them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoldsPublicTick(c.text), c.tick);
        EXPECT_EQ(HoldsPublicTimeShare(c.text), c.timeShare);
        EXPECT_EQ(HoldsPublicKLine(c.text), c.kLine);
        EXPECT_EQ(HoldsPublicMinuteKLine(c.text), c.minuteKLine);
    }
}

TEST(PublicReaders, NoPageOrDamagedAnswerPassesAsData) {
    // The tick check used to take the text after its marker up to the first "]" without a "["
    // before it, so the proxy's page passed as a tick detail.
    const QList<NonDataAnswer> answers = NonDataAnswers();
    // The lower bound stops a short or empty fixture list from letting the loop pass with little
    // or nothing checked.
    ASSERT_GE(answers.size(), 9);
    for (const NonDataAnswer& a : answers) {
        SCOPED_TRACE(a.Name.toStdString());
        EXPECT_FALSE(HoldsPublicTick(a.Body));
        EXPECT_FALSE(HoldsPublicTimeShare(a.Body));
        EXPECT_FALSE(HoldsPublicKLine(a.Body));
        EXPECT_FALSE(HoldsPublicMinuteKLine(a.Body));
    }
}

TEST(PublicReaders, EveryAnswerOfTheBrokerAndThePortalsIsData) {
    peer::Peer server;
    // Start must return a positive value before any request; all three public hosts then point at
    // this one local server.
    ASSERT_GT(server.Start(), 0);
    const QString host = QString::fromStdString(server.Address());
    const PublicHosts hosts{host, host, host};
    const auto get = [](const QString& url) { return Tindyhttp(5).GetBytes(url); };
    const QString sh = QStringLiteral("sh");
    EXPECT_TRUE(HoldsPublicTick(get(StockTickDetailUrl(host, sh, kCode, QStringLiteral("1")))));
    EXPECT_TRUE(HoldsPublicTimeShare(get(StockTimeShareUrl(host, sh, kCode, QStringLiteral("1")))));
    // Periods 1 to 5 must come back as minute-bar text and 7 to 9 as day-bar text, so each
    // period's history URL is tried against both K-line checks.
    for (const int period : {1, 2, 3, 4, 5, 7, 8, 9}) {
        SCOPED_TRACE(period);
        const QByteArray bars =
            get(StockKLineRequest(hosts, sh, kCode, period, QStringLiteral("1")).History);
        EXPECT_EQ(HoldsPublicKLine(bars), period >= 7);
        EXPECT_EQ(HoldsPublicMinuteKLine(bars), period < 7);
    }
}

class PublicChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sizes the chart before use and sets StkLabel to kCode, the code that every reply in
        // these tests is sent for.
        chart.resize(1000, 600);
        chart.StkLabel = kCode;
    }
    // Returns the final value of a named pane variable, or -1 when the variable is missing or
    // empty, so a missing column fails an equality check instead of reading out of range.
    double last(TGS& pane, const char* name) const {
        const Tbian* s = pane.FindVariable(QString::fromLatin1(name));
        return s == nullptr || s->ValueCount == 0 ? -1 : s->Values[s->ValueCount - 1];
    }
    TGP chart;
};

TEST_F(PublicChartTest, QuoteSetsTheBoardOnly) {
    // The "fsjishi" tag updates BoardInfo and the time-share pane's PrevClose only; ticks and
    // K-line bars stay empty, as the last two checks show.
    chart.ParsePublicData(QByteArray("fsjishi\r\n" + kQuote), kCode);
    const TGP::GPINFO& b = chart.BoardInfo;
    EXPECT_EQ(b.MarketType, QStringLiteral("0904"));
    EXPECT_EQ(b.LastPrice, 10.15F);
    EXPECT_EQ(b.HighPrice, 10.5F);
    EXPECT_EQ(b.LowPrice, 9.6F);
    EXPECT_EQ(b.OpenPrice, 9.9F);
    EXPECT_EQ(b.PrevClosePrice, 9.8F);
    EXPECT_EQ(b.Volume, 123456.0F);
    // Book[0..4] take b-prefixed levels 1 to 5 and Book[5..9] the s-prefixed ones: Book[0].Price
    // is bjw1 = 10.1 and Book[9].Volume is ssl5 = 510.
    EXPECT_EQ(b.Book[0].Price, 10.1F);
    EXPECT_EQ(b.Book[4].Volume, 500.0F);
    EXPECT_EQ(b.Book[5].Price, 10.2F);
    EXPECT_EQ(b.Book[9].Volume, 510.0F);
    EXPECT_EQ(chart.FsPricePane->PrevClose, 9.8);
    EXPECT_TRUE(chart.TickList.empty());
    EXPECT_EQ(chart.KLineData->BarCount(), 0);

    // Reading of the six numbers stops at the first that is not one; the board keeps the rest.
    QByteArray partial = kQuote;
    partial.replace("\"zdcj\":9.6", "\"zdcj\":\"-\"");
    partial.replace("\"zjcj\":10.15", "\"zjcj\":10.25");
    partial.replace("\"jrkp\":9.9", "\"jrkp\":9.95");
    chart.ParsePublicData(QByteArray("fsjishi\r\n" + partial), kCode);
    // zjcj comes before the dash in zdcj, so LastPrice takes the new 10.25, while jrkp comes after
    // it, so OpenPrice keeps 9.9 instead of 9.95.
    EXPECT_EQ(b.LastPrice, 10.25F);
    EXPECT_EQ(b.OpenPrice, 9.9F);
    // A book value that is not a number ends the parse.
    partial.replace("\"bsl3\":300", "\"bsl3\":\"\"");
    EXPECT_THROW(chart.ParsePublicData(QByteArray("fsjishi\r\n" + partial), kCode),
                 ConversionError);
    // Another code: nothing.
    chart.ParsePublicData(QByteArray("fsjishi\r\n" + kQuote), QStringLiteral("600001"));
    // The reply names 600001 while the chart holds 600000, so LastPrice keeps the 10.25 from the
    // earlier partial quote.
    EXPECT_EQ(b.LastPrice, 10.25F);
}

TEST_F(PublicChartTest, KLineTextsReplaceTheBars) {
    // ZhouQi is set before parsing because it decides the Week label the chart takes along with
    // the new bars.
    chart.ZhouQi = TWeekStyle::wsDay;
    chart.ParsePublicData(QByteArray("kdata\r\n" + kDayBars), kCode);
    EXPECT_EQ(chart.KLineData->BarCount(), 3);
    EXPECT_EQ(chart.Week, QStringLiteral("日线"));
    EXPECT_EQ(last(*chart.KLineData, "close"), 10.8);
    EXPECT_EQ(last(*chart.KLineData, "time"), 930);
    // Replacing the bars sets RedrawPending to 1.
    EXPECT_EQ(chart.RedrawPending, 1);
    // A damaged text keeps the bars.
    EXPECT_THROW(chart.ParsePublicData(QByteArray("kdata\r\n[[\"x\",1,1,1,1,1]]"), kCode),
                 ConversionError);
    // The damaged reply threw before touching the bars, so the three day bars remain.
    EXPECT_EQ(chart.KLineData->BarCount(), 3);
    // Both minute tags read the same minute-bar text; with ZhouQi at wsMin5, each replaces the
    // bars with two minute bars, the last at 1010, and sets the five-minute label.
    for (const char* tag : {"kmindata\r\n", "kmin1data\r\n"}) {
        SCOPED_TRACE(tag);
        chart.ZhouQi = TWeekStyle::wsMin5;
        chart.ParsePublicData(QByteArray(tag + kMinuteBars), kCode);
        EXPECT_EQ(chart.KLineData->BarCount(), 2);
        EXPECT_EQ(last(*chart.KLineData, "time"), 1010);
        EXPECT_EQ(chart.Week, QStringLiteral("5分钟线"));
    }
}

TEST_F(PublicChartTest, TimeShareAndTickDetail) {
    // The board's previous close, set here, is what the lower time-share pane receives as
    // PrevClose after the fsdata reply.
    chart.BoardInfo.PrevClosePrice = 10.0F;
    chart.ParsePublicData(QByteArray("fsdata\r\n" + kTimeShare), kCode);
    EXPECT_EQ(chart.FsPricePane->BarCount(), 3);
    EXPECT_EQ(last(*chart.FsPricePane, "time"), 932);
    EXPECT_EQ(last(*chart.FsPricePane, "close"), 10.4);
    // Time-share points carry no day, so their date column is 0.
    EXPECT_EQ(last(*chart.FsPricePane, "date"), 0);
    EXPECT_EQ(chart.FsLowerPane->PrevClose, 10.0);

    // A placeholder row is pushed first, so finding exactly two rows shows that the tick reply
    // replaces the list rather than appending to it.
    chart.TickList.push_back({});
    chart.ParsePublicData(QByteArray("fbjishi\r\n" + kTicks), kCode);
    ASSERT_EQ(chart.TickList.size(), 2U);
    EXPECT_EQ(chart.TickList[0].TimeText, QStringLiteral("09:30:01"));
    EXPECT_EQ(chart.TickList[0].Price, 10.5F);
    EXPECT_EQ(chart.TickList[1].Volume, 20.0F);
    EXPECT_EQ(chart.TickList[1].Note, QStringLiteral("S"));
}

TEST_F(PublicChartTest, RepliesTheReaderCannotReadKeepWhatTheChartHolds) {
    // A tick detail that failed on its second item used to clear the kept ticks first, leaving
    // one new tick.
    chart.ParsePublicData(QByteArray("fbjishi\r\n" + kTicks), kCode);
    chart.BoardInfo.PrevClosePrice = 10.0F;
    chart.ParsePublicData(QByteArray("fsdata\r\n" + kTimeShare), kCode);
    chart.ParsePublicData(QByteArray("kdata\r\n" + kDayBars), kCode);
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"ticks, the second short", "fbjishi\r\n"
                                    R"({"data":[[1,2,0,0,"09:31:00",0,"B"],[1,2,3]]})"},
        {"ticks, the second of a word for a price",
         "fbjishi\r\n"
         R"({"data":[[1,2,0,0,"09:31:00",0,"B"],[x,2,0,0,"09:31:01",0,"B"]]})"},
        {"time-share, the second of a word", "fsdata\r\n"
                                             R"({"data":[[1,2,0],[x,2,0]]})"},
        {"day bars, the second of a bad date", "kdata\r\n"
                                               R"([["20130708",1,2,1,2,5],["x",1,2,1,2,5]])"},
        {"minute bars, the second of a word for a price",
         "kmindata\r\n"
         R"([{day:"2013-07-16 09:35:00",open:"1",high:"2",low:"1",close:"2",volume:"5"},)"
         R"({day:"2013-07-16 09:40:00",open:"x",high:"2",low:"1",close:"2",volume:"5"}])"},
    };
    // Every case has a good first item and a bad second one. After the throw, the ticks,
    // time-share points and day bars must still hold what the three good replies put there,
    // including the last closes 10.4 and 10.8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(chart.ParsePublicData(c.text, kCode), ConversionError);
        ASSERT_EQ(chart.TickList.size(), 2U);
        EXPECT_EQ(chart.TickList[1].Note, QStringLiteral("S"));
        EXPECT_EQ(chart.FsPricePane->BarCount(), 3);
        EXPECT_EQ(last(*chart.FsPricePane, "close"), 10.4);
        EXPECT_EQ(chart.KLineData->BarCount(), 3);
        EXPECT_EQ(last(*chart.KLineData, "close"), 10.8);
    }
}

} // namespace
