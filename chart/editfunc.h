#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QDialog>
#include <QString>

#include "chart/editfunc_text.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class TGS;

// The modal formula editor "公式编辑器": shows a formula text split into name, description,
// main-pane switch, INPUT rows, body and notes, lists the functions with their help, and on
// saving joins the parts again and closes with Accepted only when the result compiles.
class TEditFunc1 : public QDialog {
    Q_OBJECT
public:
    static constexpr int DesignedWidth = 752;
    static constexpr int DesignedHeight = 584;
    static constexpr int RowsPerPage = 4;
    static constexpr int StatusPanels = 5;

    // `owner` (may be null) becomes the parent; the dialog is centred on it.
    explicit TEditFunc1(QWidget* owner = nullptr);
    ~TEditFunc1() override;

    // The text the caller put into Memo1 before showing; after an accepted save the whole
    // joined formula text.
    QString FormulaText() const;
    void SetFormulaText(const QString& text);
    // The name field (the formula name the caller saves under).
    QString FormulaName() const;

    // Fills the function list from the editor's own program object.
    void FormCreate();
    // Splits Memo1's text into the fields; runs when the window is first shown.
    void FormShow();
    // Save: checks the name, joins the fields, compiles, hands the text to `Save`; Accepted on
    // success, else a message and the window stays open with its fields as they were.
    void FlatGP4Click();
    // Writes the joined text under the name field's name; false when it could not be written.
    // Unset: saving only closes the window.
    std::function<bool(const QString& text, const QString& name)> Save;
    // Closes with the result Rejected.
    void SpeedButton1Click();
    // Shows the help of the selected function in Memo2.
    void FuncListClick();
    // Removes every line of Memo1 that begins with `key`.
    void deletekey(const QString& key);
    // Caret line and column (from 1) into panels 0 and 1 of the status bar.
    void Memo1Change();

    QLineEdit* e_Name = nullptr;
    QLineEdit* Title = nullptr;
    QCheckBox* drawk = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    std::array<QLineEdit*, FormulaParts::MaxParamRows> le_c{};
    std::array<QLineEdit*, FormulaParts::MaxParamRows> ed_min{};
    std::array<QLineEdit*, FormulaParts::MaxParamRows> ed_max{};
    std::array<QLineEdit*, FormulaParts::MaxParamRows> ed_default{};
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QListWidget* FuncList = nullptr;
    QStatusBar* sb1 = nullptr;
    std::array<QLabel*, StatusPanels> StatusLabels{};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildParamPage(int firstRow);

    std::unique_ptr<TGS> m_program;
    QString m_notes;
    bool m_splitDone = false;
};
