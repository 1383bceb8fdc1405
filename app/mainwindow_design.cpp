// The main window's design: containers, controls and their designed state.

#include "mainwindow.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "app/picker.h"
#include "platform/messagesink.h"

namespace {

// Shared dark ground colour for the navigation bar, the login panel, the web panel's header and
// the bottom bar.
const QColor kWindowGround(0x06, 0x0E, 0x1C);

// Designed intervals of the form's timers, in milliseconds; all start stopped.
constexpr int kHeartbeatMs = 10000;    // tm_server
constexpr int kBroadcastPollMs = 5000; // Timer1
constexpr int kTimer2Ms = 30000;
constexpr int kTimer3Ms = 30;
constexpr int kTickerStepMs = 30;     // timer_newsbuttom
constexpr int kNewsPollFirstMs = 10;  // newslist
constexpr int kHttpTimeoutMs = 10000; // httptimeout1

// A picture control showing one of the terminal's pictures, stretched to its size.
QLabel* Picture(QWidget* parent, const char* art, const QRect& geometry) {
    // Builds the resource path from the picture's name, so "nav_row" loads ":/art/nav_row.png".
    // Scaled contents stretch the pixmap to the geometry rather than keeping its natural size. A
    // missing resource gives a null pixmap and an empty label.
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap(QStringLiteral(":/art/") % QLatin1String(art) % u".png"));
    label->setScaledContents(true);
    label->setGeometry(geometry);
    return label;
}

