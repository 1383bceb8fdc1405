#pragma once

#include <array>

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

#include "marketdata/gplistrecord.h"
#include "platform/colour.h"

class QPainter;

// Cells of one quote-list row and their painting, on any QPainter.

inline constexpr int QuoteColumns = 12;
// Text of a cell without a value.
inline constexpr QStringView EmptyQuoteCell = u"  ----  ";

struct QuoteCell {
    QString Text;
    TColor Color = Colors::White;
};

// Decimals of every price of a row, chosen by its last price: 0 from 4000 on, 1 from 1000,
// 2 from 10, else 4.
int priceDecimals(float lastPrice);

// Fixed notation right-aligned in `width` characters, as "%8.2f" writes it (halves away from
// zero).
QString formatFixed(double value, int width, int decimals);

// The twelve cells of row `index` (shown as index + 1) for a record: texts and font colours.
std::array<QuoteCell, QuoteColumns> quoteRowCells(const TStockInfo& record, int index);

// What a row paints with besides its record.
struct QuoteRowStyle {
    TColor Background = Colors::Black;
    TColor SelectedBackground = Colors::Navy;
    QColor Shadow; // line along the row's bottom edge
    QFont Font;
    QList<int> Widths;  // header section widths, left to right
    int PanelWidth = 0; // columns starting at or beyond it are not drawn
};

// Paints row `index` into `rect`: background, bottom line, and each cell centred in its
// section.
void paintQuoteRow(QPainter& painter, const QRect& rect, const TStockInfo& record, int index,
                   bool selected, const QuoteRowStyle& style);
