/*
 * Google Test cases that build the main window TForm1 in a temporary folder and check what its
 * construction and show() leave behind: the version file, the data folder, the window size and
 * which widgets show, the timers, the settings lines and the servers handed to the data store.
 * Each test gets a fixture that makes the temporary folder current and registers a Timgsl as the
 * store host, and undoes both when it is destroyed. A test first lays down its inputs: a settings
 * archive from WriteSettingsArchive or WriteZipFixture, and text files such as debug.txt,
 * servers.txt and autologin.txt. Only then does it call Create and inspect files and fields,
 * because the window reads those inputs while it is built or shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "app/buildsettings.h"
#include "app/forms.h"
#include "app/localfiles.h"
#include "app/mainwindow.h"
#include "app/zipfixture.h"
#include "marketdata/cpdata.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"
#include "testsupport.h"

namespace {

const QString kTitle = QStringLiteral("Talvero操盘手软件");

// A working folder of its own for each test, with the main window's program folder inside it.
class MainWindowTest : public ::testing::Test {
protected:
    // m_previous is read before the body changes the current folder, so the destructor can restore
    // it. The window resolves relative names such as vs.txt and data against the temporary folder.
    MainWindowTest() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
        // The destructor clears the host before m_host is destroyed, because members are destroyed
        // after the destructor body runs.
        SetStoreHost(&m_host);
    }
    ~MainWindowTest() override {
        SetStoreHost(nullptr);
        QDir::setCurrent(m_previous);
    }
    // Builds a window with the given launcher word as its second argument. Its program folder is
    // bin inside the temporary folder, which is where ErrorFiles looks for bin/err.
    std::unique_ptr<TForm1> Create(const QString& word = LauncherWord()) {
        MainWindowEnvironment environment;
        environment.Arguments = {QStringLiteral("talvero"), word};
        environment.ProgramFolder = m_dir.filePath(QStringLiteral("bin"));
        return std::make_unique<TForm1>(environment);
    }
    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        // ASSERT_TRUE in a void helper returns only from the helper, so the test carries on after
        // a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool Exists(const QString& name) const { return QFileInfo::exists(m_dir.filePath(name)); }
    QStringList ErrorFiles() const {
        return QDir(m_dir.filePath(QStringLiteral("bin/err"))).entryList(QDir::Files);
    }

    // Removed with its contents when the fixture is destroyed, so every test starts from an empty
    // folder.
    QTemporaryDir m_dir;
    QString m_previous;
    Timgsl m_host;
};

TEST_F(MainWindowTest, CreationWritesVersionMakesDataAndShrinksTheWindow) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    const auto form = Create();
    // VersionText comes out the same in every test, and vs.txt holds it followed by CRLF.
    EXPECT_EQ(form->VersionText, QStringLiteral("2013071615"));
    QFile version(m_dir.filePath(QStringLiteral("vs.txt")));
    ASSERT_TRUE(version.open(QIODevice::ReadOnly));
    EXPECT_EQ(version.readAll(), QByteArray("2013071615\r\n"));
    EXPECT_TRUE(QFileInfo(m_dir.filePath(QStringLiteral("data"))).isDir());
    // 950x500 is the size after the settings load. When the set-up stops early, the tests below
    // expect the design size instead.
    EXPECT_EQ(form->size(), QSize(950, 500));
    EXPECT_EQ(ApplicationTitle(), kTitle);
    EXPECT_EQ(form->SettingLines->Count(), 12);
    EXPECT_EQ(form->SettingLine11, QStringLiteral("line11"));
    EXPECT_TRUE(form->HeartbeatOn);
    EXPECT_EQ(form->WindowMaximized, 0);
    ASSERT_EQ(form->AccountServers->Count(), 8);
    // Of the 8 account servers, the first is the one chosen.
    EXPECT_EQ(form->AccountServer, form->AccountServers->Strings(0));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    // Only the login panel shows.
    EXPECT_TRUE(form->Panel3->isVisibleTo(form.get()));
    QWidget* const hidden[] = {form->Panel1, form->mainp,       form->webp, form->butomp,
                               form->Image7, form->Image13,     form->kb,   form->TB,
                               form->pkmenu, form->ProgressBar1};
    for (QWidget* widget : hidden)
        EXPECT_FALSE(widget->isVisibleTo(form.get()));
    EXPECT_TRUE(form->Button3->isVisibleTo(form.get()));
    // No timer runs before show(), yet tm_server and newslist already carry their intervals of 10
    // s and 10 ms.
    for (QTimer* timer : {form->tm_server, form->Timer1, form->Timer2, form->Timer3,
                          form->timer_newsbuttom, form->newslist, form->httptimeout1})
        EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(form->tm_server->interval(), 10000);
    EXPECT_EQ(form->newslist->interval(), 10);
}

TEST_F(MainWindowTest, DebugFileSwitchesDebugMode) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    const struct {
        const char* text;
        bool on;
    } cases[] = {{"debug\r\n", true}, {"Debug", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "missing");
        // Removed first so that the case with no text runs without the file left by the previous
        // case.
        QFile::remove(m_dir.filePath(QStringLiteral("debug.txt")));
        if (c.text)
            WriteFile(QStringLiteral("debug.txt"), c.text);
        const auto form = Create();
        EXPECT_EQ(form->DebugMode, c.on);
        // DebugUrls exists exactly when debug mode is on.
        EXPECT_EQ(form->DebugUrls != nullptr, c.on);
        // The store and the HTTP clients see the same switch.
        EXPECT_EQ(Debug().DebugMode(), c.on);
    }
}

TEST_F(MainWindowTest, MissingSettingsSkipTheRestAndWriteAnErrorFileInDebugMode) {
    // No archive is written, so the settings are missing in both runs. debug.txt is written in the
    // second run only.
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        if (debug)
            WriteFile(QStringLiteral("debug.txt"), "debug");
        const auto form = Create();
        // vs.txt is written even though the settings are missing, while the data folder and the
        // resize are not made.
        EXPECT_TRUE(Exists(QStringLiteral("vs.txt")));
        EXPECT_TRUE(form->SettingLines->IsEmpty());
        EXPECT_FALSE(Exists(QStringLiteral("data")));
        EXPECT_EQ(form->size(), QSize(kDesignWidth, kDesignHeight));
        const QStringList errors = ErrorFiles();
        if (!debug) {
            EXPECT_TRUE(errors.isEmpty());
            continue;
        }
        ASSERT_EQ(errors.size(), 1);
        // Error file names are 17 digits followed by .txt.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d{17}\\.txt$")).match(errors[0]).hasMatch());
        QFile file(m_dir.filePath(QStringLiteral("bin/err/")) + errors[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().isEmpty());
    }
}

TEST_F(MainWindowTest, UnwritableVersionFileEndsTheSetUp) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    // A folder named vs.txt means the version file cannot be opened for writing.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("vs.txt")));
    const auto form = Create();
    EXPECT_EQ(form->VersionText, QStringLiteral("2013071615"));
    // The set-up ends right after the version text is set: the heartbeat stays off, SettingLines
    // is never made and the size stays at the design size.
    EXPECT_FALSE(form->HeartbeatOn);
    EXPECT_EQ(form->SettingLines, nullptr);
    EXPECT_FALSE(Exists(QStringLiteral("data")));
    EXPECT_EQ(form->size(), QSize(kDesignWidth, kDesignHeight));
    // The store is still given the built-in servers when shown (they used to be empty here).
    EXPECT_EQ(form->Site.Market.MainListServer, BuiltInSiteSettings().Market.MainListServer);
}

TEST_F(MainWindowTest, TitleStaysOnlyWhenTheSettingsHaveLineEleven) {
    // The title is set from line 0, then set again together with reading line 11; a text
    // without line 11 ends with the empty title, though the rest of the set-up is done.
    const struct {
        int lines;
        QString title;
    } cases[] = {{12, kTitle}, {11, QString()}, {1, QString()}};
    // The archive is written directly as setting/setting.zip with ArchivePassword so that each
    // case can choose its line count.
    QDir(m_dir.path()).mkpath(QStringLiteral("setting"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteZipFixture(m_dir.filePath(QStringLiteral("setting/setting.zip")),
                        {{QStringLiteral("setting.plx"),
                          SettingText(c.lines, kTitle, QStringLiteral("nosplash"))}},
                        ArchivePassword());
        // Each case overwrites the same archive before a new window is built.
        const auto form = Create();
        EXPECT_EQ(ApplicationTitle(), c.title);
        EXPECT_EQ(form->SettingLines->Count(), c.lines);
        EXPECT_EQ(form->size(), QSize(kLoginWidth, kLoginHeight));
    }
}

TEST_F(MainWindowTest, WrongLauncherWordStopsBeforeAnyFile) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    const auto form = Create(QStringLiteral("other"));
    // Any word other than LauncherWord() requests termination before vs.txt or data is made, and
    // VersionText stays empty.
    EXPECT_TRUE(TerminateRequested());
    EXPECT_FALSE(Exists(QStringLiteral("vs.txt")));
    EXPECT_FALSE(Exists(QStringLiteral("data")));
    EXPECT_TRUE(form->VersionText.isEmpty());
}

TEST_F(MainWindowTest, TitleOfTheOtherBrandHidesTheCodeButton) {
    const struct {
        QString title;
        bool hidden;
    } cases[] = {{QStringLiteral(" 岚析科技金融终端 专业版 "), true},
                 {QStringLiteral("岚析科技金融"), false},
                 {kTitle, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        WriteSettingsArchive(m_dir.path(), c.title);
        const auto form = Create();
        EXPECT_EQ(form->Button3->isHidden(), c.hidden);
    }
}

TEST_F(MainWindowTest, ShowFillsServiceTextsLoginAndStartsTheStore) {
    // A local server on a free port, which receives the window's first quote-list request.
    QTcpServer listServer;
    ASSERT_TRUE(listServer.listen(QHostAddress::LocalHost));
    const QString listAddress = QStringLiteral("127.0.0.1:%1").arg(listServer.serverPort());
    const SiteSettings site = BuiltInSiteSettings();
    // The branch at index 2 of the built-in settings goes into the archive. Its phone and name are
    // expected on Label2 and Label3.
    WriteSettingsArchive(m_dir.path(), kTitle,
                         ToAnsi(site.Branches[2].Name + QStringLiteral("\r\nhttp://b/\r\n1")));
    // servers.txt overrides only mainlistserver and seconddataserver. The checks on the store
    // below expect the other four servers to stay the built-in ones.
    WriteFile(QStringLiteral("servers.txt"),
              "mainlistserver=" + listAddress.toLatin1() + "\nseconddataserver=127.0.0.1:7004\n");
    // One value per line: the first goes to le_userphone, the second to le_phoneyz.
    WriteFile(QStringLiteral("autologin.txt"), "13800000000\r\nsecret\r\n");
    const auto form = Create();
    form->show();
    EXPECT_EQ(form->Label2->text(), site.Branches[2].Phone);
    EXPECT_EQ(form->Label3->text(), site.Branches[2].Name + QStringLiteral("分公司版"));
    // The branch name is expected to show as plain text, never as markup.
    EXPECT_EQ(form->Label3->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->le_userphone->text(), QStringLiteral("13800000000"));
    EXPECT_EQ(form->le_phoneyz->text(), QStringLiteral("secret"));
    EXPECT_EQ(form->lb[0]->text(), QStringLiteral("贵金属行情"));
    // On Panel1, lb[8] is expected to show without its picture bimg[8], and lb[9] is expected to
    // be hidden.
    EXPECT_TRUE(form->topb1->isVisibleTo(form->Panel1));
    EXPECT_FALSE(form->lb[9]->isVisibleTo(form->Panel1));
    EXPECT_TRUE(form->lb[8]->isVisibleTo(form->Panel1));
    EXPECT_FALSE(form->bimg[8]->isVisibleTo(form->Panel1));

    // A reference into the host's store, so the checks below see changes made through m_host.
    const Tcpdata& store = m_host.DataStore();
    EXPECT_EQ(store.ListServer, listAddress);
    EXPECT_EQ(store.DataServer, site.Market.MainDataServer);
    EXPECT_EQ(store.ListServerB, site.Market.SecondListServer);
    EXPECT_EQ(store.DataServerB, QStringLiteral("127.0.0.1:7004"));
    EXPECT_EQ(store.ListServerA, site.Market.ListServerA);
    EXPECT_EQ(store.DataServerA, site.Market.DataServerA);
    // The first quote-list request reaches the list server.
    // The client runs on this thread's event loop: the waits let it connect and write.
    ASSERT_TRUE(WaitFor([&] { return listServer.hasPendingConnections(); }, 10000));
    QTcpSocket* request = listServer.nextPendingConnection();
    // The result is not asserted. A missing line leaves readLine empty, which fails the startsWith
    // check.
    WaitFor([&] { return request->canReadLine(); }, 10000);
    EXPECT_TRUE(request->readLine().startsWith("GET /listgjs?date="));

    // Back from the task bar: no second set-up.
    m_host.DataStore().ListServer = QStringLiteral("changed:1");
    form->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    form->setWindowState(Qt::WindowNoState);
    form->show();
    QApplication::processEvents();
    // A restore from minimised must leave the hand-set value in place.
    EXPECT_EQ(store.ListServer, QStringLiteral("changed:1"));

    // Hidden and shown again: the set-up runs again.
    form->hide();
    // This time autologin.txt has a single line. le_phoneyz is still expected to hold secret
    // afterwards.
    WriteFile(QStringLiteral("autologin.txt"), "13900000000");
    form->show();
    // After hide() and show(), the set-up has written listAddress back over changed:1.
    EXPECT_EQ(store.ListServer, listAddress);
    EXPECT_EQ(form->le_userphone->text(), QStringLiteral("13900000000"));
    EXPECT_EQ(form->le_phoneyz->text(), QStringLiteral("secret"));
}

TEST_F(MainWindowTest, HeadOfficeShowsNoBranchText) {
    // A branch named 总公司 leaves Label3 empty and uses the site's hotline and download page.
    WriteSettingsArchive(m_dir.path(), kTitle, ToAnsi(QStringLiteral("总公司\r\nhttp://b/\r\n1")));
    const auto form = Create();
    form->show();
    EXPECT_TRUE(form->Label3->text().isEmpty());
    EXPECT_EQ(form->Label2->text(), form->Site.Hotline);
    EXPECT_EQ(form->CompanyUrl, form->Site.DownloadPage);
}

TEST_F(MainWindowTest, ResizePlacesTitleButtonsAndHalvesRoundedToEven) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    const auto form = Create();
    form->show();
    form->Panel3->hide();
    form->mainp->show();
    const struct {
        int width, height;
        int titleLeft;
        bool titleShown;
        int upHeight, miniWidth;
    } cases[] = {
        // The title keeps clear of the "帮助" header (right edge 758) and the window buttons.
        {901, 501, 768, false, 250, 225},  // 500.5 -> 500; 250.5 -> 250
        {910, 503, 768, false, 252, 228},  // 251.5 -> 252; 227.5 -> 228
        {1077, 600, 768, false, 300, 269}, // 269.25 -> 269; the title would reach 1018
        {1078, 600, 768, true, 300, 270},  // 269.5 -> 270 (even)
        {1199, 600, 768, true, 300, 300},  // 299.75 -> 300
        {1201, 600, 768, true, 300, 300},  // 300.25 -> 300
        {1203, 600, 768, true, 300, 301},  // 300.75 -> 301
        {1002, 600, 768, false, 300, 250}, // 250.5 -> 250
        {1006, 600, 768, false, 300, 252}, // 251.5 -> 252
        {1305, 601, 768, true, 300, 326},  // 300.5 -> 300; 326.25 -> 326
        {1437, 600, 768, true, 300, 359},  // 768.5 -> 768 (even); 359.25 -> 359
        {1439, 600, 770, true, 300, 360},  // 769.5 -> 770; 359.75 -> 360
        {1441, 600, 770, true, 300, 360},  // 770.5 -> 770 (even)
    };
    // From the cases: main_up gets half the height and each of main1, main2, main4 and main5 a
    // quarter of the width, with .5 going to the even neighbour, and main2 sits at three quarters.
    // The title stays at 768 until half the width plus 50 passes it (1439: 719.5 + 50 = 769.5 →
    // 770). It is hidden when its right end would pass the minimise button at width − 60 (at 1077
    // it would reach 1018, past 1017).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        form->resize(c.width, c.height);
        QApplication::processEvents();
        // mainp fills the whole window, so the rest of the layout is measured against the given
        // size.
        ASSERT_EQ(form->mainp->size(), QSize(c.width, c.height));
        EXPECT_EQ(form->imgtitle->x(), c.titleLeft);
        EXPECT_EQ(form->imgtitle->isVisibleTo(form->Panel1), c.titleShown);
        EXPECT_EQ(form->simgclose->x(), c.width - 22);
        EXPECT_EQ(form->simgmax2->x(), c.width - 40);
        EXPECT_EQ(form->simgmin3->x(), c.width - 60);
        // The online count used to move into the title row, over the window buttons.
        EXPECT_EQ(form->lbonline->y(), form->lb[0]->y());
        // Right edge 10 pixels in from the window's right edge.
        EXPECT_EQ(form->lbonline->x() + form->lbonline->width(), c.width - 10);
        EXPECT_EQ(form->main_up->height(), c.upHeight);
        EXPECT_EQ(form->main_down->y(), c.upHeight);
        for (QWidget* mini : {form->main1, form->main2, form->main4, form->main5})
            EXPECT_EQ(mini->width(), c.miniWidth);
        EXPECT_EQ(form->main2->x(), 3 * c.miniWidth);
    }
}

TEST_F(MainWindowTest, HandlerFailuresGoToTheErrorFile) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    WriteFile(QStringLiteral("debug.txt"), "debug");
    const auto form = Create();
    // Building the window in debug mode writes no error file of its own.
    EXPECT_TRUE(ErrorFiles().isEmpty());
    // Guarded does not let the exception out, and the error file holds exactly its what() text.
    Guarded([] { throw std::runtime_error("boom"); });
    const QStringList errors = ErrorFiles();
    ASSERT_EQ(errors.size(), 1);
    QFile file(m_dir.filePath(QStringLiteral("bin/err/")) + errors[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("boom"));
}

TEST_F(MainWindowTest, CloseStopsTheTimersOfWhatExistsAndFreesTheNewsLists) {
    WriteSettingsArchive(m_dir.path(), kTitle);
    // Before the login no post-login object exists; after it the quote list and the main chart.
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        const auto form = Create();
        form->show();
        form->tm_server->start();
        // The post-login objects are made by hand on main3, and their timers are running when
        // close() is called.
        if (loggedIn) {
            form->QuoteList = new TGPLIST(form->main3);
            // TGPLIST is expected to start its RefreshTimer when it is constructed.
            ASSERT_TRUE(form->QuoteList->RefreshTimer->isActive());
            form->GP1 = new TGP(form->main3);
            form->GP1->RequestTimer.start();
            form->GP1->QuoteTimer.start();
        }
        // The news arrays have 11 entries, index 10 the last. They exist before close() and must
        // all be null after it.
        ASSERT_NE(form->NewsLines[10], nullptr);
        EXPECT_TRUE(form->close());
        EXPECT_FALSE(form->tm_server->isActive());
        if (loggedIn) {
            EXPECT_FALSE(form->QuoteList->RefreshTimer->isActive());
            EXPECT_FALSE(form->GP1->RequestTimer.isActive());
            EXPECT_FALSE(form->GP1->QuoteTimer.isActive());
        }
        for (size_t i = 0; i < 11; ++i) {
            EXPECT_EQ(form->NewsContents[i], nullptr);
            EXPECT_EQ(form->NewsLines[i], nullptr);
        }
    }
}

} // namespace
