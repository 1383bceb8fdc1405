// The peer's account and online-count routes, asked over loopback HTTP.
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "peer.h"

namespace {

// Reply of one loopback request, as status and body.
struct Answer {
    int Status = 0; // 0 when no answer came
    std::string Body;
};

// Each test gets a new peer, so login state such as the online set never carries over between
// tests. SetUp's ASSERT stops the test when Start gives no port.
class AccountRoutes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GT(m_peer.Start(), 0); }

    // Opens a new client for each call. When no reply comes, the default Answer with status 0
    // tells a transport failure apart from any HTTP status.
    Answer get(const std::string& target) {
        httplib::Client client("127.0.0.1", m_peer.Port());
        const auto result = client.Get(target);
        return result ? Answer{result->status, result->body} : Answer{};
    }

    peer::Peer m_peer;
};

// Reused by the SMS test, where Query holds that route's parameters.
struct LoginCase {
    const char* Name;
    const char* Query;
    const char* Expected;
};

TEST_F(AccountRoutes, LoginChecksPhoneAndPassword) {
    // A login succeeds only with exactly eleven ASCII digits as the phone and a non-empty
    // password. Refusals still answer 200 with "nodata". The percent-encoded case succeeds, so the
    // peer decodes the query before it checks it.
    const LoginCase cases[] = {
        {"demo login", "sdate=x&phone=13800138000&pass=demo&date=250101120000", "1,demo"},
        {"encoded phone and password", "phone=%31%33%38%30%30%31%33%38%30%30%30&pass=%E5%AF%86",
         "1,demo"},
        {"ten digits", "phone=1380013800&pass=demo", "nodata"},
        {"twelve digits", "phone=138001380001&pass=demo", "nodata"},
        {"a letter", "phone=1380013800a&pass=demo", "nodata"},
        {"ten digits and a blank", "phone=1380013800%20&pass=demo", "nodata"},
        // Eight digits and the three UTF-8 bytes of a full-width zero: eleven bytes.
        {"full-width digit", "phone=13800138%EF%BC%90&pass=demo", "nodata"},
        {"empty password", "phone=13800138000&pass=", "nodata"},
        {"no password", "phone=13800138000", "nodata"},
        {"no phone", "pass=demo", "nodata"},
    };
    for (const LoginCase& c : cases) {
        const Answer answer = get(std::string("/do_login?") + c.Query);
        EXPECT_EQ(answer.Status, 200) << c.Name;
        EXPECT_EQ(answer.Body, c.Expected) << c.Name;
    }
}

// An SMS request is "ok" only with a valid phone and a non-empty code. Otherwise the body is
// empty, still with status 200.
TEST_F(AccountRoutes, SmsNeedsPhoneAndCode) {
    const LoginCase cases[] = {
        {"phone and code", "phone=13800138000&yzm=1234", "ok"},
        {"no code", "phone=13800138000&yzm=", ""},
        {"short phone", "phone=138&yzm=1234", ""},
    };
    for (const LoginCase& c : cases)
        EXPECT_EQ(get(std::string("/sendsms?") + c.Query).Body, c.Expected) << c.Name;
    // Registration answers "ok" whatever parameters it gets.
    EXPECT_EQ(get("/do_reg?phone=13800138000&yzm=1234&fengs=&plexora=x").Body, "ok");
}

// Routes match whole paths: "/listgjs" is served by another route with 200 and a different body.
// Unknown paths and "//" get 404.
TEST_F(AccountRoutes, RootProbeAnswersOnlyTheRoot) {
    EXPECT_EQ(get("/").Body, "ok");
    const Answer list = get("/listgjs");
    EXPECT_EQ(list.Status, 200);
    EXPECT_NE(list.Body, "ok");
    EXPECT_EQ(get("/no-such-path").Status, 404);
    EXPECT_EQ(get("//").Status, 404);
}

// With nobody logged in the count is 1. Two logins from one phone count once, since the phones are
// kept in a set. The nine-digit phone and the empty password are refused, so only the second good
// phone raises the count to 2.
TEST_F(AccountRoutes, OnlineCountsDistinctSuccessfulPhones) {
    EXPECT_EQ(get("/curronline?phone=13800138000").Body, "1");
    get("/do_login?phone=13800138000&pass=a");
    get("/do_login?phone=13800138000&pass=b");
    EXPECT_EQ(get("/curronline?phone=13800138000").Body, "1");
    get("/do_login?phone=13900139000&pass=a");
    get("/do_login?phone=139001390&pass=a");
    get("/do_login?phone=13700137000&pass=");
    EXPECT_EQ(get("/curronline?phone=13800138000").Body, "2");
}

// Rules added to the peer are answered before its routes: a served body, a failing status, or an
// empty body that still comes with 200.
TEST_F(AccountRoutes, PathRulesOverrideAccountAnswers) {
    m_peer.AddRule(peer::Serve("/do_login", "otherlogin"));
    m_peer.AddRule(peer::Fail("/curronline", 500));
    m_peer.AddRule(peer::Serve("/sendsms", ""));
    EXPECT_EQ(get("/do_login?phone=13800138000&pass=demo").Body, "otherlogin");
    EXPECT_EQ(get("/curronline?phone=13800138000").Status, 500);
    EXPECT_EQ(get("/sendsms?phone=13800138000&yzm=1").Body, "");
    m_peer.ClearRules();
    m_peer.AddRule(peer::Serve("/do_login", ""));
    const Answer empty = get("/do_login?phone=13800138000&pass=demo");
    EXPECT_EQ(empty.Status, 200);
    EXPECT_EQ(empty.Body, "");
    // The overridden logins counted nobody.
    m_peer.ClearRules();
    // Logins answered by a rule never reached the login route, so the set is still empty and the
    // count is the floor of 1.
    EXPECT_EQ(get("/curronline?phone=13800138000").Body, "1");
}

// DeadServer gives a loopback address where a connection fails. The two-second connect timeout
// bounds how long the check can wait.
TEST(DeadServer, NobodyAnswers) {
    const peer::DeadServer dead;
    const std::string address = dead.Address();
    ASSERT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
    const int port = std::stoi(address.substr(address.find(':') + 1));
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2);
    const auto result = client.Get("/");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error(), httplib::Error::Connection);
}

} // namespace
