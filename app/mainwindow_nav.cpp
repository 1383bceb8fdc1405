// The navigation bar's groups: which item labels and pictures each header shows.

#include "mainwindow.h"

#include <QLabel>

namespace {

// Converts each UTF-16 literal to a QString and keeps the given order, so the captions keep the
// order in which the switch below lists them.
QStringList Captions(std::initializer_list<const char16_t*> items) {
    QStringList list;
    for (const char16_t* item : items)
        list.append(QString::fromUtf16(item));
    return list;
}

} // namespace

// Only groups 0 to 6 have captions. Any other value returns before a header or item is touched, so
// the bar keeps what it showed. Group 0 gets 股票行情 at index 1 only when StockEdition is 1, which
// makes eight captions instead of seven.
void TForm1::ShowNavGroup(int group) {
    QLabel* const headers[] = {topb1, topb2, topb3, topb4, topb5, topb6, topb8};
    QStringList items;
    switch (group) {
    case 0:
        items = Captions({u"贵金属行情", u"分时/K线", u"操盘手分析", u"常规分析", u"画线工具",
                          u"财经日历", u"公司介绍"});
        if (StockEdition == 1)
            items.insert(1, QStringLiteral("股票行情"));
        break;
    case 1:
        items = Captions({u"1分钟", u"5分钟", u"15分钟", u"30分钟", u"60分钟", u"240分钟", u"日线",
                          u"周线", u"月线"});
        break;
    case 2:
        items = Captions({u"行情研判", u"机构观点"});
        break;
    case 3:
        items = Captions({u"直播室", u"微博", u"公开课", u"活动"});
        break;
    case 4:
        items = Captions({u"在线开户", u"委托交易"});
        break;
    case 5:
        items = Captions({u"公司网站", u"电话帮助", u"关于..."});
        break;
    case 6:
        items = Captions(
            {u"支撑压力线", u"趋势操盘线", u"操盘提示线", u"波段共振", u"精确抄底", u"多空预警"});
        break;
    default:
        return;
    }
    for (int i = 0; i < 7; ++i)
        headers[i]->setVisible(i == group);
    // The first group keeps nine labels (the last ones without caption) on eight pictures.
    const int labels = group == 0 ? 9 : static_cast<int>(items.size());
    const int pictures = group == 0 ? 8 : static_cast<int>(items.size());
    for (int i = 0; i < 10; ++i) {
        QLabel* item = lb[static_cast<size_t>(i)];
        item->setText(i < items.size() ? items[i] : QString());
        item->setVisible(i == 0 || i < labels);
        bimg[static_cast<size_t>(i)]->setVisible(i == 0 || i < pictures);
    }
    HighlightNav();
}

// Only the item whose text equals SelectedNav turns yellow, and all others are white. An empty
// SelectedNav highlights nothing, so captionless labels never match.
void TForm1::HighlightNav() {
    for (QLabel* item : lb) {
        QPalette palette = item->palette();
        const bool selected = !SelectedNav.isEmpty() && item->text() == SelectedNav;
        palette.setColor(QPalette::WindowText, selected ? QColor(0xFF, 0xFF, 0x00) : Qt::white);
        item->setPalette(palette);
    }
}
