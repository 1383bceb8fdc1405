/*
 * Runs the loopback HTTP peer the tests talk to. Route wraps each handler in an httplib GET
 * callback that copies the request into a PeerRequest and hands it to answer. answer logs the
 * request, takes the first path rule whose Match occurs in the target, and applies hang, delay,
 * body, status, gzip and Date before the reply is sent whole or trickled. The rules, the request
 * log and the gzip and date switches live in Impl behind one mutex. The stopping flag and
 * condition variable let Stop release hanging requests and cut trickles short.
 */
#include "peer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <regex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <zlib.h>

#include "market.h"

namespace peer {

namespace {

// Each hanging, delayed or trickling request holds one pool worker, so this bounds how many can be
// in flight before further requests wait in the queue.
constexpr int kWorkerThreads = 32;
// How long a Hang rule waits if the peer is never stopped; after that the request is answered with
// status 500.
constexpr auto kMaxHang = std::chrono::seconds(120);
// Not a type httplib compresses by itself: gzip is the peer's own choice.
constexpr auto kContentType = "application/octet-stream";

// Sends the body one byte per pause, until the peer stops.
void trickle(httplib::Response& res, const PeerReply& reply, const std::atomic<bool>& stopping) {
    // Copied into the provider's capture so the bytes outlive the reply.
    const std::string body = reply.Body;
    const auto pause = std::chrono::milliseconds(reply.TrickleMs);
    res.set_content_provider(
        body.size(), kContentType,
        [body, pause, &stopping](size_t offset, size_t, httplib::DataSink& sink) {
            // Called once per byte with a growing offset: a 10-byte body at 50 ms per byte takes
            // about half a second; returning false ends the response once the peer stops or the
            // write fails.
            std::this_thread::sleep_for(pause);
            return !stopping && sink.write(body.data() + offset, 1);
        });
}

} // namespace

// With a body, the route's answer is replaced after the pause; without one, the route itself
// answers after the pause.
PathRule Delay(const std::string& match, int ms, std::optional<std::string> body) {
    PathRule rule;
    rule.Match = match;
    rule.DelayMs = ms;
    rule.Body = std::move(body);
    return rule;
}

PathRule Hang(const std::string& match) {
    PathRule rule;
    rule.Match = match;
    rule.Hang = true;
    return rule;
}

// The body replaces the route's output, so the route handler is not called at all.
PathRule Fail(const std::string& match, int status, std::string body) {
    PathRule rule;
    rule.Match = match;
    rule.Status = status;
    rule.Body = std::move(body);
    return rule;
}

PathRule Serve(const std::string& match, std::string body, std::optional<bool> gzip) {
    PathRule rule;
    rule.Match = match;
    rule.Body = std::move(body);
    rule.Gzip = gzip;
    return rule;
}

// The body is gzipped even when the peer-wide switch and the rule's Gzip are off, because answer
// checks DamageGzip on its own.
PathRule DamagedGzip(const std::string& match, std::string body) {
    PathRule rule = Serve(match, std::move(body));
    rule.DamageGzip = true;
    return rule;
}

PathRule Trickle(const std::string& match, std::string body, int msPerByte) {
    PathRule rule = Serve(match, std::move(body));
    rule.TrickleMs = msPerByte;
    return rule;
}

// Names compare case-insensitively; the first header in multimap order wins, and an absent header
// looks the same as an empty one.
std::string PeerRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

std::string PeerRequest::Query(const std::string& key) const {
    const auto it = Params.find(key);
    return it == Params.end() ? std::string() : it->second;
}

// A window of 15 + 16 selects zlib's gzip wrapper; the buffer is sized from deflateBound so that
// one Z_FINISH call finishes, and total_out trims it to the bytes written.
std::string Gzip(const std::string& data) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Binding to port 0 lets the kernel choose and getsockname reads the choice back; `port` keeps its
// old value if any step fails, and a created descriptor is returned even when bind fails.
int BindLoopbackSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    return fd;
}

DeadServer::DeadServer() {
    // A bound socket that never listens refuses every connection, and keeps its port from any
    // other server of the machine for as long as it is held.
    m_fd = BindLoopbackSocket(m_port);
}

DeadServer::~DeadServer() {
    if (m_fd >= 0)
        close(m_fd);
}

std::string DeadServer::Address() const {
    // Port 1 is privileged and unused on a test machine: refused as well.
    return "127.0.0.1:" + std::to_string(m_port > 0 ? m_port : 1);
}

// gmtime_r works in UTC: 1373952730 gives "Tue, 16 Jul 2013 05:32:10 GMT".
std::string HttpDate(long long secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// The mutex guards gzip, currentDate, date, rules and requests; stopping is atomic because trickle
// providers read it without the lock.
struct Peer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::atomic<bool> stopping{false};
    bool gzip = false;
    bool currentDate = true;
    std::optional<std::string> date;
    std::vector<PathRule> rules;
    std::vector<PeerRequest> requests;
};

// Routes are registered in order and the catch-all pattern comes last, so it only takes paths no
// earlier route matched.
Peer::Peer() : m_impl(std::make_unique<Impl>()), m_market(std::make_unique<Market>()) {
    m_impl->server.new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    // First: the data server's "/<code>/<file>" route would take the feeds' two-part paths.
    AddInformationRoutes(*this);
    AddMakerListRoutes(*this, *m_market);
    AddMakerDataRoutes(*this, *m_market);
    AddBrokerRoutes(*this);
    AddBrokerListRoutes(*this);
    AddKLinePortalRoutes(*this);
    AddMinutePortalRoutes(*this);
    AddAccountRoutes(*this);
    // Anything else is not found, but still obeys the path rules.
    Route(R"(.*)", [](const PeerRequest&) { return PeerReply{404, "not found"}; });
}

