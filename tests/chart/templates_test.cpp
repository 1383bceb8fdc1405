// Indicator templates: the list text and file, the tab bar that saves and applies them, the
// board's tab strip, and the template manager.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "chart/dialogs/zhibiaomb.h"
#include "chart/gp.h"
#include "chart/hitregion.h"
#include "chart/modalrunner.h"
#include "chart/tabbar.h"
#include "chart/templatelist.h"
#include "chartfixture.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out.append(u8(item));
    return out;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TemplateList, RowsAndTheirText) {
    const QString text = u8(" mine , ma , macd \r\n\r\n,orphan\r\nnocomma\n  \nb,x,y\r\n");
    const QList<TemplateRow> rows = ParseTemplateRows(text);
    const QList<TemplateRow> expected = {{u8("mine "), u8(" ma , macd")},
                                         {QString(), u8("orphan")},
                                         {QString(), u8("nocomma")},
                                         {u8("b"), u8("x,y")}};
    EXPECT_EQ(rows, expected);
    // Rows without a name are dropped; names and contents are trimmed.
    EXPECT_EQ(TemplateRowsText(rows), u8("mine,ma , macd\r\nb,x,y\r\n"));
    EXPECT_EQ(ParseTemplateRows(TemplateRowsText(rows)),
              (QList<TemplateRow>{{u8("mine"), u8("ma , macd")}, {u8("b"), u8("x,y")}}));
    EXPECT_EQ(TemplateNames(text), list({"mine ", "", "", "b"}));
    EXPECT_TRUE(TemplateNames(QString()).isEmpty());
}

TEST(TemplateList, FindingATemplate) {
    const QString text =
        u8("t,a,b,c\r\nT,x\r\ntrail,a,b,\r\ngap,a,,b\r\none,\r\nt,second\r\n"
           "many,f1,f2,f3,f4,f5,f6,f7,f8,f9,f10,f11,f12\r\nten,1,2,3,4,5,6,7,8,9,10\r\n"
           "s, a , b ,c\r\nlast,a, b");
    struct Case {
        const char* name;
        QStringList names;
        int windows;
    };
    const Case cases[] = {
        {"t", list({"a", "b", "c"}), 3}, // the first of two lines named t
        {"T", list({"x"}), 1},           // names compare with case
        {"trail", list({"a", "b"}), 3},  // a trailing comma counts a window it does not fill
        {"gap", list({"a", ",b"}), 2},   // an empty name ends the walk
        {"one", {}, 1},
        {"many", list({"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"}), 10},
        {"ten", list({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}), 10},
        {"s", list({"a", "b", "c"}), 3}, // each name trimmed
        {"last", list({"a", "b"}), 2},   // the last one too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = FindTemplate(text, u8(c.name));
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->Names, c.names);
        EXPECT_EQ(plan->Windows, c.windows);
    }
    EXPECT_FALSE(FindTemplate(text, QStringLiteral("none")).has_value());
    EXPECT_FALSE(FindTemplate(u8("nocomma"), u8("nocomma")).has_value());
}

TEST(TemplateList, NamesAndLines) {
    const std::pair<const char*, bool> names[] = {
        {"mine", true}, {" 我的 ", true}, {"", false},     {"   ", false},
        {"a,b", false}, {"a\nb", false},  {"a\rb", false}, {"a;b", true},
    };
    for (const auto& [name, ok] : names)
        EXPECT_EQ(IsTemplateName(u8(name)), ok) << name;
    EXPECT_EQ(TemplateLine(u8("t"), list({"ma ", " vol", "macd"})), u8("t,ma,vol,macd"));
    EXPECT_EQ(AppendTemplateLine(u8("a,b\r\n\r\nc,d"), u8("t,x")), u8("a,b\r\n\r\nc,d\r\nt,x\r\n"));
    EXPECT_EQ(AppendTemplateLine(QString(), u8("t,x")), u8("t,x\r\n"));
}

