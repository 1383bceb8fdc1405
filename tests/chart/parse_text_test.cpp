// Cutting of reply lines, JSON-like key search and the stock time-share clock.
#include <gtest/gtest.h>

#include "chart/parse_public.h"
#include "chart/parse_text.h"
#include "chartsupport.h"
#include "platform/delphi.h"

namespace {

QList<QByteArray> fields(std::initializer_list<const char*> items) {
    QList<QByteArray> out;
    for (const char* item : items)
        out.append(QByteArray(item));
    return out;
}

TEST(SplitDelimited, CommasBlanksAndQuotes) {
    struct Case {
        const char* line;
        QList<QByteArray> expected;
    };
    const Case cases[] = {
        {"a,b,c", fields({"a", "b", "c"})},
        {"a,,b", fields({"a", "", "b"})},
        {"a,b,", fields({"a", "b", ""})},
        {"", fields({})},
        {"   ", fields({})},
        // A blank ends an element outside quotes; blanks around commas are skipped.
        {"10:15:30 x,y", fields({"10:15:30", "x", "y"})},
        {" a , b ", fields({"a", "b"})},
        {"a\tb", fields({"a", "b"})},
        // A quoted element is taken whole, blanks and commas included, without its quotes.
        {"\"2013-03-08 10:05\",1.5", fields({"2013-03-08 10:05", "1.5"})},
        {"\"a,b\",c", fields({"a,b", "c"})},
        {"\"say \"\"hi\"\"\",x", fields({"say \"hi\"", "x"})},
        {"\"open", fields({"open"})},
        {"\"ab\"cd,e", fields({"ab", "cd", "e"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitDelimited(QByteArrayView(c.line)), c.expected);
    }
    // Control characters, NUL included, end elements like blanks.
    EXPECT_EQ(SplitDelimited(QByteArrayView("a\0b", 3)), fields({"a", "b"}));
}

TEST(SplitTagged, NeedsTwoLinesAndText) {
    EXPECT_FALSE(SplitTagged(""));
    EXPECT_FALSE(SplitTagged(" \r\n \t"));
    EXPECT_FALSE(SplitTagged("kdata"));
    EXPECT_FALSE(SplitTagged("kdata\r\n"));
    const auto tagged = SplitTagged("kdata\r\na\nb\rc\r\n");
    ASSERT_TRUE(tagged);
    EXPECT_EQ(tagged->Tag, "kdata");
    ASSERT_EQ(tagged->Payload.size(), 3);
    EXPECT_EQ(tagged->Payload[2], "c");
}

TEST(Numbers, ReadingAndNarrowing) {
    EXPECT_EQ(Number(" 12.5 "), 12.5);
    EXPECT_THROW(Number(""), ConversionError);
    EXPECT_THROW(Number("1,5"), ConversionError);
    EXPECT_EQ(NumberOr("x", 7), 7);
    EXPECT_EQ(NumberOrZeroIfEmpty(""), 0);
    EXPECT_THROW(NumberOrZeroIfEmpty("abc"), ConversionError);
    EXPECT_EQ(ToSingle(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToSingle(-1e300), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ToSingle(1285.5), 1285.5F);
}

TEST(JsonValue, RawValueUpToTheNextComma) {
    struct Case {
        const char* key;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"zjcj", R"({"zgcj":13.1,"zjcj":12.5,"x":1})", "12.5"},
        // Not trimmed or unquoted.
        {"name", R"({"name":"abc" ,"x":1})", "\"abc\" "},
        // The last key runs on to the next comma, or gives '' when none follows.
        {"b", R"({"a":{"b":5},"c":7})", "5}"},
        {"c", R"({"a":1,"c":7})", ""},
        // An absent key: the value after the text's first colon.
        {"zz", R"({"a":1,"c":7})", "1"},
        {"zz", "no colon, here", "no colon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonValue(c.key, c.text), QByteArray(c.expected));
    }
}

TEST(MinuteToTime, TradingHoursClock) {
    const std::pair<int, int> cases[] = {{0, 930},    {29, 959},   {30, 1000},  {120, 1130},
                                         {121, 1301}, {179, 1359}, {180, 1400}, {240, 1500}};
    for (const auto& [m, time] : cases)
        EXPECT_EQ(MinuteToTime(m), time) << m;
}

} // namespace
