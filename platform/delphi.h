#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Number, text and date helpers with the semantics of the classic desktop runtime the terminal's
// formats come from. None of them depends on the process locale.

// Thrown when a double cannot become a 32-bit integer (NaN, infinite or out of range).
class ConversionError : public std::range_error {
public:
    using std::range_error::range_error;
};

// Truncates toward zero. Every double-to-int conversion of the project goes through here (or
// Round); a value outside the 32-bit range or not finite throws ConversionError.
int Trunc(double value);
// Truncation that reports failure instead of throwing.
std::optional<int> TryTrunc(double value);
// Rounds half to even (2.5 -> 2, 3.5 -> 4); throws ConversionError like Trunc.
int Round(double value);
// Truncates toward zero into 64 bits; throws ConversionError when out of range.
long long Trunc64(double value);

// Whole-string decimal number: optional blanks around, optional sign, digits with an optional
// point, optional exponent. Anything else (including "inf" and "nan") fails, and so does a
// number beyond the double range. '.' is the only decimal separator.
std::optional<double> TryStrToFloat(std::string_view text);
std::optional<double> TryStrToFloat(const QString& text);
// Whole-string 32-bit integer: optional leading blanks, optional sign, decimal digits or a hex
// number written "$FF" or "0xFF". Out of range fails.
std::optional<int> TryStrToInt(std::string_view text);
std::optional<int> TryStrToInt(const QString& text);
// Like TryStrToInt, but gives `fallback` when the text is not a number.
int StrToIntDef(const QString& text, int fallback);
double StrToFloatDef(const QString& text, double fallback);

// Shortest general form with up to 15 significant digits, rounded half away from zero; "E"
// exponent when the decimal exponent is below -5 or above 14 (1E15, 1.5E-7), "NAN", "INF",
// "-INF" for non-finite values.
QString FloatToStr(double value);
// Fixed notation with `digits` decimals, half away from zero on the 15-digit decimal value.
QString FloatToStrF(double value, int digits);
// Formats with a picture such as "0.00", "#,##0.000", "0%", "00": '0' digit placeholder,
// '#' optional digit, '.' decimal point, ',' thousands separator, text in quotes literal.
QString FormatFloat(const QString& format, double value);

// Date and time with the picture letters yyyy yy m mm d dd h hh n nn s ss z zzz; "mm" directly
// after an hour means minutes; text in single or double quotes is literal.
QString FormatDateTime(const QString& format, const QDateTime& value);

// Upper/lower case of ASCII letters only; other bytes, including UTF-8 sequences, are kept.
QByteArray AsciiUpper(QByteArray text);
QByteArray AsciiLower(QByteArray text);
QString AsciiUpper(const QString& text);
QString AsciiLower(const QString& text);

// Trims blanks and control characters (code <= 32) from both ends.
QString TrimBlanks(const QString& text);
