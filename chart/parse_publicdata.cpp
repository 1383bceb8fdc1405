// The stock replies of the broker's public quote service and the two web portals.
#include "chart/gp.h"

#include "chart/parse_feed.h"
#include "chart/parse_public.h"
#include "chart/parse_text.h"
#include "platform/delphi.h"

namespace {

// The board's book holds the buy levels at indices 0..4 and the sell levels at 5..9.
constexpr int kBookLevels = 5;

// Strips the tag line: the text after the first line break.
QByteArrayView afterTagLine(QByteArrayView text) {
    // Accepts "\r\n", "\n" or a lone "\r" as the break: for "fsdata\r\n[..." i stops at 6 and ends
    // at 8. Text without a break yields an empty view.
    qsizetype i = 0;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n')
        ++i;
    if (i < text.size() && text[i] == '\r')
        ++i;
    if (i < text.size() && text[i] == '\n')
        ++i;
    return text.sliced(i);
}

} // namespace

void TGP::ParsePublicData(const QString& text, const QString& code) {
    ParsePublicData(text.toUtf8(), code);
}

void TGP::ParsePublicData(const QByteArray& text, const QString& code) {
    const auto tagged = TextForChart(text, code, StkLabel);
    // When TextForChart gives nothing, the reply is dropped and the chart is left untouched.
    if (!tagged)
        return;
    const QByteArrayView tag = tagged->Tag;
    const QByteArrayView payload = afterTagLine(text);
    if (tag == "fsjishi") {
        parsePublicQuote(payload);
    } else if (tag == "kdata" || tag == "kmindata" || tag == "kmin1data") {
        QList<QByteArray> lastFields;
        // The bar readers receive the whole text rather than the payload, because they find their
        // own first "[".
        const BarColumns bars = tag == "kdata" ? ReadPublicKLine(text, &lastFields)
                                               : ReadPublicMinuteKLine(text, &lastFields);
        WriteDebugFields(QStringLiteral("kdata.txt"), lastFields);
        ReplaceBars(*this, bars);
        RedrawPending = 1;
        Paint();
    } else if (tag == "fsdata") {
        const PublicTimeShare ts = ReadPublicTimeShare(
            payload, static_cast<int>(tagged->Payload.size()) + kPublicTimeShareSlack);
        const int n = ts.Count();
        const std::vector<double> zeros(static_cast<size_t>(n), 0.0);
        // The previous close is set and the price pane cleared before any column is fed. Date and
        // amount are fed as zeros, and close goes last as the only feed with the final flag set.
        SetPrevClose(BoardInfo.PrevClosePrice);
        FsPricePane->ClearAll();
        FeedFsData(QStringLiteral("time"), ts.Time, n, false);
        FeedFsData(QStringLiteral("date"), zeros, n, false);
        FeedFsData(QStringLiteral("amount"), zeros, n, false);
        FeedFsData(QStringLiteral("vol"), ts.Vol, n, false);
        FeedFsData(QStringLiteral("close"), ts.Close, n, true);
    } else if (tag == "fbjishi") {
        // The ticks replace the kept ones only once the whole detail was read.
        decltype(TickList) ticks;
        // A throw from PublicTickOf propagates out of this call, so TickList, RedrawPending and
        // the paint stay as they were.
        ReadPublicTicks(text, [&ticks](const TickRow& row) {
            gpfblist tick;
            tick.TimeText = QString::fromUtf8(row.TimeText);
            tick.Price = ToSingle(row.Price);
            tick.Volume = ToSingle(row.Volume);
            tick.Note = QString::fromUtf8(row.Note);
            ticks.push_back(tick);
        });
        TickList = std::move(ticks);
        RedrawPending = 1;
        Paint();
    }
}

void TGP::parsePublicQuote(QByteArrayView payload) {
    WriteDebugFields(QStringLiteral("fsjishi.txt"), {payload.toByteArray()});
    const auto value = [payload](const char* key) { return JsonValue(key, payload); };
    std::array<QByteArray, kBookLevels> buyPrice, buyVolume, sellPrice, sellVolume;
    // Each level k is stored at index k-1 on both sides, so the downward count does not change
    // where a level lands.
    for (int k = kBookLevels; k >= 1; --k) {
        const QByteArray level = QByteArray::number(k);
        sellPrice[static_cast<size_t>(k - 1)] = JsonValue(QByteArray("sjw").append(level), payload);
        sellVolume[static_cast<size_t>(k - 1)] =
            JsonValue(QByteArray("ssl").append(level), payload);
    }
    for (int k = 1; k <= kBookLevels; ++k) {
        const QByteArray level = QByteArray::number(k);
        buyPrice[static_cast<size_t>(k - 1)] = JsonValue(QByteArray("bjw").append(level), payload);
        buyVolume[static_cast<size_t>(k - 1)] = JsonValue(QByteArray("bsl").append(level), payload);
    }
    // The six quote numbers are read until the first that is not one; the board keeps its
    // value for each number not read.
    const char* const keys[] = {"zjcj", "zgcj", "zdcj", "jrkp", "zrsp", "cjsl"};
    // For example, when "zdcj" is not a number, the last and high prices are updated, while low,
    // open, previous close and volume keep the board's values.
    std::array<std::optional<double>, 6> numbers;
    for (size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = TryNumber(value(keys[i]));
        if (!numbers[i])
            break;
    }
    BoardInfo.MarketType = QStringLiteral("0904");
    for (size_t k = 0; k < kBookLevels; ++k) {
        // Book values go through Number, unlike the six quote numbers, which are read with
        // TryNumber.
        BoardInfo.Book[k].Price = ToSingle(Number(buyPrice[k]));
        BoardInfo.Book[k].Volume = ToSingle(Number(buyVolume[k]));
    }
    for (size_t k = 0; k < kBookLevels; ++k) {
        BoardInfo.Book[kBookLevels + k].Price = ToSingle(Number(sellPrice[k]));
        BoardInfo.Book[kBookLevels + k].Volume = ToSingle(Number(sellVolume[k]));
    }
    const auto assign = [&numbers](size_t i, float& target) {
        if (numbers[i])
            target = ToSingle(*numbers[i]);
    };
    assign(1, BoardInfo.HighPrice);
    assign(2, BoardInfo.LowPrice);
    assign(3, BoardInfo.OpenPrice);
    assign(0, BoardInfo.LastPrice);
    assign(4, BoardInfo.PrevClosePrice);
    // SetPrevClose is called only when the previous close was read, and it gets the double rather
    // than the stored float.
    if (numbers[4])
        SetPrevClose(*numbers[4]);
    assign(5, BoardInfo.Volume);
    RedrawPending = 1;
    Paint();
}
