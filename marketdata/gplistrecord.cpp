/*
 * Helpers around the list's records: copying parsed prices into a record, the code list of each
 * group, an exchange's market prefix and a random URL suffix.
 */
#include "marketdata/gplistrecord.h"

#include <chrono>

#include <QRandomGenerator>

void applyPrices(TStockInfo& record, const QuotePrices& prices) {
    // The previous close goes into both Head and Quote: the row paints its column from Head and
    // compares prices against Quote's.
    record.Head.PrevClosePrice = prices.PrevClosePrice;
    record.Quote.PrevClosePrice = prices.PrevClosePrice;
    record.Quote.OpenPrice = prices.OpenPrice;
    record.Quote.HighPrice = prices.HighPrice;
    record.Quote.LowPrice = prices.LowPrice;
    record.Quote.LastPrice = prices.LastPrice;
    record.Quote.ChangePercent = changePercentOf(prices.LastPrice, prices.PrevClosePrice);
}

QString groupCodes(const QString& group, GroupUse use) {
    // Each code is followed by a comma, the form a QuoteLinesSource takes.
    if (group.isEmpty())
        return QStringLiteral("GOLD,SILVER,XPT_USD,XPD_USD,SILVERTJ,XPTTJ,XPDTJ,AgTD,AuTD,Au9995,"
                              "Au9999,Au100g,EURUSD,GBPUSD,USDJPY,AUDUSD,USDCAD,USDCHF,NZDUSD,DXY,"
                              "USOIL,UKOIL,901001,903001,905001,907001,801014,803014,805014,"
                              "807014,");
    // jstd has codes only for GroupUse::Select; for any other use it, like an unknown group, gets
    // an empty string.
    if (group == u"jstd" && use == GroupUse::Select)
        return QStringLiteral("GOLD,SILVER,AgTD,AuTD,SILVERTJ,XPTTJ,XPDTJ,XPT_USD,XPD_USD,901001,"
                              "903001,905001,907001,801014,803014,805014,807014,");
    if (group == u"js")
        return QStringLiteral(
            "GOLD,SILVER,XPT_USD,XPD_USD,SILVERTJ,XPTTJ,XPDTJ,AgTD,AuTD,Au9995,Au9999,Au100g,");
    if (group == u"wh")
        return QStringLiteral("EURUSD,GBPUSD,USDJPY,AUDUSD,USDCAD,USDCHF,NZDUSD,");
    if (group == u"zhs")
        return QStringLiteral("DXY,USOIL,UKOIL,");
    return {};
}

QString exchangePrefix(int exchange) {
    // Exchange 1 gives sh, 11 gives sz.
    return exchange > 10 ? QStringLiteral("sz") : QStringLiteral("sh");
}

QString randomSuffix() {
    // Reseeded from the clock at every call, as the broker's URLs have always been built.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    QRandomGenerator random(
        static_cast<quint32>(std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()));
    // The four numbers are not padded, so the text's length varies; two calls within one
    // millisecond give the same text.
    QString text = QStringLiteral("0.");
    for (int i = 0; i < 4; ++i)
        text += QString::number(random.bounded(10000));
    return text;
}
