#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>

#include "app/login.h"
#include "app/zdpfile.h"
#include "chart/chartsupport.h"
#include "chart/gp.h"
#include "chart/parse_feed.h"
#include "marketdata/gplist.h"
#include "marketdata/gplistfixtures.h"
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
    QString ProductCode(int row) { return Form().ProductList->Stocks(row).Head.StockCode.text(); }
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
        EXPECT_EQ(menu->actions()[2]->text(), Form().ProductList->Stocks(2).Head.StockName.text());
    }
    // The mini charts fill with the peer's minutes.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (TGP* chart : Form().MiniCharts())
                if (chart->FsPricePane->BarCount() == 0)
                    return false;
            return true;
        },
        10000));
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

namespace {

// One day of 现货黄金 as the maker's servers answer it: the list server's quote line (34 fields)
// and the data server's time-share.
struct GoldDay {
    const char* prevClose;
    const char* last;
    const char* date;
    const char* time;
    const char* timeShare;
};

std::string goldListLine(const GoldDay& day) {
    const QString last = QString::fromLatin1(day.last);
    QStringList f =
        quoteLine({QStringLiteral("GOLD"), QStringLiteral("现货黄金"), last,
                   QString::fromLatin1(day.prevClose), last, last, last, QStringLiteral("24")})
            .split(QLatin1Char(','));
    f[31] = QString::fromLatin1(day.date);
    f[32] = QString::fromLatin1(day.time);
    f.removeLast(); // the store adds the minute key
    return QString(f.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toStdString();
}

const GoldDay kBeforeRoll{"1280.2", "1283.0", "2026-12-13", "23:59:50",
                          "20261213,2357,1,1,1,1283.2,5,[@o]\r\n"
                          "20261213,2358,1,1,1,1283.1,8,[@o]\r\n"
                          "20261213,2359,1,1,1,1283.0,9,[@o]\r\n"};
const GoldDay kAfterRoll{"1283.0", "1282.97", "2026-12-14", "00:00:15",
                         "20261214,0000,1,1,1,1283.2,5,[@o]\r\n"
                         "20261214,0001,1,1,1,1283.0,8,[@o]\r\n"};

// The quote view's small charts across the maker's day roll (08:00 Beijing), all four on
// 现货黄金, against servers that answer the day given.
class QuoteViewRollTest : public WorkScreenTest {
protected:
    void Serve(const GoldDay& day) {
        m_peer.ClearRules();
        m_peer.AddRule(peer::Serve("/listgjs", goldListLine(day)));
        m_peer.AddRule(peer::Serve("/GOLD/GOLDfs?", day.timeShare));
    }
    void LogInBeforeTheRoll() {
        WriteFile(QStringLiteral("zdp.plx"), "0\r\n0\r\n0\r\n0\r\n");
        Serve(kBeforeRoll);
        LogIn();
        ASSERT_NE(Form().MiniChart1, nullptr);
        ASSERT_EQ(Mini().StkLabel, QStringLiteral("GOLD"));
        // Yesterday's time-share ends at 2358; the quote of 23:59:50 adds its minute.
        ASSERT_TRUE(WaitFor(
            [&] { return LastStoredValue(*Mini().FsPricePane, QStringLiteral("time")) == 2359; },
            10000));
        ASSERT_FLOAT_EQ(static_cast<float>(Mini().FsPricePane->PrevClose), 1280.2F);
    }
    // The roll: the store's poll takes today's line.
    void Roll() {
        Serve(kAfterRoll);
        ASSERT_TRUE(WaitFor(
            [] {
                return StoreHost()
                    ->DataStore()
                    .GetQuoteLines(QStringLiteral("GOLD,"))
                    .contains(QStringLiteral(",2026-12-14,"));
            },
            10000));
    }
    TGP& Mini() { return *Form().MiniChart1; }
    // The panes' reference is today's previous close, and the header reads the last price's
    // per cent against it: just below, a green 0.00%. It used to keep 1280.2 and read
    // "1283.0 0.22%" in red while the list said 昨收 1283.0.
    void ExpectTodaysReference() {
        TGP& mini = Mini();
        for (const TGS* pane : {mini.FsPricePane.get(), mini.FsLowerPane.get()})
            EXPECT_EQ(pane->PrevClose, 1283.0);
        mini.Paint();
        EXPECT_TRUE(Shows(mini.OffscreenBitmap, mini.Font, Colors::Green,
                          40 + 5 + mini.FsPricePane->TitleWidth, 2,
                          QStringLiteral("  1283.0 0.00%")));
    }
};

TEST_F(QuoteViewRollTest, SmallChartsLeftOpenTakeTodaysPreviousClose) {
    LogInBeforeTheRoll();
    Roll();
    // The new day's first quote changes no minute of yesterday: the chart asks for its
    // time-share again, whose answer replaces yesterday's minutes.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Mini().BoardInfo.PrevClosePrice == 1283.0F &&
                   LastStoredValue(*Mini().FsPricePane, QStringLiteral("date")) == 20261214;
        },
        10000));
    ExpectTodaysReference();
}

TEST_F(QuoteViewRollTest, SmallChartsComingBackAfterTheRollTakeTodaysPreviousClose) {
    LogInBeforeTheRoll();
    // Enter in the quote list opens the instrument and leaves the quote view; the small charts
    // stop before the roll and come back after it, their time-share answered before any quote.
    TForm1& f = Form();
    f.QuoteList->ListBox->SetItemIndex(0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.QuoteList->ListBox, &enter);
    ASSERT_TRUE(Mini().QuotePaused);
    Roll();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.GP1, &escape);
    ASSERT_FALSE(Mini().QuotePaused);
    // Today's time-share has replaced yesterday's 1439 minutes.
    ASSERT_TRUE(WaitFor(
        [&] {
            const TGS& pane = *Mini().FsPricePane;
            return pane.BarCount() < 10 &&
                   LastStoredValue(pane, QStringLiteral("date")) == 20261214;
        },
        10000));
    ExpectTodaysReference();
}

} // namespace
