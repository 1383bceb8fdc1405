// The information panel: the feed poll, the news and calendar answers and the grid news_list.

#include "mainwindow.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "app/feeds.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// The slots index NewsContents, NewsLines and ContentSlots. CurrentTab is "1" for the brand tab,
// "2" for the live tab and "-1" for the calendar.
constexpr int kNewsPollMs = 30000;
constexpr int kBrandSlot = 1;
constexpr int kLiveSlot = 2;
// The news column leaves this much of the grid for its scroll bar.
constexpr int kNewsColumnMargin = 25;
const QString kCalendarTab = QStringLiteral("-1");

// For example, 3 gives 实时资讯(3).
QString LiveCaption(int unread) {
    return QStringLiteral("实时资讯(") % QString::number(unread) % u')';
}

// The grid's hint text is plain text: it is escaped into a rich-text hint, which also wraps.
QString PlainHint(const QString& text) {
    // For example, a<b followed by a newline and c becomes <qt>a&lt;b<br>c</qt>. The <qt> tag
    // makes the tooltip rich text.
    return QStringLiteral("<qt>") % text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) %
           QStringLiteral("</qt>");
}

void SelectedLook(QLabel* selected, QLabel* unselected, bool on) {
    selected->setVisible(on);
    unselected->setVisible(!on);
}

} // namespace

// The timer is stopped during the blocking checks so that ticks cannot pile up, then restarted
// with the 30-second interval. The stamps are indexed by the Feed value, so their order has to
// follow the enum. The stored stamp changes before the request is sent, whatever that request
// returns. If a close happens during a check, the method returns without restarting either timer.
void TForm1::newslistTimer() {
    newslist->stop();
    newslist->setInterval(kNewsPollMs);
    QString* const stamps[] = {&BrandStamp, &LiveStamp, &CalendarStamp};
    for (const Feed feed : kFeeds) {
        QString& stored = *stamps[static_cast<int>(feed)];
        const QString stamp =
            TrimBlanks(HttpGetSync(FeedCheckUrl(InfoServer, feed, QDateTime::currentDateTime())));
        if (Closing())
            return;
        if (StampAsksForFeed(feed, stored, stamp)) {
            stored = stamp;
            HttpGetAsync(FeedUrl(InfoServer, feed, QDateTime::currentDateTime()));
        }
    }
    timer_newsbuttom->start();
    newslist->start();
}

// Items whose line was already read are left out of NewsLines, but every item's content is still
// added to NewsContents and ContentSlots.
void TForm1::ParseBrandNews(const QString& body) {
    // An answer without an item (a page that is not news) keeps the lines shown.
    const QList<NewsItem> items = ParseNewsItems(body);
    if (items.isEmpty())
        return;
    NewsContents[kBrandSlot]->Clear();
    NewsLines[kBrandSlot]->Clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString line = NewsLine(items[i]);
        if (!ReadNews.contains(line))
            NewsLines[kBrandSlot]->Add(line);
        NewsContents[kBrandSlot]->Add(items[i].Content);
        ContentSlots[kBrandSlot][i] = items[i].Content;
    }
    // While the calendar tab is shown, it is only redrawn. Otherwise the grid switches to the live
    // tab, even for a brand answer.
    if (CurrentTab == kCalendarTab) {
        Label4Click();
        return;
    }
    CurrentTab = QStringLiteral("2");
    FillNewsGrid(2);
}

// Unlike the brand feed, every line is kept, and only unread lines are counted. For example, five
// items with two already read give 3.
void TForm1::ParseLiveNews(const QString& body) {
    const QList<NewsItem> items = ParseNewsItems(body);
    if (items.isEmpty())
        return;
    UnreadCount = 0;
    NewsContents[kLiveSlot]->Clear();
    NewsLines[kLiveSlot]->Clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString line = NewsLine(items[i]);
        if (!ReadNews.contains(line))
            ++UnreadCount;
        NewsLines[kLiveSlot]->Add(line);
        ContentSlots[kLiveSlot][i] = items[i].Content;
    }
    if (CurrentTab == kCalendarTab) {
        Label4Click();
        return;
    }
    CurrentTab = QStringLiteral("2");
    FillNewsGrid(2);
}

// Only a body holding a calendar block replaces CalendarText, and it is drawn at once only when
// the calendar tab is shown.
void TForm1::StoreCalendar(const QString& body) {
    if (!HoldsCalendarBlock(body))
        return;
    CalendarText = body;
    if (CurrentTab == kCalendarTab)
        Label4Click();
}

