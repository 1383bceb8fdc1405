#pragma once

#include <string>
#include <vector>

#include "stocks.h"

namespace peer {

// Bars in the portals' shape: [{day:"yyyy-mm-dd hh:nn:ss",open:"..",high:..,...},...].
std::string PortalBars(const std::vector<StockBar>& bars);

} // namespace peer
