#pragma once

#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "marketdata/gplistrecord.h"

// Parsers of the texts a quote list is filled from: the store's quote lines and the broker's
// stock-list and grid-quote answers. Each stops at the first malformed line or row and says so;
// what was read before stays valid, as the list keeps applying it.

// One quote line as the quote list reads it. MarketType is left empty by an update.
struct QuoteLineRecord {
    QString Code;
    QString Name;
    QString MarketType;
    QuotePrices Prices;
};

struct QuoteLinesResult {
    std::vector<QuoteLineRecord> Records; // line i gives record i
    bool Complete = false;                // false: a line failed; the records before it hold
};

// Quote lines of the store (fields at ","). A rebuild needs 34 fields per line (market type in
// field 33); an update first drops the blanks of each line and needs fields 0 to 6. A price
// that is not a number ends the parse there. At most StockCapacity lines are read.
QuoteLinesResult parseQuoteLines(const QString& lines, bool update);

// One row of the broker's stock list: code without its market prefix, name, spelling and
// exchange number.
struct StockListEntry {
    QString Code;
    QString Name;
    QString Spell;
    QString ExchangeText;
    qint32 Exchange = 0;
};

struct StockListResult {
    std::vector<StockListEntry> Entries;
    bool Complete = false;
};

// The "/allstock" answer: rows [ "sh600000","name","SPELL",1 ] one after another. A row with
// fewer than four elements or an exchange that is not a number ends the parse. Rows past
// StockCapacity are dropped.
StockListResult parseStockList(const QByteArray& body);

// One row of a "GET_GRID_QUOTE" answer: element 18 the code, 1 last, 2 bid, 3 ask, 5 open,
// 6 previous close, 8 high, 9 low, 10 volume in hands (Volume holds it times 100).
struct GridQuoteRow {
    QString Code;
    QuotePrices Prices;
    float Volume = 0;
    float Ask = 0;
    float Bid = 0;
};

struct GridQuoteResult {
    std::vector<GridQuoteRow> Rows;
    bool Complete = false;
};

// Minimum elements of a grid-quote row (the code is element 18).
inline constexpr int GridQuoteFields = 19;

// The rows of the array under the key "data" of a grid-quote answer. A row with fewer than
// GridQuoteFields elements or a value that is not a number ends the parse there.
GridQuoteResult parseGridQuote(const QByteArray& body);

// The first position among the first GridQuoteSearchPositions records whose code occurs
// anywhere in the answer; -1 when none does (an empty code never matches).
int findGridQuoteFirst(const QByteArray& body, std::span<const TStockInfo> stocks);