TEST(TemplateList, FileIsReadWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gs/mblist.plx"));
    EXPECT_EQ(ReadTemplateFile(path).State, TemplateFileState::Missing);
    // The folder is made when missing; the text is stored as UTF-8 without a mark.
    ASSERT_TRUE(WriteTemplateFile(u8("我的,ma\r\n"), path));
    EXPECT_EQ(readBytes(path), u8("我的,ma\r\n").toUtf8());
    const TemplateFile read = ReadTemplateFile(path);
    EXPECT_EQ(read.State, TemplateFileState::Read);
    EXPECT_EQ(read.Text, u8("我的,ma\r\n"));
    // A list in another code page would be damaged by a rewrite.
    writeBytes(path, ToAnsi(u8("我的,ma\r\n")));
    EXPECT_EQ(ReadTemplateFile(path).State, TemplateFileState::Unreadable);
    EXPECT_EQ(ReadTemplateFile(dir.path()).State, TemplateFileState::Unreadable) << "a folder";
    EXPECT_FALSE(WriteTemplateFile(u8("x"), dir.filePath(QStringLiteral("gs"))));
    // A text that starts with U+FEFF reads back whole (it used to lose the character); a file
    // with a mark of its own loses just that.
    const QChar mark(0xFEFF);
    const QString texts[] = {mark + u8("我的,ma\r\n"), QString(2, mark) + u8("x,ma\r\n")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(WriteTemplateFile(text, path));
        EXPECT_EQ(ReadTemplateFile(path).Text, text);
    }
    writeBytes(path, "\xEF\xBB\xBFt,ma\r\n");
    EXPECT_EQ(ReadTemplateFile(path).Text, u8("t,ma\r\n"));
    writeBytes(path, "\xEF\xBB\xBF\xEF\xBB\xBFt,ma\r\n");
    EXPECT_EQ(ReadTemplateFile(path).Text, mark + u8("t,ma\r\n"));
}

