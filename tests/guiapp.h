#pragma once

#include <QGuiApplication>

// Creates the application object that fonts and text drawing need, once per test program.
// It lives until the process ends.
inline void EnsureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
