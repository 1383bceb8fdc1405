// A trader's keys on the logged-in main window: real key and mouse events where the window's
// focus is, on the window as the login builds it.

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/boxsink.h"
#include "boxanswerer.h"
#include "app/qttranslations.h"
#include "chart/drawline.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "formula/xxline.h"
#include "marketdata/gplist.h"
#include "peerform.h"

namespace {

class TraderKeys : public PeerFormTest {
protected:
    void SetUp() override {
        LogIn();
        ASSERT_NE(Form().GP1, nullptr);
        ASSERT_GT(Rows(), 2);
    }
    TGListBox* List() { return Form().QuoteList->ListBox; }
    int Rows() { return List()->Count(); }
    QString Code(int row) { return List()->Object(row)->Head.StockCode.text(); }
    bool ChartShown() { return Form().GP1->isVisibleTo(&Form()); }
    QWindow* Screen() { return Form().windowHandle(); }
    // A key pressed and released wherever the window's keyboard focus is.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form().windowHandle(), key, modifiers);
    }
    // A click on the first row of the quote list, `downs` times Down (End when -1), Enter.
    void OpenFromTheList(int downs) {
        QTest::mouseClick(List(), Qt::LeftButton, {}, QPoint(30, QuoteRowHeight / 2));
        if (downs < 0)
            Press(Qt::Key_End);
        for (int i = 0; i < downs; ++i)
            Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    }
};

TEST_F(TraderKeys, PageKeysInTheChartStepThroughTheQuoteListRoundItsEnds) {
    const int last = Rows() - 1;
    OpenFromTheList(-1);
    ASSERT_TRUE(ChartShown());
    ASSERT_EQ(Form().GP1->StkLabel, Code(last));
    // Page Down on the last row used to leave the chart where it was: the charts called the
    // do-nothing commands, the window's own were never installed.
    const struct {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_PageDown, 0},
                 {Qt::Key_PageUp, last},
                 {Qt::Key_PageUp, last - 1},
                 {Qt::Key_PageDown, last}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        Press(step.key);
        EXPECT_EQ(List()->ItemIndex(), step.row);
        EXPECT_EQ(Form().GP1->StkLabel, Code(step.row));
        EXPECT_TRUE(ChartShown());
    }
    // Only the first press of the grey keys: not the keypad's, not the auto-repeat.
    Press(Qt::Key_PageDown, Qt::KeypadModifier);
    ASSERT_EQ(Form().focusWidget(), Form().GP1);
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(Form().focusWidget(), &repeated);
    EXPECT_EQ(List()->ItemIndex(), last);
    EXPECT_EQ(Form().GP1->StkLabel, Code(last));
}

TEST_F(TraderKeys, AltDigitSetsTheChartsWindowsAndNoModifiedKeyOpensThePicker) {
    OpenFromTheList(0);
    Press(Qt::Key_F5);
    ASSERT_FALSE(Form().GP1->ShowFs);
    ASSERT_NE(Form().GP1->TechWindows, 2);
    // Alt+2 used to open the picker holding "2" and leave the windows as they were.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int windows;
    } keys[] = {{Qt::Key_2, Qt::AltModifier, 2},
                {Qt::Key_0, Qt::AltModifier, 10},
                {Qt::Key_3, Qt::AltModifier, 3},
                {Qt::Key_5, Qt::ControlModifier, 3},
                {Qt::Key_G, Qt::ControlModifier, 3}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.windows);
        Press(k.key, k.modifiers);
        EXPECT_EQ(Form().GP1->TechWindows, k.windows);
        EXPECT_TRUE(Form().kb->isHidden());
        EXPECT_TRUE(Form().KeyPreview());
    }
    // A digit alone still opens the picker.
    Press(Qt::Key_5);
    EXPECT_FALSE(Form().kb->isHidden());
    EXPECT_EQ(Form().Gpcode->text(), QStringLiteral("5"));
}

