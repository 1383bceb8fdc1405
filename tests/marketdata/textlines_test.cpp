/*
 * Checks the text helpers of the market data code on fixed inputs. It covers splitting request
 * addresses into host, port, file and query, splitting text into lines and comma fields, finding
 * where a line starts, accepting codes for file names and addresses, and masking secret values in
 * logged addresses. Each test compares results with hand-written expectations.
 */
#include <gtest/gtest.h>

#include "marketdata/asyncget.h"
#include "marketdata/cachefiles.h"
#include "marketdata/debuglog.h"
#include "marketdata/textlines.h"

TEST(UrlSplit, SplitsByHand) {
    // One address and the four parts SplitRequestUrl must return for it; an empty query means the
    // address had no "?".
    struct Case {
        const char* url;
        const char* host;
        const char* port;
        const char* file;
        const char* query;
    };
    const Case cases[] = {
        {"http://h:88/listgjs?date=130716101500", "h", "88", "/listgjs", "date=130716101500"},
        {"http://h/a/b", "h", "80", "/a/b", ""},
        {"http://h:3203/listgjs?date=1", "h", "3203", "/listgjs", "date=1"},
        {"http://h/x?y=1:2", "h", "80", "/x", "y=1:2"},
        {"h:88", "h", "88", "/", ""},
        {"h", "h", "80", "/", ""},
        {"h/", "h", "80", "/", ""},
        {"http://h:89/GOLD/GOLDfs?date=1?x", "h", "89", "/GOLD/GOLDfs", "date=1?x"},
        // "http://" anywhere drops the first seven characters, whatever they are.
        {"abcdefgh:1/p?u=http://x", "h", "1", "/p", "u=http://x"},
        // An IPv6 literal used to be cut at its first colon (host "[", port ":1]:88"), and the
        // request threw.
        {"http://[::1]:88/listgjs?date=1", "[::1]", "88", "/listgjs", "date=1"},
        {"http://[::1]/a", "[::1]", "80", "/a", ""},
        {"[fe80::1:2]:83", "[fe80::1:2]", "83", "/", ""},
        {"[::1]", "[::1]", "80", "/", ""},
    };
    // SCOPED_TRACE labels each failure with the address, so a failing row can be found among the
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // UrlParts holds host, port, file and query in that order, and the check compares all four
        // at once.
        const UrlParts expected{QString::fromUtf8(c.host), QString::fromUtf8(c.port),
                                QString::fromUtf8(c.file), QString::fromUtf8(c.query)};
        EXPECT_EQ(SplitRequestUrl(QString::fromUtf8(c.url)), expected);
    }
    // Uri joins file and query with "?" when a query exists; with no query it is the file alone,
    // as the next check shows.
    EXPECT_EQ(SplitRequestUrl(QStringLiteral("http://h:88/listgjs?date=1")).Uri(),
              QStringLiteral("/listgjs?date=1"));
    EXPECT_EQ(SplitRequestUrl(QStringLiteral("http://h/a")).Uri(), QStringLiteral("/a"));
    // A port text is kept to 200 characters when the address has no slash.
    EXPECT_EQ(SplitRequestUrl(QStringLiteral("h:") + QString(300, QLatin1Char('9'))).Port.size(),
              200);
}

TEST(TextLines, SplitsLinesAndFields) {
    // "\r\n", a lone "\r" and a lone "\n" each end a line, so "a\r\nb\rc\nd" gives a, b, c and d.
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd").size(), 4);
    // A final line end does not add an empty line after it.
    EXPECT_EQ(SplitLines("a\r\n").size(), 1);
    // The blank line between the two "\r\n" counts, giving "a" and "".
    EXPECT_EQ(SplitLines("a\r\n\r\n").size(), 2);
    EXPECT_TRUE(SplitLines("").isEmpty());
    // A trailing comma yields an empty last field, so "a,b," has three fields.
    EXPECT_EQ(SplitFields("a,b,").size(), 3);
    EXPECT_EQ(SplitFields("a,b,").last(), QByteArrayView(""));
    // Every line, the last one included, ends in "\r\n" after normalizing.
    EXPECT_EQ(NormalizeLines("a\nb"), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(FieldAt("a,b,c", 2), QByteArrayView("c"));
    // An index past the last field gives an empty view rather than failing.
    EXPECT_TRUE(FieldAt("a,b", 5).isEmpty());
    // The offset after k lines is where SplitLines' line k starts, whatever ends the lines.
    for (const QByteArrayView text :
         {"a\r\nb\rc\nd", "a\r\n\r\nb\r\n", "\r\r\n\n\n\r", "abc", ""}) {
        const QList<QByteArrayView> lines = SplitLines(text);
        // k runs two past the last line so offsets beyond the end are checked too; they must equal
        // the text size. For "a\r\nb\rc\nd" and k = 1, line "b" starts at offset 3.
        for (qsizetype k = 0; k <= lines.size() + 1; ++k)
            EXPECT_EQ(AfterLines(text, k),
                      k < lines.size() ? lines[k].data() - text.data() : text.size())
                << text.toByteArray().toStdString() << " " << k;
    }
}

TEST(SafeCodes, OnlyPlainCodesReachFileNamesAndUrls) {
    // Letters, digits, ".", "+", "-" and "_" are accepted when no dot pair appears.
    for (const char* ok : {"GOLD", "XPT_USD", "Au9995", "901001", "AgTD", "a.b+c-d", "GOLDd1"})
        EXPECT_TRUE(IsSafeCode(ok)) << ok;
    // Rejected: empty text, slashes, backslashes, dot pairs, blanks, "?", "%", ":" and non-ASCII
    // letters.
    for (const char* bad :
         {"", "..", "a/b", "../x", "a..b", "a b", "a\\b", "a?b", "a%2f", "现货", "a:b"})
        EXPECT_FALSE(IsSafeCode(bad)) << bad;
}

TEST(DebugUrls, SecretsAreMasked) {
    struct Case {
        const char* url;
        const char* masked;
    };
    const Case cases[] = {
        {"http://h/login?user=1&pass=secret&x=1", "http://h/login?user=1&pass=***&x=1"},
        {"http://h/reg?yzm=1234", "http://h/reg?yzm=***"},
        {"http://h/a?pass=&yzm=9#f", "http://h/a?pass=***&yzm=***#f"},
        {"http://h/a?password=1&bypass=2", "http://h/a?password=1&bypass=2"},
        {"http://h/listgjs?date=1", "http://h/listgjs?date=1"},
    };
    // Only the whole keys "pass" and "yzm" are masked, even when empty. "password" and "bypass"
    // keep their values, and the "#f" fragment is kept.
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(QString::fromUtf8(c.url)), QString::fromUtf8(c.masked));
}
