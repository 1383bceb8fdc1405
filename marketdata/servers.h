#pragma once

#include <QString>

// The maker's market-data servers as "host:port" texts. The built-in values are placeholders for
// the maker's hosts; an installation (or a test) replaces them with SetMarketServers.
struct MarketServers {
    QString ListServerA; // list server of pair A
    QString ListServerB; // list server of pair B
    QString DataServerA; // data server of pair A
    QString DataServerB; // data server of pair B
    // The main window's own addresses, set on the store when the window is shown.
    QString MainListServer;
    QString MainDataServer;
    QString SecondListServer;
    QString SecondDataServer;
};

// The built-in addresses: the maker's first and second market hosts with the ports 3203 (list)
// and 83 (data); its main host and again its second market host with the ports 88 (list) and 89
// (data).
MarketServers BuiltInMarketServers();
// The addresses in force: the built-in ones until SetMarketServers replaces them.
const MarketServers& CurrentMarketServers();
void SetMarketServers(const MarketServers& servers);
