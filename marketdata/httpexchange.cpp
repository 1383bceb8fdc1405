#include "marketdata/httpexchange.h"

#include <algorithm>
#include <optional>

#include <QNetworkProxy>
#include <QTcpSocket>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

bool hasNoBody(int status) {
    return (status >= 100 && status < 200) || status == 204 || status == 304;
}

bool isFolded(const QByteArray& line) {
    return line.startsWith(' ') || line.startsWith('\t');
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The transfer codings of an answer in the order applied, lower-case, over every field. A
// chunked named again right after itself, as a proxy that repeats the field sends it, is one.
QList<QByteArray> transferCodings(const HttpAnswer& answer) {
    QList<QByteArray> codings;
    for (const QByteArray& coding : answer.HeaderList("Transfer-Encoding").split(',')) {
        const QByteArray name = coding.trimmed().toLower();
        const bool repeated = name == "chunked" && !codings.isEmpty() && codings.last() == name;
        if (!name.isEmpty() && !repeated)
            codings.append(name);
    }
    return codings;
}

// Transfer codings other than chunked that DecodeReplyBody undoes.
bool isUndoneTransfer(const QByteArray& name) {
    return name == "gzip" || name == "x-gzip" || name == "deflate" || name == "identity";
}

} // namespace

QByteArray HttpAnswer::Header(const QByteArray& name) const {
    for (const auto& [key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray HttpAnswer::HeaderList(const QByteArray& name) const {
    QByteArrayList values;
    for (const auto& [key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    return values.join(", ");
}

QByteArray HttpAnswer::Codings() const {
    QByteArrayList codings = {HeaderList("Content-Encoding")};
    for (const QByteArray& coding : transferCodings(*this))
        if (coding != "chunked")
            codings << coding;
    return codings.join(", ");
}

HttpAnswerReader::State HttpAnswerReader::Feed(const QByteArray& bytes) {
    if (m_state != State::Reading)
        return m_state;
    m_buffer += bytes;
    while (m_state == State::Reading && step()) {
    }
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::Close() {
    // A body that runs to the close is taken as whole here, though it may not be: on this socket
    // a connection reset looks like an orderly close, so such a body cut by a reset cannot be
    // told from a whole one. Sized and chunked bodies know their end and are not affected.
    if (m_state == State::Reading)
        m_state = m_part == Part::ToClose ? State::Done : State::Broken;
    return m_state;
}

void HttpAnswerReader::refuse() {
    m_state = State::Broken;
    m_answer.Body = QByteArray();
    m_buffer = QByteArray();
}

void HttpAnswerReader::consume(qsizetype bytes) {
    m_buffer.remove(0, bytes);
    m_scanned = 0;
}

// The offset of the line feed that starts the blank line ending a head, with `after` the offset
// just past that blank line; -1 while it has not come. A bare line feed ends a line as CR LF
// does. The search goes on where the last one stopped, so a head that comes a byte at a time
// is not searched over and over.
qsizetype HttpAnswerReader::findBlankLine(qsizetype& after) {
    for (qsizetype lf = m_buffer.indexOf('\n', m_scanned); lf >= 0;
         lf = m_buffer.indexOf('\n', lf + 1)) {
        const qsizetype rest = m_buffer.size() - lf - 1;
        if (rest >= 1 && m_buffer[lf + 1] == '\n') {
            after = lf + 2;
            return lf;
        }
        if (rest >= 2 && m_buffer[lf + 1] == '\r' && m_buffer[lf + 2] == '\n') {
            after = lf + 3;
            return lf;
        }
        if (rest == 0 || (rest == 1 && m_buffer[lf + 1] == '\r')) {
            m_scanned = lf; // the blank line may still follow this line feed
            return -1;
        }
    }
    m_scanned = m_buffer.size();
    return -1;
}

// The offset of the first CR LF in the buffer; -1 while none has come.
qsizetype HttpAnswerReader::findCrLf() {
    const qsizetype end = m_buffer.indexOf(kCrLf, m_scanned);
    if (end < 0)
        m_scanned = std::max<qsizetype>(0, m_buffer.size() - 1);
    return end;
}

bool HttpAnswerReader::readHead() {
    qsizetype after = 0;
    const qsizetype end = findBlankLine(after);
    // A head still without its blank line is longer than the bytes so far, so the limit gives
    // the same verdict however the bytes arrive.
    if (end < 0 ? m_buffer.size() >= kMaxHttpHead : after > kMaxHttpHead) {
        refuse();
        return false;
    }
    if (end < 0)
        return false;
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    consume(after);
    const QList<QByteArray> status = lines[0].trimmed().split(' ');
    bool number = false;
    m_answer.Status = status.size() >= 2 ? status[1].toInt(&number) : 0;
    if (!status[0].startsWith("HTTP/") || !number) {
        m_state = State::Broken;
        return false;
    }
    // A line that starts with a blank is folded onto the line before: the fold reads as one
    // space and the field is judged as a whole. Such a line before any field is refused.
    QList<QByteArray> fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!isFolded(lines[i])) {
            fields.append(lines[i]);
        } else if (!fields.isEmpty()) {
            fields.last() = fields.last().trimmed() + ' ' + lines[i].trimmed();
        } else {
            m_state = State::Broken;
            return false;
        }
    }
    m_answer.Headers.clear();
    for (const QByteArray& field : fields) {
        const qsizetype colon = field.indexOf(':');
        if (colon > 0)
            m_answer.Headers.append({field.left(colon).trimmed(), field.mid(colon + 1).trimmed()});
    }
    if (m_answer.Status >= 100 && m_answer.Status < 200)
        return true; // an interim answer: the real one follows
    if (hasNoBody(m_answer.Status)) {
        m_state = State::Done;
        return false;
    }
    // The codings may be listed over several fields, as any list may. Chunked must come last;
    // the others are undone with the content codings, and one that cannot be is refused.
    const QList<QByteArray> transfer = transferCodings(m_answer);
    for (qsizetype i = 0; i < transfer.size(); ++i) {
        if (transfer[i] == "chunked" ? i + 1 < transfer.size() : !isUndoneTransfer(transfer[i])) {
            m_state = State::Broken;
            return false;
        }
    }
    if (!transfer.isEmpty() && transfer.last() == "chunked") {
        m_part = Part::ChunkSize;
        return true;
    }
    std::optional<qint64> length;
    for (const auto& [key, value] : m_answer.Headers) {
        if (key.compare("Content-Length", Qt::CaseInsensitive) != 0 || value.isEmpty())
            continue;
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        // Lengths that differ leave the body's end unknown: no length can be trusted.
        if (!ok || n < 0 || (length && *length != n)) {
            m_state = State::Broken;
            return false;
        }
        length = n;
    }
    if (!length) {
        m_part = Part::ToClose;
        return true;
    }
    if (*length > kMaxHttpBody) {
        refuse();
        return false;
    }
    m_left = *length;
    m_part = Part::Sized;
    if (m_left == 0)
        m_state = State::Done;
    return true;
}

bool HttpAnswerReader::readChunkSize() {
    const qsizetype end = findCrLf();
    // Without its CR LF the line is at least the buffer less a CR that may end it.
    if (end < 0 ? m_buffer.size() > kMaxHttpChunkLine + 1 : end > kMaxHttpChunkLine) {
        refuse();
        return false;
    }
    if (end < 0)
        return false;
    QByteArray line = m_buffer.left(end);
    consume(end + 2);
    if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
        line.truncate(semicolon);
    // Hex digits alone: a sign or a "0x" would be taken by the number reader.
    line = line.trimmed();
    const bool digits = !line.isEmpty() && std::all_of(line.begin(), line.end(), isHexDigit);
    bool ok = false;
    m_left = digits ? line.toLongLong(&ok, 16) : -1;
    if (!ok || m_left < 0) {
        m_state = State::Broken;
        return false;
    }
    if (m_left > kMaxHttpBody - m_answer.Body.size()) {
        refuse();
        return false;
    }
    m_part = m_left == 0 ? Part::Trailer : Part::ChunkData;
    return true;
}

bool HttpAnswerReader::readTrailer() {
    const qsizetype end = findCrLf();
    // The trailer lines and the blank line that ends them count as one block, as a head does;
    // an unfinished line still needs at least its line feed.
    const qsizetype size = m_trailerSize + (end < 0 ? m_buffer.size() + 1 : end + 2);
    if (size > kMaxHttpHead) {
        refuse();
        return false;
    }
    if (end < 0)
        return false;
    m_trailerSize = size;
    consume(end + 2);
    if (end == 0)
        m_state = State::Done;
    return true;
}

// One piece of the answer from the buffer; false when more bytes are needed.
bool HttpAnswerReader::step() {
    switch (m_part) {
    case Part::Head:
        return readHead();
    case Part::Sized:
    case Part::ChunkData: {
        const qsizetype take = static_cast<qsizetype>(std::min<qint64>(m_left, m_buffer.size()));
        if (take == 0)
            return false;
        m_answer.Body += m_buffer.left(take);
        consume(take);
        m_left -= take;
        if (m_left == 0) {
            if (m_part == Part::Sized)
                m_state = State::Done;
            else
                m_part = Part::ChunkEnd;
        }
        return true;
    }
    case Part::ChunkSize:
        return readChunkSize();
    case Part::ChunkEnd:
        if (m_buffer.size() < 2)
            return false;
        if (!m_buffer.startsWith(kCrLf)) {
            m_state = State::Broken;
            return false;
        }
        consume(2);
        m_part = Part::ChunkSize;
        return true;
    case Part::Trailer:
        return readTrailer();
    case Part::ToClose:
        if (m_answer.Body.size() + m_buffer.size() > kMaxHttpBody) {
            refuse();
            return false;
        }
        m_answer.Body += m_buffer;
        m_buffer.clear();
        return false;
    }
    return false;
}

HttpExchange::HttpExchange(const QUrl& url, HttpHeaders headers, QObject* parent)
    : QObject(parent), m_url(url), m_headers(std::move(headers)) {
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &HttpExchange::Abort);
}

HttpExchange::~HttpExchange() {
    if (m_socket != nullptr) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void HttpExchange::SetSilenceTimeout(int ms) {
    m_silence.setInterval(ms);
}

void HttpExchange::Start() {
    const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
#if QT_CONFIG(ssl)
    QSslSocket* const ssl = secure ? new QSslSocket(this) : nullptr;
    m_socket = ssl != nullptr ? ssl : new QTcpSocket(this);
#else
    m_socket = new QTcpSocket(this);
#endif
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpExchange::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpExchange::closed);
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A close by the server ends the answer that runs to the close; anything else fails.
        if (error == QAbstractSocket::RemoteHostClosedError)
            closed();
        else
            finish(false);
    });
    if (m_silence.interval() > 0)
        m_silence.start();
    const QString host = m_url.host();
#if QT_CONFIG(ssl)
    if (ssl != nullptr) {
        connect(ssl, &QSslSocket::encrypted, this, &HttpExchange::sendRequest);
        ssl->connectToHostEncrypted(host, static_cast<quint16>(m_url.port(kHttpsPort)));
        return;
    }
#else
    if (secure) {
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
#endif
    connect(m_socket, &QTcpSocket::connected, this, &HttpExchange::sendRequest);
    // An HTTP proxy is sent the GET with the whole address, as Qt's own client sends it; the
    // socket's own use of it would be a CONNECT tunnel, which proxies refuse to most ports.
    const QNetworkProxy proxy =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(m_url)).value(0);
    if ((proxy.type() == QNetworkProxy::HttpProxy ||
         proxy.type() == QNetworkProxy::HttpCachingProxy) &&
        (proxy.capabilities() & QNetworkProxy::CachingCapability)) {
        m_viaProxy = true;
        m_proxy = proxy;
        m_socket->setProxy(QNetworkProxy::NoProxy);
        m_socket->connectToHost(proxy.hostName(), proxy.port());
        return;
    }
    m_socket->connectToHost(host, static_cast<quint16>(m_url.port(kHttpPort)));
}

void HttpExchange::Abort() {
    finish(false);
}

void HttpExchange::sendRequest() {
    QUrl url = m_url;
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    const QByteArray target =
        m_viaProxy
            ? url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
            : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    QByteArray request = "GET " + target + " HTTP/1.1\r\n";
    const bool ownHost = std::any_of(m_headers.begin(), m_headers.end(), [](const auto& header) {
        return header.first.compare("Host", Qt::CaseInsensitive) == 0;
    });
    // Host and the port when the address names one; an IPv6 literal keeps its brackets.
    if (!ownHost)
        request += "Host: " +
                   m_url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() +
                   kCrLf;
    for (const auto& [name, value] : m_headers)
        request += name + ": " + value + kCrLf;
    // The proxy's password goes with the request, so a proxy that asks for one answers it
    // without a refusal first (and the request still goes out once).
    if (m_viaProxy && !m_proxy.user().isEmpty())
        request += "Proxy-Authorization: Basic " +
                   (m_proxy.user() + QLatin1Char(':') + m_proxy.password()).toUtf8().toBase64() +
                   kCrLf;
    request += kCrLf;
    m_socket->write(request);
    if (m_silence.interval() > 0)
        m_silence.start();
}

void HttpExchange::readAvailable() {
    if (m_finished)
        return;
    if (m_silence.interval() > 0)
        m_silence.start();
    const HttpAnswerReader::State state = m_reader.Feed(m_socket->readAll());
    if (state != HttpAnswerReader::State::Reading)
        finish(state == HttpAnswerReader::State::Done);
}

void HttpExchange::closed() {
    if (m_finished)
        return;
    m_reader.Feed(m_socket->readAll());
    finish(m_reader.Close() == HttpAnswerReader::State::Done);
}

void HttpExchange::finish(bool answered) {
    if (m_finished)
        return;
    m_finished = true;
    m_answered = answered;
    m_silence.stop();
    if (m_socket != nullptr) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    emit finished();
}
