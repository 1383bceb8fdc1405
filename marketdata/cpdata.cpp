#include "marketdata/cpdata.h"

#include <limits>
#include <optional>

#include <QDateTime>
#include <QFile>

#include "marketdata/asyncget.h"
#include "marketdata/cachefiles.h"
#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "platform/daytime.h"
#include "platform/delphi.h"

namespace {

const QString kListFile = QStringLiteral("/listgjs");

// hh*100+mm of an "hh:mm:ss" time, shifted back 8 hours for shifted market types; none when the
// time has no second ':', its hour or minute is not a number, or the key leaves the int range.
// Any int is a key, -1 included.
std::optional<int> minuteKeyOf(QByteArrayView time, QByteArrayView marketType) {
    const qsizetype first = time.indexOf(':');
    const qsizetype second = time.indexOf(':', first + 1);
    if (second < 0)
        return std::nullopt;
    auto number = [](QByteArrayView text) {
        return TryStrToInt(std::string_view(text.data(), static_cast<size_t>(text.size())));
    };
    const std::optional<int> hh = number(time.first(first));
    const std::optional<int> mm = number(time.sliced(first + 1, second - first - 1));
    if (!hh || !mm)
        return std::nullopt;
    long long hour = *hh;
    if (MinuteKeyTakenBack(marketType)) {
        hour -= 8;
        if (hour < 0)
            hour += 24;
    }
    const long long key = hour * 100 + *mm;
    if (key < std::numeric_limits<int>::min() || key > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(key);
}

} // namespace

bool MinuteKeyTakenBack(QByteArrayView marketType) {
    return marketType == "2409" || marketType == "2407";
}

bool HoldsQuoteLine(QByteArrayView text) {
    return HoldsRecord(text, IsQuoteRecord);
}

Tcpdata::Tcpdata(const MarketServers& servers)
    : ListServerA(servers.ListServerA), ListServerB(servers.ListServerB),
      DataServerA(servers.DataServerA), DataServerB(servers.DataServerB), Items(kMaxQuoteItems),
      m_http(std::make_unique<AsyncHttpGet>()) {
    m_http->OnReply = [this](const AsyncReply& reply) { ResponseReceived(reply); };
}

Tcpdata::~Tcpdata() = default;

void Tcpdata::RequestQuoteList() {
    // A list request still running is not sent again, so a slow server cannot pile them up.
    if (m_http->IsPending(kListFile))
        return;
    RequestAsync(QStringLiteral("http://") + ListServer + QStringLiteral("/listgjs?date=") +
                 FormatDateTime(QStringLiteral("yymmddhhnnss"), QDateTime::currentDateTime()));
}

void Tcpdata::RequestAsync(const QString& url) {
    try {
        m_http->Get(url);
    } catch (const std::exception&) {
        // an address that cannot be posted sends nothing
    }
}

void Tcpdata::ResponseReceived(const AsyncReply& reply) {
    const QByteArray& body = reply.Body;
    if (reply.Request.FileName == kListFile) {
        // A blank answer empties the table's count; any other must hold a quote line.
        const bool taken = reply.Ok && (TrimBytes(body).isEmpty() || HoldsQuoteLine(body));
        FeedResumptions += taken && m_listFailing ? 1 : 0;
        m_listFailing = !taken;
        if (!taken)
            return;
        LastListAnswer = body;
        ParseStoredList();
        return;
    }
    // An error page or a broken transfer is no answer: it is neither parsed nor stored.
    if (!reply.Ok)
        return;
    const QByteArray uri = ToBytes(reply.Request.Uri());
    if (uri.contains("fs?date=")) {
        for (int i = 0; i < ItemCount; ++i) {
            const QByteArrayView code = Items[i].FieldView(0);
            if (!code.isEmpty() && uri.contains(QByteArray('/' + code + "fs?date="))) {
                // A text the grid takes no line from would stay, and never be fetched again.
                if (FillsTodayGrid(body))
                    Items[i].TodayTimeShare = body;
                return;
            }
        }
        return;
    }
    for (int i = 0; i < ItemCount; ++i) {
        const QByteArrayView code = Items[i].FieldView(0);
        const QByteArray marker = '/' + code + '/';
        const qsizetype at = code.isEmpty() ? -1 : uri.indexOf(marker);
        if (at < 0)
            continue;
        QByteArray key = uri.mid(at + marker.size());
        const qsizetype question = key.indexOf('?');
        if (question >= 0)
            key.truncate(question);
        // An answer that is not bars throughout (empty, an error page, a line that is no bar)
        // leaves the cache as it was. Blank lines after the last bar are not kept: the merge
        // dates the cache by its last line.
        if (IsSafeCode(key) && HoldsBarLine(body))
            WriteCacheFile(HistoryCachePath(key), NormalizeLines(TrimBytes(body)));
        return;
    }
}

void Tcpdata::clearPosition(int index) const {
    for (int n = kFirstClearedFile; n <= kLastClearedFile; ++n)
        EmptyCacheFile(ItemCachePath(index, n));
}

namespace {

// Start offsets of fields 0..33 of a line and the offset after field 33's end + 1; false when
// the line has fewer than 34 fields.
bool fieldStarts(QByteArrayView line, std::array<qsizetype, kQuoteFieldCount + 1>& starts) {
    int field = 0;
    starts[0] = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == ',') {
            starts[++field] = i + 1;
            if (field == kQuoteFieldCount)
                return true;
        }
    }
    if (field == kQuoteFieldCount - 1) {
        starts[kQuoteFieldCount] = line.size() + 1;
        return true;
    }
    return false;
}

