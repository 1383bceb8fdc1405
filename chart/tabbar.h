#pragma once

#include <span>

// The indicator tab bar's arithmetic, kept apart from the chart.

// Tabs the walk looks at: the chart keeps the widths of 101 tabs.
constexpr int MaxTabs = 101;

// The tab under column `x` of a bar whose first `count` tabs are `widths` wide, laid out from
// column 0: the first tab whose running sum of widths exceeds `x`; -1 when none does.
int TabIndexAt(std::span<const int> widths, int count, int x);
