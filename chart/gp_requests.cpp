// The chart's data requests: instrument switch, request builder, its two HTTP operations and
// the reply router.
#include <QPointer>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chart/parse_public.h"
#include "chart/timeshareformulas.h"
#include "marketdata/asyncget.h"
#include "marketdata/imgss.h"
#include "marketdata/indyhttp.h"
#include "marketdata/timeshare.h"
#include "platform/messagesink.h"

namespace {

const QString kStockMarket = QStringLiteral("0904");
const QString kCrLf = QStringLiteral("\r\n");

Tcpdata* store() {
    Timgsl* host = StoreHost();
    return host != nullptr ? &host->DataStore() : nullptr;
}

// Whether a public reply holds the series its route replaces.
bool HoldsPublicSeries(ReplyRoute route, QByteArrayView body) {
    switch (route) {
    case ReplyRoute::StockTimeShare:
        return HoldsPublicTimeShare(body);
    case ReplyRoute::StockKLine:
        return HoldsPublicKLine(body);
    case ReplyRoute::StockMinuteKLine:
    case ReplyRoute::StockMinute1:
        return HoldsPublicMinuteKLine(body);
    default:
        return false;
    }
}

} // namespace

void TGP::SetStock(const QString& name, const QString& code, int exchange,
                   const QString& marketType, float prevClose, float open, float high, float low,
                   float last) {
    ClearChartData();
    // The drawn lines stay with their windows; no handle to one outlives the instrument.
    ForgetSelectedLine();
    StkName = name;
    StkLabel = code;
    SetPrevClose(prevClose);
    MarketType = marketType;
    Exchange = exchange;
    BoardInfo.PrevClosePrice = prevClose;
    BoardInfo.OpenPrice = open;
    BoardInfo.HighPrice = high;
    BoardInfo.LowPrice = low;
    BoardInfo.LastPrice = last;
    BoardInfo.MarketType = marketType;
    FsPricePane->SetFormula(AveragePriceFormula());
    const bool volume = marketType == QLatin1String("2409") || marketType == kStockMarket;
    FsLowerPane->SetFormula(volume ? VolumeFormula() : MacdFormula());
    Paint();
    RequestData();
}

void TGP::ShowIndexTimeShare(const QString& code) {
    // The index opens under its own code on an empty chart, so nothing of the previous
    // instrument shows under it.
    StkLabel = code;
    ClearChartData();
    SetShowFs(true);
    RefreshQuote();
}

void TGP::RequestData() {
    RequestTimer.stop();
    const int period = static_cast<int>(ZhouQi);
    const bool stock = MarketType == kStockMarket;
    Tcpdata* data = store();
    if (data != nullptr)
        m_resumptionsSeen = data->FeedResumptions;
    if (ShowFs) {
        if (data != nullptr)
            FsServer = data->DataServer;
        if (daysfs) {
            if (data != nullptr)
                ParseServerData(QStringLiteral("fsdata") + kCrLf + data->GetTimeShare(StkLabel, 1),
                                StkLabel);
        } else if (!stock) {
            HttpGetAsync(MakerTimeShareUrl(FsServer, StkLabel,
                                           MakerTimeStamp(QDateTime::currentDateTime())));
        } else {
            TickDetailText.clear();
            HttpGetAsync(StockTimeShareUrl(CurrentPublicHosts().Broker, ExchangePrefix(Exchange),
                                           StkLabel, RandomSuffix()));
        }
        return;
    }
    if (!stock) {
        const QString url = MakerKLineUrl(KLineServer, StkLabel, period,
                                          MakerTimeStamp(QDateTime::currentDateTime()));
        if (!url.isEmpty())
            HttpGetAsync(url);
        return;
    }
    requestStockKLine();
}

void TGP::askForNewDay(double minuteKey) {
    // An answer that brought no minute of the new day (none came, or the server holds only the
    // running minute 0, which the walk does not store) is asked again at the next minute.
    if (TradeDay == m_newDayAsked && minuteKey == m_newDayAskedMinute)
        return;
    if (HttpClient->IsPending(SplitRequestUrl(MakerTimeShareUrl(FsServer, StkLabel, {})).FileName))
        return;
    m_newDayAsked = TradeDay;
    m_newDayAskedMinute = minuteKey;
    askDataAgain();
}

void TGP::askDataAgain() {
    // The quote being read goes on whether or not the request could be posted.
    Guarded([this] { RequestData(); });
}