Peer::~Peer() {
    Stop();
}

// bind_to_any_port returns the chosen port, while bind_to_port only reports success, so the
// requested port is kept.
int Peer::Start(int port, const std::string& host) {
    if (port == 0)
        m_port = m_impl->server.bind_to_any_port(host);
    else
        m_port = m_impl->server.bind_to_port(host, port) ? port : -1;
    if (m_port <= 0)
        return -1;
    m_impl->thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    // Waits until the server thread is accepting, so a caller can connect as soon as Start
    // returns.
    while (!m_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return m_port;
}

// m_port is set first so Address is right while this call blocks; no thread is made, so Stop has
// nothing to join.
bool Peer::Listen(int port, const std::string& host) {
    m_port = port;
    return m_impl->server.listen(host, port);
}

void Peer::Stop() {
    // The flag is set before the notify, and the notify is made under the mutex, so a hanging
    // request between its predicate check and its wait cannot miss the wake-up.
    m_impl->stopping = true;
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->released.notify_all();
    }
    m_impl->server.stop();
    if (m_impl->thread.joinable())
        m_impl->thread.join();
}

std::string Peer::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

void Peer::SetGzip(bool on) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->gzip = on;
}

// nullopt makes answer send no Date header.
void Peer::SetDate(std::optional<std::string> date) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->currentDate = false;
    m_impl->date = std::move(date);
}

// The stored date is kept but ignored until SetDate is called again.
void Peer::UseCurrentDate() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->currentDate = true;
}

void Peer::AddRule(const PathRule& rule) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->rules.push_back(rule);
}

void Peer::ClearRules() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->rules.clear();
}

std::vector<PeerRequest> Peer::Requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->requests;
}

void Peer::ClearRequests() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->requests.clear();
}

// Substring match on path and query: "abc" counts both "/abc?x=1" and "/xabc".
int Peer::CountRequests(const std::string& text) const {
    std::lock_guard lock(m_impl->mutex);
    int n = 0;
    for (const PeerRequest& r : m_impl->requests)
        n += r.Target.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void Peer::Route(const std::string& pattern, Handler handler) {
    m_impl->server.Get(pattern,
                       [this, handler](const httplib::Request& req, httplib::Response& res) {
                           PeerRequest request;
                           request.Path = req.path;
                           request.Target = req.target;
                           for (const auto& m : req.matches)
                               request.Matches.push_back(m.str());
                           for (const auto& [k, v] : req.headers)
                               request.Headers.emplace(k, v);
                           for (const auto& [k, v] : req.params)
                               request.Params.emplace(k, v);
                           std::multimap<std::string, std::string> headers;
                           const PeerReply reply = answer(request, handler, headers);
                           // A negative status (a released Hang) becomes a bare 500 with no body.
                           if (reply.Status < 0) {
                               res.status = 500;
                               return;
                           }
                           res.status = reply.Status;
                           for (const auto& [k, v] : headers)
                               res.set_header(k, v);
                           if (reply.TrickleMs > 0) {
                               trickle(res, reply, m_impl->stopping);
                               return;
                           }
                           res.set_content(reply.Body, reply.ContentType.empty()
                                                           ? std::string(kContentType)
                                                           : reply.ContentType);
                       });
}

PeerReply Peer::answer(const PeerRequest& request, const Handler& handler,
                       std::multimap<std::string, std::string>& headers) {
    // With no matching rule this default rule is neutral: no delay, no body, no status override,
    // and the peer-wide gzip switch applies.
    PathRule rule;
    bool gzip = false;
    std::optional<std::string> date;
    {
        std::lock_guard lock(m_impl->mutex);
        // Logged before any rule acts, so hung and failed requests are counted too.
        m_impl->requests.push_back(request);
        for (const PathRule& r : m_impl->rules) {
            if (request.Target.find(r.Match) != std::string::npos) {
                rule = r;
                break;
            }
        }
        gzip = rule.Gzip.value_or(m_impl->gzip);
        // The Date is taken when the request arrives, before any delay.
        date = m_impl->currentDate ? std::optional(HttpDate(std::time(nullptr))) : m_impl->date;
    }
    if (rule.Hang) {
        std::unique_lock lock(m_impl->mutex);
        // Sleeps with the lock released until Stop sets stopping, or until kMaxHang passes.
        m_impl->released.wait_for(lock, kMaxHang, [this] { return m_impl->stopping.load(); });
        return PeerReply{-1, {}};
    }
    // Sleeps outside the lock, so other requests and rule changes go on meanwhile.
    if (rule.DelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(rule.DelayMs));

    // A rule body is served with status 200 and the default content type unless the rule also sets
    // Status.
    PeerReply reply = rule.Body ? PeerReply{200, *rule.Body} : handler(request);
    if (rule.Status != 0)
        reply.Status = rule.Status;
    if (gzip || rule.DamageGzip) {
        reply.Body = Gzip(reply.Body);
        if (rule.DamageGzip && reply.Body.size() >= 8)
            reply.Body[reply.Body.size() - 8] ^= 0x5A; // spoil the CRC
        headers.emplace("Content-Encoding", "gzip");
    }
    if (date)
        headers.emplace("Date", *date);
    // The rule's TrickleMs replaces any value the handler set, including with 0.
    reply.TrickleMs = rule.TrickleMs;
    return reply;
}

} // namespace peer
