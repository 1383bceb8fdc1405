#include "marketdata/asyncget.h"

#include <algorithm>

#include <QTimer>
#include <QUrl>

#include "marketdata/gzip.h"
#include "marketdata/httpexchange.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {
constexpr int kMaxPortText = 200;
} // namespace

QString BrowserUserAgent() {
    return QStringLiteral("Mozilla/5.0 (Windows NT 6.1) AppleWebKit/535.19 (KHTML, like Gecko) "
                          "Chrome/18.0.1025.168 Safari/535.19");
}

QString UrlParts::Uri() const {
    return Query.isEmpty() ? FileName : FileName + QLatin1Char('?') + Query;
}

namespace {

// The colon before the port of a host part: the first one, or for an IPv6 literal in brackets
// the first one after its closing bracket (-1 when there is none).
qsizetype portColon(const QString& hostPart) {
    const qsizetype from =
        hostPart.startsWith(QLatin1Char('[')) ? hostPart.indexOf(QLatin1Char(']')) : 0;
    return from < 0 ? -1 : hostPart.indexOf(QLatin1Char(':'), from);
}

} // namespace

UrlParts SplitRequestUrl(const QString& url) {
    QString t = url;
    if (t.contains(QStringLiteral("http://")))
        t.remove(0, 7);
    UrlParts parts;
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        const qsizetype colon = portColon(t);
        parts.Host = colon < 0 ? t : t.left(colon);
        parts.Port = colon < 0 ? QStringLiteral("80") : t.mid(colon + 1, kMaxPortText);
        parts.FileName = QStringLiteral("/");
        return parts;
    }
    const QString hostPart = t.left(slash);
    const qsizetype colon = portColon(hostPart);
    parts.Host = colon < 0 ? hostPart : hostPart.left(colon);
    parts.Port = colon < 0 ? QStringLiteral("80") : hostPart.mid(colon + 1);
    t.remove(0, slash + 1);
    const qsizetype question = t.indexOf(QLatin1Char('?'));
    parts.FileName = QLatin1Char('/') + (question < 0 ? t : t.left(question));
    parts.Query = question < 0 ? QString() : t.mid(question + 1);
    return parts;
}

AsyncHttpGet::AsyncHttpGet(QObject* parent) : QObject(parent) {}

AsyncHttpGet::~AsyncHttpGet() {
    // Requests still running are dropped without reaching a half-destroyed handler.
    OnReply = nullptr;
    for (HttpExchange* exchange : findChildren<HttpExchange*>())
        exchange->disconnect(this);
}

void AsyncHttpGet::Get(const QString& url) {
    const UrlParts parts = SplitRequestUrl(url);
    const std::optional<int> port = TryStrToInt(parts.Port);
    if (!port || *port < 1 || *port > 65535 || parts.Host.isEmpty())
        throw RequestError("address cannot be posted: " + url.toStdString());
    QUrl target;
    target.setScheme(QStringLiteral("http"));
    // An IPv6 literal keeps its brackets in the parts and the Host header, not in the address.
    const bool literal =
        parts.Host.startsWith(QLatin1Char('[')) && parts.Host.endsWith(QLatin1Char(']'));
    target.setHost(literal ? parts.Host.mid(1, parts.Host.size() - 2) : parts.Host);
    target.setPort(*port);
    target.setPath(parts.FileName, QUrl::TolerantMode);
    if (!parts.Query.isEmpty())
        target.setQuery(parts.Query, QUrl::TolerantMode);
    if (!target.isValid())
        throw RequestError("address cannot be posted: " + url.toStdString());

    // The Host header names the host alone, without the port; naming an encoding keeps the
    // body as sent.
    HttpHeaders headers = {{"Host", parts.Host.toUtf8()},
                           {"User-Agent", BrowserUserAgent().toUtf8()},
                           {"Accept-Encoding", "identity"}};
    if (m_closeConnection)
        headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    auto* exchange = new HttpExchange(target, std::move(headers), this);
    m_pending.append(parts);
    connect(exchange, &HttpExchange::finished, this,
            [this, exchange, parts] { finished(exchange, parts); });
    // One deadline from sending, not a silence time-out: a server that trickles a byte now and
    // then would otherwise hold its request open for good.
    auto* deadline = new QTimer(exchange);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, exchange, &HttpExchange::Abort);
    deadline->start(m_stallTimeoutMs);
    exchange->Start();
}

bool AsyncHttpGet::IsPending(const QString& fileName, const QString& queryPart) const {
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const UrlParts& parts) {
        return parts.FileName == fileName && parts.Query.contains(queryPart);
    });
}

void AsyncHttpGet::finished(HttpExchange* exchange, const UrlParts& parts) {
    exchange->deleteLater();
    m_pending.removeOne(parts);
    Guarded([&] {
        AsyncReply answer;
        answer.Request = parts;
        const std::optional<QByteArray> body =
            exchange->Answered()
                ? DecodeReplyBody(exchange->Answer().Body, exchange->Answer().Codings())
                : std::nullopt;
        if (body) {
            answer.Status = exchange->Answer().Status;
            answer.Ok = answer.Status >= 200 && answer.Status <= 299;
            answer.Body = *body;
        }
        if (OnReply)
            OnReply(answer);
    });
}
