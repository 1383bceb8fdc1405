#pragma once

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "marketdata/servers.h"
#include "platform/daytime.h"

class AsyncHttpGet;
struct AsyncReply;

// Capacity of the quote table.
constexpr int kMaxQuoteItems = 2001;
// Fields 0..33 of a quote line as the list server sends it; the store adds field 34.
constexpr int kQuoteFieldCount = 34;
// True when some line of the text is a quote line record (IsQuoteRecord): only such an answer
// may replace the tick log, and a list answer without one (an error page) is not parsed.
bool HoldsQuoteLine(QByteArrayView text);
// True for market types whose quote clock runs 8 hours ahead of the minute grid: the store
// takes their minute key (field 34) back by 8 hours, so it sits on the time-share's grid.
bool MinuteKeyTakenBack(QByteArrayView marketType);
// Time-outs of the blocking requests, in seconds.
constexpr int kTickListTimeout = 10;
constexpr int kDayTimeShareTimeout = 15;
// Two blocking answers further apart than this (server clock, seconds) switch the server pair.
constexpr long long kFailoverGapSeconds = 15;
// Cache file numbers of a table position.
constexpr int kTickLogFile = 54;
constexpr int kMinuteLogFile = 56;
constexpr int kFirstDayFile = 80; // + 1..6 calendar days back
constexpr int kFirstClearedFile = 40;
constexpr int kLastClearedFile = 90;
// Tick-log sizes: at least this many lines are served from the file ...
constexpr int kTickLogServed = 20;
// ... and past this many the oldest kTickLogTrim lines are dropped.
constexpr int kTickLogMax = 100;
constexpr int kTickLogTrim = 11;
// Calendar days GetTimeShare looks back at most.
constexpr int kMaxDaysBack = 6;
// Past this size at 8 o'clock, a stored time-share text is yesterday's and is fetched again.
constexpr qsizetype kStaleTimeShareSize = 10000;

// One position of the quote table; every part is text as received, empty at creation.
struct QuoteItem {
    // Field k (0..33) of the last stored quote line; empty before the first.
    QByteArrayView FieldView(int k) const {
        if (StoredLine.isEmpty())
            return {};
        return QByteArrayView(StoredLine)
            .sliced(FieldStarts[k], FieldStarts[k + 1] - 1 - FieldStarts[k]);
    }
    QByteArray QuoteFields(int k) const { return FieldView(k).toByteArray(); }
    // Fields 0..33 of the last stored line joined by commas, as received.
    QByteArrayView StoredFields() const {
        if (StoredLine.isEmpty())
            return {};
        return QByteArrayView(StoredLine).first(FieldStarts[kQuoteFieldCount] - 1);
    }

    QByteArray StoredLine; // the line the fields were taken from (shares RawLine's bytes)
    std::array<qsizetype, kQuoteFieldCount + 1> FieldStarts{}; // field k at [k, k+1 - 1)
    QByteArray MinuteKey;      // hh*100+mm of field 32, without leading zeros
    QByteArray RawLine;        // the list line last seen at this position, stored or not
    QByteArray TodayTimeShare; // today's time-share text of the data server
    QByteArray TickKey;        // key of the last line appended to the tick log
};

// The market-data store: the quote table of the maker's list server, the per-position cache
// files in the folder "data", the bar history and time-share builders, and the blocking requests
// with failover between two server pairs. One instance, owned by the store host form; everything
// runs on the GUI thread. Blocking requests run the event loop, so the table may change during
// them: no reference into Items is held across one.
class Tcpdata {
public:
    // Pair A and B from `servers`; the current list and data servers stay empty.
    explicit Tcpdata(const MarketServers& servers = CurrentMarketServers());
    ~Tcpdata();
    Tcpdata(const Tcpdata&) = delete;
    Tcpdata& operator=(const Tcpdata&) = delete;

    QString ListServer; // current list server, host:port
    QString ListServerA;
    QString ListServerB;
    QString DataServer; // current data server, host:port
    QString DataServerA;
    QString DataServerB;
    std::vector<QuoteItem> Items; // kMaxQuoteItems positions
    int ItemCount = 0;            // lines of the last parsed list answer (at most the capacity)
    QString ServerDate;           // yyyymmdd of the server clock; empty until first set
    QByteArray LastListAnswer;    // the last "/listgjs" answer, decoded
    QByteArray LastParsedList;    // the text last given to ParseQuoteList
    double PrevServerTime = 0;    // server clock of the previous blocking answer (days)
    double ServerTime = 0;        // server clock of the last blocking answer, or local time
    // Times the quote-list polls answered again after failing (no answer, an error status or a
    // text that is no list); a reader that saw a lower count knows the feed had a break.
    int FeedResumptions = 0;

