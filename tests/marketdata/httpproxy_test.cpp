// Both HTTP clients behind the proxies the system may give them: an HTTP proxy sent the GET with
// its password, and a SOCKS5 proxy that only relays the connection.
#include "support.h"

#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include "marketdata/asyncget.h"
#include "marketdata/debuglog.h"
#include "marketdata/indyhttp.h"

namespace {

// A loopback HTTP proxy in the test thread: it keeps the request head of every connection and
// answers each itself with the body "GOLD"; when given a `Credential` ("Basic ..."), a request
// without it is refused as a proxy that asks for a password refuses it, and an address with
// "/fail" gets a server error.
class LoopbackProxy {
public:
    LoopbackProxy() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto bytes = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, bytes] {
                    *bytes += socket->readAll();
                    const qsizetype end = bytes->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    Heads.push_back(bytes->left(end + 2));
                    bytes->clear();
                    const bool known = Credential.isEmpty() ||
                                       Heads.back().contains(QByteArray(
                                           "\r\nProxy-Authorization: " + Credential + "\r\n"));
                    if (!known)
                        socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                                      "Proxy-Authenticate: Basic realm=\"p\"\r\n"
                                      "Content-Length: 0\r\n\r\n");
                    else if (Heads.back().contains("/fail"))
                        socket->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                    else
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nGOLD");
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    std::vector<QByteArray> Heads;
    QByteArray Credential;

private:
    QTcpServer m_server;
};

// The body a GET of each client brings: empty from the blocking client on a failure, "failed"
// from the asynchronous one.
QByteArray blockingBody(const QString& url) {
    Tindyhttp http(5);
    return http.GetBytes(url);
}

QByteArray asyncBody(const QString& url) {
    AsyncHttpGet http;
    QByteArray body = "no reply";
    http.OnReply = [&](const AsyncReply& r) { body = r.Ok ? r.Body : "failed"; };
    http.Get(url);
    WaitFor([&] { return body != "no reply"; });
    return body;
}

// The proxy every connection of the program is given, as a system proxy setting would give it.
class ScopedApplicationProxy {
public:
    explicit ScopedApplicationProxy(quint16 port, const QString& user = {},
                                    const QString& password = {},
                                    QNetworkProxy::ProxyType type = QNetworkProxy::HttpProxy)
        : m_systemProxy(QNetworkProxyFactory::usesSystemConfiguration()) {
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(type, QStringLiteral("127.0.0.1"), port, user, password));
    }
    ~ScopedApplicationProxy() {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(m_systemProxy);
    }
    ScopedApplicationProxy(const ScopedApplicationProxy&) = delete;
    ScopedApplicationProxy& operator=(const ScopedApplicationProxy&) = delete;

private:
    bool m_systemProxy;
};

} // namespace