// A label whose text is always shown as plain text, never as markup.
QLabel* Text(QWidget* parent, const QString& text, const QRect& geometry, int pixelSize,
             const QColor& colour, bool bold = false) {
    // The font is set in pixels, not points, so text height is fixed in screen pixels. Colour goes
    // through the WindowText palette role, which a QLabel uses to draw its text.
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setGeometry(geometry);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Child widgets do not paint their background by default. Without setAutoFillBackground the Window
// colour set in the palette would not show.
void Ground(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
}

// Only the size is set. The position stays at the parent's origin until the parent's SetAlign
// places the panel.
AlignPanel* Panel(QWidget* parent, const QSize& size) {
    auto* panel = new AlignPanel(parent);
    panel->resize(size);
    return panel;
}

// QTimer only stores the interval here and does not fire until start() is called. The parent owns
// the timer.
QTimer* StoppedTimer(QObject* parent, int intervalMs) {
    auto* timer = new QTimer(parent);
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

// The bar is 92 px high: the 35-px title strip is aligned to the top and the 57-px navigation row
// fills the rest (35 + 57 = 92).
void TForm1::BuildNavigationBar() {
    Panel1 = new AlignPanel(this);
    Panel1->resize(kDesignWidth, 92);
    Ground(Panel1, kWindowGround);
    Image3 = Picture(Panel1, "nav_row", QRect(0, 35, kDesignWidth, 57));
    Image1 = Picture(Panel1, "title_strip", QRect(0, 0, kDesignWidth, 35));
    Panel1->SetAlign(Image1, Align::Top);
    Panel1->SetAlign(Image3, Align::Client);
    // Holds pointers to the form's member pointers, so the loop below can assign each created
    // label to its member.
    struct Header {
        QLabel** label;
        QLabel** picture;
        const char16_t* caption;
        int left;
    };
    const Header headers[] = {
        {&btlb1, &topb1, u"行情分析", 40},  {&btlb8, &topb8, u"特色指标", 250},
        {&btlb2, &topb2, u"分析工具", 144}, {&btlb3, &topb3, u"数据研究", 358},
        {&btlb4, &topb4, u"互动培训", 463}, {&btlb5, &topb5, u"委托交易", 564},
        {&btlb6, &topb6, u"帮助", 688}};
    // Each header gets a hidden highlight picture starting 22 px left of its caption. For left 40,
    // the picture spans x 18 to 125 and the caption spans x 40 to 110. The caption is created
    // after the picture, so it stacks above it. Array order does not matter because every position
    // is explicit.
    for (const Header& h : headers) {
        *h.picture = Picture(Panel1, "group_on", QRect(h.left - 22, 4, 107, 30));
        (*h.picture)->hide();
        *h.label = Text(Panel1, QString::fromUtf16(h.caption), QRect(h.left, 12, 70, 16), 15,
                        Qt::white, true);
    }
    // Ten item slots sit side by side at 115 px each, so slot i starts at x = i * 115 (slot 9 at
    // 1035). Each text label is created after its background picture so it draws on top. The texts
    // start empty.
    for (int i = 0; i < 10; ++i) {
        bimg[static_cast<size_t>(i)] = Picture(Panel1, "item_back", QRect(i * 115, 49, 115, 43));
        QLabel* item = Text(Panel1, QString(), QRect(i * 115, 64, 115, 15), 13, Qt::white);
        item->setAlignment(Qt::AlignCenter);
        item->setCursor(Qt::PointingHandCursor);
        lb[static_cast<size_t>(i)] = item;
    }
    // Only the first eight slots are visible at the start.
    lb[8]->hide();
    lb[9]->hide();
    bimg[8]->hide();
    bimg[9]->hide();
    // Created after Image1, so the logo stacks above the title strip.
    imgtitle = Picture(Panel1, "title_logo", QRect(650, 0, 240, 35));
    // The window buttons are placed from the design width: minimise at W-60, maximise at W-40, and
    // close at W-22. At 15 px wide, close ends 7 px from the right edge.
    simgmin3 = Picture(Panel1, "win_min", QRect(kDesignWidth - 60, 12, 12, 12));
    simgmax2 = Picture(Panel1, "win_max", QRect(kDesignWidth - 40, 12, 12, 12));
    simgclose = Picture(Panel1, "win_close", QRect(kDesignWidth - 22, 10, 15, 15));
    for (QLabel* button : {simgmin3, simgmax2, simgclose})
        button->setCursor(Qt::PointingHandCursor);
    // Right-aligned inside a 140-px box that ends 10 px from the design width's right edge.
    lbonline = Text(Panel1, QString(), QRect(kDesignWidth - 150, 64, 140, 15), 12, Qt::white);
    lbonline->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The bar starts hidden, like the bottom bar and the quote and web panels. In BuildLoginPanel,
    // Panel3 is the only one of these panels left shown.
    Panel1->hide();
}

// The background picture is centred at its natural size, not scaled. The fields and buttons get
// their real geometry from LayoutLoginPanel, which the realign callback calls.
void TForm1::BuildLoginPanel() {
    Panel3 = Panel(this, size());
    Ground(Panel3, kWindowGround);
    Image9 = new QLabel(Panel3);
    Image9->setPixmap(QPixmap(QStringLiteral(":/art/login_back.png")));
    Image9->setAlignment(Qt::AlignCenter);
    Panel3->SetAlign(Image9, Align::Client);

    // One hint colour is shared by both field captions and the help text.
    const QColor hint(0xB8, 0xC4, 0xD4);
    // The zero origin is temporary; LayoutLoginPanel moves the caption next to its field.
    le_userphoneLabel = Text(Panel3, QStringLiteral("手机号"), QRect(0, 0, 60, 30), 15, hint);
    le_userphone = new QLineEdit(Panel3);
    QFont phoneFont = le_userphone->font();
    phoneFont.setPixelSize(20);
    le_userphone->setFont(phoneFont);
    le_phoneyzLabel = Text(Panel3, QStringLiteral("密码"), QRect(0, 0, 60, 30), 15, hint);
    le_phoneyz = new QLineEdit(Panel3);
    le_phoneyz->setFont(phoneFont);
    // Tab moves from the phone field to the password field.
    setTabOrder(le_userphone, le_phoneyz);
    // Both fields share one style sheet, whose focus rule swaps the border to the gold colour.
    for (QLineEdit* edit : {le_userphone, le_phoneyz}) {
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { background: #0E1A2C; color: #FFFFFF; border: 1px solid #3A5272;"
            " border-radius: 3px; padding: 0 6px; }"
            "QLineEdit:focus { border-color: #D9A441; }"));
    }
    Button1 = new QPushButton(QStringLiteral("登陆"), Panel3);
    Button1->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #F3D38C,"
        " stop:1 #D9A441); color: #081222; border: none; border-radius: 3px; font-weight: bold; }"
        "QPushButton:pressed { background: #B8872E; }"));
    Button3 = new QPushButton(QStringLiteral("获得验证码"), Panel3);
    Button3->setStyleSheet(QStringLiteral(
        "QPushButton { background: transparent; color: #F3D38C; border: 1px solid #D9A441;"
        " border-radius: 3px; }"
        "QPushButton:pressed { background: #1E3C64; }"));
    for (QPushButton* button : {Button1, Button3})
        button->setCursor(Qt::PointingHandCursor);
    // Has no text and stays hidden until shown elsewhere.
    ProgressBar1 = new QProgressBar(Panel3);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // Gets an empty rect here and its 320 x 40 box from LayoutLoginPanel. Word wrap lets the long
    // hint break inside that box.
    Label1 =
        Text(Panel3,
             QStringLiteral("新用户输入手机号点击获取验证码使用，老用户可以直接输入手机号密码登录"),
             QRect(), 12, hint);
    Label1->setWordWrap(true);
    Label2 = Text(Panel3, QString(), QRect(), 13, QColor(0xF3, 0xD3, 0x8C));
    Label3 = Text(Panel3, QString(), QRect(), 13, QColor(0xF3, 0xD3, 0x8C));
    simgclose1 = Picture(Panel3, "login_close", QRect(0, 0, 20, 20));
    simgclose1->setCursor(Qt::PointingHandCursor);
    // Runs after each realign of Panel3, so the login controls stay centred as the window resizes.
    Panel3->SetAfterRealign([this] { LayoutLoginPanel(); });

    // The password field also takes the verification code: both are masked.
    le_phoneyz->setEchoMode(QLineEdit::Password);
    // Each handler runs inside Guarded, so an exception ends that handler without leaving the
    // slot.
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    // Enter in the password field logs in only while Button1 is enabled, so a disabled button also
    // blocks the keyboard path.
    connect(le_phoneyz, &QLineEdit::returnPressed, this, [this] {
        Guarded([this] {
            if (Button1->isEnabled())
                Button1Click();
        });
    });
}

