// The chart's context menu: its items, the command of each, the check marks and the image
// commands.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include "chart/gp.h"
#include "chart/imagefiles.h"
#include "chartfixture.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"

namespace {

// Test captions are UTF-8 literals; converting them here lets them compare equal to the action
// texts and pane names the chart builds.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A K-line chart in a temporary working folder with a folder gs for formula files.
class MenuTest : public ::testing::Test {
protected:
    // Order matters: the working folder must be the temporary one before the relative "gs" folder
    // is made, so formula files land beside the test. ImageFolder points saved images there too,
    // and TearDown restores the previous folder.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs")));
        k.chart.ImageFolder = m_dir.path();
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    // Writes gs/<name>.wfc with the text passed through ToAnsi rather than as raw UTF-8, so the
    // chart reads the formula file from the same relative folder a menu command looks in.
    static void writeFormula(const char* name, const char* text) {
        QFile file(QStringLiteral("gs/") + u8(name) + QStringLiteral(".wfc"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToAnsi(u8(text)));
    }
    // Calls ContextMenu before each search, so every lookup sees the menu as it is built now. The
    // first non-null action whose text matches wins. A miss adds a non-fatal failure and returns
    // null, so the test goes on and reports the rest.
    QAction* item(const char* caption) {
        k.chart.ContextMenu();
        for (QAction* a : k.chart.MenuItems)
            if (a != nullptr && a->text() == u8(caption))
                return a;
        ADD_FAILURE() << "no item " << caption;
        return nullptr;
    }
    // Runs the item as a click does.
    void run(const char* caption) {
        // A missing item was already reported by item(), so a null action is just skipped here.
        QAction* a = item(caption);
        if (a != nullptr)
            a->trigger();
    }

    // The sink is declared before the scope guard, so it is built first and outlives it. Messages
    // the chart shows during a test go to sink.Shown.
    RecordingMessageSink sink;
    ScopedMessageSink scoped{&sink};
    QTemporaryDir m_dir;
    QString m_previous;
    KLineChart k;
};

// Separators count as entries and are recorded as "-", with their data tags. Worked layout: 15 top
// items tagged 1..15; ten settings items at 15..24; the indicator header at 25 with tag 16; 23
// indicators at 26..48 tagged 8002..8024; the period header at 49; nine periods at 50..58 tagged
// 7001..7009; the window header at 59; ten window items at 60..69. That makes 70 entries.
TEST_F(MenuTest, TreeHoldsEveryItemInCreationOrder) {
    k.chart.ContextMenu();
    QStringList captions;
    QList<int> tags;
    for (QAction* a : k.chart.MenuItems) {
        if (a == nullptr)
            continue;
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        tags << a->data().toInt();
    }
    ASSERT_EQ(captions.size(), 70);
    // Top items 1..15, the settings sub-menu after 15, indicators after 16, and so on.
    EXPECT_EQ(captions.mid(0, 15).join(u'|'),
              u8("指标用法注释|调整指标参数|显隐主图指标|修改指标公式|-|高清图像|立体图|保存指标画面|"
                 "保存整个画面|保存到粘贴板|-|普通K线|美国线|-|部分设置"));
    EXPECT_EQ(tags.mid(0, 15), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(captions.mid(15, 10).join(u'|'),
              u8("显示光标|显示指标栏|显示信息板|切换分时图|分时全高|分时全宽|显示上边|显示下边|"
                 "显示右边|显示左边"));
    EXPECT_EQ(captions[25], u8("技术指标"));
    EXPECT_EQ(tags[25], 16);
    EXPECT_EQ(captions[26], QStringLiteral("MACD"));
    EXPECT_EQ(tags[26], 8002);
    EXPECT_EQ(captions[48], QStringLiteral("PBX"));
    EXPECT_EQ(tags[48], 8024);
    EXPECT_EQ(captions[49], u8("分析周期"));
    EXPECT_EQ(captions.mid(50, 9).join(u'|'),
              u8("1分钟线|5分钟线|15分钟线|30分钟线|60分钟线|240分钟|日线|周线|月线"));
    EXPECT_EQ(tags.mid(50, 9), QList<int>({7001, 7002, 7003, 7004, 7005, 7006, 7007, 7008, 7009}));
    EXPECT_EQ(captions[59], u8("窗口个数"));
    EXPECT_EQ(captions[60], u8("一个窗口"));
    EXPECT_EQ(captions[69], u8("十个窗口"));

    // Alt+digit shows the window count; Alt+0 is ten windows.
    const std::pair<const char*, int> keys[] = {{"Alt+1", 6001}, {"Alt+3", 6003}, {"Alt+0", 6010}};
    // The inner loop keeps the last match for each shortcut. Window tags are 6000 plus the count,
    // so Alt+0 maps to 6010.
    for (const auto& [key, tag] : keys) {
        QAction* found = nullptr;
        for (QAction* a : k.chart.MenuItems)
            if (a != nullptr && a->shortcut() == QKeySequence(QString::fromLatin1(key)))
                found = a;
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(found->data().toInt(), tag) << key;
    }
}

TEST_F(MenuTest, EachCommandChangesTheChart) {
    TGP& c = k.chart;
    struct Case {
        const char* caption;
        std::function<bool()> state; // read before and after: the command must flip it
    };
    const Case toggles[] = {
        {"显示光标", [&] { return c.GetShowCursor(); }},
        {"显示指标栏", [&] { return c.ShowTab; }},
        {"显示信息板", [&] { return c.ShowBoard; }},
        {"分时全高", [&] { return c.GetFsAll(); }},
        {"分时全宽", [&] { return c.GetFsFull(); }},
        {"显示上边", [&] { return c.ShowTop; }},
        {"显示下边", [&] { return c.ShowBottom; }},
        {"显示左边", [&] { return c.ShowLeft; }},
        {"显示右边", [&] { return c.ShowRight; }},
        {"立体图", [&] { return c.ShowBar3d; }},
        {"切换分时图", [&] { return c.ShowFs; }},
        {"显隐主图指标", [&] { return c.Panes[0]->ShowIndicator; }},
    };
    c.SelectedWindow = 2; // window 0's indicator flips whatever window is selected
    // Each command runs twice: once to check that it flips the state, once to flip it back. Every
    // case then starts from the chart's initial settings.
    for (const Case& t : toggles) {
        SCOPED_TRACE(t.caption);
        const bool before = t.state();
        run(t.caption);
        EXPECT_NE(t.state(), before);
        run(t.caption);
        EXPECT_EQ(t.state(), before);
    }
    // Run once more with window 2 selected to show that only pane 0 changes. The second run
    // restores it for the later commands.
    run("显隐主图指标");
    EXPECT_FALSE(c.Panes[0]->ShowIndicator);
    EXPECT_TRUE(c.Panes[2]->ShowIndicator) << "the selected window keeps its flag";
    run("显隐主图指标");

    std::vector<std::pair<TChangeStatus, QString>> changes;
    // Records every change notification. Two window-count commands must give exactly two, and the
    // last must carry csWins with the new count as text.
    c.OnChange = [&](TGP*, TChangeStatus code, const QString& text) {
        changes.emplace_back(code, text);
    };
    run("五个窗口");
    EXPECT_EQ(c.TechWindows, 5);
    run("一个窗口");
    EXPECT_EQ(c.TechWindows, 1);
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[1].first, TChangeStatus::csWins);
    EXPECT_EQ(changes[1].second, QStringLiteral("1"));

    // A period command sets both the period enum and the Week caption to the item's text.
    run("15分钟线");
    EXPECT_EQ(c.ZhouQi, TWeekStyle::wsMin15);
    EXPECT_EQ(c.Week, u8("15分钟线"));
    run("月线");
    EXPECT_EQ(c.ZhouQi, TWeekStyle::wsMonth);

    run("美国线");
    EXPECT_EQ(c.KLineData->KStyle, TKStyple::ksAmericia);
    EXPECT_EQ(c.Panes[1]->KStyle, TKStyple::ksBar) << "only the K-line data set";
    run("普通K线");
    EXPECT_EQ(c.KLineData->KStyle, TKStyple::ksBar);
}

// Only pane 1 is marked current, so the command must set High there alone. The check mark is then
// read again after each UpdateMenuChecks for the selected window: off for window 0, on again for
// window 1.
TEST_F(MenuTest, HighAndItsCheckMarkFollowTheCurrentPane) {
    TGP& c = k.chart;
    c.SelectedWindow = 1;
    for (auto& p : c.Panes)
        p->IsCurrentPane = false;
    c.Panes[1]->IsCurrentPane = true;
    QAction* high = item("高清图像");
    ASSERT_NE(high, nullptr);
    high->trigger();
    EXPECT_TRUE(c.Panes[1]->High);
    EXPECT_FALSE(c.Panes[0]->High);
    EXPECT_TRUE(high->isChecked());
    c.SelectedWindow = 0;
    c.UpdateMenuChecks();
    EXPECT_FALSE(high->isChecked());
    c.SelectedWindow = 1;
    c.UpdateMenuChecks();
    EXPECT_TRUE(high->isChecked()) << "other panes have the flag cleared";

    // The chart state is changed directly rather than through the menu, so the marks can only come
    // from the chart's state.
    c.KLineData->KStyle = TKStyple::ksAmericia;
    c.ShowBar3d = true;
    c.UpdateMenuChecks();
    EXPECT_TRUE(item("美国线")->isChecked());
    EXPECT_FALSE(item("普通K线")->isChecked());
    EXPECT_TRUE(item("立体图")->isChecked());
    // Clicking 立体图 would toggle the box by itself; the mark follows the chart instead.
    run("立体图");
    EXPECT_FALSE(c.ShowBar3d);
    EXPECT_FALSE(item("立体图")->isChecked());
}

// The formula has DRAWK=FALSE. With the price pane not current, it goes to the lower time-share
// pane, and its path is stored with a backslash and an upper-case extension.
TEST_F(MenuTest, IndicatorItemsLoadIntoTheCurrentPane) {
    writeFormula("MACD", "TECHNAME=MACD\r\nDRAWK=FALSE\r\nDIF:EMA(C,12)-EMA(C,26);\r\n");
    TGP& c = k.chart;
    c.ShowFs = true;
    c.FsPricePane->IsCurrentPane = false;
    run("MACD");
    EXPECT_EQ(c.FsLowerPane->FormulaPath, QStringLiteral("gs\\MACD.WFC"));
    // The price pane takes only a formula that draws the K-line: MACD goes to window 1.
    c.FsPricePane->IsCurrentPane = true;
    const QString price = c.FsPricePane->GetSource();
    run("MACD");
    EXPECT_EQ(c.FsPricePane->GetSource(), price);
    EXPECT_EQ(c.Panes[1]->FormulaPath, QStringLiteral("gs\\MACD.WFC"));
    // A name without a file leaves the pane as it was.
    const QString pane2 = c.Panes[2]->GetSource();
    c.ShowFs = false;
    c.SelectedWindow = 2;
    run("PBX");
    EXPECT_EQ(c.Panes[2]->GetSource(), pane2);
}

TEST_F(MenuTest, ImagesAreSavedInTheFolderUnderASafeName) {
    TGP& c = k.chart;
    struct Case {
        const char* name;
        const char* code;
        const char* paneFile;
    };
    const Case cases[] = {
        {"", "000001", "_000001.BMP"},
        {"黄金", "AU", "黄金_AU.BMP"},
        // Used to be written wherever the server's name pointed.
        {"../../x", "a/b\\c", ".._.._x_a_b_c.BMP"},
        {"a:b*c?\"d<e>f|g\th", "\n", "a_b_c__d_e_f_g_h__.BMP"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.paneFile);
        c.SetStkNameAndLabel(u8(t.name), u8(t.code));
        sink.Shown.clear();
        run("保存指标画面");
        const QString pane = QDir(m_dir.path()).filePath(u8(t.paneFile));
        EXPECT_EQ(sink.Shown, QList<QString>{QStringLiteral("保存到:") + pane});
        QImage saved(pane, "BMP");
        ASSERT_FALSE(saved.isNull());
        // The pane image is one window high, window 0's height; the whole image is the full chart
        // size.
        EXPECT_EQ(saved.size(), QSize(KLineChart::Width, c.WindowHeights[0]));

        run("保存整个画面");
        QString whole = pane;
        // The whole-screen file is the pane file's name with _ALL inserted before the extension.
        whole.replace(QStringLiteral(".BMP"), QStringLiteral("_ALL.BMP"));
        EXPECT_EQ(sink.Shown.value(1), QStringLiteral("保存到:") + whole);
        EXPECT_EQ(QImage(whole, "BMP").size(), QSize(KLineChart::Width, KLineChart::Height));
    }
    // Four cases with two files each make 8. Hidden is included because ".._.._x_a_b_c" names
    // start with a dot.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 8);
    // An empty name still yields a leading underscore before the code.
    EXPECT_EQ(WholeImageFileName(QStringLiteral("f"), QString(), QStringLiteral("1")),
              QStringLiteral("f/_1_ALL.BMP"));
}

// Saving the whole image must clear the cursor position to -1 and leave ShowTab set again
// afterwards.
TEST_F(MenuTest, WholeImageLeavesOutTabBarAndCrosshair) {
    TGP& c = k.chart;
    c.CursorX = 300;
    c.CursorY = 100;
    c.SetShowCursor(true);
    const QString file = m_dir.filePath(QStringLiteral("whole.bmp"));
    c.SaveWholeImage(file);
    EXPECT_EQ(c.CursorX, -1);
    EXPECT_EQ(c.CursorY, -1);
    EXPECT_TRUE(c.ShowTab);
    // The screen has its tab bar again; the file has windows down to the bottom instead.
    const QImage saved = QImage(file, "BMP").convertToFormat(QImage::Format_RGB32);
    const QRect tabBar(0, KLineChart::Height - c.TabBarHeight, 200, c.TabBarHeight);
    EXPECT_NE(saved.copy(tabBar), c.OffscreenBitmap.copy(tabBar));
    // Checks that the screen's tab-bar strip was redrawn: more than 200×10 of its pixels are
    // counted by drawnPixels against the chart colour.
    EXPECT_GT(drawnPixels(c.OffscreenBitmap, tabBar, c.Color), 200 * 10);
}

// The folder does not exist, so both saves fail. Each failure must be counted once as a handled
// exception (+2 in all), show no message, and still bring the tab bar back.
TEST_F(MenuTest, FailedSaveShowsNoMessageAndBringsTheTabBarBack) {
    TGP& c = k.chart;
    c.ImageFolder = m_dir.filePath(QStringLiteral("missing"));
    const int failures = HandledExceptionCount();
    for (const char* caption : {"保存整个画面", "保存指标画面"}) {
        SCOPED_TRACE(caption);
        run(caption);
        EXPECT_TRUE(c.ShowTab);
    }
    EXPECT_EQ(HandledExceptionCount(), failures + 2);
    EXPECT_TRUE(sink.Shown.isEmpty());
    const QRect tabBar(0, KLineChart::Height - c.TabBarHeight, 200, c.TabBarHeight);
    EXPECT_GT(drawnPixels(c.OffscreenBitmap, tabBar, c.Color), 200 * 10);
}

TEST_F(MenuTest, StockTimeSharePaneImageMatchesTheScreen) {
    TGP& c = k.chart;
    c.ShowBoard = false;
    c.MarketType = QStringLiteral("0904");
    c.ShowFs = true;
    std::vector<double> time, price, vol;
    // Minute keys come from i/60*100 + i%60 added to 930: i=0 gives 930 and i=60 gives 1030.
    // Prices follow a sine around 10 and volumes rise from 100. Only the last feed passes true.
    for (int i = 0; i < 120; ++i) {
        time.push_back(930 + i / 60 * 100 + i % 60);
        price.push_back(10 + std::sin(i / 7.0));
        vol.push_back(100 + i);
    }
    c.FeedFsData(QStringLiteral("time"), time, 120, false);
    c.FeedFsData(QStringLiteral("vol"), vol, 120, false);
    c.FeedFsData(QStringLiteral("close"), price, 120, true);
    c.Paint();
    // The top FsPriceHeight rows of the painted screen are the reference. The saved pane image
    // must match them pixel for pixel once both are RGB32.
    const QImage screen = c.OffscreenBitmap.copy(0, 0, KLineChart::Width, c.FsPriceHeight);
    const QString file = m_dir.filePath(QStringLiteral("fs.bmp"));
    c.SavePaneImage(file);
    // Used to be drawn over 1440 minute slots, a sixth of the screen's width per minute.
    EXPECT_EQ(QImage(file, "BMP").convertToFormat(QImage::Format_RGB32), screen);
}

TEST_F(MenuTest, ClipboardTakesTheScreen) {
    // The clipboard image must be the whole offscreen bitmap, same size and same pixels.
    k.chart.CopyToClipboard();
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(KLineChart::Width, KLineChart::Height));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), k.chart.OffscreenBitmap);
}

TEST_F(MenuTest, PopupOnlyWhileShowMenu) {
    TGP& c = k.chart;
    c.show();
    // With ShowMenu off, a popup request must leave the menu absent or hidden.
    c.SetShowMenu(false);
    c.PopupContextMenu(QPoint(100, 100));
    EXPECT_TRUE(c.ChartMenu == nullptr || !c.ChartMenu->isVisible());
    c.SetShowMenu(true);
    // The style is set just before the popup, so the American-line mark can only have been set
    // when the menu opened.
    c.KLineData->KStyle = TKStyple::ksAmericia;
    c.PopupContextMenu(QPoint(100, 100));
    ASSERT_NE(c.ChartMenu, nullptr);
    EXPECT_TRUE(c.ChartMenu->isVisible());
    EXPECT_TRUE(item("美国线")->isChecked()) << "marks are set when it opens";
    // Closed so the visible menu does not outlast the test.
    c.ChartMenu->close();
}

} // namespace
