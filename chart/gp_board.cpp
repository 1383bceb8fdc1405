// The info board along the chart's right edge: title, five-level book of stocks, quote block,
// the newest ticks and the tab strip, drawn whole at every paint from BoardInfo and TickList.
#include <algorithm>
#include <bit>
#include <memory>

#include "chart/boardtext.h"
#include "chart/gp.h"
#include "formula/primitives.h"
#include "platform/rastercanvas.h"

namespace {

// Set just before the title; the quote rows and tick rows reuse it, and only paintBoardTabs
// switches the canvas to Font.
constexpr int kBoardFontSize = 12;
// The face of the board's figures.
const QString kValueFace = QStringLiteral("System");
// Top pixel of the title.
constexpr int kTitleTop = 6;
// The quote starts at the title font's text height plus this gap.
constexpr int kTitleGap = 12;
// Values end this many pixels left of their column's right edge, which is half the board or its
// full width.
constexpr int kValueMargin = 3;
// The tab's width is its label's text width plus this padding.
constexpr int kTabPadding = 6;
constexpr int kTabTextTop = 3;

// A horizontal line across the whole canvas at row y, in the current pen.
void separator(ICanvas& c, int y) {
    c.MoveTo(0, y);
    c.LineTo(c.Width(), y);
}

// `text` in `colour`, ending at column `right`.
void rightAligned(ICanvas& c, int right, int y, const QString& text, TColor colour) {
    // The colour is set before measuring because the text goes out in the current font. For
    // example, right 100 and a text 30 wide start the text at x 70.
    c.Font().Color = colour;
    c.TextOut(right - c.TextWidth(text), y, text);
}

} // namespace

// Only the first tab has a name. paintBoardTabs draws just that one, and ticks are painted only
// while BoardTab equals it.
const std::array<QString, 3> TGP::BoardTabNames = {QStringLiteral("分笔"), QString(), QString()};

// What one paint of the board reads. Figures compare by their bits: -0 and 0 print apart.
struct BoardShown {
    QSize size;
    int tabBarHeight = 0;
    TColor color = 0;
    TColor fillColor = 0;
    TColor lineColor = 0;
    BackStyle fillStyle = BackStyle::wNone;
    TFont boardFont;
    TFont font;
    QString title;
    QString tab;
    QString marketType;
    // The seven quote floats in a fixed order, then price and volume for each book level, all
    // stored as bit patterns.
    std::vector<quint32> figures;
    // The ticks the list can reach (it shows fewer rows than the board has pixels), with the
    // one before the first for its change, and their count.
    size_t tickCount = 0;
    std::vector<gpfblist> lastTicks;
    // What the paint laid out for the mouse; not compared.
    int listTop = 0;
    int tabWidth = 0;

    // Copies everything paintBoard reads, so two snapshots compare equal only when a repaint would
    // draw the same board.
    BoardShown(const TGP& chart, const QSize& boardSize)
        : size(boardSize), tabBarHeight(chart.TabBarHeight), color(chart.Color),
          fillColor(chart.FillColor), lineColor(chart.LineColor), fillStyle(chart.FillStyle),
          boardFont(chart.BoardFont), font(chart.Font),
          title(chart.StkLabel + u' ' + chart.StkName), tab(chart.BoardTab),
          marketType(chart.BoardInfo.MarketType), tickCount(chart.TickList.size()) {
        const GP::GPINFO& info = chart.BoardInfo;
        for (const float f : {info.PrevClosePrice, info.OpenPrice, info.HighPrice, info.LowPrice,
                              info.LastPrice, info.Volume, info.ExtraFigure})
            figures.push_back(std::bit_cast<quint32>(f));
        for (const GP::GPINFO::Level& level : info.Book) {
            figures.push_back(std::bit_cast<quint32>(level.Price));
            figures.push_back(std::bit_cast<quint32>(level.Volume));
        }
        // With 500 ticks on a board 300 pixels high, the last 301 ticks are kept; with 40 ticks,
        // all 40 are kept. Because reach never exceeds the tick count, the start iterator below
        // stays in range.
        const size_t reach = std::min(tickCount, static_cast<size_t>(boardSize.height()) + 1);
        lastTicks.assign(chart.TickList.end() - static_cast<std::ptrdiff_t>(reach),
                         chart.TickList.end());
    }