    // Sends "/listgjs?date=<yymmddhhnnss>" to the current list server.
    void RequestQuoteList();
    // The first quote-list request (when the main window is shown, and during login).
    void StartQuoteList() { RequestQuoteList(); }
    // The asynchronous GET; a failure to split or post is swallowed and nothing is sent.
    void RequestAsync(const QString& url);
    // Routes a finished asynchronous reply: list, today's time-share or bar history.
    void ResponseReceived(const AsyncReply& reply);
    void ParseStoredList() { ParseQuoteList(LastListAnswer); }
    // Parses a list answer into the table and appends new ticks and minute records to the cache.
    // Every position's tick log is cut as the tick list cuts it, and its minute log holds one
    // day's records: the first record of a later day empties it.
    void ParseQuoteList(const QByteArray& text);
    // First position 0..ItemCount-1 holding `code`, -1 when none.
    int IndexOfCode(QByteArrayView code) const;
    // Quote lines (35 fields, CR LF after each) of codes each followed by ","; unknown codes are
    // skipped. A text with "-" names a spread "A-B," and gives its one line without a break.
    QString GetQuoteLines(const QString& codes) const;
    // Cache file `fileNumber` of position `index`; empty when missing or unreadable.
    QByteArray ReadItemCache(int index, int fileNumber) const;
    // Replaces the cache file with `text` as CR LF lines; a failing write is ignored.
    void WriteItemCache(int index, int fileNumber, QByteArrayView text) const;
    // Path of a cache file of a position and of a history cache.
    static QString ItemCachePath(int index, int fileNumber);
    static QString HistoryCachePath(const QByteArray& key);

    // Cached bar history of `key` (code + period suffix) joined with the recent bars, cut at the
    // first recent bar (intraday keys by date and time, others by date); the recent bars alone
    // (and the history fetched) when the cache does not reach them.
    QString MergeHistory(const QString& code, const QString& key, const QString& recent);
    // Recent raw quote lines of an instrument, oldest first; empty when unknown.
    QString GetTickList(const QString& code);
    // Today's time-share on the store's minute grid; empty while it is being fetched.
    QString GetTodayTimeShare(const QString& code);
    // Up to `days` - 1 earlier days on the full grid, oldest first, then today's.
    QString GetTimeShare(const QString& code, int days);
    // Time-share of the spread of two instruments named by their names.
    QString GetSpreadTimeShare(const QString& legA, const QString& legB, int days);
    // One 35-field quote line of the spread A - B; empty when a leg is unknown or not a number.
    QString GetSpreadQuote(const QString& legA, const QString& legB,
                           const QString& separator) const;

    // Blocking GET that takes the server clock from the answer and switches the server pair when
    // two answers are more than kFailoverGapSeconds apart. `ok` (optional) tells a failure from an
    // empty answer.
    QByteArray SyncGetWithFailover(const QString& url, int timeoutSeconds, bool* ok = nullptr);

    // Time-outs the builders use; tests shorten them.
    int TickListTimeout = kTickListTimeout;
    int DayTimeShareTimeout = kDayTimeShareTimeout;
    // The local clock (days) that moves the server clock on between blocking answers; tests
    // replace it.
    std::function<double()> LocalClock = NowDays;

private:
    // The tick and minute logs of a position, as the poll writes them.
    struct PositionLogs {
        QByteArray TickPath; // encoded paths, made once: the logs are written on every tick
        QByteArray MinutePath;
        int TickLines = -1;    // lines of the tick log, -1 when not known
        QByteArray MinuteDate; // date of the minute log's newest record, empty when none
    };

    // ServerTime moved on by the local clock since a dated blocking answer set it (or since it
    // was first seen with its value; an undated answer after a dated one leaves it), which dates
    // today's grid and the minute records of quotes without a date: a long run may make no
    // blocking request for days.
    double serverClockNow();
    // The server clock's base: ServerTime now, with the local clock now.
    void setClockBase();
    void clearPosition(int index) const;
    PositionLogs& logsOf(int index);
    // Cuts `log`, the tick log of position `index` with `lines` lines (-1 when not counted), as
    // the tick list cuts it: past kTickLogMax lines the oldest kTickLogTrim go and the file is
    // written back. Returns the part of `log` kept.
    QByteArrayView cutTickLog(int index, QByteArrayView log, qsizetype lines);
    int indexOfName(QByteArrayView name) const;
    QString legTimeShare(const QString& name, int days);

    std::unique_ptr<AsyncHttpGet> m_http;
    bool m_serverClockKnown = false;
    bool m_listFailing = false; // the last quote-list poll was not taken
    double m_clockBase = 0;     // the server clock as last dated, and the local clock then
    double m_localAtClockBase = 0;
    // The ServerTime value the base has taken into account (set or, for an undated answer,
    // passed over); NaN, which equals nothing, until the first look.
    double m_clockTaken = std::numeric_limits<double>::quiet_NaN();
    std::vector<PositionLogs> m_logs;
};
