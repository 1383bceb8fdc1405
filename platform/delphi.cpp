/*
 * Converts numbers to and from text, and formats dates. A double first becomes a Decimal of at
 * most 15 significant digits. Rounding then works on that digit string, half away from zero, and
 * FloatToStr, FloatToStrF and FormatFloat each lay out the rounded digits. Parsing checks the
 * whole string against a fixed grammar before strtod runs, so inputs strtod alone would accept
 * fail. The int conversions of doubles all pass through TryTrunc, so NaN, infinity and
 * out-of-range values are rejected in one place.
 */
#include "delphi.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs count as blanks here; TrimBlanks further down also strips control
// characters.
std::string_view trimView(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A finite double as decimal digits: value = 0.d1d2d3... x 10^point, with no trailing zeros.
// Zero has no digits.
struct Decimal {
    // Set from signbit, so -0.0 is negative with no digits; the formatters drop the sign when no
    // digits remain.
    bool negative = false;
    std::string digits;
    // Decimal exponent of the digit string: digits "15" with point 1 is 1.5, and with point -2 it
    // is 0.0015.
    int point = 0;
};

// Keeps the first `keep` digits, rounding half away from zero on the digits dropped.
void roundDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // Every digit is dropped, so the value rounds to zero. For example, 0.006 kept to one decimal
    // gives keep -1 here.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Only the first dropped digit decides, because the digits beyond it cannot change a half-away
    // result once it is known.
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    // Trailing zeros are stripped so the no-trailing-zero rule of Decimal holds after a carry.
    // "1999" with point 1 kept to 3 carries to "200" and ends as "2", which is 2.0.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

// The value with 15 significant digits at most. It is first written with 18 digits, then the
// digit string is rounded half away from zero, so an exact half such as 100000000000002.5 goes
// up as everywhere else here (the C library would round it to even).
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    // buf: d.ddddddddddddddddde+XX
    const std::string s(buf);
    const auto e = s.find('e');
    // Joins the digit before the point with the 17 after it. For example, 1.5 prints as
    // "1.50000000000000000e+00", giving digits "150000000000000000" and point 0 + 1 = 1. Rounding
    // to 15 digits and stripping zeros then leaves "15".
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    roundDigits(d, 15);
    return d;
}

// Rounds half away from zero so that at most `decimals` digits follow the point.
void roundDecimal(Decimal& d, int decimals) {
    // Converts a count of decimals into a count of significant digits. For 123.456 (point 3) with
    // 1 decimal, 4 digits are kept and the result is 123.5.
    roundDigits(d, d.point + decimals);
}

// Positions past the stored digits read as '0'. That is how integerDigits pads a large number:
// digits "15" with point 4 gives "1500".
char digitAt(const Decimal& d, int pos) {
    // pos counts from the first digit of d.digits (0-based), may be outside
    if (pos < 0 || pos >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<size_t>(pos)];
}

// Integer and fraction digit strings of a rounded decimal.
std::string integerDigits(const Decimal& d) {
    std::string out;
    for (int i = 0; i < d.point; ++i)
        out += digitAt(d, i);
    return out;
}

std::string fractionDigits(const Decimal& d, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += digitAt(d, d.point + i);
    return out;
}

// Leading blanks only: a trailing blank is not a digit and makes the parse fail. The sign comes
// before the "$" or "0x" prefix, so "-$FF" gives -255. A lone "$" or "0x" leaves nothing to read
// and fails.
std::optional<long long> parseInteger(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    bool neg = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty())
        return std::nullopt;
    long long v = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * base + digit;
        // Capping the magnitude at the 32-bit unsigned maximum after each digit keeps v * base
        // well inside long long, so no input length can overflow it.
        if (v > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    return neg ? -v : v;
}

} // namespace

std::optional<int> TryTrunc(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    // Both int limits are exactly representable as doubles, so comparing the truncated value
    // against them is exact.
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(t);
}

