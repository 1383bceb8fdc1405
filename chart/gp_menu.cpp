// The chart's context menu: its item tree, the command of every item and the check marks.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "chart/gp.h"
#include "chart/imagefiles.h"
#include "platform/messagesink.h"
#include "platform/stringlist.h"

namespace {

// Tag ranges of the sub-menu items.
constexpr int kWindowsTag = 6000;
// A sub-menu item's tag is its range base plus its value: window count 3 is 6003 and period 4 is
// 7004. Top items use small tags from 1 and the settings items use 0, so inRange tells a sub-menu
// command from one matched by caption.
constexpr int kPeriodTag = 7000;
constexpr int kIndicatorTag = 8000;
constexpr int kRangeSize = 1000;
// The first indicator tab that is an indicator ("指标" and "模板" come before it).
constexpr int kFirstIndicatorTab = 2;

// MenuCommand finds each of these by its text, so a caption changed here has to change there as
// well.
const char* const kSettings[] = {"显示光标", "显示指标栏", "显示信息板", "切换分时图", "分时全高",
                                 "分时全宽", "显示上边",   "显示下边",   "显示右边",   "显示左边"};
const char* const kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

// These four captions are the checkable items, and both UpdateMenuChecks and MenuCommand match
// them by their text.
const QString kHigh = QStringLiteral("高清图像");
const QString kBar3d = QStringLiteral("立体图");
const QString kBars = QStringLiteral("普通K线");
const QString kAmerican = QStringLiteral("美国线");
const QString kSavedTo = QStringLiteral("保存到:");

// A half-open range: base 6000 covers tags 6000 to 6999.
bool inRange(int tag, int base) {
    return tag >= base && tag < base + kRangeSize;
}

} // namespace

// Builds the menu on the first call and returns that same menu afterwards. Every action,
// separators and sub-menu headings included, is tagged and kept in MenuItems while slots last;
// only plain items are connected to MenuCommand.
QMenu* TGP::ContextMenu() {
    if (ChartMenu != nullptr)
        return ChartMenu;
    ChartMenu = new QMenu(this);
    int slot = 0;
    const auto record = [this, &slot](QAction* item, int tag) {
        item->setData(tag);
        if (slot < MenuSlots)
            MenuItems[static_cast<size_t>(slot++)] = item;
        if (!item->isSeparator() && item->menu() == nullptr)
            connect(item, &QAction::triggered, this,
                    [this, item] { Guarded([this, item] { MenuCommand(item); }); });
    };
    const auto add = [&](QMenu* menu, const QString& caption, int tag) {
        // A caption of "-" makes a separator in place of an action.
        QAction* item = caption == QLatin1String("-") ? menu->addSeparator()
                                                      : menu->addAction(caption);
        record(item, tag);
        return item;
    };
    const auto sub = [&](const QString& caption, int tag) {
        QMenu* menu = ChartMenu->addMenu(caption);
        record(menu->menuAction(), tag);
        return menu;
    };

    const char* const top[] = {"指标用法注释", "调整指标参数", "显隐主图指标", "修改指标公式", "-",
                               "高清图像",     "立体图",       "保存指标画面", "保存整个画面",
                               "保存到粘贴板", "-",            "普通K线",      "美国线",       "-"};
    // The top items take tags 1 to 14 in order, and the four sub-menu headings then take 15 to 18.
    int tag = 1;
    for (const char* caption : top) {
        QAction* item = add(ChartMenu, QString::fromUtf8(caption), tag++);
        const QString text = item->text();
        item->setCheckable(text == kHigh || text == kBar3d || text == kBars || text == kAmerican);
    }
    QMenu* settings = sub(QStringLiteral("部分设置"), tag++);
    for (const char* caption : kSettings)
        add(settings, QString::fromUtf8(caption), 0);
    QMenu* indicators = sub(QStringLiteral("技术指标"), tag++);
    const StringList tabs(IndicatorTabText);
    // Indicator items are tagged 8000 plus their tab index, so the first has tag 8002.
    for (int i = kFirstIndicatorTab; i < tabs.Count(); ++i)
        add(indicators, tabs[i], kIndicatorTag + i);
    QMenu* periods = sub(QStringLiteral("分析周期"), tag++);
    // Nine periods take tags 7001 to 7009, and MenuCommand casts the tag minus the base to
    // TWeekStyle.
    for (int p = 1; p <= 9; ++p)
        add(periods, PeriodCaption(p), kPeriodTag + p);
    QMenu* windows = sub(QStringLiteral("窗口个数"), tag++);
    // kNumerals holds ten captions, so MaxWindows must stay at 10 or below; k % 10 turns the tenth
    // item's key into Alt+0.
    for (int k = 1; k <= MaxWindows; ++k) {
        QAction* item = add(windows, QString::fromUtf8(kNumerals[k - 1]) + QStringLiteral("个窗口"),
                            kWindowsTag + k);
        item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_0 + k % 10)));
        // The keys themselves are the keyboard handler's; the menu only shows them.
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    return ChartMenu;
}

