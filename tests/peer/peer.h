#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace peer {

class Market;

// A request as the peer received it.
struct PeerRequest {
    std::string Path;                 // without the query
    std::string Target;               // path and query as sent
    std::vector<std::string> Matches; // regex groups of the route (0 = whole path)
    std::multimap<std::string, std::string> Headers;
    std::string Header(const std::string& name) const;
    // The value of a query key, empty when absent.
    std::string Query(const std::string& key) const;
    std::multimap<std::string, std::string> Params;
};

// What a route answers.
struct PeerReply {
    int Status = 200;
    std::string Body;
    int TrickleMs = 0;       // send the body one byte per this many milliseconds
    std::string ContentType = {}; // empty: application/octet-stream
};

// How the peer treats the requests whose target contains `Match` (the first rule that matches
// wins; an empty match takes every request).
struct PathRule {
    std::string Match;
    int DelayMs = 0;                 // wait before answering
    bool Hang = false;               // accept and never answer (until the peer stops)
    int Status = 0;                  // answer this status instead of the route's
    std::optional<std::string> Body; // answer these bytes instead of the route's
    std::optional<bool> Gzip;        // overrides the peer-wide gzip switch
    bool DamageGzip = false;         // gzip the body and spoil its CRC
    int TrickleMs = 0;               // send the body one byte per this many milliseconds
};

// Rules for the usual cases.
PathRule Delay(const std::string& match, int ms, std::optional<std::string> body = {});
PathRule Hang(const std::string& match);
PathRule Fail(const std::string& match, int status, std::string body = "error");
PathRule Serve(const std::string& match, std::string body, std::optional<bool> gzip = {});
PathRule DamagedGzip(const std::string& match, std::string body);
PathRule Trickle(const std::string& match, std::string body, int msPerByte);

// A loopback HTTP/1.1 server on its own threads that speaks the maker's list, data and account
// servers over a synthetic market, and the broker's quote services. Start it on port 0 in tests;
// route families live in their own files.
class Peer {
public:
    using Handler = std::function<PeerReply(const PeerRequest&)>;

    // A peer with the maker's list, data and account routes over a new market, and the broker's
    // quote service.
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds to `host`:`port` (0 = any free port) and serves on background threads; returns the
    // bound port, or -1 when it cannot bind.
    int Start(int port = 0, const std::string& host = "127.0.0.1");
    // Serves in the calling thread until Stop (for the executable).
    bool Listen(int port, const std::string& host);
    // Stops serving and releases hanging requests. Idempotent.
    void Stop();
    int Port() const { return m_port; }
    // "127.0.0.1:<port>".
    std::string Address() const;

    // Adds a route for GET requests whose path matches the regular expression.
    void Route(const std::string& pattern, Handler handler);

    // Gzip every answer (with a Content-Encoding header), off by default.
    void SetGzip(bool on);
    // The Date header: the current time by default; a fixed text; or none (nullopt).
    void SetDate(std::optional<std::string> date);
    void UseCurrentDate();
    void AddRule(const PathRule& rule);
    void ClearRules();

    // Every request received so far, oldest first.
    std::vector<PeerRequest> Requests() const;
    void ClearRequests();
    // Requests whose target contains `text`.
    int CountRequests(const std::string& text) const;

    Market& market() { return *m_market; }

private:
    struct Impl;
    PeerReply answer(const PeerRequest& request, const Handler& handler,
                     std::multimap<std::string, std::string>& headers);

    std::unique_ptr<Impl> m_impl;
    std::unique_ptr<Market> m_market;
    int m_port = -1;
};

// A dead server: a loopback port held bound but never listening, so connections are refused.
class DeadServer {
public:
    DeadServer();
    ~DeadServer();
    DeadServer(const DeadServer&) = delete;
    DeadServer& operator=(const DeadServer&) = delete;
    // "127.0.0.1:<port>".
    std::string Address() const;

private:
    int m_fd = -1;
    int m_port = 0;
};

// A TCP socket bound to a free loopback port (not listening), or -1; `port` receives the port.
int BindLoopbackSocket(int& port);

// A server that accepts every connection, reads one request head and closes the connection
// without answering; it counts the connections and the requests that reached it.
class DroppingServer {
public:
    // Listens on a free loopback port and serves on its own thread until destroyed.
    DroppingServer();
    ~DroppingServer();
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;
    // "127.0.0.1:<port>".
    std::string Address() const;
    int Connections() const;
    // The targets (path and query) of the requests received, oldest first.
    std::vector<std::string> Targets() const;
    // Requests whose target contains `text`.
    int CountRequests(const std::string& text) const;

private:
    void serve();

    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    int m_connections = 0;
    std::vector<std::string> m_targets;
};

// Packs bytes as one gzip member with zlib's own gzip wrapper.
std::string Gzip(const std::string& data);
// The HTTP Date text of a UTC time given as seconds since 1970.
std::string HttpDate(long long secondsSinceEpoch);

// Route families, one file each.
void AddMakerListRoutes(Peer& peer, Market& market);
void AddMakerDataRoutes(Peer& peer, Market& market);
// The broker's public quote service and the two web portals, over synthetic stocks.
void AddBrokerRoutes(Peer& peer);
// The broker's stock list, and its grid quotes (answered under the broker's "/cssweb").
void AddBrokerListRoutes(Peer& peer);
PeerReply GridQuote(const PeerRequest& request);
void AddKLinePortalRoutes(Peer& peer);
void AddMinutePortalRoutes(Peer& peer);
// The maker's account server ("/", "/do_login", "/sendsms", "/do_reg") and the information
// server's "/curronline"; a login succeeds for 11 digits and any password.
void AddAccountRoutes(Peer& peer);
// The information server's feeds (stamps "/news/...renew", news, brand news and calendar) and
// the microblog widget host's page "/weiboshow/index.php" with one post.
void AddInformationRoutes(Peer& peer);

} // namespace peer