int Trunc(double value) {
    if (auto v = TryTrunc(value))
        return *v;
    throw ConversionError("value does not fit an integer: " + std::to_string(value));
}

long long Trunc64(double value) {
    const double t = std::trunc(value);
    // The bounds are -2^63 and 2^63. The lower one is allowed because it is long long's minimum;
    // the upper one is excluded because it is one past the maximum.
    if (!std::isfinite(value) || t < -9.2233720368547758e18 || t >= 9.2233720368547758e18)
        throw ConversionError("value does not fit a 64-bit integer: " + std::to_string(value));
    return static_cast<long long>(t);
}

int Round(double value) {
    if (!std::isfinite(value))
        throw ConversionError("value does not fit an integer: " + std::to_string(value));
    double r = std::nearbyint(value); // default rounding mode: half to even
    // nearbyint keeps the value a double, so Trunc still applies the int range check and throws
    // for out-of-range results.
    return Trunc(r);
}

std::optional<double> TryStrToFloat(std::string_view text) {
    std::string_view s = trimView(text);
    if (s.empty())
        return std::nullopt;
    size_t i = 0;
    // The checks that follow accept [sign] digits [. digits] [e [sign] digits], with at least one
    // mantissa digit in total. So ".5" and "5." pass while "." fails. Hex floats, "inf" and "nan"
    // fall outside this grammar and never reach strtod.
    if (s[i] == '+' || s[i] == '-')
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        // An 'e' with no exponent digits, as in "1e" or "1e+", fails.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    // strtod honours the C locale, which Qt leaves as "C" for numeric conversions; parse a copy
    // with a '.' we know is the separator anyway.
    std::string copy(s);
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    // A number beyond the double range is not read as infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> TryStrToFloat(const QString& text) {
    // Non-ASCII characters become multi-byte UTF-8 sequences, which the grammar then rejects.
    const QByteArray bytes = text.toUtf8();
    return TryStrToFloat(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::optional<int> TryStrToInt(std::string_view text) {
    const auto v = parseInteger(text);
    if (!v)
        return std::nullopt;
    // Hex literals wrap into the 32-bit range ($FFFFFFFF is -1); decimals must fit.
    if (*v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min()) {
        // The hex test looks for '$', 'x' or 'X' anywhere in the text. parseInteger has already
        // accepted it, so these characters can only have come from a hex prefix.
        std::string_view t = trimView(text);
        const bool hex = t.find('$') != std::string_view::npos ||
                         t.find('x') != std::string_view::npos ||
                         t.find('X') != std::string_view::npos;
        // Wrapping applies only to positive hex values: "$FFFFFFFF" (4294967295) becomes -1, while
        // "-$80000001" and the decimal "3000000000" fail.
        if (!hex || *v < 0)
            return std::nullopt;
        return static_cast<int>(static_cast<unsigned int>(*v));
    }
    return static_cast<int>(*v);
}

std::optional<int> TryStrToInt(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return TryStrToInt(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

int StrToIntDef(const QString& text, int fallback) { return TryStrToInt(text).value_or(fallback); }

double StrToFloatDef(const QString& text, double fallback) {
    return TryStrToFloat(text).value_or(fallback);
}

QString FloatToStr(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    const Decimal d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    std::string out = d.negative ? "-" : "";
    // The exponent of the leading digit: 123.45 has digits "12345" with point 3, so the exponent
    // is 2.
    const int exponent = d.point - 1;
    // For example, 1e15 has digits "1" with point 16 and exponent 15, which gives "1E15". In the
    // same way, 1.5e-7 gives "1.5E-7". A positive exponent is written without a '+'.
    if (exponent < -5 || exponent > 14) {
        out += d.digits[0];
        if (d.digits.size() > 1)
            out += "." + d.digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (d.point <= 0) {
        out += "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    } else {
        out += integerDigits(d);
        if (static_cast<int>(d.digits.size()) > d.point)
            out += "." + d.digits.substr(static_cast<size_t>(d.point));
    }
    return QString::fromLatin1(out.c_str());
}

QString FloatToStrF(double value, int digits) {
    if (!std::isfinite(value))
        return FloatToStr(value);
    // Rounding happens twice: first to 15 significant digits, then to the requested decimals. For
    // example, 2.675 (stored as 2.674999...982) becomes "2675" at 15 digits and then "2.68" at 2
    // decimals.
    Decimal d = toDecimal(value);
    roundDecimal(d, digits);
    std::string intPart = integerDigits(d);
    if (intPart.empty())
        intPart = "0";
    // A negative value that rounds to zero, such as -0.004 with 2 decimals, prints "0.00" without
    // a sign.
    std::string out = (d.negative && !d.digits.empty()) ? "-" : "";
    out += intPart;
    if (digits > 0)
        out += "." + fractionDigits(d, digits);
    return QString::fromLatin1(out.c_str());
}

QString FormatFloat(const QString& format, double value) {
    if (!std::isfinite(value))
        return FloatToStr(value);
    // Only the first section of a "pos;neg;zero" picture is honoured.
    QString section = format.section(QLatin1Char(';'), 0, 0);
    QString prefix, suffix;
    int firstPlace = -1, lastPlace = -1;
    bool inQuote = false;
    QChar quote;
    // Finds the first and last placeholder outside quotes. Everything before the first one becomes
    // the prefix and everything after the last one becomes the suffix, both with their quotes
    // removed.
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            inQuote = true;
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') ||
            c == QLatin1Char(',')) {
            if (firstPlace < 0)
                firstPlace = i;
            lastPlace = i;
        }
    }
    // Copies text with quote characters dropped and quoted runs kept verbatim. An unterminated
    // quote runs to the end of the text.
    auto literal = [](const QString& s) {
        QString out;
        bool q = false;
        QChar qc;
        for (QChar c : s) {
            if (q) {
                if (c == qc)
                    q = false;
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                q = true;
                qc = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    // A picture without placeholders prints only its literal text; the value does not appear.
    if (firstPlace < 0)
        return literal(section);
    prefix = literal(section.left(firstPlace));
    suffix = literal(section.mid(lastPlace + 1));
    const QString picture = section.mid(firstPlace, lastPlace - firstPlace + 1);
    const int pointAt = picture.indexOf(QLatin1Char('.'));
    const QString intPic = pointAt < 0 ? picture : picture.left(pointAt);
    const QString fracPic = pointAt < 0 ? QString() : picture.mid(pointAt + 1);
    const bool thousands = intPic.contains(QLatin1Char(','));
    // The count of digit places from the first '0' rightward. For example, "#,##0" gives 1 and
    // "00" gives 2. The integer part is padded to this width, so "#.##" prints 0.5 as ".5" and
    // "0.00" prints it as "0.50".
    const int minInt = [&] {
        const int z = intPic.indexOf(QLatin1Char('0'));
        if (z < 0)
            return 0;
        int n = 0;
        for (int i = z; i < intPic.size(); ++i)
            if (intPic[i] == QLatin1Char('0') || intPic[i] == QLatin1Char('#'))
                ++n;
        return n;
    }();
    int maxFrac = 0, minFrac = 0;
    // maxFrac counts every place after the point. minFrac stops at the last '0', so with "0.0#"
    // they are 2 and 1: 1.5 prints "1.5" and 2 prints "2.0".
    for (int i = 0; i < fracPic.size(); ++i) {
        if (fracPic[i] == QLatin1Char('0') || fracPic[i] == QLatin1Char('#'))
            ++maxFrac;
        if (fracPic[i] == QLatin1Char('0'))
            minFrac = maxFrac;
    }
    Decimal d = toDecimal(value);
    roundDecimal(d, maxFrac);
    std::string intPart = integerDigits(d);
    while (static_cast<int>(intPart.size()) < minInt)
        intPart.insert(intPart.begin(), '0');
    if (thousands) {
        std::string grouped;
        const int n = static_cast<int>(intPart.size());
        for (int i = 0; i < n; ++i) {
            // A comma goes before every digit that has a multiple of three digits after it. For
            // 1234567 (n = 7), that happens at i = 1 and i = 4, giving "1,234,567".
            if (i > 0 && (n - i) % 3 == 0)
                grouped += ',';
            grouped += intPart[static_cast<size_t>(i)];
        }
        intPart = grouped;
    }
    std::string frac = fractionDigits(d, maxFrac);
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    std::string number = intPart;
    if (!frac.empty())
        number += "." + frac;
    // The minus sign goes in front of the prefix, not between the prefix and the number.
    const bool negative = d.negative && !d.digits.empty();
    return (negative ? QStringLiteral("-") : QString()) + prefix +
           QString::fromLatin1(number.c_str()) + suffix;
}

QString FormatDateTime(const QString& format, const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    const int n = format.size();
    int i = 0;
    // Counts how many times the letter repeats from position i, ignoring case. Each branch
    // consumes its whole run, so "dddd" prints one padded day.
    auto run = [&](QChar c) {
        int k = 0;
        while (i + k < n && format[i + k].toLower() == c)
            ++k;
        return k;
    };
    auto pad = [](int v, int width) {
        return QString::number(v).rightJustified(width, QLatin1Char('0'));
    };
    while (i < n) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            // The quoted text is copied up to the matching quote. An unclosed quote copies to the
            // end, and i then passes n, which ends the loop.
            while (j < n && format[j] != c)
                out += format[j++];
            i = j + 1;
            continue;
        }
        int k = 0;
        if (lc == QLatin1Char('y')) {
            k = run(lc);
            // A run of up to two letters gives the two-digit year; three or more give the
            // four-digit year.
            out += k <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (lc == QLatin1Char('m')) {
            k = run(lc);
            // afterHour is set by an hour run and survives literal characters, because those
            // branches skip the reset below. So in "hh:mm" the mm is minutes. Three or more m's
            // print the month even after an hour, and every other picture letter clears the flag.
            if (afterHour && k <= 2)
                out += k == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
            else
                out += k == 1 ? QString::number(date.month()) : pad(date.month(), 2);
            afterHour = false;
        } else if (lc == QLatin1Char('d')) {
            k = run(lc);
            out += k == 1 ? QString::number(date.day()) : pad(date.day(), 2);
        } else if (lc == QLatin1Char('h')) {
            k = run(lc);
            out += k == 1 ? QString::number(time.hour()) : pad(time.hour(), 2);
            afterHour = true;
            i += k;
            continue;
        } else if (lc == QLatin1Char('n')) {
            k = run(lc);
            out += k == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (lc == QLatin1Char('s')) {
            k = run(lc);
            out += k == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (lc == QLatin1Char('z')) {
            k = run(lc);
            // One or two z's print unpadded milliseconds; three or more pad to three digits.
            out += k < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
        } else {
            out += c;
            k = 1;
            i += k;
            continue;
        }
        if (lc != QLatin1Char('m') && lc != QLatin1Char(':') && lc != QLatin1Char(' '))
            afterHour = false;
        i += k;
    }
    return out;
}

// Taken by value, so the copy is changed in place and returned.
QByteArray AsciiUpper(QByteArray text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

QByteArray AsciiLower(QByteArray text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

QString AsciiUpper(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString AsciiLower(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

QString TrimBlanks(const QString& text) {
    int b = 0, e = static_cast<int>(text.size());
    // Code points up to 32 cover space and every C0 control character, including tab, CR and LF;
    // DEL (127) is kept.
    while (b < e && text[b].unicode() <= 32)
        ++b;
    while (e > b && text[e - 1].unicode() <= 32)
        --e;
    return text.mid(b, e - b);
}
