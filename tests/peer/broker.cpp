// The broker's public quote service: "/cssweb" requests (time-share, quote, tick detail, today's
// day bar) and the K-line files "/kline/{exchange}/{day|week|month}/{code}/{code}[_tmp]". The
// week and month files end before the running period, which "_tmp" holds up to yesterday.
#include <optional>
#include <string>

#include "peer.h"
#include "stocks.h"

namespace peer {

namespace {

// Number of bars in each day, week or month K-line file.
constexpr int kHistoryBars = 300;
constexpr int kDetailTicks = 15;
// Period lengths in minutes passed to the stock bar helpers; 0 asks for day bars.
constexpr int kWeekMinutes = 7 * 1440;
constexpr int kMonthMinutes = 30 * 1440;

// Every price goes through Price2, so all replies format prices the same way.
std::string number(double value) {
    return Price2(value);
}

// One [price, cumulative volume, 0] triple per time-share point, in point order.
std::string timeShare(const std::string& code) {
    std::string body = "{\"ret\":0,\"data\":[";
    const auto points = StockTimeShare(code);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            body += ',';
        body += '[' + number(points[i].Price) + ',' +
                std::to_string(static_cast<long long>(points[i].CumVolume)) + ",0]";
    }
    return body + "]}";
}

// Derived from the time-share points, which must not be empty. Last is the final point and open is
// the first. Previous close is open − 0.1, high is last + 0.2 and low is previous close − 0.1.
// With open 10.00 and last 10.50, this gives previous close 9.90, high 10.70 and low 9.80.
std::string quote(const std::string& code) {
    const auto points = StockTimeShare(code);
    const double last = points.back().Price;
    const double prev = points.front().Price - 0.1;
    std::string body =
        "{\"ret\":0,\"zjcj\":" + number(last) + ",\"zgcj\":" + number(last + 0.2) +
        ",\"zdcj\":" + number(prev - 0.1) + ",\"jrkp\":" + number(points.front().Price) +
        ",\"zrsp\":" + number(prev) +
        ",\"cjsl\":" + std::to_string(static_cast<long long>(points.back().CumVolume));
    // Five book levels. Bid k is last − 0.01k with size 100k, and ask k is last + 0.01k with size
    // 200k. For k = 3: bid last − 0.03 with 300, ask last + 0.03 with 600.
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        body += ",\"bjw" + n + "\":" + number(last - 0.01 * k) + ",\"bsl" + n +
                "\":" + std::to_string(100 * k) + ",\"sjw" + n + "\":" + number(last + 0.01 * k) +
                ",\"ssl" + n + "\":" + std::to_string(200 * k);
    }
    return body + ",\"end\":0}";
}

std::string tickDetail(const std::string& code) {
    const auto points = StockTimeShare(code);
    std::string body = "{\"ret\":0,\"data\":[";
    for (int i = 0; i < kDetailTicks; ++i) {
        // Seconds run 46 to 60 for the 15 ticks. Second 60 is written as 15:00:00, so the ticks
        // cover 14:59:46 through the close.
        const int second = 60 - kDetailTicks + 1 + i;
        const std::string time = second == 60 ? "15:00:00" : "14:59:" + std::to_string(second);
        if (i > 0)
            body += ',';
        // Prices cycle over the last five points (i % 5), so the time share needs at least five
        // points.
        body += '[' + number(points[points.size() - 1 - static_cast<size_t>(i % 5)].Price) + ',' +
                std::to_string(100 + i) + ",0,0,\"" + time + "\",0,\"B\"]";
    }
    return body + "]}";
}

std::string barItem(const StockBar& bar) {
    return "[\"" + bar.Date + "\"," + number(bar.Open) + ',' + number(bar.High) + ',' +
           number(bar.Low) + ',' + number(bar.Close) + ',' +
           std::to_string(static_cast<long long>(bar.Volume)) + ',' + number(bar.Amount) + ']';
}

// The newest day bar, reported with its date and the close time "150000" appended.
std::string todayBar(const std::string& code) {
    const StockBar bar = StockBars(code, 0, 1).back();
    return "{\"ret\":0,\"data\":[[" + number(bar.Open) + ',' + number(bar.High) + ',' +
           number(bar.Low) + ',' + number(bar.Close) + ',' +
           std::to_string(static_cast<long long>(bar.Volume)) + ',' + number(bar.Amount) + ",\"" +
           bar.Date + "150000\"]]}";
}

// Any word other than week or month gives 0, i.e. day bars.
int periodMinutes(const std::string& word) {
    return word == "week" ? kWeekMinutes : (word == "month" ? kMonthMinutes : 0);
}

} // namespace

void AddBrokerRoutes(Peer& peer) {
    peer.Route("/cssweb", [](const PeerRequest& request) {
        const std::string type = request.Query("type");
        // Grid quotes are handled before the stockcode check because that parameter holds a list
        // of codes there, not one code.
        if (type == "GET_GRID_QUOTE")
            return GridQuote(request);
        const std::string code = request.Query("stockcode");
        if (code.empty())
            return PeerReply{404, "not found"};
        if (type == "GET_TICK")
            return PeerReply{200, timeShare(code)};
        if (type == "GET_PRICE_VOLUMEJSON")
            return PeerReply{200, quote(code)};
        if (type == "GET_TICK_DETAILNORMAL")
            return PeerReply{200, tickDetail(code)};
        if (type == "REFRESH_KLINE")
            return PeerReply{200, todayBar(code)};
        // Unknown types get 404, like a missing stock code.
        return PeerReply{404, "not found"};
    });
    peer.Route(
        R"(/kline/(sh|sz)/(day|week|month)/([^/]+)/([^/]+))", [](const PeerRequest& request) {
            const std::string& word = request.Matches.at(2);
            const std::string& code = request.Matches.at(3);
            const std::string& file = request.Matches.at(4);
            // "{code}_tmp" returns one object keyed by the period word, holding the running bar.
            // When there is no running bar, the body is empty with status 200.
            if (file == code + "_tmp") {
                // The running period before today; the chart adds today's bar to it.
                const std::optional<StockBar> running = StockRunningBar(code, periodMinutes(word));
                if (!running)
                    return PeerReply{200, ""};
                const StockBar& bar = *running;
                return PeerReply{
                    200, "{\"" + word + "\":{\"open\":" + number(bar.Open) +
                             ",\"high\":" + number(bar.High) + ",\"low\":" + number(bar.Low) +
                             ",\"cjsl\":" + std::to_string(static_cast<long long>(bar.Volume)) +
                             ",\"close\":" + number(bar.Close) + "}}"};
            }
            // Apart from "_tmp", the file name must repeat the code; "/kline/sh/day/X/Y" with Y ≠
            // X is 404.
            if (file != code)
                return PeerReply{404, "not found"};
            std::string body = "[";
            // Days up to today; weeks and months without the running one.
            const auto bars = StockBars(code, periodMinutes(word), kHistoryBars);
            for (size_t i = 0; i < bars.size(); ++i)
                body += (i > 0 ? "," : "") + barItem(bars[i]);
            return PeerReply{200, body + "]"};
        });
}

} // namespace peer
