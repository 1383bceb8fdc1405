// Runs the built terminal as a separate process: the launcher word and the single instance.

#include <gtest/gtest.h>

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "app/buildsettings.h"
#include "app/singleinstance.h"
#include "app/zipfixture.h"

namespace {

// Upper bound in milliseconds for each start, end or file wait in these tests, and for reaping
// leftover processes on teardown.
constexpr int kExitWaitMs = 15000;

// Starts the built program as child processes that all share one temporary runtime folder per
// test, and owns them until the test ends.
class ProgramTest : public ::testing::Test {
protected:
    // Kills every child still running, so a test that failed midway leaves no copy holding the
    // lock. The body runs before any member is destroyed, so the processes are reaped while
    // m_runtime still exists.
    ~ProgramTest() override {
        for (auto& process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(kExitWaitMs);
            }
        }
    }
    // A working folder with a good settings archive.
    std::unique_ptr<QTemporaryDir> WorkFolder() {
        // The folder is removed when the returned pointer dies, so callers keep it alive for as
        // long as a process works in it.
        auto folder = std::make_unique<QTemporaryDir>();
        WriteSettingsArchive(folder->path(), QStringLiteral("Talvero操盘手软件"));
        return folder;
    }
    // XDG_RUNTIME_DIR points the program at m_runtime, which is where LockFile and SocketFile
    // look. The offscreen platform lets windows and message boxes be created without a display.
    QProcess* Start(const QStringList& arguments, const QString& workFolder) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(workFolder);
        process->setProgram(QStringLiteral(TALVERO_EXE));
        process->setArguments(arguments);
        process->start();
        // A failed start is only recorded; the process is still stored, so the destructor still
        // handles it.
        EXPECT_TRUE(process->waitForStarted(kExitWaitMs));
        // m_processes keeps ownership; the returned pointer stays valid until the fixture is
        // destroyed.
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }
    QString LockFile() const {
        return m_runtime.filePath(QStringLiteral("talvero-OneCopyMutex.lock"));
    }
    QString SocketFile() const {
        return m_runtime.filePath(QStringLiteral("talvero-OneCopyMutex.socket"));
    }
    // Waits until `path` exists while `process` runs.
    static bool WaitFor(const QString& path, QProcess* process) {
        // Each round checks for the file, then waits up to 50 ms for the process to end. If it
        // ends first, the file cannot appear, so this returns false at once instead of waiting the
        // whole deadline.
        QDeadlineTimer deadline(kExitWaitMs);
        while (!deadline.hasExpired()) {
            if (QFileInfo::exists(path))
                return true;
            if (process->waitForFinished(50))
                return false;
        }
        return false;
    }
    // The ASSERT returns only from this helper, so a caller goes on after a process that never
    // ended; the failure is still recorded.
    static void ExpectEndsAtOnce(QProcess* process) {
        ASSERT_TRUE(process->waitForFinished(kExitWaitMs));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    // Declared before m_processes, so it is destroyed after them.
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The five argument lists are: none, a wrong word, the word upper-cased, the word with a trailing
// space, and an empty argument before the word. The program must therefore see exactly the word as
// its first argument, or it exits with 0 and leaves nothing behind.
TEST_F(ProgramTest, WithoutTheLauncherWordItEndsBeforeAnyWindowOrLock) {
    const QString word = LauncherWord();
    const QStringList cases[] = {
        {}, {QStringLiteral("wrong")}, {word.toUpper()}, {word + u' '}, {QString(), word}};
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(u'|').toStdString());
        // A fresh folder per case, so a vs.txt left by one case cannot pass for another's.
        const auto work = WorkFolder();
        QProcess* process = Start(arguments, work->path());
        ExpectEndsAtOnce(process);
        EXPECT_TRUE(process->readAllStandardOutput().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(LockFile()));
        EXPECT_FALSE(QFileInfo::exists(SocketFile()));
        EXPECT_FALSE(QFileInfo::exists(work->filePath(QStringLiteral("vs.txt"))));
    }
}

