#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QWidget;

// The caption of the usage-notes window for a pane's formula file: the path followed directly
// by "指标用法"; a formula set from text (empty path) gives "指标用法" alone.
QString UsageNotesCaption(const QString& formulaPath);

// The "指标用法" window: a memo with a formula's usage notes, one note a line, above an empty
// bar. It has no buttons; closing it gives Rejected.
class TNotes : public QDialog {
    Q_OBJECT
public:
    // Designed size, in pixels.
    static constexpr int DesignWidth = 353;
    static constexpr int DesignHeight = 263;
    static constexpr int BarHeight = 33;

    // The owner is the chart. The memo starts empty.
    explicit TNotes(QWidget* owner);

    // Replaces the memo's lines.
    void SetNoteLines(const QStringList& lines);
    // The memo's lines; empty when the memo is.
    QStringList NoteLines() const;
    QPlainTextEdit* Memo() const { return m_memo; }

private:
    QPlainTextEdit* m_memo = nullptr;
};
