// The store's builders of longer texts for the chart: history merge, tick list, time-share grids
// and spreads.
#include "marketdata/cpdata.h"

#include <QDateTime>

#include "marketdata/cachefiles.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"
#include "platform/daytime.h"
#include "platform/delphi.h"

namespace {

// Leg B of a spread code is at most this many characters after the first dash; leg A is everything
// before that dash.
constexpr int kMaxSpreadLegText = 100;

QString stamp(const QString& format) {
    return FormatDateTime(format, QDateTime::currentDateTime());
}

// Throws ConversionError rather than returning a default, so a spread builder gives up on the
// whole text or line in one catch as soon as any field is not a number.
double numberOf(QByteArrayView text) {
    const std::optional<double> value =
        TryStrToFloat(std::string_view(text.data(), static_cast<size_t>(text.size())));
    if (!value)
        throw ConversionError("not a number: " + text.toByteArray().toStdString());
    return *value;
}

// Leg A minus leg B as text: for example "3500" and "3480.5" give 19.5. Either side that is not a
// number throws through numberOf.
QByteArray difference(QByteArrayView a, QByteArrayView b) {
    return ToBytes(FloatToStr(numberOf(a) - numberOf(b)));
}

} // namespace

// Unknown codes, and keys that fail IsSafeCode, return the recent bars with no request; the key
// names the cache file, and code and key both go into the URL. When MergeBars reports that the
// cache does not reach the first recent bar, the history is requested asynchronously and this call
// still answers with the recent bars alone.
QString Tcpdata::MergeHistory(const QString& code, const QString& key, const QString& recent) {
    if (IndexOfCode(ToBytes(code)) < 0)
        return recent;
    const QByteArray keyBytes = ToBytes(key);
    if (!IsSafeCode(keyBytes))
        return recent;
    bool reaches = false;
    const QByteArray merged = MergeBars(ReadCacheFile(HistoryCachePath(keyBytes)), ToBytes(recent),
                                        BarCutOfKey(keyBytes), &reaches);
    if (reaches)
        return ToText(merged);
    if (IsSafeCode(ToBytes(code)))
        RequestAsync(QStringLiteral("http://") + DataServer + QLatin1Char('/') + code +
                     QLatin1Char('/') + key + QStringLiteral("?date=") +
                     stamp(QStringLiteral("yymmddhhnnss")));
    return recent;
}

// The tick log is served once cutTickLog (which may rewrite the file) leaves at least
// kTickLogServed lines. A shorter log is replaced by a blocking list-server answer, except that
// market type 24 gets an empty text and a code that fails IsSafeCode gets the short log.
QString Tcpdata::GetTickList(const QString& code) {
    const int index = IndexOfCode(ToBytes(code));
    if (index < 0)
        return {};
    const QByteArray log = ReadItemCache(index, kTickLogFile);
    const QList<QByteArrayView> lines = SplitLines(cutTickLog(index, log, -1));
    if (lines.size() >= kTickLogServed)
        return ToText(JoinLines(lines));
    const QByteArray marketType = Items[index].QuoteFields(33);
    const QByteArray itemCode = Items[index].QuoteFields(0);
    if (marketType == "24")
        return {};
    if (!IsSafeCode(itemCode))
        return ToText(JoinLines(lines));
    bool ok = false;
    const QByteArray answer = SyncGetWithFailover(
        QStringLiteral("http://") + ListServer + QLatin1Char('/') + ToText(itemCode) +
            QStringLiteral("/nowmx20?date=") + stamp(QStringLiteral("yymmddhhnnss")),
        TickListTimeout, &ok);
    // A failed answer, or one without a quote line (empty, an error page), keeps the tick log.
    if (!ok || !HoldsQuoteLine(answer))
        return ToText(JoinLines(lines));
    const QByteArray normalized = NormalizeLines(answer);
    WriteCacheFile(ItemCachePath(index, kTickLogFile), normalized);
    // The file was replaced whole, so the line count the poll keeps no longer holds.
    logsOf(index).TickLines = -1; // counted at the next tick
    return ToText(normalized);
}

