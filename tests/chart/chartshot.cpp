// Saves pictures of the chart for a person to look at, from the loopback peer's data:
//   chartshot [folder]   (default: the folder of this program)
// chart-kline.png: a maker instrument's day K-line with the built-in windows; chart-fs.png: its
// time-share; chart-stock.png: a stock's week K-line.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "marketdata/imgss.h"
#include "peer.h"

namespace {

QString text(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(QDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath())
                       .absolutePath());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "chartshot: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QDir().mkdir(QStringLiteral("data"));

    peer::Peer server;
    if (server.Start() <= 0) {
        std::fprintf(stderr, "chartshot: the peer cannot start\n");
        return 1;
    }
    const QString address = QString::fromStdString(server.Address());
    SetPublicHosts(PublicHosts{address, address, address});
    Timgsl host;
    SetStoreHost(&host);
    Tcpdata& store = host.DataStore();
    store.ListServer = store.DataServer = address;
    store.RequestQuoteList();
    if (!WaitFor([&store] { return store.ItemCount > 0; }))
        return 1;

    TGP chart;
    chart.KLineServer = address;
    chart.resize(1366, 728);
    chart.show();
    const QuoteItem& item = store.Items[0];
    const QString code = text(item.FieldView(0));
    const auto f = [&item](int k) { return text(item.FieldView(k)).toFloat(); };
    chart.SetStock(text(item.FieldView(1)), code, 0, text(item.FieldView(33)), f(3), f(2), f(5),
                   f(6), f(4));
    WaitFor([&chart] { return chart.FsPricePane->BarCount() > 0; });
    QApplication::processEvents();
    bool ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-fs.png")));

    chart.ShowFs = false;
    chart.SetZhouQi(TWeekStyle::wsDay);
    // The first answer shows the recent bars while the store fetches the history; the second
    // one is merged with it.
    WaitFor([&] { return QFile::exists(Tcpdata::HistoryCachePath(code.toUtf8() + "d1")); });
    chart.SetZhouQi(TWeekStyle::wsDay);
    WaitFor([&chart] { return chart.KLineData->BarCount() > 150; });
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-kline.png"))) && ok;

    chart.SetZhouQi(TWeekStyle::wsWeek);
    chart.SetStock(QStringLiteral("浦发银行"), QStringLiteral("600000"), 1, QStringLiteral("0904"),
                   7.55F, 7.65F, 7.81F, 7.45F, 7.61F);
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-stock.png"))) && ok;
    SetStoreHost(nullptr);
    std::printf("chartshot: pictures in %s\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
