#pragma once

#include <QDateTime>
#include <QString>

struct UrlParts;

// Addresses of the chart's requests and the decision which parser a reply goes to. Pure
// functions: the chart (gp_requests.cpp) sends what they build and acts on what they decide.

// Hosts ("host" or "host:port") of the broker's public quote service ("/cssweb", "/kline/"), the
// public K-line portal and the public minute-data portal. The built-in values are placeholders;
// an installation (or a test) replaces them with SetPublicHosts.
struct PublicHosts {
    QString Broker;
    QString KLinePortal;
    QString MinutePortal;
};
PublicHosts BuiltInPublicHosts();
const PublicHosts& CurrentPublicHosts();
void SetPublicHosts(const PublicHosts& hosts);

// Bars the K-line portal is asked for at most.
constexpr int kPortalKLineBars = 1023;

// "yymmddhhnnss" of a local time: the stamp of the maker's requests.
QString MakerTimeStamp(const QDateTime& when);
// The broker's cache-busting number: "0." and four random whole numbers 0..9999 without leading
// zeros, from a generator seeded with the system tick count.
QString RandomSuffix();
// "sz" for exchange numbers of 11 and above, else "sh".
QString ExchangePrefix(int exchange);
// An instrument code as it goes into an address: percent-encoded (letters, digits and "-._~"
// stay as they are).
QString UrlCode(const QString& code);
// File-name suffix of the maker's bars of a period 1..9 ("m1" .. "mn1"); '' for other values.
QString MakerPeriodSuffix(int period);

// Maker time-share: http://server/code/codefs?date=stamp.
QString MakerTimeShareUrl(const QString& server, const QString& code, const QString& stamp);
// A past day's time-share: http://server/code/day?type=hisfs&date=stamp (day as yyyymmdd).
QString HistoryTimeShareUrl(const QString& server, const QString& code, const QString& day,
                            const QString& stamp);
// Maker recent bars: http://server/code/code{suffix}min?date=stamp; '' outside periods 1..9.
QString MakerKLineUrl(const QString& server, const QString& code, int period, const QString& stamp);
// Stock time-share (GET_TICK), quote (GET_PRICE_VOLUMEJSON) and tick detail of the broker.
QString StockTimeShareUrl(const QString& broker, const QString& prefix, const QString& code,
                          const QString& random);
QString StockQuoteUrl(const QString& broker, const QString& prefix, const QString& code,
                      const QString& random);
QString StockTickDetailUrl(const QString& broker, const QString& prefix, const QString& code,
                           const QString& random);

// The requests of a stock's K-line period. Period 6 asks nothing (the chart shows days instead);
// History is the only request of days and minute periods; weeks and months add Refresh (today's
// day bar) and Current (the running week or month).
struct StockKLineUrls {
    QString History;
    QString Refresh;
    QString Current;
};
StockKLineUrls StockKLineRequest(const PublicHosts& hosts, const QString& prefix,
                                 const QString& code, int period, const QString& random);

// Which handler a reply goes to, by the address it was sent to, in the router's order.
enum class ReplyRoute {
    None,             // no route: dropped
    HistoryTimeShare, // "type=hisfs"
    StockTimeShare,   // "type=GET_TICK&"
    StockQuote,       // "type=GET_PRICE_VOLUMEJSON&"
    StockTickDetail,  // "type=GET_TICK_DETAILNORMAL&"
    StockKLine,       // broker host + "/kline"
    StockMinuteKLine, // "json_v2.php/CN_MarketData.getKLineData"
    StockMinute1,     // "hushen/4day"
    MakerTimeShare,   // "fs?date="
    MakerKLine,       // any other
};

// What the chart shows when a reply arrives.
struct ChartRequestState {
    QString Code;       // StkLabel
    int Period = 0;     // ZhouQi
    int Exchange = 0;   // for the exchange prefix of the portals' symbols
    QString Broker;     // the broker host in force
    QString HistoryDay; // day of the last past-day time-share request; '' before the first
};

// The router's decision: the route, the tag the body gets, the code handed to the parser and
// whether the reply belongs to the chart's current instrument and period (else it is dropped).
struct RouteDecision {
    ReplyRoute Route = ReplyRoute::None;
    QString Tag;
    QString Code;
    bool Accepted = false;
};

// The address a request was sent to as the router reads it: host:port, file name and query.
QString SentAddress(const UrlParts& parts);
// `sent` is the address as sent: host:port, file name and query (percent-encoded as built).
RouteDecision RouteReply(const QString& sent, const ChartRequestState& state);
// The value after "&stockcode=" up to the next "&", percent-decoded; '' when absent.
QString StockCodeOfUrl(const QString& url);

// The running week or month bar appended to a stock's week or month history ("kdata" text):
// today's day bar from the REFRESH_KLINE reply `refresh`, widened by the running period of the
// "_tmp" reply `current` when there is one. An empty `refresh` leaves the history as it is. A
// value that is not a number throws ConversionError.
QString MergeCurrentBar(const QString& history, const QString& refresh, const QString& current);
