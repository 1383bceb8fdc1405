// Saves pictures of a quote list for a person to look at:
//   gplist_screenshot [synthetic.png [peer.png]]
// The first is filled with synthetic records, the second from the loopback peer's market
// through the store's quote-list poll.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>

#include "marketdata/gplist.h"
#include "marketdata/gplistfixtures.h"
#include "marketdata/imgss.h"
#include "peer/peer.h"

namespace {

// Pending events are processed first, so layout and painting are finished before the widget is
// grabbed. A failed write prints the path and returns false.
bool save(QWidget& widget, const QString& path) {
    QApplication::processEvents();
    if (widget.grab().toImage().save(path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// One line is made for each code of the whole select group. The previous close grows by 397 per
// row, and the last price moves by -3% to +3% with i % 7. For example, row 0 gives prev 10 and
// last 9.7, and row 5 shows a last price of "0".
bool syntheticList(const QString& path) {
    const QStringList codes =
        groupCodes(QString(), GroupUse::Select).split(u',', Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const double prev = 10 + 397.0 * static_cast<double>(i);
        const double last = prev * (1 + (static_cast<double>(i % 7) - 3) / 100);
        lines.append(quoteLine({codes[i], u"品种" + codes[i], QString::number(prev * 1.001),
                                QString::number(prev), i == 5 ? u"0"_qs : QString::number(last),
                                QString::number(last * 1.01), QString::number(prev * 0.98)}));
    }
    const QString text = quoteLines(lines);
    // The lookup returns the same text for every request, so this panel never asks the store.
    TGPLIST list(nullptr, [&text](const QString&) { return text; });
    list.SetColor(Colors::Black);
    list.resize(900, 520);
    list.show();
    list.SelectGroup();
    list.ListBox->SetItemIndex(2);
    list.SortByColumn(200); // 涨幅 ascending
    list.ListBox->SetItemIndex(3);
    return save(list, path);
}

bool peerList(const QString& path) {
    QTemporaryDir work; // the store writes its cache under data/ of the working folder
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return false;
    peer::Peer server;
    if (server.Start() < 0) {
        std::fprintf(stderr, "the peer cannot listen\n");
        return false;
    }
    Timgsl host;
    // SetStoreHost hands back the host it replaces, and that host is restored before the function
    // returns.
    Timgsl* const previous = SetStoreHost(&host);
    host.DataStore().ListServer = QString::fromStdString(server.Address());
    host.DataStore().RequestQuoteList();
    QElapsedTimer waited;
    waited.start();
    // The loop waits at most 10 seconds, in 50 ms slices of event processing, for the peer's list
    // to fill the store.
    while (host.DataStore().ItemCount == 0 && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    TGPLIST list; // reads the store host's quote lines
    list.SetColor(Colors::Black);
    list.resize(900, 520);
    list.show();
    list.SelectGroup();
    // The picture is saved only if items arrived. An empty store makes the run fail.
    const bool ok = host.DataStore().ItemCount > 0 && save(list, path);
    SetStoreHost(previous);
    server.Stop();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString cwd = QDir::currentPath();
    // The paths are made absolute below, before peerList moves the current folder into a temporary
    // one.
    const QString synthetic = argc > 1 ? QString::fromLocal8Bit(argv[1]) : cwd + u"/gplist.png";
    const QString fromPeer = argc > 2 ? QString::fromLocal8Bit(argv[2]) : cwd + u"/gplist-peer.png";
    // The && skips the peer picture when the synthetic picture could not be written.
    const bool ok = syntheticList(QFileInfo(synthetic).absoluteFilePath()) &&
                    peerList(QFileInfo(fromPeer).absoluteFilePath());
    return ok ? 0 : 1;
}
