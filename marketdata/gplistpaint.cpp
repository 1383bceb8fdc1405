/*
 * Turns one record into the texts and font colours of a row's twelve cells, then paints them side
 * by side in the header's section widths. quoteRowCells does all the formatting, so paintQuoteRow
 * only lays out and draws.
 */
#include "marketdata/gplistpaint.h"

#include <QPainter>

#include "platform/delphi.h"

int priceDecimals(float lastPrice) {
    // Bounds are inclusive: 4000 gives 0 decimals, 1234.5 gives 1, 9.99 gives 4.
    if (lastPrice >= 4000)
        return 0;
    if (lastPrice >= 1000)
        return 1;
    if (lastPrice >= 10)
        return 2;
    return 4;
}

QString formatFixed(double value, int width, int decimals) {
    // rightJustified pads but does not cut, so a text wider than width is kept whole.
    return FloatToStrF(value, decimals).rightJustified(width, QLatin1Char(' '));
}

std::array<QuoteCell, QuoteColumns> quoteRowCells(const TStockInfo& record, int index) {
    const TGPNAME& head = record.Head;
    const GPINFO& quote = record.Quote;
    const int decimals = priceDecimals(quote.LastPrice);
    const auto price = [decimals](float value) { return formatFixed(value, 8, decimals); };
    // Red only above the previous close; an equal or zero price is painted green.
    const auto upDown = [&quote](float value) {
        return value > quote.PrevClosePrice ? RgbColor(255, 0, 0) : RgbColor(0, 255, 0);
    };

    std::array<QuoteCell, QuoteColumns> cells;
    for (auto& cell : cells)
        cell.Text = EmptyQuoteCell.toString();
    cells[0] = {QString::number(index + 1), Colors::White};
    cells[1] = {head.StockCode, Colors::Yellow};
    cells[2] = {head.StockName, Colors::Yellow};
    cells[4] = {price(head.PrevClosePrice), Colors::White};
    // Unlike the other price cells, the last price is blank rather than dashes when there is none;
    // cells 6 to 8 keep their dashes.
    cells[5].Text.clear();

    if (head.PrevClosePrice > 0 && quote.LastPrice > 0)
        cells[3].Text = formatFixed(quote.ChangePercent, 7, 3) + u'%';
    if (quote.LastPrice > 0)
        cells[5].Text = price(quote.LastPrice);
    if (quote.OpenPrice > 0)
        cells[6].Text = price(quote.OpenPrice);
    if (quote.HighPrice > 0)
        cells[7].Text = price(quote.HighPrice);
    if (quote.LowPrice > 0)
        cells[8].Text = price(quote.LowPrice);
    // Volume is shown in hundreds without decimals: 12345 gives 123.
    cells[9] = {formatFixed(static_cast<double>(quote.Volume) / 100, 8, 0), Colors::White};
    cells[10].Text = price(quote.Bid);
    cells[11].Text = price(quote.Ask);

    cells[3].Color = upDown(quote.LastPrice);
    cells[5].Color = cells[3].Color;
    cells[6].Color = upDown(quote.OpenPrice);
    cells[7].Color = upDown(quote.HighPrice);
    cells[8].Color = upDown(quote.LowPrice);
    cells[10].Color = upDown(quote.Bid);
    cells[11].Color = upDown(quote.Ask);
    return cells;
}

void paintQuoteRow(QPainter& painter, const QRect& rect, const TStockInfo& record, int index,
                   bool selected, const QuoteRowStyle& style) {
    // save and restore keep the pen and font changes from reaching the next row painted with the
    // same painter.
    painter.save();
    painter.fillRect(rect, ToQColor(selected ? style.SelectedBackground : style.Background));
    painter.setPen(style.Shadow);
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    painter.setFont(style.Font);
    const auto cells = quoteRowCells(record, index);
    int left = rect.left();
    const auto columns = std::min<qsizetype>(style.Widths.size(), QuoteColumns);
    for (qsizetype c = 0; c < columns; ++c) {
        const int width = style.Widths[c];
        // A column that starts before PanelWidth is drawn even if it ends beyond it.
        if (left >= style.PanelWidth)
            break;
        const auto& cell = cells[static_cast<size_t>(c)];
        painter.setPen(ToQColor(cell.Color));
        painter.drawText(QRect(left, rect.top(), width, rect.height()), Qt::AlignCenter, cell.Text);
        left += width;
    }
    painter.restore();
}
