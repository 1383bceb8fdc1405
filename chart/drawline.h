#pragma once

#include <array>
#include <functional>

#include <QWidget>

class QToolButton;
class TGP;

// The drawing-tool palette "画线工具": a small stay-on-top tool window with one button per tool.
// A tool button arms the target chart for placing a line of that kind; "请选定" leaves drawing
// mode, "删除画线" deletes the selected line (or, asked, all lines), "隐藏画线" hides or shows
// the lines. Closing the palette only hides it.
class TDrawLine : public QWidget {
    Q_OBJECT
public:
    // Buttons by index: 0 select, 1..24 the tools (XXLine kinds), 25 delete, 26 hide/show, 27
    // line information (hidden, does nothing).
    static constexpr int ButtonCount = 28;
    static constexpr int SelectButton = 0;
    static constexpr int DeleteButton = 25;
    static constexpr int HideButton = 26;
    static constexpr int ClientWidth = 133;
    static constexpr int ClientHeight = 253;
    static constexpr int ButtonHeight = 25;
    // Where the palette first shows on the screen.
    static constexpr int DesignedLeft = 955;
    static constexpr int DesignedTop = 138;

    // The chart the buttons act on, asked at every press; nullptr: the buttons do nothing.
    using ChartGetter = std::function<TGP*()>;

    // A palette with no owner window acting on the chart `chart` returns; not shown yet.
    explicit TDrawLine(ChartGetter chart, QWidget* parent = nullptr);

    // Caption of button `index`; '' outside 0..27.
    static QString ButtonCaption(int index);
    // Whether button `index` is shown (the tools without geometry and line information are not).
    static bool ButtonShown(int index);

    // Shows the palette over `owner`'s window and raises it: transient for that window, so a
    // window manager keeps it above the window also when that one fills the screen.
    void ShowOver(QWidget& owner);
    // A press on button `index`, as its click does.
    void ToolButton2Click(int index);
    QToolButton* Button(int index) const;
    // State of the hide/show button: true after creation.
    bool LinesShown() const { return m_linesShown; }

private:
    ChartGetter m_chart;
    std::array<QToolButton*, ButtonCount> m_buttons{};
    bool m_linesShown = true;
};
