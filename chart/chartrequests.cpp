/*
 * Builds the chart's request addresses and later matches each reply back to its request. The
 * broker, K-line portal and minute portal hosts live in one function-static PublicHosts. It starts
 * from the built-in set and is replaced whole by SetPublicHosts. The Stock* and Maker* builders
 * and StockKLineRequest write addresses from these hosts. RouteReply reads the address a reply was
 * sent to and picks its handler and tag, and it accepts the reply only when it matches the chart's
 * code, period and exchange. MergeCurrentBar joins a week or month history with the broker's
 * refresh and running-period replies.
 */
#include "chart/chartrequests.h"

#include <QUrl>

#include "chart/parse_text.h"
#include "marketdata/asyncget.h"
#include "marketdata/gplist.h"
#include "marketdata/gplistrecord.h"
#include "platform/delphi.h"

namespace {

// Placeholder host names of the public portals.
constexpr auto kKLinePortalHost = "kline.portal.talvero.invalid";
constexpr auto kMinutePortalHost = "minute.portal.talvero.invalid";

// The static is created on the first call from BuiltInPublicHosts. CurrentPublicHosts hands out a
// reference to it, so holders of that reference see any later SetPublicHosts.
PublicHosts& current() {
    static PublicHosts hosts = BuiltInPublicHosts();
    return hosts;
}

QString http(const QString& host) {
    return QStringLiteral("http://") + host;
}

QString cssweb(const QString& broker, const QString& type, const QString& prefix,
               const QString& code) {
    return http(broker) + QStringLiteral("/cssweb?type=") + type + QStringLiteral("&exchange=") +
           prefix + QStringLiteral("&stockcode=") + UrlCode(code);
}

// "host:port" of a configured host, as SentAddress writes it.
QString hostKey(const QString& host) {
    // The broker host goes through the same split and SentAddress as a sent request, with the file
    // name removed. The key therefore has the same host:port form that RouteReply searches for in
    // front of "/kline".
    UrlParts parts = SplitRequestUrl(http(host) + QLatin1Char('/'));
    parts.FileName.clear();
    return SentAddress(parts);
}

// kSuffixes is indexed by period - 1 for periods 1..9. kPortalScales is indexed by period - 2, so
// period 2 gives "5" and period 5 gives "60".
const char* const kSuffixes[] = {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"};
const char* const kPortalScales[] = {"5", "15", "30", "60"}; // periods 2..5

// Only the day, week and month periods (7, 8 and 9) have a broker word. The empty result for every
// other period makes StockKLineRequest and RouteReply use the portal paths or no path at all.
QString stockPeriodWord(int period) {
    switch (period) {
    case 7:
        return QStringLiteral("day");
    case 8:
        return QStringLiteral("week");
    case 9:
        return QStringLiteral("month");
    default:
        return {};
    }
}

QString brokerKLine(const QString& broker, const QString& prefix, const QString& word,
                    const QString& code) {
    return http(broker) + QStringLiteral("/kline/") + prefix + QLatin1Char('/') + word +
           QLatin1Char('/') + UrlCode(code) + QLatin1Char('/') + UrlCode(code);
}

} // namespace

PublicHosts BuiltInPublicHosts() {
    // The broker is the quote list's: its stock list and the chart's stocks come from one service.
    return PublicHosts{builtInBrokerHost(), QString::fromLatin1(kKLinePortalHost),
                       QString::fromLatin1(kMinutePortalHost)};
}

const PublicHosts& CurrentPublicHosts() {
    return current();
}

void SetPublicHosts(const PublicHosts& hosts) {
    current() = hosts;
}

QString MakerTimeStamp(const QDateTime& when) {
    return FormatDateTime(QStringLiteral("yymmddhhnnss"), when);
}

QString RandomSuffix() {
    return randomSuffix();
}

QString ExchangePrefix(int exchange) {
    return exchangePrefix(exchange);
}

QString UrlCode(const QString& code) {
    return QString::fromLatin1(QUrl::toPercentEncoding(code));
}

QString MakerPeriodSuffix(int period) {
    // This range check keeps the index inside kSuffixes: period 1 gives "m1" and period 9 gives
    // "mn1".
    if (period < 1 || period > 9)
        return {};
    return QString::fromLatin1(kSuffixes[period - 1]);
}

QString MakerTimeShareUrl(const QString& server, const QString& code, const QString& stamp) {
    const QString c = UrlCode(code);
    return http(server) + QLatin1Char('/') + c + QLatin1Char('/') + c + QStringLiteral("fs?date=") +
           stamp;
}

QString HistoryTimeShareUrl(const QString& server, const QString& code, const QString& day,
                            const QString& stamp) {
    return http(server) + QLatin1Char('/') + UrlCode(code) + QLatin1Char('/') + UrlCode(day) +
           QStringLiteral("?type=hisfs&date=") + stamp;
}

QString MakerKLineUrl(const QString& server, const QString& code, int period,
                      const QString& stamp) {
    const QString suffix = MakerPeriodSuffix(period);
    // An empty suffix yields an empty address, so periods outside 1..9 send nothing. Period 2 with
    // code "AB" ends in "/AB/ABm5min?date=" and the stamp.
    if (suffix.isEmpty())
        return {};
    const QString c = UrlCode(code);
    return http(server) + QLatin1Char('/') + c + QLatin1Char('/') + c + suffix +
           QStringLiteral("min?date=") + stamp;
}

QString StockTimeShareUrl(const QString& broker, const QString& prefix, const QString& code,
                          const QString& random) {
    return cssweb(broker, QStringLiteral("GET_TICK"), prefix, code) +
           QStringLiteral("&from=0&radom=") + random;
}

QString StockQuoteUrl(const QString& broker, const QString& prefix, const QString& code,
                      const QString& random) {
    return cssweb(broker, QStringLiteral("GET_PRICE_VOLUMEJSON"), prefix, code) +
           QStringLiteral("&stocktype=0&radom=") + random;
}

QString StockTickDetailUrl(const QString& broker, const QString& prefix, const QString& code,
                           const QString& random) {
    return cssweb(broker, QStringLiteral("GET_TICK_DETAILNORMAL"), prefix, code) +
           QStringLiteral("&from=14&to=0&radom=") + random;
}

StockKLineUrls StockKLineRequest(const PublicHosts& hosts, const QString& prefix,
                                 const QString& code, int period, const QString& random) {
    StockKLineUrls urls;
    // The branches are tried in order: broker words for periods 7..9, the K-line portal for 2..5,
    // and the minute portal for 1. Period 6 and any other value leave all three addresses empty.
    const QString word = stockPeriodWord(period);
    if (!word.isEmpty()) {
        urls.History =
            brokerKLine(hosts.Broker, prefix, word, code) + QStringLiteral("?ram=") + random;
        // Day bars (period 7) get only the history request.
        if (period != 7) {
            urls.Refresh = cssweb(hosts.Broker, QStringLiteral("REFRESH_KLINE"), prefix, code) +
                           QStringLiteral("&period=") + word + QStringLiteral("&radom=") + random;
            urls.Current = brokerKLine(hosts.Broker, prefix, word, code) +
                           QStringLiteral("_tmp?ram=") + random;
        }
    } else if (period >= 2 && period <= 5) {
        // The symbol is the prefix directly followed by the code, e.g. "sz000001". Period 3 asks
        // scale "15" with at most kPortalKLineBars bars.
        urls.History = http(hosts.KLinePortal) +
                       QStringLiteral("/quotes_service/api/json_v2.php/"
                                      "CN_MarketData.getKLineData?symbol=") +
                       prefix + UrlCode(code) + QStringLiteral("&scale=") +
                       QString::fromLatin1(kPortalScales[period - 2]) +
                       QStringLiteral("&ma=no&datalen=") + QString::number(kPortalKLineBars);
    } else if (period == 1) {
        urls.History = http(hosts.MinutePortal) + QStringLiteral("/flashdata/hushen/4day/") +
                       prefix + QLatin1Char('/') + prefix + UrlCode(code) +
                       QStringLiteral(".js?maxage=43200");
    }
    return urls;
}

QString SentAddress(const UrlParts& parts) {
    // Port is always followed by ':' here, so the address has the form host:port followed by
    // Uri().
    return parts.Host + QLatin1Char(':') + parts.Port + parts.Uri();
}

QString StockCodeOfUrl(const QString& url) {
    const QString key = QStringLiteral("&stockcode=");
    // Only the first "&stockcode=" counts. "...&stockcode=AB%20C&radom=0.1" gives "AB C", and a
    // code at the end of the address runs to the end.
    const qsizetype at = url.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype start = at + key.size();
    const qsizetype end = url.indexOf(QLatin1Char('&'), start);
    const QString raw = end < 0 ? url.mid(start) : url.mid(start, end - start);
    return QUrl::fromPercentEncoding(raw.toLatin1());
}

RouteDecision RouteReply(const QString& sent, const ChartRequestState& state) {
    // The tests run in a fixed order and the last branch catches everything left, so RouteReply
    // always picks a route other than None. A route can still come back with Accepted false.
    RouteDecision d;
    const QString c = UrlCode(state.Code);
    const auto has = [&sent](const QString& text) { return sent.contains(text); };
    // Broker query replies carry their own code, which must equal the chart's current code.
    const auto codeOfUrl = [&] {
        d.Code = StockCodeOfUrl(sent);
        d.Accepted = d.Code == state.Code;
    };
    if (has(QStringLiteral("type=hisfs"))) {
        d.Route = ReplyRoute::HistoryTimeShare;
        // The route is chosen from the address alone, and the code handed on is the chart's
        // current one.
        d.Code = state.Code;
        // Only the answer for the day last asked for: a late one of an earlier day would be
        // drawn under the new date.
        d.Accepted = has(QLatin1Char('/') + c + QLatin1Char('/') + UrlCode(state.HistoryDay) +
                         QStringLiteral("?type=hisfs"));
    } else if (has(QStringLiteral("type=GET_TICK&"))) {
        // The trailing '&' keeps "type=GET_TICK_DETAILNORMAL&" out of this branch. That branch is
        // tested below.
        d.Route = ReplyRoute::StockTimeShare;
        d.Tag = QStringLiteral("fsdata");
        codeOfUrl();
    } else if (has(QStringLiteral("type=GET_PRICE_VOLUMEJSON&"))) {
        d.Route = ReplyRoute::StockQuote;
        d.Tag = QStringLiteral("fsjishi");
        codeOfUrl();
    } else if (has(QStringLiteral("type=GET_TICK_DETAILNORMAL&"))) {
        d.Route = ReplyRoute::StockTickDetail;
        d.Tag = QStringLiteral("fbjishi");
        codeOfUrl();
    } else if (!state.Broker.isEmpty() && has(hostKey(state.Broker) + QStringLiteral("/kline"))) {
        // Only the day bars come back asynchronously; weeks and months use blocking requests.
        d.Route = ReplyRoute::StockKLine;
        d.Tag = QStringLiteral("kdata");
        d.Code = state.Code;
        const QString word = stockPeriodWord(state.Period);
        // The '?' after the doubled code matches only the history address of the current period's
        // word. "_tmp?" and "/cssweb" addresses do not match here.
        d.Accepted = !word.isEmpty() && has(QLatin1Char('/') + word + QLatin1Char('/') + c +
                                            QLatin1Char('/') + c + QLatin1Char('?'));
    } else if (has(QStringLiteral("json_v2.php/CN_MarketData.getKLineData"))) {
        d.Route = ReplyRoute::StockMinuteKLine;
        d.Tag = QStringLiteral("kmindata");
        d.Code = state.Code;
        // The period check comes first because && stops there, so kPortalScales is indexed only
        // for periods 2..5. The scale and the trailing '&' must match the chart's period exactly.
        d.Accepted = state.Period >= 2 && state.Period <= 5 &&
                     has(QStringLiteral("symbol=") + ExchangePrefix(state.Exchange) + c +
                         QStringLiteral("&scale=") +
                         QString::fromLatin1(kPortalScales[state.Period - 2]) + QLatin1Char('&'));
    } else if (has(QStringLiteral("hushen/4day"))) {
        d.Route = ReplyRoute::StockMinute1;
        d.Tag = QStringLiteral("kmin1data");
        d.Code = state.Code;
        // For example, exchange prefix "sz" and code "000001" must appear as "/sz000001.js" in the
        // address.
        d.Accepted = state.Period == 1 && has(QLatin1Char('/') + ExchangePrefix(state.Exchange) +
                                              c + QStringLiteral(".js"));
    } else if (has(QStringLiteral("fs?date="))) {
        d.Route = ReplyRoute::MakerTimeShare;
        d.Tag = QStringLiteral("fsdata");
        d.Code = state.Code;
        // The code just before "fs?date=" must be the chart's code.
        d.Accepted = has(QLatin1Char('/') + c + QStringLiteral("fs?date="));
    } else {
        d.Route = ReplyRoute::MakerKLine;
        d.Tag = QStringLiteral("kdata");
        d.Code = state.Code;
        // Every address not caught above ends here. A suffix only exists for periods 1..9, and
        // both the doubled code path and the period's "min?date=" tail must be present.
        const QString suffix = MakerPeriodSuffix(state.Period);
        d.Accepted = !suffix.isEmpty() && has(QLatin1Char('/') + c + QLatin1Char('/') + c) &&
                     has(QLatin1Char('/') + c + suffix + QStringLiteral("min?date="));
    }
    return d;
}

namespace {

// Drops the text through `marker` and the character after it; when the marker is absent, as
// many characters as it has (the position counts as 0 then).
QByteArray dropThroughMarker(const QByteArray& text, QByteArrayView marker) {
    // For a 9-byte marker found at offset 4, the result starts at offset 14. When the marker is
    // not found, it starts at offset 9.
    const qsizetype at = text.indexOf(marker);
    return text.mid(at < 0 ? marker.size() : at + marker.size() + 1);
}

} // namespace

QString MergeCurrentBar(const QString& history, const QString& refresh, const QString& current) {
    // Without a refresh reply nothing is appended. The history is returned as it is.
    if (refresh.isEmpty())
        return history;
    const QByteArray r = dropThroughMarker(refresh.toUtf8(), ",\"data\":[");
    // By position, field 0 is the open, 1 the high, 2 the low and 4 the volume. Fields 3 and 5 are
    // copied unchanged into the bar, and field 6 gives the first 8 characters of the date.
    const QList<QByteArray> e = SplitDelimited(r);
    const auto el = [&e](int i) { return FieldOf(e, i).toByteArray(); };
    QByteArray open = el(0);
    QByteArray high = el(1);
    QByteArray low = el(2);
    QByteArray volume = el(4);
    // Without a running-period reply, the appended bar is today's day bar alone.
    if (!current.isEmpty()) {
        QByteArray t = current.toUtf8();
        // The month block is cut before the week block. The JSON lookups then read the fields of
        // the innermost block left.
        if (t.contains("month"))
            t = dropThroughMarker(t, "month\":{");
        if (t.contains("week"))
            t = dropThroughMarker(t, "week\":{");
        high = JsonValue("high", t);
        low = JsonValue("low", t);
        // The bar keeps the wider of the two ranges. A refresh high of 10.5 against a running high
        // of 10.2 keeps 10.5.
        if (Number(el(1)) > Number(high))
            high = el(1);
        if (Number(el(2)) < Number(low))
            low = el(2);
        open = JsonValue("open", t);
        // The running period's "cjsl" and today's volume are added: 1200 and 300 give the text of
        // 1500.
        volume = FloatToStr(Number(JsonValue("cjsl", t)) + Number(el(4))).toLatin1();
    }
    const QByteArray bar = "[\"" + el(6).left(8) + "\"," + open + ',' + high + ',' + low + ',' +
                           el(3) + ',' + volume + ',' + el(5) + ']';
    // The new bar goes on its own "\r\n" line after the history.
    return history + QStringLiteral("\r\n") + QString::fromUtf8(bar);
}
