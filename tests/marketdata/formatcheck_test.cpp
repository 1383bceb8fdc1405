#include <gtest/gtest.h>

#include "marketdata/cpdata.h"
#include "marketdata/timeshare.h"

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
        {"time-share line", minute, false, true, true},
        {"quote line", quote, true, true, true},
        {"quote line short of its market type", quote.first(quote.lastIndexOf(',')), false, true,
         true},
        // One good line among others is enough; fields are counted within a line only.
        {"page, then a bar", page + "\r\n" + bar + "\n", false, true, false},
        {"fields split over lines", "1,2,3,4\r\n5,6,7,8\r9,10", false, false, false},
        {"bar after a lone CR", "x\r" + bar, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HoldsQuoteLine(c.text), c.quoteLine);
        EXPECT_EQ(HoldsBarLine(c.text), c.barLine);
        EXPECT_EQ(HoldsTimeShareLine(c.text), c.timeShareLine);
    }
}
