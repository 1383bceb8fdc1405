// The chart's formula tools against the loopback peer: the context menu switches the period and
// the window count, the whole chart is saved as a picture, and a template saved on one
// instrument is applied on another.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QTemporaryDir>

#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "chart/modalrunner.h"
#include "chart/templatelist.h"
#include "chartsupport.h"
#include "marketdata/imgss.h"
#include "peer.h"
#include "peerchart.h"
#include "platform/codepage.h"
#include "platform/messagesink.h"

namespace {

class ToolsRoad : public PeerChartTest {
protected:
    void SetUp() override {
        PeerChartTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("gs")));
        ASSERT_TRUE(WaitFor([this] { return store().ItemCount > 1; }));
        chart->ImageFolder = m_dir.path();
    }
    void open(int index) { openMaker(index); }

    // Clicks the menu item `caption` of the open context menu (or of a sub-menu of it).
    void click(const char* caption) {
        const QString wanted = QString::fromUtf8(caption);
        for (QAction* a : chart->MenuItems) {
            if (a != nullptr && a->text() == wanted) {
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << caption;
    }
    void pressTab(const QString& name) {
        chart->Paint();
        int x = 0;
        for (int i = 0; i < chart->TabList.Count(); ++i) {
            if (chart->TabList[i] == name) {
                chart->TabBarPress(x + chart->TabWidths[static_cast<size_t>(i)] / 2);
                return;
            }
            x += chart->TabWidths[static_cast<size_t>(i)];
        }
        ADD_FAILURE() << "no tab " << name.toStdString();
    }

    RecordingMessageSink m_sink;
    ScopedMessageSink m_scopedSink{&m_sink};
};

TEST_F(ToolsRoad, MenuImageAndTemplate) {
    open(0);
    ASSERT_TRUE(WaitFor([this] { return chart->FsPricePane->BarCount() > 0; }));

    // The K-line view, a period and a window count from the menu.
    chart->PopupContextMenu(QPoint(200, 200));
    ASSERT_TRUE(chart->ChartMenu->isVisible());
    click("切换分时图");
    EXPECT_FALSE(chart->ShowFs);
    click("60分钟线");
    EXPECT_EQ(chart->ZhouQi, TWeekStyle::wsMin60);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 10; }));
    click("四个窗口");
    EXPECT_EQ(chart->TechWindows, 4);
    chart->ChartMenu->close();

    // The whole chart as a picture of the chart's size.
    chart->PopupContextMenu(QPoint(200, 200));
    click("保存整个画面");
    ASSERT_EQ(m_sink.Shown.size(), 1);
    const QString file = m_sink.Shown[0].mid(QStringLiteral("保存到:").size());
    EXPECT_TRUE(file.startsWith(m_dir.path()));
    const QImage picture(file, "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1200, 700));
    QFile bitmap(file);
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    const QByteArray header = bitmap.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(header[28], 24) << "bits per pixel";
    chart->ChartMenu->close();

    // The layout saved as a template on this instrument...
    QFile macd(QStringLiteral("gs/MACD.wfc"));
    ASSERT_TRUE(macd.open(QIODevice::WriteOnly));
    macd.write(ToAnsi(QStringLiteral("TECHNAME=MACD\r\nDRAWK=FALSE\r\nDIF:EMA(C,12)-EMA(C,26);\r\n")));
    macd.close();
    chart->SelectedWindow = 3;
    pressTab(QStringLiteral("MACD"));
    EXPECT_EQ(chart->Panes[3]->FormulaPath, QStringLiteral("gs\\MACD.WFC"));
    QStringList saved;
    for (int i = 0; i < 4; ++i)
        saved << chart->Panes[static_cast<size_t>(i)]->TechName.trimmed();
    pressTab(QStringLiteral("模板"));
    {
        ScopedModalRunner runner([](QDialog& dialog) {
            auto* ask = qobject_cast<QInputDialog*>(&dialog);
            if (ask == nullptr)
                return static_cast<int>(QDialog::Rejected);
            ask->setTextValue(QStringLiteral("四窗"));
            return static_cast<int>(QDialog::Accepted);
        });
        pressTab(QStringLiteral("另存"));
    }
    const TemplateFile list = ReadTemplateFile();
    ASSERT_EQ(list.State, TemplateFileState::Read);
    EXPECT_EQ(list.Text, QStringLiteral("四窗,") + saved.join(u',') + QStringLiteral("\r\n"));

    // ... and applied on another, with two windows showing.
    open(1);
    chart->SetTechWindows(2);
    chart->Panes[3]->SetFormula(QStringLiteral("X:C;"));
    pressTab(QStringLiteral("四窗"));
    EXPECT_EQ(chart->TechWindows, 4);
    EXPECT_EQ(chart->Panes[3]->FormulaPath, QStringLiteral("gs\\macd.WFC"));
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 10; }));
    chart->Paint();
    EXPECT_GT(chart->Panes[3]->OutputList.Count(), 0);
}

} // namespace
