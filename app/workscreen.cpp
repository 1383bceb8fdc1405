// The working screen a successful login builds out of the login panel.

#include "mainwindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/forms.h"
#include "app/localfiles.h"
#include "app/login.h"
#include "app/popupnotifier.h"
#include "app/zdpfile.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chart/mainhooks.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "platform/daytime.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

constexpr int kQuoteListRefreshMs = 3000;
// First runs of the feed poll and the broadcast poll after the login.
constexpr int kNewsPollFirstMs = 10;
constexpr int kBroadcastFirstMs = 5000;
constexpr int kBoardWidth = 220;
// Height of the group tabs above the quote list.
constexpr int kQuoteTabStripHeight = 32;

void LetMessagesRun() {
    QCoreApplication::processEvents();
}

// Waits `ms` while timers and replies keep running.
void WaitResponsive(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Rows of a quote list's product table that exist.
int ProductRows(const TGPLIST& list) {
    return list.ListBox->Count();
}

// What the charts reach of the main window, installed for the lifetime of the object.
class FormHooks : public MainWindowHooks {
public:
    explicit FormHooks(TForm1& form) : m_form(form) {}
    QString SignalText() const override { return m_form.SignalText; }
    void PreviousInstrument() override { m_form.SelectPrevProduct(); }
    void NextInstrument() override { m_form.SelectNextProduct(); }

private:
    TForm1& m_form;
    ScopedMainHooks m_installed{this};
};

} // namespace

void SetStockFromRecord(TGP& chart, const TStockInfo& record) {
    const GPINFO& q = record.Quote;
    chart.SetStock(record.Head.StockName, record.Head.StockCode, record.Head.Exchange,
                   record.Head.MarketType, q.PrevClosePrice, q.OpenPrice, q.HighPrice,
                   q.LowPrice, q.LastPrice);
}

