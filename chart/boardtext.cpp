/*
 * Turns quote data and tick lists into the strings, colours and pixel positions the info board
 * draws, without touching any widget. Format choosers pick a printf pattern from a price's size,
 * and the cell and row builders apply it with PrintfFloat. Each value is coloured against the
 * previous close or the previous tick. The tick-list helpers work out how many rows fit, which
 * ticks those rows show and where each text of a row goes. Market type codes decide whether the
 * book and the volume parts appear at all.
 */
#include "chart/boardtext.h"

#include <algorithm>
#include <array>

#include "chart/chartformat.h"
#include "platform/delphi.h"

namespace {

// Market code compared by both BoardShowsBook and BoardShowsVolume.
const QString kStock = QStringLiteral("0904");
// Book holds buy levels 1..5 at indices 0..4 and sell levels 1..5 at indices 5..9, as the loops
// below read it.
constexpr size_t kLevels = 5;
constexpr size_t kSellBase = 5;
constexpr int kTickTimeChars = 8;
constexpr int kTickTimeX = 2;
constexpr int kTickPriceX = 60;
constexpr int kTickChangeMargin = 5;
// The least room between two texts of a tick row.
constexpr int kTickGap = 4;

// Strictly above counts as up; a value equal to the previous close takes the down colour.
TColor quoteColour(double value, double prevClose) {
    return value > prevClose ? board::QuoteUp : board::QuoteDown;
}

TColor levelColour(double value, double reference) {
    if (value > reference)
        return board::Up;
    return value == reference ? board::Level : board::Down;
}

} // namespace

// Thresholds are inclusive: 4000 gives "%8.0f", 3999.5 gives "%8.1f", 2 gives "%8.2f", 0 gives
// "%8.4f".
QString BoardPriceFormat(double lastPrice) {
    if (lastPrice >= 4000)
        return QStringLiteral("%8.0f");
    if (lastPrice >= 1000)
        return QStringLiteral("%8.1f");
    if (lastPrice >= 2)
        return QStringLiteral("%8.2f");
    return QStringLiteral("%8.4f");
}

// Thresholds here are strict: 9999 gives "%7.1f", 1000 gives "%7.2f", 1.99 gives "%7.4f".
QString TickPriceFormat(double price) {
    if (price > 9999)
        return QStringLiteral("%7.0f");
    if (price > 1000)
        return QStringLiteral("%7.1f");
    if (price < 2)
        return QStringLiteral("%7.4f");
    return QStringLiteral("%7.2f");
}

QString TickTimeText(const QString& timeText, const QString& marketType) {
    if (ShowsLocalClock(marketType)) {
        const QString trimmed = TrimBlanks(timeText);
        // Only the length is judged on the trimmed text; a time that is 8 characters or fewer once
        // trimmed comes back untrimmed, blanks included.
        return trimmed.size() > kTickTimeChars ? trimmed.left(kTickTimeChars) : timeText;
    }
    const qsizetype colon = timeText.indexOf(u':');
    const std::optional<int> hour = colon < 0 ? std::nullopt : TryStrToInt(timeText.left(colon));
    // No colon, a non-numeric hour, or an hour outside 0..99 leaves the text unchanged; otherwise
    // everything from the colon on is kept as is.
    if (!hour || *hour < 0 || *hour > 99)
        return timeText;
    return QString::number(ShiftedHour(*hour)) + timeText.mid(colon);
}

bool BoardShowsBook(const QString& marketType) {
    return marketType == kStock;
}

bool BoardShowsVolume(const QString& marketType) {
    return marketType == QLatin1String("2409") || marketType == kStock;
}

double BoardReferencePrice(const GP::GPINFO& info) {
    double ref = info.LastPrice;
    // Only an exact zero falls through; index kLevels - 1 is buy level 5.
    if (ref == 0 && info.Book[kLevels - 1].Price > 0)
        ref = info.Book[kLevels - 1].Price;
    if (ref == 0)
        ref = info.PrevClosePrice;
    return ref;
}

std::vector<BoardCell> BoardQuoteCells(const GP::GPINFO& info, const QString& priceFormat) {
    const double prev = info.PrevClosePrice;
    const double ref = BoardReferencePrice(info);
    // The shown value and the value judged for colour are separate, so 涨跌 shows ref - prev but is
    // coloured by ref against prev; e.g. prev 10 and ref 10.5 give 0.5 and 5.00%, both in the up
    // colour.
    const auto price = [&](const char* label, double v, double colourBy) {
        return BoardCell{QString::fromUtf8(label), PrintfFloat(priceFormat, v),
                         quoteColour(colourBy, prev)};
    };
    std::vector<BoardCell> cells{
        price("现价", info.LastPrice, info.LastPrice),
        price("今开", info.OpenPrice, info.OpenPrice),
        price("涨跌", ref - prev, ref),
        price("最高", info.HighPrice, info.HighPrice),
        BoardCell{QStringLiteral("涨幅"),
                  prev == 0 ? QString()
                            : PrintfFloat(QStringLiteral("%6.2f%%"), (ref - prev) * 100 / prev),
                  quoteColour(ref, prev)},
        price("最低", info.LowPrice, info.LowPrice),
    };
    if (BoardShowsVolume(info.MarketType)) {
        // The 委差 gap is total buy volume minus total sell volume over the five levels each; a zero
        // gap takes the down colour. 总量 is shown in units of ten thousand, e.g. 123456 gives "
        // 12.3万".
        double buy = 0;
        double sell = 0;
        for (size_t k = 0; k < kLevels; ++k) {
            buy += info.Book[k].Volume;
            sell += info.Book[kSellBase + k].Volume;
        }
        const double gap = buy - sell;
        cells.push_back(BoardCell{QStringLiteral("总量"),
                                  PrintfFloat(QStringLiteral("%5.1f万"), info.Volume / 10000.0),
                                  board::Volume});
        cells.push_back(BoardCell{QStringLiteral("委差"),
                                  PrintfFloat(QStringLiteral("%16.0f"), gap),
                                  gap > 0 ? board::Up : board::Down});
    }
    return cells;
}