void TGP::PopupContextMenu(const QPoint& at) {
    // Does nothing while ShowMenu is off; the marks are refreshed before every popup.
    if (!ShowMenu)
        return;
    QMenu* menu = ContextMenu();
    UpdateMenuChecks();
    menu->popup(mapToGlobal(at));
}

void TGP::UpdateMenuChecks() {
    // Builds the menu first if needed. The high-image mark follows the current pane only, and the
    // two K-line style marks both follow KStyle, so at most one of those two is checked.
    ContextMenu();
    const TGS* pane = CurrentPane();
    for (QAction* item : MenuItems) {
        if (item == nullptr)
            continue;
        const QString caption = item->text();
        if (caption == kHigh)
            item->setChecked(pane->High);
        else if (caption == kBar3d)
            item->setChecked(ShowBar3d);
        else if (caption == kBars)
            item->setChecked(KLineData->KStyle == TKStyple::ksBar);
        else if (caption == kAmerican)
            item->setChecked(KLineData->KStyle == TKStyple::ksAmericia);
    }
}

// Routes an item by tag range first, then by its caption. The Checks guard refreshes every mark
// when the method returns, whichever branch ran.
void TGP::MenuCommand(QAction* item) {
    if (item == nullptr)
        return;
    const QString caption = item->text();
    const int tag = item->data().toInt();
    TGS* pane = CurrentPane();
    // A checkable item toggles itself when clicked; its mark follows the chart's state instead.
    struct Checks {
        TGP* chart;
        ~Checks() { Guarded([this] { chart->UpdateMenuChecks(); }); }
    } checks{this};
    const auto is = [&caption](const char* text) { return caption == QString::fromUtf8(text); };
    const QString folder =
        ImageFolder.isEmpty() ? QCoreApplication::applicationDirPath() : ImageFolder;

    // Tested apart from the chain below; its tag is 3, which lies in no range, and its caption
    // matches no other branch, so the chain then does nothing.
    if (is("显隐主图指标")) {
        Panes[0]->ShowIndicator = !Panes[0]->ShowIndicator;
        Paint();
    }
    // Choosing a window count also reports csWins with that count through OnChange.
    if (inRange(tag, kWindowsTag)) {
        SetTechWindows(tag - kWindowsTag);
        if (OnChange)
            OnChange(this, TChangeStatus::csWins, QString::number(tag - kWindowsTag));
    } else if (inRange(tag, kPeriodTag)) {
        SetZhouQi(static_cast<TWeekStyle>(tag - kPeriodTag));
    } else if (inRange(tag, kIndicatorTag)) {
        // An indicator is loaded by its caption into the current pane.
        LoadFormulaIntoPane(pane, caption);
        Paint();
    } else if (is("切换分时图")) {
        SetShowFs(!ShowFs);
    } else if (is("显示光标")) {
        SetShowCursor(!GetShowCursor());
    } else if (is("显示指标栏")) {
        SetShowTab(!ShowTab);
    } else if (is("分时全高")) {
        SetFsAll(!GetFsAll());
    } else if (is("分时全宽")) {
        SetFsFull(!GetFsFull());
    } else if (is("显示信息板")) {
        SetShowBoard(!ShowBoard);
    } else if (is("显示上边")) {
        SetShowTop(!ShowTop);
    } else if (is("显示下边")) {
        SetShowBottom(!ShowBottom);
    } else if (is("显示左边")) {
        SetShowLeft(!ShowLeft);
    } else if (is("显示右边")) {
        SetShowRight(!ShowRight);
    } else if (is("调整指标参数")) {
        AdjustParameters();
    } else if (is("指标用法注释")) {
        ShowUsageNotes();
    } else if (caption == kBar3d) {
        SetShowBar3d(!ShowBar3d);
    } else if (is("修改指标公式")) {
        EditFormula();
    } else if (caption == kHigh) {
        // Only the current pane; the High property sets every pane.
        pane->High = !pane->High;
        // The mark is set here directly, and Checks sets it again from the same pane on return.
        item->setChecked(pane->High);
        Paint();
    } else if (is("保存到粘贴板")) {
        CopyToClipboard();
    } else if (is("保存指标画面")) {
        // Images go to ImageFolder, or to the application's folder when that is empty, under a
        // name made from the instrument's name and label, and the path is then shown.
        const QString file = PaneImageFileName(folder, StkName, StkLabel);
        SavePaneImage(file);
        Messages().ShowMessage(kSavedTo + file);
    } else if (is("保存整个画面")) {
        const QString file = WholeImageFileName(folder, StkName, StkLabel);
        SaveWholeImage(file);
        Messages().ShowMessage(kSavedTo + file);
    } else if (caption == kBars) {
        KLineData->KStyle = TKStyple::ksBar;
        Paint();
    } else if (caption == kAmerican) {
        KLineData->KStyle = TKStyple::ksAmericia;
        Paint();
    }
}
