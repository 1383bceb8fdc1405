// The chart's tests need a widget application (offscreen under ctest) for the control, its
// timers, sockets and event loops.
#include <gtest/gtest.h>

#include <ctime>

#include <QApplication>
#include <QtGlobal>

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