TEST_F(ProgramTest, OneCopyRunsASecondEndsAndALaterOneTakesOver) {
    const auto first = WorkFolder();
    QProcess* running = Start({LauncherWord()}, first->path());
    // The socket is the sign that the first copy holds the instance; its standard error is put in
    // the failure message.
    ASSERT_TRUE(WaitFor(SocketFile(), running)) << running->readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo::exists(LockFile()));
    EXPECT_TRUE(WaitFor(first->filePath(QStringLiteral("vs.txt")), running));

    const auto second = WorkFolder();
    // The second copy runs in its own folder, so any file it wrote would show up there and not in
    // the first copy's.
    ExpectEndsAtOnce(Start({LauncherWord()}, second->path()));
    EXPECT_FALSE(QFileInfo::exists(second->filePath(QStringLiteral("vs.txt"))));
    EXPECT_FALSE(QFileInfo::exists(second->filePath(QStringLiteral("data"))));
    EXPECT_EQ(running->state(), QProcess::Running);

    // The lock goes with the process that held it.
    running->kill();
    // Waiting for the end ensures the lock is released before the next copy starts.
    ASSERT_TRUE(running->waitForFinished(kExitWaitMs));
    // Reusing the second folder shows the earlier refused start left nothing that stops a later
    // copy there.
    QProcess* next = Start({LauncherWord()}, second->path());
    EXPECT_TRUE(WaitFor(second->filePath(QStringLiteral("vs.txt")), next))
        << next->readAllStandardError().toStdString();
    EXPECT_EQ(next->state(), QProcess::Running);
}

TEST_F(ProgramTest, WithoutAnIconInTheArchiveItStopsBeforeTheLock) {
    // The stop is reported in a message box, which waits for the user; the program has then
    // taken no lock and written nothing.
    const QList<ZipFixtureEntry> withoutIcon = {
        {QStringLiteral("setting.plx"), SettingText(12, QStringLiteral("T"), QString())}};
    // Each case names itself for SCOPED_TRACE and says whether a settings archive without the icon
    // entry is written.
    const struct {
        const char* what;
        bool archive;
    } cases[] = {{"no archive", false}, {"an archive without ico.ico", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir work;
        if (c.archive) {
            ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("setting")));
            WriteZipFixture(work.filePath(QStringLiteral("setting/setting.zip")), withoutIcon,
                            ArchivePassword());
        }
        QProcess* process = Start({LauncherWord()}, work.path());
        // Still running after 1.5 s means the program is waiting in its message box; the exit code
        // is printed if it ended.
        EXPECT_FALSE(process->waitForFinished(1500)) << process->exitCode();
        EXPECT_FALSE(QFileInfo::exists(LockFile()));
        EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("vs.txt"))));
        // The message box never closes by itself, so the process is killed before the next case.
        process->kill();
        process->waitForFinished(kExitWaitMs);
    }
}

// Runs SingleInstance in this test process: the first holder gets requests only from callers that
// give this program's own file path.
TEST(SingleInstance, OnlyACopyOfTheSameProgramFileIsAnswered) {
    QTemporaryDir runtime;
    SingleInstance first(runtime.path());
    // The first object takes the lock in the shared runtime folder.
    ASSERT_TRUE(first.Acquire());
    int requests = 0;
    // Counts each ComeForwardRequested signal the first object emits.
    QObject::connect(&first, &SingleInstance::ComeForwardRequested, [&requests] { ++requests; });

    SingleInstance second(runtime.path());
    // A second object on the same folder cannot take the lock.
    EXPECT_FALSE(second.Acquire());
    // Requests are taken in the order sent: once the second is in, the first was seen.
    ASSERT_TRUE(second.AskFirstToComeForward(QStringLiteral("/elsewhere/talvero")));
    ASSERT_TRUE(second.AskFirstToComeForward(QCoreApplication::applicationFilePath()));
    // Spins the event loop until a request arrives or time runs out, then ten more rounds of up to
    // 20 ms give any further signal a chance to arrive before the count is checked.
    QDeadlineTimer deadline(kExitWaitMs);
    while (requests == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(requests, 1);

    // With nobody listening the request finds no copy.
    QTemporaryDir empty;
    // A new, empty runtime folder has no listening copy.
    EXPECT_FALSE(SingleInstance(empty.path())
                     .AskFirstToComeForward(QCoreApplication::applicationFilePath()));

    // A lock that cannot be made is no other copy: this one runs (it used to end silently).
    SingleInstance unlocked(empty.filePath(QStringLiteral("missing/folder")));
    EXPECT_TRUE(unlocked.Acquire());
}

} // namespace
