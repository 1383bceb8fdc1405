#include <gtest/gtest.h>

#include <QDate>

#include "marketdata/cpdata.h"
#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "nondatafixtures.h"
#include "peer/market.h"

#include "support.h"

TEST(FormatChecks, AnAnswerReplacesACacheOnlyWithALineOfItsFormat) {
    const QByteArray quote = QuoteLineOf("GOLD", "1285.5");
    const QByteArray bar = "20130715,0000,1,2,0.5,1.5,100";
    const QByteArray minute = "20130716,0930,1,1,1,1,5,[@o]";
    const QByteArray page = "<html><body>Busy, retry, later</body></html>";
    struct Case {
        const char* name;
        QByteArray text;
        bool quoteLine, barLine, timeShareLine;
    };
    const Case cases[] = {
        {"empty", "", false, false, false},
        {"error page", page, false, false, false},
        {"bar line", bar, false, true, false},
        {"bar line short of its volume", bar.first(bar.lastIndexOf(',')), false, false, false},
        // The chart skips a bar at 2400: one alone used to pass and empty the bars.
        {"bar at the end of the day", "20130715,2400,1,2,0.5,1.5,100", false, false, false},
        {"bar at the end of the day, then one", "20130715,2400,1,2,0.5,1.5,100\r\n" + bar, false,
         true, false},
        {"time-share line", minute, false, false, true},
        {"time-share line with its average", "20130716,0930,1,1,1,1,5,1.25", false, false, true},
        {"spread time-share line", "20130716,0930,1,1,1,1,0,[@o],2,1", false, false, true},
        // Leg closes that are not numbers were held by no test: a check that skipped them passed.
        {"spread time-share line, leg A not a number", "20130716,0930,1,1,1,1,0,[@o],x,1", false,
         false, false},
        {"spread time-share line, leg B not a number", "20130716,0930,1,1,1,1,0,[@o],2,", false,
         false, false},
        {"quote line", quote, true, false, false},
        {"quote line with its minute key", quote + ",1015", true, false, false},
        {"quote line with an empty field 10", QuoteLineOf("GOLD", "1.5").replace(",7,", ",,"), true,
         false, false},
        {"quote line short of its market type", quote.first(quote.lastIndexOf(',')), false, false,
         false},
        // A spread line whose leg closes are no numbers used to pass no test of its own.
        {"spread line with words for its legs", "20130716,0930,1,1,1,1,0,[@o],x,y", false, false,
         false},
        // Prices the quote list cannot hold used to pass and cut the list short where it read them.
        {"quote line with an open beyond a float",
         QuoteLineOf("GOLD", "2").replace(",1.5,", ",1e39,"), false, false, false},
        {"quote line with a last below the float range", QuoteLineOf("GOLD", "-3.5e38"), false,
         false, false},
        {"quote line with an open at the float's edge",
         QuoteLineOf("GOLD", "2").replace(",1.5,", ",3.4e38,"), true, false, false},
        {"quote line whose change is beyond a float",
         QuoteLineOf("GOLD", "1e10").replace(",1.4,", ",1e-30,"), false, false, false},
        // Fields are counted within a line only.
        {"fields split over lines", "1,2,3,4\r\n5,6,7,8\r9,10", false, false, false},
        // A bar text is read whole and dated by its first and last lines, a time-share text from
        // its first line: one good line among others used to be enough, so the bar reader threw
        // on the others and the time-share walk read no point.
        {"bar after a lone CR", "x\r" + bar, false, false, false},
        {"bar, then a tag", bar + "\r\n<br>", false, false, false},
        {"bar after a blank line", " \r\n" + bar, false, false, false},
        {"bars with a blank line between", bar + "\r\n \r\n" + bar, false, true, false},
        // Blank lines after the last bar were refused, so such an answer never showed.
        {"bar, then a blank line", bar + "\r\n \r\n", false, true, false},
        {"bar, then empty lines", bar + "\r\n\r\n\n", false, true, false},
        {"bar, then a blank line and a line x", bar + "\r\n\r\nx", false, false, false},
        // The reader reads a missing or wordy volume as 0 and no field after it: such bars
        // beside a whole one passed before every line was judged, and pass again.
        {"bars, one short of its volume", bar + "\r\n" + bar.first(bar.lastIndexOf(',')), false,
         true, false},
        {"bars, one with a word for its volume", bar + "\r\n20130715,0030,1,2,0.5,1.5,n/a",
         false, true, false},
        {"bars, one with a field more", bar + "\r\n" + bar + ",9", false, true, false},
        {"bars, one with a word for its close", bar + "\r\n20130715,0030,1,2,0.5,x,1", false,
         false, false},
        {"bars short of their volumes", "20130715,0030,1,2,0.5,1.5\r\n20130715,0100,1,2,0.5,1.5",
         false, false, false},
        {"time-share line after a blank line", " \r\n" + minute, false, false, false},
        {"time-share line after an empty line", "\n" + minute, false, false, false},
        {"time-share line after a lone comma", ",\r\n" + minute, false, false, false},
        {"time-share line, then a line x", minute + "\r\nx", false, false, true},
        // The walk takes a lone line of minute 0 at slot 0 and ends without storing it.
        {"lone time-share line of minute 0", "20130716,0000,1,1,1,1,5,[@o]\r\n", false, false,
         false},
        {"time-share lines from minute 0", "20130716,0000,1,1,1,1,5,[@o]\r\n" + minute, false,
         false, true},
        // A text that opens with a tag is a page, whatever line it holds; these used to pass.
        {"page, then a bar", page + "\r\n" + bar + "\n", false, false, false},
        {"broken tag, then a bar", "<head</\n20130711,2,2,2,2,9,2", false, false, false},
        {"tag after blanks, then a time-share line", " \r\n\t<p>\r\n" + minute, false, false,
         false},
        {"tag, then a quote line", "<b>\n" + quote, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoldsQuoteLine(c.text), c.quoteLine);
        EXPECT_EQ(HoldsBarLine(c.text), c.barLine);
        EXPECT_EQ(HoldsTimeShareLine(c.text), c.timeShareLine);
    }
}

