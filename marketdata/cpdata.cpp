#include "marketdata/cpdata.h"

#include <cstdlib>

#include <QDateTime>

#include "marketdata/asyncget.h"
#include "marketdata/cachefiles.h"
#include "marketdata/textlines.h"
#include "platform/daytime.h"
#include "platform/delphi.h"

namespace {

// Larger hour or minute numbers are not a time (and would overflow the key).
constexpr int kMaxClockNumber = 1000000;

// Market types whose clock times run 8 hours ahead of the minute grid.
bool shiftedClock(QByteArrayView type) { return type == "2409" || type == "2407"; }

// hh*100+mm of an "hh:mm:ss" time, shifted back 8 hours for shifted market types; -1 when the
// time has no second ':' or its hour or minute is not a number.
int minuteKeyOf(QByteArrayView time, QByteArrayView marketType) {
    const qsizetype first = time.indexOf(':');
    const qsizetype second = time.indexOf(':', first + 1);
    if (second < 0)
        return -1;
    auto number = [](QByteArrayView text) {
        return TryStrToInt(std::string_view(text.data(), static_cast<size_t>(text.size())));
    };
    const std::optional<int> hh = number(time.first(first));
    const std::optional<int> mm = number(time.sliced(first + 1, second - first - 1));
    if (!hh || !mm || std::abs(*hh) > kMaxClockNumber || std::abs(*mm) > kMaxClockNumber)
        return -1;
    int hour = *hh;
    if (shiftedClock(marketType)) {
        hour -= 8;
        if (hour < 0)
            hour += 24;
    }
    return hour * 100 + *mm;
}

} // namespace

Tcpdata::Tcpdata(const MarketServers& servers)
    : ListServerA(servers.ListServerA), ListServerB(servers.ListServerB),
      DataServerA(servers.DataServerA), DataServerB(servers.DataServerB), Items(kMaxQuoteItems),
      m_http(std::make_unique<AsyncHttpGet>()) {
    m_http->OnReply = [this](const AsyncReply& reply) { ResponseReceived(reply); };
}

Tcpdata::~Tcpdata() = default;

void Tcpdata::RequestQuoteList() {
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
    // An error page or a broken transfer is no answer: it is neither parsed nor stored.
    if (!reply.Ok)
        return;
    const QByteArray& body = reply.Body;
    if (reply.Request.FileName == QLatin1String("/listgjs")) {
        LastListAnswer = body;
        ParseStoredList();
        return;
    }
    const QByteArray uri = ToBytes(reply.Request.Uri());
    if (uri.contains("fs?date=")) {
        for (int i = 0; i < ItemCount; ++i) {
            const QByteArray& code = Items[i].QuoteFields[0];
            if (!code.isEmpty() && uri.contains(QByteArray('/' + code + "fs?date="))) {
                if (body.contains(','))
                    Items[i].TodayTimeShare = body;
                return;
            }
        }
        return;
    }
    for (int i = 0; i < ItemCount; ++i) {
        const QByteArray& code = Items[i].QuoteFields[0];
        const QByteArray marker = '/' + code + '/';
        const qsizetype at = code.isEmpty() ? -1 : uri.indexOf(marker);
        if (at < 0)
            continue;
        QByteArray key = uri.mid(at + marker.size());
        const qsizetype question = key.indexOf('?');
        if (question >= 0)
            key.truncate(question);
        // An empty answer leaves the cache as it was.
        if (IsSafeCode(key) && !TrimBytes(body).isEmpty())
            WriteCacheFile(HistoryCachePath(key), NormalizeLines(body));
        return;
    }
}

void Tcpdata::clearPosition(int index) const {
    for (int n = kFirstClearedFile; n <= kLastClearedFile; ++n)
        WriteCacheFile(ItemCachePath(index, n), {});
}

void Tcpdata::ParseQuoteList(const QByteArray& text) {
    if (text == LastParsedList)
        return;
    LastParsedList = text;
    const QList<QByteArrayView> lines = SplitLines(text);
    // Lines past the table's capacity are not processed.
    ItemCount = static_cast<int>(qMin<qsizetype>(lines.size(), kMaxQuoteItems));
    QByteArray recordDate;
    for (int i = 0; i < ItemCount; ++i) {
        const QByteArrayView line = lines[i];
        QuoteItem& item = Items[i];
        if (line == item.RawLine)
            continue;
        item.RawLine = line.toByteArray();
        const QList<QByteArrayView> fields = SplitFields(line);
        if (fields.size() < kQuoteFieldCount)
            return;
        if (fields[4] == "0")
            continue;
        if (!item.QuoteFields[0].isEmpty() && item.QuoteFields[0] != fields[0])
            continue; // a position keeps its first instrument
        if (item.QuoteFields[0].isEmpty())
            clearPosition(i);

        const QByteArrayView marketType = fields[33];
        const QByteArrayView tickKey = marketType == "2409" ? fields[9] : line;
        if (tickKey != item.TickKey) {
            QByteArray tick = item.RawLine;
            tick += "\r\n";
            AppendCacheFile(ItemCachePath(i, kTickLogFile), tick);
            item.TickKey = tickKey.toByteArray();
        }
        for (int f = 0; f < kQuoteFieldCount; ++f)
            item.QuoteFields[f] = fields[f].toByteArray();

        const QByteArrayView time = fields[32];
        if (!time.contains(':'))
            continue;
        const int key = minuteKeyOf(time, marketType);
        if (key < 0)
            return; // not a valid time: the parse ends here
        item.MinuteKey = QByteArray::number(key);
        if (recordDate.isEmpty())
            recordDate = ToBytes(FormatDateTime(QStringLiteral("yyyymmdd"), DaysToDateTime(ServerTime)));
        const QByteArrayView last = fields[4];
        QByteArray record = recordDate;
        record += ',' + item.MinuteKey;
        for (int k = 0; k < 4; ++k) {
            record += ',';
            record += last;
        }
        record += ",0,[@o]\r\n";
        AppendCacheFile(ItemCachePath(i, kMinuteLogFile), record);
    }
}

int Tcpdata::IndexOfCode(QByteArrayView code) const {
    for (int i = 0; i < ItemCount; ++i)
        if (Items[i].QuoteFields[0] == code)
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
        for (const QByteArray& field : item.QuoteFields) {
            out += field;
            out += ',';
        }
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