// For a 1000 x 700 panel, left = 310 and top = 190, so the phone field lands at (405, 268). Rows
// are 44 px apart. On a panel smaller than 380 x 320, left or top goes negative and the controls
// move partly out of view.
void TForm1::LayoutLoginPanel() {
    // The card of the background picture is 380 x 320 at the panel's centre.
    const int left = Panel3->width() / 2 - 190;
    const int top = Panel3->height() / 2 - 160;
    le_userphoneLabel->setGeometry(left + 30, top + 78, 60, 34);
    le_userphone->setGeometry(left + 95, top + 78, 255, 34);
    le_phoneyzLabel->setGeometry(left + 30, top + 122, 60, 34);
    le_phoneyz->setGeometry(left + 95, top + 122, 255, 34);
    Button1->setGeometry(left + 95, top + 168, 120, 32);
    Button3->setGeometry(left + 230, top + 168, 120, 32);
    ProgressBar1->setGeometry(left + 30, top + 208, 320, 6);
    Label1->setGeometry(left + 30, top + 218, 320, 40);
    Label2->setGeometry(left + 30, top + 264, 320, 20);
    Label3->setGeometry(left + 30, top + 286, 320, 20);
    // Anchored to the panel's top-right corner rather than to the card: 28 px from the right edge,
    // 8 px from the top.
    simgclose1->move(Panel3->width() - 28, 8);
}