TEST_F(TraderKeys, BackInTheQuoteViewTheListTakesTheKeysAndTheMiniChartsNone) {
    const auto navigationItem = [&](const QString& caption) -> QLabel* {
        Form().ShowNavGroup(0);
        for (QLabel* item : Form().lb)
            if (item->text() == caption)
                return item;
        return nullptr;
    };
    const struct {
        const char* way;
        std::function<void()> back;
    } ways[] = {
        {"Escape", [&] { Press(Qt::Key_Escape); }},
        {"贵金属行情",
         [&] {
             QLabel* item = navigationItem(QStringLiteral("贵金属行情"));
             ASSERT_NE(item, nullptr);
             QTest::mouseClick(item, Qt::LeftButton);
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        OpenFromTheList(0);
        ASSERT_TRUE(ChartShown());
        w.back();
        ASSERT_FALSE(ChartShown());
        // Down and Enter used to reach the first mini chart: the list stayed on row 0 and the
        // mini chart turned into an empty K-line view.
        Press(Qt::Key_Down);
        EXPECT_EQ(List()->ItemIndex(), 1);
        // The pointer passing over a mini chart takes the keys no more.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(Form().MiniChart1, &enter);
        Press(Qt::Key_Return);
        EXPECT_EQ(List()->ItemIndex(), 1);
        EXPECT_TRUE(ChartShown());
        EXPECT_EQ(Form().GP1->StkLabel, Code(1));
        for (TGP* mini : Form().MiniCharts())
            EXPECT_TRUE(mini->ShowFs);
        Press(Qt::Key_Escape);
    }
}

TEST_F(TraderKeys, EnterOnTheDeleteAllQuestionKeepsTheLines) {
    const QtChineseTexts chinese;
    ASSERT_GT(chinese.Installed(), 0) << "Qt's translations are not installed";
    BoxMessageSink boxes;
    ScopedMessageSink sink(&boxes);
    OpenFromTheList(0);
    TGP& chart = *Form().GP1;
    chart.FsPricePane->DrawnLines.push_back(std::make_unique<XXLine>());
    chart.Panes[2]->DrawnLines.push_back(std::make_unique<XXLine>());
    TDrawLine palette([&] { return &chart; });
    palette.show();

    // Enter used to answer Yes, under the application's title and with English buttons.
    BoxAnswerer enter(
        [](QMessageBox& box) { QTest::keyClick(box.windowHandle(), Qt::Key_Return); });
    QTest::mouseClick(palette.Button(TDrawLine::DeleteButton), Qt::LeftButton);
    EXPECT_EQ(enter.Seen.Caption, QStringLiteral("删除全部画线提示"));
    EXPECT_EQ(enter.Seen.Text, QStringLiteral("您要删除该品种所有画线吗?"));
    EXPECT_EQ(enter.Seen.Buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_EQ(chart.FsPricePane->DrawnLines.size(), 1U);
    EXPECT_EQ(chart.Panes[2]->DrawnLines.size(), 1U);

    BoxAnswerer yes(
        [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); });
    QTest::mouseClick(palette.Button(TDrawLine::DeleteButton), Qt::LeftButton);
    EXPECT_EQ(yes.Seen.Caption, QStringLiteral("删除全部画线提示"));
    EXPECT_TRUE(chart.FsPricePane->DrawnLines.empty());
    EXPECT_TRUE(chart.Panes[2]->DrawnLines.empty());
}

// Runs `act` on the next modal window once it shows (polled from the event loop the window runs).
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget&)> act) : m_act(std::move(act)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            m_timer.stop();
            Seen = modal->windowTitle();
            m_act(*modal);
        });
        m_timer.start();
    }
    QString Seen; // the modal window's caption

private:
    std::function<void(QWidget&)> m_act;
    QTimer m_timer;
};

class TraderChart : public TraderKeys {
protected:
    // The chart of the list's first row as a day K-line with its bars.
    void OpenKLine() {
        OpenFromTheList(0);
        Press(Qt::Key_F5);
        ASSERT_FALSE(Chart().ShowFs);
        ASSERT_TRUE(WaitFor([&] { return Chart().KLineData->BarCount() >= 100; }));
    }
    TGP& Chart() { return *Form().GP1; }
    // A point of the chart in the window's coordinates.
    QPoint OnChart(QPoint at) { return Chart().mapTo(&Form(), at); }
    QPoint Tab(const QString& name) {
        TGP& c = Chart();
        c.Paint();
        int x = 0;
        for (int i = 0; i < c.TabList.Count(); ++i) {
            const int w = c.TabWidths[static_cast<size_t>(i)];
            if (c.TabList[i] == name)
                return OnChart({x + w / 2, c.height() - c.TabBarHeight / 2});
            x += w;
        }
        ADD_FAILURE() << "no tab " << name.toStdString();
        return {};
    }
};

