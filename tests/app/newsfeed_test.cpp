/*
 * Drives the main window's news panel and its broadcast popup against the in-process peer, then
 * checks what each poll leaves on screen. NewsFeedTest points the information server at the peer
 * and fires the news timer by hand. A feed is fetched only when its renew stamp changes, and the
 * tests spin the event loop until the answers land. The grid, the tab labels and the bottom ticker
 * are read back through the form's widgets. BroadcastTest creates the notifier on demand, feeds
 * broadcast pages to the parser directly or through the widget poll, and steps the ticker timer by
 * hand to show or hold a post.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>

#include "app/feeds.h"
#include "app/popupnotifier.h"
#include "nondatafixtures.h"
#include "peerform.h"

using namespace Qt::StringLiterals;

namespace {

class NewsFeedTest : public PeerFormTest {
protected:
    // Sets the information server to the peer before the first news tick, then returns the form so
    // a test can wait on its fields.
    TForm1& Polled() {
        Form().InfoServer = PeerAddress();
        Form().newslistTimer();
        return Form();
    }
    // Counts only the three feed fetches, not the renew checks, whose paths differ from these. A
    // tick that finds every stamp unchanged therefore adds nothing. Each bool adds 0 or 1.
    int FeedRequests() const {
        int count = 0;
        for (const peer::PeerRequest& r : m_peer.Requests())
            count +=
                r.Path == "/news/news" || r.Path == "/news/newsqorv" || r.Path == "/news/newscj";
        return count;
    }
    // A row with no item reads as empty text instead of dereferencing null. Rows past the answer's
    // lines compare equal to an empty string this way.
    QString Row(int row) const {
        const QTableWidgetItem* item = m_form->news_list->item(row, 0);
        return item ? item->text() : QString();
    }
};

TEST_F(NewsFeedTest, APollFillsTheLiveNewsAndTheTicker) {
    TForm1& form = Polled();
    // The live news and the calendar come from separate requests, so the wait needs both before
    // anything is checked.
    ASSERT_TRUE(WaitFor([&] { return form.UnreadCount == 12 && !form.CalendarText.isEmpty(); }));
    EXPECT_EQ(form.CurrentTab, u"2"_s);
    EXPECT_EQ(form.Label7->text(), u"实时资讯(12)"_s);
    // The grid keeps its fixed row count even though the answer fills only 12 rows, which is why
    // row 12 is empty.
    EXPECT_EQ(form.news_list->rowCount(), kNewsGridRows);
    EXPECT_EQ(Row(0), u"09:30  美联储维持利率不变，金价小幅走高"_s);
    EXPECT_EQ(Row(11), u"06:10  上海金交所调整保证金比例"_s);
    EXPECT_TRUE(Row(12).isEmpty());
    // The ticker text begins with one space before the first line's time.
    EXPECT_TRUE(form.buttom_news->text().startsWith(u" 09:30  美联储"_s));
    EXPECT_TRUE(form.timer_newsbuttom->isActive());
    EXPECT_TRUE(form.newslist->isActive());
    EXPECT_EQ(form.newslist->interval(), 30000);
    EXPECT_EQ(form.BrandStamp, u"b1"_s);
    EXPECT_EQ(form.LiveStamp, u"n1"_s);
    EXPECT_EQ(form.CalendarStamp, u"c1"_s);
    // A live row's hint is the line's content, not its title.
    EXPECT_EQ(form.news_listGetCellHint(2), u"美元指数跌至一周低位，非美货币普遍走强。"_s);
    // The live slot's hint also on the brand tab; none on the calendar.
    form.Label4Click();
    EXPECT_TRUE(form.news_listGetCellHint(2).isEmpty());
}

TEST_F(NewsFeedTest, OnlyAChangedStampFetchesItsFeed) {
    Polled();
    // The first tick finds every stamp new and fetches each of the three feeds once.
    ASSERT_TRUE(WaitFor([&] { return FeedRequests() == 3; }));
    // Unchanged stamps: no feed is asked for.
    Form().newslistTimer();
    // This wait is expected to time out. It gives any stray fetch 300 ms to show up before the
    // count is checked.
    WaitFor([&] { return FeedRequests() > 3; }, 300);
    EXPECT_EQ(FeedRequests(), 3);
    // A new live stamp asks for the live news; a failing calendar check keeps its stamp.
    m_peer.AddRule(peer::Serve("/news/newsrenew", "n2"));
    m_peer.AddRule(peer::Fail("/news/newscjrenew", 500, ""));
    Form().newslistTimer();
    // The "?" keeps the brand and calendar feeds, whose paths also start with "/news/news", out of
    // this count.
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/news/news?") == 2; }));
    WaitFor([&] { return FeedRequests() > 4; }, 300);
    EXPECT_EQ(FeedRequests(), 4);
    EXPECT_EQ(Form().LiveStamp, u"n2"_s);
    EXPECT_EQ(Form().CalendarStamp, u"c1"_s);
    // A failing news check stores its empty stamp and asks once more.
    m_peer.AddRule(peer::Fail("/news/newsqorvrenew", 500, ""));
    Form().newslistTimer();
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/news/newsqorv?") == 2; }));
    // The failed check stored an empty stamp, which differs from "b1", so the brand feed is
    // fetched a second time.
    EXPECT_TRUE(Form().BrandStamp.isEmpty());
}

TEST_F(NewsFeedTest, TheCalendarTableAndItsColours) {
    TForm1& form = Polled();
    ASSERT_TRUE(WaitFor([&] { return !form.CalendarText.isEmpty() && form.UnreadCount > 0; }));
    form.Label4Click();
    QTableWidget* grid = form.news_list;
    // The calendar view has seven columns and six rows, and column 2 is the event, 280 pixels
    // wide.
    ASSERT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), u"事件"_s);
    EXPECT_EQ(grid->columnWidth(2), 280);
    EXPECT_FALSE(grid->horizontalHeader()->font().bold());
    EXPECT_EQ(grid->item(0, 2)->text(), u"美国 2月 非农就业人口变动(万)"_s);
    // Column 3 holds the importance, coloured red for high, yellow for medium and green for low.
    const struct {
        int row;
        const char16_t* text;
        QColor colour;
    } cells[] = {{0, u"高", QColor(220, 0, 0)},
                 {2, u"中", QColor(220, 220, 0)},
                 {3, u"低", QColor(0, 220, 0)}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(grid->item(c.row, 3)->text(), QString::fromUtf16(c.text));
        EXPECT_EQ(grid->item(c.row, 3)->foreground().color(), c.colour);
    }
    // A news answer while the calendar is shown leaves it shown.
    form.ParseLiveNews(QString::fromUtf8(
        "<root><newlist><news_id>1</news_id><news_title>t</news_title><news_content>c"
        "</news_content><news_time>1</news_time></newlist></root>"));
    // The parse sets the tab to "-1" but keeps the seven calendar columns. The new line shows only
    // after the live tab is clicked.
    EXPECT_EQ(form.CurrentTab, u"-1"_s);
    EXPECT_EQ(grid->columnCount(), 7);
    EXPECT_EQ(form.UnreadCount, 1);
    form.Label7Click();
    EXPECT_EQ(grid->columnCount(), 1);
    // A row is the time, two spaces, then the title: time "1" and title "t" give "1  t".
    EXPECT_EQ(Row(0), u"1  t"_s);
}

TEST_F(NewsFeedTest, PagesThatAreNotFeedsKeepWhatIsShown) {
    // Status 200 with a portal's or a proxy's page used to empty the news lines and the calendar,
    // and a page with a "</p>" became the broadcast.
    TForm1& form = Polled();
    ASSERT_TRUE(WaitFor([&] { return form.UnreadCount == 12 && !form.CalendarText.isEmpty(); }));
    // Without a notifier the pending broadcast would have no popup to go to.
    if (!form.Notifier)
        form.Notifier = new TPopupNotifier(&form);
    // Pointing the widget host at the peer makes Timer1Timer's widget poll ask the peer.
    form.Site.WidgetHost = PeerAddress();
    ASSERT_TRUE(form.BroadcastText.isEmpty());
    form.Timer1Timer();
    // The popup's timer may take the pending broadcast before a wait sees it: wait for the text.
    ASSERT_TRUE(WaitFor([&] { return !form.BroadcastText.isEmpty(); }));
    // A snapshot taken before the non-data pages arrive, to compare against after each one.
    const QString calendar = form.CalendarText;
    const QString broadcast = form.BroadcastText;
    int asked = 0;
    for (const NonDataAnswer& page : NonDataAnswers()) {
        SCOPED_TRACE(page.Name.toStdString());
        m_peer.ClearRules();
        // The three feeds and the widget page all answer with the same non-data page.
        for (const char* path : {"/news/news?", "/news/newsqorv?", "/news/newscj?", "/weiboshow/"})
            m_peer.AddRule(peer::Serve(path, page.Body.toStdString()));
        m_peer.ClearRequests();
        const QDateTime now = QDateTime::currentDateTime();
        // Each feed is asked directly, skipping the renew stamps, so every page reaches every
        // parser.
        for (const Feed feed : kFeeds)
            form.HttpGetAsync(FeedUrl(PeerAddress(), feed, now));
        form.Timer1Timer();
        // Four requests are expected: three feeds plus the widget page.
        ASSERT_TRUE(WaitFor([&] { return m_peer.Requests().size() == 4; }));
        // Gives the last answers 100 ms to be parsed before the checks.
        WaitFor([] { return false; }, 100);
        asked += 4;
        EXPECT_EQ(form.UnreadCount, 12);
        EXPECT_EQ(Row(0), u"09:30  美联储维持利率不变，金价小幅走高"_s);
        EXPECT_EQ(form.CalendarText, calendar);
        EXPECT_EQ(form.BroadcastText, broadcast);
    }
    // Four requests per page, so at least nine pages were tried.
    EXPECT_GE(asked, 36);
}

TEST_F(NewsFeedTest, OpeningANewsLineTwiceCountsItReadOnce) {
    TForm1& form = Polled();
    ASSERT_TRUE(WaitFor([&] { return form.UnreadCount == 12; }));
    form.news_listDblClick(1);
    // The second double-click on the same line must not lower the count again.
    form.news_listDblClick(1);
    EXPECT_EQ(form.UnreadCount, 11);
    EXPECT_EQ(form.Label7->text(), u"实时资讯(11)"_s);
    // Each double-click shows the line's content, so two messages are recorded.
    ASSERT_EQ(Shown.Shown.size(), 2);
    EXPECT_EQ(Shown.Shown[0], u"白银T+D早盘在窄幅区间内震荡，成交量较昨日略有放大。"_s);
    // A new answer counts only the lines not read.
    form.LiveStamp.clear();
    form.newslistTimer();
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/news/news?") == 2; }));
    WaitFor([&] { return false; }, 300);
    EXPECT_EQ(form.UnreadCount, 11);
    // Rows past the items have no content and count nothing.
    form.news_listDblClick(40);
    EXPECT_EQ(form.UnreadCount, 11);
}

TEST_F(NewsFeedTest, BrandLinksOpenOnlyAsWebAddresses) {
    TForm1& form = Form();
    // Builds a one-line brand answer whose content is the link to open.
    const auto brand = [](const char* content) -> QString {
        return u"<root><newlist><news_id>1</news_id><news_title>b</news_title><news_content>"_s %
               QString::fromUtf8(content) % u"</news_content><news_time>1</news_time>"_s %
               u"</newlist></root>"_s;
    };
    for (const char* content : {"http://site.invalid/a", "file:///etc/passwd"}) {
        form.ParseBrandNews(brand(content));
        // Switches to the brand tab so the double-click opens the brand line's content.
        form.Label5Click();
        form.news_listDblClick(0);
    }
    // Only the http address reaches OpenUrl, and the file URL is dropped.
    EXPECT_EQ(Opened, QList<QString>{u"http://site.invalid/a"_s});
}

class BroadcastTest : public PeerFormTest {
protected:
    TPopupNotifier& Notifier() {
        if (!Form().Notifier)
            Form().Notifier = new TPopupNotifier(&Form());
        return *Form().Notifier;
    }
};

TEST_F(BroadcastTest, TheSamePostPopsUpOnce) {
    Notifier();
    // The text is percent-encoded with "+" for a space, and the space appears in the shown text.
    const QByteArray page = "<p class=\"" + QByteArray(kBroadcastMarker) +
                            "\">%E6%95%B4%E7%82%B9+http://a.invalid/x</p>";
    Form().ParseBroadcast(page);
    // A parsed post is held as pending until a ticker step hands it to the popup.
    EXPECT_EQ(Form().BroadcastPending, 1);
    Form().timer_newsbuttomTimer();
    EXPECT_TRUE(Notifier().Visible());
    EXPECT_EQ(Notifier().Title(), u"Talvero整点播报"_s);
    EXPECT_EQ(Notifier().Text(), u"整点 http://a.invalid/x"_s);
    EXPECT_EQ(Form().BroadcastPending, 0);
    Notifier().Form().HideNotifier();
    // The same post parsed again after the popup is hidden does not pop up a second time.
    Form().ParseBroadcast(page);
    Form().timer_newsbuttomTimer();
    EXPECT_FALSE(Notifier().Visible());
    // A blank post waits for a text.
    Form().ParseBroadcast("<p class=\"" + QByteArray(kBroadcastMarker) + "\">  </p>");
    Form().timer_newsbuttomTimer();
    EXPECT_FALSE(Notifier().Visible());
    EXPECT_EQ(Form().BroadcastPending, 1);
}

TEST_F(BroadcastTest, APostWithNoTextLeavesTheLastPost) {
    // A widget page of the marker and "</p>" used to read as an empty post: the last post was
    // forgotten and popped up again when it came back.
    Notifier();
    Form().Site.WidgetHost = PeerAddress();
    const QByteArray marker(kBroadcastMarker);
    const QByteArray post = "<p class=\"" + marker + "\">%E6%95%B4%E7%82%B9</p>";
    // The widget poll asks the peer, which answers with `page`.
    const auto poll = [&](const QByteArray& page) {
        m_peer.ClearRules();
        m_peer.AddRule(peer::Serve("/weiboshow/", page.toStdString()));
        // Takes the count before polling so the wait sees exactly one new request.
        const int asked = m_peer.CountRequests("/weiboshow/");
        Form().Timer1Timer();
        ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests("/weiboshow/") == asked + 1; }));
        // Gives the answer 100 ms to be parsed.
        WaitFor([] { return false; }, 100);
    };
    poll(post);
    ASSERT_TRUE(WaitFor([&] { return Form().BroadcastText == u"整点"_s; }));
    Form().timer_newsbuttomTimer();
    ASSERT_TRUE(Notifier().Visible());
    Notifier().Form().HideNotifier();
    // Each page holds the marker but no text. The last post must survive it, so the same post that
    // follows does not pop up again.
    for (const QByteArray& empty : {QByteArray(marker + "</p>"), QByteArray(marker + "\"></p>")}) {
        SCOPED_TRACE(empty.toStdString());
        poll(empty);
        EXPECT_EQ(Form().BroadcastText, u"整点"_s);
        poll(post);
        Form().timer_newsbuttomTimer();
        EXPECT_FALSE(Notifier().Visible());
    }
}

TEST_F(BroadcastTest, TheWidgetPollAsksTheWidgetHost) {
    Notifier();
    Form().Timer1Timer();
    // A widget poll restarts Timer1 at 60 seconds.
    EXPECT_EQ(Form().Timer1->interval(), 60000);
    EXPECT_TRUE(Form().Timer1->isActive());
    ASSERT_TRUE(WaitFor([&] { return !Form().BroadcastText.isEmpty(); }));
    EXPECT_TRUE(Form().BroadcastText.startsWith(u"【整点播报】现货黄金"_s));
    const auto requests = m_peer.Requests();
    const auto widget =
        std::find_if(requests.begin(), requests.end(),
                     [](const peer::PeerRequest& r) { return r.Path == "/weiboshow/index.php"; });
    ASSERT_NE(widget, requests.end());
    // The widget request carries the verifier and height queries.
    EXPECT_EQ(widget->Query("verifier"), "c41d7f09");
    EXPECT_EQ(widget->Query("height"), "800");
}

TEST_F(BroadcastTest, AClickOnTheTextOpensItsLinkAndTheButtonHides) {
    TNotifierForm& popup = Notifier().Form();
    QList<QString> opened;
    // Records links instead of opening a browser.
    popup.OpenLink = [&opened](const QString& link) { opened.push_back(link); };
    int closed = 0;
    Notifier().SetOnClose([&closed] { ++closed; });
    // The link is cut from the markup and stops where the trailing Chinese text starts.
    Notifier().SetText(u"<img src=x/>详情 http://a.invalid/y关注"_s);
    Notifier().ShowAtPoint(0, 0);
    popup.OpenTextLink();
    Notifier().SetText(u"没有链接"_s);
    // A text with no link opens nothing, so only one link is recorded.
    popup.OpenTextLink();
    EXPECT_EQ(opened, QList<QString>{u"http://a.invalid/y"_s});
    ASSERT_TRUE(popup.CloseButton->OnClick);
    // Clicking the close button runs the close callback once and hides the popup.
    popup.CloseButton->OnClick();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Notifier().Visible());
    // The layout of the Part: title, text and button.
    EXPECT_EQ(popup.TitleLabel->geometry(), QRect(5, 5, popup.width() - 10, 20));
    EXPECT_EQ(popup.TextLabel->geometry().topLeft(), QPoint(20, 30));
    EXPECT_EQ(popup.CloseButton->geometry(), QRect(popup.width() - 25, 5, 20, 20));
}

TEST_F(BroadcastTest, TheTickerStopsUnderTheMouse) {
    Form().timer_newsbuttom->start();
    // Entering the ticker stops its timer, and leaving restarts it.
    Form().buttom_newsMouseEnter();
    EXPECT_FALSE(Form().timer_newsbuttom->isActive());
    Form().buttom_newsMouseLeave();
    EXPECT_TRUE(Form().timer_newsbuttom->isActive());
    // A step moves the label one pixel left.
    Form().buttom_news->setGeometry(500, 5, 600, 16);
    Form().timer_newsbuttomTimer();
    EXPECT_EQ(Form().buttom_news->x(), 499);
}

} // namespace
