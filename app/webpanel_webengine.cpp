// The web panel on Qt WebEngine: the view is made at the first navigation and fills the host.

#include "webpanel.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QUrl>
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

class WebEnginePanel : public QObject, public WebPanel {
public:
    explicit WebEnginePanel(QWidget* host) : m_host(host) {}
    ~WebEnginePanel() override { delete m_view; }

    void navigate(const QString& url) override {
        m_url = url;
        if (!m_view && !makeView())
            return;
        m_view->load(QUrl::fromUserInput(url));
    }

    QString url() const override { return m_url; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_host && event->type() == QEvent::Resize && m_view)
            m_view->setGeometry(m_host->rect());
        return false;
    }

private:
    // Starting the browser costs time and memory, so it waits until a page is wanted.
    bool makeView() {
        if (!m_host)
            return false;
        m_view = new QWebEngineView(m_host);
        m_view->setPage(new QuietPage(m_view));
        m_view->setGeometry(m_host->rect());
        m_host->installEventFilter(this);
        m_view->show();
        return true;
    }

    QPointer<QWidget> m_host;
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
