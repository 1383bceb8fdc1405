#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include "app/login.h"
#include "app/zdpfile.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "peerform.h"

namespace {

StringList Lines(std::initializer_list<const char*> lines) {
    StringList list;
    for (const char* line : lines)
        list.Add(QString::fromLatin1(line));
    return list;
}

TEST(MiniProductFile, UnreadableLinesTakeTheDefaults) {
    const struct {
        StringList lines;
        std::array<int, 4> products;
    } cases[] = {
        {Lines({}), {0, 1, 7, 4}},
        {Lines({"3", "x"}), {3, 1, 7, 4}},
        {Lines({" 2", "", "-1", "100", "9"}), {2, 1, -1, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.Text().toStdString());
        EXPECT_EQ(MiniProductsFromLines(c.lines), c.products);
    }
}

TEST(MiniProductFile, AChoiceLandsOnItsOwnLine) {
    const struct {
        StringList loaded;
        int chart;
        const char* written;
    } cases[] = {
        {Lines({}), 2, "0\r\n1\r\n5\r\n4\r\n"},
        // A short file keeps its lines and is padded, not appended to.
        {Lines({"3", "x"}), 2, "3\r\nx\r\n5\r\n4\r\n"},
        {Lines({"3", "2", "1", "0", "extra"}), 0, "5\r\n2\r\n1\r\n0\r\nextra\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(MiniProductLines(c.loaded, c.chart, 5).Text(), QLatin1String(c.written));
    }
}

class WorkScreenTest : public PeerFormTest {
protected:
    QString ProductCode(int row) {
        return Form().ProductList->Stocks(row).Head.StockCode.text();
    }
};

TEST_F(WorkScreenTest, TheMiniChartsOpenTheProductsOfTheFile) {
    WriteFile(QStringLiteral("zdp.plx"), "3\r\nx\r\n");
    LogIn();
    ASSERT_NE(Form().MiniChart4, nullptr);
    const int expected[4] = {3, 1, 7, 4};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TGP* chart = Form().MiniCharts()[i];
        EXPECT_EQ(chart->StkLabel, ProductCode(expected[i]));
        EXPECT_TRUE(chart->ShowFs);
        EXPECT_FALSE(chart->ShowBoard);
        EXPECT_TRUE(chart->isVisibleTo(&Form()));
        EXPECT_EQ(Form().OverlayTags[i], expected[i]);
    }
    // One menu item per product on each mini chart, tagged with its row.
    const int rows = Form().ProductList->ListBox->Count();
    for (QMenu* menu : {Form().pmenufs1, Form().pmenufs2, Form().pmenufs3, Form().pmenufs4}) {
        ASSERT_EQ(menu->actions().size(), rows);
        EXPECT_EQ(menu->actions()[2]->data().toInt(), 2);
        EXPECT_EQ(menu->actions()[2]->text(),
                  Form().ProductList->Stocks(2).Head.StockName.text());
    }
    // The mini charts fill with the peer's minutes.
    EXPECT_TRUE(WaitFor([&] {
        for (TGP* chart : Form().MiniCharts())
            if (chart->FsPricePane->BarCount() == 0)
                return false;
        return true;
    }, 10000));
}

TEST_F(WorkScreenTest, AProductNumberThatIsNoRowLeavesItsChartEmpty) {
    WriteFile(QStringLiteral("zdp.plx"), "-1\r\n99999\r\n");
    LogIn();
    ASSERT_NE(Form().MiniChart2, nullptr);
    const QString untouched = TGP().StkLabel;
    EXPECT_EQ(Form().MiniChart1->StkLabel, untouched);
    EXPECT_EQ(Form().MiniChart2->StkLabel, untouched);
    EXPECT_EQ(Form().MiniChart3->StkLabel, ProductCode(7));
}

TEST_F(WorkScreenTest, TheViewsAfterLogin) {
    LogIn();
    TForm1& f = Form();
    ASSERT_NE(f.GP1, nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel1, f.mainp, f.QuoteList, f.butomp,
                                                      f.lbonline, f.Image7, f.Image13})
        EXPECT_TRUE(w->isVisibleTo(&f));
    for (QWidget* w : std::initializer_list<QWidget*>{f.Panel3, f.GP1, f.Image9, f.webp})
        EXPECT_FALSE(w->isVisibleTo(&f));
    EXPECT_EQ(f.QuoteList->Group, QStringLiteral("js"));
    EXPECT_GT(f.QuoteList->ListBox->Count(), 0);
    EXPECT_EQ(f.QuoteList->RefreshTimer->interval(), 3000);
    EXPECT_TRUE(f.QuoteList->RefreshTimer->isActive());
    EXPECT_FALSE(f.GP1->QuoteTimer.isActive());
    EXPECT_EQ(f.GP1->ZhouQi, TWeekStyle::wsDay);
    EXPECT_EQ(f.GP1->BoradWidth, 220);
    EXPECT_EQ(f.GP1->KLineServer, f.Site.LoginServer);
    EXPECT_TRUE(f.KeyPreview());
    ASSERT_NE(f.Browser, nullptr);
    EXPECT_EQ(f.Browser.get(), WebPanelMade);
    EXPECT_TRUE(f.StockList->isHidden());
    EXPECT_TRUE(f.ProductList->isHidden());
}

TEST_F(WorkScreenTest, TheWaitForProductsIsBounded) {
    m_peer.AddRule(peer::Fail("/listgjs", 503));
    Form().ProductWaitTries = 3;
    Form().ProductWaitMs = 20;
    LogIn();
    EXPECT_EQ(Shown.Shown, QList<QString>{LoginText::NoServer});
    ASSERT_NE(Form().ProductList, nullptr);
    EXPECT_EQ(Form().ProductList->ListBox->Count(), 0);
    // The screen is built all the same, with empty mini charts.
    ASSERT_NE(Form().MiniChart1, nullptr);
    EXPECT_TRUE(Form().pmenufs1->actions().isEmpty());
    EXPECT_TRUE(Form().mainp->isVisibleTo(&Form()));
}

TEST_F(WorkScreenTest, AListServerThatAnswersLateIsWaitedFor) {
    m_peer.AddRule(peer::Delay("/listgjs", 700));
    LogIn();
    EXPECT_TRUE(Shown.Shown.isEmpty());
    EXPECT_GT(Form().ProductList->ListBox->Count(), 0);
}

} // namespace

