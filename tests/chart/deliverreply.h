#pragma once

#include <QByteArray>
#include <QString>

#include "chart/gp.h"
#include "marketdata/asyncget.h"

// Hands `body` to the chart's reply router as the connection hands it the answer to `url`: a
// status from 200 to 299 is a whole answer.
inline void DeliverReply(TGP& chart, const QString& url, const QByteArray& body, int status = 200) {
    AsyncReply reply;
    reply.Request = SplitRequestUrl(url);
    reply.Status = status;
    reply.Ok = status >= 200 && status <= 299;
    reply.Body = body;
    chart.QuoteDataReceived(reply);
}
