/*
 * Scans formula statement text for signs and separators while following single quotes. Each scan
 * flips a quoted flag at every apostrophe and ignores matches while the flag is set.
 * FindAssignment tries the three assignment signs in order, and AttributeStart and
 * IndexOutsideQuotes find commas. CutUtf8 trims text to a byte budget.
 */
#include "formula/formulatext.h"

namespace formulatext {

namespace {

// Index of `needle` in `text`, skipping single-quoted sections when asked.
int find(const QString& text, QStringView needle, bool skipQuotes) {
    if (!skipQuotes)
        return static_cast<int>(text.indexOf(needle));
    bool quoted = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        // An apostrophe is never a match itself, and an unclosed quote hides the rest of the text.
        if (text.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && QStringView(text).mid(i).startsWith(needle))
            return i;
    }
    return -1;
}

} // namespace

Sign FindAssignment(const QString& text, bool parenthesisRule, bool skipQuotes) {
    int pos = find(text, u":=", skipQuotes);
    if (pos >= 0)
        return {pos, 2};
    pos = find(text, u":", skipQuotes);
    if (pos >= 0)
        return {pos, 1};
    pos = find(text, u"=", skipQuotes);
    if (pos < 0)
        return {};
    // Only the first '=' is tested; in "a<=b=c" it follows '<', so no sign is returned even though
    // a later '=' exists.
    if (pos > 0 && (text.at(pos - 1) == QLatin1Char('<') || text.at(pos - 1) == QLatin1Char('>')))
        return {};
    if (parenthesisRule) {
        const int open = find(text, u"(", skipQuotes);
        // With no '(' at all, open is -1 and also below pos, so only a '(' after the '=' lets it
        // assign.
        if (open < pos)
            return {};
    }
    return {pos, 1};
}

int AttributeStart(const QString& text) {
    int afterParen = 0;
    bool quoted = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        if (text.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && text.at(i) == QLatin1Char(')'))
            afterParen = i + 1;
    }
    return IndexOutsideQuotes(text, QLatin1Char(','), afterParen);
}

int IndexOutsideQuotes(const QString& text, QChar ch, int from) {
    bool quoted = false;
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        if (text.at(i) == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && i >= from && text.at(i) == ch)
            return i;
    }
    return -1;
}

QString CutUtf8(const QString& text, int maxBytes) {
    // One UTF-16 unit takes at most three UTF-8 bytes, so text with size*3 within the budget fits
    // whole; for example, 10 units with maxBytes 30.
    if (text.size() * 3 <= maxBytes)
        return text;
    int bytes = 0;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        const char32_t code = text.at(i).unicode();
        int units = 1;
        int width = code < 0x80 ? 1 : (code < 0x800 ? 2 : 3);
        // A surrogate pair counts as one four-byte character, so the cut never separates its
        // halves.
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            units = 2;
            width = 4;
        }
        if (bytes + width > maxBytes)
            break;
        bytes += width;
        i += units;
    }
    return text.left(i);
}

bool IsOperatorChar(QChar ch) {
    switch (ch.unicode()) {
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

} // namespace formulatext
