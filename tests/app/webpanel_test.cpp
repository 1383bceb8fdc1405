#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "app/webpanel.h"

namespace {

// The browser is costly to start, so the default panel leaves its host empty until a page is
// wanted; nothing here navigates, so no browser starts under the tests.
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

} // namespace
