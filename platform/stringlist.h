#pragma once

#include <QList>
#include <QString>

// An ordered list of text lines with name=value access, as the terminal's files and replies are
// handled: Text splits on CR, LF and CR LF and joins with CR LF (with a final CR LF); names
// compare ignoring ASCII case.
class StringList {
public:
    StringList() = default;
    explicit StringList(const QString& text) { SetText(text); }

    int Count() const { return static_cast<int>(m_lines.size()); }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    // Line i; throws std::out_of_range outside 0..Count()-1.
    const QString& Strings(int i) const;
    void SetStrings(int i, const QString& line);
    const QString& operator[](int i) const { return Strings(i); }

    int Add(const QString& line);
    void Insert(int index, const QString& line);
    void Delete(int index);
    void Clear() { m_lines.clear(); }
    int IndexOf(const QString& line) const;  // exact match ignoring ASCII case, -1 when absent
    const QList<QString>& Lines() const { return m_lines; }

    QString Text() const;
    void SetText(const QString& text);
    // Lines joined with ',' (no quoting).
    QString CommaText() const;

    // The part before the first '=' of line i (the whole line when it has none).
    QString Names(int i) const;
    // The part after the first '=' of line i (empty when it has none).
    QString ValueFromIndex(int i) const;
    // Index of the first line whose name equals `name` ignoring ASCII case, -1 when none.
    int IndexOfName(const QString& name) const;
    // The value of the first line named `name`, empty when none.
    QString Values(const QString& name) const;
    // Sets the value of `name`, appending name=value when absent; an empty value deletes the line.
    void SetValues(const QString& name, const QString& value);

    // Reads a UTF-8 file (a BOM is skipped); false when it cannot be read (the list is cleared).
    bool LoadFromFile(const QString& path);
    // Writes Text() as UTF-8 atomically; false when the file cannot be written.
    bool SaveToFile(const QString& path) const;

private:
    QList<QString> m_lines;
};
