// Both HTTP clients against a loopback server that sends answers of our own making: bodies past
// the limit, ambiguous framing and content codings.
#include "support.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <zlib.h>

#include "marketdata/asyncget.h"
#include "marketdata/gzip.h"
#include "marketdata/httpexchange.h"
#include "marketdata/indyhttp.h"

namespace {

// A loopback server in the test thread that answers every request with fixed bytes and, when
// given a `repeat` block, then sends that block over and over until the client goes away or
// `bound` bytes have gone; then it closes the connection.
class CannedServer {
public:
    CannedServer(QByteArray answer, QByteArray repeat = {}, qint64 bound = 0)
        : m_answer(std::move(answer)), m_repeat(std::move(repeat)), m_bound(bound) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(m_server.serverPort())
            .arg(QString::fromLatin1(path));
    }
    int Requests = 0;
    qint64 Sent = 0;         // bytes handed to the connection
    bool ClientLeft = false; // the client closed before the bound was reached

private:
    static constexpr qint64 kQueued = 1024 * 1024; // bytes kept waiting to go out

    void serve(QTcpSocket* socket) {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            if (head->endsWith("\r\n\r\n"))
                return;
            *head += socket->readAll();
            if (!head->endsWith("\r\n\r\n"))
                return;
            ++Requests;
            socket->write(m_answer);
            Sent += m_answer.size();
            pump(socket);
        });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                         [this, socket] { pump(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            ClientLeft = ClientLeft || (!m_repeat.isEmpty() && Sent < m_bound);
            socket->deleteLater();
        });
    }
    void pump(QTcpSocket* socket) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        while (!m_repeat.isEmpty() && Sent < m_bound && socket->bytesToWrite() < kQueued) {
            socket->write(m_repeat);
            Sent += m_repeat.size();
        }
        if (m_repeat.isEmpty() || Sent >= m_bound)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_repeat;
    qint64 m_bound;
};

struct Result {
    bool ok = false;
    QByteArray body;
};

Result blockingGet(const QString& url) {
    Tindyhttp http(20);
    QByteArray body = http.GetBytes(url);
    return {!http.Failed(), std::move(body)};
}

Result asyncGet(const QString& url) {
    AsyncHttpGet http;
    std::optional<Result> result;
    http.OnReply = [&](const AsyncReply& r) { result = Result{r.Ok, r.Body}; };
    http.Get(url);
    WaitFor([&] { return result.has_value(); }, 20000);
    return result.value_or(Result{false, "no reply"});
}

QByteArray zlibPacked(const QByteArray& data, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))),
                   '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    return out;
}

