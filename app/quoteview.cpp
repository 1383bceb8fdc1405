// The quote view and the chart view: switching, opening instruments, mini-chart menus, the
// quote-list tabs and the window's key handlers.

#include "mainwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>

#include "app/popupnotifier.h"
#include "app/zdpfile.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "platform/messagesink.h"

namespace {

// Only the widget's own hidden flag is tested, so a widget inside a hidden parent still counts as
// shown; null counts as not shown.
bool shown(const QWidget* widget) {
    return widget != nullptr && !widget->isHidden();
}

void hideIfShown(QWidget* widget) {
    if (shown(widget))
        widget->hide();
}

// Record `index` of `list`, or null when the number is no row of it.
TStockInfo* recordAt(const TGPLIST* list, int index) {
    if (list == nullptr || index < 0 || index >= list->ListBox->Count())
        return nullptr;
    return list->ListBox->Object(index);
}

// Only ASCII letters, digits and a dot open the code picker; any other character is left to the
// widget that has the focus.
bool isPickerStart(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'.';
}

} // namespace

// True shows the quote panel and hides the chart area (Panel3); false does the reverse and also
// hides the stock list.
void TForm1::ShowQuoteView(bool AShow) {
    mainp->setVisible(AShow);
    Panel3->setVisible(!AShow);
    if (QuoteList != nullptr)
        QuoteList->setVisible(AShow);
    // The mini charts pause while the chart view is up, and their quote and request timers are
    // stopped, so no requests run for panels that are out of sight.
    for (TGP* chart : MiniCharts())
        if (chart != nullptr)
            chart->QuotePaused = !AShow;
    if (!AShow) {
        for (TGP* chart : MiniCharts()) {
            if (chart != nullptr) {
                chart->QuoteTimer.stop();
                chart->RequestTimer.stop();
            }
        }
        hideIfShown(StockList);
        return;
    }
    // The layout is recomputed on every showing: e.g. with mainp at 1200×800, main_up gets a
    // height of 400 and main1, main2, main4 and main5 each get a width of 300.
    main_up->resize(main_up->width(), mainp->height() / 2);
    main1->resize(mainp->width() / 4, main1->height());
    for (AlignPanel* mini : {main2, main4, main5})
        mini->resize(main1->width(), mini->height());
    for (TGP* chart : MiniCharts()) {
        if (chart != nullptr) {
            chart->QuoteTimer.start();
            chart->RequestTimer.start();
        }
    }
    // Up, Down and Enter work in the list at once.
    if (QuoteList != nullptr)
        QuoteList->ListBox->setFocus();
}

// The picker is hidden and key preview is restored before the null checks, so even an empty record
// leaves the window taking keys again.
void TForm1::openRecord(TStockInfo* record, bool viaQuoteList) {
    kb->hide();
    SetKeyPreview(true);
    if (GP1 == nullptr || record == nullptr)
        return;
    SetStockFromRecord(*GP1, *record);
    // Coming from the quote list, the view switches only when that list is visible. Otherwise it
    // switches whenever the chart is hidden, and it skips the tab page's show handler.
    if (viaQuoteList) {
        if (shown(QuoteList)) {
            QuoteList->hide();
            ShowQuoteView(false);
            GP1->show();
            TabSheet4Show();
        }
    } else if (!shown(GP1)) {
        hideIfShown(QuoteList);
        ShowQuoteView(false);
        GP1->show();
    }
    hideIfShown(StockList);
    // The chart's keys (Page Up/Down, Alt + digit) work at once, wherever the focus was.
    if (shown(GP1))
        GP1->setFocus();
}

// An index outside ProductList does nothing; a valid one is also made the list's current row
// before the record opens.
void TForm1::ShowProduct(int AIndex) {
    TStockInfo* record = recordAt(ProductList, AIndex);
    if (record == nullptr)
        return;
    ProductList->ListBox->SetItemIndex(AIndex);
    openRecord(record, true);
}

void TForm1::ShowIndicatorChart(const QString& AName, int APane) {
    if (GP1 == nullptr)
        return;
    // The order matches openRecord: the list is hidden and the chart shown before the views are
    // swapped and the tab page runs its first-show step.
    if (shown(QuoteList)) {
        QuoteList->hide();
        GP1->show();
        ShowQuoteView(false);
        TabSheet4Show();
    }
    hideIfShown(StockList);
    // The named formula is loaded into pane APane, and the web panel is hidden so the chart is not
    // covered.
    GP1->LoadPaneFormula(AName, APane);
    GP1->setFocus();
    webp->hide();
}

