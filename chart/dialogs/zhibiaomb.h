#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include "chart/templatelist.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The modal "指标模板管理" window: lists the templates of the template list file, renames
// them (kept until 确定) and deletes them (written at once). An unreadable list file is shown
// empty and never written.
class Tfzhibiaomb : public QDialog {
    Q_OBJECT
public:
    // Designed client size and bottom bar, in pixels.
    static constexpr int ClientWidth = 531;
    static constexpr int ClientHeight = 413;
    static constexpr int BarHeight = 42;
    static constexpr int ContentColumnWidth = 400;

    // The owner is the chart; `listPath` is the template list file.
    explicit Tfzhibiaomb(QWidget* owner, const QString& listPath = TemplateListPath);

    // Reads the list file into the grid; runs when the window is first shown.
    void FormShow();
    // Remembers the clicked row.
    void StringGrid1Click();
    // 更名: the picked row takes Edit1's trimmed text as its name; a blank name, or one holding
    // ',', CR or LF, is refused with "请输入要更改的名称".
    void Button1Click();
    // 删除: removes the current row and writes the list at once.
    void Button2Click();
    // 确定: writes the list and closes with Accepted.
    void Button3Click();
    // 取消: closes with Rejected; renames not written are lost.
    void Button4Click();
    // Writes the grid's rows with a name to the list file, replacing it; nothing when the file
    // could not be read. False when nothing was written.
    bool SaveTemplates();

    // The grid's rows, in order.
    QList<TemplateRow> Rows() const;
    // Grid row of the last click; -1 before any and after a delete.
    int SelectedRow = -1;

    QTableWidget* StringGrid1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addRow(const TemplateRow& row);

    QString m_listPath;
    bool m_writable = true;
    bool m_shown = false;
};
