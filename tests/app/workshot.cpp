// Saves pictures of the working screen after a login against the loopback peer, for a person to
// look at: the quote view with its news, calendar, ticker and a broadcast popup, the chart view
// and the product picker.
//   workshot [folder]   (default: the folder of this program)

#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QListWidget>
#include <QTemporaryDir>

#include "app/buildsettings.h"
#include "app/forms.h"
#include "app/mainwindow.h"
#include "app/popupnotifier.h"
#include "app/workfolder.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "peer.h"

namespace {

void RunFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QByteArray word = LauncherWord().toUtf8();
    static char* qtArgv[] = {argv[0], word.data(), nullptr};
    static int qtArgc = 2;
    QApplication app(qtArgc, qtArgv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QCoreApplication::applicationDirPath());
    peer::Peer server;
    const int port = server.Start();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    WorkFolderOptions options;
    options.Folder = work.path();
    options.Port = port;
    options.Splash = false;
    if (port < 0 || !PrepareWorkFolder(options).isEmpty()) {
        std::fprintf(stderr, "workshot: cannot prepare the working folder\n");
        return 1;
    }

    ProgramFormSet forms;
    TForm1& form = forms.Form1();
    form.show();
    form.le_userphone->setText(QStringLiteral("13800138000"));
    form.le_phoneyz->setText(QStringLiteral("demo"));
    form.Button1Click();
    if (!form.GP1) {
        std::fprintf(stderr, "workshot: the login did not build the working screen\n");
        return 1;
    }
    form.setGeometry(0, 0, 1366, 728);
    // The first picture shows the ticker on its way in, before any broadcast.
    form.Timer1->stop();
    RunFor(6000);
    // The popup is a window of its own: it is drawn into the picture where it stands.
    const auto shot = [&form] {
        QPixmap picture = form.grab();
        if (form.Notifier && form.Notifier->Visible()) {
            QPainter painter(&picture);
            TNotifierForm& popup = form.Notifier->Form();
            painter.drawPixmap(form.mapFromGlobal(popup.pos()), popup.grab());
        }
        return picture;
    };
    bool ok = shot().save(out.filePath(QStringLiteral("work-quotes.png")));
    form.Label4Click();
    form.Timer1->setInterval(10);
    form.Timer1->start();
    RunFor(1500);
    ok = shot().save(out.filePath(QStringLiteral("work-calendar.png"))) && ok;
    form.Label7Click();
    if (form.Notifier)
        form.Notifier->SetVisible(false);

    form.QuoteList->ListBox->SetItemIndex(1);
    form.GplDblClick();
    RunFor(3000);
    ok = form.grab().save(out.filePath(QStringLiteral("work-chart.png"))) && ok;

    form.ShowQuoteView(true);
    form.GP1->hide();
    form.FormKeyPress(QStringLiteral("G"));
    RunFor(500);
    ok = form.grab().save(out.filePath(QStringLiteral("work-picker.png"))) && ok;
    std::printf("%s %s\n", ok ? "saved in" : "could not save in", qPrintable(out.path()));
    server.Stop();
    return ok ? 0 : 1;
}
