#include "marketdata/gplistparse.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QStringList>

#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

// Fields a rebuild reads (up to the market type, field 33) and an update reads (up to the low).
constexpr int RebuildFields = 34;
constexpr int UpdateFields = 7;
// Elements of a stock-list row: code, name, spelling, exchange number.
constexpr int StockListFields = 4;

// A number that does not fit the records' 32-bit floats fails like text that is no number.
std::optional<float> toFloat(const QString& text) {
    const auto value = TryStrToFloat(text);
    if (!value)
        return std::nullopt;
    return toSingle(*value);
}

// The change per cent of prices that were read must fit the record as well.
bool changeFits(float last, float prevClose) {
    return std::isfinite(changePercentOf(last, prevClose));
}

QString unquoted(QStringView text) {
    QString out = text.toString();
    out.remove(QLatin1Char('"'));
    return out;
}

// Elements of a stock-list row: each runs up to the next quote-comma pair, the row then moves
// past its next comma, and what is left after that is the last element.
QStringList stockListElements(QStringView row) {
    QStringList elements;
    for (;;) {
        const auto quoteComma = row.indexOf(u"\",");
        if (quoteComma < 0) {
            elements.append(unquoted(row));
            return elements;
        }
        elements.append(unquoted(row.left(quoteComma)));
        row = row.mid(row.indexOf(QLatin1Char(',')) + 1);
    }
}

} // namespace

QuoteLinesResult parseQuoteLines(const QString& lines, bool update) {
    QuoteLinesResult result;
    const StringList list(lines);
    const int count = std::min(list.Count(), StockCapacity);
    const int needed = update ? UpdateFields : RebuildFields;
    result.Records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString line = list[i];
        if (update)
            line.remove(QLatin1Char(' '));
        const QByteArray bytes = ToBytes(line);
        const QList<QByteArrayView> fields = SplitFields(bytes);
        if (fields.size() < needed)
            return result;
        // The prices are read as the quote check reads them, so a list it passes is read whole.
        const std::optional<QuotePrices> prices = ReadQuotePrices(fields);
        if (!prices)
            return result;
        QuoteLineRecord record;
        record.Code = ToText(fields[0]);
        record.Name = ToText(fields[1]);
        if (!update)
            record.MarketType = ToText(fields[33]);
        record.Prices = *prices;
        result.Records.push_back(std::move(record));
    }
    result.Complete = true;
    return result;
}

StockListResult parseStockList(const QByteArray& body) {
    StockListResult result;
    const QString text = QString::fromUtf8(body);
    // Everything up to and including the first "[" (the outer array) goes.
    qsizetype pos = text.indexOf(QLatin1Char('[')) + 1;
    for (;;) {
        const auto open = text.indexOf(QLatin1Char('['), pos);
        if (open < 0)
            break;
        if (static_cast<int>(result.Entries.size()) == StockCapacity)
            break;
        // The bracket, the opening quote and the two-letter market prefix.
        pos = std::min(open + 4, text.size());
        const auto close = text.indexOf(QLatin1Char(']'), pos);
        if (close < 0)
            return result;
        const QStringList elements = stockListElements(QStringView(text).mid(pos, close - pos));
        if (elements.size() < StockListFields)
            return result;
        const auto exchange = TryStrToInt(elements[3]);
        if (!exchange)
            return result;
        result.Entries.push_back({elements[0], elements[1], elements[2], elements[3], *exchange});
    }
    result.Complete = true;
    return result;
}

GridQuoteResult parseGridQuote(const QByteArray& body) {
    GridQuoteResult result;
    const QString text = QString::fromUtf8(body);
    const auto key = text.indexOf(u"\"data\":");
    if (key < 0)
        return result;
    auto pos = text.indexOf(QLatin1Char('['), key);
    // Where the next "[" stands, found again only once a row has moved past it: rows that lack
    // their "[" would otherwise have the rest of the text searched once per row.
    qsizetype nextOpen = pos;
    const auto bracketAhead = [&] {
        if (nextOpen >= 0 && nextOpen < pos)
            nextOpen = text.indexOf(QLatin1Char('['), pos);
        return nextOpen >= 0;
    };
    while (pos >= 0 && bracketAhead()) {
        // A row starts after "[[" or ",[" and ends at the next "]".
        const auto close = text.indexOf(QLatin1Char(']'), pos);
        if (close < pos + 2)
            return result;
        QString row = text.mid(pos + 2, close - pos - 2);
        pos = close + 1;
        row.remove(QLatin1Char(' '));
        QStringList elements = row.split(QLatin1Char(','));
        if (elements.size() < GridQuoteFields)
            return result;
        for (QString& element : elements)
            element.remove(QLatin1Char('"'));
        const auto last = toFloat(elements[1]);
        const auto bid = toFloat(elements[2]);
        const auto ask = toFloat(elements[3]);
        const auto open = toFloat(elements[5]);
        const auto prevClose = toFloat(elements[6]);
        const auto high = toFloat(elements[8]);
        const auto low = toFloat(elements[9]);
        const auto hands = TryStrToFloat(elements[10]);
        const auto volume = hands ? toSingle(*hands * 100.0) : std::nullopt;
        if (!last || !bid || !ask || !open || !prevClose || !high || !low || !volume ||
            !changeFits(*last, *prevClose))
            return result;
        result.Rows.push_back({elements[18],
                               {*prevClose, *open, *high, *low, *last},
                               *volume,
                               *ask,
                               *bid});
    }
    result.Complete = true;
    return result;
}

int findGridQuoteFirst(const QByteArray& body, std::span<const TStockInfo> stocks) {
    const auto limit = std::min<size_t>(stocks.size(), GridQuoteSearchPositions);
    for (size_t i = 0; i < limit; ++i) {
        const QString& code = stocks[i].Head.StockCode;
        if (!code.isEmpty() && body.contains(code.toUtf8()))
            return static_cast<int>(i);
    }
    return -1;
}
