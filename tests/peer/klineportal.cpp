// The public K-line portal: minute K-lines of 5 to 60 minutes.
#include <cstdlib>

#include "peer.h"
#include "portals.h"

namespace peer {

namespace {
// Upper bound and default for the bar count asked of StockBars.
constexpr int kMaxBars = 1023;
} // namespace

// Date is read as eight characters yyyymmdd and Time as an hhmm number, so Time 935 becomes
// "09:35:00"; keys are left unquoted and every value is a quoted string.
std::string PortalBars(const std::vector<StockBar>& bars) {
    std::string body = "[";
    for (size_t i = 0; i < bars.size(); ++i) {
        const StockBar& b = bars[i];
        char clock[40];
        std::snprintf(clock, sizeof clock, "%02d:%02d:00", b.Time / 100, b.Time % 100);
        body += std::string(i > 0 ? "," : "") + "{day:\"" + b.Date.substr(0, 4) + '-' +
                b.Date.substr(4, 2) + '-' + b.Date.substr(6, 2) + ' ' + clock + "\",open:\"" +
                Price2(b.Open) + "\",high:\"" + Price2(b.High) + "\",low:\"" + Price2(b.Low) +
                "\",close:\"" + Price2(b.Close) + "\",volume:\"" +
                std::to_string(static_cast<long long>(b.Volume)) + "\"}";
    }
    return body + "]";
}

void AddKLinePortalRoutes(Peer& peer) {
    peer.Route("/quotes_service/api/json_v2.php/CN_MarketData.getKLineData",
               [](const PeerRequest& request) {
                   const std::string symbol = request.Query("symbol");
                   const int scale = std::atoi(request.Query("scale").c_str());
                   const int count = std::atoi(request.Query("datalen").c_str());
                   // The first two characters of symbol are dropped below, so a symbol of two
                   // characters or fewer, or a scale other than 5, 15, 30 or 60, gets 404.
                   if (symbol.size() <= 2 ||
                       (scale != 5 && scale != 15 && scale != 30 && scale != 60))
                       return PeerReply{404, "not found"};
                   // A datalen outside 1 to 1022, including a missing or non-numeric one that atoi
                   // makes 0, asks for 1023 bars; datalen 5000 gives 1023.
                   const int bars = count > 0 && count < kMaxBars ? count : kMaxBars;
                   return PeerReply{200, PortalBars(StockBars(symbol.substr(2), scale, bars))};
               });
}

} // namespace peer
