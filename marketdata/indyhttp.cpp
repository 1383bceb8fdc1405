/*
 * Performs the blocking GET and parses the HTTP Date header. GetBytes accepts only an http or
 * https URL with a host. It runs one HttpExchange inside a local event loop, bounded both by a
 * per-read silence time-out and by a watchdog over the whole GET, each as long as the given
 * time-out. A result counts only when a whole answer arrived with a 2xx status and DecodeReplyBody
 * unpacks its body. ParseHttpDate recognises the asctime, RFC 850 and RFC 1123 forms by their word
 * count and shape, and returns an invalid QDateTime for anything else.
 */
#include "marketdata/indyhttp.h"

#include <algorithm>
#include <optional>

#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include "marketdata/asyncget.h"
#include "marketdata/debuglog.h"
#include "marketdata/gzip.h"
#include "marketdata/httpexchange.h"
#include "platform/daytime.h"

namespace {

constexpr int kMsPerSecond = 1000;

int monthOf(const QByteArray& name) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i)
        if (name.compare(names[i], Qt::CaseInsensitive) == 0)
            return i + 1;
    // An unknown name gives 0, which makes the QDate invalid, so the whole header is rejected.
    return 0;
}

// Two-digit years (RFC 850, and RFC 822 dates in the RFC 1123 form) fall in 1970..2069.
int fullYear(int year) {
    // 13 becomes 2013 and 85 becomes 1985; a four-digit year such as 2013 is left alone.
    return year + (year < 70 ? 2000 : (year < 100 ? 1900 : 0));
}

// Seconds east of GMT of a zone word: "+hhmm" / "-hhmm"; any name (GMT, UT, UTC, ...) or no
// word at all counts as GMT. Empty when a numeric offset is malformed.
std::optional<int> zoneOffset(const QByteArray& zone) {
    // Any word without a sign, the empty word included, counts as GMT with offset 0.
    if (!zone.startsWith('+') && !zone.startsWith('-'))
        return 0;
    const QByteArray digits = zone.mid(1);
    if (digits.size() != 4 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int hours = digits.left(2).toInt();
    const int minutes = digits.right(2).toInt();
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    // "+0530" gives (5 × 60 + 30) × 60 = 19800 seconds.
    const int seconds = (hours * 60 + minutes) * 60;
    return zone.startsWith('-') ? -seconds : seconds;
}

} // namespace

QDateTime ParseHttpDate(const QByteArray& value) {
    // simplified collapses runs of whitespace and trims the ends, so splitting on single spaces
    // yields clean words.
    QList<QByteArray> words = value.simplified().split(' ');
    int day = 0;
    int month = 0;
    int year = 0;
    QByteArray clock;
    QByteArray zone;
    // asctime is told apart from a five-word RFC 1123 date without a zone by two checks: no comma
    // after the weekday and a month name as the second word.
    if (words.size() == 5 && !words[0].endsWith(',') && monthOf(words[1]) > 0) {
        // asctime: Fri Jul 12 02:00:00 2013
        month = monthOf(words[1]);
        day = words[2].toInt();
        clock = words[3];
        year = words[4].toInt();
    } else if (words.size() == 4 && words[1].count('-') == 2) {
        // RFC 850: Friday, 12-Jul-13 02:00:00 GMT
        const QList<QByteArray> dmy = words[1].split('-');
        day = dmy[0].toInt();
        month = monthOf(dmy[1]);
        year = fullYear(dmy[2].toInt());
        clock = words[2];
        zone = words[3];
    } else if (words.size() == 5 || words.size() == 6) {
        // RFC 1123: Fri, 12 Jul 2013 02:00:00 GMT (the zone may be missing)
        day = words[1].toInt();
        month = monthOf(words[2]);
        // A year word of one or two digits is widened as in fullYear; a longer one is taken as it
        // is.
        year = words[3].size() <= 2 ? fullYear(words[3].toInt()) : words[3].toInt();
        clock = words[4];
        zone = words.size() == 6 ? words[5] : QByteArray();
    }
    // The "hh:mm:ss" format requires two digits in each part, so "2:00:00" fails.
    const QTime time = QTime::fromString(QString::fromLatin1(clock), QStringLiteral("hh:mm:ss"));
    const QDate date(year, month, day);
    const std::optional<int> offset = zoneOffset(zone);
    if (!date.isValid() || !time.isValid() || !offset)
        return {};
    // Subtracting the offset turns local clock time into UTC: "02:00:00 +0100" becomes 01:00 UTC.
    return QDateTime(date, time, Qt::UTC).addSecs(-*offset);
}

Tindyhttp::Tindyhttp(int timeoutSeconds) : m_timeoutMs(timeoutSeconds * kMsPerSecond) {}

QString Tindyhttp::GetUrl(const QString& url) {
    return QString::fromUtf8(GetBytes(url));
}

QByteArray Tindyhttp::GetBytes(const QString& url) {
    // Both results are reset first, so any path that does not reach the successful branch leaves
    // ResponseDate at 0 and Failed() true.
    ResponseDate = 0;
    m_failed = true;
    QByteArray body;
    const QUrl target(url, QUrl::TolerantMode);
    const QString scheme = target.scheme().toLower();
    if (target.isValid() && !target.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        // Redirects are not followed, and the answer's codings are undone by DecodeReplyBody.
        HttpExchange exchange(target, {{"Accept", "*/*"},
                                       {"Accept-Charset", "GBK,utf-8;q=0.7,*;q=0.3"},
                                       {"Accept-Encoding", "gzip,deflate,sdch"},
                                       {"Accept-Language", "zh-CN,zh;q=0.8"},
                                       {"Connection", "keep-alive"},
                                       {"User-Agent", BrowserUserAgent().toUtf8()}});
        exchange.SetSilenceTimeout(m_timeoutMs);
        QEventLoop loop;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.setInterval(m_timeoutMs);
        // The watchdog only aborts the exchange. The abort makes the exchange emit finished, which
        // is what quits the loop.
        QObject::connect(&watchdog, &QTimer::timeout, &exchange, &HttpExchange::Abort);
        QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
        watchdog.start();
        exchange.Start();
        // Start can finish at once, emitting finished before the loop runs. Running exec then
        // would wait for a quit that has already passed.
        if (!exchange.IsFinished())
            loop.exec();
        watchdog.stop();

        const HttpAnswer& answer = exchange.Answer();
        std::optional<QByteArray> decoded;
        if (exchange.Answered() && answer.Status >= 200 && answer.Status <= 299)
            decoded = DecodeReplyBody(answer.Body, answer.Codings());
        // A body that does not unpack is no answer, as a failed GET is.
        if (decoded) {
            m_failed = false;
            const QDateTime date = ParseHttpDate(answer.Header("Date"));
            if (date.isValid())
                ResponseDate = DateTimeToDays(date.toLocalTime());
            body = *std::move(decoded);
        }
    }
    // Every failure is logged, including a rejected URL, an error status and a body that does not
    // unpack.
    if (m_failed)
        Debug().AddUrl(url, QStringLiteral("debuglist.txt"));
    return body;
}
