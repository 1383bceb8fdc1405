/*
 * Checks, against hand-built texts and worked numbers, the pure functions behind the main window's
 * information feeds and frame: how news, calendar and broadcast answers are cut into items, when a
 * poll stamp asks for a feed, which addresses are built, how the ticker slides, where the notifier
 * stands and which border a point hits. Small builders make well-formed news answers, so each case
 * changes only one thing. Most tests are case tables run under SCOPED_TRACE, so a failure names
 * its case. The last test fetches each feed from a local peer server and expects every answer to
 * read as a feed.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/feeds.h"
#include "app/frame.h"
#include "app/navigation.h"
#include "app/popupnotifier.h"
#include "marketdata/indyhttp.h"
#include "nondatafixtures.h"
#include "peer.h"

using namespace Qt::StringLiterals;

namespace {

// One <news> element with id 1; content and time default to "c" and "09:30", so a case only states
// the title it is about.
QString Item(const QString& title, const QString& content = QStringLiteral("c"),
             const QString& time = QStringLiteral("09:30")) {
    return u"<news><news_id>1</news_id><news_title>" % title % u"</news_title><news_content>" %
           content % u"</news_content><news_time>" % time % u"</news_time></news>";
}

// Items are joined with nothing between them; `closed` false leaves out </root>, which makes the
// answer look cut short.
QString Answer(const QStringList& items, bool closed = true) {
    return u"<root><newlist>" % items.join(QString()) % u"</newlist>" %
           (closed ? QStringLiteral("</root>") : QString());
}

TEST(NewsAnswer, ItemsAreCutByTheirTags) {
    // Sixty items titled t0 to t59, more than the reader takes.
    const QStringList sixty = [] {
        QStringList items;
        for (int i = 0; i < 60; ++i)
            items << Item(QStringLiteral("t%1").arg(i));
        return items;
    }();
    // Each body with the number of items ParseNewsItems returns: reading stops at fifty, at the
    // first empty title or missing time tag, and at </root>, and an answer without </root> gives
    // none at all.
    const struct {
        const char* name;
        QString body;
        int count;
    } cases[] = {
        {"two items", Answer({Item(u"金价上涨"_s), Item(u"银价下跌"_s)}), 2},
        {"no </root>", Answer({Item(u"a"_s)}, false), 0},
        {"sixty items read fifty", Answer(sixty), 50},
        {"an empty third title ends the items",
         Answer({Item(u"a"_s), Item(u"b"_s), Item(QString()), Item(u"d"_s)}), 2},
        {"a missing time tag ends the items",
         Answer({Item(u"a"_s), u"<news_id>2</news_id><news_title>b</news_title>"_s}), 1},
        {"items after </root> are not read",
         u"<root><newlist>"_s % Item(u"a"_s) % u"</root>"_s % Item(u"b"_s), 1},
        {"empty", QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseNewsItems(c.body).size(), c.count);
    }
}

TEST(NewsAnswer, TextsStandAsTheyAreAndTheLineIsTimeTwoBlanksTitle) {
    const QList<NewsItem> items =
        ParseNewsItems(Answer({Item(u" 金价 "_s, u"<b>正文</b>"_s, u"09:30"_s)}));
    ASSERT_EQ(items.size(), 1);
    // The title keeps its spaces and the content its markup: nothing is trimmed or unescaped.
    EXPECT_EQ(items[0], (NewsItem{u" 金价 "_s, u"<b>正文</b>"_s, u"09:30"_s}));
    // The title's own leading blank comes after the two blanks, so three blanks stand between
    // "09:30" and the title.
    EXPECT_EQ(NewsLine(items[0]), u"09:30   金价 "_s);
}

TEST(Calendar, BlocksBecomeRowsWithImportanceInWords) {
    // Three blocks: a full one, one with only a date and an unknown importance, and one with only
    // importance L.
    const QString text =
        u"<root><calendar><date>2024-03-08</date><time> 21:30 </time><location>美国</location>"
        "<period>2月</period><event>非农</event><importance>H</importance><before>35.3</before>"
        "<after>20</after><true>27.5</true></calendar>"
        "<calendar><date>d</date><importance>X</importance></calendar>"
        "<calendar><importance>L</importance></calendar></root>"_s;
    const QList<CalendarRow> rows = ParseCalendar(text);
    ASSERT_EQ(rows.size(), 3);
    // The time is trimmed, and location, period and event are joined by single spaces into one
    // cell; H becomes 高.
    EXPECT_EQ(rows[0], (CalendarRow{u"2024-03-08"_s, u"21:30"_s, u"美国 2月 非农"_s, u"高"_s,
                                    u"35.3"_s, u"20"_s, u"27.5"_s}));
    // Missing tags give empty cells; an unknown importance stays as it is.
    EXPECT_EQ(rows[1], (CalendarRow{u"d"_s, {}, u"  "_s, u"X"_s, {}, {}, {}}));
    // L becomes 低, just as H became 高 above.
    EXPECT_EQ(rows[2].Importance, u"低"_s);
}

TEST(Calendar, ImportanceColours) {
    // Only the three importance words have a colour (red, yellow, green), and any other text gives
    // an empty optional.
    EXPECT_EQ(ImportanceColour(u"高"_s), QColor(220, 0, 0));
    EXPECT_EQ(ImportanceColour(u"中"_s), QColor(220, 220, 0));
    EXPECT_EQ(ImportanceColour(u"低"_s), QColor(0, 220, 0));
    EXPECT_FALSE(ImportanceColour(u"X"_s).has_value());
}

TEST(Calendar, TagTextIsTrimmedAndEmptyWhenATagIsMissing) {
    // The text between the tags is trimmed at both ends, and inner spaces stay.
    EXPECT_EQ(XmlTagText(u"a"_s, u"<a>  x y </a>"_s), u"x y"_s);
    // An opening tag with no closing tag gives an empty string, and so does a closing tag with no
    // opening tag.
    EXPECT_EQ(XmlTagText(u"a"_s, u"<a>x"_s), QString());
    EXPECT_EQ(XmlTagText(u"a"_s, u"x</a>"_s), QString());
}

TEST(FeedPoll, AStampAsksForItsFeedOnlyWhenItChanged) {
    // Live and Brand ask whenever the two stamps differ, even when the received one is empty;
    // Calendar never asks on an empty received stamp, and otherwise asks only on a change.
    const struct {
        Feed feed;
        const char* stored;
        const char* received;
        bool asks;
    } cases[] = {
        {Feed::Live, "n1", "n1", false},     {Feed::Live, "n1", "n2", true},
        {Feed::Live, "", "n1", true},        {Feed::Live, "n1", "", true},
        {Feed::Brand, "b1", "", true},       {Feed::Calendar, "c1", "", false},
        {Feed::Calendar, "", "", false},     {Feed::Calendar, "c1", "c2", true},
        {Feed::Calendar, "c1", "c1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.received);
        EXPECT_EQ(StampAsksForFeed(c.feed, QLatin1String(c.stored), QLatin1String(c.received)),
                  c.asks);
    }
}

TEST(FeedPoll, Addresses) {
    // With this time, the check address carries "yyyy-MM-dd HH:mm:ss" as given, space included,
    // while feed addresses carry the twelve digits yyMMddHHmmss, 130716150405.
    const QDateTime at(QDate(2013, 7, 16), QTime(15, 4, 5));
    EXPECT_EQ(FeedCheckUrl(u"h:89"_s, Feed::Calendar, at),
              u"http://h:89/news/newscjrenew?tm=2013-07-16 15:04:05"_s);
    EXPECT_EQ(FeedUrl(u"h:89"_s, Feed::Brand, at),
              u"http://h:89/news/newsqorv?date=130716150405"_s);
    EXPECT_EQ(FeedUrl(u"h:89"_s, Feed::Live, at), u"http://h:89/news/news?date=130716150405"_s);
}

TEST(Broadcast, UrlDecode) {
    // Escapes and '+' decode as usual; the other cases pin what broken escapes leave: a trailing
    // "%4" keeps its digit, while "%zz" and "%%4" disappear whole.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"%41", "A"},
        {"a+b", "a b"},
        {"x%4", "x4"},
        {"%zzA", "A"},
        {"%e9%87%91", "\xe9\x87\x91"},
        {"%", ""},
        {"100%%41", "1001"},
        // A literal per-cent sign before a Chinese character takes the whole character with it
        // (it used to leave a broken byte behind).
        {"0.6%\xe3\x80\x82\xe8\xaf\xa6x", "0.6x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // Input and output are bytes, so UTF-8 decoded from escapes, as in "%e9%87%91", passes
        // through byte for byte.
        EXPECT_EQ(UrlDecode(QByteArray(c.in)), QByteArray(c.out));
    }
}

TEST(Broadcast, ThePostIsCutAfterTheMarker) {
    // The check looked for "</p>" from the marker's end while the reader starts two bytes later:
    // a marker with "</p>" at once, or an empty post, passed and read as a post of no text, which
    // made the last post new again.
    const QByteArray marker(kBroadcastMarker);
    // Each page, with the text ParseBroadcastText reads from it and whether HoldsBroadcastPost
    // counts it as a post; the marker also works URL-encoded.
    const struct {
        const char* name;
        QByteArray page;
        QString text;
        bool post;
    } cases[] = {
        {"marker and two bytes", "<p class=\"" + marker + "\">金价%E4%B8%8A涨</p><p>x</p>",
         u"金价上涨"_s, true},
        {"a post, URL-encoded", "weiboShow%5FmainFeed_listContent_txt%22%3Ex</p>", u"x"_s, true},
        {"a blank post", marker + "\"> </p>", u" "_s, true},
        {"no </p>", "<p class=\"" + marker + "\">text", QString(), false},
        {"an empty post", marker + "\"></p>", QString(), false},
        {"an empty post, URL-encoded", "weiboShow%5FmainFeed_listContent_txt%22%3E</p>", QString(),
         false},
        {"the marker, then </p> at once", marker + "</p>", QString(), false},
        {"the marker, then </p> at once and a later paragraph", marker + "</p><p>later</p>",
         u"p><p>later"_s, false},
        {"the marker, then one byte and </p>", marker + "x</p>y</p>", u"/p>y"_s, false},
        {"</p> before the marker only", "</p>" + marker, QString(), false},
        // Without a marker 35 bytes go; a cut inside a character moves past it.
        {"no marker", QByteArray(34, 'x') + "金价</p>", u"价"_s, false},
        {"no marker, ASCII", QByteArray(35, 'x') + "ab</p>", u"ab"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both functions see every page, so a case pins the text and the verdict together.
        EXPECT_EQ(ParseBroadcastText(c.page), c.text);
        EXPECT_EQ(HoldsBroadcastPost(c.page), c.post);
    }
}

// Only http and https count, in any case, and only at the very start: a leading blank, file,
// javascript, ftp, a Windows path and the empty string are all refused.
TEST(Broadcast, OnlyWebLinksAreOpened) {
    EXPECT_TRUE(IsWebLink(u"http://a"_s));
    EXPECT_TRUE(IsWebLink(u"HTTPS://a"_s));
    for (const char* link :
         {"file:///etc/passwd", "javascript:alert(1)", "", "c:\\x.exe", " http://a", "ftp://a"})
        EXPECT_FALSE(IsWebLink(QLatin1String(link))) << link;
}

TEST(Ticker, TheLabelSlidesInAndStartsAgainWhenItsEndIsIn) {
    constexpr int W = 1000;
    // The designed label is wider than the window's right part: the first step sends it right.
    TickerState state{10, W - 20};
    // 10 + 980 = 990 already puts the label's end inside the 1000-wide window, so this step moves
    // Left back to W.
    state = TickerStep(state, W, 400);
    EXPECT_EQ(state.Left, W);
    // Until it is measured the label keeps its designed width, whatever width is passed in.
    EXPECT_EQ(state.Width, W - 20);
    // 100 steps later it is measured.
    for (int i = 0; i < 99; ++i)
        state = TickerStep(state, W, 400);
    // One pixel per step: after the step that sent it back, 99 more leave Left at W - 99.
    EXPECT_EQ(state.Left, W - 99);
    state = TickerStep(state, W, 400);
    EXPECT_EQ(state.Left, W - 100);
    EXPECT_EQ(state.Width, 400);
    // Its end reaches the right edge at left = W - 400, which sends it back.
    int steps = 0;
    while (state.Left != W && steps < 1000) {
        state = TickerStep(state, W, 400);
        ++steps;
    }
    // From W - 100 it moves 300 more pixels to W - 400, where its 400-pixel end meets the right
    // edge, and that step puts it back at W.
    EXPECT_EQ(steps, 300);
}

// W - 20 is the designed width again; the measured width passed in is 0.
TEST(Ticker, AnEmptyCaptionStaysAtTheRightEdgeOnceMeasured) {
    constexpr int W = 800;
    // The first round slides with the designed width until the measure at W - 100.
    TickerState state{W, W - 20};
    int steps = 0;
    do {
        state = TickerStep(state, W, 0);
        ++steps;
    } while (state.Left != W && steps < 1000);
    // The hundredth step measures the label at 700; with width 0, 700 + 0 is already inside 800,
    // so that same step sends it back.
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(state.Width, 0);
    // From then on every step sends it back: a label of width 0 no longer moves.
    for (int i = 0; i < 300; ++i) {
        state = TickerStep(state, W, 0);
        ASSERT_EQ(state.Left, W);
    }
}

// A 350 by 110 popup on a 1366 by 768 screen.
TEST(Notifier, StaysOnTheScreen) {
    const QSize popup(350, 110);
    const QSize screen(1366, 768);
    EXPECT_EQ(NotifierPosition(100, 100, popup, screen), QPoint(100, 100));
    // The x is held to 1016 (1366 - 350); the y stays, since 628 + 110 = 738 still fits.
    EXPECT_EQ(NotifierPosition(1366, 628, popup, screen), QPoint(1016, 628));
    // 700 + 110 = 810 would pass the bottom, so the popup goes above the point at 700 - 110 = 590,
    // not flush with the edge at 658.
    EXPECT_EQ(NotifierPosition(1366, 700, popup, screen), QPoint(1016, 590));
    // On a 300-wide screen the popup cannot fit, so x stops at 0 rather than going negative; 760 -
    // 110 gives 650.
    EXPECT_EQ(NotifierPosition(200, 760, popup, QSize(300, 768)), QPoint(0, 650));
}

TEST(Frame, BorderHitTest) {
    constexpr int W = 400;
    constexpr int H = 300;
    // The cases pin the band's inner limit: x = W - 3 and y = H - 3 are still border, while x = W
    // - 4 and (3, 3) are inside; x = W is outside the window and gives None.
    const struct {
        int x, y;
        BorderHit hit;
    } cases[] = {
        {1, 1, BorderHit::TopLeft},        {W - 1, 1, BorderHit::TopRight},
        {W / 2, 1, BorderHit::Top},        {W / 2, H / 2, BorderHit::None},
        {0, H - 1, BorderHit::BottomLeft}, {W - 1, H - 1, BorderHit::BottomRight},
        {1, H / 2, BorderHit::Left},       {W - 3, H / 2, BorderHit::Right},
        {W - 4, H / 2, BorderHit::None},   {W / 2, H - 3, BorderHit::Bottom},
        {3, 3, BorderHit::None},           {W, H / 2, BorderHit::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(BorderHitTest(W, H, kBorderWidth, c.x, c.y), c.hit);
    }
    // WindowHitTest uses the window's own border width and turns the inside into Caption, which
    // makes the window draggable from anywhere not on a border.
    EXPECT_EQ(WindowHitTest(W, H, W / 2, H / 2), BorderHit::Caption);
    EXPECT_EQ(WindowHitTest(W, H, 1, 1), BorderHit::TopLeft);
}

TEST(Frame, BorderCursorsAndEdges) {
    const struct {
        BorderHit hit;
        Qt::CursorShape cursor;
        Qt::Edges edges;
    } cases[] = {
        {BorderHit::Left, Qt::SizeHorCursor, Qt::LeftEdge},
        {BorderHit::Right, Qt::SizeHorCursor, Qt::RightEdge},
        {BorderHit::Top, Qt::SizeVerCursor, Qt::TopEdge},
        {BorderHit::Bottom, Qt::SizeVerCursor, Qt::BottomEdge},
        {BorderHit::TopLeft, Qt::SizeFDiagCursor, Qt::TopEdge | Qt::LeftEdge},
        {BorderHit::BottomRight, Qt::SizeFDiagCursor, Qt::BottomEdge | Qt::RightEdge},
        {BorderHit::TopRight, Qt::SizeBDiagCursor, Qt::TopEdge | Qt::RightEdge},
        {BorderHit::BottomLeft, Qt::SizeBDiagCursor, Qt::BottomEdge | Qt::LeftEdge},
        {BorderHit::None, Qt::ArrowCursor, Qt::Edges()},
        {BorderHit::Caption, Qt::ArrowCursor, Qt::Edges()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hit));
        // The cursor and the edges must agree: corners give two edges and a diagonal cursor, while
        // None and Caption give the arrow and no edge.
        EXPECT_EQ(BorderCursor(c.hit), c.cursor);
        EXPECT_EQ(BorderEdges(c.hit), c.edges);
    }
    // One pixel inside the left edge at mid-height.
    EXPECT_EQ(BorderCursor(BorderHitTest(500, 400, kBorderWidth, 1, 200)), Qt::SizeHorCursor);
}

TEST(Frame, MaximiseAndRestoreGeometry) {
    const QSize screen(1366, 768);
    const QRect work(0, 0, 1366, 728);
    // Maximising fills the work area, which leaves out the 40 pixels below it.
    EXPECT_EQ(ToggledGeometry(false, screen, work), QRect(0, 0, 1366, 728));
    // Restoring puts the window at 50,50 with 819 by 460, which are three fifths of 1366 and 768
    // with the fractions dropped: it follows the screen, not the work area.
    EXPECT_EQ(ToggledGeometry(true, screen, work), QRect(50, 50, 819, 460));
}

TEST(Navigation, TradingClientFolderIsTheLastKeyFound) {
    const struct {
        // Which keys hold a folder, and the folder expected: the one from the highest-indexed key
        // found, or empty when none is found.
        std::map<QString, QString> keys;
        QString folder;
    } cases[] = {
        {{}, QString()},
        {{{kTradingClientKeys[1], u"C:/t21"_s}, {kTradingClientKeys[2], u"C:/t26"_s}}, u"C:/t26"_s},
        {{{kTradingClientKeys[0], u"C:/t20"_s}, {kTradingClientKeys[1], u"C:/t21"_s}}, u"C:/t21"_s},
        {{{kTradingClientKeys[0], u"C:/t20"_s}}, u"C:/t20"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Returns the case's folder for a key, or an empty string for a key the case does not
        // hold.
        const auto read = [&c](const QString& key) {
            const auto found = c.keys.find(key);
            return found == c.keys.end() ? QString() : found->second;
        };
        EXPECT_EQ(TradingClientFolder(read), c.folder);
    }
}

TEST(Navigation, EveryItemOfEveryGroupHasACommand) {
    // Every caption of every navigation group must map to some command.
    for (const char* caption :
         {"贵金属行情", "分时/K线",   "操盘手分析", "常规分析", "画线工具", "财经日历", "公司介绍",
          "支撑压力线", "趋势操盘线", "操盘提示线", "波段共振", "精确抄底", "多空预警", "1分钟",
          "5分钟",      "15分钟",     "30分钟",     "60分钟",   "240分钟",  "日线",     "周线",
          "月线",       "行情研判",   "机构观点",   "直播室",   "微博",     "公开课",   "活动",
          "在线开户",   "委托交易",   "公司网站",   "电话帮助", "关于..."}) {
        EXPECT_NE(NavCommandFor(QString::fromUtf8(caption)).Action, NavAction::None) << caption;
    }
    // The empty caption is the only one shown to map to no command.
    EXPECT_EQ(NavCommandFor(QString()).Action, NavAction::None);
}

// The calendar rows as "date;time;event;importance;before;after;true", rows joined by "|".
QString CalendarSignature(const QString& text) {
    // One signature string per text, so each case can pin all rows and cells at once.
    QStringList rows;
    for (const CalendarRow& r : ParseCalendar(text))
        rows << QStringList{r.Date, r.Time, r.Event, r.Importance, r.Before, r.After, r.Actual}
                    .join(u';');
    return rows.join(u'|');
}

TEST(Calendar, BlocksOfEveryShapeReadAsTheyAlwaysWere) {
    // Pinned from the reader as it was before it became linear: blocks never closed, nested,
    // out of order or cut each give the rows they gave then.
    const QString kFull =
        u"<calendar><date>2024-03-08</date><time> 21:30 </time><location>美国</location>"
        "<period>2月</period><event>非农</event><importance>H</importance>"
        "<before>35.3</before><after>20</after><true>27.5</true></calendar>"_s;
    // Each text with its rows: an empty cell stays empty, and the event cell of an empty row is
    // two blanks, as location, period and event are joined by single spaces. A <calendar> met
    // inside a date's text stays part of that text.
    const struct {
        QString text;
        QString rows;
    } cases[] = {
        {u""_s, u""_s},
        {u"<html><body>no blocks</body></html>"_s, u""_s},
        {kFull, u"2024-03-08;21:30;美国 2月 非农;高;35.3;20;27.5"_s},
        {u"<root>"_s % kFull %
             u"<calendar><date>d</date><importance>X</importance></calendar>"
             "<calendar><importance>L</importance></calendar></root>"_s,
         u"2024-03-08;21:30;美国 2月 非农;高;35.3;20;27.5|d;;  ;X;;;|;;  ;低;;;"_s},
        {u"<calendar><date>1</date>"_s, u";;  ;;;;"_s},
        {u"<calendar><calendar><calendar>"_s, u";;  ;;;;|;;  ;;;;|;;  ;;;;"_s},
        {u"<calendar><date>a</date></calendar><calendar><date>b</date><calendar><date>c</date>"
         "</calendar>"_s,
         u"a;;  ;;;;|b;;  ;;;;"_s},
        {u"<calendar><calendar><date>in</date></calendar></calendar><calendar>"_s,
         u"in;;  ;;;;|;;  ;;;;"_s},
        {u"</calendar><calendar><event>e</event><importance>M</importance></calendar>"_s,
         u";;  e;中;;;"_s},
        {u"<calendar><date>x<calendar></date></calendar>"_s, u"x<calendar>;;  ;;;;"_s},
        {u"<calendar><date> open </date><time>9</time></calendar><calendar><date>z</date>"_s,
         u"open;9;  ;;;;|;;  ;;;;"_s},
        {u"<calendar></calendar><calendar></calendar>"_s, u";;  ;;;;|;;  ;;;;"_s},
        {u"<calendar><date>1</date></calendar><calendar><date>2"_s, u"1;;  ;;;;|;;  ;;;;"_s},
        {u"<calendar><date><calendar></date><importance>H</importance></calendar></calendar>"_s,
         u"<calendar>;;  ;高;;;"_s},
        {u"<calendar><calendar></calendar><date>tail</date></calendar>"_s, u";;  ;;;;"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The trace shows the input text, since many cases differ by one tag.
        EXPECT_EQ(CalendarSignature(c.text), c.rows);
    }
}

TEST(Broadcast, TheLinkOfAPostInEveryShape) {
    // Pinned from the finder as it was before it became linear: picture tags never closed, or
    // made again by a removal, give the links they gave then.
    const struct {
        QString text;
        QString link;
    } cases[] = {
        {u""_s, u""_s},
        {u"没有链接"_s, u""_s},
        {u"详情 http://a.cn/x 关注"_s, u"http://a.cn/x"_s},
        {u"<img src=\"p.png\"/>http://a.cn/y"_s, u"http://a.cn/y"_s},
        {u"<img without end http://a.cn/z"_s, u"http://a.cn/z"_s},
        {u"详情 http://a.cn/x关注我们"_s, u"http://a.cn/x"_s},
        {u"https://only.secure"_s, u""_s},
        {u"<img a/><img b http://a.cn/1"_s, u"http://a.cn/1"_s},
        {u"<<img http://a.cn/2"_s, u"http://a.cn/2"_s},
        {u"<<<img/>img http://a.cn/3"_s, u"http://a.cn/3"_s},
        {u"<i<img/>mg http://a.cn/4"_s, u"http://a.cn/4"_s},
        {u"<img<img<img http://a.cn/5"_s, u"http://a.cn/5"_s},
        {u"/> <img http://a.cn/6/>x"_s, u""_s},
        {u"http://a.cn/<img src=q/>7 tail"_s, u"http://a.cn/7"_s},
        {u"http://a.cn/<img 8"_s, u"http://a.cn/img"_s},
        {u"<IMG src=u/>http://a.cn/9"_s, u"http://a.cn/9"_s},
        {u"<img/>http://<img/>a.cn/10"_s, u"http://a.cn/10"_s},
        {u"htt<img/>p://a.cn/11"_s, u"http://a.cn/11"_s},
        {u"<img <img/> http://a.cn/12/> <img"_s, u"http://a.cn/12/>"_s},
        {u"<<img<<img/>img/>img http://a.cn/13"_s, u"http://a.cn/13"_s},
        {u"<img http://a.cn/14 关注 <img/>"_s, u""_s},
        {u"http://a.cn/<<img/>img<img x/>/p"_s, u"http://a.cn//p"_s},
        {u"http://a.cn/<i<img/>mg/>q"_s, u"http://a.cn/q"_s},
        {u"http://a.cn/a<img<img/>/b"_s, u"http://a.cn/a/b"_s},
        {u"http://a.cn/<img/<img/>>c"_s, u"http://a.cn/>c"_s},
        {u"http://a.cn/<<<<img"_s, u"http://a.cn/img"_s},
        {u"http://a.cn/<<img<img/>x<img"_s, u"http://a.cn/<ximg"_s},
        {u"<img/>http://a.cn/d<img<img<img"_s, u"http://a.cn/dimgimgimg"_s},
        {u"http://a.cn/<im<img/>g/>e"_s, u"http://a.cn/e"_s},
        {u"http://a.cn/<img/>/>f<img>"_s, u"http://a.cn//>fimg>"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(BroadcastLink(c.text), c.link);
    }
    // A link longer than kMaxLinkLength is cut to exactly that length.
    EXPECT_EQ(BroadcastLink(u"http://"_s % QString(2000, u'a')).size(), kMaxLinkLength);
}

TEST(FeedAnswers, NoPageOrDamagedAnswerIsAFeed) {
    // Canned pages and damaged answers that are not feed data; at least nine must be there for the
    // loop to mean anything.
    const QList<NonDataAnswer> answers = NonDataAnswers();
    ASSERT_GE(answers.size(), 9);
    for (const NonDataAnswer& a : answers) {
        SCOPED_TRACE(a.Name.toStdString());
        const QString text = QString::fromUtf8(a.Body);
        EXPECT_TRUE(ParseNewsItems(text).isEmpty());
        EXPECT_FALSE(HoldsCalendarBlock(text));
        EXPECT_FALSE(HoldsBroadcastPost(a.Body));
    }
    // The shapes the checks ask for, and the least of them.
    EXPECT_TRUE(HoldsCalendarBlock(u"<calendar></calendar>"_s));
    // A closing tag before the opening one is not a block: the opening tag has to come first.
    EXPECT_FALSE(HoldsCalendarBlock(u"</calendar><calendar>"_s));
}

TEST(FeedAnswers, EveryAnswerOfTheInformationServerIsAFeed) {
    peer::Peer server;
    // Start must give a positive result before any address is built from the server.
    ASSERT_GT(server.Start(), 0);
    const QString host = QString::fromStdString(server.Address());
    const QDateTime now = QDateTime::currentDateTime();
    // Each fetch uses a new Tindyhttp built with 5.
    const auto get = [](const QString& url) { return Tindyhttp(5).GetBytes(url); };
    EXPECT_FALSE(ParseNewsItems(QString::fromUtf8(get(FeedUrl(host, Feed::Live, now)))).isEmpty());
    EXPECT_FALSE(ParseNewsItems(QString::fromUtf8(get(FeedUrl(host, Feed::Brand, now)))).isEmpty());
    EXPECT_TRUE(HoldsCalendarBlock(QString::fromUtf8(get(FeedUrl(host, Feed::Calendar, now)))));
    // The broadcast page is checked as bytes, since HoldsBroadcastPost reads bytes, not text.
    EXPECT_TRUE(HoldsBroadcastPost(get(BroadcastUrl(host))));
}

} // namespace
