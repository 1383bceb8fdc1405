#include "splash.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgSplash(new QLabel(this)) {
    setFixedSize(kSplashWidth, kSplashHeight);
    imgSplash->setGeometry(0, 0, kSplashWidth, kSplashHeight);
    imgSplash->setScaledContents(true);
    imgSplash->setPixmap(QPixmap(QStringLiteral(":/art/splash.png")));
    setWindowOpacity(0.0);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(kSplashWidth / 2, kSplashHeight / 2));
    }
}

// Each step waits, then raises the opacity by 2/255 and handles pending events, so the window
// repaints even though the loop blocks the event loop.
void TfrmSplash::SplashFadeStep() {
    QThread::msleep(kSplashFadeStepMs);
    m_alpha = static_cast<std::uint8_t>(m_alpha + 2);
    setWindowOpacity(m_alpha / 255.0);
    QCoreApplication::processEvents();
}

void TfrmSplash::StopBlending() {
    setWindowOpacity(1.0);
}

bool ShouldShowSplash(const QString& splashSwitch) {
    return splashSwitch != QLatin1String("nosplash");
}

// The first step runs before show, so the window appears at a low opacity rather than at zero. The
// remaining steps fade it in, and it then stays fully opaque for kSplashHoldMs.
void RunSplash() {
    TfrmSplash splash;
    splash.SplashFadeStep();
    splash.show();
    for (int i = 1; i < kSplashFadeSteps; ++i)
        splash.SplashFadeStep();
    splash.StopBlending();
    QCoreApplication::processEvents();
    QThread::msleep(kSplashHoldMs);
}
