#pragma once

#include <array>

#include "platform/stringlist.h"

// "zdp.plx": the product numbers (rows of the product list) of the four mini charts, one a line.
inline const QString kZdpFile = QStringLiteral("zdp.plx");
inline constexpr std::array<int, 4> kDefaultMiniProducts{0, 1, 7, 4};

// Product of mini chart i: line i as a whole number, else the default.
std::array<int, 4> MiniProductsFromLines(const StringList& lines);
// Reads kZdpFile; a missing file gives the defaults.
std::array<int, 4> ReadMiniProducts();
// The lines to save after mini chart `chart` (0..3) took `product`: the loaded lines, padded
// with the defaults up to four lines, with line `chart` set to the product.
StringList MiniProductLines(StringList loaded, int chart, int product);
