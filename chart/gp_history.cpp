// The past-day time-share request of the history window's chart and its answer.
#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chart/parse_text.h"
#include "chart/timeshareformulas.h"
#include "marketdata/imgss.h"

void TGP::RequestHistoryTimeShare(const QString& code, const QString& day,
                                  const QString& prevClose) {
    // Read first, so a close that is no number leaves the chart as it was.
    const float close = ToSingle(Number(prevClose.toUtf8()));
    StkLabel = code;
    BoardInfo.PrevClosePrice = close;
    FsLowerPane->SetFormula(MacdFormula());
    if (Timgsl* host = StoreHost())
        FsServer = host->DataStore().DataServer;
    HistoryDay = day;
    HttpGetAsync(
        HistoryTimeShareUrl(FsServer, code, day, MakerTimeStamp(QDateTime::currentDateTime())));
}

void TGP::TimeShareReceived(const QString& body) {
    if (body.isEmpty()) {
        ClearChartData();
        return;
    }
    ParseServerData(QStringLiteral("fsdata\r\n") + body, StkLabel);
}
