#include "zdpfile.h"

#include "platform/delphi.h"

std::array<int, 4> MiniProductsFromLines(const StringList& lines) {
    std::array<int, 4> products = kDefaultMiniProducts;
    for (int i = 0; i < 4 && i < lines.Count(); ++i)
        products[static_cast<size_t>(i)] = StrToIntDef(lines[i], products[static_cast<size_t>(i)]);
    return products;
}

std::array<int, 4> ReadMiniProducts() {
    StringList lines;
    if (!lines.LoadFromFile(kZdpFile))
        return kDefaultMiniProducts;
    return MiniProductsFromLines(lines);
}

StringList MiniProductLines(StringList loaded, int chart, int product) {
    // Padding keeps the chosen line where it belongs: appending four lines after a short file
    // would move the choice to a line no chart reads.
    for (int i = loaded.Count(); i < static_cast<int>(kDefaultMiniProducts.size()); ++i)
        loaded.Add(QString::number(kDefaultMiniProducts[static_cast<size_t>(i)]));
    if (chart >= 0 && chart < loaded.Count())
        loaded.SetStrings(chart, QString::number(product));
    return loaded;
}
