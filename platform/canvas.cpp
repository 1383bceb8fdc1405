#include "canvas.h"

#include <algorithm>

namespace {

constexpr long long PointsPerInch = 72;
// Largest glyph height a font may ask for; bigger sizes are drawn at this height.
constexpr long long MaxFontPixelSize = 4096;

} // namespace

CoveredSpan CoveredRange(int a, int b) {
    const long long la = a;
    const long long lb = b;
    if (la <= lb)
        return {la, lb - 1};
    return {lb + 1, la};
}

int FontPixelSize(int points) {
    if (points <= 0)
        return 1;
    const long long scaled = static_cast<long long>(points) * FontPixelsPerInch;
    const long long px = (scaled + PointsPerInch / 2) / PointsPerInch;
    return static_cast<int>(std::clamp(px, 1LL, MaxFontPixelSize));
}
