/*
 * Google Test cases for the main window's navigation bar, web panel, title buttons and working
 * screen, on the PeerFormTest fixture. That fixture supplies Form(), LogIn(), PeerAddress() and
 * the recorders the checks read, such as Opened, Shown, Started, InstallPaths, PaletteCharts,
 * EndedWith and WebPanelMade. Some tests call handlers such as lb1Click directly. Others send real
 * mouse events through the window's handle, so whichever widget lies on top at the point takes
 * them. Most tests log in first, which makes GP1 and the web panel. Cases in a table run one after
 * another on the same window, so each case starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMap>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/navigation.h"
#include "app/popupnotifier.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "peerform.h"

using namespace Qt::StringLiterals;

namespace {

class NavigationTest : public PeerFormTest {
protected:
    // EXPECT_NE rather than ASSERT_NE, because a gtest assertion cannot return from a function
    // that returns a reference.
    TForm1& LoggedIn() {
        LogIn();
        EXPECT_NE(Form().GP1, nullptr);
        return Form();
    }
    bool ChartShown() { return !Form().GP1->isHidden(); }
    bool WebShown() { return !Form().webp->isHidden(); }
    // Empty when no web panel was made.
    QString WebUrl() { return WebPanelMade ? WebPanelMade->url() : QString(); }
    // Sets the product list's selected row. The cases use -1 to leave nothing selected.
    void Select(int row) { Form().ProductList->ListBox->SetItemIndex(row); }
    // A left click at the middle of `widget`, given to the window: the widget on top there
    // takes it, as on the screen.
    void Click(QWidget* widget) {
        // A failed assertion returns from Click only, so a hidden widget gets no click.
        ASSERT_TRUE(widget->isVisibleTo(&Form()));
        const QPoint at = widget->mapTo(&Form(), widget->rect().center());
        // The click goes to the window handle, not to the widget, so a widget covering the point
        // would take it instead.
        QTest::mouseClick(Form().windowHandle(), Qt::LeftButton, {}, at);
    }
    // A click on the item captioned `caption`, its group shown first.
    void ClickItem(const QString& caption) {
        // Shows each of the seven groups in turn and clicks the first label with the caption in
        // the first group that shows it.
        for (int group = 0; group < 7; ++group) {
            Form().ShowNavGroup(group);
            for (QLabel* item : Form().lb) {
                if (item->text() == caption)
                    return Click(item);
            }
        }
        // Reached only when no group has a label with that caption.
        FAIL() << caption.toStdString();
    }
    // The view the user sees in the middle of the working screen.
    QWidget* ViewShown() {
        // Whatever lies under the window's centre decides. The first of webp, mainp and GP1 that
        // is that widget or holds it is returned.
        QWidget* at = Form().childAt(Form().rect().center());
        for (QWidget* view :
             std::initializer_list<QWidget*>{Form().webp, Form().mainp, Form().GP1}) {
            if (at != nullptr && (at == view || view->isAncestorOf(at)))
                return view;
        }
        return nullptr;
    }
};

TEST_F(NavigationTest, EveryItemDoesItsCommand) {
    TForm1& form = LoggedIn();
    ASSERT_NE(form.GP1, nullptr);
    ASSERT_NE(WebPanelMade, nullptr);
    const QString site = u"http://"_s % PeerAddress();
    const QString firstCode = form.ProductList->Stocks(0).Head.StockCode.text();
    const QString thirdCode = form.ProductList->Stocks(2).Head.StockCode.text();
    // Cleared so that the first 委托交易 case finds no trading client.
    InstallPaths.clear();
    const struct {
        const char* caption;
        std::function<void()> before;
        std::function<void()> check;
    } cases[] = {
        // Chart hidden and nothing selected: only the period changes.
        {"1分钟", [&] { Select(-1); },
         [&] {
             EXPECT_EQ(form.GP1->ZhouQi, TWeekStyle::wsMin1);
             EXPECT_FALSE(ChartShown());
         }},
        {"支撑压力线", [&] { Select(-1); }, [&] { EXPECT_FALSE(ChartShown()); }},
        {"分时/K线", [&] { Select(-1); },
         [&] {
             EXPECT_TRUE(ChartShown());
             EXPECT_EQ(form.GP1->StkLabel, firstCode);
             EXPECT_TRUE(form.mainp->isHidden());
         }},
        {"分时/K线", [&] { form.GP1->SetShowFs(true); }, [&] { EXPECT_FALSE(form.GP1->ShowFs); }},
        {"分时/K线", nullptr, [&] { EXPECT_TRUE(form.GP1->ShowFs); }},
        {"周线", nullptr,
         [&] {
             EXPECT_EQ(form.GP1->ZhouQi, TWeekStyle::wsWeek);
             EXPECT_FALSE(form.GP1->ShowFs);
             EXPECT_EQ(form.GP1->StkLabel, firstCode);
         }},
        {"贵金属行情", [&] { form.webp->show(); },
         [&] {
             EXPECT_FALSE(ChartShown());
             EXPECT_FALSE(form.mainp->isHidden());
             EXPECT_FALSE(WebShown());
         }},
        {"精确抄底", [&] { Select(2); },
         [&] {
             EXPECT_TRUE(ChartShown());
             EXPECT_EQ(form.GP1->StkLabel, thirdCode);
             EXPECT_FALSE(form.GP1->ShowFs);
             EXPECT_TRUE(form.TabSheet4Active);
         }},
        {"操盘手分析", nullptr,
         [&] {
             EXPECT_EQ(form.GP1->TechWindows, kTraderWindows);
             EXPECT_FALSE(form.GP1->ShowFs);
         }},
        {"常规分析", [&] { form.GP1->SetShowFs(true); },
         [&] {
             EXPECT_FALSE(form.GP1->ShowFs);
             EXPECT_TRUE(ChartShown());
         }},
        {"财经日历", nullptr,
         [&] {
             EXPECT_TRUE(WebShown());
             EXPECT_EQ(form.lbtitle->text(), u"财经日历"_s);
             EXPECT_EQ(WebUrl(), site % u"/news/calendar/"_s);
         }},
        {"机构观点", nullptr, [&] { EXPECT_EQ(WebUrl(), site % u"/research/institution/"_s); }},
        {"微博", nullptr, [&] { EXPECT_EQ(WebUrl(), form.Site.MicroblogPage); }},
        {"日线", nullptr,
         [&] {
             EXPECT_FALSE(WebShown());
             EXPECT_EQ(form.GP1->ZhouQi, TWeekStyle::wsDay);
         }},
        {"公开课", nullptr,
         [&] {
             EXPECT_EQ(form.lbtitle->text(), u"公开课"_s);
             EXPECT_EQ(Opened.value(0), site % u"/knowledge/intro/"_s);
         }},
        {"直播室", nullptr, [&] { EXPECT_EQ(Opened.value(0), form.Site.SecondSiteLive); }},
        {"公司网站", nullptr, [&] { EXPECT_EQ(Opened.value(0), form.CompanyUrl); }},
        {"在线开户", [&] { form.BranchName.clear(); },
         [&] { EXPECT_EQ(Opened.value(0), site % u"/account/register/"_s); }},
        {"在线开户", [&] { form.BranchName = u"北京"_s; },
         [&] { EXPECT_EQ(Opened.value(0), form.CompanyUrl); }},
        {"电话帮助", nullptr,
         [&] { EXPECT_EQ(Shown.Shown.value(0), u"请拨打 "_s % form.Site.Hotline); }},
        {"关于...", nullptr,
         [&] { EXPECT_EQ(Shown.Shown.value(0), u"版本号"_s % form.VersionText); }},
        {"关于...", [&] { form.DebugMode = true; },
         [&] {
             // In debug mode the about text adds a comma and the store's list server. Debug mode
             // is switched back off for the cases after this one.
             EXPECT_EQ(Shown.Shown.value(0), u"版本号"_s % form.VersionText % u","_s %
                                                 StoreHost()->DataStore().ListServer);
             form.DebugMode = false;
         }},
        // The trading client: not found opens the company page in the panel; found starts the
        // client of the last key's folder.
        {"委托交易", nullptr,
         [&] {
             EXPECT_EQ(WebUrl(), form.CompanyUrl);
             EXPECT_TRUE(Started.isEmpty());
         }},
        {"委托交易",
         [&] {
             // Both keys are found, and the client of kTradingClientKeys[2] starts. Started holds
             // the program path and its folder, joined by |.
             InstallPaths[kTradingClientKeys[1]] = u"/opt/t21"_s;
             InstallPaths[kTradingClientKeys[2]] = u"/opt/t26"_s;
         },
         [&] { EXPECT_EQ(Started, QList<QString>{u"/opt/t26/SysFrame.exe|/opt/t26"_s}); }},
        // The palette opens over the main chart, which stays on screen.
        {"画线工具", [&] { PaletteCharts.clear(); },
         [&] {
             EXPECT_TRUE(ChartShown());
             EXPECT_EQ(PaletteCharts, QList<TGP*>{form.GP1});
         }},
    };
    // The order matters because the cases share the window: e.g. the second 分时/K线 case relies on
    // the chart shown by the first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        Opened.clear();
        Shown.Shown.clear();
        if (c.before)
            c.before();
        // Calls the handler with the caption instead of clicking the label.
        form.lb1Click(QString::fromUtf8(c.caption));
        c.check();
    }
}

// The web panel's header: × closes the panel over whatever view it covered; ← goes back a page,
// and closes the panel from its first page. Both used to do nothing: the panel stayed, on its page.
TEST_F(NavigationTest, TheWebPanelsCloseAndBackButtons) {
    TForm1& form = LoggedIn();
    ASSERT_NE(WebPanelMade, nullptr);
    const QString site = u"http://"_s % PeerAddress();
    // 公司介绍 would lie under the online count in the test's narrow window.
    const QMap<QString, QString> pages = {{u"财经日历"_s, site % u"/news/calendar/"_s},
                                          {u"机构观点"_s, site % u"/research/institution/"_s}};
    const struct {
        const char* items;   // clicked in the navigation bar, in order
        const char* buttons; // then clicked in the panel's header
        QWidget* view;       // what shows afterwards
        const char* page;    // the caption of the page the panel holds
    } cases[] = {
        {"财经日历", "×", form.mainp, "财经日历"},
        {"分时/K线 机构观点", "×", form.GP1, "机构观点"},
        {"财经日历 机构观点", "←", form.webp, "财经日历"},
        {"贵金属行情 财经日历", "←", form.mainp, "财经日历"},
        {"财经日历 机构观点", "←←", form.mainp, "财经日历"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " " + c.buttons);
        // Cleared before each case so that every case starts with an empty history in the panel.
        WebPanelMade->Visited.clear();
        for (const QString& item : QString::fromUtf8(c.items).split(u' '))
            ClickItem(item);
        ASSERT_EQ(ViewShown(), form.webp);
        for (const QChar button : QString::fromUtf8(c.buttons))
            Click(button == u'×' ? form.Image5 : form.Image6);
        EXPECT_EQ(ViewShown(), c.view);
        // The panel keeps its page after it closes, so the URL and the title name the last page it
        // held.
        EXPECT_EQ(WebUrl(), pages.value(QString::fromUtf8(c.page)));
        EXPECT_EQ(form.lbtitle->text(), QString::fromUtf8(c.page));
    }
}

// A press on × or ← that the user drags off the button before letting go does nothing.
TEST_F(NavigationTest, APressOnTheWebPanelsButtonsReleasedElsewhereDoesNothing) {
    TForm1& form = LoggedIn();
    ASSERT_NE(WebPanelMade, nullptr);
    const QString page = u"http://"_s % PeerAddress() % u"/research/institution/"_s;
    ClickItem(u"财经日历"_s);
    ClickItem(u"机构观点"_s);
    ASSERT_EQ(WebUrl(), page);
    const struct {
        QLabel* button;
        QPoint off; // where the release comes, from the button's centre
    } cases[] = {
        {form.Image5, {0, 40}}, {form.Image5, {-60, 0}}, {form.Image5, {0, -12}},
        {form.Image6, {0, 40}}, {form.Image6, {60, 0}},  {form.Image6, {11, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.button == form.Image5 ? "x " : "<- ") + std::to_string(c.off.x()) + "," +
                     std::to_string(c.off.y()));
        // Checked first so that no case can pass by a release that actually lands on the button.
        ASSERT_FALSE(c.button->rect().contains(c.button->rect().center() + c.off));
        const QPoint at = c.button->mapTo(&form, c.button->rect().center());
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, at);
        // The move before the release is what drags the press off the button.
        QTest::mouseMove(form.windowHandle(), at + c.off);
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, at + c.off);
        // Nothing changes: the panel stays shown, on 机构观点.
        EXPECT_EQ(ViewShown(), form.webp);
        EXPECT_EQ(WebUrl(), page);
        EXPECT_EQ(form.lbtitle->text(), u"机构观点"_s);
    }
}

TEST_F(NavigationTest, GroupsShowTheirItems) {
    // Not logged in, so these handlers act on the bar before the login.
    TForm1& form = Form();
    form.btlb2MouseEnter();
    EXPECT_EQ(form.lb[8]->text(), u"月线"_s);
    EXPECT_FALSE(form.lb[8]->isHidden());
    // Group 3 hides lb[2] to lb[8] and their pictures, and shows topb3 in place of topb2.
    form.btlb3MouseEnter();
    for (size_t i = 2; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(form.lb[i]->isHidden());
        EXPECT_TRUE(form.bimg[i]->isHidden());
    }
    EXPECT_EQ(form.lb[1]->text(), u"机构观点"_s);
    EXPECT_FALSE(form.topb3->isHidden());
    EXPECT_TRUE(form.topb2->isHidden());
    // Shift and a press on 帮助 shows the account server.
    form.btlb6MouseDown(Qt::NoModifier);
    EXPECT_TRUE(Shown.Shown.isEmpty());
    form.btlb6MouseDown(Qt::ShiftModifier);
    EXPECT_EQ(Shown.Shown, QList<QString>{form.AccountServer});
    // Before the login the chart commands do nothing.
    form.lb1Click(u"日线"_s);
    EXPECT_EQ(form.GP1, nullptr);
}

TEST_F(NavigationTest, MaximiseAndRestoreAlternate) {
    TForm1& form = LoggedIn();
    // After the login the window is maximised, with WindowMaximized at 1.
    EXPECT_EQ(form.WindowMaximized, 1);
    const QSize screen = form.screen()->size();
    form.simgmax2Click();
    EXPECT_EQ(form.WindowMaximized, 0);
    // Restoring gives 60% of the screen size in each direction, truncated to int.
    EXPECT_EQ(form.geometry().size(), QSize(static_cast<int>(screen.width() * 0.6),
                                            static_cast<int>(screen.height() * 0.6)));
    form.simgmax2Click();
    EXPECT_EQ(form.WindowMaximized, 1);
    EXPECT_EQ(form.geometry().width(), screen.width());
}

TEST_F(NavigationTest, TheCloseStopsEveryTimerAndEndsTheProcess) {
    TForm1& form = LoggedIn();
    form.timer_newsbuttom->start();
    ASSERT_TRUE(form.tm_server->isActive());
    ASSERT_TRUE(StoreHost()->hqjsq.isActive());
    form.simgcloseClick();
    // The process is ended with code 0, as recorded in EndedWith.
    EXPECT_EQ(EndedWith, QList<int>{0});
    EXPECT_FALSE(form.HeartbeatOn);
    EXPECT_FALSE(StoreHost()->hqjsq.isActive());
    // The window's, the quote list's and the chart's timers must all be stopped, as must the store
    // host's hqjsq.
    for (const QTimer* timer : {form.timer_newsbuttom, form.tm_server, form.newslist, form.Timer1,
                                form.QuoteList->RefreshTimer, &form.GP1->RepaintTimer,
                                &form.GP1->RequestTimer, &form.GP1->QuoteTimer})
        EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(form.GP1->GetShowCursor());
}

// Logged in against the peer: the news and the calendar fill, a broadcast pops up and a
// navigation item changes the main chart's period.
TEST_F(NavigationTest, TheWorkingScreenComesAlive) {
    TForm1& form = LoggedIn();
    ASSERT_NE(form.Notifier, nullptr);
    EXPECT_TRUE(form.newslist->isActive());
    EXPECT_TRUE(form.Timer1->isActive());
    // The peer is expected to deliver 12 unread news items and the calendar text, each within 15
    // s.
    ASSERT_TRUE(WaitFor([&] { return form.UnreadCount == 12; }, 15000));
    ASSERT_TRUE(WaitFor([&] { return !form.CalendarText.isEmpty(); }, 15000));
    // Label4Click is expected to fill news_list with 6 rows.
    form.Label4Click();
    EXPECT_EQ(form.news_list->rowCount(), 6);
    // A 10 ms interval makes Timer1 fire soon, so the broadcast pops up within the wait.
    form.Timer1->setInterval(10);
    ASSERT_TRUE(WaitFor([&] { return form.Notifier->Visible(); }, 15000));
    EXPECT_TRUE(form.Notifier->Text().startsWith(u"【整点播报】现货黄金"_s));
    // Row 0 is selected and the double-click handler called before the 5分钟 command. The chart is
    // then expected to show with the five-minute period and not in the ShowFs view.
    form.QuoteList->ListBox->SetItemIndex(0);
    form.GplDblClick();
    form.lb1Click(u"5分钟"_s);
    EXPECT_EQ(form.GP1->ZhouQi, TWeekStyle::wsMin5);
    EXPECT_FALSE(form.GP1->ShowFs);
    EXPECT_FALSE(form.GP1->isHidden());
}

} // namespace
