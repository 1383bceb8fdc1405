/*
 * A dialog holding one TGP chart that shows a history time-share for a code and date. ShowData
 * only stores the request and starts Timer1; when the timer fires it stops itself and passes the
 * stored values to the chart, so calls within LoadDelayMs collapse into the last one. A single
 * global pointer, set through SetHistoryWindow and cleared by the window's destructor, lets other
 * code find the open window.
 */
#include "chart/fsshow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "chart/gp.h"
#include "platform/messagesink.h"

namespace {
Tflsfs* g_window = nullptr;
} // namespace

Tflsfs::Tflsfs(QWidget* mainForm) : m_mainForm(mainForm) {
    setWindowTitle(QStringLiteral("历史分时数据"));
    resize(FormWidth, FormHeight);
    Timer1.setInterval(LoadDelayMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { Guarded([this] { Timer1Timer(); }); });
    FormCreate();
}

Tflsfs::~Tflsfs() {
    Timer1.stop();
    // Cleared only when the registered window is this one, so destroying another instance leaves
    // the registration alone.
    if (g_window == this)
        g_window = nullptr;
}

void Tflsfs::FormCreate() {
    HisChart = new TGP(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(HisChart);
    HisChart->Color = Colors::Black;
    HisChart->SetShowLeft(true);
    HisChart->SetShowTop(true);
    HisChart->SetShowRight(true);
    HisChart->SetShowBottom(true);
    HisChart->SetShowBoard(false);
    HisChart->SetShowMenu(false);
    HisChart->SetShowBar3d(false);
    HisChart->setVisible(true);
}

void Tflsfs::ShowData(const QString& code, const QString& date, const QString& prevClose) {
    // Each value is cut to MaxPendingText characters.
    PendingCode = code.left(MaxPendingText);
    PendingDate = date.left(MaxPendingText);
    PendingPrevClose = prevClose.left(MaxPendingText);
    Timer1.start();
}

void Tflsfs::Timer1Timer() {
    // Stopping first makes the timer fire once per ShowData.
    Timer1.stop();
    HisChart->RequestHistoryTimeShare(PendingCode, PendingDate, PendingPrevClose);
}

void Tflsfs::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, keep the current position. Only shows
    // made by the program centre the window on the main form, or on the primary screen when there
    // is no main form.
    if (event->spontaneous())
        return;
    QRect area;
    if (m_mainForm != nullptr)
        area = m_mainForm->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void Tflsfs::keyPressEvent(QKeyEvent* event) {
    // Alt+F4 is the window manager's; where none takes it, the window closes itself.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

Tflsfs* HistoryWindow() {
    return g_window;
}

Tflsfs* SetHistoryWindow(Tflsfs* window) {
    Tflsfs* previous = g_window;
    g_window = window;
    return previous;
}
