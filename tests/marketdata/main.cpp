// The store's tests need an application object for timers, sockets and event loops.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ctime>

#include <QtGlobal>

int main(int argc, char** argv) {
    // Server clocks are read in the terminal's own zone, also when run outside ctest.
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
