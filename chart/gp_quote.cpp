// The quote refresh between full requests and the signal marks of window 0.
#include <QPointer>

#include "chart/chartrequests.h"
#include "chart/gp.h"

#include "marketdata/asyncget.h"
#include "chart/mainhooks.h"
#include "marketdata/imgss.h"
#include "platform/delphi.h"

namespace {

const char* const kSignalPeriods[] = {"1m", "5m", "15m", "30m", "1h", "4h", "1d", "1w", "1mn"};
// Characters kept of a signal line after its key, and of its note.
constexpr int kSignalRestMax = 1000;
constexpr int kSignalNoteMax = 100;

QString signalPeriod(TWeekStyle period) {
    const int p = static_cast<int>(period);
    return p >= 1 && p <= 9 ? QString::fromLatin1(kSignalPeriods[p - 1]) : QString();
}

} // namespace

void TGP::RefreshQuote() {
    if (!isVisible())
        return;
    const QString code = StkLabel;
    QuoteTimer.stop();
    // A failing tick goes to the exception sink like any other, but the timer runs on: the next
    // quote line may well be readable. The tick rebuild may wait on the store's server with the
    // event loop running, so the chart is looked at again only if it is still there.
    struct Restart {
        QPointer<TGP> chart;
        ~Restart() {
            if (chart && !chart->QuotePaused)
                chart->QuoteTimer.start();
        }
    } restart{this};
    if (MarketType != QLatin1String("0904")) {
        QuoteTimer.setInterval(MakerQuoteMs);
        Timgsl* host = StoreHost();
        // The store's polls failed and answer again: the data shown misses the minutes of the
        // break and holds the bars beside it as the last quotes left them, so it is asked again.
        if (host != nullptr && host->DataStore().FeedResumptions != m_resumptionsSeen)
            askDataAgain();
        if (!ShowFs && AsciiUpper(KLineData->GetSource()).contains(QStringLiteral("TECHNAME=*")))
            LoadSignals();
        else
            KLineData->SignalList.Clear();
        const QString lines =
            host != nullptr ? host->DataStore().GetQuoteLines(code + QLatin1Char(',')) : QString();
        if (!lines.isEmpty())
            ParseServerData(QStringLiteral("fsjishi\r\n") + lines, code);
    } else {
        QuoteTimer.setInterval(StockQuoteMs);
        const QString r = RandomSuffix();
        const QString p = ExchangePrefix(Exchange);
        const QString broker = CurrentPublicHosts().Broker;
        // A request the broker has not answered yet is not sent again: a slow server cannot
        // pile them up.
        const auto sendOnce = [this](const QString& url, const QString& kind) {
            if (!HttpClient->IsPending(SplitRequestUrl(url).FileName, kind))
                HttpGetAsync(url);
        };
        sendOnce(StockQuoteUrl(broker, p, code, r), QStringLiteral("GET_PRICE_VOLUMEJSON"));
        if (!TickDetailText.contains(QStringLiteral("\"15:00:")))
            sendOnce(StockTickDetailUrl(broker, p, code, r),
                     QStringLiteral("GET_TICK_DETAILNORMAL"));
    }
}

void TGP::LoadSignals() {
    const QString text = MainHooks().SignalText();
    if (text.isEmpty() || text == QLatin1String("nodata"))
        return;
    KLineData->SignalList.Clear();
    const QString period = signalPeriod(ZhouQi);
    const QString key =
        KLineData->TechName + QLatin1Char(',') + StkLabel + QLatin1Char(',') + period;
    const StringList lines(text);
    for (const QString& line : lines.Lines()) {
        const qsizetype at = line.indexOf(key);
        if (at < 0)
            continue;
        const QString rest = line.mid(at + key.size() + 1, kSignalRestMax);
        const qsizetype c1 = rest.indexOf(QLatin1Char(','));
        const QString date = c1 < 0 ? rest : rest.left(c1);
        const QString afterDate = c1 < 0 ? QString() : rest.mid(c1 + 1);
        const qsizetype c2 = afterDate.indexOf(QLatin1Char(','));
        QString time = c2 < 0 ? afterDate : afterDate.left(c2);
        if (period == QLatin1String("1h"))
            time = time.left(2) + QStringLiteral("00");
        const QString note = c2 < 0 ? QString() : afterDate.mid(c2 + 1, kSignalNoteMax);
        KLineData->SignalList.Add(date + QLatin1Char(',') + time + QLatin1Char(',') + note);
    }
}
