// From the login answer to the working screen painted with the loopback peer's market: the
// product wait, the quote list, the main chart, four mini charts holding their minutes and one
// paint of the window at 1366 x 728. The anchor does the bare work the screen cannot avoid: the
// same five answers fetched from the same peer with the terminal's own clients (the quote list
// blocking, then the four time-shares at once) and one paint of the same window, already built.
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app/buildsettings.h"
#include "app/mainwindow.h"
#include "app/workfolder.h"
#include "bench/benchmain.h"
#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "marketdata/asyncget.h"
#include "marketdata/gplist.h"
#include "marketdata/indyhttp.h"
#include "marketdata/imgss.h"
#include "peer.h"

namespace {

const QSize kWindow(1366, 728);

// One working folder and one peer for the whole run.
struct Site {
    Site() {
        port = server.Start();
        QDir::setCurrent(dir.path());
        WorkFolderOptions options;
        options.Folder = dir.path();
        options.Port = port;
        options.Splash = false;
        ready = port > 0 && PrepareWorkFolder(options).isEmpty();
    }
    QString Address() const { return QStringLiteral("127.0.0.1:") + QString::number(port); }
    peer::Peer server;
    QTemporaryDir dir;
    int port = -1;
    bool ready = false;
};

Site& TheSite() {
    static Site site;
    return site;
}

bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// A store host and a shown main window, as they stand when the login answer arrives.
struct LoginPanel {
    LoginPanel() {
        SetStoreHost(&host);
        MainWindowEnvironment environment;
        environment.Arguments = {QStringLiteral("talvero"), LauncherWord()};
        environment.WebPanels = [](QWidget*) { return std::make_unique<RecordingWebPanel>(); };
        form = std::make_unique<TForm1>(environment);
        form->ProductWaitMs = 5;
        form->show();
        form->le_userphone->setText(QStringLiteral("13800138000"));
        form->le_phoneyz->setText(QStringLiteral("demo"));
    }
    ~LoginPanel() {
        form.reset();
        SetStoreHost(nullptr);
    }
    bool MiniChartsFilled() const {
        for (TGP* chart : form->MiniCharts())
            if (!chart || chart->FsPricePane->BarCount() == 0)
                return false;
        return true;
    }
    Timgsl host;
    std::unique_ptr<TForm1> form;
};

void BM_LoginAnswerToWorkingScreen(benchmark::State& state) {
    if (!TheSite().ready) {
        state.SkipWithError("no peer");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<LoginPanel>();
        state.ResumeTiming();
        panel->form->BuildWorkingScreen();
        panel->form->setGeometry(QRect(QPoint(0, 0), kWindow));
        if (!RunUntil([&] { return panel->MiniChartsFilled(); })) {
            state.SkipWithError("the mini charts stayed empty");
            return;
        }
        benchmark::DoNotOptimize(panel->form->grab());
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoginAnswerToWorkingScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Anchor_FetchesAndOnePaint(benchmark::State& state) {
    if (!TheSite().ready) {
        state.SkipWithError("no peer");
        return;
    }
    LoginPanel panel;
    panel.form->BuildWorkingScreen();
    panel.form->setGeometry(QRect(QPoint(0, 0), kWindow));
    RunUntil([&] { return panel.MiniChartsFilled(); });
    // The built screen stands still while the anchor runs: no poll, refresh or heartbeat.
    panel.host.hqjsq.stop();
    panel.form->tm_server->stop();
    panel.form->QuoteList->RefreshTimer->stop();
    panel.form->ProductList->RefreshTimer->stop();
    for (TGP* chart : panel.form->MiniCharts()) {
        chart->QuoteTimer.stop();
        chart->RequestTimer.stop();
    }
    QStringList codes;
    for (TGP* chart : panel.form->MiniCharts())
        codes << chart->StkLabel;
    const QString server = TheSite().Address();
    AsyncHttpGet client;
    int pending = 0;
    client.OnReply = [&pending](const AsyncReply& reply) {
        benchmark::DoNotOptimize(reply.Body);
        --pending;
    };
    for (auto _ : state) {
        Tindyhttp list(10);
        benchmark::DoNotOptimize(list.GetUrl(u"http://" + server + u"/listgjs"));
        pending = 4;
        for (const QString& code : codes)
            client.Get(MakerTimeShareUrl(server, code, QStringLiteral("260101000000")));
        RunUntil([&] { return pending == 0; });
        benchmark::DoNotOptimize(panel.form->grab());
    }
}
BENCHMARK(BM_Anchor_FetchesAndOnePaint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
