/*
 * Builds the usage-notes dialog: a frameless memo with an always-visible vertical scroll bar above
 * a fixed-height empty bar, with no margins or spacing. It converts between the memo's text and a
 * list of lines.
 */
#include "chart/notes.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "chart/modalrunner.h"

namespace {

constexpr int kFontPixels = 12;
constexpr int kMemoFontPixels = 14;

} // namespace

QString UsageNotesCaption(const QString& formulaPath) {
    return formulaPath + QStringLiteral("指标用法");
}

TNotes::TNotes(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("指标用法"));
    setFont(DialogFont(kFontPixels));
    resize(DesignWidth, DesignHeight);

    m_memo = new QPlainTextEdit(this);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setFont(DialogFont(kMemoFontPixels));
    auto* bar = new QWidget(this);
    bar->setFixedHeight(BarHeight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_memo);
    layout->addWidget(bar);
}

void TNotes::SetNoteLines(const QStringList& lines) {
    m_memo->setPlainText(lines.join(u'\n'));
}

// An empty memo gives no lines rather than one empty line; otherwise splitting on '\n' keeps empty
// lines, so "a\n\nb" gives three.
QStringList TNotes::NoteLines() const {
    const QString text = m_memo->toPlainText();
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}