std::vector<BookRow> BoardBookRows(const GP::GPINFO& info, const QString& priceFormat) {
    static const char* const kSell[] = {"卖五", "卖四", "卖三", "卖二", "卖一"};
    static const char* const kBuy[] = {"买一", "买二", "买三", "买四", "买五"};
    const auto row = [&](const char* label, const GP::GPINFO::Level& level) {
        return BookRow{QString::fromUtf8(label), PrintfFloat(priceFormat, level.Price),
                       levelColour(level.Price, info.PrevClosePrice),
                       PrintfFloat(QStringLiteral("%.0f"), level.Volume)};
    };
    std::vector<BookRow> rows;
    for (size_t k = 0; k < kLevels; ++k)
        rows.push_back(row(kSell[k], info.Book[kSellBase + kLevels - 1 - k]));
    for (size_t k = 0; k < kLevels; ++k)
        rows.push_back(row(kBuy[k], info.Book[k]));
    return rows;
}

// Keeps the newest ticks: 10 rows of 25 ticks give First 15, Count 10; 10 rows of 4 ticks give
// First 0, Count 4; non-positive input gives an empty span.
TickSpan BoardTickSpan(int rows, int tickCount) {
    if (rows <= 0 || tickCount <= 0)
        return {};
    const int first = std::max(0, tickCount - rows);
    return TickSpan{first, tickCount - first};
}

int BoardTickRows(int boardHeight, int tabBarHeight, int top, int rowHeight) {
    if (rowHeight <= 0)
        return 0;
    // Keeps a 2-pixel margin and rounds down, e.g. (400-20-100-2)/16 = 17; a short board can give
    // zero or less, which BoardTickSpan treats as empty.
    return (boardHeight - tabBarHeight - top - 2) / rowHeight;
}

BoardTickLine BoardTickRow(std::span<const gpfblist> ticks, size_t index, const GP::GPINFO& info,
                           const QString& priceFormat) {
    // index must be below ticks.size(); the change compares with the tick before it in this span,
    // using the board's price format rather than the tick's.
    const gpfblist& tick = ticks[index];
    BoardTickLine row;
    row.Time = TickTimeText(tick.TimeText, info.MarketType);
    row.Price = PrintfFloat(TickPriceFormat(tick.Price), tick.Price);
    row.PriceColor = tick.Price > info.PrevClosePrice ? board::Up : board::Down;
    if (BoardShowsVolume(info.MarketType))
        row.Volume = PrintfFloat(QStringLiteral("%6.0f"), tick.Volume);
    if (index > 0) {
        const double before = ticks[index - 1].Price;
        row.Change = PrintfFloat(priceFormat, tick.Price - before);
        row.ChangeColor = levelColour(tick.Price, before);
    }
    return row;
}

namespace {

// One text of a tick row: where it would stand alone, its width, where it goes.
struct RowSpan {
    int Want = 0;
    int Width = 0;
    int Left = 0;
};

// Lays the spans out left to right: each at its own place unless that comes too close to the one
// before; then the ones past `right` move back left. False when they cannot all keep their gaps.
bool laidOut(std::span<RowSpan> spans, int right) {
    for (size_t i = 0; i < spans.size(); ++i) {
        spans[i].Left = spans[i].Want;
        if (i > 0)
            spans[i].Left =
                std::max(spans[i].Left, spans[i - 1].Left + spans[i - 1].Width + kTickGap);
    }
    int limit = right;
    // The backward pass stops at index 1, so the time never moves left of its wanted place.
    for (size_t i = spans.size(); i-- > 1;) {
        spans[i].Left = std::min(spans[i].Left, limit - spans[i].Width);
        limit = spans[i].Left - kTickGap;
    }
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].Left < spans[i - 1].Left + spans[i - 1].Width + kTickGap)
            return false;
    return true;
}

} // namespace

TickRowPlaces BoardTickRowPlaces(int boardWidth, const TickRowWidths& widths) {
    const int right = boardWidth - kTickChangeMargin;
    // A width of 0 means the text is absent from the row.
    bool volume = widths.Volume > 0;
    bool change = widths.Change > 0;
    for (;;) {
        std::array<RowSpan, 4> row{RowSpan{kTickTimeX, widths.Time},
                                   RowSpan{kTickPriceX, widths.Price}};
        size_t n = 2;
        if (volume)
            row[n++] = RowSpan{3 * boardWidth / 4 - widths.Volume, widths.Volume};
        if (change)
            row[n++] = RowSpan{right - widths.Change, widths.Change};
        const bool fits = laidOut(std::span(row.data(), n), right);
        // n == 2 is the last try, so the loop always returns.
        if (fits || n == 2) {
            TickRowPlaces places{row[0].Left, row[1].Left, std::nullopt, std::nullopt};
            // Too narrow for time and price: the price follows the time past the edge.
            if (!fits)
                places.Price = std::max(row[1].Want, row[0].Left + row[0].Width + kTickGap);
            if (volume)
                places.Volume = row[2].Left;
            if (change)
                places.Change = row[n - 1].Left;
            return places;
        }
        // Leave out the change, then the volume, until the row fits.
        (change ? change : volume) = false;
    }
}
