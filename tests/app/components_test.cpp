// The main window's non-visual components in their designed state.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "app/mainwindow.h"
#include "marketdata/asyncget.h"
#include "testsupport.h"

namespace {

// Each test gets a new form built inside an empty temporary working directory, and the earlier
// directory comes back only after that form is gone.
class ComponentsTest : public ::testing::Test {
protected:
    // The directory changes before the form is made, so anything the form reads or writes relative
    // to the working directory starts empty and stays in the temporary folder.
    ComponentsTest() : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
        m_form = std::make_unique<TForm1>();
    }
    ~ComponentsTest() override {
        // The form goes first so that files it writes while closing still land in the temporary
        // folder, not in the restored directory.
        m_form.reset();
        QDir::setCurrent(m_previous);
    }

    // Declared before m_form, so the folder is destroyed after the form: members are destroyed in
    // reverse order of declaration.
    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<TForm1> m_form;
};

// Gives the texts of `actions` in their order, so menus can be compared by caption.
QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions)
        captions.append(action->text());
    return captions;
}

TEST_F(ComponentsTest, MainMenuHoldsItsItemsAndShowsNone) {
    const TForm1& f = *m_form;
    EXPECT_FALSE(f.MainMenu1->isVisibleTo(m_form.get()));
    const QList<QAction*> top = f.MainMenu1->actions();
    EXPECT_EQ(Captions(top), (QStringList{QStringLiteral("系统管理"), QStringLiteral("Mervish资讯"),
                                          QStringLiteral("分析周期"), QStringLiteral("技术分析"),
                                          QStringLiteral("帮助")}));
    const QMenu* const menus[] = {f.MainMenu.System, f.MainMenu.News, f.MainMenu.Periods,
                                  f.MainMenu.Analysis, f.MainMenu.Help};
    // Asserted, not expected, because the loop below indexes `menus` by the position in `top`.
    ASSERT_EQ(top.size(), 5);
    for (qsizetype i = 0; i < top.size(); ++i) {
        // The top-level actions are the five submenus' own menu actions, in the same order as
        // their captions.
        EXPECT_EQ(top[i], menus[i]->menuAction()) << i;
        EXPECT_FALSE(top[i]->isVisible()) << top[i]->text().toStdString();
    }
    EXPECT_EQ(f.MainMenu.System->actions(),
              (QList<QAction*>{f.MainMenu.Login, f.MainMenu.ChangePassword, f.MainMenu.Exit}));
    EXPECT_EQ(
        Captions(f.MainMenu.System->actions()),
        (QStringList{QStringLiteral("登陆"), QStringLiteral("修改密码"), QStringLiteral("退出")}));
    // Showing the window shows no menu.
    m_form->show();
    EXPECT_FALSE(f.MainMenu1->isVisible());
}

TEST_F(ComponentsTest, OpenDialogChoosesOneFormulaFile) {
    const QFileDialog& dialog = *m_form->OpenDialog1;
    EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("公式 (*.wfc)")});
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_FALSE(dialog.isVisible());
}

// The window's asynchronous client sends the browser's User-Agent and keeps the connection.
TEST_F(ComponentsTest, AsyncClientKeepsTheConnectionAndSendsTheBrowserAgent) {
    ASSERT_NE(m_form->hc1, nullptr);
    EXPECT_EQ(m_form->hc1->parent(), m_form.get());
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    m_form->hc1->Get(
        QStringLiteral("http://127.0.0.1:%1/curronline?phone=138").arg(server.serverPort()));
    // The client runs on this thread's event loop: the waits let it connect and write.
    ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }, 10000));
    QTcpSocket* socket = server.nextPendingConnection();
    QByteArray header;
    // The result of this wait is not checked: if the blank line ending the request headers never
    // comes, the header checks below fail instead.
    WaitFor(
        [&] {
            // Reads are added up because the request may arrive in several pieces.
            header += socket->readAll();
            return header.contains("\r\n\r\n");
        },
        10000);
    EXPECT_TRUE(header.startsWith("GET /curronline?phone=138 HTTP/1.1\r\n")) << header.data();
    const QByteArray agent = "User-Agent: " + BrowserUserAgent().toLatin1();
    EXPECT_TRUE(header.contains(agent)) << header.data();
    // Lower-cased so that the check holds however the header name and value are capitalised.
    EXPECT_FALSE(header.toLower().contains("connection: close")) << header.data();
}

} // namespace
