#pragma once

#include <optional>

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

// The information server's feeds and the microblog widget page: pure functions over the texts
// they send, with no window. The main window's feed handlers (newspanel.cpp, ticker.cpp) call them.

// Items read from one news answer, and the rows of the calendar.
inline constexpr int kMaxNewsItems = 50;
// Rows of the news grid.
inline constexpr int kNewsGridRows = 50;

// One item of a news answer, its texts as they stand between their tags.
struct NewsItem {
    QString Title;
    QString Content;
    QString Time;
    friend bool operator==(const NewsItem&, const NewsItem&) = default;
};

// The items of a news answer, found by text search: only the text from the first "<newlist" (or
// the start) up to the first "</root>" is read; no "</root>" gives no items. At most
// kMaxNewsItems; reading stops at the first item whose title is empty or whose tags are missing.
QList<NewsItem> ParseNewsItems(const QString& body);

// The grid line of an item: its time, two blanks and its title.
QString NewsLine(const NewsItem& item);

// The trimmed text between "<tag>" and "</tag>" in `block`; '' when either is missing.
QString XmlTagText(const QString& tag, const QString& block);

// One "<calendar>" block of the calendar answer, in the seven columns of its table.
struct CalendarRow {
    QString Date;
    QString Time;
    QString Event;      // location, period and event joined by single blanks
    QString Importance; // "高", "中", "低" for H, M, L; other values as they are
    QString Before;
    QString After;
    QString Actual;
    friend bool operator==(const CalendarRow&, const CalendarRow&) = default;
};
QList<CalendarRow> ParseCalendar(const QString& text);
// Whether a calendar answer holds a "<calendar>" block with its closing tag: only such an answer
// replaces the kept calendar (a page that is not one would empty the table).
bool HoldsCalendarBlock(const QString& text);

// The colour of an importance text ("高" red, "中" yellow, "低" green); none for other texts.
std::optional<QColor> ImportanceColour(const QString& importance);

// Headers and widths (0 = the grid's default) of the calendar table's columns.
struct CalendarColumn {
    QString Header;
    int Width;
};
QList<CalendarColumn> CalendarColumns();

// The three feeds of the information server, in the order they are polled.
enum class Feed { Brand, Live, Calendar };
inline constexpr Feed kFeeds[] = {Feed::Brand, Feed::Live, Feed::Calendar};

// Request paths of a feed: the stamp check and the feed itself.
QString FeedCheckPath(Feed feed);
QString FeedPath(Feed feed);
// "http://<server><check path>?tm=<short date> <long time>": the time is not encoded.
QString FeedCheckUrl(const QString& server, Feed feed, const QDateTime& time);
// "http://<server><feed path>?date=yymmddhhnnss".
QString FeedUrl(const QString& server, Feed feed, const QDateTime& time);
// Whether a received stamp asks for the feed: it differs from the stored one (and, for the
// calendar, is not empty).
bool StampAsksForFeed(Feed feed, const QString& stored, const QString& received);

// Percent-decoding of the widget page: "%" and two hexadecimal digits give a byte; "%" and two
// other characters (whole UTF-8 characters) are dropped together; a "%" with fewer than two
// bytes after it is dropped alone; "+" is a blank.
QByteArray UrlDecode(const QByteArray& text);

// The marker before the newest post's text on the widget page.
inline constexpr char kBroadcastMarker[] = "weiboShow_mainFeed_listContent_txt";
// The newest post's text of a widget page: the page is URL-decoded, cut after the marker and
// the two bytes that follow it (the first 35 bytes without a marker; never inside a UTF-8
// character), and the text is what stands before the first "</p>"; '' without one.
QString ParseBroadcastText(const QByteArray& body);
// Whether a widget page holds a post: the marker, then a text of at least one byte where
// ParseBroadcastText reads it, closed by the first "</p>" after the marker (after URL-decoding).
// A page that is not the widget's (a portal's, a proxy's), or a post with no text, changes
// nothing.
bool HoldsBroadcastPost(const QByteArray& body);

// Longest link a broadcast opens.
inline constexpr int kMaxLinkLength = 1000;
// The link a click on a broadcast opens: picture tags removed, from the first "http://", at
// most kMaxLinkLength characters, cut at the first blank and before the first non-ASCII
// character; '' when the text holds no "http://".
QString BroadcastLink(const QString& text);

// Whether a link from server text may be opened: only http:// and https:// addresses are.
bool IsWebLink(const QString& link);

// One step of the ticker label: where its left edge and width go next, given the window's width
// and the width of its caption (measured only when the label reaches width - 100).
struct TickerState {
    int Left = 0;
    int Width = 0;
};
inline constexpr int kTickerMeasureOffset = 100;
TickerState TickerStep(TickerState state, int windowWidth, int captionWidth);

// The maker's account number on the microblog service.
inline constexpr char kMakerMicroblogUid[] = "2718281828";
// The widget page address for the microblog widget host (host:port).
QString BroadcastUrl(const QString& widgetHost);