// Tab 1 reads the brand slot, and any other tab reads the live slot. The column is the grid width
// minus 25, but never below 0, so a 300-pixel grid gives 275. Hints always come from the live
// contents for the same row.
void TForm1::FillNewsGrid(int tab) {
    CurrentTab = QString::number(tab);
    Label7->setText(LiveCaption(UnreadCount));
    news_list->clear();
    BrandLinks->Clear();
    news_list->horizontalHeader()->hide();
    news_list->setColumnCount(1);
    news_list->setRowCount(kNewsGridRows);
    news_list->setColumnWidth(0, std::max(0, news_list->width() - kNewsColumnMargin));
    const StringList& lines = *NewsLines[static_cast<size_t>(tab == 1 ? kBrandSlot : kLiveSlot)];
    for (int row = 0; row < kNewsGridRows; ++row) {
        if (row >= lines.Count()) {
            // The brand tab stops at its first missing line, before the ticker takes the rows.
            if (tab == 1)
                return;
            break;
        }
        auto* item = new QTableWidgetItem(lines[row]);
        const QString hint = news_listGetCellHint(row);
        if (!hint.isEmpty())
            item->setToolTip(PlainHint(hint));
        news_list->setItem(row, 0, item);
        if (tab == 1)
            BrandLinks->Add(NewsContents[kBrandSlot]->Strings(row));
    }
    TickerText.clear();
    // The ticker joins every grid row, each preceded by a space, and a row without an item adds
    // just the space.
    for (int row = 0; row < news_list->rowCount(); ++row) {
        const QTableWidgetItem* item = news_list->item(row, 0);
        TickerText += u' ' % (item ? item->text() : QString());
    }
    buttom_news->setText(TickerText);
}

void TForm1::Label7Click() {
    SelectedLook(nb_2s, nb_2b, true);
    SelectedLook(nb_1s, nb_1b, false);
    CurrentTab = QStringLiteral("2");
    FillNewsGrid(2);
}

// Switching to the brand tab sets CurrentTab to "1" inside FillNewsGrid.
void TForm1::Label5Click() {
    SelectedLook(nb_3s, nb_3b, true);
    SelectedLook(nb_2s, nb_2b, false);
    SelectedLook(nb_1s, nb_1b, false);
    // Nothing shows the brand tab's pictures.
    nb_3s->hide();
    nb_3b->hide();
    FillNewsGrid(1);
}

// The calendar gets its headers from CalendarColumns, and a width of zero or less falls back to
// the header's default size. Each row fills seven cells, and only the importance cell is coloured
// and centred, and only when ImportanceColour gives a colour.
void TForm1::Label4Click() {
    SelectedLook(nb_1s, nb_1b, true);
    SelectedLook(nb_2s, nb_2b, false);
    CurrentTab = kCalendarTab;
    news_list->clear();
    const QList<CalendarColumn> columns = CalendarColumns();
    news_list->setColumnCount(static_cast<int>(columns.size()));
    news_list->setRowCount(0);
    QStringList headers;
    for (const CalendarColumn& column : columns)
        headers << column.Header;
    news_list->setHorizontalHeaderLabels(headers);
    news_list->horizontalHeader()->show();
    for (int i = 0; i < columns.size(); ++i) {
        news_list->setColumnWidth(i, columns[i].Width > 0
                                         ? columns[i].Width
                                         : news_list->horizontalHeader()->defaultSectionSize());
    }
    const QList<CalendarRow> rows = ParseCalendar(CalendarText);
    news_list->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const CalendarRow& row = rows[r];
        const QString cells[] = {row.Date,   row.Time,  row.Event, row.Importance,
                                 row.Before, row.After, row.Actual};
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 3) {
                if (const auto colour = ImportanceColour(cells[c])) {
                    item->setForeground(*colour);
                    item->setTextAlignment(Qt::AlignCenter);
                }
            }
            news_list->setItem(r, c, item);
        }
    }
}

// The calendar tab and a negative row are ignored. On the brand tab the row's link opens if there
// is one. Otherwise the live content shows, and its line is marked read only once, which lowers
// the unread count by one.
void TForm1::news_listDblClick(int row) {
    if (CurrentTab == kCalendarTab || row < 0)
        return;
    if (CurrentTab == u"1") {
        if (row < BrandLinks->Count())
            OpenExternal(BrandLinks->Strings(row));
        return;
    }
    const QString content = ContentSlots[kLiveSlot].value(row);
    if (content.isEmpty())
        return;
    Messages().ShowMessage(content);
    const QTableWidgetItem* item = news_list->item(row, 0);
    const QString line = item ? item->text() : QString();
    if (!ReadNews.contains(line)) {
        ReadNews += line;
        --UnreadCount;
        Label7->setText(LiveCaption(UnreadCount));
    }
}

// Empty on the calendar tab. A row with no content in the live slot also gives an empty hint,
// because value returns an empty string for it.
QString TForm1::news_listGetCellHint(int row) const {
    if (CurrentTab == kCalendarTab)
        return QString();
    return TrimBlanks(ContentSlots[kLiveSlot].value(row));
}

// A release on a tab's label or on either of its pictures selects that tab. The filter always
// returns false, so the widgets still get the event.
bool TForm1::newsEvent(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    if (watched == Label7 || watched == nb_2b || watched == nb_2s)
        Label7Click();
    else if (watched == Label4 || watched == nb_1b || watched == nb_1s)
        Label4Click();
    else if (watched == Label5 || watched == nb_3b || watched == nb_3s)
        Label5Click();
    return false;
}