// A code with a dash is a spread, and one day of it is built. ServerDate is refreshed from the
// moving server clock first, because the build dates today's grid with it. With no stored text,
// the data server's time-share is requested asynchronously and the caller gets an empty text until
// the reply fills TodayTimeShare.
QString Tcpdata::GetTodayTimeShare(const QString& code) {
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        return GetSpreadTimeShare(code.left(dash), code.mid(dash + 1, kMaxSpreadLegText), 1);
    ServerDate = FormatDateTime(QStringLiteral("yyyymmdd"), DaysToDateTime(serverClockNow()));
    const int index = IndexOfCode(ToBytes(code));
    if (index < 0)
        return {};
    QByteArray text = Items[index].TodayTimeShare;
    // At local hour 8, a stored text longer than kStaleTimeShareSize bytes counts as the previous
    // session's and is dropped.
    if (QTime::currentTime().hour() == 8 && text.size() > kStaleTimeShareSize)
        text.clear(); // yesterday's text: fetch it again
    if (text.isEmpty()) {
        const QByteArray itemCode = Items[index].QuoteFields(0);
        if (IsSafeCode(itemCode))
            RequestAsync(QStringLiteral("http://") + DataServer + QLatin1Char('/') +
                         ToText(itemCode) + QLatin1Char('/') + ToText(itemCode) +
                         QStringLiteral("fs?date=") + stamp(QStringLiteral("yymmddhhnnss")));
        return {};
    }
    const TodayTimeShare built =
        BuildTodayTimeShare(text, ReadItemCache(index, kMinuteLogFile), ToBytes(ServerDate));
    // The minute log is emptied once it is merged, so each minute record feeds one build.
    WriteCacheFile(ItemCachePath(index, kMinuteLogFile), {});
    // The minute records just consumed live on in the stored text, so the next build has them.
    // A text without a single grid line stays as it is: emptying it would fetch it again.
    if (!built.Kept.isEmpty())
        Items[index].TodayTimeShare = built.Kept;
    return ToText(built.Result);
}

// Today counts as the first day, so `days` = 3 looks for two earlier days that have data. Calendar
// days are tried from yesterday back to kMaxDaysBack, and days without data are skipped. A `days`
// of 1 or less gives today alone.
QString Tcpdata::GetTimeShare(const QString& code, int days) {
    const qsizetype dash = code.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        return GetSpreadTimeShare(code.left(dash), code.mid(dash + 1, kMaxSpreadLegText), days);
    const int index = IndexOfCode(ToBytes(code));
    if (index < 0)
        return {};
    const QByteArray itemCode = Items[index].QuoteFields(0);
    int have = 1;
    QByteArray acc;
    // Example: yesterday has data, the day before holds "nodata" and three days back has data.
    // Then have reaches 3 at k = 3, and the text is day -3, then day -1, then today, because each
    // found day goes in front of acc.
    for (int k = 1; k <= kMaxDaysBack && have < days; ++k) {
        const QDateTime now = QDateTime::currentDateTime();
        const QString day = FormatDateTime(QStringLiteral("yyyymmdd"), now.addDays(-k));
        QByteArray text = ReadItemCache(index, kFirstDayFile + k);
        if (text.isEmpty() && IsSafeCode(itemCode)) {
            bool ok = false;
            text = SyncGetWithFailover(QStringLiteral("http://") + DataServer + QLatin1Char('/') +
                                           ToText(itemCode) + QLatin1Char('/') + day +
                                           QStringLiteral("?date=") +
                                           stamp(QStringLiteral("yyyymmddhhnnss")),
                                       DayTimeShareTimeout, &ok);
            if (!ok || !HoldsTimeShareLine(text))
                text.clear();
            // A missing or failed day is stored as "nodata", so later calls skip it without asking
            // the server again.
            WriteItemCache(index, kFirstDayFile + k, text.isEmpty() ? QByteArray("nodata") : text);
        }
        if (TrimBytes(text) == "nodata")
            text.clear();
        if (text.isEmpty())
            continue;
        ++have;
        acc = TrimBytes(FillDayGrid(text)).toByteArray() + "\r\n" + acc;
    }
    return ToText(acc) + GetTodayTimeShare(code);
}

