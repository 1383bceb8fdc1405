// A loopback server that drops every request unanswered and counts what reached it.

#include "peer.h"

#include <chrono>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peer {

namespace {

constexpr int kPollMs = 20;
// How long a connection may take to send its request head before it is dropped all the same.
constexpr auto kHeadWait = std::chrono::seconds(5);
constexpr size_t kMaxHead = 64 * 1024;

// The request heads whole in `bytes`: the target of each (second word of its first line).
std::vector<std::string> targetsOf(const std::string& bytes) {
    std::vector<std::string> targets;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n\r\n"); end != std::string::npos;
         end = bytes.find("\r\n\r\n", start)) {
        const std::string line = bytes.substr(start, bytes.find("\r\n", start) - start);
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        targets.push_back(first == std::string::npos ? std::string()
                                                     : line.substr(first + 1, second - first - 1));
        start = end + 4;
    }
    return targets;
}

} // namespace

DroppingServer::DroppingServer() {
    m_fd = BindLoopbackSocket(m_port);
    if (m_fd < 0 || m_port == 0 || listen(m_fd, 64) != 0)
        return;
    m_thread = std::thread([this] { serve(); });
}

DroppingServer::~DroppingServer() {
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
}

std::string DroppingServer::Address() const {
    return "127.0.0.1:" + std::to_string(m_port);
}

int DroppingServer::Connections() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

std::vector<std::string> DroppingServer::Targets() const {
    std::lock_guard lock(m_mutex);
    return m_targets;
}

int DroppingServer::CountRequests(const std::string& text) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const std::string& target : m_targets)
        n += target.find(text) != std::string::npos ? 1 : 0;
    return n;
}

void DroppingServer::serve() {
    while (!m_stopping) {
        pollfd listening{m_fd, POLLIN, 0};
        if (poll(&listening, 1, kPollMs) <= 0)
            continue;
        const int client = accept(m_fd, nullptr, nullptr);
        if (client < 0)
            continue;
        {
            std::lock_guard lock(m_mutex);
            ++m_connections;
        }
        // Reads until one request head is whole (or the client gives up), then closes.
        std::string bytes;
        const auto deadline = std::chrono::steady_clock::now() + kHeadWait;
        while (!m_stopping && bytes.find("\r\n\r\n") == std::string::npos &&
               bytes.size() < kMaxHead && std::chrono::steady_clock::now() < deadline) {
            pollfd reading{client, POLLIN, 0};
            if (poll(&reading, 1, kPollMs) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(n));
        }
        const std::vector<std::string> targets = targetsOf(bytes);
        {
            std::lock_guard lock(m_mutex);
            m_targets.insert(m_targets.end(), targets.begin(), targets.end());
        }
        close(client);
    }
}

} // namespace peer