namespace {

TEST_F(WorkScreenTest, AnInstrumentOpensFromTheQuoteListAndEscapeComesBack) {
    LogIn();
    TForm1& f = Form();
    ASSERT_NE(f.QuoteList, nullptr);
    ASSERT_GT(f.QuoteList->ListBox->Count(), 2);
    f.QuoteList->ListBox->SetItemIndex(2);
    const TStockInfo* record = f.QuoteList->ListBox->Object(2);
    f.QuoteList->ListBox->OnDblClick();
    EXPECT_TRUE(f.GP1->isVisibleTo(&f));
    EXPECT_TRUE(f.Panel3->isVisibleTo(&f));
    EXPECT_FALSE(f.mainp->isVisibleTo(&f));
    EXPECT_EQ(f.GP1->StkLabel, record->Head.StockCode.text());
    for (TGP* mini : f.MiniCharts())
        EXPECT_TRUE(mini->QuotePaused);
    // The chart fills with the peer's minutes of that instrument.
    EXPECT_TRUE(WaitFor([&] { return f.GP1->FsPricePane->BarCount() > 0; }, 10000));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.GP1, &escape);
    EXPECT_FALSE(f.GP1->isVisibleTo(&f));
    EXPECT_TRUE(f.mainp->isVisibleTo(&f));
    EXPECT_TRUE(f.QuoteList->isVisibleTo(&f));
    for (TGP* mini : f.MiniCharts()) {
        EXPECT_FALSE(mini->QuotePaused);
        EXPECT_TRUE(mini->QuoteTimer.isActive());
    }
}

} // namespace
