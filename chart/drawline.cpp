/*
 * A floating palette of drawing-tool buttons for a chart. The constructor builds one QToolButton
 * for each index and lays out only the shown ones, three per row. Each click goes through
 * ToolButton2Click, which asks the chart getter for the current chart and then arms a tool, leaves
 * drawing mode, deletes lines or toggles whether lines are shown. m_linesShown is the only state
 * kept between presses.
 */
#include "chart/drawline.h"

#include <QPixmap>
#include <QToolButton>
#include <QWindow>

#include "chart/gp.h"
#include "chart/toolicons.h"
#include "formula/xxline.h"
#include "platform/messagesink.h"

namespace {

// Shown buttons stand in rows of this many, this wide, with this gap between rows.
constexpr int kColumns = 3;
constexpr int kButtonWidth = 43;
constexpr int kRowGap = 6;
constexpr int kMargin = 2;

} // namespace

// Indexes 0, 25, 26 and 27 have fixed captions here; every other index is captioned by
// XXLine::toolCaption.
QString TDrawLine::ButtonCaption(int index) {
    switch (index) {
    case SelectButton:
        return QStringLiteral("请选定");
    case DeleteButton:
        return QStringLiteral("删除画线");
    case HideButton:
        return QStringLiteral("隐藏画线");
    case 27:
        return QStringLiteral("画线信息浏览");
    default:
        return XXLine::toolCaption(index);
    }
}

// Indexes 13, 14, 15, 22, 23 and 27 get a button but stay hidden, so 22 of the 28 buttons are laid
// out.
bool TDrawLine::ButtonShown(int index) {
    switch (index) {
    case 13:
    case 14:
    case 15:
    case 22:
    case 23:
    case 27:
        return false;
    default:
        return index >= 0 && index < ButtonCount;
    }
}

TDrawLine::TDrawLine(ChartGetter chart, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_chart(std::move(chart)) {
    setWindowTitle(QStringLiteral("画线工具"));
    setFixedSize(ClientWidth, ClientHeight);
    move(DesignedLeft, DesignedTop);
    // Counts only visible buttons, so hidden indexes leave no gaps in the grid.
    int shown = 0;
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(QIcon(QPixmap::fromImage(DrawingToolIcon(i))));
        button->setIconSize(QSize(ToolIconSize, ToolIconSize));
        button->setToolTip(ButtonCaption(i));
        button->setAutoRaise(true);
        button->setProperty("Tag", i);
        connect(button, &QToolButton::clicked, this,
                [this, i] { Guarded([this, i] { ToolButton2Click(i); }); });
        m_buttons[static_cast<size_t>(i)] = button;
        if (!ButtonShown(i)) {
            button->setVisible(false);
            continue;
        }
        // The fifth shown button (shown = 4) lands in row 1, column 1, at x = 2 + 43 = 45 and y =
        // 2 + 1 * (25 + 6) = 33. The 22nd lands at y = 2 + 7 * 31 = 219 and ends at 244, inside
        // the client height of 253.
        const int row = shown / kColumns;
        const int column = shown % kColumns;
        button->setGeometry(kMargin + column * kButtonWidth,
                            kMargin + row * (ButtonHeight + kRowGap), kButtonWidth, ButtonHeight);
        ++shown;
    }
}

QToolButton* TDrawLine::Button(int index) const {
    if (index < 0 || index >= ButtonCount)
        return nullptr;
    return m_buttons[static_cast<size_t>(index)];
}

void TDrawLine::ShowOver(QWidget& owner) {
    // Only the transient parent: the palette stays a window of its own and outlives its owner.
    winId();
    if (QWindow* ownerWindow = owner.window()->windowHandle())
        windowHandle()->setTransientParent(ownerWindow);
    show();
    raise();
}

void TDrawLine::ToolButton2Click(int index) {
    // The chart is fetched on every press, so the palette follows whichever chart the getter
    // returns at that moment.
    TGP* chart = m_chart ? m_chart() : nullptr;
    if (chart == nullptr)
        return;
    if (index == SelectButton) {
        chart->LeaveDrawingMode();
    } else if (index == DeleteButton) {
        chart->DeleteLinesCommand();
    } else if (index == HideButton) {
        // The flag flips before the chart is told, so LinesShown() always matches the last request
        // sent to it.
        m_linesShown = !m_linesShown;
        chart->ShowDrawnLines(m_linesShown);
    } else if (index >= 1 && index <= XXLine::LastToolKind) {
        chart->ArmDrawingTool(index, ButtonCaption(index));
    }
}