TEST(TabBar, TabUnderAColumn) {
    const int widths[] = {40, 30, 30, 0, 20};
    struct Case {
        int count, x, tab;
    };
    const Case cases[] = {{5, 0, 0},   {5, 39, 0},   {5, 40, 1},  {5, 99, 2}, {5, 100, 4},
                          {5, 119, 4}, {5, 120, -1}, {2, 70, -1}, {5, -1, 0}, {0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(TabIndexAt(widths, c.count, c.x), c.tab) << c.count << " " << c.x;
    // The walk ends at the chart's 101 tab widths, however long the list.
    std::vector<int> many(150, 10);
    EXPECT_EQ(TabIndexAt(many, 150, 1005), 100);
    EXPECT_EQ(TabIndexAt(many, 150, 1015), -1);
}

// A K-line chart in a temporary working folder with formula files and a template list.
class TabBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs")));
        formula("KDJ", "TECHNAME=KDJ\r\nDRAWK=FALSE\r\nK:SMA(C,3,1);\r\n");
        formula("MACD", "TECHNAME=MACD\r\nDRAWK=FALSE\r\nDIF:EMA(C,12)-EMA(C,26);\r\n");
        formula("VOL", "TECHNAME=VOL\r\nDRAWK=FALSE\r\nV1:VOL;\r\n");
        formula("MA", "TECHNAME=MA\r\nDRAWK=TRUE\r\nMA5:MA(C,5);\r\n");
        k.chart.Paint();
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static void formula(const char* name, const char* text) {
        writeBytes(QStringLiteral("gs/") + u8(name) + QStringLiteral(".wfc"), ToAnsi(u8(text)));
    }
    static void templates(const char* text) { writeBytes(TemplateListPath, u8(text).toUtf8()); }
    // Presses the tab called `name` in the middle of its painted width.
    void press(const char* name) { press(u8(name)); }
    void press(const QString& name) {
        TGP& c = k.chart;
        c.Paint();
        int x = 0;
        for (int i = 0; i < c.TabList.Count(); ++i) {
            if (c.TabList[i] == name) {
                c.TabBarPress(x + c.TabWidths[static_cast<size_t>(i)] / 2);
                return;
            }
            x += c.TabWidths[static_cast<size_t>(i)];
        }
        ADD_FAILURE() << "no tab " << name.toStdString();
    }
    // Clicks the tab called `name` with the mouse, in the middle of the bar's band.
    void click(const QString& name) {
        TGP& c = k.chart;
        c.Paint();
        const auto tab = static_cast<size_t>(c.TabList.Lines().indexOf(name));
        ASSERT_LT(tab, c.TabWidths.size()) << "no tab " << name.toStdString();
        int x = c.TabWidths[tab] / 2;
        for (size_t i = 0; i < tab; ++i)
            x += c.TabWidths[i];
        const QPoint at(x, c.height() - HitLayout::BoardTabBand / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, c.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&c, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, c.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&c, &release);
    }
    QString path(int window) { return k.chart.Panes[static_cast<size_t>(window)]->FormulaPath; }
    // Presses "另存" and answers its question with `answer`, accepted or not.
    void saveAs(const QString& answer, bool accept) {
        ScopedModalRunner runner([&](QDialog& dialog) {
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            EXPECT_NE(ask, nullptr);
            if (ask == nullptr)
                return static_cast<int>(QDialog::Rejected);
            EXPECT_EQ(ask->windowTitle(), u8("另存指标模板"));
            EXPECT_EQ(ask->labelText(), u8("指标模板名称"));
            EXPECT_TRUE(ask->textValue().isEmpty());
            ask->setTextValue(answer);
            return static_cast<int>(accept ? QDialog::Accepted : QDialog::Rejected);
        });
        press("另存");
    }

    RecordingMessageSink sink;
    ScopedMessageSink scoped{&sink};
    QTemporaryDir m_dir;
    QString m_previous;
    KLineChart k;
};

TEST_F(TabBarTest, TemplateAndIndicatorTabsSwitch) {
    templates("mine,ma,kdj\r\n  \r\nnocomma\r\n,lead\r\n");
    press("模板");
    EXPECT_EQ(k.chart.TabMode, QStringLiteral("m"));
    EXPECT_EQ(k.chart.TabList.Lines(), list({"指标", "模板", "管理", "另存", "mine", "", ""}));
    press("指标");
    EXPECT_EQ(k.chart.TabMode, QStringLiteral("b"));
    EXPECT_EQ(k.chart.TabList.Count(), 25);
    EXPECT_EQ(k.chart.TabList[24], QStringLiteral("PBX"));
    // Without a list only the four fixed tabs.
    QFile::remove(TemplateListPath);
    press("模板");
    EXPECT_EQ(k.chart.TabList.Lines(), list({"指标", "模板", "管理", "另存"}));
}

TEST_F(TabBarTest, IndicatorTabsLoadIntoAWindow) {
    TGP& c = k.chart;
    const QString price = c.Panes[0]->GetSource();
    press("KDJ"); // window 0 selected: the last window in use takes it
    EXPECT_EQ(path(2), QStringLiteral("gs\\KDJ.WFC"));
    EXPECT_EQ(c.Panes[0]->GetSource(), price);
    c.SelectedWindow = 1;
    press("MACD");
    EXPECT_EQ(path(1), QStringLiteral("gs\\MACD.WFC"));
    // With one window the price window is the last one; a non-K-line formula goes to window 1.
    c.SelectedWindow = 0;
    c.SetTechWindows(1);
    press("KDJ");
    EXPECT_EQ(c.Panes[0]->GetSource(), price);
    EXPECT_EQ(path(1), QStringLiteral("gs\\KDJ.WFC"));
    // Hidden, the bar takes no presses.
    c.SetTechWindows(3);
    c.SelectedWindow = 2;
    const int kdj = static_cast<int>(c.TabList.Lines().indexOf(QStringLiteral("MACD")));
    ASSERT_GT(kdj, 0);
    c.ShowTab = false;
    press("MACD");
    EXPECT_EQ(path(2), QStringLiteral("gs\\KDJ.WFC"));
}

TEST_F(TabBarTest, ApplyingATemplate) {
    TGP& c = k.chart;
    templates("two,ma,kdj,\r\nlead,kdj,macd\r\nfull,ma,kdj,macd,vol,kdj,macd,vol,kdj,macd,vol,kdj,"
              "macd\r\nmissing,nosuch,kdj\r\n");
    press("模板");
    const QString third = c.Panes[2]->GetSource();
    press("two");
    EXPECT_EQ(path(0), QStringLiteral("gs\\ma.WFC"));
    EXPECT_EQ(path(1), QStringLiteral("gs\\kdj.WFC"));
    EXPECT_EQ(c.Panes[2]->GetSource(), third) << "the third window keeps its formula";
    EXPECT_EQ(c.TechWindows, 3);

    // KDJ does not draw the K-line: it goes to window 1, which MACD then takes.
    press("lead");
    EXPECT_EQ(path(0), QStringLiteral("gs\\ma.WFC"));
    EXPECT_EQ(path(1), QStringLiteral("gs\\macd.WFC"));
    EXPECT_EQ(c.TechWindows, 2);

    press("full"); // names beyond the tenth window are ignored
    EXPECT_EQ(c.TechWindows, 10);
    EXPECT_EQ(path(9), QStringLiteral("gs\\vol.WFC"));

    press("missing"); // a name without a file leaves that window as it was
    EXPECT_EQ(path(0), QStringLiteral("gs\\ma.WFC"));
    EXPECT_EQ(path(1), QStringLiteral("gs\\kdj.WFC"));
    EXPECT_EQ(c.TechWindows, 2);
}

TEST_F(TabBarTest, TemplateNamesThatLeaveTheFormulaFolderAreRefused) {
    // A template naming ..\\escaped used to load escaped.wfc from beside gs into window 1.
    TGP& c = k.chart;
    writeBytes(QStringLiteral("escaped.wfc"), "TECHNAME=OUT\r\nDRAWK=FALSE\r\nO1:C;\r\n");
    templates("two,ma,kdj,macd\r\nout,ma,..\\escaped,../gs/macd,vol\r\n");
    press("模板");
    press("two");
    press("out");
    EXPECT_EQ(path(0), QStringLiteral("gs\\ma.WFC"));
    EXPECT_EQ(path(1), QStringLiteral("gs\\kdj.WFC")) << "refused: the window keeps its formula";
    EXPECT_EQ(path(2), QStringLiteral("gs\\macd.WFC"));
    EXPECT_EQ(c.Panes[1]->FindVariable(QStringLiteral("o1")), nullptr);
    EXPECT_EQ(path(3), QStringLiteral("gs\\vol.WFC"));
    EXPECT_EQ(c.TechWindows, 4);
}

TEST_F(TabBarTest, SavingTheLayoutAsATemplate) {
    TGP& c = k.chart;
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[0].get(), u8("MA")));
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[1].get(), u8("VOL")));
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[2].get(), u8("MACD")));
    templates("old,kdj\r\n");
    press("模板");
    saveAs(u8("  t  "), true);
    EXPECT_EQ(readBytes(TemplateListPath), QByteArray("old,kdj\r\nt,ma,vol,macd\r\n"));
    EXPECT_EQ(c.TabList.Lines(), list({"指标", "模板", "管理", "另存", "old", "t"}));

    // Refused names, and a cancelled question, save nothing.
    for (const char* name : {"", "   ", "a,b", "a\nb"})
        saveAs(u8(name), true);
    saveAs(u8("kept"), false);
    EXPECT_EQ(readBytes(TemplateListPath), QByteArray("old,kdj\r\nt,ma,vol,macd\r\n"));

    // A list that cannot be read is the user's and stays as it is.
    const QByteArray gbk = ToAnsi(u8("旧的,kdj\r\n"));
    writeBytes(TemplateListPath, gbk);
    saveAs(u8("new"), true);
    EXPECT_EQ(readBytes(TemplateListPath), gbk);
}