    bool operator==(const BoardShown& o) const {
        // A tick matches on its time text and on the exact bits of its price and volume.
        const auto sameTick = [](const gpfblist& a, const gpfblist& b) {
            return a.TimeText == b.TimeText &&
                   std::bit_cast<quint32>(a.Price) == std::bit_cast<quint32>(b.Price) &&
                   std::bit_cast<quint32>(a.Volume) == std::bit_cast<quint32>(b.Volume);
        };
        // The four-iterator std::equal returns false when the two tick lists differ in length.
        return size == o.size && tabBarHeight == o.tabBarHeight && color == o.color &&
               fillColor == o.fillColor && lineColor == o.lineColor && fillStyle == o.fillStyle &&
               boardFont == o.boardFont && font == o.font && title == o.title && tab == o.tab &&
               marketType == o.marketType && figures == o.figures && tickCount == o.tickCount &&
               std::equal(lastTicks.begin(), lastTicks.end(), o.lastTicks.begin(),
                          o.lastTicks.end(), sameTick);
    }
};

// Takes a snapshot and compares it with the last painted one. On a match with an image of the
// right size, it only redraws the cached image and restores the layout values that mouse handling
// reads. Otherwise it repaints the whole image and keeps the new snapshot.
void TGP::paintBoard(ICanvas& frame) {
    // Set before the cache test, so the quote and tick painters always get the format for the
    // current last price.
    PriceFormat = BoardPriceFormat(BoardInfo.LastPrice);
    // Both sides are at least 1 so the QImage is never null.
    const QSize size(std::max(BoradWidth, 1), std::max(height(), 1));
    auto shown = std::make_shared<BoardShown>(*this, size);
    if (m_boardShown && *m_boardShown == *shown && m_boardImage.size() == size) {
        BoardListTop = m_boardShown->listTop;
        BoardTabWidth = m_boardShown->tabWidth;
        frame.Draw(ChartWidth, 0, m_boardImage);
        return;
    }
    // Dropped before drawing, so an exception part way through leaves no snapshot. The next paint
    // then draws again instead of reusing a half-drawn image.
    m_boardShown.reset();
    // The pixel buffer is reused while the size holds; the whole board is painted over it below.
    if (m_boardImage.size() != size)
        m_boardImage = QImage(size, QImage::Format_RGB32);
    {
        RasterCanvas canvas(m_boardImage);
        canvas.Font() = BoardFont;
        canvas.Pen().Style = TPenStyle::psSolid;
        canvas.Pen().Color = LineColor;
        canvas.Brush().SetColor(Color);
        // With no fill style the background is a plain fill in Color; otherwise it is a gradient
        // from FillColor to Color.
        if (FillStyle == BackStyle::wNone)
            canvas.FillRect(TRect{0, 0, canvas.Width(), canvas.Height()});
        else
            GradientFill(&canvas, FillColor, Color, FillStyle);
        canvas.Font().Color = board::Title;
        // With a clear brush, text is drawn without a background box.
        canvas.Brush().SetStyle(TBrushStyle::bsClear);

        canvas.Font().Size = kBoardFontSize;
        const QString title = StkLabel + u' ' + StkName;
        // The title is centred. For example, a board 200 wide and a title 80 wide start it at x
        // 60.
        canvas.TextOut((BoradWidth - canvas.TextWidth(title)) / 2, kTitleTop, title);
        // The quote starts one text height plus kTitleGap from the top.
        int y = canvas.TextHeight(QStringLiteral("88")) + kTitleGap;
        const int rh = canvas.TextHeight(QStringLiteral("88")) + 2;
        // y comes back advanced past every quote row.
        paintBoardQuote(canvas, y, rh);
        separator(canvas, y);
        // The tick list's top, two pixels under the separator, is also what mouse handling reads.
        BoardListTop = y + 2;
        if (BoardTab == BoardTabNames[0])
            paintBoardTicks(canvas, y, rh);
        // The tab bar is drawn last, so its lines lie over anything drawn before them.
        paintBoardTabs(canvas);
    }
    // Copied into the snapshot only after painting, so a later cache hit restores the same values.
    shown->listTop = BoardListTop;
    shown->tabWidth = BoardTabWidth;
    m_boardShown = std::move(shown);
    frame.Draw(ChartWidth, 0, m_boardImage);
}

