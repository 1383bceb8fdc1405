/*
 * Holds one installed picture provider in a function-local static; SetIconSource swaps it and
 * IconImage calls it.
 */
#include "formula/iconsource.h"

#include <utility>

namespace {

IconSource& installed() {
    static IconSource source;
    return source;
}

} // namespace

IconSource SetIconSource(IconSource source) {
    return std::exchange(installed(), std::move(source));
}

QImage IconImage(int index) {
    const IconSource& source = installed();
    // An empty provider yields a null image.
    return source ? source(index) : QImage();
}
