// The working folder the run command prepares for the terminal and the loopback peer.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "app/buildsettings.h"
#include "app/localfiles.h"
#include "app/sitesettings.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app/workfolder.h"
#include "app/zipentry.h"
#include "chart/chartrequests.h"
#include "marketdata/gplist.h"
#include "marketdata/gplistbox.h"

namespace {

// Bounds every wait on a child process, the port file or a socket, so a hung tool fails the test
// after 30 s.
constexpr int kToolWaitMs = 30000;
// Server addresses servers.txt sets: login, info, eight market, three public, eight account.
constexpr qsizetype kServerAddresses = 21;

// Every server address of the settings, named one by one so that a key missing from servers.txt
// shows up as a built-in address.
QStringList AllServerAddresses(const SiteSettings& s) {
    // With eight account servers this gives 2 + 8 + 3 + 8 = 21 entries, the number
    // kServerAddresses expects.
    const MarketServers& m = s.Market;
    QStringList all = {s.LoginServer,        s.InfoServer,     m.ListServerA,
                       m.ListServerB,        m.DataServerA,    m.DataServerB,
                       m.MainListServer,     m.MainDataServer, m.SecondListServer,
                       m.SecondDataServer,   s.Public.Broker,  s.Public.KLinePortal,
                       s.Public.MinutePortal};
    for (const QString& address : s.AccountServers)
        all.append(address);
    return all;
}

QString ArchiveIn(const QTemporaryDir& folder) {
    return folder.filePath(QStringLiteral("setting/setting.zip"));
}

// servers.txt is applied over the built-in settings, so an address the file leaves out keeps its
// built-in value and fails the comparison with the peer. An unreadable file yields an empty list,
// which fails the size check.
QStringList ServersFrom(const QTemporaryDir& folder) {
    QFile file(folder.filePath(kServerSettingsFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return AllServerAddresses(
        ApplyServerOverrides(BuiltInSiteSettings(), QString::fromUtf8(file.readAll())));
}

TEST(WorkFolder, ArchiveOpensWithThePasswordOnlyAndHoldsTheEntries) {
    QTemporaryDir folder;
    // The braces follow the field order of WorkFolderOptions: Folder, Host, Port, Splash.
    ASSERT_EQ(PrepareWorkFolder({folder.path(), QStringLiteral("127.0.0.1"), 43210, true}),
              QString());
    const QString archive = ArchiveIn(folder);
    // Each entry must open with the build's password and throw ZipError with a wrong or an empty
    // one.
    for (const char* entry : {"setting.plx", "local.plx", "ico.ico"}) {
        const QString name = QString::fromLatin1(entry);
        EXPECT_FALSE(ExtractZipEntryBytes(archive, ArchivePassword(), name).isEmpty()) << entry;
        EXPECT_THROW(ExtractZipEntryBytes(archive, "plumcart95", name), ZipError) << entry;
        EXPECT_THROW(ExtractZipEntryBytes(archive, QByteArray(), name), ZipError) << entry;
    }

    // What start-up and the main window take from it.
    const StartSettings start = ReadStartSettings(archive, ArchivePassword());
    EXPECT_EQ(start.StartCaption, QStringLiteral("Talvero操盘手软件"));
    EXPECT_FALSE(start.ApplicationTitle.isEmpty());
    const StringList lines = LinesFromUtf8(
        ExtractZipEntryBytes(archive, ArchivePassword(), QStringLiteral("setting.plx")));
    EXPECT_GE(lines.Count(), 12);
    EXPECT_FALSE(LoadStartIcon(archive, ArchivePassword()).isNull());
    const SiteSettings site = BuiltInSiteSettings();
    // local.plx names the first branch of the built-in table, so resolving it against that same
    // table must give branch 0's name and phone.
    const BranchInfo branch = ResolveBranch(
        ExtractZipEntryBytes(archive, ArchivePassword(), QStringLiteral("local.plx")), site);
    EXPECT_EQ(branch.BranchName, site.Branches[0].Name);
    EXPECT_EQ(branch.ServicePhone, site.Branches[0].Phone);
}

TEST(WorkFolder, SplashSwitchFollowsTheOption) {
    for (const bool splash : {true, false}) {
        QTemporaryDir folder;
        ASSERT_EQ(PrepareWorkFolder({folder.path(), QStringLiteral("127.0.0.1"), 1, splash}),
                  QString());
        const StartSettings start = ReadStartSettings(ArchiveIn(folder), ArchivePassword());
        // True leaves the splash line empty and false writes "nosplash"; ShouldShowSplash must
        // read each back to the same choice.
        EXPECT_EQ(start.SplashSwitch, splash ? QString() : QStringLiteral("nosplash"));
        EXPECT_EQ(ShouldShowSplash(start.SplashSwitch), splash);
    }
}

TEST(WorkFolder, EveryServerPointsAtThePeerAndARerunMovesThem) {
    QTemporaryDir folder;
    // One folder serves three runs, so each rerun must overwrite servers.txt; after port 1, no
    // address may still read 43210. Ports 1 and 65535 are the ends of the accepted range.
    for (const int port : {43210, 1, 65535}) {
        ASSERT_EQ(PrepareWorkFolder({folder.path(), QStringLiteral("127.0.0.1"), port, true}),
                  QString());
        const QString peer = QStringLiteral("127.0.0.1:%1").arg(port);
        const QStringList servers = ServersFrom(folder);
        ASSERT_EQ(servers.size(), kServerAddresses);
        for (const QString& address : servers)
            EXPECT_EQ(address, peer);
    }
}

TEST(WorkFolder, RefusesWhatIsNoHostAndPort) {
    struct Case {
        const char* host;
        int port;
    };
    // Ports 0, 65536 and -1 lie outside 1..65535, and the hosts are empty or contain a space or a
    // slash.
    for (const Case& c : {Case{"127.0.0.1", 0}, Case{"127.0.0.1", 65536}, Case{"127.0.0.1", -1},
                          Case{"", 43210}, Case{"a b", 43210}, Case{"h/x", 43210}}) {
        QTemporaryDir folder;
        EXPECT_NE(PrepareWorkFolder({folder.path(), QString::fromLatin1(c.host), c.port, true}),
                  QString())
            << c.host << ":" << c.port;
        // A refusal leaves neither the archive nor servers.txt behind, so the inputs are checked
        // before anything is written.
        EXPECT_FALSE(QFile::exists(ArchiveIn(folder))) << c.host << ":" << c.port;
        EXPECT_FALSE(QFile::exists(folder.filePath(kServerSettingsFile)));
    }
}

// The tool the run command calls.
TEST(WorkFolderTool, PreparesTheFolderOrSaysWhyNot) {
    struct Case {
        QStringList arguments; // after the folder
        int exitCode;
    };
    // Exit 0 means the folder was written. Exit 1 means PrepareWorkFolder refused: port 0 or
    // 70000, or the host "a b". Exit 2 means main rejected the arguments: a port that is no
    // number, no port at all, or the unknown option "--splash".
    const QList<Case> cases = {
        {{QStringLiteral("43210")}, 0},
        {{QStringLiteral("43210"), QStringLiteral("--nosplash")}, 0},
        {{QStringLiteral("0")}, 1},
        {{QStringLiteral("70000")}, 1},
        {{QStringLiteral("43210"), QStringLiteral("--host"), QStringLiteral("a b")}, 1},
        {{QStringLiteral("port")}, 2},
        {{}, 2},
        {{QStringLiteral("43210"), QStringLiteral("--splash")}, 2},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        QProcess tool;
        // The folder always comes first, so each case lists only the arguments after it.
        tool.start(QStringLiteral(TALVERO_WORKFOLDER_EXE),
                   QStringList{folder.path()} + c.arguments);
        ASSERT_TRUE(tool.waitForFinished(kToolWaitMs));
        const QString label = c.arguments.join(u' ');
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << label.toStdString();
        EXPECT_EQ(tool.exitCode(), c.exitCode) << label.toStdString();
        // The archive exists exactly when the exit code is 0: a failed run writes nothing.
        EXPECT_EQ(QFile::exists(ArchiveIn(folder)), c.exitCode == 0) << label.toStdString();
        if (c.exitCode == 0) {
            EXPECT_EQ(ServersFrom(folder).count(QStringLiteral("127.0.0.1:43210")),
                      kServerAddresses);
        }
    }
}

TEST(WorkFolderTool, PrintsTheLauncherWordOfTheBuild) {
    QProcess tool;
    tool.start(QStringLiteral(TALVERO_WORKFOLDER_EXE), {QStringLiteral("--launcher-word")});
    ASSERT_TRUE(tool.waitForFinished(kToolWaitMs));
    EXPECT_EQ(tool.exitCode(), 0);
    // The word goes through the local 8-bit encoding on both sides, and the tool's printf adds the
    // newline.
    EXPECT_EQ(QString::fromLocal8Bit(tool.readAllStandardOutput()), LauncherWord() + u'\n');
}

// The peer as the run command starts it: on a free port that it writes down once it listens,
// serving until it is told to stop.
// Starts the peer as the run command does, on a free port; returns the port, 0 on failure.
int StartPeer(QProcess& peer, const QTemporaryDir& folder) {
    // Port 0 lets the peer pick a free port, which it writes to peer.port once it listens.
    const QString portFile = folder.filePath(QStringLiteral("peer.port"));
    peer.start(QStringLiteral(TALVERO_PEER_EXE), {QStringLiteral("--port"), QStringLiteral("0"),
                                                  QStringLiteral("--port-file"), portFile});
    if (!peer.waitForStarted(kToolWaitMs))
        return 0;
    QDeadlineTimer deadline(kToolWaitMs);
    // Polls in 20 ms steps until the file appears, the deadline passes, or the peer exits early.
    // In the last two cases the open below usually fails and 0 is returned.
    while (!QFile::exists(portFile) && !deadline.hasExpired() && !peer.waitForFinished(20)) {
    }
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Text that is no number reads as 0 through toInt, the same failure value.
    return file.readAll().trimmed().toInt();
}

TEST(RunCommandPeer, WritesTheFreePortItListensOnAndStopsOnTerm) {
    QTemporaryDir folder;
    QProcess peer;
    const int port = StartPeer(peer, folder);
    ASSERT_GT(port, 0);

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    EXPECT_TRUE(socket.waitForConnected(kToolWaitMs));
    // With "Connection: close" the peer ends the reply, so the read loop stops once the socket
    // closes instead of waiting out the timeout.
    socket.write("GET /listgjs HTTP/1.1\r\nHost: peer\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(kToolWaitMs))
        reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.left(80).toStdString();

    // On Unix terminate sends SIGTERM, and the peer must treat it as a request to stop, exiting
    // normally with code 0.
    peer.terminate();
    ASSERT_TRUE(peer.waitForFinished(kToolWaitMs));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0);
}

// The broker's stock list of a terminal started in a prepared folder comes from the peer.
TEST(RunCommandPeer, PreparedFolderPointsTheBrokerAtThePeer) {
    QTemporaryDir folder;
    QProcess peer;
    const int port = StartPeer(peer, folder);
    ASSERT_GT(port, 0);
    ASSERT_EQ(PrepareWorkFolder({folder.path(), QStringLiteral("127.0.0.1"), port, true}),
              QString());
    // Loading site settings changes process-wide state: the current directory, public hosts,
    // broker host and market servers. They are saved here and restored below so later tests in
    // this process see the built-in values.
    const QString previousDir = QDir::currentPath();
    const PublicHosts previousHosts = CurrentPublicHosts();
    const QString previousBroker = defaultBrokerHost();
    const MarketServers previousMarket = CurrentMarketServers();
    QDir::setCurrent(folder.path());
    // The current directory moves first so that the settings loaded are those of the prepared
    // folder.
    LoadSiteSettings();
    {
        TGPLIST list(nullptr, [](const QString&) { return QString(); });
        // Stopping the refresh timer leaves the single LoadStockList call as the only request.
        list.RefreshTimer->stop();
        list.LoadStockList();
        QDeadlineTimer deadline(kToolWaitMs);
        // The list loads asynchronously, so events are pumped until rows arrive or the 30 s
        // deadline passes.
        while (list.ListBox->Count() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(list.BrokerHost, QStringLiteral("127.0.0.1:%1").arg(port));
        EXPECT_GT(list.ListBox->Count(), 0);
    }
    // Besides the broker, both chart portals must also name the peer after loading.
    EXPECT_EQ(CurrentPublicHosts().KLinePortal, QStringLiteral("127.0.0.1:%1").arg(port));
    EXPECT_EQ(CurrentPublicHosts().MinutePortal, QStringLiteral("127.0.0.1:%1").arg(port));
    QDir::setCurrent(previousDir);
    SetPublicHosts(previousHosts);
    SetDefaultBrokerHost(previousBroker);
    SetMarketServers(previousMarket);
    peer.terminate();
    peer.waitForFinished(kToolWaitMs);
}

} // namespace