// The upper 300-px strip holds four 170-px mini panels aligned left. The lower part splits into a
// quote area that fills the space and a 420-px news area on the right.
void TForm1::BuildQuoteView() {
    mainp = Panel(this, size());
    Ground(mainp, Qt::black);
    main_up = Panel(mainp, QSize(kDesignWidth, 300));
    main_down = Panel(mainp, QSize(kDesignWidth, 300));
    mainp->SetAlign(main_up, Align::Top);
    mainp->SetAlign(main_down, Align::Client);
    // Pairs each mini panel with its corner overlay icon so one loop can build both.
    const struct {
        AlignPanel** panel;
        QLabel** overlay;
    } minis[] = {{&main4, &Image11}, {&main1, &Image8}, {&main5, &Image12}, {&main2, &Image10}};
    for (const auto& mini : minis) {
        *mini.panel = Panel(main_up, QSize(170, 300));
        Ground(*mini.panel, Qt::black);
        *mini.overlay = Picture(*mini.panel, "mini_overlay", QRect(4, 4, 18, 18));
        (*mini.overlay)->setCursor(Qt::PointingHandCursor);
        main_up->SetAlign(*mini.panel, Align::Left);
    }

    // main6 is aligned right before main3 takes the remaining client area.
    main3 = Panel(main_down, QSize(700, 300));
    main6 = Panel(main_down, QSize(420, 300));
    Ground(main3, Qt::black);
    Ground(main6, Qt::black);
    main_down->SetAlign(main6, Align::Right);
    main_down->SetAlign(main3, Align::Client);
    const char16_t* quoteTabs[] = {u"贵金属", u"外汇", u"指数"};
    QLabel** quoteOn[] = {&hb_1, &hb_2, &hb_3};
    QLabel** quoteOff[] = {&hb_1b, &hb_2b, &hb_3b};
    QLabel** quoteLabels[] = {&lfl1, &lfl2, &lfl3};
    // The tabs are 90 px wide and 92 px apart: x = 4, 96 and 188. The on-picture is created after
    // the off-picture in the same rect, so it covers it when shown. Only the first tab starts on.
    // Captions are created last and stay on top.
    for (int i = 0; i < 3; ++i) {
        const QRect tab(4 + i * 92, 2, 90, 28);
        *quoteOff[i] = Picture(main3, "tab_off", tab);
        *quoteOn[i] = Picture(main3, "tab_on", tab);
        (*quoteOn[i])->setVisible(i == 0);
        *quoteLabels[i] = Text(main3, QString::fromUtf16(quoteTabs[i]), tab, 14, Qt::white, true);
        (*quoteLabels[i])->setAlignment(Qt::AlignCenter);
    }
    const char16_t* newsTabs[] = {u"财经日历", u"实时资讯", u""};
    QLabel** newsOn[] = {&nb_1s, &nb_2s, &nb_3s};
    QLabel** newsOff[] = {&nb_1b, &nb_2b, &nb_3b};
    QLabel** newsLabels[] = {&Label4, &Label7, &Label5};
    // Tab order on screen: live news, calendar, brand news (hidden).
    const int tabLeft[] = {96, 4, 188};
    // Unlike the quote tabs, the on/off visibility is set after the loop.
    for (int i = 0; i < 3; ++i) {
        const QRect tab(tabLeft[i], 2, 90, 28);
        *newsOff[i] = Picture(main6, "tab_off", tab);
        *newsOn[i] = Picture(main6, "tab_on", tab);
        *newsLabels[i] = Text(main6, QString::fromUtf16(newsTabs[i]), tab, 14, Qt::white, true);
        (*newsLabels[i])->setAlignment(Qt::AlignCenter);
    }
    // The second entry (the tab at x 4) starts on. The first starts off. The third tab's pictures
    // and caption are all hidden.
    nb_1s->hide();
    nb_2b->hide();
    nb_3s->hide();
    nb_3b->hide();
    Label5->hide();

    // Rows are 25 px with no grid or headers. Black base and yellow text come from the palette.
    news_list = new QTableWidget(main6);
    news_list->setGeometry(0, 32, 420, 268);
    news_list->setShowGrid(false);
    news_list->horizontalHeader()->hide();
    news_list->verticalHeader()->hide();
    news_list->verticalHeader()->setDefaultSectionSize(25);
    // With editing off, a double-click reaches cellDoubleClicked (connected in BuildFeedsAndFrame)
    // instead of opening an editor.
    news_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette palette = news_list->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x71));
    news_list->setPalette(palette);
    // Keeps the list under the 32-px tab row at the panel's full width. std::max keeps the height
    // at zero when main6 is shorter than 32 px.
    main6->SetAfterRealign([this] {
        news_list->setGeometry(0, 32, main6->width(), std::max(0, main6->height() - 32));
    });
    mainp->hide();
}

