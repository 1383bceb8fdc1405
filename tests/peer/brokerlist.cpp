// The broker's public quote service as the quote list uses it: the stock list and grid quotes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "peer.h"

namespace peer {

namespace {

// One synthetic stock of the broker's list.
struct Stock {
    std::string Prefix; // "sh" or "sz"
    std::string Code;
    std::string Name;
    std::string Spell;
    // Sent as the last column of each "/allstock" entry.
    int Exchange = 0; // 1 for Shanghai, 11 for Shenzhen
    double PrevClose = 0;
};

// 40 per market, so the list holds 80 stocks.
constexpr int kStocksPerMarket = 40;

// Built once on first use; C++ makes the initialization of a function-local static run once, even
// across threads.
const std::vector<Stock>& Stocks() {
    static const std::vector<Stock> stocks = [] {
        std::vector<Stock> list;
        for (int i = 0; i < kStocksPerMarket; ++i) {
            char code[8];
            // Shanghai codes are "6" plus five digits (i = 3 gives "600003"). Shenzhen codes are
            // six digits from i + 1 (i = 3 gives "000004"). Previous closes rise by 0.75 and 1.25
            // per step from 5.0 and 3.0.
            std::snprintf(code, sizeof code, "6%05d", i);
            list.push_back({"sh", code, "沪样本" + std::to_string(i), "HYB", 1, 5.0 + i * 0.75});
            std::snprintf(code, sizeof code, "%06d", i + 1);
            list.push_back({"sz", code, "深样本" + std::to_string(i), "SYB", 11, 3.0 + i * 1.25});
        }
        return list;
    }();
    return stocks;
}

std::string Fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A grid-quote row: 0 name, 1 last, 2 bid, 3 ask, 4 change, 5 open, 6 previous close,
// 7 change per cent, 8 high, 9 low, 10 hands, 11 amount, 12..17 not used here, 18 code.
std::string GridRow(const Stock& s, long long second) {
    // The character value of the code's last digit offsets the phase, so stocks move out of step.
    // Dividing seconds by 30 gives one sine period about every 188 seconds.
    const double phase = static_cast<double>(second) / 30.0 + static_cast<double>(s.Code.back());
    // Last swings within ±3% of the previous close; open stays fixed per stock within ±1%.
    const double last = s.PrevClose * (1 + 0.03 * std::sin(phase));
    const double open = s.PrevClose * (1 + 0.01 * std::cos(static_cast<double>(s.Code.back())));
    // Elements follow the column order listed above the function; columns 12 to 17 are zeros.
    const std::vector<std::string> e = {
        s.Name,
        Fixed(last, 2),
        Fixed(last - 0.01, 2),
        Fixed(last + 0.01, 2),
        Fixed(last - s.PrevClose, 2),
        Fixed(open, 2),
        Fixed(s.PrevClose, 2),
        Fixed((last - s.PrevClose) * 100 / s.PrevClose, 2),
        Fixed(std::max(last, open) * 1.01, 2),
        Fixed(std::min(last, open) * 0.99, 2),
        std::to_string(1000 + (second % 977) * 13),
        Fixed(last * 100000, 0),
        "0",
        "0",
        "0",
        "0",
        "0",
        "0",
        s.Code,
    };
    std::string row = "[";
    // Every element, numbers included, is written as a quoted string.
    for (size_t i = 0; i < e.size(); ++i)
        row += (i ? ",\"" : "\"") + e[i] + "\"";
    return row + "]";
}

} // namespace

// "stockcode" is a comma-separated list of prefix plus code, e.g. "sh600001,sz000002". Each listed
// code that matches a stock adds one row, in request order. Unknown codes are skipped and repeated
// codes give repeated rows. "count" is the number of rows, and all rows share one time.
PeerReply GridQuote(const PeerRequest& request) {
    const long long second = static_cast<long long>(std::time(nullptr));
    std::string rows;
    int count = 0;
    std::istringstream codes(request.Query("stockcode"));
    for (std::string wanted; std::getline(codes, wanted, ',');)
        for (const Stock& s : Stocks())
            if (s.Prefix + s.Code == wanted) {
                rows += (count++ ? "," : "") + GridRow(s, second);
                break;
            }
    return PeerReply{200, "{\"count\":" + std::to_string(count) + ",\"data\":[" + rows + "]}"};
}

void AddBrokerListRoutes(Peer& peer) {
    // Each entry is [prefix plus code, name, spell, exchange number].
    peer.Route("/allstock", [](const PeerRequest&) {
        std::string body = "[";
        for (size_t i = 0; i < Stocks().size(); ++i) {
            const Stock& s = Stocks()[i];
            body += (i ? ",[\"" : "[\"") + s.Prefix + s.Code + "\",\"" + s.Name + "\",\"" +
                    s.Spell + "\"," + std::to_string(s.Exchange) + "]";
        }
        return PeerReply{200, body + "]"};
    });
}

} // namespace peer
