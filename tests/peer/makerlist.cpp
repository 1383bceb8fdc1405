// The maker's list server: the quote list and an instrument's recent ticks.
#include "market.h"
#include "peer.h"

namespace peer {

namespace {
constexpr size_t kRecentTicks = 20;
} // namespace

void AddMakerListRoutes(Peer& peer, Market& market) {
    peer.Route("/listgjs", [&market](const PeerRequest&) {
        return PeerReply{200, market.QuoteList()};
    });
    peer.Route(R"(/([^/]+)/nowmx20)", [&market](const PeerRequest& request) {
        const std::string& code = request.Matches.at(1);
        if (!market.Knows(code))
            return PeerReply{404, "not found"};
        return PeerReply{200, market.RecentTicks(code, kRecentTicks)};
    });
}

} // namespace peer