// The web panel stacks a 30-px header above a white client widget. The bottom bar, border pictures
// and hidden helper widgets are built here too, and the form's own alignment order is set.
void TForm1::BuildWebPanelAndFrame() {
    webp = Panel(this, size());
    Panel4 = new AlignPanel(webp);
    Panel4->resize(kDesignWidth, 30);
    Ground(Panel4, kWindowGround);
    Image2 = Picture(Panel4, "web_head", QRect(0, 0, kDesignWidth, 30));
    Image6 = Picture(Panel4, "web_back", QRect(6, 5, 20, 20));
    Image5 = Picture(Panel4, "web_close", QRect(kDesignWidth - 28, 5, 20, 20));
    Image6->setCursor(Qt::PointingHandCursor);
    Image5->setCursor(Qt::PointingHandCursor);
    lbtitle = Text(Panel4, QString(), QRect(36, 7, 400, 16), 14, Qt::white, true);
    lbonline1 = Text(Panel4, QString(), QRect(kDesignWidth - 190, 7, 150, 16), 12, Qt::white);
    Panel4->SetAlign(Image2, Align::Client);
    // Keeps the close icon 28 px and the online text 190 px from the header's right edge after
    // each realign. The back icon and title stay at their left positions.
    Panel4->SetAfterRealign([this] {
        Image5->move(Panel4->width() - 28, Image5->y());
        lbonline1->move(Panel4->width() - 190, lbonline1->y());
    });
    pwebp = new QWidget(webp);
    Ground(pwebp, Qt::white);
    webp->SetAlign(Panel4, Align::Top);
    webp->SetAlign(pwebp, Align::Client);
    webp->hide();

    butomp = new AlignPanel(this);
    Ground(butomp, kWindowGround);
    butomp->resize(kDesignWidth, 26);
    sb1 = Picture(butomp, "bottom_bar", QRect(0, 0, kDesignWidth, 26));
    // Starts at the design width minus a 10-px margin on each side.
    buttom_news =
        Text(butomp, QString(), QRect(10, 5, kDesignWidth - 20, 16), 13, QColor(0xFF, 0xFF, 0x71));
    // The strip and the ticker keep their tops (the login places them).
    // The ticker's width is its own (ticker.cpp); the strip takes the bar's width.
    butomp->SetAfterRealign([this] { sb1->resize(butomp->width(), sb1->height()); });
    butomp->hide();

    // Image7 is a 3-px strip aligned right and Image13 a 3-px strip aligned bottom. Both start
    // hidden.
    Image7 = Picture(this, "border", QRect(0, 0, 3, kDesignHeight));
    Image13 = Picture(this, "border", QRect(0, 0, kDesignWidth, 3));
    Image7->hide();
    Image13->hide();

    kb = new QWidget(this);
    kb->hide();
    TB = new QWidget(this);
    TB->hide();
    PageControl1 = new QTabWidget(this);
    PageControl1->hide();
    // A 200 x 184 popup with one picture, which the popup owns. Filtering it through this form
    // lets eventFilter hide it when the mouse leaves.
    pkmenu = new QWidget(this);
    pkmenu->setGeometry(0, 0, 200, 184);
    Picture(pkmenu, "pk_menu", QRect(0, 0, 200, 184));
    pkmenu->installEventFilter(this);
    pkmenu->hide();

    // Panels added last are laid out first, as the design stacks them.
    SetAlign(Image13, Align::Bottom);
    SetAlign(Image7, Align::Right);
    SetAlign(Panel1, Align::Top);
    SetAlign(butomp, Align::Bottom);
    SetAlign(Panel3, Align::Client);
    SetAlign(mainp, Align::Client);
    SetAlign(webp, Align::Client);
}

