/*
 * Checks whether a line of server text is a record in one of the known formats. Each checker
 * splits the line into fields, checks the field count, and then checks the type of each field
 * using small digit helpers and TryStrToFloat. ReadQuotePrices also turns the five price fields
 * into floats and rejects a line whose change per cent would overflow a float. HoldsRecord applies
 * one checker line by line to a whole text, after first rejecting a text that opens with a tag.
 */
#include "marketdata/records.h"

#include <cmath>
#include <limits>

#include <QDate>

#include "marketdata/textlines.h"
#include "platform/delphi.h"

namespace {

constexpr int kQuoteRecordFields = 34;
constexpr int kFirstQuotePriceField = 2;
constexpr int kQuotePriceFields = 5;
constexpr int kBarRecordFields = 7;
constexpr int kTimeShareRecordFields = 8;
constexpr int kSpreadRecordFields = 10;
constexpr int kLastHour = 24;
constexpr int kMinutesPerHour = 60;

// An empty field is never taken as digits.
bool allDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// No overflow check is needed: the callers pass at most four digits at a time.
int digitsValue(QByteArrayView text) {
    int value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

bool IsNumberField(QByteArrayView field) {
    // A blank or control character at either end is rejected before parsing, so " 1.5" is no
    // number even where the parser would accept it.
    if (field.isEmpty() || static_cast<unsigned char>(field.front()) <= ' ' ||
        static_cast<unsigned char>(field.back()) <= ' ')
        return false;
    return TryStrToFloat(std::string_view(field.data(), static_cast<size_t>(field.size())))
        .has_value();
}

std::optional<float> toSingle(double value) {
    // 1e39 lies beyond the largest float, about 3.4e38, and gives nullopt instead of an infinite
    // float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

float changePercentOf(float last, float prevClose) {
    // The negated test also catches a NaN previous close, which then yields 0.
    if (!(prevClose > 0))
        return 0;
    const double percent = (static_cast<double>(last) - prevClose) * 100.0 / prevClose;
    const auto single = toSingle(percent);
    // An overflowing result keeps its sign: a last price of 1 against a previous close of 1e-40
    // gives +infinity.
    return single ? *single : std::copysign(std::numeric_limits<float>::infinity(), percent);
}

std::optional<QuotePrices> ReadQuotePrices(const QList<QByteArrayView>& fields) {
    // Open, previous close, last, high and low, in their order on the line.
    float value[kQuotePriceFields] = {};
    for (int i = 0; i < kQuotePriceFields; ++i) {
        const QByteArrayView field = fields[kFirstQuotePriceField + i];
        const auto number =
            TryStrToFloat(std::string_view(field.data(), static_cast<size_t>(field.size())));
        const auto single = number ? toSingle(*number) : std::nullopt;
        if (!single)
            return std::nullopt;
        value[i] = *single;
    }
    // The aggregate fills PrevClose, Open, High, Low and Last in that order. Fields 2..6 arrive as
    // open, previous close, last, high and low, hence the index order 1, 0, 3, 4, 2.
    const QuotePrices prices{value[1], value[0], value[3], value[4], value[2]};
    if (!std::isfinite(changePercentOf(prices.LastPrice, prices.PrevClosePrice)))
        return std::nullopt;
    return prices;
}

bool IsDateField(QByteArrayView field, bool separators) {
    // count == 8 is tested before each write, so a ninth digit returns false and never overruns
    // the buffer.
    char digits[8];
    qsizetype count = 0;
    for (const char c : field) {
        if (separators && (c == '-' || c == '.' || c == '/'))
            continue;
        if (c < '0' || c > '9' || count == 8)
            return false;
        digits[count++] = c;
    }
    if (count != 8)
        return false;
    const QByteArrayView d(digits, 8);
    // "2024-02-30" becomes 20240230, and February 30 makes the QDate invalid.
    return QDate(digitsValue(d.first(4)), digitsValue(d.sliced(4, 2)), digitsValue(d.sliced(6)))
        .isValid();
}

bool IsMinuteField(QByteArrayView field) {
    if (field.size() > 4 || !allDigits(field))
        return false;
    const int value = digitsValue(field);
    // "2400" passes (hour 24). "960" fails on minute 60, and "2500" fails on hour 25.
    return value / 100 <= kLastHour && value % 100 < kMinutesPerHour;
}

bool IsClockText(QByteArrayView field) {
    const QList<QByteArrayView> parts = SplitFields(field, ':');
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (parts[i].size() > 2 || !allDigits(parts[i]))
            return false;
        // The first part may reach 24; the other two may reach 59.
        if (digitsValue(parts[i]) > (i == 0 ? kLastHour : kMinutesPerHour - 1))
            return false;
    }
    return true;
}

bool IsQuoteRecord(QByteArrayView line) {
    const QList<QByteArrayView> f = SplitFields(line);
    // The 35th field, when present, must be all digits; the check is at the end of the return
    // below.
    if (f.size() != kQuoteRecordFields && f.size() != kQuoteRecordFields + 1)
        return false;
    // Code, name and market type are texts of their own; every other field a reader uses is a
    // number (field 10 may be empty), the date and the time.
    const QByteArrayView code = f[0];
    if (code.isEmpty())
        return false;
    for (const char c : code)
        if (static_cast<unsigned char>(c) <= ' ' || c == '<' || c == '>' || c == '"')
            return false;
    // The checks short-circuit left to right. ReadQuotePrices repeats the number check on fields
    // 2..6 and adds the float-range and change-per-cent tests.
    return AllNumberFields(f, 2, 7) && ReadQuotePrices(f) && IsNumberField(f[9]) &&
           (f[10].isEmpty() || IsNumberField(f[10])) && AllNumberFields(f, 11, 30) &&
           IsDateField(f[31], true) && IsClockText(f[32]) && allDigits(f[33]) &&
           (f.size() == kQuoteRecordFields || allDigits(f[34]));
}

bool IsBarRecord(QByteArrayView line) {
    const QList<QByteArrayView> f = SplitFields(line);
    return f.size() == kBarRecordFields && IsDateField(f[0]) && IsMinuteField(f[1]) &&
           AllNumberFields(f, 2, 6);
}

bool IsTimeShareRecord(QByteArrayView line) {
    const QList<QByteArrayView> f = SplitFields(line);
    // Eight fields make a time-share line; ten make a spread line, whose two extra fields are
    // checked as numbers.
    if (f.size() != kTimeShareRecordFields && f.size() != kSpreadRecordFields)
        return false;
    return IsDateField(f[0]) && IsMinuteField(f[1]) && AllNumberFields(f, 2, 6) &&
           (f[7] == "[@o]" || IsNumberField(f[7])) &&
           (f.size() == kTimeShareRecordFields || AllNumberFields(f, 8, 9));
}

bool OpensWithTag(QByteArrayView text) {
    return TrimBytes(text).startsWith('<');
}

bool HoldsRecord(QByteArrayView text, bool (*isRecord)(QByteArrayView)) {
    // A text that opens with a tag is refused before any line is checked, even if one of its lines
    // would pass.
    if (OpensWithTag(text))
        return false;
    for (const QByteArrayView line : SplitLines(text))
        if (isRecord(line))
            return true;
    return false;
}
