// The info board along the chart's right edge: title, five-level book of stocks, quote block,
// the newest ticks and the tab strip, drawn whole at every paint from BoardInfo and TickList.
#include <algorithm>

#include "chart/boardtext.h"
#include "chart/gp.h"
#include "formula/primitives.h"
#include "platform/rastercanvas.h"

namespace {

constexpr int kBoardFontSize = 12;
// The face of the board's figures.
const QString kValueFace = QStringLiteral("System");
constexpr int kTitleTop = 6;
constexpr int kTitleGap = 12;
constexpr int kTickPriceX = 60;
constexpr int kTickTimeX = 2;
constexpr int kTickPriceGap = 4;
constexpr int kTickChangeMargin = 5;
constexpr int kValueMargin = 3;
constexpr int kTabPadding = 6;
constexpr int kTabTextTop = 3;

void separator(ICanvas& c, int y) {
    c.MoveTo(0, y);
    c.LineTo(c.Width(), y);
}

// `text` in `colour`, ending at column `right`.
void rightAligned(ICanvas& c, int right, int y, const QString& text, TColor colour) {
    c.Font().Color = colour;
    c.TextOut(right - c.TextWidth(text), y, text);
}

} // namespace

const std::array<QString, 3> TGP::BoardTabNames = {QStringLiteral("分笔"), QString(), QString()};

void TGP::paintBoard(ICanvas& frame) {
    QImage image(std::max(BoradWidth, 1), std::max(height(), 1), QImage::Format_RGB32);
    {
        RasterCanvas canvas(image);
        canvas.Font() = BoardFont;
        canvas.Pen().Style = TPenStyle::psSolid;
        canvas.Pen().Color = LineColor;
        canvas.Brush().SetColor(Color);
        if (FillStyle == BackStyle::wNone)
            canvas.FillRect(TRect{0, 0, canvas.Width(), canvas.Height()});
        else
            GradientFill(&canvas, FillColor, Color, FillStyle);
        canvas.Font().Color = board::Title;
        canvas.Brush().SetStyle(TBrushStyle::bsClear);

        canvas.Font().Size = kBoardFontSize;
        const QString title = StkLabel + u' ' + StkName;
        canvas.TextOut((BoradWidth - canvas.TextWidth(title)) / 2, kTitleTop, title);
        int y = canvas.TextHeight(QStringLiteral("88")) + kTitleGap;
        const int rh = canvas.TextHeight(QStringLiteral("88")) + 2;
        PriceFormat = BoardPriceFormat(BoardInfo.LastPrice);
        paintBoardQuote(canvas, y, rh);
        separator(canvas, y);
        BoardListTop = y + 2;
        if (BoardTab == BoardTabNames[0])
            paintBoardTicks(canvas, y, rh);
        paintBoardTabs(canvas);
    }
    frame.Draw(ChartWidth, 0, image);
}

void TGP::paintBoardQuote(ICanvas& canvas, int& y, int rh) {
    const TFont labelFont = canvas.Font();
    TFont valueFont = labelFont;
    valueFont.Name = kValueFace;
    const int half = BoradWidth / 2;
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
    const TickSpan shown = BoardTickSpan(BoardTickRows(height(), TabBarHeight, y, rh),
                                         static_cast<int>(TickList.size()));
    const TFont labelFont = canvas.Font();
    canvas.Font().Name = kValueFace;
    const std::span<const gpfblist> ticks(TickList);
    for (int k = 0; k < shown.Count; ++k) {
        const size_t i = static_cast<size_t>(shown.First + k);
        const BoardTickLine row = BoardTickRow(ticks, i, BoardInfo, PriceFormat);
        const int yy = y + k * rh;
        canvas.Font().Color = board::TickTime;
        canvas.TextOut(kTickTimeX, yy, row.Time);
        canvas.Font().Color = row.PriceColor;
        // A face wider than the board was laid out for pushes the price right of the time.
        const int priceX =
            std::max(kTickPriceX, kTickTimeX + canvas.TextWidth(row.Time) + kTickPriceGap);
        canvas.TextOut(priceX, yy, row.Price);
        if (!row.Volume.isEmpty())
            rightAligned(canvas, 3 * BoradWidth / 4, yy, row.Volume, board::Volume);
        if (!row.Change.isEmpty())
            rightAligned(canvas, BoradWidth - kTickChangeMargin, yy, row.Change, row.ChangeColor);
    }
    canvas.Font() = labelFont;
}

void TGP::paintBoardTabs(ICanvas& canvas) {
    canvas.Font() = Font;
    canvas.Pen().Color = LineColor;
    const int top = height() - TabBarHeight;
    separator(canvas, top);
    separator(canvas, height() - 1);
    const QString& name = BoardTabNames[0];
    BoardTabWidth = canvas.TextWidth(name) + kTabPadding;
    canvas.Font().Color = name == BoardTab ? board::SelectedTab : board::OtherTab;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.TextOut((BoardTabWidth - canvas.TextWidth(name)) / 2, top + kTabTextTop, name);
    canvas.MoveTo(BoardTabWidth - 1, top);
    canvas.LineTo(BoardTabWidth - 1, height());
}
