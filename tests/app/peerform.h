#pragma once

// A main window in a working folder of its own whose every server is an in-process loopback
// peer: the account, information, list and data servers alike.

#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

#include "app/buildsettings.h"
#include "app/forms.h"
#include "app/mainwindow.h"
#include "app/workfolder.h"
#include "app/zipfixture.h"
#include "marketdata/imgss.h"
#include "peer.h"
#include "platform/messagesink.h"

class PeerFormTest : public ::testing::Test {
protected:
    PeerFormTest() : m_previous(QDir::currentPath()), m_sink(&Shown) {
        QDir::setCurrent(m_dir.path());
        // An earlier window of this program may have asked to end it.
        CancelTerminate();
        m_port = m_peer.Start();
        WriteSettingsArchive(m_dir.path(), kWorkFolderTitle);
        WriteFile(QStringLiteral("servers.txt"), WorkFolderServerText(PeerAddress()).toUtf8());
        m_host = std::make_unique<Timgsl>();
        SetStoreHost(m_host.get());
    }
    ~PeerFormTest() override {
        m_form.reset();
        SetStoreHost(nullptr);
        m_host.reset();
        m_peer.Stop();
        QDir::setCurrent(m_previous);
    }

    // The main window, shown (its show handler gives the store its servers). Blocking requests
    // give up after one second, and the product wait after a few quick tries.
    TForm1& Form() {
        if (!m_form) {
            MainWindowEnvironment environment;
            environment.Arguments = {QStringLiteral("talvero"), LauncherWord()};
            environment.ProgramFolder = m_dir.filePath(QStringLiteral("bin"));
            environment.WebPanels = [this](QWidget*) {
                auto panel = std::make_unique<RecordingWebPanel>();
                WebPanelMade = panel.get();
                return panel;
            };
            // Nothing leaves the test: no browser, no program, no end of the process.
            environment.EndProcess = [this](int code) { EndedWith.push_back(code); };
            environment.OpenUrl = [this](const QString& url) { Opened.push_back(url); };
            environment.OpenDrawingPalette = [this](TGP& chart) {
                PaletteCharts.push_back(&chart);
            };
            environment.ReadInstallPath = [this](const QString& key) {
                return InstallPaths.value(key);
            };
            environment.StartProgram = [this](const QString& program, const QString& folder) {
                Started.push_back(program + u'|' + folder);
                return true;
            };
            environment.StartMoveResize = [this](QWindow&, Qt::Edges edges) {
                MovesAndResizes.push_back(edges);
            };
            m_form = std::make_unique<TForm1>(environment);
            m_form->SyncGetTimeoutSeconds = 2;
            m_form->ProductWaitMs = 100;
            m_form->ProductWaitTries = 50;
            m_form->show();
        }
        return *m_form;
    }
    void Type(const QString& phone, const QString& password) {
        Form().le_userphone->setText(phone);
        Form().le_phoneyz->setText(password);
    }
    // Logs in with the peer's account; the working screen is built when it returns.
    void LogIn() {
        Type(QStringLiteral("13800138000"), QStringLiteral("demo"));
        Form().Button1Click();
    }
    QString PeerAddress() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }
    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile(const QString& name) const {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Paths (without query) of the requests the peer got whose path is one of the account
    // server's, oldest first.
    std::vector<std::string> AccountPaths() const {
        std::vector<std::string> paths;
        for (const peer::PeerRequest& r : m_peer.Requests()) {
            if (r.Path == "/" || r.Path == "/do_login" || r.Path == "/sendsms" ||
                r.Path == "/do_reg" || r.Path == "/curronline")
                paths.push_back(r.Path);
        }
        return paths;
    }
    // Lets events run until `done` or `ms` pass; returns `done()`.
    template <typename F> static bool WaitFor(F done, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    QTemporaryDir m_dir;
    QString m_previous;
    peer::Peer m_peer;
    int m_port = -1;
    RecordingMessageSink Shown;
    ScopedMessageSink m_sink;
    std::unique_ptr<Timgsl> m_host;
    std::unique_ptr<TForm1> m_form;
    RecordingWebPanel* WebPanelMade = nullptr;
    // What the window asked of its surroundings.
    QList<int> EndedWith;
    QList<QString> Opened;
    // Charts the drawing-tool palette was opened over.
    QList<TGP*> PaletteCharts;
    QList<QString> Started;
    QMap<QString, QString> InstallPaths;
    // Moves (no edges) and resizes (their edges) handed to the window system, oldest first.
    QList<Qt::Edges> MovesAndResizes;
};
