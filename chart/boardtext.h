#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "chart/gp.h"
#include "platform/colour.h"

// Texts, colours and rows of the chart's info board, free of any window.

namespace board {

constexpr TColor Title = 0x00FFFF;
constexpr TColor Label = 0xC0C0C0;
constexpr TColor Up = 0x0000FF;
constexpr TColor Level = 0xFFFFFF;
constexpr TColor Down = 0x00FF00;
constexpr TColor QuoteUp = 0x3C3CFF;
constexpr TColor QuoteDown = 0x00E600;
constexpr TColor Volume = 0x00C8C8;
constexpr TColor TickTime = 0xFFFFFF;
constexpr TColor SelectedTab = 0xFFFF00;
constexpr TColor OtherTab = 0x808080;

} // namespace board

// Price format of the board from the last price: "%8.0f" from 4000, "%8.1f" from 1000, "%8.2f"
// from 2, else (no last price too) "%8.4f".
QString BoardPriceFormat(double lastPrice);
// Price format of one tick: "%7.0f" above 9999, "%7.1f" above 1000, "%7.4f" below 2, else
// "%7.2f".
QString TickPriceFormat(double price);
// The time of a tick as shown: as received for the local-clock markets (cut to 8 characters
// when longer), else with the hour shifted for display ("16:05:00" -> "0:05:00"). A time whose
// hour is no number is shown as received.
QString TickTimeText(const QString& timeText, const QString& marketType);
// The board shows the five-level book for stocks ("0904") only.
bool BoardShowsBook(const QString& marketType);
// The volume row and the tick volumes are shown for "2409" and stocks.
bool BoardShowsVolume(const QString& marketType);

// The reference price of the change figures: the last price, else buy level 5's price when
// above 0, else the previous close.
double BoardReferencePrice(const GP::GPINFO& info);

// One label and value of the board, the value in its colour; an empty value draws nothing.
struct BoardCell {
    QString Label;
    QString Value;
    TColor Color = 0;
};
// The quote block in drawing order, left cell then right cell of each row: 现价 今开, 涨跌 最高,
// 涨幅 最低, and for the volume markets 总量 委差.
std::vector<BoardCell> BoardQuoteCells(const GP::GPINFO& info, const QString& priceFormat);

// One level of the book: its label, its price coloured against the previous close, its volume.
struct BookRow {
    QString Label;
    QString Price;
    TColor PriceColor = 0;
    QString Volume;
};
// The ten rows of the book: sell levels 5..1, then buy levels 1..5.
std::vector<BookRow> BoardBookRows(const GP::GPINFO& info, const QString& priceFormat);

// The ticks shown in a list of `rows` rows: the newest ones, oldest first.
struct TickSpan {
    int First = 0;
    int Count = 0;
};
TickSpan BoardTickSpan(int rows, int tickCount);
// Rows of a tick list from row `top` to the tab strip of a board `boardHeight` high.
int BoardTickRows(int boardHeight, int tabBarHeight, int top, int rowHeight);

// One row of the tick list. The change is empty for the list's first tick.
struct BoardTickLine {
    QString Time;
    QString Price;
    TColor PriceColor = 0;
    QString Volume;
    QString Change;
    TColor ChangeColor = 0;
};
BoardTickLine BoardTickRow(std::span<const gpfblist> ticks, size_t index, const GP::GPINFO& info,
                           const QString& priceFormat);

// Widths in pixels of one tick row's texts: the time and the price whole, the volume and the
// change without the blanks before them; 0 for a text the row does not have.
struct TickRowWidths {
    int Time = 0;
    int Price = 0;
    int Volume = 0;
    int Change = 0;
};
// Left edges of a tick row's texts, of the volume and the change their drawn parts; no value for
// a text left out.
struct TickRowPlaces {
    int Time = 0;
    int Price = 0;
    std::optional<int> Volume;
    std::optional<int> Change;
};
// Where a tick row's texts go on a board `boardWidth` wide. Where they fit, the columns: time at
// 2, price at 60, volume ending at 3/4 of the width, change ending 5 short of the edge. A text
// that would come closer than a few pixels to the one before moves right, and a row running past
// the change's edge moves back left; a row too wide for the board leaves out the change, then the
// volume, and then lets the price run past the edge after the time.
TickRowPlaces BoardTickRowPlaces(int boardWidth, const TickRowWidths& widths);
