// Parsers of the information server's feeds and of the microblog widget page.

#include "feeds.h"

#include "platform/delphi.h"

namespace {

const QString kNewListStart = QStringLiteral("<newlist");
const QString kRootEnd = QStringLiteral("</root>");

// The text between `open` and `close` searched from `from`; moves `from` past `close`. Empty
// optional when either tag is missing.
std::optional<QString> Between(const QString& text, const QString& open, const QString& close,
                               qsizetype& from) {
    const qsizetype start = text.indexOf(open, from);
    if (start < 0)
        return std::nullopt;
    const qsizetype valueStart = start + open.size();
    const qsizetype end = text.indexOf(close, valueStart);
    if (end < 0)
        return std::nullopt;
    from = end + close.size();
    return text.mid(valueStart, end - valueStart);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

QList<NewsItem> ParseNewsItems(const QString& body) {
    const qsizetype end = body.indexOf(kRootEnd);
    if (end < 0)
        return {};
    const qsizetype listStart = body.indexOf(kNewListStart);
    const QString text = body.left(end).mid(listStart < 0 || listStart > end ? 0 : listStart);
    QList<NewsItem> items;
    qsizetype from = 0;
    while (items.size() < kMaxNewsItems) {
        if (text.indexOf(QStringLiteral("<news_id>"), from) < 0)
            break;
        NewsItem item;
        const auto title =
            Between(text, QStringLiteral("<news_title>"), QStringLiteral("</news_title>"), from);
        if (!title || title->isEmpty())
            break;
        const auto content = Between(text, QStringLiteral("<news_content>"),
                                     QStringLiteral("</news_content>"), from);
        const auto time =
            Between(text, QStringLiteral("<news_time>"), QStringLiteral("</news_time>"), from);
        if (!content || !time)
            break;
        items.append({*title, *content, *time});
    }
    return items;
}

QString NewsLine(const NewsItem& item) {
    return item.Time % u"  " % item.Title;
}

QString XmlTagText(const QString& tag, const QString& block) {
    qsizetype from = 0;
    const auto value = Between(block, u'<' % tag % u'>', u"</" % tag % u'>', from);
    return value ? value->trimmed() : QString();
}

QList<CalendarRow> ParseCalendar(const QString& text) {
    const QString open = QStringLiteral("<calendar>");
    const QString close = QStringLiteral("</calendar>");
    QList<CalendarRow> rows;
    qsizetype from = 0;
    // The first closing tag at or after the current block's start (-1: none is left). Blocks
    // only move forward, so it is searched again only once a block starts past it: blocks that
    // are never closed do not each search to the end of the text.
    qsizetype nextClose = -1;
    bool closeSearched = false;
    const CalendarRow emptyRow{{}, {}, QStringLiteral("  "), {}, {}, {}, {}};
    rows.reserve(text.count(open));
    while (true) {
        const qsizetype start = text.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype blockStart = start + open.size();
        if (!closeSearched || (nextClose >= 0 && nextClose < blockStart)) {
            nextClose = text.indexOf(close, blockStart);
            closeSearched = true;
        }
        const qsizetype end = nextClose;
        // A block without its closing tag is empty: a row of empty cells.
        if (end < 0) {
            rows.append(emptyRow);
            from = blockStart;
            continue;
        }
        const QString block = text.mid(blockStart, end - blockStart);
        from = end + 1;
        auto tag = [&block](const char* name) { return XmlTagText(QLatin1String(name), block); };
        QString importance = tag("importance");
        if (importance == u"L")
            importance = QStringLiteral("低");
        else if (importance == u"M")
            importance = QStringLiteral("中");
        else if (importance == u"H")
            importance = QStringLiteral("高");
        rows.append({tag("date"), tag("time"),
                     tag("location") % u' ' % tag("period") % u' ' % tag("event"), importance,
                     tag("before"), tag("after"), tag("true")});
    }
    return rows;
}

bool HoldsCalendarBlock(const QString& text) {
    const QString open = QStringLiteral("<calendar>");
    const qsizetype start = text.indexOf(open);
    return start >= 0 && text.indexOf(QStringLiteral("</calendar>"), start + open.size()) >= 0;
}

std::optional<QColor> ImportanceColour(const QString& importance) {
    if (importance == u"高")
        return QColor(220, 0, 0);
    if (importance == u"中")
        return QColor(220, 220, 0);
    if (importance == u"低")
        return QColor(0, 220, 0);
    return std::nullopt;
}

QList<CalendarColumn> CalendarColumns() {
    return {{QStringLiteral("日期"), 80},  {QStringLiteral("时间"), 0},
            {QStringLiteral("事件"), 280}, {QStringLiteral("重要性"), 0},
            {QStringLiteral("前值"), 80},  {QStringLiteral("预测"), 80},
            {QStringLiteral("结果"), 80}};
}

QString FeedCheckPath(Feed feed) {
    return FeedPath(feed) % u"renew";
}

QString FeedPath(Feed feed) {
    switch (feed) {
    case Feed::Brand:
        return QStringLiteral("/news/newsqorv");
    case Feed::Live:
        return QStringLiteral("/news/news");
    case Feed::Calendar:
        break;
    }
    return QStringLiteral("/news/newscj");
}

QString FeedCheckUrl(const QString& server, Feed feed, const QDateTime& time) {
    return u"http://" % server % FeedCheckPath(feed) % u"?tm=" %
           time.toString(QStringLiteral("yyyy-MM-dd")) % u' ' %
           time.toString(QStringLiteral("HH:mm:ss"));
}

QString FeedUrl(const QString& server, Feed feed, const QDateTime& time) {
    return u"http://" % server % FeedPath(feed) % u"?date=" %
           time.toString(QStringLiteral("yyMMddHHmmss"));
}

bool StampAsksForFeed(Feed feed, const QString& stored, const QString& received) {
    if (feed == Feed::Calendar && received.isEmpty())
        return false;
    return received != stored;
}

QByteArray UrlDecode(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 < text.size()) {
                const int high = HexDigit(text[i + 1]);
                const int low = HexDigit(text[i + 2]);
                if (high >= 0 && low >= 0) {
                    out.append(static_cast<char>(high * 16 + low));
                    i += 2;
                } else {
                    // Two characters go, never part of one.
                    for (int skipped = 0; skipped < 2 && i + 1 < text.size(); ++skipped) {
                        ++i;
                        while (i + 1 < text.size() && IsUtf8Continuation(text[i + 1]))
                            ++i;
                    }
                }
            }
        } else if (c == '+') {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

namespace {

// The newest post of a widget page, read one way for the check and the reader.
struct BroadcastPost {
    QByteArray Text;    // before the first "</p>" after the cut; empty without one
    bool Whole = false; // the marker, and its first "</p>" after it begins at or after the cut
};

BroadcastPost broadcastPostOf(const QByteArray& body) {
    const QByteArray page = UrlDecode(body);
    const qsizetype marker = page.indexOf(kBroadcastMarker);
    // The cut ends two bytes after the marker, or after 35 bytes when there is none.
    constexpr qsizetype kMarkerLength = sizeof kBroadcastMarker - 1;
    qsizetype cut = marker < 0 ? kMarkerLength + 1 : marker + kMarkerLength + 2;
    while (cut < page.size() && IsUtf8Continuation(page[cut]))
        ++cut;
    BroadcastPost post;
    const qsizetype end = cut < page.size() ? page.indexOf("</p>", cut) : -1;
    if (end < 0)
        return post;
    post.Text = page.sliced(cut, end - cut);
    // A "</p>" that the cut runs into closes a post with no text of its own.
    post.Whole = marker >= 0 && page.indexOf("</p>", marker + kMarkerLength) >= cut;
    return post;
}

} // namespace

QString ParseBroadcastText(const QByteArray& body) {
    return QString::fromUtf8(broadcastPostOf(body).Text);
}

bool HoldsBroadcastPost(const QByteArray& body) {
    const BroadcastPost post = broadcastPostOf(body);
    return post.Whole && !post.Text.isEmpty();
}

QString BroadcastLink(const QString& text) {
    // The picture tags go as if the first "<img" were removed again and again up to its next
    // "/>" (only its "<" when none follows), but in one pass: `s` is the text read so far, which
    // never holds "<img"; a removal may join what is left into a new "<img", seen as `s` grows.
    constexpr QStringView image = u"<img";
    QString s;
    s.reserve(text.size());
    qsizetype next = 0; // the first character of `text` not yet in `s`
    // The first "/>" at or after `next` (-1: none is left); `next` only moves forward.
    qsizetype nextClose = -1;
    bool closeSearched = false;
    while (next < text.size()) {
        s.append(text[next++]);
        while (s.endsWith(image)) {
            s.chop(image.size());
            if (!closeSearched || (nextClose >= 0 && nextClose < next)) {
                nextClose = text.indexOf(QStringLiteral("/>"), next);
                closeSearched = true;
            }
            if (nextClose >= 0)
                next = nextClose + 2;
            else
                s.append(image.sliced(1));
        }
    }
    const qsizetype link = s.indexOf(QStringLiteral("http://"));
    if (link < 0)
        return QString();
    s = s.mid(link, kMaxLinkLength);
    if (const qsizetype blank = s.indexOf(u' '); blank >= 0)
        s.truncate(blank);
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Every byte of a non-ASCII character in UTF-8 is above 127, its first above 160.
        if (s[i].unicode() > 127) {
            s.truncate(i);
            break;
        }
    }
    return s;
}

bool IsWebLink(const QString& link) {
    return link.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           link.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

TickerState TickerStep(TickerState state, int windowWidth, int captionWidth) {
    state.Left -= 1;
    if (state.Left == windowWidth - kTickerMeasureOffset)
        state.Width = captionWidth;
    if (windowWidth - state.Width >= state.Left)
        state.Left = windowWidth;
    return state;
}

QString BroadcastUrl(const QString& widgetHost) {
    return u"http://" % widgetHost %
           u"/weiboshow/index.php?language=&width=0&height=800&fansRow=2&ptype=1&speed=0&skin=1"
           u"&isTitle=0&noborder=0&isWeibo=1&isFans=0&uid=" %
           QLatin1String(kMakerMicroblogUid) % u"&verifier=c41d7f09&dpc=1";
}
