// The peer's site pages and calendar feed, asked over loopback HTTP.
#include <ctime>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "peer.h"

namespace {

TEST(InformationRoutes, SitePagesAreHtmlAndTheCalendarIsDatedToday) {
    peer::Peer server;
    ASSERT_GT(server.Start(), 0);
    httplib::Client client("127.0.0.1", server.Port());

    // The navigation's site pages used to answer 404, which the web panel showed as an error.
    for (const char* target : {"/company/culture/", "/research/analysis/", "/activity/hot/",
                               "/knowledge/intro/", "/account/register/", "/p/index"}) {
        const auto page = client.Get(target);
        ASSERT_TRUE(page) << target;
        EXPECT_EQ(page->status, 200) << target;
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8") << target;
        EXPECT_NE(page->body.find("<html>"), std::string::npos) << target;
    }
    const auto missing = client.Get("/company");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    // The events used to be dated 2024-03-08 whatever the day.
    const std::time_t at = std::time(nullptr) + 8 * 3600;
    std::tm tm{};
    gmtime_r(&at, &tm);
    char today[16];
    std::strftime(today, sizeof today, "<date>%Y-%m-%d</date>", &tm);
    const auto calendar = client.Get("/news/newscj?x=1");
    ASSERT_TRUE(calendar);
    EXPECT_NE(calendar->body.find(today), std::string::npos) << calendar->body;
}

} // namespace