void TGP::requestStockKLine() {
    TickDetailText.clear();
    if (ZhouQi == TWeekStyle::wsMin240) {
        SetZhouQi(TWeekStyle::wsDay);
        return;
    }
    const TWeekStyle period = ZhouQi;
    const QString code = StkLabel;
    const StockKLineUrls urls = StockKLineRequest(CurrentPublicHosts(), ExchangePrefix(Exchange),
                                                  code, static_cast<int>(period), RandomSuffix());
    if (urls.History.isEmpty())
        return;
    if (period == TWeekStyle::wsDay) {
        HttpGetAsync(urls.History);
        QuoteTimer.start();
        return;
    }
    // The blocking requests run the event loop: the chart may change instrument or period, or be
    // destroyed, before they return.
    QPointer<TGP> self(this);
    QString body = HttpGetSync(urls.History);
    if (!self || body.isEmpty())
        return;
    // A page that is not bars leaves the bars shown.
    const bool minutes = period != TWeekStyle::wsWeek && period != TWeekStyle::wsMonth;
    if (!HoldsPublicSeries(minutes ? ReplyRoute::StockMinuteKLine : ReplyRoute::StockKLine,
                           body.toUtf8()))
        return;
    QString tag = QStringLiteral("kmindata");
    if (period == TWeekStyle::wsWeek || period == TWeekStyle::wsMonth) {
        tag = QStringLiteral("kdata");
        const QString refresh = HttpGetSync(urls.Refresh);
        if (!self)
            return;
        if (!refresh.isEmpty()) {
            const QString current = HttpGetSync(urls.Current);
            if (!self)
                return;
            body = MergeCurrentBar(body, refresh, current);
        }
    } else if (period == TWeekStyle::wsMin1) {
        tag = QStringLiteral("kmin1data");
    }
    if (ZhouQi == period && StkLabel == code && MarketType == kStockMarket)
        ParsePublicData(tag + kCrLf + body, code);
}

void TGP::HttpGetAsync(const QString& url) {
    HttpClient->Get(url);
}

QString TGP::HttpGetSync(const QString& url) {
    if (UrlLogOn) {
        UrlLog.Add(url);
        UrlLog.SaveToFile(QStringLiteral("gpurllist.txt"));
    }
    Tindyhttp http(SyncGetTimeout);
    return http.GetUrl(url);
}

void TGP::QuoteDataReceived(const AsyncReply& reply) {
    if (reply.Status == 0)
        return; // no answer came: nothing finished
    ChartRequestState state;
    state.Code = StkLabel;
    state.Period = static_cast<int>(ZhouQi);
    state.Exchange = Exchange;
    state.Broker = CurrentPublicHosts().Broker;
    state.HistoryDay = HistoryDay;
    const RouteDecision d = RouteReply(SentAddress(reply.Request), state);
    if (!d.Accepted)
        return;
    const QString received = QString::fromUtf8(reply.Body);
    // An error page or a broken transfer counts as an empty answer, so it replaces nothing shown
    // (the history window keeps its own rule for answers without minutes).
    QString body = reply.Ok ? received : QString();
    switch (d.Route) {
    case ReplyRoute::None:
        return;
    case ReplyRoute::HistoryTimeShare:
        TimeShareReceived(received);
        return;
    case ReplyRoute::StockTickDetail:
        // Only a whole answer with a tick replaces the kept detail and its ticks.
        if (!reply.Ok || !HoldsPublicTick(reply.Body))
            return;
        // A detail the reader cannot read throws here and leaves the kept one as it was.
        ParsePublicData(d.Tag + kCrLf + body, d.Code);
        TickDetailText = body;
        return;
    case ReplyRoute::StockQuote:
        // A quote that is not one fails on its first book value, before the board changes.
        ParsePublicData(d.Tag + kCrLf + body, d.Code);
        return;
    case ReplyRoute::StockTimeShare:
    case ReplyRoute::StockKLine:
    case ReplyRoute::StockMinuteKLine:
    case ReplyRoute::StockMinute1:
        // The series are replaced whole: only an answer of their shape may do it.
        if (HoldsPublicSeries(d.Route, reply.Body))
            ParsePublicData(d.Tag + kCrLf + body, d.Code);
        return;
    case ReplyRoute::MakerTimeShare:
        // An answer the walk stores no minute from (its first line is none, or a lone minute 0)
        // stays untagged and replaces nothing shown.
        if (reply.Ok && HoldsTimeShareLine(reply.Body))
            body = d.Tag + kCrLf + body;
        ParseServerData(body, StkLabel);
        RefreshQuote();
        return;
    case ReplyRoute::MakerKLine:
        // Likewise an answer with a line that is no bar: the merge with the history would date
        // it by that line, and the reader would throw on it.
        if (reply.Ok && HoldsBarLine(reply.Body)) {
            Tcpdata* data = store();
            const QString merged =
                data != nullptr
                    ? data->MergeHistory(StkLabel, StkLabel + MakerPeriodSuffix(state.Period), body)
                    : body;
            body = d.Tag + kCrLf + merged;
        }
        ParseServerData(body, StkLabel);
        return;
    }
}
