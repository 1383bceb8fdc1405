#include "forms.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/mainwindow.h"
#include "chart/fsshow.h"
#include "formula/iconsource.h"
#include "marketdata/imgss.h"

namespace {
QString g_title;
bool g_terminate = false;
} // namespace

ProgramForms& Forms() {
    static ProgramForms forms;
    return forms;
}

ProgramFormSet::ProgramFormSet() {
    m_form1 = std::make_unique<TForm1>();
    Forms().Form1 = m_form1.get();
    m_imgsl = std::make_unique<Timgsl>();
    SetStoreHost(m_imgsl.get());
    // The pictures of DRAWICON and of the signal marks come from the host's image list.
    SetIconSource([host = m_imgsl.get()](int index) { return host->ImageList1().value(index); });
    m_flsfs = std::make_unique<Tflsfs>(m_form1.get());
    SetHistoryWindow(m_flsfs.get());
}

ProgramFormSet::~ProgramFormSet() {
    SetHistoryWindow(nullptr);
    m_flsfs.reset();
    SetIconSource({});
    SetStoreHost(nullptr);
    m_imgsl.reset();
    Forms().Form1 = nullptr;
    m_form1.reset();
}

void SetApplicationTitle(const QString& title) {
    // Kept out of Qt's display name, which Qt would append to the caption of every window.
    g_title = title;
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

void CancelTerminate() {
    g_terminate = false;
}