QByteArray sized(const QByteArray& body, const QByteArray& fields = {}) {
    return "HTTP/1.1 200 OK\r\n" + fields + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// An answer whose body goes in chunks of `piece` bytes under the transfer codings `codings`.
QByteArray chunkedAnswer(const QByteArray& body, const QByteArray& codings, qsizetype piece,
                         const QByteArray& fields = {}) {
    QByteArray out = "HTTP/1.1 200 OK\r\n" + fields + "Transfer-Encoding: " + codings + "\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += piece) {
        const QByteArray part = body.mid(at, piece);
        out += QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

} // namespace

TEST(HttpWire, BodiesPastTheLimitFailAtOnceInBothClients) {
    // A server that sent without end made both clients grow the body until the allocation
    // failed and ended the terminal; a huge Content-Length was taken as well.
    const QByteArray block(256 * 1024, 'x');
    const qint64 bound = 4 * kMaxHttpBody; // where the server stops when no client does
    const struct {
        const char* name;
        QByteArray head;
        QByteArray repeat;
        qint64 maxSent; // bytes the server may have sent when the client gave up
    } cases[] = {
        {"no length, no end", "HTTP/1.1 200 OK\r\n\r\n", block, bound / 2},
        {"chunks without end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
         QByteArray::number(block.size(), 16) + "\r\n" + block + "\r\n", bound / 2},
        // Refused at the head, before the body is read.
        {"a huge length", "HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n", block,
         kMaxHttpBody / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const struct {
            const char* name;
            std::function<Result(const QString&)> get;
        } clients[] = {
            {"blocking", blockingGet},
            {"asynchronous", asyncGet},
            {"exchange",
             [](const QString& url) {
                 HttpExchange exchange(QUrl(url), {});
                 QEventLoop loop;
                 QObject::connect(&exchange, &HttpExchange::finished, &loop, &QEventLoop::quit);
                 exchange.Start();
                 loop.exec();
                 // What was read is released, not kept in the failed answer.
                 EXPECT_TRUE(exchange.Answer().Body.isNull());
                 return Result{exchange.Answered(), exchange.Answer().Body};
             }},
        };
        for (const auto& client : clients) {
            SCOPED_TRACE(client.name);
            CannedServer server(c.head, c.repeat, bound);
            const Result r = client.get(server.Url("/GOLD/GOLDd1?date=1"));
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.body.isEmpty());
            EXPECT_TRUE(WaitFor([&] { return server.ClientLeft; }));
            EXPECT_LT(server.Sent, c.maxSent);
            EXPECT_EQ(server.Requests, 1);
        }
    }
}

TEST(HttpWire, AnswersOfBothClientsTable) {
    QByteArray text;
    while (text.size() < 1300)
        text += "GOLD,现货黄金,1285.50\r\n";
    // 32 MB of quote lines: an answer far larger than the servers send arrives whole.
    QByteArray big;
    big.reserve(32 * 1024 * 1024 + 64);
    for (int i = 0; big.size() < 32 * 1024 * 1024; ++i)
        big += "EURUSD,1.3042,1.3050,1.3030," + QByteArray::number(i) + "\r\n";
    const QByteArray tail = "SILVER,现货白银,19.62\r\n";
    QByteArray tabbed;
    while (tabbed.size() < 1300)
        tabbed += "GOLD\t现货黄金\t1285.50\r\n";
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        QByteArray answer; // closed after it
        bool ok;
        QByteArray body;
    } cases[] = {
        {"32 MB sized", sized(big), true, big},
        {"32 MB in chunks", chunkedAnswer(big, "chunked", 1024 * 1024), true, big},
        {"32 MB to the close", "HTTP/1.1 200 OK\r\n\r\n" + big, true, big},
        // deflate came back packed, as if it were the text.
        {"deflate, zlib-wrapped",
         sized(zlibPacked(text, MAX_WBITS), "Content-Encoding: deflate\r\n"), true, text},
        {"deflate, raw", sized(zlibPacked(text, -MAX_WBITS), "Content-Encoding: deflate\r\n"), true,
         text},
        {"a coding neither client undoes", sized(text, "Content-Encoding: br\r\n"), false, ""},
        // Codings listed over two fields are all undone: the first field alone does not unpack.
        {"codings over two fields",
         sized(GzipMember(zlibPacked(text, MAX_WBITS)),
               "Content-Encoding: deflate\r\nContent-Encoding: gzip\r\n"),
         true, text},
        // Both used to give the first length's 5 bytes as the answer.
        {"lengths that differ",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 13\r\n\r\nGOLD,SILVER,1", false,
         ""},

        // A line that starts with a blank belongs to the field before: both clients refused
        // these answers.
        {"a folded Server field", sized(text, "Server: Apache\r\n\t(Unix)\r\n"), true, text},
        {"a length folded into the field before",
         "HTTP/1.1 200 OK\r\nX-Folded: first\r\n Content-Length: 5\r\nContent-Length: 13\r\n\r\n"
         "GOLD,SILVER,1",
         true, "GOLD,SILVER,1"},
        {"a length whose folded value is not one number",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n 8\r\n\r\nGOLD,SILVER,1", false, ""},

        // Labels that name no coding: both clients failed these answers.
        {"Content-Encoding: none", sized(text, "Content-Encoding: none\r\n"), true, text},
        {"Content-Encoding: UTF-8 over gzip data",
         sized(GzipMember(text), "Content-Encoding: UTF-8\r\n"), true, text},

        // Each gave packed or partly unpacked bytes as the answer.
        {"zlib data named gzip", sized(zlibPacked(text, MAX_WBITS), "Content-Encoding: gzip\r\n"),
         true, text},
        {"raw deflate named gzip",
         sized(zlibPacked(text, -MAX_WBITS), "Content-Encoding: gzip\r\n"), true, text},
        {"gzip then deflate, named the other way round",
         sized(zlibPacked(GzipMember(text), MAX_WBITS), "Content-Encoding: deflate, gzip\r\n"),
         true, text},
        {"two gzip members",
         sized(GzipMember(text) + GzipMember(tail), "Content-Encoding: gzip\r\n"), true,
         text + tail},
        {"Transfer-Encoding: deflate, chunked",
         chunkedAnswer(zlibPacked(text, MAX_WBITS), "deflate, chunked", 7), true, text},
        {"Transfer-Encoding: gzip, chunked", chunkedAnswer(GzipMember(text), "gzip, chunked", 7),
         true, text},
        {"Transfer-Encoding: gzip, chunked over gzip content",
         chunkedAnswer(GzipMember(GzipMember(text)), "gzip, chunked", 7,
                       "Content-Encoding: gzip\r\n"),
         true, text},
        {"Transfer-Encoding: br, chunked", chunkedAnswer(text, "br, chunked", 500), false, ""},
        // A chunked named again right after itself is one chunked: both clients refused these.
        {"Transfer-Encoding: chunked, chunked", chunkedAnswer(text, "chunked, chunked", 7), true,
         text},
        {"Transfer-Encoding: chunked in two fields",
         chunkedAnswer(text, "chunked", 7, "Transfer-Encoding: chunked\r\n"), true, text},
        {"Transfer-Encoding: gzip, chunked, chunked",
         chunkedAnswer(GzipMember(text), "gzip, chunked, chunked", 7), true, text},
        // Only chunked is folded: a gzip named twice is packed twice.
        {"Transfer-Encoding: gzip, gzip, chunked",
         chunkedAnswer(GzipMember(GzipMember(text)), "gzip, gzip, chunked", 7), true, text},
        // Without its signature the data is unpacked only while its coding is still named.
        {"Transfer-Encoding: deflate, chunked, then chunked in a second field",
         chunkedAnswer(zlibPacked(text, MAX_WBITS), "chunked", 7,
                       "Transfer-Encoding: deflate, chunked\r\n"),
         true, text},
        {"Transfer-Encoding: chunked, gzip, chunked",
         chunkedAnswer(GzipMember(text), "chunked, gzip, chunked", 7), false, ""},
        // The length ends the body: the bytes after it are not the answer.
        {"Transfer-Encoding: identity with a length",
         sized(text, "Transfer-Encoding: identity\r\n") + tail, true, text},
        {"plain text with tabs named gzip", sized(tabbed, "Content-Encoding: gzip\r\n"), true,
         tabbed},
        {"zlib data packed once, named gzip, deflate",
         sized(zlibPacked(text, MAX_WBITS), "Content-Encoding: gzip, deflate\r\n"), true, text},
        // "-0" ended the body after 5 of 13 bytes; "0x5" was read as a size.
        {"a chunk size -0 in the middle",
         chunked + "5\r\nGOLD,\r\n-0\r\n\r\n8\r\nSILVER,1\r\n0\r\n\r\n", false, ""},
        {"a chunk size 0x5", chunked + "0x5\r\nGOLD,\r\n0\r\n\r\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& get : {blockingGet, asyncGet}) {
            CannedServer server(c.answer);
            const Result r = get(server.Url("/GOLD/GOLDd1?date=1"));
            EXPECT_EQ(r.ok, c.ok);
            EXPECT_TRUE(r.body == c.body) << r.body.size() << " bytes";
            EXPECT_EQ(server.Requests, 1);
        }
    }
}