// Advances y through its reference. When the market shows a book, the book rows come first, split
// by a middle separator, then the quote cells two to a row. The font in effect on entry is the
// font in effect on return.
void TGP::paintBoardQuote(ICanvas& canvas, int& y, int rh) {
    const TFont labelFont = canvas.Font();
    TFont valueFont = labelFont;
    valueFont.Name = kValueFace;
    // The left column's values end at half minus the margin, and the right column's labels start
    // at half.
    const int half = BoradWidth / 2;
    // Draws a label one pixel lower in the label font and colour, then leaves the value font
    // active for the value drawn next.
    const auto label = [&](int x, int row, const QString& text) {
        canvas.Font() = labelFont;
        canvas.Font().Color = board::Label;
        canvas.TextOut(x, row + 1, text);
        canvas.Font() = valueFont;
    };

    if (BoardShowsBook(BoardInfo.MarketType)) {
        separator(canvas, y);
        y += 2;
        const std::vector<BookRow> rows = BoardBookRows(BoardInfo, PriceFormat);
        for (size_t i = 0; i < rows.size(); ++i) {
            // With 10 rows the extra line goes before row 5; with 9 rows it goes before row 4. It
            // adds one pixel each time.
            if (i == rows.size() / 2) {
                separator(canvas, y);
                y += 1;
            }
            label(1, y, rows[i].Label);
            rightAligned(canvas, half - kValueMargin, y + 1, rows[i].Price, rows[i].PriceColor);
            rightAligned(canvas, BoradWidth - kValueMargin, y + 1, rows[i].Volume, board::Volume);
            y += rh;
        }
    }
    separator(canvas, y);
    y += 2;
    const std::vector<BoardCell> cells = BoardQuoteCells(BoardInfo, PriceFormat);
    // Cells are taken in pairs, so an odd last cell is not drawn. For example, 7 cells give 3
    // rows.
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        label(1, y, cells[i].Label);
        rightAligned(canvas, half - kValueMargin, y + 1, cells[i].Value, cells[i].Color);
        label(half, y, cells[i + 1].Label);
        rightAligned(canvas, BoradWidth - kValueMargin, y + 1, cells[i + 1].Value,
                     cells[i + 1].Color);
        y += rh;
    }
    canvas.Font() = labelFont;
}

void TGP::paintBoardTicks(ICanvas& canvas, int y, int rh) {
    // The span of tick indices that fits between y and the tab bar; y is a copy, so the caller's
    // value is untouched.
    const TickSpan shown = BoardTickSpan(BoardTickRows(height(), TabBarHeight, y, rh),
                                         static_cast<int>(TickList.size()));
    // The font on entry is saved here and put back at the end, after the value face is used for
    // the rows.
    const TFont labelFont = canvas.Font();
    canvas.Font().Name = kValueFace;
    const std::span<const gpfblist> ticks(TickList);
    // The width of a right-aligned text's drawn part, without the blanks before it.
    const auto drawn = [&canvas](const QString& text) {
        // For example, "  120" is measured as "120".
        qsizetype blanks = 0;
        while (blanks < text.size() && text[blanks] == u' ')
            ++blanks;
        return canvas.TextWidth(text.mid(blanks));
    };
    for (int k = 0; k < shown.Count; ++k) {
        const size_t i = static_cast<size_t>(shown.First + k);
        const BoardTickLine row = BoardTickRow(ticks, i, BoardInfo, PriceFormat);
        const int yy = y + k * rh;
        const int volume = drawn(row.Volume);
        const int change = drawn(row.Change);
        // A column with no place in the result is not drawn.
        const TickRowPlaces at = BoardTickRowPlaces(
            BoradWidth, TickRowWidths{canvas.TextWidth(row.Time), canvas.TextWidth(row.Price),
                                      volume, change});
        canvas.Font().Color = board::TickTime;
        canvas.TextOut(at.Time, yy, row.Time);
        canvas.Font().Color = row.PriceColor;
        canvas.TextOut(at.Price, yy, row.Price);
        if (at.Volume)
            rightAligned(canvas, *at.Volume + volume, yy, row.Volume, board::Volume);
        if (at.Change)
            rightAligned(canvas, *at.Change + change, yy, row.Change, row.ChangeColor);
    }
    canvas.Font() = labelFont;
}

void TGP::paintBoardTabs(ICanvas& canvas) {
    canvas.Font() = Font;
    canvas.Pen().Color = LineColor;
    // The bar fills the bottom TabBarHeight rows; lines are drawn at its top and at the last row.
    const int top = height() - TabBarHeight;
    separator(canvas, top);
    separator(canvas, height() - 1);
    const QString& name = BoardTabNames[0];
    // Mouse handling reads this width. For example, a label 24 wide gives a tab 30 wide, and the
    // label is centred at x 3.
    BoardTabWidth = canvas.TextWidth(name) + kTabPadding;
    canvas.Font().Color = name == BoardTab ? board::SelectedTab : board::OtherTab;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut((BoardTabWidth - canvas.TextWidth(name)) / 2, top + kTabTextTop, name);
    // A vertical line closes the tab's right side from the bar's top to the bottom.
    canvas.MoveTo(BoardTabWidth - 1, top);
    canvas.LineTo(BoardTabWidth - 1, height());
}