// yyyymmdd of a quote's date field written with "-", "." or "/" separators; empty when it is no
// calendar day.
QByteArray dayOfQuoteDate(QByteArrayView field) {
    if (!IsDateField(field, true))
        return {};
    QByteArray digits = field.toByteArray();
    digits.removeIf([](char c) { return c == '-' || c == '.' || c == '/'; });
    return digits;
}

} // namespace

void Tcpdata::ParseQuoteList(const QByteArray& text) {
    if (text == LastParsedList)
        return;
    LastParsedList = text;
    const QList<QByteArrayView> lines = SplitLines(text);
    // Lines past the table's capacity are not processed.
    ItemCount = static_cast<int>(qMin<qsizetype>(lines.size(), kMaxQuoteItems));
    QByteArray clockDay; // the server clock's day
    std::array<qsizetype, kQuoteFieldCount + 1> starts{};
    for (int i = 0; i < ItemCount; ++i) {
        const QByteArrayView line = lines[i];
        QuoteItem& item = Items[i];
        if (line == item.RawLine)
            continue;
        item.RawLine = line.toByteArray();
        if (!fieldStarts(line, starts))
            return;
        auto field = [&](int k) { return line.sliced(starts[k], starts[k + 1] - 1 - starts[k]); };
        if (field(4) == "0")
            continue;
        const QByteArrayView code = item.FieldView(0);
        if (!code.isEmpty() && code != field(0))
            continue; // a position keeps its first instrument
        PositionLogs& logs = logsOf(i);
        if (code.isEmpty()) {
            clearPosition(i);
            logs.TickLines = 0;
            logs.MinuteDate.clear();
        }

        const QByteArrayView marketType = field(33);
        const bool byVolume = marketType == "2409";
        const QByteArrayView tickKey = byVolume ? field(9) : line;
        if (tickKey != item.TickKey) {
            QByteArray tick;
            tick.reserve(line.size() + 2);
            tick += line;
            tick += "\r\n";
            AppendCacheFile(logs.TickPath, tick);
            item.TickKey = byVolume ? tickKey.toByteArray() : item.RawLine;
            // Shown or not, no log grows past the tick list's bound.
            if (logs.TickLines >= 0)
                ++logs.TickLines;
            if (logs.TickLines < 0 || logs.TickLines > kTickLogMax)
                cutTickLog(i, ReadItemCache(i, kTickLogFile), logs.TickLines);
        }
        item.StoredLine = item.RawLine;
        item.FieldStarts = starts;

        const QByteArrayView time = field(32);
        if (!time.contains(':'))
            continue;
        const std::optional<int> key = minuteKeyOf(time, marketType);
        if (!key)
            return; // not a valid time: the parse ends here
        item.MinuteKey = QByteArray::number(*key);
        // A record is of the quote's own day: a line of the ended day that comes after the
        // clock's roll, or the last session's line at start-up, is no record of today. Only a
        // line without a date takes the server clock's, read once a parse.
        if (clockDay.isEmpty())
            clockDay = ToBytes(
                FormatDateTime(QStringLiteral("yyyymmdd"), DaysToDateTime(serverClockNow())));
        const QByteArray quoteDay = dayOfQuoteDate(field(31));
        const QByteArray& day = quoteDay.isEmpty() ? clockDay : quoteDay;
        const QByteArrayView last = field(4);
        QByteArray record;
        record.reserve(day.size() + item.MinuteKey.size() + 4 * (last.size() + 1) + 12);
        record += day;
        record += ',';
        record += item.MinuteKey;
        for (int k = 0; k < 4; ++k) {
            record += ',';
            record += last;
        }
        record += ",0,[@o]\r\n";
        // A record of a later day empties the log first: yesterday's records would stay until
        // the instrument's time-share is next built, a day or never.
        if (day > logs.MinuteDate) {
            RewriteCacheFile(logs.MinutePath, record);
            logs.MinuteDate = day;
        } else {
            AppendCacheFile(logs.MinutePath, record);
        }
    }
}

