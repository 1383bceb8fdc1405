// The main window's non-visual components: the hidden main menu, the formula open dialog and
// the asynchronous client.

#include "mainwindow.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>

#include "marketdata/asyncget.h"

namespace {

// The dialog's filter "公式|*.wfc" in Qt's "caption (patterns)" form.
const QString kFormulaFileFilter = QStringLiteral("公式 (*.wfc)");

QMenu* HiddenTopItem(QMenuBar* bar, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->menuAction()->setVisible(false);
    return menu;
}

} // namespace

void TForm1::BuildComponents() {
    // The bar is a child outside the aligned panels and stays hidden; so does every top item.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->hide();
    MainMenu.System = HiddenTopItem(MainMenu1, QStringLiteral("系统管理"));
    MainMenu.Login = MainMenu.System->addAction(QStringLiteral("登陆"));
    MainMenu.ChangePassword = MainMenu.System->addAction(QStringLiteral("修改密码"));
    MainMenu.Exit = MainMenu.System->addAction(QStringLiteral("退出"));
    MainMenu.News = HiddenTopItem(MainMenu1, QStringLiteral("Mervish资讯"));
    MainMenu.Periods = HiddenTopItem(MainMenu1, QStringLiteral("分析周期"));
    MainMenu.Analysis = HiddenTopItem(MainMenu1, QStringLiteral("技术分析"));
    MainMenu.Help = HiddenTopItem(MainMenu1, QStringLiteral("帮助"));

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilter(kFormulaFileFilter);

    // The client hands each reply to the handler inside Guarded, so a failure there goes to
    // the exception handler and the rest of the handler is skipped.
    hc1 = new AsyncHttpGet(this);
    hc1->OnReply = [this](const AsyncReply& reply) { rdr1DataReceived(reply); };
}