TEST_F(TabBarTest, ATemplateWhoseNameStartsWithAByteOrderMarkIsFoundAgain) {
    // As the list's first line its U+FEFF was read back as a byte-order mark and dropped: the
    // template's tab applied nothing.
    TGP& c = k.chart;
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[0].get(), u8("MA")));
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[1].get(), u8("VOL")));
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[2].get(), u8("MACD")));
    QFile::remove(TemplateListPath);
    press("模板");
    const QString name = QChar(0xFEFF) + u8("t");
    saveAs(name, true);
    EXPECT_EQ(ReadTemplateFile().Text, name + u8(",ma,vol,macd\r\n"));
    // The template's tab, clicked with the mouse, applies it: the tab bar takes clicks with two
    // windows or more.
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[1].get(), u8("KDJ")));
    ASSERT_TRUE(c.LoadFormulaIntoPane(c.Panes[2].get(), u8("KDJ")));
    c.SetTechWindows(2);
    click(name);
    EXPECT_EQ(path(1), QStringLiteral("gs\\vol.WFC"));
    EXPECT_EQ(path(2), QStringLiteral("gs\\macd.WFC"));
    EXPECT_EQ(c.TechWindows, 3);
    // Its tab read again from the file still applies it.
    click(u8("模板"));
    EXPECT_EQ(c.TabList.Lines(),
              QStringList({u8("指标"), u8("模板"), u8("管理"), u8("另存"), name}));
    c.SetTechWindows(2);
    click(name);
    EXPECT_EQ(c.TechWindows, 3);
}

TEST_F(TabBarTest, ManagerOpensFromItsTab) {
    templates("a,kdj\r\n");
    press("模板");
    int shown = 0;
    {
        ScopedModalRunner runner([&](QDialog& dialog) {
            auto* manager = qobject_cast<Tfzhibiaomb*>(&dialog);
            EXPECT_NE(manager, nullptr);
            ++shown;
            return static_cast<int>(QDialog::Rejected);
        });
        press("管理");
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(TabBarTest, BoardTabs) {
    TGP& c = k.chart;
    c.ShowBoard = true;
    const int left = KLineChart::Width - c.BoradWidth;
    c.BoardTabWidth = 0;
    c.BoardTab = QStringLiteral("x");
    c.BoardTabPress(left + 5); // the tabs were never painted
    EXPECT_EQ(c.BoardTab, QStringLiteral("x"));
    c.BoardTabWidth = 30;
    struct Case {
        int x;
        const char* tab;
    };
    const Case cases[] = {{left, "分笔"},
                          {left + 31, ""},
                          {left + 89, ""},
                          {left + 90, "unchanged"},
                          {left - 1, "unchanged"}};
    for (const Case& t : cases) {
        c.BoardTab = QStringLiteral("unchanged");
        c.BoardTabPress(t.x);
        EXPECT_EQ(c.BoardTab, u8(t.tab)) << t.x;
    }
}

// The manager window, driven through its handlers.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("gs/mblist.plx"));
    }
    void open(const QByteArray& bytes) {
        QDir().mkpath(m_dir.filePath(QStringLiteral("gs")));
        writeBytes(m_path, bytes);
        manager = std::make_unique<Tfzhibiaomb>(nullptr, m_path);
        manager->show();
    }
    void pick(int row) {
        manager->StringGrid1->setCurrentCell(row, 0);
        manager->StringGrid1Click();
    }

    RecordingMessageSink sink;
    ScopedMessageSink scoped{&sink};
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Tfzhibiaomb> manager;
};

