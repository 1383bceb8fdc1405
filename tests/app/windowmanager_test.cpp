// The built terminal's windows under a real window manager: on a virtual X server of the test's
// own with openbox, the terminal runs against the loopback peer; xdotool clicks the login panel's
// close picture, the caption buttons after a minimise and a restore, drags the title strip and
// opens the drawing-tool palette, and xprop and import show how the windows stack.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "app/buildsettings.h"
#include "app/frame.h"
#include "app/workfolder.h"

namespace {

// Generous bounds: under the sanitizers the terminal starts and logs in many times slower.
constexpr int kToolMs = 15000;   // one run of xdotool, the X server's start, the peer's start
constexpr int kLoginMs = 150000; // from the terminal's start to the logged-in working screen
constexpr int kChangeMs = 30000; // the window minimised, restored or resized after a click
constexpr int kExitMs = 30000;   // the process ending after the close
constexpr int kSettledMs = 1500; // the window's geometry unchanged this long counts as settled
constexpr int kStopMs = 5000;    // a process ending after SIGTERM, before SIGKILL
constexpr int kQuietMs = 5000;   // a process that was to end on a click has ended by then
constexpr int kPressMs = 1000;   // the terminal has taken a press before the pointer moves on
constexpr int kPollMs = 100;
const QSize kScreen(1280, 800);
// A press on the title strip's background, in the window's coordinates, and the drag from it.
const QPoint kTitleStrip(10, 20);
const QPoint kDrag(200, 100);

enum class Step { Minimise, Restore, Maximise, Drag, DragBack, Close };

struct ClickSequence {
    const char* name;
    std::vector<Step> steps;
};

void PrintTo(const ClickSequence& sequence, std::ostream* out) {
    *out << sequence.name;
}

std::string Describe(const std::optional<QRect>& r) {
    if (!r)
        return "no window";
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r->x())
        .arg(r->y())
        .arg(r->width())
        .arg(r->height())
        .toStdString();
}

// The centre of a caption button of a window `width` wide, in the window's coordinates: the
// buttons keep these places from the right edge (mainwindow_layout.cpp).
QPoint ButtonCentre(Step button, int width) {
    switch (button) {
    case Step::Minimise:
        return QRect(width - 60, 12, 12, 12).center();
    case Step::Maximise:
        return QRect(width - 40, 12, 12, 12).center();
    case Step::Close:
    case Step::Restore:
    case Step::Drag:
    case Step::DragBack:
        break;
    }
    return QRect(width - 22, 10, 15, 15).center();
}

// The centre of navigation item `index` of the first group, in the window's coordinates.
QPoint NavItemCentre(int index) {
    return QRect(index * 115, 49, 115, 43).center();
}