void TForm1::SelectPrevProduct() {
    if (QuoteList == nullptr || QuoteList->ListBox->Count() == 0)
        return;
    TGListBox* box = QuoteList->ListBox;
    // The selection wraps to the end: with 5 rows, row 0 or no selection (-1) goes to row 4, and
    // any other row goes back by one.
    box->SetItemIndex(box->ItemIndex() <= 0 ? box->Count() - 1 : box->ItemIndex() - 1);
    GplDblClick();
}

void TForm1::SelectNextProduct() {
    if (QuoteList == nullptr || QuoteList->ListBox->Count() == 0)
        return;
    TGListBox* box = QuoteList->ListBox;
    // The selection wraps to the start: with 5 rows, row 4 goes to row 0, and no selection (-1)
    // also goes to row 0 by stepping forward.
    box->SetItemIndex(box->ItemIndex() >= box->Count() - 1 ? 0 : box->ItemIndex() + 1);
    GplDblClick();
}

void TForm1::GplDblClick() {
    if (QuoteList == nullptr)
        return;
    const int row = QuoteList->ListBox->ItemIndex();
    if (row < 0)
        return;
    openRecord(QuoteList->ListBox->Object(row), true);
}

// Only Return and Enter act; `key` is passed by reference but left unchanged.
void TForm1::GplKeyDown(int& key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    kb->hide();
    SetKeyPreview(true);
    if (QuoteList != nullptr && QuoteList->ListBox->ItemIndex() >= 0)
        GplDblClick();
}

// Like openRecord, but from the stock list: the view switches only when that list is visible, and
// neither the tab page nor the focus is touched.
void TForm1::GplgpDblClick() {
    if (StockList == nullptr || GP1 == nullptr)
        return;
    const int row = StockList->ListBox->ItemIndex();
    if (row < 0)
        return;
    TStockInfo* record = StockList->ListBox->Object(row);
    kb->hide();
    SetKeyPreview(true);
    if (record == nullptr)
        return;
    SetStockFromRecord(*GP1, *record);
    if (shown(StockList)) {
        StockList->hide();
        ShowQuoteView(false);
        GP1->show();
    }
}

void TForm1::TabSheet4Show() {
    // The page stays active once made so; only the first opening runs its show handler.
    if (TabSheet4Active)
        return;
    TabSheet4Active = true;
    SetKeyPreview(true);
    if (GP1 != nullptr)
        GP1->RequestTimer.start();
}

// Sets the day period first, so a failed lookup below still leaves the chart on days. When the
// chart is hidden, it loads the product list's current record and then brings the chart up.
void TForm1::ToolButton7Click() {
    if (GP1 == nullptr)
        return;
    GP1->SetZhouQi(TWeekStyle::wsDay);
    const bool chartHidden = !shown(GP1);
    if (chartHidden) {
        TStockInfo* record = ProductList != nullptr
                                 ? recordAt(ProductList, ProductList->ListBox->ItemIndex())
                                 : nullptr;
        if (record == nullptr)
            return;
        SetStockFromRecord(*GP1, *record);
    }
    GP1->SetShowFs(false);
    if (chartHidden) {
        GP1->show();
        hideIfShown(QuoteList);
        ShowQuoteView(false);
        TabSheet4Show();
    }
}

// `chart` must be 0..3 and `product` a row of ProductList. The row is kept in OverlayTags, so
// clicking that mini chart's picture later opens this product.
void TForm1::MiniChartMenuClick(int chart, int product) {
    const std::array<TGP*, 4> charts = MiniCharts();
    if (chart < 0 || chart >= static_cast<int>(charts.size()))
        return;
    const TStockInfo* record = recordAt(ProductList, product);
    if (record == nullptr)
        return;
    OverlayTags[static_cast<size_t>(chart)] = product;
    if (TGP* mini = charts[static_cast<size_t>(chart)])
        SetStockFromRecord(*mini, *record);
    StringList loaded;
    // An unreadable file is replaced by an empty list, and the choice is written as if the file
    // were new.
    if (!loaded.LoadFromFile(kZdpFile))
        loaded = StringList();
    // A failed save keeps the old file; the choice still holds for this session.
    MiniProductLines(std::move(loaded), chart, product).SaveToFile(kZdpFile);
}

// Pictures Image8, Image10, Image11 and Image12 open the products kept for mini charts 0 to 3.
void TForm1::Image8Click() {
    ShowProduct(OverlayTags[0]);
}
void TForm1::Image10Click() {
    ShowProduct(OverlayTags[1]);
}
void TForm1::Image11Click() {
    ShowProduct(OverlayTags[2]);
}
void TForm1::Image12Click() {
    ShowProduct(OverlayTags[3]);
}

// Marks the second tab as current by showing hb_2 and the plain-state pictures of the other two,
// then lets the quote list load group "wh".
void TForm1::lfl2Click() {
    hb_1->hide();
    hb_1b->show();
    hb_2->show();
    hb_2b->hide();
    hb_3->hide();
    hb_3b->show();
    if (QuoteList != nullptr) {
        QuoteList->Group = QStringLiteral("wh");
        QuoteList->SelectGroup();
    }
}