TEST(HttpProxy, BothClientsSendTheWholeAddressToAnHttpProxy) {
    // Both used to ask the proxy for a CONNECT tunnel to the server's port, which proxies refuse
    // to most ports, where Qt's own client sent the GET with the whole address to the proxy.
    LoopbackProxy proxy;
    ASSERT_GT(proxy.Port(), 0);
    const ScopedApplicationProxy scoped(proxy.Port());
    const struct {
        const char* name;
        std::function<QByteArray(const QString&)> get;
        const char* url;
        const char* host;
    } cases[] = {
        {"blocking", blockingBody, "http://quotes.invalid:3203/GOLD/nowmx20?date=1",
         "quotes.invalid:3203"},
        {"asynchronous", asyncBody, "http://quotes.invalid:83/listgjs?date=1", "quotes.invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.Heads.clear();
        EXPECT_EQ(c.get(QString::fromLatin1(c.url)), QByteArray("GOLD"));
        ASSERT_EQ(proxy.Heads.size(), 1u);
        const QByteArray& head = proxy.Heads.front();
        const QByteArray line = "GET " + QByteArray(c.url) + " HTTP/1.1\r\n";
        const QByteArray host = "\r\nHost: " + QByteArray(c.host) + "\r\n";
        EXPECT_TRUE(head.startsWith(line)) << head.data();
        EXPECT_TRUE(head.contains(host)) << head.data();
    }
}

namespace {

// The system's proxy taken from the http_proxy variable, for the lifetime of the object.
class ScopedProxyVariable {
public:
    explicit ScopedProxyVariable(const QByteArray& url)
        : m_old(qgetenv("http_proxy")), m_had(qEnvironmentVariableIsSet("http_proxy")),
          m_application(QNetworkProxy::applicationProxy()),
          m_systemProxy(QNetworkProxyFactory::usesSystemConfiguration()) {
        qputenv("http_proxy", url);
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    ~ScopedProxyVariable() {
        if (m_had)
            qputenv("http_proxy", m_old);
        else
            qunsetenv("http_proxy");
        QNetworkProxy::setApplicationProxy(m_application);
        QNetworkProxyFactory::setUseSystemConfiguration(m_systemProxy);
    }
    ScopedProxyVariable(const ScopedProxyVariable&) = delete;
    ScopedProxyVariable& operator=(const ScopedProxyVariable&) = delete;

private:
    QByteArray m_old;
    bool m_had;
    QNetworkProxy m_application;
    bool m_systemProxy;
};

} // namespace

TEST(HttpProxy, BothClientsSendTheProxyPasswordWithTheRequest) {
    // The proxy was used but its user and password were dropped: a proxy that asks for them
    // refused every request.
    DebugUrlList debug(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ScopedDebugLog scoped(&debug);
    LoopbackProxy proxy;
    ASSERT_GT(proxy.Port(), 0);
    // "@", ":" and "%" reach the proxy as they are, not as the variable encodes them (no test
    // held this: a fault that sent them still encoded went unnoticed).
    const struct {
        QString user;
        QString password;
        QByteArray inVariable; // as the http_proxy variable writes them
        QByteArray credential;
    } logins[] = {
        {QStringLiteral("user"), QStringLiteral("secret"), "user:secret",
         "Basic dXNlcjpzZWNyZXQ="}, // user:secret
        {QStringLiteral("tr@der%1"), QStringLiteral("p:w@d%25"), "tr%40der%251:p%3Aw%40d%2525",
         "Basic dHJAZGVyJTE6cDp3QGQlMjU="}, // tr@der%1:p:w@d%25
    };
    const struct {
        const char* name;
        std::function<QByteArray(const QString&)> get;
    } clients[] = {{"blocking", blockingBody}, {"asynchronous", asyncBody}};
    for (const auto& login : logins) {
        SCOPED_TRACE(login.inVariable.data());
        proxy.Credential = login.credential;
        const QByteArray variable =
            "http://" + login.inVariable + "@127.0.0.1:" + QByteArray::number(proxy.Port()) + "/";
        for (const bool fromVariable : {false, true}) {
            SCOPED_TRACE(fromVariable ? "http_proxy" : "application proxy");
            std::optional<ScopedApplicationProxy> application;
            std::optional<ScopedProxyVariable> system;
            if (fromVariable)
                system.emplace(variable);
            else
                application.emplace(proxy.Port(), login.user, login.password);
            for (const auto& client : clients) {
                SCOPED_TRACE(client.name);
                proxy.Heads.clear();
                EXPECT_EQ(client.get(QStringLiteral("http://quotes.invalid:3203/listgjs?date=1")),
                          QByteArray("GOLD"));
                // One request on the wire, the password with it.
                ASSERT_EQ(proxy.Heads.size(), 1u);
                EXPECT_TRUE(proxy.Heads[0].contains(
                    QByteArray("\r\nProxy-Authorization: " + proxy.Credential + "\r\n")))
                    << proxy.Heads[0].data();
                EXPECT_EQ(client.get(QStringLiteral("http://quotes.invalid:3203/fail?date=1")),
                          client.name == std::string("blocking") ? QByteArray() : "failed");
            }
        }
    }
    // The failed addresses are logged, the proxy's passwords are not.
    const QByteArray log = ReadFile(QStringLiteral("debuglist.txt"));
    QDir::setCurrent(previous);
    EXPECT_TRUE(log.contains("/fail?date=1")) << log.data();
    for (const auto& login : logins) {
        EXPECT_FALSE(log.contains(login.password.toUtf8()));
        EXPECT_FALSE(log.contains(login.credential.mid(6)));
    }
}

namespace {

// A loopback SOCKS5 proxy in the test thread that asks for a user and password and relays each
// connection to `port` on this machine, whatever address the client names. It keeps the login
// ("user:password") and the address ("host:port") each connection gave.
class LoopbackSocks5 {
public:
    explicit LoopbackSocks5(quint16 port) : m_port(port) {
        m_server.setProxy(QNetworkProxy::NoProxy);
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    std::vector<QByteArray> Logins;
    std::vector<QByteArray> Addresses;

private:
    enum class Stage { Greeting, Login, Request, Connecting, Relay };

    void serve(QTcpSocket* client) {
        auto* server = new QTcpSocket(client);
        server->setProxy(QNetworkProxy::NoProxy);
        auto stage = std::make_shared<Stage>(Stage::Greeting);
        auto bytes = std::make_shared<QByteArray>();
        QObject::connect(client, &QTcpSocket::readyRead, client, [=, this] {
            *bytes += client->readAll();
            while (step(client, server, *stage, *bytes)) {
            }
        });
        QObject::connect(server, &QTcpSocket::connected, client, [=] {
            client->write(QByteArray("\x05\x00\x00\x01\0\0\0\0\0\0", 10));
            *stage = Stage::Relay;
            server->write(*bytes);
            bytes->clear();
        });
        QObject::connect(server, &QTcpSocket::readyRead, client,
                         [=] { client->write(server->readAll()); });
        QObject::connect(server, &QTcpSocket::disconnected, client,
                         &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }
    // One message of the handshake from `bytes`; false when more bytes are needed.
    bool step(QTcpSocket* client, QTcpSocket* server, Stage& stage, QByteArray& bytes) {
        const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
        switch (stage) {
        case Stage::Greeting: // 05, method count, methods; 02 is a user and password
            if (bytes.size() < 2 || bytes.size() < 2 + at(1))
                return false;
            client->write(bytes.mid(2, at(1)).contains('\x02') ? QByteArray("\x05\x02", 2)
                                                               : QByteArray("\x05\xff", 2));
            bytes.remove(0, 2 + at(1));
            stage = Stage::Login;
            return true;
        case Stage::Login: { // 01, user length, user, password length, password
            if (bytes.size() < 2 || bytes.size() < 3 + at(1) ||
                bytes.size() < 3 + at(1) + at(2 + at(1)))
                return false;
            const qsizetype userLength = at(1);
            const qsizetype passwordLength = at(2 + userLength);
            Logins.push_back(bytes.mid(2, userLength) + ':' +
                             bytes.mid(3 + userLength, passwordLength));
            client->write(QByteArray("\x01\x00", 2));
            bytes.remove(0, 3 + userLength + passwordLength);
            stage = Stage::Request;
            return true;
        }
        case Stage::Request: { // 05 01 00, then a name (03) or an IPv4 address (01), port
            if (bytes.size() < 5)
                return false;
            const bool name = at(3) == 3;
            const qsizetype length = name ? 1 + at(4) : 4;
            if (bytes.size() < 4 + length + 2)
                return false;
            const QByteArray host =
                name ? bytes.mid(5, at(4))
                     : QHostAddress(qFromBigEndian<quint32>(bytes.constData() + 4))
                           .toString()
                           .toLatin1();
            const int port = at(4 + length) << 8 | at(5 + length);
            Addresses.push_back(host + ':' + QByteArray::number(port));
            bytes.remove(0, 4 + length + 2);
            server->connectToHost(QHostAddress::LocalHost, m_port);
            stage = Stage::Connecting;
            return false;
        }
        case Stage::Connecting: // the rest goes to the server once it is connected
            return false;
        case Stage::Relay:
            server->write(bytes);
            bytes.clear();
            return false;
        }
        return false;
    }

    QTcpServer m_server;
    quint16 m_port;
};

} // namespace

TEST(HttpProxy, NoPasswordGoesToTheServerThroughASocksProxy) {
    // Only an HTTP proxy that is sent the GET gets a password in it; no test held that the
    // server behind a SOCKS proxy never sees the proxy's user and password.
    peer::Peer server;
    ASSERT_GT(server.Start(), 0);
    server.AddRule(peer::Serve("/listgjs", "GOLD"));
    LoopbackSocks5 socks(static_cast<quint16>(server.Port()));
    ASSERT_GT(socks.Port(), 0);
    const ScopedApplicationProxy scoped(socks.Port(), QStringLiteral("tr@der"),
                                        QStringLiteral("p:w@d%"), QNetworkProxy::Socks5Proxy);
    const QString url =
        QStringLiteral("http://quotes.invalid:%1/listgjs?date=1").arg(server.Port());
    const struct {
        const char* name;
        std::function<QByteArray(const QString&)> get;
    } clients[] = {{"blocking", blockingBody}, {"asynchronous", asyncBody}};
    for (const auto& client : clients) {
        SCOPED_TRACE(client.name);
        server.ClearRequests();
        socks.Logins.clear();
        socks.Addresses.clear();
        EXPECT_EQ(client.get(url), QByteArray("GOLD"));
        // The GET went through the proxy, which was given the login ...
        EXPECT_EQ(socks.Logins, std::vector<QByteArray>{"tr@der:p:w@d%"});
        EXPECT_EQ(socks.Addresses,
                  std::vector<QByteArray>{"quotes.invalid:" + QByteArray::number(server.Port())});
        // ... and the server sees no password in any form.
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        for (const auto& [name, value] : requests[0].Headers) {
            const QByteArray field = QByteArray::fromStdString(name).toLower();
            EXPECT_FALSE(field.contains("authorization")) << name << ": " << value;
            EXPECT_FALSE(QByteArray::fromStdString(value).contains("p:w@d%")) << name;
            EXPECT_FALSE(
                QByteArray::fromStdString(value).contains(QByteArray("tr@der:p:w@d%").toBase64()))
                << name;
        }
    }
}