TEST_F(TraderChart, APlainMoveAfterTheSaveTemplateDialogDoesNotDragTheChart) {
    OpenKLine();
    QTest::mouseClick(Screen(), Qt::LeftButton, {}, Tab(QStringLiteral("模板")));
    const QPoint saveAs = Tab(QStringLiteral("另存"));
    // The button goes up over the blocked window while the dialog shows; then it is cancelled.
    OnModal cancel([&](QWidget& dialog) {
        QTest::mouseRelease(Screen(), Qt::LeftButton, {}, saveAs);
        static_cast<QDialog&>(dialog).reject();
    });
    QTest::mousePress(Screen(), Qt::LeftButton, {}, saveAs);
    ASSERT_EQ(cancel.Seen, QStringLiteral("另存指标模板"));
    Chart().LeftBar = 60;
    for (int x = 100; x <= 600; x += 20)
        QTest::mouseMove(Screen(), OnChart({x, 120}));
    // The sweep used to scroll the chart 50 bars back, and on after the next instrument.
    EXPECT_EQ(Chart().LeftBar, 60);
    EXPECT_EQ(Chart().MouseDownX, -1);
}

TEST_F(TraderChart, EscapeClosesTheHistoryWindowAndTheChartStays) {
    Tflsfs history(&Form());
    Tflsfs* previous = SetHistoryWindow(&history);
    OpenKLine();
    Press(Qt::Key_Right);
    ASSERT_EQ(Chart().CursorY, -2);
    bool gaveUp = false;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        gaveUp = true;
        history.reject();
    });
    OnModal escape([&](QWidget& window) {
        giveUp.start(2000);
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    });
    Press(Qt::Key_Return);
    SetHistoryWindow(previous);
    EXPECT_EQ(escape.Seen, QStringLiteral("历史分时数据"));
    // The history window's chart used to take Escape: the window stayed open.
    EXPECT_FALSE(gaveUp);
    EXPECT_FALSE(history.isVisible());
    // The Escape closed only the history window: the chart view stays.
    EXPECT_TRUE(ChartShown());
}

TEST_F(TraderKeys, AClickOnAMiniChartOnlyOpensItsProduct) {
    TForm1& f = Form();
    QLabel* const pictures[4] = {f.Image8, f.Image10, f.Image11, f.Image12};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TGP& mini = *f.MiniCharts()[i];
        ASSERT_TRUE(WaitFor([&] { return mini.FsPricePane->BarCount() > 0; }));
        ASSERT_FALSE(ChartShown());
        // The screen finds the clear picture under the chart's centre.
        const QPoint centre = mini.mapTo(&f, mini.rect().center());
        ASSERT_EQ(f.childAt(centre), pictures[i]);
        const bool crosshair = mini.GetShowCursor();
        const bool pricePane = mini.FsPricePane->IsCurrentPane;
        const bool lowerPane = mini.FsLowerPane->IsCurrentPane;
        QTest::mouseClick(Screen(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(ChartShown());
        EXPECT_EQ(f.GP1->StkLabel,
                  f.ProductList->Stocks(f.OverlayTags[i]).Head.StockCode.text());
        Press(Qt::Key_Escape);
        ASSERT_FALSE(ChartShown());
        // The press went through the picture and switched the mini chart's crosshair on: its
        // header lost 均价 and CLOSE and its lower window its values.
        EXPECT_EQ(mini.GetShowCursor(), crosshair);
        EXPECT_EQ(mini.FsPricePane->IsCurrentPane, pricePane);
        EXPECT_EQ(mini.FsLowerPane->IsCurrentPane, lowerPane);
        EXPECT_EQ(mini.MouseDownX, -1);
    }
    // The right button still opens the picture's product menu.
    const QPoint first = f.MiniChart1->mapTo(&f, f.MiniChart1->rect().center());
    QTest::mouseClick(Screen(), Qt::RightButton, {}, first);
    EXPECT_TRUE(f.pmenufs1->isVisible());
    f.pmenufs1->hide();
}

} // namespace
