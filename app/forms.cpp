#include "forms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

namespace {
QString g_title;
bool g_terminate = false;
} // namespace

ProgramForms& Forms() {
    static ProgramForms forms;
    return forms;
}

void SetApplicationTitle(const QString& title) {
    g_title = title;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setApplicationDisplayName(title);
}

QString ApplicationTitle() {
    return g_title;
}

void RequestTerminate() {
    g_terminate = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TerminateRequested() {
    return g_terminate;
}
