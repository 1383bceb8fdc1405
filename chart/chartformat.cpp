/*
 * Formats numbers and clock times for display. PrintfFloat finds the first '%' that does not start
 * "%%" and reads an optional width and precision. It needs an 'f' after them; any other format
 * comes back as literal text with each "%%" turned into '%'.
 */
#include "chart/chartformat.h"

#include "platform/delphi.h"

namespace {

QString literal(QString text) {
    // The text around the directive goes through here too, so a "%%" before or after the number
    // still prints as a single '%'.
    return text.replace(QLatin1String("%%"), QLatin1String("%"));
}

} // namespace

QString PrintfFloat(const QString& format, double value) {
    qsizetype at = 0;
    // Each "%%" pair is skipped two characters at a time. The loop ends on a lone '%' or with -1
    // when no lone '%' is left.
    while ((at = format.indexOf(u'%', at)) >= 0 && format.mid(at, 2) == QLatin1String("%%"))
        at += 2;
    if (at < 0)
        return literal(format);
    qsizetype i = at + 1;
    int width = 0;
    // Six digits is the precision when the directive has no '.'. A '.' with no digits after it
    // means zero digits.
    int digits = 6;
    // Widths and precisions past two digits are not ours to honour; they stop the directive.
    while (i < format.size() && format[i].isDigit() && width < 100)
        width = width * 10 + format[i++].digitValue();
    if (i < format.size() && format[i] == u'.') {
        digits = 0;
        ++i;
        while (i < format.size() && format[i].isDigit() && digits < 100)
            digits = digits * 10 + format[i++].digitValue();
    }
    if (i >= format.size() || format[i] != u'f')
        return literal(format);
    // rightJustified only pads and never cuts. With "%8.2f", a four-character number gets four
    // blanks on its left; a number longer than 8 stays whole.
    const QString number = FloatToStrF(value, digits).rightJustified(width, u' ');
    return literal(format.left(at)) + number + literal(format.mid(i + 1));
}

QString ClockText(int hour, int minute) {
    // Each part is padded to two digits with '0', so hour 9 and minute 5 give "09:05".
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