TEST_F(ManagerTest, ShowsTheListAndSavesWhatHasAName) {
    open("a , b \r\n,lead\r\nnocomma\r\n\r\nx,y,z\r\n");
    EXPECT_EQ(manager->windowTitle(), u8("指标模板管理"));
    EXPECT_EQ(manager->SelectedRow, -1);
    EXPECT_EQ(manager->Rows(), (QList<TemplateRow>{{u8("a "), u8(" b")},
                                                   {QString(), u8("lead")},
                                                   {QString(), u8("nocomma")},
                                                   {u8("x"), u8("y,z")}}));
    manager->Button3Click();
    EXPECT_EQ(manager->result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(m_path), QByteArray("a,b\r\nx,y,z\r\n"));
}

TEST_F(ManagerTest, RenameNeedsAPickedRowAndAName) {
    open("a,ma\r\nb,kdj\r\n");
    manager->Edit1->setText(QStringLiteral("  "));
    manager->Button1Click();
    EXPECT_EQ(sink.Shown, QList<QString>{u8("请输入要更改的名称")});
    manager->Edit1->setText(u8("new"));
    manager->Button1Click(); // no row picked yet
    EXPECT_EQ(manager->Rows().value(0).Name, u8("a"));
    EXPECT_EQ(manager->Edit1->text(), u8("new"));
    pick(1);
    manager->Edit1->setText(u8("b,c")); // would split the line
    manager->Button1Click();
    EXPECT_EQ(sink.Shown.size(), 2);
    EXPECT_EQ(manager->Rows().value(1).Name, u8("b"));
    manager->Edit1->setText(u8(" 新名 "));
    manager->Button1Click();
    EXPECT_EQ(manager->Rows().value(1).Name, u8("新名"));
    EXPECT_TRUE(manager->Edit1->text().isEmpty());
    EXPECT_EQ(readBytes(m_path), QByteArray("a,ma\r\nb,kdj\r\n")) << "written only by 确定";
    manager->Button4Click();
    EXPECT_EQ(manager->result(), QDialog::Rejected);
    EXPECT_EQ(readBytes(m_path), QByteArray("a,ma\r\nb,kdj\r\n"));
}

TEST_F(ManagerTest, DeleteWritesAtOnce) {
    open("a,ma\r\nb,kdj\r\nc,vol\r\n");
    pick(1);
    manager->Button2Click();
    EXPECT_EQ(readBytes(m_path), QByteArray("a,ma\r\nc,vol\r\n"));
    EXPECT_EQ(manager->SelectedRow, -1);
    // A rename after the delete does not reach a row by a stale index.
    manager->Edit1->setText(u8("z"));
    manager->Button1Click();
    EXPECT_EQ(manager->Rows(), (QList<TemplateRow>{{u8("a"), u8("ma")}, {u8("c"), u8("vol")}}));
    manager->Button4Click();
    EXPECT_EQ(readBytes(m_path), QByteArray("a,ma\r\nc,vol\r\n")) << "cancel keeps the delete";
    // With no row current, nothing is deleted.
    manager->StringGrid1->setCurrentCell(-1, -1);
    manager->Button2Click();
    EXPECT_EQ(manager->Rows().size(), 2);
}

TEST_F(ManagerTest, UnreadableListIsNeverWritten) {
    const QByteArray gbk = ToAnsi(u8("旧的,kdj\r\n二,ma\r\n"));
    open(gbk);
    EXPECT_TRUE(manager->Rows().isEmpty());
    EXPECT_FALSE(manager->SaveTemplates());
    manager->Button3Click();
    EXPECT_EQ(readBytes(m_path), gbk);
}

} // namespace