// Matches the name in field 1, not the code; unlike IndexOfCode, the last matching position wins.
int Tcpdata::indexOfName(QByteArrayView name) const {
    int found = -1;
    for (int i = 0; i < ItemCount; ++i)
        if (Items[i].FieldView(1) == name)
            found = i; // the last entry of the name wins
    return found;
}

// Looks a leg up by name and builds its time-share under its code; an unknown name gives an empty
// text.
QString Tcpdata::legTimeShare(const QString& name, int days) {
    const int index = indexOfName(ToBytes(name));
    if (index < 0)
        return {};
    const QString code = ToText(Items[index].QuoteFields(0));
    return days == 1 ? GetTodayTimeShare(code) : GetTimeShare(code, days);
}

// The legs' lines are paired by position and the build stops at the shorter text, so an unknown
// leg yields an empty result. Each output line keeps leg A's fields 0 and 1, then fields 2..5 as A
// minus B, then 0, the marker [@o], and the raw field 5 of A and of B.
QString Tcpdata::GetSpreadTimeShare(const QString& legA, const QString& legB, int days) {
    const QByteArray a = ToBytes(legTimeShare(legA, days));
    const QByteArray b = ToBytes(legTimeShare(legB, days));
    const QList<QByteArrayView> linesA = SplitLines(a);
    const QList<QByteArrayView> linesB = SplitLines(b);
    QByteArray out;
    try {
        for (qsizetype j = 0; j < qMin(linesA.size(), linesB.size()); ++j) {
            const QList<QByteArrayView> fa = SplitFields(linesA[j]);
            const QList<QByteArrayView> fb = SplitFields(linesB[j]);
            if (fa.size() < 6 || fb.size() < 6)
                throw ConversionError("short time-share line");
            QByteArray line = fa[0].toByteArray() + ',' + fa[1];
            for (int f = 2; f <= 5; ++f)
                line += ',' + difference(fa[f], fb[f]);
            line += ",0,[@o],";
            line += fa[5];
            line += ',';
            line += fb[5];
            out += line + "\r\n";
        }
    } catch (const ConversionError&) {
        return {}; // a field that is not a number fails the whole build
    }
    return ToText(out);
}

// Builds a 35-field line shaped like a stored quote: the joined name as fields 0 and 1, fields
// 2..7 as A minus B, zeros for 8..30, then leg A's fields 31..33 and minute key. An unknown leg,
// or any of fields 2..7 that is not a number, gives an empty text.
QString Tcpdata::GetSpreadQuote(const QString& legA, const QString& legB,
                                const QString& separator) const {
    const int a = indexOfName(ToBytes(legA));
    const int b = indexOfName(ToBytes(legB));
    if (a < 0 || b < 0)
        return {};
    const QuoteItem& ia = Items[a];
    const QuoteItem& ib = Items[b];
    const QByteArray name = ToBytes(legA + separator + legB);
    QByteArray line = name + ',' + name;
    try {
        for (int f = 2; f <= 7; ++f)
            line += ',' + difference(ia.FieldView(f), ib.FieldView(f));
    } catch (const ConversionError&) {
        return {};
    }
    // Volume and book have no meaning for a spread; date, time and market type are leg A's.
    for (int f = 8; f <= 30; ++f)
        line += ",0";
    for (int f = 31; f <= 33; ++f)
        line += ',' + ia.FieldView(f);
    line += ',' + ia.MinuteKey;
    return ToText(line);
}
