/*
 * Builds a dialog that lists indicator templates (name and content) from the file at the list
 * path. The rows load on the first show only. Rename changes only the grid, and the file picks it
 * up on OK. Delete removes the current row and writes the file at once, so Cancel cannot undo a
 * delete. If the file was read as unreadable, the dialog never writes to it. Clicking a cell
 * records SelectedRow, which rename uses.
 */
#include "chart/dialogs/zhibiaomb.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "chart/modalrunner.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

const QString kNameMissing = QStringLiteral("请输入要更改的名称");
constexpr int kFontPixels = 12;
constexpr int kControlTop = 13;
constexpr int kEditLeft = 80;
constexpr int kEditWidth = 94;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonLefts[] = {184, 272, 360, 448};

} // namespace

Tfzhibiaomb::Tfzhibiaomb(QWidget* owner, const QString& listPath)
    : QDialog(owner), m_listPath(listPath) {
    setWindowTitle(QStringLiteral("指标模板管理"));
    setFont(DialogFont(kFontPixels));
    resize(ClientWidth, ClientHeight);

    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("模板名称"), QStringLiteral("组成内容")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(1, ContentColumnWidth);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(BarHeight);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setGeometry(kEditLeft, kControlTop, kEditWidth, kButtonHeight);
    const QString captions[] = {QStringLiteral("更名"), QStringLiteral("删除"),
                                QStringLiteral("确定"), QStringLiteral("取消")};
    // Pointers to the member fields let the loop store each new button in Button1..Button4.
    QPushButton** buttons[] = {&Button1, &Button2, &Button3, &Button4};
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = new QPushButton(captions[i], Panel1);
        button->setGeometry(kButtonLefts[i], kControlTop, kButtonWidth, kButtonHeight);
        // Enter in the name field must not press a button.
        button->setAutoDefault(false);
        *buttons[i] = button;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(Panel1);

    // Every handler runs inside Guarded, the same wrapper the first-show load uses.
    connect(StringGrid1, &QTableWidget::cellClicked, this,
            [this] { Guarded([this] { StringGrid1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { Guarded([this] { Button4Click(); }); });
}

void Tfzhibiaomb::addRow(const TemplateRow& row) {
    const int r = StringGrid1->rowCount();
    StringGrid1->insertRow(r);
    StringGrid1->setItem(r, 0, new QTableWidgetItem(row.Name));
    StringGrid1->setItem(r, 1, new QTableWidgetItem(row.Content));
}

void Tfzhibiaomb::FormShow() {
    StringGrid1->setRowCount(0);
    const TemplateFile file = ReadTemplateFile(m_listPath);
    // Any other read state, including a file that does not exist yet, leaves saving allowed.
    m_writable = file.State != TemplateFileState::Unreadable;
    for (const TemplateRow& row : ParseTemplateRows(file.Text))
        addRow(row);
}

void Tfzhibiaomb::StringGrid1Click() {
    SelectedRow = StringGrid1->currentRow();
}

void Tfzhibiaomb::Button1Click() {
    const QString name = TrimBlanks(Edit1->text());
    // The name is checked before the row, so an invalid name is reported even when no row is
    // selected.
    if (!IsTemplateName(name)) {
        Messages().ShowMessage(kNameMissing);
        Edit1->setFocus();
        return;
    }
    // SelectedRow comes from the last click, not from the current row. The check also covers a
    // click before any rows are loaded.
    if (SelectedRow < 0 || SelectedRow >= StringGrid1->rowCount())
        return;
    // Only the grid cell changes here. The name reaches the file on OK, or with the next delete.
    StringGrid1->item(SelectedRow, 0)->setText(name);
    Edit1->clear();
}

void Tfzhibiaomb::Button2Click() {
    // Delete uses the grid's current row rather than SelectedRow.
    const int row = StringGrid1->currentRow();
    if (row < 0 || row >= StringGrid1->rowCount())
        return;
    StringGrid1->removeRow(row);
    // The rows below the removed one move up. Clearing the selection stops a later rename from
    // hitting the row that took its place.
    SelectedRow = -1;
    SaveTemplates();
}

void Tfzhibiaomb::Button3Click() {
    SaveTemplates();
    done(QDialog::Accepted);
}

void Tfzhibiaomb::Button4Click() {
    done(QDialog::Rejected);
}

bool Tfzhibiaomb::SaveTemplates() {
    // SaveTemplates returns false when the file must not be written. Callers ignore the result.
    if (!m_writable)
        return false;
    // A failed write is not reported: the file keeps its previous content.
    return WriteTemplateFile(TemplateRowsText(Rows()), m_listPath);
}

QList<TemplateRow> Tfzhibiaomb::Rows() const {
    QList<TemplateRow> rows;
    for (int r = 0; r < StringGrid1->rowCount(); ++r) {
        const QTableWidgetItem* name = StringGrid1->item(r, 0);
        const QTableWidgetItem* content = StringGrid1->item(r, 1);
        // A cell without an item is saved as an empty text.
        rows.append({name != nullptr ? name->text() : QString(),
                     content != nullptr ? content->text() : QString()});
    }
    return rows;
}

void Tfzhibiaomb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guarded([this] {
        // The rows load only once. Showing the dialog again keeps renames that are not yet saved
        // instead of reloading the file.
        if (m_shown)
            return;
        m_shown = true;
        FormShow();
    });
}
