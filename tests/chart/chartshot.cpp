// Saves pictures of the chart for a person to look at, from the loopback peer's data:
//   chartshot [folder]   (default: the folder of this program)
// chart-kline.png: a maker instrument's day K-line with the built-in windows; chart-fs.png: its
// time-share with the board and its ticks; chart-fs-cursor.png and chart-kline-cursor.png: the
// same with the crosshair on a minute and on a bar; chart-stock.png: a stock's week K-line;
// chart-stock-fs.png: its time-share with the five-level book and the crosshair.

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
    chart.RefreshQuote();
    WaitFor([&chart] { return !chart.TickList.empty(); });
    chart.Paint();
    QApplication::processEvents();
    bool ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-fs.png")));
    // The crosshair over a minute of the morning, a third down the price pane.
    chart.CursorX = chart.ChartWidth / 3;
    chart.CursorY = chart.FsPriceHeight / 3;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-fs-cursor.png"))) && ok;
    chart.SetShowCursor(false);

    chart.ShowFs = false;
    chart.SetZhouQi(TWeekStyle::wsDay);
    // The first answer shows the recent bars while the store fetches the history; the second
    // one is merged with it.
    WaitFor([&] { return QFile::exists(Tcpdata::HistoryCachePath(code.toUtf8() + "d1")); });
    chart.SetZhouQi(TWeekStyle::wsDay);
    WaitFor([&chart] { return chart.KLineData->BarCount() > 150; });
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-kline.png"))) && ok;
    // The crosshair on a bar two thirds across, at the middle of the price window.
    chart.CursorX = chart.ChartWidth * 2 / 3;
    chart.CursorY = chart.WindowHeights[0] / 2;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-kline-cursor.png"))) && ok;
    chart.SetShowCursor(false);

    chart.SetZhouQi(TWeekStyle::wsWeek);
    chart.SetStock(QStringLiteral("浦发银行"), QStringLiteral("600000"), 1, QStringLiteral("0904"),
                   7.55F, 7.65F, 7.81F, 7.45F, 7.61F);
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-stock.png"))) && ok;
    chart.SetShowFs(true);
    WaitFor([&chart] { return chart.FsPricePane->BarCount() > 0; });
    chart.RefreshQuote();
    WaitFor([&chart] { return !chart.TickList.empty(); });
    chart.CursorX = chart.ChartWidth / 4;
    chart.CursorY = chart.FsPriceHeight / 2;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-stock-fs.png"))) && ok;
    SetStoreHost(nullptr);
    std::printf("chartshot: pictures in %s\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
