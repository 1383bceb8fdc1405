#pragma once

#include <array>
#include <functional>

#include <QDialog>
#include <QString>

#include "formula/tgs.h"

class QLabel;
class QSpinBox;
class QWidget;

// The "指标参数调整" dialog: one row (name, value with up-down, range) for each INPUT
// parameter of a formula. Every change of a value rewrites that parameter's line in the formula
// text it holds and hands the whole text to OnFormulaChanged; the owner installs it at once.
// There is no confirm or cancel: closing keeps what was applied.
class TTTiao : public QDialog {
    Q_OBJECT
public:
    // Designed client size and row geometry, in pixels.
    static constexpr int ClientWidth = 238;
    static constexpr int ClientHeight = 229;
    static constexpr int RowPitch = 25;

    // The owner is the chart; the dialog is centred on it.
    explicit TTTiao(QWidget* owner);

    // Creates row `index` (0..TGS::MaxParams-1; others are ignored) for a parameter: its label,
    // its value edit at `current` (held within min..max and 16 bits) and its range label.
    // Building a row rewrites nothing.
    void AddParamRow(const QString& name, int min, int max, int defaultValue, int current,
                     int index);
    // The formula text the rows rewrite (the pane's source).
    void SetFormulaText(const QString& text) { m_text = text; }
    QString FormulaText() const { return m_text; }

    // The controls of row `index`; nullptr for a row not built.
    QLabel* NameLabel(int index) const;
    QSpinBox* ValueEdit(int index) const;
    QLabel* RangeLabel(int index) const;
    // The widget the rows are laid out on (client coordinates of the design).
    QWidget* RowArea() const { return m_area; }

    // Receives the rewritten formula text after each change of a value.
    std::function<void(const QString& text)> OnFormulaChanged;

private:
    struct Row {
        QLabel* name = nullptr;
        QSpinBox* edit = nullptr;
        QLabel* range = nullptr;
        // The parameter's bounds and default as the formula gives them.
        int min = 0;
        int max = 0;
        int defaultValue = 0;
    };
    const Row* row(int index) const;
    // The change handler of every value edit.
    void edChange(int index);

    std::array<Row, TGS::MaxParams> m_rows{};
    QWidget* m_area = nullptr;
    QString m_text;
};
