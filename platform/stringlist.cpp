/*
 * Keeps the lines in one QList; indexed access, insertion and deletion check bounds and throw
 * std::out_of_range. Name lookups split a line at its first '=' and compare after AsciiLower on
 * both sides. The file methods go through Text and SetText with UTF-8.
 */
#include "stringlist.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "delphi.h"

const QString& StringList::Strings(int i) const {
    if (i < 0 || i >= Count())
        throw std::out_of_range("string list index out of range");
    return m_lines[i];
}

void StringList::SetStrings(int i, const QString& line) {
    if (i < 0 || i >= Count())
        throw std::out_of_range("string list index out of range");
    m_lines[i] = line;
}

int StringList::Add(const QString& line) {
    m_lines.append(line);
    return Count() - 1;
}

// index may equal Count(), which appends.
void StringList::Insert(int index, const QString& line) {
    if (index < 0 || index > Count())
        throw std::out_of_range("string list index out of range");
    m_lines.insert(index, line);
}

void StringList::Delete(int index) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("string list index out of range");
    m_lines.removeAt(index);
}

// Compares whole lines, not names; the first match wins.
int StringList::IndexOf(const QString& line) const {
    const QString key = AsciiLower(line);
    for (int i = 0; i < Count(); ++i)
        if (AsciiLower(m_lines[i]) == key)
            return i;
    return -1;
}

// Every line, the last included, ends with CR LF; an empty list gives an empty string.
QString StringList::Text() const {
    QString out;
    for (const QString& line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// A CR LF pair is one break and a lone CR or LF is one break each, so "a CR LF LF b" gives "a",
// "", "b". A final break adds no empty line, so Text() output reads back to the same lines.
void StringList::SetText(const QString& text) {
    m_lines.clear();
    const int n = static_cast<int>(text.size());
    int start = 0;
    int i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        m_lines.append(text.mid(start));
}

QString StringList::CommaText() const { return m_lines.join(QLatin1Char(',')); }

// For "k=v=w" the name is "k" and ValueFromIndex gives "v=w".
QString StringList::Names(int i) const {
    const QString& line = Strings(i);
    const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
    return eq < 0 ? line : line.left(eq);
}

QString StringList::ValueFromIndex(int i) const {
    const QString& line = Strings(i);
    const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

// Lines without '=' never match, even when the whole line equals name.
int StringList::IndexOfName(const QString& name) const {
    const QString key = AsciiLower(name);
    for (int i = 0; i < Count(); ++i) {
        const QString& line = m_lines[i];
        const int eq = static_cast<int>(line.indexOf(QLatin1Char('=')));
        if (eq >= 0 && AsciiLower(line.left(eq)) == key)
            return i;
    }
    return -1;
}

QString StringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i < 0 ? QString() : ValueFromIndex(i);
}

// Only the first line with the name is replaced or deleted.
void StringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        m_lines[i] = line;
    else
        Add(line);
}

// Cleared before opening, so a failed read leaves the list empty.
bool StringList::LoadFromFile(const QString& path) {
    m_lines.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    SetText(QString::fromUtf8(bytes));
    return true;
}

// QSaveFile replaces the target only on a successful commit, so a failed write leaves the old file
// in place.
bool StringList::SaveToFile(const QString& path) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(Text().toUtf8());
    return f.commit();
}