// The terminal on its own display under openbox, logged in unless a test says otherwise.
class OpenboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
        }
        ASSERT_TRUE(m_dir.isValid() && m_runtime.isValid());
        StartDisplay();
        if (HasFatalFailure())
            return;
        StartWindowManager();
        if (HasFatalFailure())
            return;
        StartPeer();
        if (HasFatalFailure())
            return;
        StartTerminal();
        if (HasFatalFailure() || !m_logIn)
            return;
        LogIn();
    }
    void TearDown() override {
        // The terminal first and the X server last, each given a moment to end cleanly.
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(kStopMs)) {
                process.kill();
                process.waitForFinished(kStopMs);
            }
        }
    }

    QProcess& Launch(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(m_dir.path());
        m_processes.push_back(std::move(process));
        return *m_processes.back();
    }
    // The test's surroundings without any other display or its credentials.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XAUTHORITY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("DISPLAY"));
        if (!m_display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), m_display);
        return environment;
    }
    void StartDisplay() {
        // The server picks a free display number itself and writes it on its output; it listens
        // on its local socket only.
        QProcess& server =
            Launch(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height())},
                   Environment());
        server.start();
        ASSERT_TRUE(server.waitForStarted(kToolMs)) << server.errorString().toStdString();
        QDeadlineTimer deadline(kToolMs);
        while (!server.canReadLine() && server.state() == QProcess::Running &&
               !deadline.hasExpired())
            server.waitForReadyRead(kPollMs);
        bool number = false;
        const int display = server.readLine().trimmed().toInt(&number);
        ASSERT_TRUE(number) << "Xvfb named no display: "
                            << server.readAllStandardError().toStdString();
        m_display = u':' + QString::number(display);
    }
    void StartWindowManager() {
        // Its own settings folders: the packaged configuration, nothing of the user's.
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           m_runtime.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                           m_runtime.filePath(QStringLiteral("cache")));
        QProcess& manager =
            Launch(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, environment);
        manager.start();
        ASSERT_TRUE(manager.waitForStarted(kToolMs)) << manager.errorString().toStdString();
        // The desktop count on the root window is the manager's own property: it is at work.
        ASSERT_TRUE(WaitUntil(
            [this] {
                const auto count = Xdotool({QStringLiteral("get_num_desktops")});
                return count && count->trimmed().toInt() > 0;
            },
            kChangeMs))
            << "openbox did not take the display: " << manager.readAllStandardError().toStdString();
    }
    void StartPeer() {
        const QString portFile = m_dir.filePath(QStringLiteral("peer.port"));
        QProcess& peer = Launch(QStringLiteral(TALVERO_PEER_EXE),
                                {QStringLiteral("--port"), QStringLiteral("0"),
                                 QStringLiteral("--port-file"), portFile},
                                Environment());
        peer.setStandardOutputFile(m_dir.filePath(QStringLiteral("peer.log")));
        peer.setStandardErrorFile(m_dir.filePath(QStringLiteral("peer.log")), QIODevice::Append);
        peer.start();
        ASSERT_TRUE(peer.waitForStarted(kToolMs)) << peer.errorString().toStdString();
        int port = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                QFile file(portFile);
                port = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
                return port > 0;
            },
            kToolMs))
            << "the peer wrote no port";
        WorkFolderOptions options;
        options.Folder = m_dir.path();
        options.Port = port;
        options.Splash = false;
        ASSERT_EQ(PrepareWorkFolder(options), QString());
    }
    void StartTerminal() {
        {
            QFile autologin(m_dir.filePath(QStringLiteral("autologin.txt")));
            ASSERT_TRUE(autologin.open(QIODevice::WriteOnly));
            autologin.write("13800138000\r\ndemo\r\n");
        }
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The single-instance lock of its own, apart from any other copy on this machine.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QProcess& terminal = Launch(QStringLiteral(TALVERO_EXE), {LauncherWord()}, environment);
        terminal.setStandardOutputFile(m_dir.filePath(QStringLiteral("terminal.log")));
        terminal.setStandardErrorFile(m_dir.filePath(QStringLiteral("terminal.log")),
                                      QIODevice::Append);
        terminal.start();
        ASSERT_TRUE(terminal.waitForStarted(kToolMs)) << terminal.errorString().toStdString();
        m_terminal = &terminal;
        m_login = QDeadlineTimer(kLoginMs);
        ASSERT_TRUE(WaitUntil(
            [this] {
                const auto found =
                    Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), u'^' + kWorkFolderTitle + u'$'});
                m_window = found ? found->section(u'\n', 0, 0).trimmed() : QString();
                return !m_window.isEmpty();
            },
            m_login.remainingTime()))
            << "no window appeared" << TerminalLog();
    }
    void LogIn() {
        // Enter in the password field, filled from autologin.txt, starts the login.
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
        ASSERT_TRUE(WaitUntil(
            [this] {
                const auto focus = Xdotool({QStringLiteral("getwindowfocus")});
                return focus && focus->trimmed() == m_window;
            },
            kChangeMs))
            << "the window did not take the keyboard";
        ASSERT_TRUE(Xdotool(
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Return")}));
        // The working screen fills the screen once the login is through.
        ASSERT_TRUE(Settled(QRect(QPoint(0, 0), kScreen), m_login.remainingTime()))
            << "no maximised working screen; the window is at " << Describe(Geometry())
            << TerminalLog();
    }

    // Runs `program` on the test's display; its output, or nothing when it failed or hung.
    std::optional<QString> Tool(const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(program, arguments);
        if (!tool.waitForFinished(kToolMs)) {
            tool.kill();
            tool.waitForFinished(kStopMs);
            return std::nullopt;
        }
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    std::optional<QString> Xdotool(const QStringList& arguments) {
        return Tool(QStringLiteral("xdotool"), arguments);
    }
    // The first window shown whose whole name is `name`; empty when none is.
    QString ShownWindow(const QString& name) {
        const auto found = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), u'^' + name + u'$'});
        return found ? found->section(u'\n', 0, 0).trimmed() : QString();
    }
    // The managed windows from the bottom up, as the window manager stacks them, in xdotool's
    // decimal ids.
    QStringList Stacking() {
        const auto property =
            Tool(QStringLiteral("xprop"),
                 {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        if (!property)
            return ids;
        for (const QString& item : property->section(u'#', 1).split(u',', Qt::SkipEmptyParts)) {
            bool number = false;
            const qulonglong id = item.trimmed().toULongLong(&number, 16);
            if (number)
                ids.append(QString::number(id));
        }
        return ids;
    }
    // The whole screen as it shows; a null image when it could not be taken.
    QImage Screenshot(const QString& name) {
        const QString file = m_dir.filePath(name + QStringLiteral(".png"));
        if (!Tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                             QStringLiteral("png:") + file}))
            return {};
        return QImage(file);
    }
    // The terminal's window on the screen; nothing while it is minimised or gone.
    std::optional<QRect> Geometry() {
        const auto shown = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), u'^' + kWorkFolderTitle + u'$'});
        if (!shown || !shown->split(u'\n').contains(m_window))
            return std::nullopt;
        return WindowGeometry(m_window);
    }
    // Where window `id` shows its contents on the screen; nothing when it cannot be told.
    std::optional<QRect> WindowGeometry(const QString& id) {
        const auto lines =
            Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        if (!lines)
            return std::nullopt;
        QHash<QString, int> values;
        for (const QString& line : lines->split(u'\n', Qt::SkipEmptyParts))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    }
    // Polls `done` until it holds or `ms` pass; true when it held.
    template <typename F> static bool WaitUntil(F done, qint64 ms) {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(kPollMs);
        }
        return true;
    }
    // Waits until the window shows at `expected` and stays there for a moment.
    bool Settled(const QRect& expected, qint64 ms) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (!WaitUntil([&] { return Geometry() == expected; }, deadline.remainingTime()))
                return false;
            QDeadlineTimer settled(kSettledMs);
            while (!settled.hasExpired() && Geometry() == expected)
                QThread::msleep(kPollMs);
            if (settled.hasExpired())
                return true;
        }
        return false;
    }
    // xdotool's steps that put the pointer at `screen` and wait until it is there. The waiting
    // move waits for any change of the pointer's place, for ever when it is there already: a
    // step beside it goes first.
    static QStringList MoveTo(QPoint screen) {
        return {QStringLiteral("mousemove"), QString::number(screen.x() + 1),
                QString::number(screen.y()), QStringLiteral("mousemove"),
                QStringLiteral("--sync"),    QString::number(screen.x()),
                QString::number(screen.y())};
    }
    // A click of `button` (1 left, 3 right) at `at` in the window's coordinates; the window is
    // at `window`.
    bool Click(const QRect& window, QPoint at, int button = 1) {
        return Xdotool(MoveTo(window.topLeft() + at)
                       << QStringLiteral("click") << QString::number(button))
            .has_value();
    }
    // A left press at `at` in the window's coordinates, a pause for the terminal to take it, the
    // pointer moved by `by` in a few steps, and the release there.
    bool Drag(const QRect& window, QPoint at, QPoint by) {
        const QPoint from = window.topLeft() + at;
        QStringList arguments = MoveTo(from);
        arguments << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                  << QString::number(kPressMs / 1000.0);
        for (const int quarter : {1, 2, 3, 4}) {
            const QPoint to = from + by * quarter / 4;
            arguments << QStringLiteral("mousemove") << QStringLiteral("--sync")
                      << QString::number(to.x()) << QString::number(to.y());
        }
        arguments << QStringLiteral("mouseup") << QStringLiteral("1");
        return Xdotool(arguments).has_value();
    }
    // Whether the terminal ends within `ms`.
    bool Ends(int ms) {
        return m_terminal->state() == QProcess::NotRunning || m_terminal->waitForFinished(ms);
    }
    std::string TerminalLog() const {
        QFile log(m_dir.filePath(QStringLiteral("terminal.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return "\nterminal's output:\n" + log.readAll().right(4000).toStdString();
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_display;
    QProcess* m_terminal = nullptr;
    QString m_window;
    QDeadlineTimer m_login;
    bool m_logIn = true;
};

class WindowManagerTest : public OpenboxTest,
                          public ::testing::WithParamInterface<ClickSequence> {};

TEST_P(WindowManagerTest, CaptionButtonsAfterAMinimiseAndRestoreActAtTheFirstClick) {
    // Each button's press used to start a move the window manager kept while the window was
    // minimised and finished at the next click: × then moved the window (40 pixels) and left it
    // open, and □ did nothing.
    QRect expected(QPoint(0, 0), kScreen);
    for (const Step step : GetParam().steps) {
        // The window as it shows before a click; minimised before the restore.
        const std::optional<QRect> before = Geometry();
        if (step != Step::Restore) {
            ASSERT_EQ(Describe(before), Describe(expected));
        }
        switch (step) {
        case Step::Minimise:
            ASSERT_TRUE(Click(*before, ButtonCentre(step, before->width())));
            ASSERT_TRUE(WaitUntil([this] { return !Geometry(); }, kChangeMs))
                << "the window stayed on the screen after −";
            break;
        case Step::Restore:
            Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), m_window});
            EXPECT_TRUE(Settled(expected, kChangeMs))
                << "restored at " << Describe(Geometry()) << ", not " << Describe(expected);
            break;
        case Step::Maximise:
            ASSERT_TRUE(Click(*before, ButtonCentre(step, before->width())));
            expected = RestoredGeometry(kScreen);
            EXPECT_TRUE(Settled(expected, kChangeMs))
                << "after □ at " << Describe(Geometry()) << ", not " << Describe(expected);
            break;
        case Step::Drag:
        case Step::DragBack: {
            // Only the window manager moves the window at a drag: no stand-in records it.
            const QPoint by = step == Step::Drag ? kDrag : -kDrag;
            ASSERT_TRUE(Drag(*before, kTitleStrip, by));
            expected.translate(by);
            EXPECT_TRUE(Settled(expected, kChangeMs))
                << "after the drag at " << Describe(Geometry()) << ", not " << Describe(expected);
            break;
        }
        case Step::Close: {
            ASSERT_TRUE(Click(*before, ButtonCentre(step, before->width())));
            // Until it ends the window, when shown, stays where it was.
            std::optional<QRect> moved;
            const bool ended = WaitUntil(
                [&] {
                    if (const auto now = Geometry(); now && now != expected)
                        moved = now;
                    return Ends(1);
                },
                kExitMs);
            EXPECT_FALSE(moved) << "the window moved to " << Describe(moved);
            ASSERT_TRUE(ended) << "the window is still open after ×, at " << Describe(Geometry());
            EXPECT_EQ(m_terminal->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(m_terminal->exitCode(), 0) << TerminalLog();
            return;
        }
        }
    }
    FAIL() << "the sequence ends without ×";
}

INSTANTIATE_TEST_SUITE_P(
    Openbox, WindowManagerTest,
    ::testing::Values(
        ClickSequence{"MinimiseRestoreClose", {Step::Minimise, Step::Restore, Step::Close}},
        ClickSequence{"MinimiseRestoreMaximiseClose",
                      {Step::Minimise, Step::Restore, Step::Maximise, Step::Close}},
        // The title strip drags the window, maximised (and back, so that its buttons are on the
        // screen again) and restored.
        ClickSequence{"DragDragBackMaximiseDragClose",
                      {Step::Drag, Step::DragBack, Step::Maximise, Step::Drag, Step::Close}}),
    [](const ::testing::TestParamInfo<ClickSequence>& info) {
        return std::string(info.param.name);
    });

// Before the login: the terminal's window shows the login panel.
class OpenboxLoginTest : public OpenboxTest {
protected:
    OpenboxLoginTest() { m_logIn = false; }
};

TEST_F(OpenboxLoginTest, TheClosePictureEndsTheProgramOnlyAtALeftClickOnIt) {
    // Any release of any button after a press on it used to end the program.
    const std::optional<QRect> window = Geometry();
    ASSERT_TRUE(window) << "no login window";
    // The picture stays 28 pixels left of the panel's right edge, 8 below its top, 20 wide.
    const QPoint picture = QRect(window->width() - 28, 8, 20, 20).center();
    ASSERT_TRUE(Drag(*window, picture, QPoint(0, 40)));
    EXPECT_FALSE(Ends(kQuietMs)) << "ended at a press released off the close picture";
    ASSERT_TRUE(Click(*window, picture, 3));
    EXPECT_FALSE(Ends(kQuietMs)) << "ended at a right click on the close picture";
    ASSERT_TRUE(Click(*window, picture));
    ASSERT_TRUE(Ends(kExitMs)) << "still running after a click on the close picture";
    EXPECT_EQ(m_terminal->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_terminal->exitCode(), 0) << TerminalLog();
}

// The share of the pixels of `area` in `image` that are light, as the palette's face is and the
// chart's black ground is not.
double LightShare(const QImage& image, const QRect& area) {
    const QRect inside = area & image.rect();
    if (inside.isEmpty())
        return 0;
    qint64 light = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 160)
                ++light;
        }
    }
    return static_cast<double>(light) / (static_cast<qint64>(inside.width()) * inside.height());
}

