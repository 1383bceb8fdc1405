#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include "app/webpanel.h"

#ifdef TALVERO_HAS_WEBENGINE
#include <QWebEngineView>

#include "peer.h"
#endif

namespace {

// The browser is costly to start, so the default panel leaves its host empty until a page is
// wanted; this case navigates nowhere, so no browser starts.
TEST(WebPanelTest, DefaultPanelMakesNothingBeforeTheFirstNavigation) {
    QWidget host;
    const auto panel = DefaultWebPanelFactory()(&host);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(host.findChildren<QObject*>().isEmpty());
    EXPECT_EQ(panel->url(), QString());
}

// A host destroyed before the first page: the panel keeps the address and opens no window of
// its own in the host's place.
TEST(WebPanelTest, NavigatingAfterTheHostIsGoneOpensNoWindow) {
    auto host = std::make_unique<QWidget>();
    const auto panel = DefaultWebPanelFactory()(host.get());
    host.reset();
    const auto windowsBefore = QApplication::topLevelWidgets().size();

    const QString address = QStringLiteral("http://127.0.0.1:1/news.html");
    panel->navigate(address);

    EXPECT_EQ(panel->url(), address);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

#ifdef TALVERO_HAS_WEBENGINE
// The browser on the loopback peer's site pages: back() returns to the page before, and from the
// first page it has nowhere to go. The view sits in a window of its own: in the host's window it
// used to switch that whole window to composition through OpenGL for good, and each ticker step
// then composed all of it (scripts/measure-idle-cpu measures the cost on a real display).
TEST(WebPanelTest, TheBrowserGoesBackAndKeepsOutOfTheHostsWindow) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the browser's own library frees with a size it did not allocate with";
#endif
    peer::Peer peer;
    const QString site = u"http://127.0.0.1:" + QString::number(peer.Start());
    QWidget window;
    window.resize(640, 480);
    auto* host = new QWidget(&window);
    host->setGeometry(0, 30, 640, 450);
    window.show();
    const auto panel = DefaultWebPanelFactory()(host);
    QWebEngineView* view = nullptr;
    const auto showsPage = [&](const QString& title) {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            view = host->findChild<QWebEngineView*>();
            if (view != nullptr && view->title() == title)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return false;
    };
    const struct {
        const char* path;
        const char* title;
    } pages[] = {{"/news/calendar/", "财经日历"}, {"/company/culture/", "公司介绍"}};
    for (const auto& page : pages) {
        panel->navigate(site + QString::fromUtf8(page.path));
        ASSERT_TRUE(showsPage(QString::fromUtf8(page.title))) << page.path;
    }
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(view->window(), &window);

    ASSERT_TRUE(panel->back());
    EXPECT_EQ(panel->url(), site + QString::fromUtf8(pages[0].path));
    EXPECT_TRUE(showsPage(QString::fromUtf8(pages[0].title)));
    EXPECT_FALSE(panel->back());
    EXPECT_EQ(panel->url(), site + QString::fromUtf8(pages[0].path));
}
#endif

} // namespace
