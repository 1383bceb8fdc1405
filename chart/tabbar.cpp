/*
 * Turns a click column into a tab index by summing tab widths.
 */
#include "chart/tabbar.h"

#include <algorithm>

int TabIndexAt(std::span<const int> widths, int count, int x) {
    const int n = std::min({count, MaxTabs, static_cast<int>(widths.size())});
    // A 64-bit sum cannot overflow.
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += widths[static_cast<size_t>(i)];
        if (sum > x)
            return i;
    }
    return -1;
}
