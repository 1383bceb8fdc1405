#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// One HTTP answer as it came off the connection: the chunks joined, the body otherwise untouched
// (its codings are undone by the callers).
struct HttpAnswer {
    int Status = 0;
    QList<QPair<QByteArray, QByteArray>> Headers; // in arrival order, folded lines unfolded
    QByteArray Body;
    // The first header of that name (case-insensitive); empty when there is none.
    QByteArray Header(const QByteArray& name) const;
    // Every header of that name, in arrival order, joined by ", "; empty when there is none.
    QByteArray HeaderList(const QByteArray& name) const;
    // Every coding still on the body, in the order applied, for DecodeReplyBody: the content
    // codings, then the transfer codings other than chunked.
    QByteArray Codings() const;
};

// Longest status line and header block of one answer (and longest trailer block), in bytes
// with the blank line that ends it.
constexpr qsizetype kMaxHttpHead = 64 * 1024;
// Longest chunk-size line, in bytes without its CR LF.
constexpr qsizetype kMaxHttpChunkLine = 1024;
// Largest body either client takes, in bytes as sent (before unpacking). The servers' largest
// answers (a full bar history, the broker's stock list of up to 8001 rows, a quote list of 2001
// lines) come to a few MB at most; this leaves room for a 32 MB answer and more.
constexpr qint64 kMaxHttpBody = 64LL * 1024 * 1024;

// Reads one answer from the bytes of a connection: the status line and headers, then a body
// sized by Content-Length, sent in chunks, or running to the close. Interim 1xx answers are
// skipped. A transfer coding other than chunked, gzip, deflate and identity, or chunked before
// another, breaks the answer; chunked named twice in a row counts once. The result does not
// depend on how the bytes are split into reads.
// An answer past a limit above is broken at once and the bytes read so far are released.
class HttpAnswerReader {
public:
    enum class State { Reading, Done, Broken };
    // Takes the next bytes of the connection.
    State Feed(const QByteArray& bytes);
    // The connection closed: only a body that runs to the close is complete then.
    State Close();
    State state() const { return m_state; }
    const HttpAnswer& Answer() const { return m_answer; }

private:
    enum class Part { Head, Sized, ChunkSize, ChunkData, ChunkEnd, Trailer, ToClose };
    bool step();
    bool readHead();
    bool readChunkSize();
    bool readTrailer();
    qsizetype findBlankLine(qsizetype& after);
    qsizetype findCrLf();
    void consume(qsizetype bytes);
    void refuse();

    HttpAnswer m_answer;
    QByteArray m_buffer;
    Part m_part = Part::Head;
    qint64 m_left = 0;           // body or chunk bytes still to come
    qsizetype m_scanned = 0;     // buffer bytes already searched for the end of a line or head
    qsizetype m_trailerSize = 0; // trailer bytes taken so far
    State m_state = State::Reading;
};

// Request headers in the order they are sent.
using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One GET on a connection of its own, written and read by hand, so the request goes out once:
// a connection that closes before a whole answer has come is a failure, never a resend (Qt's
// own client resends a GET on a new connection then). The connection is closed after the
// answer. Redirects are not followed. An HTTP proxy of the system is sent the whole address, with
// its user and password (when it has them) in the request itself.
class HttpExchange : public QObject {
    Q_OBJECT
public:
    // `url`: http (or https) with a host. `headers` follow the request line; a "Host" among them
    // replaces the one made from the address.
    HttpExchange(const QUrl& url, HttpHeaders headers, QObject* parent = nullptr);
    ~HttpExchange() override;

    // Fails the exchange when no byte moves for `ms` milliseconds while it runs (0: never).
    void SetSilenceTimeout(int ms);
    // Connects and sends the request; `finished` follows, also for an address that cannot be
    // reached.
    void Start();
    // Ends a running exchange now as a failure.
    void Abort();

    bool IsFinished() const { return m_finished; }
    // True when a whole answer came (of any status).
    bool Answered() const { return m_answered; }
    const HttpAnswer& Answer() const { return m_reader.Answer(); }

signals:
    // Emitted once, when the answer is whole or the exchange failed.
    void finished();

private:
    void sendRequest();
    void readAvailable();
    void closed();
    void finish(bool answered);

    QUrl m_url;
    QNetworkProxy m_proxy; // the HTTP proxy connected to, when m_viaProxy
    HttpHeaders m_headers;
    QTcpSocket* m_socket = nullptr;
    QTimer m_silence;
    HttpAnswerReader m_reader;
    bool m_finished = false;
    bool m_answered = false;
    bool m_viaProxy = false; // connected to an HTTP proxy, not to the server
};
