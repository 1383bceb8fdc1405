// The program object: pixel conversions of the last draw for drawn lines and the mouse.
#include "formula/tgs.h"
#include "formula/xxline_geometry.h"

namespace {

// What a conversion gives when the layout cannot answer.
constexpr int NoPixel = -1;

// `convert` applied to the pane's layout, or NoPixel without one.
template <typename Convert> auto withLayout(const TGS& pane, Convert convert) {
    using Value = typename decltype(convert(*LineLayout::fromPane(pane)))::value_type;
    const auto layout = LineLayout::fromPane(pane);
    return layout ? convert(*layout).value_or(Value(NoPixel)) : Value(NoPixel);
}

} // namespace

int TGS::barAtPixel(int x) const {
    return withLayout(*this, [x](const LineLayout& l) { return l.barAt(x); });
}

float TGS::priceAtPixel(int y) const {
    return withLayout(*this, [y](const LineLayout& l) { return l.priceAt(y); });
}

int TGS::pixelOfBar(int bar) const {
    return withLayout(*this, [bar](const LineLayout& l) { return l.anchorX(bar); });
}

int TGS::pixelOfPrice(float price) const {
    return withLayout(*this, [price](const LineLayout& l) { return l.anchorY(price); });
}
