// The main window's requests to the account and information servers, the server probe and the
// presence heartbeat.

#include "mainwindow.h"

#include <algorithm>

#include <QLabel>
#include <QTimer>

#include "app/feeds.h"
#include "app/login.h"
#include "marketdata/asyncget.h"
#include "marketdata/indyhttp.h"
#include "platform/delphi.h"

namespace {

const QString kOnlineCaption = QStringLiteral("当前在线人数：");
const QString kUrlListFile = QStringLiteral("urllist.txt");
const QString kAlive = QStringLiteral("ok");

} // namespace

QString TForm1::HttpGetSync(const QString& url) {
    Tindyhttp http(SyncGetTimeoutSeconds);
    return http.GetUrl(url);
}

void TForm1::HttpGetAsync(const QString& url) {
    if (DebugMode && DebugUrls)
        DebugUrls->AddUrl(url, kUrlListFile);
    hc1->Get(url);
}

void TForm1::rdr1DataReceived(const AsyncReply& reply) {
    // A request that got no answer, or an error page, changes nothing.
    if (!reply.Ok)
        return;
    const QString& path = reply.Request.FileName;
    if (path == FeedPath(Feed::Brand)) {
        ParseBrandNews(QString::fromUtf8(reply.Body));
    } else if (path == FeedPath(Feed::Live)) {
        ParseLiveNews(QString::fromUtf8(reply.Body));
    } else if (path == FeedPath(Feed::Calendar)) {
        StoreCalendar(QString::fromUtf8(reply.Body));
    } else if (path == u"/weiboshow/index.php") {
        ParseBroadcast(reply.Body);
    } else if (path == u"/curronline") {
        lbonline->setText(kOnlineCaption % QString::fromUtf8(reply.Body));
        repaint();
    }
}

void TForm1::ProbeServers() {
    if (TrimBlanks(HttpGetSync(u"http://" % AccountServer % u"/")) == kAlive)
        return;
    const qint64 doubled = 2 * static_cast<qint64>(tm_server->interval());
    tm_server->setInterval(static_cast<int>(std::min<qint64>(doubled, kMaxHeartbeatMs)));
    // A set-up that stopped early has no list: the current server is all there is.
    if (!AccountServers)
        return;
    for (int i = 0; i < AccountServers->Count(); ++i) {
        const QString address = AccountServers->Strings(i);
        try {
            if (TrimBlanks(HttpGetSync(u"http://" % address % u"/")) == kAlive) {
                AccountServer = address;
                return;
            }
        } catch (const std::exception&) {
            // The next address is tried.
        }
    }
}

void TForm1::tm_serverTimer() {
    tm_server->stop();
    if (AccountServer.isEmpty()) {
        tm_server->start();
        return;
    }
    HttpGetAsync(u"http://" % InfoServer % u"/curronline?phone=" % UrlEncode(UserPhone, false));
    if (HeartbeatOn)
        tm_server->start();
}