TEST_F(OpenboxTest, TheDrawingPaletteStaysAboveTheMaximisedWindow) {
    // The palette used to open below the maximised window (first in the stacking), unseen.
    const std::optional<QRect> window = Geometry();
    ASSERT_EQ(Describe(window), Describe(QRect(QPoint(0, 0), kScreen)));
    // 分时/K线 shows the chart, 画线工具 opens the palette over it.
    ASSERT_TRUE(Click(*window, NavItemCentre(1)));
    ASSERT_TRUE(Click(*window, NavItemCentre(4)));
    QString palette;
    ASSERT_TRUE(WaitUntil(
        [&] {
            palette = ShownWindow(QStringLiteral("画线工具"));
            return !palette.isEmpty();
        },
        kChangeMs))
        << "no palette appeared" << TerminalLog();
    const std::optional<QRect> face = WindowGeometry(palette);
    ASSERT_TRUE(face);
    const struct {
        const char* when;
        QPoint click; // on the chart, in the window's coordinates; none when (0, 0)
    } moments[] = {{"opened", {}}, {"after a click on the chart", {400, 400}}};
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.when);
        if (!moment.click.isNull()) {
            ASSERT_FALSE(face->contains(moment.click));
            ASSERT_TRUE(Click(*window, moment.click));
        }
        QStringList stacking;
        const bool above = WaitUntil(
            [&] {
                stacking = Stacking();
                return stacking.contains(m_window) &&
                       stacking.indexOf(palette) > stacking.indexOf(m_window);
            },
            kChangeMs);
        EXPECT_TRUE(above) << "stacked bottom up: " << stacking.join(u' ').toStdString()
                           << "; the window " << m_window.toStdString() << ", the palette "
                           << palette.toStdString();
        // Once settled the screen shows the palette's face where it stands.
        QThread::msleep(kSettledMs);
        const QImage shot = Screenshot(QString::fromLatin1(moment.when).replace(u' ', u'-'));
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(LightShare(shot, *face), 0.5)
            << "the palette at " << Describe(face) << " does not show";
        EXPECT_EQ(Describe(Geometry()), Describe(window));
    }
}

} // namespace
