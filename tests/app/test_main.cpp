#include <gtest/gtest.h>

#include <QApplication>

#include "app/buildsettings.h"
#include "app/webpanel.h"

// The tests run one application whose first argument is the launcher word, as the launcher
// starts the terminal; the main window checks it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QByteArray word = LauncherWord().toUtf8();
    static char* qtArgv[] = {argv[0], word.data(), nullptr};
    static int qtArgc = 2;
    PrepareWebPanelBeforeApplication();
    QApplication app(qtArgc, qtArgv);
    return RUN_ALL_TESTS();
}