double Tcpdata::serverClockNow() {
    // A clock set outside a blocking answer (at creation, or by a caller) is taken as it is.
    if (ServerTime != m_clockTaken)
        setClockBase();
    return m_clockBase + qMax(0.0, LocalClock() - m_localAtClockBase);
}

void Tcpdata::setClockBase() {
    m_clockBase = ServerTime;
    m_localAtClockBase = LocalClock();
    m_clockTaken = ServerTime;
}

Tcpdata::PositionLogs& Tcpdata::logsOf(int index) {
    if (m_logs.empty())
        m_logs.resize(kMaxQuoteItems);
    PositionLogs& logs = m_logs[static_cast<size_t>(index)];
    if (logs.TickPath.isEmpty()) {
        logs.TickPath = QFile::encodeName(ItemCachePath(index, kTickLogFile));
        logs.MinutePath = QFile::encodeName(ItemCachePath(index, kMinuteLogFile));
    }
    return logs;
}

QByteArrayView Tcpdata::cutTickLog(int index, QByteArrayView log, qsizetype lines) {
    if (lines < 0)
        lines = SplitLines(log).size();
    PositionLogs& logs = logsOf(index);
    if (lines > kTickLogMax) {
        // Only the dropped lines are walked: the poll keeps the count.
        log = log.sliced(AfterLines(log, kTickLogTrim));
        RewriteCacheFile(logs.TickPath, log);
        lines -= kTickLogTrim;
    }
    logs.TickLines = static_cast<int>(lines);
    return log;
}

int Tcpdata::IndexOfCode(QByteArrayView code) const {
    for (int i = 0; i < ItemCount; ++i)
        if (Items[i].FieldView(0) == code)
            return i;
    return -1;
}

QString Tcpdata::GetQuoteLines(const QString& codes) const {
    const qsizetype dash = codes.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        const QString legB = codes.mid(dash + 1);
        return GetSpreadQuote(codes.left(dash), legB.left(legB.size() - 1), QStringLiteral("-"));
    }
    const QByteArray bytes = ToBytes(codes);
    QList<QByteArrayView> wanted = SplitFields(bytes);
    wanted.removeLast(); // the text after the last comma
    QByteArray out;
    for (const QByteArrayView code : wanted) {
        const int index = IndexOfCode(code);
        if (index < 0)
            continue;
        const QuoteItem& item = Items[index];
        out += item.StoredFields();
        out += ',';
        out += item.MinuteKey;
        out += "\r\n";
    }
    return ToText(out);
}

QString Tcpdata::ItemCachePath(int index, int fileNumber) {
    return CacheFolder() + QStringLiteral("/hcdata") + QString::number(index) + QLatin1Char('-') +
           QString::number(fileNumber) + QStringLiteral(".txt");
}

QString Tcpdata::HistoryCachePath(const QByteArray& key) {
    return CacheFolder() + QStringLiteral("/his") + QString::fromLatin1(key) +
           QStringLiteral(".txt");
}

QByteArray Tcpdata::ReadItemCache(int index, int fileNumber) const {
    return ReadCacheFile(ItemCachePath(index, fileNumber));
}

void Tcpdata::WriteItemCache(int index, int fileNumber, QByteArrayView text) const {
    WriteCacheFile(ItemCachePath(index, fileNumber), NormalizeLines(text));
}
