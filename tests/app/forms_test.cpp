// The forms that live as long as the program: created in order and reachable program-wide.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include "app/forms.h"
#include "app/mainwindow.h"
#include "app/zipfixture.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "formula/iconsource.h"
#include "marketdata/imgss.h"

namespace {

TEST(ProgramForms, StartUpCreatesMainWindowStoreHostAndHistoryWindow) {
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    WriteSettingsArchive(dir.path(), QStringLiteral("Talvero操盘手软件"));
    {
        ProgramFormSet forms;
        EXPECT_EQ(Forms().Form1, &forms.Form1());
        EXPECT_EQ(StoreHost(), &forms.imgsl());
        ASSERT_EQ(HistoryWindow(), &forms.flsfs());
        // Used to install no icon source: DRAWICON and the signal marks drew no pictures.
        const QList<QImage>& pictures = forms.imgsl().ImageList1();
        ASSERT_EQ(pictures.size(), 24);
        for (const int index : {0, 1, 23})
            EXPECT_TRUE(IconImage(index) == pictures[index]) << index;
        EXPECT_TRUE(IconImage(-1).isNull());
        EXPECT_TRUE(IconImage(24).isNull());
        Tflsfs& flsfs = forms.flsfs();
        // Created hidden, with its chart and its load timer off.
        EXPECT_FALSE(flsfs.isVisible());
        ASSERT_NE(flsfs.HisChart, nullptr);
        EXPECT_EQ(flsfs.HisChart->parentWidget(), &flsfs);
        EXPECT_FALSE(flsfs.Timer1.isActive());
        EXPECT_EQ(flsfs.windowTitle(), QStringLiteral("历史分时数据"));
        // Shown, it stands centred on the main window (shown or not).
        forms.Form1().move(40, 60);
        flsfs.show();
        const QPoint offset = flsfs.geometry().center() - forms.Form1().frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        flsfs.hide();
    }
    EXPECT_EQ(Forms().Form1, nullptr);
    EXPECT_EQ(StoreHost(), nullptr);
    EXPECT_EQ(HistoryWindow(), nullptr);
    EXPECT_TRUE(IconImage(0).isNull());
    QDir::setCurrent(previous);
}

TEST(ProgramForms, TheApplicationTitleStaysOutOfWindowCaptions) {
    const QString title = QStringLiteral("Talvero操盘手软件");
    const QString before = ApplicationTitle();
    SetApplicationTitle(title);
    EXPECT_EQ(ApplicationTitle(), title);
    // The history window used to read "历史分时数据 — Talvero操盘手软件" on the desktop: Qt appends
    // the display name to every caption.
    EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(title))
        << QGuiApplication::applicationDisplayName().toStdString();
    Tflsfs flsfs;
    flsfs.show();
    ASSERT_NE(flsfs.windowHandle(), nullptr);
    EXPECT_EQ(flsfs.windowTitle(), QStringLiteral("历史分时数据"));
    EXPECT_EQ(flsfs.windowHandle()->title(), QStringLiteral("历史分时数据"));
    flsfs.hide();
    SetApplicationTitle(before);
}

} // namespace
