// Saves pictures of the login screen (and the splash) for a person to look at:
//   loginshot [folder]   (default: the folder of this program)

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include "app/buildsettings.h"
#include "app/mainwindow.h"
#include "app/splash.h"
#include "app/zipfixture.h"
#include "platform/codepage.h"

int main(int argc, char** argv) {
    // With no display, the offscreen platform still lets the windows be drawn and grabbed. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QCoreApplication::applicationDirPath());
    // The window reads and writes its files relative to the current folder, so the current folder
    // is moved to a throwaway one. That folder is removed when work goes out of scope at the end
    // of main.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    const SiteSettings site = BuiltInSiteSettings();
    // The archive's extra text names the branch at index 1 of the built-in settings, followed by
    // two more lines, all converted with ToAnsi. This gives the login screen a branch to show.
    WriteSettingsArchive(work.path(), QStringLiteral("Talvero操盘手软件"),
                         ToAnsi(site.Branches[1].Name + QStringLiteral("\r\nhttp://b/\r\n1")));

    MainWindowEnvironment environment;
    // The second argument must be the launcher word, or the window stops before its set-up.
    environment.Arguments = {QStringLiteral("talvero"), LauncherWord()};
    TForm1 form(environment);
    form.show();
    form.le_userphone->setText(QStringLiteral("13800000000"));
    // Lets pending layout and paint events run before the grab.
    QApplication::processEvents();
    // ok turns false if any save fails. Each later save is written before && ok so that it still
    // runs after an earlier failure.
    bool ok = form.grab().save(out.filePath(QStringLiteral("login.png")));
    form.resize(1366, 728);
    QApplication::processEvents();
    ok = form.grab().save(out.filePath(QStringLiteral("login-large.png"))) && ok;

    // The containers of the working screen with their pictures, as the login will show them.
    form.Panel3->hide();
    QWidget* const working[] = {form.Panel1, form.mainp, form.butomp, form.Image7, form.Image13};
    for (QWidget* w : working)
        w->show();
    // Lays the window out again for 1366x728 now that the working containers show in place of
    // Panel3.
    form.FormResize();
    QApplication::processEvents();
    ok = form.grab().save(out.filePath(QStringLiteral("frame.png"))) && ok;

    TfrmSplash splash;
    // Called before the grab so that the picture does not depend on how far the blending has got.
    splash.StopBlending();
    ok = splash.grab().save(out.filePath(QStringLiteral("splash.png"))) && ok;
    // Every picture of the windows on one sheet, at twice their size when small.
    QImage sheet(1200, 900, QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    {
        QPainter painter(&sheet);
        int x = 8, y = 8, rowHeight = 0;
        // Every file of the :/art resource folder, in entryList's default order, which is by name.
        for (const QString& name : QDir(QStringLiteral(":/art")).entryList()) {
            if (name.startsWith(QStringLiteral("login_back")) ||
                name.startsWith(QStringLiteral("splash")))
                continue;
            QPixmap picture(QStringLiteral(":/art/") + name);
            // Pictures narrower than 64 pixels are doubled, e.g. a 16x16 icon is drawn at 32x32.
            if (picture.width() < 64)
                picture = picture.scaled(picture.size() * 2);
            // A picture that would pass the right edge starts a new row below the tallest picture
            // of the current row, with 8 pixels between. For example, at x = 1000 a 250-wide
            // picture would end at 1250 > 1200, so it goes to x = 8. Anything below the bottom of
            // the sheet is clipped.
            if (x + picture.width() > sheet.width()) {
                x = 8;
                y += rowHeight + 8;
                rowHeight = 0;
            }
            painter.drawPixmap(x, y, picture);
            x += picture.width() + 8;
            rowHeight = std::max(rowHeight, picture.height());
        }
    }
    ok = sheet.save(out.filePath(QStringLiteral("artwork.png"))) && ok;
    std::printf("%s %s\n", ok ? "saved in" : "could not save in", qPrintable(out.path()));
    // Exit status 1 when any of the five pictures failed to save.
    return ok ? 0 : 1;
}
