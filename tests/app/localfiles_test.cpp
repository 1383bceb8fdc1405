/*
 * Tests the helpers that read and write the program's local files and site settings: the debug
 * switch, the branch lines of a local plx file, the owner-only auto-login file, error file names,
 * server address overrides, and the built-in address layout. Most tests are pure calls on values.
 * The `PublicHostsInForce` fixture instead changes process-wide state: it moves the current
 * directory into a temporary folder so `LoadSiteSettings` reads the test's own servers file. It
 * saves the public hosts, default broker and market servers on construction and puts them back in
 * its destructor, so the next test starts from the same globals.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/localfiles.h"
#include "app/sitesettings.h"
#include "chart/chartrequests.h"
#include "marketdata/gplist.h"
#include "platform/codepage.h"

namespace {

// The text passes through a `StringList` first. It switches debug on only when, once trimmed, it
// is exactly lower-case "debug": " \tdebug\n\n" is on, while "Debug", "debugx" and "debug\nmore"
// are off.
TEST(DebugSwitch, WholeTrimmedTextMustBeDebug) {
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"debug", true},  {"debug\r\n", true}, {" \tdebug\n\n", true},
                 {"Debug", false}, {"DEBUG", false},    {"debug\nmore", false},
                 {"", false},      {"debugx", false},   {"de bug", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDebugText(StringList(QString::fromLatin1(c.text)).Text()), c.on);
    }
}

// The local plx holds three lines: branch name, company address and phone. A branch found in the
// site table (here `Branches[1]`) takes the table's phone over the file's "021-1". An unknown
// branch keeps all three lines from the file. The head office or an empty name falls back to the
// download page and hotline, with no edition text. Fewer than three lines gives no branch, the
// second site's home page and the hotline. Otherwise the edition text is the branch name followed
// by 分公司版.
TEST(Branch, LocalPlxBranchesAndFallbacks) {
    const SiteSettings site = BuiltInSiteSettings();
    const SiteSettings::Branch& shanghai = site.Branches[1];
    const QString url = QStringLiteral("http://branch.example/");
    const struct {
        const char* what;
        QByteArray localPlx;
        QString name, companyUrl, phone, edition;
    } cases[] = {
        {"table branch takes its number", ToAnsi(shanghai.Name + u"\r\n" + url + u"\r\n021-1"),
         shanghai.Name, url, shanghai.Phone, shanghai.Name + QStringLiteral("分公司版")},
        {"other branch keeps what it says", ToAnsi(QStringLiteral("火星\r\n") + url + u"\r\n9"),
         QStringLiteral("火星"), url, QStringLiteral("9"), QStringLiteral("火星分公司版")},
        {"head office", ToAnsi(QStringLiteral("总公司\r\n") + url + u"\r\n9"),
         QStringLiteral("总公司"), site.DownloadPage, site.Hotline, QString()},
        {"empty branch is the head office", (u"\r\n" + url + u"\r\n9").toLatin1(), QString(),
         site.DownloadPage, site.Hotline, QString()},
        {"one line", ToAnsi(shanghai.Name), QString(), site.SecondSiteHome, site.Hotline,
         QString()},
        {"two lines", ToAnsi(shanghai.Name + u"\n" + url), QString(), site.SecondSiteHome,
         site.Hotline, QString()},
        {"missing", QByteArray(), QString(), site.SecondSiteHome, site.Hotline, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BranchInfo info = ResolveBranch(c.localPlx, site);
        EXPECT_EQ(info.BranchName, c.name);
        EXPECT_EQ(info.CompanyUrl, c.companyUrl);
        EXPECT_EQ(info.ServicePhone, c.phone);
        EXPECT_EQ(BranchEditionText(info.BranchName), c.edition);
    }
}

TEST(AutoLogin, WrittenForTheOwnerOnly) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // The auto-login file is named relative to the current directory, so the test works inside a
    // temporary folder.
    QDir::setCurrent(dir.path());
    QFile old(kAutoLoginFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // An existing file that group and others can read must lose those bits when it is saved again.
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const bool saved = SaveAutoLogin(QStringLiteral(" 13800000000 "), QStringLiteral("pw \t"));
    const QFileDevice::Permissions permissions = QFileInfo(kAutoLoginFile).permissions();
    StringList lines;
    const bool loaded = lines.LoadFromFile(kAutoLoginFile);
    // The directory is restored before any assertion, because a failing ASSERT returns at once and
    // would leave the process in the deleted temporary folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(saved);
    EXPECT_EQ(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                             QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    ASSERT_TRUE(loaded);
    // Both fields are trimmed before saving: " 13800000000 " becomes "13800000000" and "pw \t"
    // becomes "pw".
    EXPECT_EQ(lines.Lines(), QList<QString>({QStringLiteral("13800000000"), QStringLiteral("pw")}));
}

TEST(ErrorFile, NamedByLocalTimeToTheMillisecond) {
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // The name is year, month, day, hour, minute, second and three-digit milliseconds, so 89 ms
    // gives "089".
    EXPECT_EQ(ErrorFileName(t), QStringLiteral("20260304050607089.txt"));
}

TEST(ServerSettings, OverridesReplaceOnlyValidAddresses) {
    const SiteSettings built = BuiltInSiteSettings();
    // Keys match in any letter case, and spaces around key and value are dropped. "accountN" sets
    // `AccountServers[N-1]`. The following are each rejected, leaving the built-in value: port 0,
    // port 70000, a host with a path, a value with no port, a value with no host, and a
    // 400-character host. A bracketed IPv6 host is accepted. Unknown keys change nothing.
    const SiteSettings s = ApplyServerOverrides(
        built, QStringLiteral("MainListServer=127.0.0.1:5088\n"
                              "maindataserver = 127.0.0.1:5089 \r\n"
                              "listservera=127.0.0.1:5001\n"
                              "secondlistserver=127.0.0.1:0\n"
                              "seconddataserver=127.0.0.1:70000\n"
                              "account1=host/path:81\n"
                              "account2=[::1]:8082\n"
                              "account8=backup.example:84\n"
                              "infoserver=nohostport\n"
                              "loginserver=:88\n"
                              "unknown=1.2.3.4:5\n") +
                   QStringLiteral("account3=") + QString(400, u'a') + QStringLiteral(":83\n"));
    EXPECT_EQ(s.Market.MainListServer, QStringLiteral("127.0.0.1:5088"));
    EXPECT_EQ(s.Market.MainDataServer, QStringLiteral("127.0.0.1:5089"));
    EXPECT_EQ(s.Market.ListServerA, QStringLiteral("127.0.0.1:5001"));
    EXPECT_EQ(s.Market.SecondListServer, built.Market.SecondListServer);
    EXPECT_EQ(s.Market.SecondDataServer, built.Market.SecondDataServer);
    EXPECT_EQ(s.Market.DataServerB, built.Market.DataServerB);
    EXPECT_EQ(s.AccountServers[0], built.AccountServers[0]);
    EXPECT_EQ(s.AccountServers[1], QStringLiteral("[::1]:8082"));
    EXPECT_EQ(s.AccountServers[2], built.AccountServers[2]);
    EXPECT_EQ(s.AccountServers[7], QStringLiteral("backup.example:84"));
    EXPECT_EQ(s.InfoServer, built.InfoServer);
    EXPECT_EQ(s.LoginServer, built.LoginServer);
}

TEST(ServerSettings, BuiltInAddressesShareTheMainHost) {
    const SiteSettings s = BuiltInSiteSettings();
    const QString main = s.Market.MainListServer.section(u':', 0, 0);
    // Accounts 1 to 4 sit on the main host at ports 81 to 84. Accounts 5 to 8 use the same ports
    // on other hosts. Login is on :88, and both the info server and the main data server are on
    // :89.
    const int ports[8] = {81, 82, 83, 84, 81, 82, 83, 84};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(IsHostPort(s.AccountServers[i]));
        EXPECT_TRUE(s.AccountServers[i].endsWith(u':' + QString::number(ports[i])));
        EXPECT_EQ(s.AccountServers[i].startsWith(main + u':'), i < 4);
    }
    EXPECT_EQ(s.LoginServer, main + QStringLiteral(":88"));
    EXPECT_EQ(s.InfoServer, main + QStringLiteral(":89"));
    EXPECT_EQ(s.Market.MainDataServer, main + QStringLiteral(":89"));
}

// Pair B, as the shown window sets it, stays on the second market host, only on other ports.
// Used to name a host of its own, so pair B left the host the store's defaults name.
TEST(ServerSettings, BuiltInMarketServersOnTheirHosts) {
    // Pair A, pair B and the main pair must use three different hosts.
    const MarketServers m = BuiltInSiteSettings().Market;
    const auto host = [](const QString& address) { return address.section(u':', 0, 0); };
    const QString first = host(m.ListServerA);
    const QString second = host(m.ListServerB);
    const QString main = host(m.MainListServer);
    EXPECT_NE(first, second);
    EXPECT_NE(main, first);
    EXPECT_NE(main, second);
    const struct {
        const char* what;
        QString address;
        QString host;
        int port;
    } cases[] = {
        {"pair A list", m.ListServerA, first, 3203},
        {"pair A data", m.DataServerA, first, 83},
        {"pair B list", m.ListServerB, second, 3203},
        {"pair B data", m.DataServerB, second, 83},
        {"main list", m.MainListServer, main, 88},
        {"main data", m.MainDataServer, main, 89},
        {"second list", m.SecondListServer, second, 88},
        {"second data", m.SecondDataServer, second, 89},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing as standard strings makes gtest print both addresses when they differ.
        EXPECT_EQ(c.address.toStdString(),
                  QString(c.host + u':' + QString::number(c.port)).toStdString());
    }
}

} // namespace

namespace {

// The public hosts, the default broker and the market servers in force, put back at the end.
class PublicHostsInForce : public ::testing::Test {
protected:
    // The globals are captured before the directory changes. `m_dir` is declared first, so it
    // already exists when the body moves into it.
    PublicHostsInForce()
        : m_hosts(CurrentPublicHosts()), m_broker(defaultBrokerHost()),
          m_market(CurrentMarketServers()), m_previousDir(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
    }
    // The directory is restored before the globals. The temporary folder is removed only after
    // this body, when the process is no longer inside it.
    ~PublicHostsInForce() override {
        QDir::setCurrent(m_previousDir);
        SetPublicHosts(m_hosts);
        SetDefaultBrokerHost(m_broker);
        SetMarketServers(m_market);
    }
    // The file is closed when `file` goes out of scope, so its text is on disk before a later load
    // reads it. A failed ASSERT here only leaves this helper.
    void WriteServers(const QByteArray& text) {
        QFile file(m_dir.filePath(kServerSettingsFile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_dir;
    PublicHosts m_hosts;
    QString m_broker;
    MarketServers m_market;
    QString m_previousDir;
};

TEST(ServerSettings, PublicHostsAreBuiltInPlaceholdersUntilOverridden) {
    const SiteSettings built = BuiltInSiteSettings();
    EXPECT_EQ(built.Public.Broker, builtInBrokerHost());
    EXPECT_EQ(built.Public.KLinePortal, BuiltInPublicHosts().KLinePortal);
    EXPECT_EQ(built.Public.MinutePortal, BuiltInPublicHosts().MinutePortal);

    struct Case {
        const char* line;
        const char* broker; // expected; null: the built-in value
        const char* kline;
        const char* minute;
    };
    // Each line is applied alone to the built-in settings, and a null expectation means that field
    // keeps its built-in value. Port 65535 is accepted, port 0 is not, and "brokers" is not the
    // key "broker".
    const Case cases[] = {
        {"broker=127.0.0.1:5100", "127.0.0.1:5100", nullptr, nullptr},
        {" KLinePortal = peer.local:8080 ", nullptr, "peer.local:8080", nullptr},
        {"minuteportal=127.0.0.1:65535", nullptr, nullptr, "127.0.0.1:65535"},
        // A host without a port, a path or a port out of range is no address.
        {"broker=hq.example", nullptr, nullptr, nullptr},
        {"klineportal=h/x:80", nullptr, nullptr, nullptr},
        {"minuteportal=127.0.0.1:0", nullptr, nullptr, nullptr},
        {"brokers=127.0.0.1:1", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const SiteSettings s = ApplyServerOverrides(built, QString::fromLatin1(c.line));
        const auto expect = [](const char* value, const QString& builtIn) {
            return value ? QString::fromLatin1(value) : builtIn;
        };
        EXPECT_EQ(s.Public.Broker, expect(c.broker, built.Public.Broker)) << c.line;
        EXPECT_EQ(s.Public.KLinePortal, expect(c.kline, built.Public.KLinePortal)) << c.line;
        EXPECT_EQ(s.Public.MinutePortal, expect(c.minute, built.Public.MinutePortal)) << c.line;
    }
}

TEST_F(PublicHostsInForce, LoadingPutsTheChartsHostsAndTheNewQuoteListsBrokerInForce) {
    WriteServers("broker=127.0.0.1:5100\r\nklineportal=127.0.0.1:5101\r\n"
                 "minuteportal=127.0.0.1:5102\r\n");
    // Loading reads the servers file from the current directory, the fixture's temporary folder.
    // It does more than return settings: it puts the broker and both portals in force for the
    // public hosts, the default broker and a newly built quote list.
    const SiteSettings s = LoadSiteSettings();
    EXPECT_EQ(s.Public.Broker, QStringLiteral("127.0.0.1:5100"));
    EXPECT_EQ(CurrentPublicHosts().Broker, QStringLiteral("127.0.0.1:5100"));
    EXPECT_EQ(CurrentPublicHosts().KLinePortal, QStringLiteral("127.0.0.1:5101"));
    EXPECT_EQ(CurrentPublicHosts().MinutePortal, QStringLiteral("127.0.0.1:5102"));
    EXPECT_EQ(defaultBrokerHost(), QStringLiteral("127.0.0.1:5100"));
    EXPECT_EQ(TGPLIST().BrokerHost, QStringLiteral("127.0.0.1:5100"));
    // The chart asks the configured broker for a stock's time share.
    EXPECT_TRUE(StockTimeShareUrl(CurrentPublicHosts().Broker, QStringLiteral("sh"),
                                  QStringLiteral("600000"), QStringLiteral("0.1"))
                    .startsWith(QStringLiteral("http://127.0.0.1:5100/cssweb?")));

    // Without servers.txt the built-in placeholders are in force again.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(kServerSettingsFile)));
    // With no servers file, a second load puts every built-in placeholder back in force, including
    // the broker of a newly built quote list.
    LoadSiteSettings();
    EXPECT_EQ(CurrentPublicHosts().Broker, builtInBrokerHost());
    EXPECT_EQ(CurrentPublicHosts().KLinePortal, BuiltInPublicHosts().KLinePortal);
    EXPECT_EQ(CurrentPublicHosts().MinutePortal, BuiltInPublicHosts().MinutePortal);
    EXPECT_EQ(TGPLIST().BrokerHost, builtInBrokerHost());
}

} // namespace
