// Peak memory of one gzip answer fetched through the blocking client from a loopback server: the
// body packed as one member, or as many 64 KiB members, unpacking by default to one piece past
// the decoder's cap. Run each shape in a fresh process, so the peak is that shape's own:
//     gunzip_peak one|many [unpacked bytes]
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <zlib.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "marketdata/gzip.h"
#include "marketdata/indyhttp.h"

namespace {

constexpr qsizetype kPiece = 64 * 1024;
constexpr int kTimeoutSeconds = 120;

// Peak resident memory of this process so far, in MiB (ru_maxrss counts KiB on Linux).
double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One piece of quote lines; it packs small, so the packed body hardly weighs on the peak.
QByteArray piece() {
    const QByteArray line = "GOLD,1285.50,1286.10,1284.90,1285.70,20130716,101502\r\n";
    QByteArray text;
    while (text.size() < kPiece)
        text += line;
    return text.left(kPiece);
}

// `total` bytes of the piece repeated, packed as one member by zlib's own gzip writer a piece at
// a time, so the unpacked text is never held here.
QByteArray oneMember(const QByteArray& text, qsizetype total) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("body.gz"));
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return {};
    for (qsizetype left = total; left > 0; left -= kPiece)
        gzwrite(gz, text.constData(), static_cast<unsigned>(qMin(left, kPiece)));
    gzclose(gz);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `total` bytes of the piece repeated, one gzip member per piece.
QByteArray manyMembers(const QByteArray& text, qsizetype total, qsizetype& members) {
    const QByteArray whole = GzipMember(text);
    QByteArray out;
    members = 0;
    for (qsizetype left = total; left > 0; left -= kPiece, ++members)
        out += left >= kPiece ? whole : GzipMember(text.left(left));
    return out;
}

// Answers every GET on the loopback address with the same bytes, then closes.
class OneAnswerServer {
public:
    explicit OneAnswerServer(QByteArray answer) : m_answer(std::move(answer)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString Url() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }

private:
    void serve(QTcpSocket* socket) {
        auto head = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            *head += socket->readAll();
            if (!head->contains("\r\n\r\n"))
                return;
            socket->write(m_answer);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QByteArray m_answer;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool many = argc > 1 && std::strcmp(argv[1], "many") == 0;
    if (argc < 2 || (!many && std::strcmp(argv[1], "one") != 0)) {
        std::fprintf(stderr, "usage: %s one|many [unpacked bytes]\n", argv[0]);
        return 2;
    }
    const qsizetype total = argc > 2 ? QByteArray(argv[2]).toLongLong() : kMaxGunzipBytes + kPiece;

    const QByteArray text = piece();
    qsizetype members = 1;
    const QByteArray body = many ? manyMembers(text, total, members) : oneMember(text, total);
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n"
                              "Content-Encoding: gzip\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body;
    OneAnswerServer server(answer);
    const double before = peakMiB();

    Tindyhttp http(kTimeoutSeconds);
    const qsizetype got = http.GetBytes(server.Url()).size();
    std::printf("%s: %lld member(s), %lld bytes unpacked (cap %lld), %lld packed\n",
                many ? "many" : "one", static_cast<long long>(members),
                static_cast<long long>(total), static_cast<long long>(kMaxGunzipBytes),
                static_cast<long long>(body.size()));
    std::printf("answer: %s, %lld bytes\n", http.Failed() ? "none" : "taken",
                static_cast<long long>(got));
    std::printf("peak RSS before the GET %.1f MiB, after %.1f MiB\n", before, peakMiB());
    return 0;
}
