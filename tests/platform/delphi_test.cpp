/*
 * Checks the numeric and text helpers: truncation and rounding to int, which throw ConversionError
 * or give nullopt for values that do not fit, parsing of decimal and hex text, general and picture
 * formatting of doubles, picture formatting of dates and times, and ASCII-only case changes with
 * blank trimming.
 */
#include "platform/delphi.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// A fraction never pushes a value out of range: 2147483647.9 gives INT_MAX and -2147483648.9 gives
// INT_MIN. Whole values beyond the range, NaN and infinity are refused by both forms.
TEST(Trunc, TruncatesTowardZeroAndRejectsWhatDoesNotFit) {
    struct Case {
        double in;
        std::optional<int> out;
    };
    const Case cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {-2147483648.9, -2147483648},
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryTrunc(c.in), c.out) << c.in;
        if (c.out)
            EXPECT_EQ(Trunc(c.in), *c.out) << c.in;
        else
            EXPECT_THROW(Trunc(c.in), ConversionError) << c.in;
    }
}

TEST(Round, RoundsHalfToEven) {
    const std::pair<double, int> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},
                                            {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                                            {2.5001, 3}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Round(in), out) << in;
    EXPECT_THROW(Round(std::nan("")), ConversionError);
}

// Blanks around the number and an exponent are allowed. A comma, a second point, a bare sign or
// point and the words inf and nan are rejected. Overflow is refused, while underflow gives 0.
TEST(StrToFloat, AcceptsWholeDecimalNumbersOnly) {
    struct Case {
        const char* in;
        std::optional<double> out;
    };
    const Case cases[] = {
        {"1", 1.0},         {"-2.5", -2.5},      {"+3", 3.0},          {".5", 0.5},
        {"5.", 5.0},        {" 7.25 ", 7.25},    {"1e3", 1000.0},      {"1.5E-2", 0.015},
        {"", std::nullopt}, {" ", std::nullopt}, {"1,5", std::nullopt}, {"1.2.3", std::nullopt},
        {"abc", std::nullopt}, {"12abc", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"1e", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
        // Used to give infinity for a number beyond the double range.
        {"1e400", std::nullopt}, {"-1e400", std::nullopt}, {"1e-400", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryStrToFloat(std::string_view(c.in)), c.out) << '"' << c.in << '"';
}

// Leading blanks pass but trailing ones do not. Both $ and 0x mark hex. Values beyond INT_MAX are
// refused.
TEST(StrToInt, AcceptsDecimalAndHex) {
    struct Case {
        const char* in;
        std::optional<int> out;
    };
    const Case cases[] = {
        {"42", 42},          {"-7", -7},           {"  12", 12},        {"$FF", 255},
        {"0x10", 16},        {"$FFFFFF", 0xFFFFFF}, {"2147483647", 2147483647},
        {"2147483648", std::nullopt}, {"12 ", std::nullopt}, {"1.0", std::nullopt},
        {"", std::nullopt},  {"$", std::nullopt},  {"$G1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TryStrToInt(std::string_view(c.in)), c.out) << '"' << c.in << '"';
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), -3), -3);
}

// Fifteen significant digits, with exponent form from 1E15 up and below 0.00001. An exact half
// past the 15th digit rounds away from zero. 999999999999999.9 rounds to sixteen digits and
// becomes 1E15.
TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.5e-7, "1.5E-7"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {99999.0, "99999"},
        {0.1 + 0.2, "0.3"},
        {-1e20, "-1E20"},
        {999999999999999.9, "1E15"},
        {1.7976931348623157e308, "1.79769313486232E308"},
        // Exact halves past the 15th digit used to round to even.
        {100000000000002.5, "100000000000003"},
        {12345678901234.25, "12345678901234.3"},
        {1000000000000005.0, "1.00000000000001E15"},
        {-100000000000002.5, "-100000000000003"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FloatToStr(in), QString::fromLatin1(out)) << in;
    EXPECT_EQ(FloatToStr(std::nan("")), QStringLiteral("NAN"));
}

// Rounding works on the decimal digits, so 2.675 gives 2.68 and -1.005 gives -1.01. A value that
// rounds to zero loses its minus sign. '%' is copied as text without scaling by 100.
TEST(FormatFloat, Pictures) {
    struct Case {
        const char* format;
        double value;
        const char* out;
    };
    const Case cases[] = {
        {"0.00", 3.14159, "3.14"},
        {"0.00", 0.125, "0.13"}, // half away from zero on the decimal digits
        {"0.00", 2.675, "2.68"},
        {"0.000", 0.43, "0.430"},
        {"0.00", -1.005, "-1.01"},
        {"0.00", -0.001, "0.00"},
        {"0", 2.5, "3"},
        {"00", 7.0, "07"},
        {"#.##", 0.3, ".3"},
        {"0.##", 1.5, "1.5"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.00%", 1.234, "1.23%"},
        {"\"x\"0", 5.0, "x5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.out))
            << c.format << " " << c.value;
    EXPECT_EQ(FloatToStrF(0.43, 3), QStringLiteral("0.430"));
    EXPECT_EQ(FloatToStrF(-0.0004, 3), QStringLiteral("0.000"));
    EXPECT_EQ(FloatToStrF(-0.0, 2), QStringLiteral("0.00"));
    // Used to show 100000000000002 for an exact half.
    EXPECT_EQ(FloatToStrF(100000000000002.5, 0), QStringLiteral("100000000000003"));
    // Fixed form never switches to an exponent, however large the value.
    EXPECT_EQ(FloatToStrF(-1e20, 1), QStringLiteral("-100000000000000000000.0"));
}

// "mm" right after an hour means minutes, otherwise month, and "n" always means minutes. Single
// letters are not zero-padded. Quoted text is copied as it stands.
TEST(FormatDateTime, PictureLetters) {
    const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4, 21));
    const std::pair<const char*, const char*> cases[] = {
        {"yymmddhhnnss", "260307090504"},
        {"yyyy-mm-dd hh:mm:ss", "2026-03-07 09:05:04"},
        {"yyyymmddhhnnsszzz", "20260307090504021"},
        {"yyyymmdd", "20260307"},
        {"hhnn", "0905"},
        {"h:n:s", "9:5:4"},
        {"m/d", "3/7"},
        {"'at' hh", "at 09"},
    };
    for (const auto& [format, out] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromLatin1(format), t), QString::fromLatin1(out)) << format;
}

// Non-ASCII letters such as Ä keep their case. TrimBlanks strips tabs, spaces, CR and LF from both
// ends but keeps inner spaces.
TEST(AsciiCase, ChangesOnlyAsciiLetters) {
    EXPECT_EQ(AsciiLower(QByteArray("MA(Close,5)")), QByteArray("ma(close,5)"));
    EXPECT_EQ(AsciiUpper(QStringLiteral("abc收盘")), QStringLiteral("ABC收盘"));
    EXPECT_EQ(AsciiLower(QStringLiteral("Ä")), QStringLiteral("Ä"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
}

} // namespace
