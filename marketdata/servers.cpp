/*
 * Keeps the server addresses in force as "host:port" strings. current() owns a function-local
 * static copy, seeded once from the built-in set. CurrentMarketServers reads that copy and
 * SetMarketServers overwrites it whole, so a caller holding the returned reference sees a later
 * change.
 */
#include "marketdata/servers.h"

namespace {

// Placeholder host names; the ports are those of the maker's services.
constexpr auto kFirstMarketHost = "market1.talvero.invalid";
constexpr auto kSecondMarketHost = "market2.talvero.invalid";
constexpr auto kMainHost = "main.talvero.invalid";
constexpr int kPairListPort = 3203;
constexpr int kPairDataPort = 83;
constexpr int kMainListPort = 88;
constexpr int kMainDataPort = 89;

QString address(const char* host, int port) {
    return QString::fromLatin1(host) + QLatin1Char(':') + QString::number(port);
}

MarketServers& current() {
    // Initialised on the first call only, so the built-in set is made once.
    static MarketServers servers = BuiltInMarketServers();
    return servers;
}

} // namespace

MarketServers BuiltInMarketServers() {
    // The initialisation is positional: these eight addresses must stay in the order of the
    // MarketServers fields.
    return MarketServers{
        address(kFirstMarketHost, kPairListPort),  address(kSecondMarketHost, kPairListPort),
        address(kFirstMarketHost, kPairDataPort),  address(kSecondMarketHost, kPairDataPort),
        address(kMainHost, kMainListPort),         address(kMainHost, kMainDataPort),
        address(kSecondMarketHost, kMainListPort), address(kSecondMarketHost, kMainDataPort),
    };
}

const MarketServers& CurrentMarketServers() {
    return current();
}

void SetMarketServers(const MarketServers& servers) {
    current() = servers;
}