// Marks the third tab as current, in the same way as lfl2Click, and loads group "zhs".
void TForm1::lfl3Click() {
    hb_1->hide();
    hb_1b->show();
    hb_2->hide();
    hb_2b->show();
    hb_3->show();
    hb_3b->hide();
    if (QuoteList != nullptr) {
        QuoteList->Group = QStringLiteral("zhs");
        QuoteList->SelectGroup();
    }
}

// Also called when the pointer enters topb6 (see quoteViewEvent), so topb5 stays up while the
// pointer is over either one.
void TForm1::topb5MouseEnter() {
    topb5->show();
}

void TForm1::topb5MouseLeave() {
    topb5->hide();
}

// Escape leaves the chart and returns to the quote list; any other key is not consumed.
bool TForm1::FormKeyDown(int key) {
    if (key != Qt::Key_Escape)
        return false;
    if (GP1 != nullptr)
        GP1->hide();
    if (QuoteList != nullptr)
        QuoteList->show();
    ShowQuoteView(true);
    return true;
}

bool TForm1::FormKeyPress(const QString& text) {
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    // Character 27 returns to the quote list like Escape does, and also turns key preview back on.
    if (c == QChar(27)) {
        if (GP1 != nullptr)
            GP1->hide();
        if (QuoteList != nullptr)
            QuoteList->show();
        ShowQuoteView(true);
        SetKeyPreview(true);
        return true;
    }
    if (!isPickerStart(c))
        return false;
    Gpcode->setText(text.toUpper());
    // Puts the picker in the bottom-right corner above the status bar: e.g. with a window of
    // 1000×700, a picker of 200×150 and sb1 20 high, it goes to (800, 530).
    kb->move(width() - kb->width(), height() - kb->height() - sb1->height());
    kb->show();
    kb->raise();
    // The broadcast popup stays on top of the window, right over the picker's corner: typing
    // dismisses it (its text runs on in the ticker).
    if (Notifier != nullptr && Notifier->Visible())
        Notifier->SetVisible(false);
    Gpcode->setFocus();
    Gpcode->setCursorPosition(static_cast<int>(Gpcode->text().size()));
    // Preview stays off while the picker is open, so the following keys reach Gpcode instead of
    // opening the picker again.
    SetKeyPreview(false);
    return true;
}

void TForm1::SetKeyPreview(bool on) {
    m_keyPreview = on;
}

bool TForm1::previewKey(QObject* watched, QEvent* event) {
    // Acts as an event filter: it handles only key presses sent to this window or its children,
    // and only while preview is on.
    if (!m_keyPreview || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // Keys typed into a web page belong to the page.
    if ((receiver != this && !isAncestorOf(receiver)) || webp->isAncestorOf(receiver))
        return false;
    const auto* keyEvent = static_cast<const QKeyEvent*>(event);
    // A key pressed with Alt or Ctrl types no character: Alt + digit belongs to the chart.
    const bool typed = (keyEvent->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0;
    bool consumed = false;
    Guarded([&] {
        consumed = FormKeyDown(keyEvent->key());
        // FormKeyPress is evaluated before the `||`, so it runs whatever FormKeyDown returned, and
        // either one consuming the key consumes it.
        consumed = (typed && FormKeyPress(keyEvent->text())) || consumed;
    });
    return consumed;
}

// Left-button releases act as clicks on the listed widgets. The mini-chart pictures swallow every
// press, double click and release. Enter and Leave on topb5 or topb6 show and hide topb5.
bool TForm1::quoteViewEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool overlay =
        watched == Image8 || watched == Image10 || watched == Image11 || watched == Image12;
    const bool leftRelease = type == QEvent::MouseButtonRelease &&
                             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (leftRelease) {
        if (watched == Image8)
            Image8Click();
        else if (watched == Image10)
            Image10Click();
        else if (watched == Image11)
            Image11Click();
        else if (watched == Image12)
            Image12Click();
        else if (watched == lfl2 || watched == hb_2b)
            lfl2Click();
        else if (watched == lfl3 || watched == hb_3b)
            lfl3Click();
    }
    // A mini chart's picture takes its clicks whole: passed on, the press would switch the
    // crosshair of the chart underneath and select its panes.
    if (overlay && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                    type == QEvent::MouseButtonRelease))
        return true;
    if (leftRelease)
        return false;
    if (watched == topb5 || watched == topb6) {
        if (type == QEvent::Enter)
            topb5MouseEnter();
        else if (type == QEvent::Leave)
            topb5MouseLeave();
    }
    return false;
}
