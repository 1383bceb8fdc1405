// The maker's data server: today's time-share, a past day's time-share, the full bar history
// and the recent bars of a period.
#include <algorithm>
#include <cctype>

#include "market.h"
#include "peer.h"

namespace peer {

namespace {

// Bar counts: the plain suffix asks for the full history, the "min" form for the recent bars only.
constexpr int kHistoryBars = 400;
constexpr int kRecentBars = 120;

// Eight ASCII digits, the form of a past day yyyymmdd; the cast to unsigned char keeps isdigit
// defined for any byte.
bool isDay(const std::string& text) {
    return text.size() == 8 && std::all_of(text.begin(), text.end(),
                                           [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

void AddMakerDataRoutes(Peer& peer, Market& market) {
    // Two path segments, an instrument code and a file name; unknown codes get 404 before the file
    // is looked at.
    peer.Route(R"(/([^/]+)/([^/]+))", [&market](const PeerRequest& request) {
        const std::string& code = request.Matches.at(1);
        const std::string& file = request.Matches.at(2);
        if (!market.Knows(code))
            return PeerReply{404, "not found"};
        // The checks run in order: code plus "fs" for today, then eight digits for a day, then
        // code plus a period suffix for bars.
        if (file == code + "fs")
            return PeerReply{200, market.TodayTimeShare(code)};
        if (isDay(file))
            return PeerReply{200, market.DayTimeShare(code, file)};
        if (file.rfind(code, 0) == 0) {
            std::string suffix = file.substr(code.size());
            int count = kHistoryBars;
            // E.g. "GOLDm5min" gives suffix "m5" and 120 bars, "GOLDd1" gives "d1" and 400; a bare
            // "min" is kept whole and fails the period lookup.
            if (suffix.size() > 3 && suffix.compare(suffix.size() - 3, 3, "min") == 0) {
                suffix.resize(suffix.size() - 3);
                count = kRecentBars;
            }
            const std::string bars = market.Bars(code, suffix, count);
            // Bars answers empty for an unknown suffix, which then falls through to 404.
            if (!bars.empty())
                return PeerReply{200, bars};
        }
        return PeerReply{404, "not found"};
    });
}

} // namespace peer