void TForm1::BuildWorkingScreen() {
    if (m_workingScreenBuilt)
        return;
    m_workingScreenBuilt = true;

    UserPhone = TrimBlanks(le_userphone->text());
    SaveAutoLogin(le_userphone->text(), le_phoneyz->text());
    ProgressBar1->setValue(50);
    ProgressBar1->setValue(60);
    LetMessagesRun();
    AccountServer = Site.LoginServer;
    InfoServer = Site.InfoServer;
    Timgsl* host = StoreHost();
    if (host)
        host->hqjsq.start();

    // The full product table; the login waits for the store's first quote list.
    ProductList = new TGPLIST(nullptr);
    ProductList->hide();
    ProductList->Group.clear();
    ProductList->SelectGroup();
    for (int tries = 0; ProductRows(*ProductList) == 0; ++tries) {
        if (Closing())
            return;
        if (tries >= ProductWaitTries) {
            Messages().ShowMessage(LoginText::NoServer);
            break;
        }
        if (host)
            host->DataStore().StartQuoteList();
        ProductList->SelectGroup();
        if (ProductRows(*ProductList) == 0)
            WaitResponsive(ProductWaitMs);
        LetMessagesRun();
    }
    ProgressBar1->setValue(70);
    LetMessagesRun();

    // The quote list sits under the strip of its group tabs, which stay clickable.
    auto* tabStrip = new QWidget(main3);
    tabStrip->setAttribute(Qt::WA_TransparentForMouseEvents);
    tabStrip->resize(main3->width(), kQuoteTabStripHeight);
    tabStrip->lower();
    main3->SetAlign(tabStrip, Align::Top);
    QuoteList = new TGPLIST(main3);
    QuoteList->SetColor(0x000000);
    main3->SetAlign(QuoteList, Align::Client);
    QuoteList->Group = QStringLiteral("js");
    QuoteList->SelectGroup();
    QuoteList->ListBox->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) { GplKeyDown(key); };
    QuoteList->ListBox->OnDblClick = [this] { GplDblClick(); };
    ProgressBar1->setValue(80);
    LetMessagesRun();

    GP1 = new TGP(Panel3);
    Panel3->SetAlign(GP1, Align::Client);
    GP1->hide();
    GP1->Color = 0x000000;
    GP1->SetShowLeft(true);
    GP1->SetShowTop(true);
    GP1->SetShowRight(true);
    GP1->SetShowBottom(true);
    GP1->SetShowBoard(true);
    GP1->SetShowMenu(true);
    GP1->SetShowBar3d(false);
    GP1->SetBoradWidth(kBoardWidth);
    // The designed period; no instrument is shown yet, so nothing is requested.
    GP1->ZhouQi = TWeekStyle::wsDay;
    for (auto& pane : GP1->Panes)
        pane->ZhouQi = static_cast<int>(TWeekStyle::wsDay);
    GP1->Week = PeriodCaption(TWeekStyle::wsDay);
    // Page Up and Page Down in the chart step through the quote list.
    m_hooks = std::make_unique<FormHooks>(*this);
    SetKeyPreview(true);

    StockList = new TGPLIST(nullptr);
    StockList->hide();
    QuoteList->RefreshTimer->setInterval(kQuoteListRefreshMs);

    MiniProducts = ReadMiniProducts();
    AlignPanel* const panels[4] = {main1, main2, main4, main5};
    QLabel* const overlays[4] = {Image8, Image10, Image11, Image12};
    QMenu* const menus[4] = {pmenufs1, pmenufs2, pmenufs3, pmenufs4};
    TGP** const charts[4] = {&MiniChart1, &MiniChart2, &MiniChart3, &MiniChart4};
    const int rows = ProductRows(*ProductList);
    for (size_t i = 0; i < 4; ++i) {
        auto* chart = new TGP(panels[i]);
        *charts[i] = chart;
        panels[i]->SetAlign(chart, Align::Client);
        chart->Color = 0x000000;
        chart->SetShowLeft(true);
        chart->SetShowTop(true);
        chart->SetShowRight(false);
        chart->SetShowBottom(false);
        chart->SetShowBoard(false);
        chart->SetShowMenu(false);
        chart->SetShowBar3d(false);
        // The quote list takes the keys a mini chart would get (hovered or pressed), so no key
        // changes a mini chart's view and the list's keys keep working.
        chart->setFocusProxy(QuoteList->ListBox);
        chart->show();
        // A number that is no row of the product table leaves the chart empty.
        const int product = MiniProducts[i];
        if (product >= 0 && product < rows)
            SetStockFromRecord(*chart, ProductList->Stocks(product));
        OverlayTags[i] = product;
        // The picture covers the whole chart, clear, so a click anywhere opens the product.
        QLabel* overlay = overlays[i];
        overlay->setParent(chart);
        overlay->setPixmap(QPixmap());
        overlay->setAutoFillBackground(false);
        auto* cover = new QVBoxLayout(chart);
        cover->setContentsMargins(0, 0, 0, 0);
        cover->addWidget(overlay);
        overlay->show();
        overlay->raise();
        QMenu* menu = menus[i];
        for (QWidget* target : {static_cast<QWidget*>(chart), static_cast<QWidget*>(overlays[i])}) {
            target->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(target, &QWidget::customContextMenuRequested, this,
                    [menu, target](const QPoint& at) {
                        Guarded([&] { menu->popup(target->mapToGlobal(at)); });
                    });
        }
    }
    for (int row = 0; row < rows; ++row) {
        const QString caption = ProductList->Stocks(row).Head.StockName;
        for (int i = 0; i < 4; ++i) {
            QAction* item = menus[i]->addAction(caption);
            item->setData(row);
            connect(item, &QAction::triggered, this,
                    [this, i, row] { Guarded([&] { MiniChartMenuClick(i, row); }); });
        }
    }

    QuoteList->show();
    newslist->setInterval(kNewsPollFirstMs);
    newslist->start();
    MaximizeToWorkArea();
    ShowBottomBar();

    Panel1->show();
    QuoteList->show();
    mainp->show();
    Panel3->hide();
    Image9->hide();
    main_up->resize(main_up->width(), mainp->height() / 2);
    main1->resize(mainp->width() / 4, main1->height());
    for (AlignPanel* mini : {main2, main4, main5})
        mini->resize(main1->width(), mini->height());

    QuoteList->RefreshTimer->start();
    GP1->QuoteTimer.stop();

    Notifier = new TPopupNotifier(this);

    GP1->TradeDay = static_cast<int>(NowDays());
    GP1->KLineServer = AccountServer;
    if (Tflsfs* history = HistoryWindow(); history && history->HisChart)
        history->HisChart->KLineServer = AccountServer;

    Image7->show();
    Image13->show();
    for (QWidget* login : std::initializer_list<QWidget*>{
             Image9, le_userphone, le_phoneyz, Button1, Button3, ProgressBar1, le_userphoneLabel,
             le_phoneyzLabel, Label1, Label2, Label3, simgclose1})
        login->hide();

    tm_server->start();
    LetMessagesRun();
    SetKeyPreview(true);
    Timer1->setInterval(kBroadcastFirstMs);
    Timer1->start();

    Browser = m_environment.WebPanels ? m_environment.WebPanels(pwebp) : nullptr;
    LetMessagesRun();
}

void TForm1::MaximizeToWorkArea() {
    const QScreen* screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    setGeometry(screen->availableGeometry());
    WindowMaximized = 1;
}

void TForm1::ShowBottomBar() {
    butomp->show();
    sb1->show();
    Image13->show();
    PlaceOnlineCount();
    lbonline->show();
    buttom_news->move(buttom_news->x(), sb1->y() + 10);
    buttom_news->show();
}
