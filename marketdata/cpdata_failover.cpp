// The store's blocking request with the switch between its two server pairs.
#include "marketdata/cpdata.h"

#include <cmath>

#include "marketdata/indyhttp.h"
#include "platform/daytime.h"
#include "platform/delphi.h"

namespace {
constexpr double kSecondsPerDay = 86400.0;
constexpr double kServerClockOffsetDays = 1.0 / 3; // the servers' clock runs 8 hours behind
} // namespace

QByteArray Tcpdata::SyncGetWithFailover(const QString& url, int timeoutSeconds, bool* ok) {
    double answerTime = 0;
    QByteArray body;
    {
        Tindyhttp http(timeoutSeconds);
        body = http.GetBytes(url);
        answerTime = http.ResponseDate;
        if (ok)
            *ok = !http.Failed();
    }
    if (answerTime != 0) {
        ServerTime = answerTime - kServerClockOffsetDays;
        // The first answer with a clock only sets the previous time: it never switches, even
        // when a failed request or a time-share build has already filled ServerDate.
        if (!m_serverClockKnown)
            PrevServerTime = ServerTime;
        m_serverClockKnown = true;
        const long long gap =
            Trunc64(std::floor(std::fabs(PrevServerTime - ServerTime) * kSecondsPerDay + 0.0005));
        if (gap > kFailoverGapSeconds) {
            const bool onA = ListServer == ListServerA;
            ListServer = onA ? ListServerB : ListServerA;
            DataServer = onA ? DataServerB : DataServerA;
        }
        PrevServerTime = ServerTime;
        // The local clock moves the server clock on from this answer.
        setClockBase();
    } else {
        ServerTime = NowDays();
        // The local time runs 8 hours ahead of the servers' clock: once an answer has dated the
        // clock, an undated one does not move it.
        if (m_serverClockKnown)
            m_clockTaken = ServerTime;
    }
    ServerDate = FormatDateTime(QStringLiteral("yyyymmdd"), DaysToDateTime(ServerTime));
    return body;
}
