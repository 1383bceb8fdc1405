// The maker's account server (liveness probe, login, SMS code, registration) and the information
// server's count of users online.
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "peer.h"

namespace peer {

namespace {

constexpr size_t kPhoneDigits = 11;
constexpr auto kLoginSuccess = "1,demo";
constexpr auto kLoginRefused = "nodata";

bool isPhone(const std::string& text) {
    if (text.size() != kPhoneDigits)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The phones that logged in since the peer started; shared by the serving threads.
struct OnlineUsers {
    std::mutex mutex;
    std::set<std::string> phones;
};

} // namespace

void AddAccountRoutes(Peer& peer) {
    auto online = std::make_shared<OnlineUsers>();
    // Routes match whole paths, so this answers "/" alone.
    peer.Route("/", [](const PeerRequest&) { return PeerReply{200, "ok"}; });
    peer.Route("/do_login", [online](const PeerRequest& request) {
        const std::string phone = request.Query("phone");
        if (!isPhone(phone) || request.Query("pass").empty())
            return PeerReply{200, kLoginRefused};
        std::lock_guard lock(online->mutex);
        online->phones.insert(phone);
        return PeerReply{200, kLoginSuccess};
    });
    peer.Route("/sendsms", [](const PeerRequest& request) {
        const bool sent = isPhone(request.Query("phone")) && !request.Query("yzm").empty();
        return PeerReply{200, sent ? "ok" : ""};
    });
    peer.Route("/do_reg", [](const PeerRequest&) { return PeerReply{200, "ok"}; });
    // Whoever asks is online too, so the count is never below one.
    peer.Route("/curronline", [online](const PeerRequest&) {
        std::lock_guard lock(online->mutex);
        const size_t count = online->phones.empty() ? 1 : online->phones.size();
        return PeerReply{200, std::to_string(count)};
    });
}

} // namespace peer
