#pragma once

#include <functional>
#include <stdexcept>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class HttpExchange;

// The browser User-Agent text every request of the terminal carries.
QString BrowserUserAgent();

// A request address split by hand into the parts the asynchronous client is given.
struct UrlParts {
    QString Host;
    QString Port;     // as text; "80" when the address names none
    QString FileName; // starts with "/"
    QString Query;    // without "?"; may be empty
    // File name, then "?" and the query when there is one: what replies are routed on.
    QString Uri() const;
    friend bool operator==(const UrlParts&, const UrlParts&) = default;
};

// The hand split: a leading "http://" is dropped when the text holds one anywhere; host and port
// before the first "/", file name and query after it; no "/" means file name "/". An IPv6
// literal host keeps its brackets ("[::1]").
UrlParts SplitRequestUrl(const QString& url);

// Thrown when an address cannot be posted (its port is not a port number).
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A request not finished this long after it was sent is given up (it arrives as a reply without
// an answer), so neither a silent nor a trickling server can hold the client's connections.
constexpr int kAsyncStallTimeoutMs = 30000;

// One finished asynchronous GET, delivered on the GUI thread.
struct AsyncReply {
    UrlParts Request; // the address as sent (never a redirected one)
    bool Ok = false;  // false on a transport error or a status outside 200..299
    int Status = 0;   // HTTP status; 0 when no answer came: no connection, the deadline passed,
                      // a body past its limit, or one that does not unpack
    QByteArray Body;  // reply body, gzip-decoded when it was gzip data; empty without an answer
};

// The asynchronous GET every client of the terminal uses: the address is split by hand, sent
// with the browser User-Agent, and the reply handed to `OnReply` on the GUI thread. Each request
// has a connection of its own and goes out once (a dropped connection is a reply without an
// answer); redirects are not followed; DecodeReplyBody undoes the codings the answer names.
// Several requests may be in flight; replies arrive in the order they complete.
class AsyncHttpGet : public QObject {
    Q_OBJECT
public:
    explicit AsyncHttpGet(QObject* parent = nullptr);
    ~AsyncHttpGet() override;

    // True: the server is asked to close the connection after the reply (default: kept).
    void SetCloseConnection(bool close) { m_closeConnection = close; }
    // Time from sending after which a request is given up, in milliseconds (tests shorten it).
    void SetStallTimeout(int ms) { m_stallTimeoutMs = ms; }
    // Splits and posts `url`; throws RequestError when it cannot be posted.
    void Get(const QString& url);
    // True while a request for `fileName` (as split, such as "/listgjs") whose query holds
    // `queryPart` (any query when empty) has not finished.
    bool IsPending(const QString& fileName, const QString& queryPart = {}) const;
    // Receives every finished reply; its exceptions go to the exception sink.
    std::function<void(const AsyncReply&)> OnReply;

private:
    void finished(HttpExchange* exchange, const UrlParts& parts);

    bool m_closeConnection = false;
    int m_stallTimeoutMs = kAsyncStallTimeoutMs;
    QList<UrlParts> m_pending; // requests not yet finished
};
