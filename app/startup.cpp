/*
 * Starts the program once the launcher word is given as the first argument. RunProgram builds the
 * application, installs the message sink and reads the title, caption and splash switch from the
 * settings archive. It then hands over to RunStarted, which loads the icon, keeps a second copy
 * from running, makes the forms, may show the splash and runs the message loop. Exceptions from
 * RunStarted are reported and end the program with code 1.
 */
#include "startup.h"

#include <QApplication>
#include <QPixmap>

#include "app/boxsink.h"
#include "app/buildsettings.h"
#include "app/forms.h"
#include "app/localfiles.h"
#include "app/mainwindow.h"
#include "app/qttranslations.h"
#include "app/singleinstance.h"
#include "app/splash.h"
#include "app/webpanel.h"
#include "app/zipentry.h"
#include "marketdata/imgss.h"

bool IsLauncherWord(const char* argument) {
    // A null argument is never the launcher word; otherwise the argument is decoded from the local
    // 8-bit encoding and compared whole.
    return argument && QString::fromLocal8Bit(argument) == LauncherWord();
}

StartSettings ReadStartSettings(const QString& archivePath, const QByteArray& password) {
    StartSettings settings;
    try {
        const StringList lines = LinesFromUtf8(
            ExtractZipEntryBytes(archivePath, password, QStringLiteral("setting.plx")));
        // The title is set before the lines are indexed, and the catch clears it, so an empty
        // title marks a read that failed while any fields assigned before the throw keep their
        // values.
        settings.ApplicationTitle = QStringLiteral("Talvero操盘手软件");
        settings.SplashSwitch = lines[10];
        settings.StartCaption = lines[0];
    } catch (const std::exception&) {
        settings.ApplicationTitle.clear();
    }
    return settings;
}

QIcon LoadStartIcon(const QString& archivePath, const QByteArray& password) {
    const QByteArray bytes = ExtractZipEntryBytes(archivePath, password, QStringLiteral("ico.ico"));
    QPixmap pixmap;
    if (!pixmap.loadFromData(bytes, "ICO"))
        return QIcon();
    return QIcon(pixmap);
}

namespace {

// Everything after the application exists: icon, single instance, forms, splash, message loop.
int RunStarted(const StartSettings& start) {
    // Cleared first, so a load that throws leaves the application without an icon.
    QApplication::setWindowIcon(QIcon());
    try {
        QApplication::setWindowIcon(LoadStartIcon(kSettingsArchive, ArchivePassword()));
    } catch (const std::exception& error) {
        // Any failure to take the icon out stops the start, not only a damaged archive.
        Messages().ShowMessage(QStringLiteral("无法读取程序设置 ") % kSettingsArchive %
                               QStringLiteral("，程序将退出。\n") %
                               QString::fromUtf8(error.what()));
        return 1;
    }

    // A second copy asks the running one to come forward and exits with code 0, before any form is
    // made.
    SingleInstance instance;
    if (!instance.Acquire()) {
        instance.AskFirstToComeForward(QCoreApplication::applicationFilePath());
        return 0;
    }

    ProgramFormSet forms;
    TForm1& form = forms.Form1();
    QObject::connect(&instance, &SingleInstance::ComeForwardRequested, &form,
                     [&form] { Guarded([&form] { form.ComeForward(); }); });
    form.setWindowTitle(start.StartCaption);

    // The splash blocks here until it is freed, before the main form is shown.
    if (ShouldShowSplash(start.SplashSwitch))
        RunSplash();

    int code = 0;
    // The message loop only starts when no termination was requested by then; otherwise the exit
    // code stays 0.
    if (!TerminateRequested()) {
        form.show();
        code = QApplication::exec();
    }
    return code;
}

} // namespace

int RunProgram(int argc, char** argv) {
    // With no argument a null is passed, so a bare start exits with code 0 without making the
    // application.
    if (!IsLauncherWord(argc > 1 ? argv[1] : nullptr))
        return 0;

    // Must run before the QApplication is constructed.
    PrepareWebPanelBeforeApplication();
    QApplication app(argc, argv);
    const QtChineseTexts qtTexts;
    BoxMessageSink boxes;
    ScopedMessageSink sink(&boxes);

    const StartSettings start = ReadStartSettings(kSettingsArchive, ArchivePassword());
    SetApplicationTitle(start.ApplicationTitle);

    // A failure of the start is reported and ends the program with code 1; left to leave main,
    // it would end it through std::terminate (SIGABRT).
    try {
        return RunStarted(start);
    } catch (const std::exception& error) {
        Messages().Report(QStringLiteral("程序启动失败：") % QString::fromUtf8(error.what()));
    }
    return 1;
}