TEST(FormatChecks, FieldsReadAsTheReadersReadThem) {
    const struct {
        QByteArrayView text;
        bool number, date, minute, clock;
    } cases[] = {
        {"1285.5", true, false, false, false},    {"-0.25", true, false, false, false},
        {"1e3", true, false, false, false},       {" 12", false, false, false, false},
        {"12px", false, false, false, false},     {"", false, false, false, false},
        {"20130716", true, true, false, false},   {"20130229", true, false, false, false},
        {"20121301", true, false, false, false},  {"0930", true, false, true, false},
        {"930", true, false, true, false},        {"2400", true, false, true, false},
        {"2460", true, false, false, false},      {"2500", true, false, false, false},
        {"09:30", false, false, false, false},    {"09:30:05", false, false, false, true},
        {"9:5:0", false, false, false, true},     {"25:00:00", false, false, false, false},
        {"09:60:00", false, false, false, false}, {"09:30:05:00", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toByteArray().toStdString());
        EXPECT_EQ(IsNumberField(c.text), c.number);
        EXPECT_EQ(IsDateField(c.text), c.date);
        EXPECT_EQ(IsMinuteField(c.text), c.minute);
        EXPECT_EQ(IsClockText(c.text), c.clock);
    }
    // Quote lines write their date with separators.
    EXPECT_TRUE(IsDateField("2013-07-16", true));
    EXPECT_TRUE(IsDateField("2013.07/16", true));
    EXPECT_FALSE(IsDateField("2013-07-16", false));
    EXPECT_FALSE(IsDateField("2013-02-30", true));
}

TEST(FormatChecks, NoPageOrDamagedAnswerPassesAsData) {
    // Each of these pages holds a line with enough commas, which used to be all a check asked:
    // "<html,,,,,,</" passed as a bar line, the keyword list as a quote line.
    const QList<NonDataAnswer> answers = NonDataAnswers();
    ASSERT_GE(answers.size(), 9);
    for (const NonDataAnswer& a : answers) {
        SCOPED_TRACE(a.Name.toStdString());
        EXPECT_FALSE(HoldsQuoteLine(a.Body));
        EXPECT_FALSE(HoldsBarLine(a.Body));
        EXPECT_FALSE(HoldsTimeShareLine(a.Body));
    }
}

TEST(FormatChecks, EveryAnswerOfTheMarketIsData) {
    peer::Market market;
    const std::string list = market.QuoteList();
    EXPECT_TRUE(HoldsQuoteLine(QByteArray::fromStdString(list)));
    // A weekday for the past day's time-share.
    QDate day = QDate::currentDate().addDays(-1);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    const std::string dayText = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
    const char* const suffixes[] = {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"};
    for (const std::string& code : market.Codes()) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(HoldsQuoteLine(QByteArray::fromStdString(market.RecentTicks(code, 20))));
        EXPECT_TRUE(HoldsTimeShareLine(QByteArray::fromStdString(market.TodayTimeShare(code))));
        EXPECT_TRUE(
            HoldsTimeShareLine(QByteArray::fromStdString(market.DayTimeShare(code, dayText))));
        for (const char* suffix : suffixes)
            EXPECT_TRUE(HoldsBarLine(QByteArray::fromStdString(market.Bars(code, suffix, 50))))
                << suffix;
    }
    // Every line is a record, not only one of them.
    const QByteArray listText = QByteArray::fromStdString(list);
    for (const QByteArrayView line : SplitLines(listText))
        EXPECT_TRUE(IsQuoteRecord(line)) << line.toByteArray().toStdString();
}
