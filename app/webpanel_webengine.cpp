// The web panel on Qt WebEngine: the view is made at the first navigation and fills the host
// from a window of its own.

#include "webpanel.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Pages must not stop the terminal with script dialogs nor fill its output with console lines.
class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

// The view lives in a window of its own, embedded in the host as a native child window: a web
// view switches the window it sits in to composition through OpenGL for good, and the main
// window would then compose its whole surface at every step of the ticker.
class WebEnginePanel : public QObject, public WebPanel {
public:
    explicit WebEnginePanel(QWidget* host) : m_host(host) {}
    // The page's window goes before its container, which would delete the window under it.
    ~WebEnginePanel() override {
        delete m_window;
        delete m_container;
    }

    void navigate(const QString& url) override {
        m_url = url;
        if (m_view)
            m_view->load(QUrl::fromUserInput(url));
        else
            makeView(url);
    }

    QString url() const override { return m_url; }

    bool back() override {
        if (!m_view || !m_view->history()->canGoBack())
            return false;
        m_url = m_view->history()->backItem().url().toString();
        m_view->back();
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && event->type() == QEvent::Resize && m_container)
            m_container->setGeometry(m_host->rect());
        return false;
    }

private:
    // Starting the browser costs time and memory, so it waits until a page is wanted. The page
    // loads before the window is made, so the window is made for composition from the start;
    // made earlier, it would be made anew outside its container.
    void makeView(const QString& url) {
        if (!m_host)
            return;
        // Created first among the host's children, so deleted before the container with them.
        m_window = new QWidget(m_host, Qt::Window | Qt::FramelessWindowHint);
        m_view = new QWebEngineView(m_window);
        m_view->setPage(new QuietPage(m_view));
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_view->load(QUrl::fromUserInput(url));
        m_window->resize(m_host->size());
        m_window->winId();
        m_container = QWidget::createWindowContainer(m_window->windowHandle(), m_host);
        m_container->setGeometry(m_host->rect());
        m_host->installEventFilter(this);
        m_container->show();
        m_window->show();
    }

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_container;
    QPointer<QWebEngineView> m_view;
    QString m_url;
};

} // namespace

WebPanelFactory DefaultWebPanelFactory() {
    return [](QWidget* host) { return std::make_unique<WebEnginePanel>(host); };
}

void PrepareWebPanelBeforeApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Chromium will not run its sandbox as root; for anyone else it stays on.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
}