// All seven timers start stopped. Only tm_server is connected here; newslist, Timer1 and
// timer_newsbuttom are connected in BuildFeedsAndFrame. BuildFeedsAndFrame uses news_list,
// buttom_news, the navigation labels and the web icons, so this method must run after the other
// Build methods.
void TForm1::BuildTimersAndMenus() {
    tm_server = StoppedTimer(this, kHeartbeatMs);
    Timer1 = StoppedTimer(this, kBroadcastPollMs);
    Timer2 = StoppedTimer(this, kTimer2Ms);
    Timer3 = StoppedTimer(this, kTimer3Ms);
    timer_newsbuttom = StoppedTimer(this, kTickerStepMs);
    newslist = StoppedTimer(this, kNewsPollFirstMs);
    httptimeout1 = StoppedTimer(this, kHttpTimeoutMs);
    pmenufs1 = new QMenu(this);
    pmenufs2 = new QMenu(this);
    pmenufs3 = new QMenu(this);
    pmenufs4 = new QMenu(this);
    connect(tm_server, &QTimer::timeout, this, [this] { Guarded([this] { tm_serverTimer(); }); });
    BuildFeedsAndFrame();
}

void TForm1::BuildFeedsAndFrame() {
    // Every content slot is reset to a fresh copy of kContentSlotTexts.
    for (QStringList& slot : ContentSlots)
        slot = QStringList(kContentSlotTexts);
    connect(newslist, &QTimer::timeout, this, [this] { Guarded([this] { newslistTimer(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
    connect(timer_newsbuttom, &QTimer::timeout, this,
            [this] { Guarded([this] { timer_newsbuttomTimer(); }); });
    connect(news_list, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Guarded([this, row] { news_listDblClick(row); }); });
    QFont header = news_list->horizontalHeader()->font();
    header.setBold(false);
    news_list->horizontalHeader()->setFont(header);
    news_list->horizontalHeader()->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background: #16263C; color: #FFFFFF; border: none;"
        " border-right: 1px solid #2A3E5C; padding: 2px; }"));
    news_list->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #1C2A3E; }"));

    // One hook object serves every watched widget. Enter and Leave on buttom_news run the ticker
    // handlers and are never consumed. For other events the three handlers are tried in order, and
    // the first that returns true swallows the event and skips the rest. If a handler throws,
    // Guarded catches it before consumed is assigned, so the event passes on.
    auto* hook = new EventHook(this, [this](QObject* watched, QEvent* event) {
        bool consumed = false;
        Guarded([&] {
            if (watched == buttom_news) {
                if (event->type() == QEvent::Enter)
                    buttom_newsMouseEnter();
                else if (event->type() == QEvent::Leave)
                    buttom_newsMouseLeave();
                return;
            }
            consumed = frameEvent(watched, event) || navigationEvent(watched, event) ||
                       newsEvent(watched, event);
        });
        return consumed;
    });
    m_frameHook = hook;
    // Each listed widget, all ten item labels and both web header icons share the same hook.
    QWidget* const watched[] = {this,   Image1, simgmin3, simgmax2, simgclose,  simgclose1,
                                Panel3, Image7, Image13,  btlb1,    btlb2,      btlb3,
                                btlb4,  btlb5,  btlb6,    btlb8,    lfl1,       hb_1,
                                hb_1b,  Label7, Label4,   Label5,   nb_1b,      nb_1s,
                                nb_2b,  nb_2s,  nb_3b,    nb_3s,    buttom_news};
    for (QWidget* widget : watched)
        widget->installEventFilter(hook);
    for (QLabel* item : lb)
        item->installEventFilter(hook);
    for (QLabel* button : {Image5, Image6})
        button->installEventFilter(hook);
    // Mouse tracking delivers move events with no button held, so these widgets reach the handlers
    // through the hook even while hovering.
    const std::initializer_list<QWidget*> edges = {this, Panel3, Image7, Image13};
    for (QWidget* edge : edges)
        edge->setMouseTracking(true);
    // WA_Hover makes the ticker label receive hover events as well as Enter and Leave.
    buttom_news->setAttribute(Qt::WA_Hover);
}

// The popup hides when the mouse leaves it. Returning false still lets the Leave event reach the
// popup. Every other watched object goes to the AlignPanel base filter.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pkmenu) {
        if (event->type() == QEvent::Leave)
            Guarded([this] { pkmenu->hide(); });
        return false;
    }
    return AlignPanel::eventFilter(watched, event);
}
