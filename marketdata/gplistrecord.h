#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringView>

#include "marketdata/records.h"

// Records and code groups of the quote list panel.

// Rows a quote list holds, rows its header sort reorders, and positions searched for the first
// instrument of a grid-quote answer.
inline constexpr int StockCapacity = 8001;
inline constexpr int SortCapacity = 5001;
inline constexpr int GridQuoteSearchPositions = 5999;
// Market type of a stock of the broker's public quote service.
inline constexpr QStringView StockMarketType = u"0904";

// A text field of at most N UTF-16 units, cut at the first NUL, as the fixed character arrays
// of the quote records hold their codes and names.
template <int N> class FixedChars {
public:
    FixedChars() = default;
    FixedChars& operator=(const QString& text) {
        m_text = text.left(N);
        const auto zero = m_text.indexOf(QChar(0));
        if (zero >= 0)
            m_text.truncate(zero);
        if (!m_text.isEmpty() && m_text.back().isHighSurrogate())
            m_text.chop(1);
        return *this;
    }
    const QString& text() const { return m_text; }
    operator const QString&() const { return m_text; }
    friend bool operator==(const FixedChars& a, QStringView b) { return a.m_text == b; }

private:
    QString m_text;
};

// Name part of a quote-list record. Exchange is 0 for the maker's instruments; MarketType is
// quote-line field 33 or "0904" for a broker stock.
struct TGPNAME {
    FixedChars<13> StockCode;
    FixedChars<21> StockName;
    FixedChars<4> Spell;
    qint32 Exchange = 0;
    QString MarketType;
    float PrevClosePrice = 0;
};

// Quote part of a quote-list record. Ask, Bid and Volume are filled for broker stocks only;
// Volume is the broker's hands times 100. ChangePercent is 0 when the previous close is not
// above 0.
struct GPINFO {
    FixedChars<13> StockCode;
    float PrevClosePrice = 0;
    float OpenPrice = 0;
    float HighPrice = 0;
    float LowPrice = 0;
    float LastPrice = 0;
    float Ask = 0;
    float Bid = 0;
    float Volume = 0;
    float ChangePercent = 0;
    QString ExchangeText;
};

// One product of a quote list: what the main window hands to a chart's SetStock.
struct TStockInfo {
    TGPNAME Head;
    GPINFO Quote;
};

// The quote list's double-click event: name, code, exchange number and market type of a row.
using TGPChinge = std::function<void(QObject* sender, const QString& stkName,
                                     const QString& stkCode, qint32 fMark, const QString& fType)>;

// Sets both previous closes, the quote's prices and its ChangePercent.
void applyPrices(TStockInfo& record, const QuotePrices& prices);

// Which caller asks for a group's codes: SelectGroup knows one group more than the refresh.
enum class GroupUse { Select, Refresh };
// The codes of a quote-list group, each followed by a comma; empty for an unknown group.
QString groupCodes(const QString& group, GroupUse use);

// "sz" for an exchange number above 10, else "sh".
QString exchangePrefix(int exchange);

// The broker's cache-busting number: "0." and four random whole numbers 0..9999 without
// padding, from a generator reseeded from the clock.
QString randomSuffix();
