// The public minute-data portal: the last days of one-minute bars of a stock.
#include "peer.h"
#include "portals.h"

namespace peer {

namespace {
constexpr int kMinuteBars = 4 * 240;
} // namespace

void AddMinutePortalRoutes(Peer& peer) {
    peer.Route(R"(/flashdata/hushen/4day/(sh|sz)/(sh|sz)(.+)\.js)", [](const PeerRequest& request) {
        if (request.Matches.at(1) != request.Matches.at(2))
            return PeerReply{404, "not found"};
        return PeerReply{200, PortalBars(StockBars(request.Matches.at(3), 1, kMinuteBars))};
    });
}

} // namespace peer
