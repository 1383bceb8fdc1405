/*
 * These tests cover the quote-list panel TGPLIST and its helpers groupCodes and exchangePrefix.
 * FakeStore answers quote-line lookups from a map and records each query. RecordingList keeps the
 * panel's stock requests in Urls instead of sending them. QuoteListPanel makes sure an application
 * exists and offers helpers that read row codes and load rows with chosen last prices.
 * StockEdition adds a temporary working folder holding data/, where the stock list is saved. The
 * tests drive the panel through direct calls and through mouse, wheel and key events, then check
 * rows, records, captions, timer intervals and requested URLs.
 */
#include "marketdata/gplist.h"

#include <map>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "marketdata/gplistfixtures.h"

namespace {

// Answers like the store's GetQuoteLines: the known codes' lines in the order asked.
struct FakeStore {
    // Add replaces the line of a code that is already known, which lets a test change a price
    // between refreshes.
    std::map<QString, QString> Lines; // code -> quote line
    // Every query string is appended in order, including empty ones, so a test can check what was
    // asked.
    QStringList Asked;

    QString GetQuoteLines(const QString& codes) {
        Asked.append(codes);
        QStringList found;
        const QStringList list = codes.split(QLatin1Char(','));
        // The piece after the last element is never looked up. So "GOLD,X," checks GOLD and X, and
        // a string with no comma matches nothing. Unknown codes are skipped, and finding none
        // returns an empty string rather than an empty joined list.
        for (qsizetype i = 0; i + 1 < list.size(); ++i)
            if (const auto it = Lines.find(list[i]); it != Lines.end())
                found.append(it->second);
        return found.isEmpty() ? QString() : quoteLines(found);
    }
    void Add(const QString& code, const QString& last, const QString& marketType) {
        // The line's fields are the code, the name "名" + code, "1", the previous close "10", last,
        // "12", "9" and the market type.
        Lines[code] =
            quoteLine({code, u"名" + code, u"1"_qs, u"10"_qs, last, u"12"_qs, u"9"_qs, marketType});
    }
};

// A panel whose requests to the broker are recorded instead of sent.
class RecordingList : public TGPLIST {
public:
    explicit RecordingList(FakeStore* store = nullptr)
        : TGPLIST(nullptr, [store](const QString& codes) {
              // Without a store, every lookup answers with an empty string.
              return store ? store->GetQuoteLines(codes) : QString();
          }) {}
    void RequestStock(const QString& AURL) override { Urls.append(AURL); }
    QStringList Urls;
};

class QuoteListPanel : public ::testing::Test {
protected:
    void SetUp() override { ensureApplication(); }

    // Codes shown by rows 0.. through their records.
    static QStringList shownCodes(const TGPLIST& list) {
        QStringList codes;
        for (int r = 0; r < list.ListBox->Count(); ++r)
            codes.append(list.ListBox->Object(r)->Head.StockCode);
        return codes;
    }
    // Rebuilds `list` from lines whose codes are C0.. with the given last prices.
    static void loadLasts(TGPLIST& list, const QList<int>& lasts) {
        // Row i gets code C<i>, the fourth field 100 - i (which the 昨收 sort orders by) and last
        // price lasts[i].
        QStringList lines;
        for (qsizetype i = 0; i < lasts.size(); ++i)
            lines.append(
                quoteLine({u"C" + QString::number(i), u"n"_qs, u"1"_qs, QString::number(100 - i),
                           QString::number(lasts[i]), u"1"_qs, u"1"_qs}));
        list.LoadQuoteLines(quoteLines(lines), 0);
    }
};

// Group names are matched exactly, so "JS" gets nothing, while "jstd" has codes to select but none
// to refresh.
TEST(QuoteListGroups, CodesOfEachGroupAndUse) {
    const QString all = u"GOLD,SILVER,XPT_USD,XPD_USD,SILVERTJ,XPTTJ,XPDTJ,AgTD,AuTD,Au9995,"
                        u"Au9999,Au100g,EURUSD,GBPUSD,USDJPY,AUDUSD,USDCAD,USDCHF,NZDUSD,DXY,"
                        u"USOIL,UKOIL,901001,903001,905001,907001,801014,803014,805014,807014,"_qs;
    const QString js =
        u"GOLD,SILVER,XPT_USD,XPD_USD,SILVERTJ,XPTTJ,XPDTJ,AgTD,AuTD,Au9995,Au9999,Au100g,"_qs;
    const QString wh = u"EURUSD,GBPUSD,USDJPY,AUDUSD,USDCAD,USDCHF,NZDUSD,"_qs;
    const QString jstd = u"GOLD,SILVER,AgTD,AuTD,SILVERTJ,XPTTJ,XPDTJ,XPT_USD,XPD_USD,901001,"
                         u"903001,905001,907001,801014,803014,805014,807014,"_qs;
    struct Case {
        QString group;
        GroupUse use;
        QString codes;
    };
    const Case cases[] = {
        {u""_qs, GroupUse::Select, all},        {u""_qs, GroupUse::Refresh, all},
        {u"js"_qs, GroupUse::Select, js},       {u"js"_qs, GroupUse::Refresh, js},
        {u"wh"_qs, GroupUse::Select, wh},       {u"wh"_qs, GroupUse::Refresh, wh},
        {u"zhs"_qs, GroupUse::Select, u"DXY,USOIL,UKOIL,"_qs},
        {u"zhs"_qs, GroupUse::Refresh, u"DXY,USOIL,UKOIL,"_qs},
        {u"jstd"_qs, GroupUse::Select, jstd},   {u"jstd"_qs, GroupUse::Refresh, u""_qs},
        {u"JS"_qs, GroupUse::Select, u""_qs},   {u"other"_qs, GroupUse::Refresh, u""_qs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupCodes(c.group, c.use), c.codes)
            << c.group << (c.use == GroupUse::Select ? " select" : " refresh");
}

TEST(QuoteListGroups, ExchangePrefixOfAStock) {
    // Only 11 and 12 give "sz". Every other value tried, including 0, 10 and -1, gives "sh".
    const std::pair<int, const char*> cases[] = {{0, "sh"}, {1, "sh"}, {10, "sh"},
                                                 {11, "sz"}, {12, "sz"}, {-1, "sh"}};
    for (const auto& [exchange, prefix] : cases)
        EXPECT_EQ(exchangePrefix(exchange), QLatin1String(prefix)) << exchange;
}

TEST_F(QuoteListPanel, StartsWithItsHeaderAndAHalfSecondTimer) {
    RecordingList list;
    EXPECT_EQ(
        list.Header->Captions,
        (QList<QString>{u" "_qs, u"代码"_qs, u"名称"_qs, u"涨幅"_qs, u"昨收"_qs, u"最新"_qs,
                        u"今开"_qs, u"最高"_qs, u"最低"_qs, u"现手"_qs, u"买入"_qs, u"卖出"_qs}));
    EXPECT_EQ(list.Header->Widths, (QList<int>{40, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70, 70}));
    EXPECT_EQ(list.RefreshTimer->interval(), 500);
    EXPECT_TRUE(list.RefreshTimer->isActive());
    // Before the panel is shown, the list box spans the width with 25 pixels left below. After it
    // is shown at 800x300, the box sits inside a 1-pixel margin: 798 wide and 300 - 45 = 255 high.
    EXPECT_EQ(list.ListBox->geometry(), QRect(0, 20, list.width(), list.height() - 25));
    list.show();
    list.resize(800, 300);
    EXPECT_EQ(list.ListBox->geometry(), QRect(1, 20, 798, 255));
    EXPECT_EQ(list.Header->height(), 21);
}

// Each group is asked for with its Select codes. Only the codes the store knows become rows, the
// first row is selected, and the timer slows to 5000 ms.
TEST_F(QuoteListPanel, SelectGroupRebuildsFromTheStoreAndWaitsFiveSeconds) {
    FakeStore store;
    store.Add(u"GOLD"_qs, u"2000"_qs, u"2409"_qs);
    store.Add(u"EURUSD"_qs, u"1.08"_qs, u"2407"_qs);
    store.Add(u"DXY"_qs, u"104"_qs, u"24"_qs);
    struct Case {
        QString group;
        QStringList rows;
    };
    const Case cases[] = {
        {u"js"_qs, {u"GOLD"_qs}},   {u"jstd"_qs, {u"GOLD"_qs}},
        {u"wh"_qs, {u"EURUSD"_qs}}, {u""_qs, {u"GOLD"_qs, u"EURUSD"_qs, u"DXY"_qs}},
        {u"zhs"_qs, {u"DXY"_qs}},
    };
    for (const Case& c : cases) {
        RecordingList list(&store);
        list.Group = c.group;
        list.SelectGroup();
        EXPECT_EQ(store.Asked.last(), groupCodes(c.group, GroupUse::Select)) << c.group;
        EXPECT_EQ(shownCodes(list), c.rows) << c.group;
        EXPECT_EQ(list.ListBox->ItemIndex(), 0) << c.group;
        EXPECT_EQ(list.RowRecords.size(), c.rows.size()) << c.group;
        EXPECT_EQ(list.RefreshTimer->interval(), 5000) << c.group;
        EXPECT_TRUE(list.RefreshTimer->isActive()) << c.group;
    }
    // An unknown group asks for no codes and keeps the rows it has.
    RecordingList list(&store);
    list.Group = u"wh"_qs;
    list.SelectGroup();
    list.Group = u"other"_qs;
    list.SelectGroup();
    EXPECT_EQ(store.Asked.last(), u"");
    EXPECT_EQ(shownCodes(list), QStringList{u"EURUSD"_qs});
}

// A hidden panel asks the store for nothing and keeps the 5000 ms interval. Once shown, it asks
// with the Refresh codes and re-arms at 1000 ms.
TEST_F(QuoteListPanel, RefreshRunsOnlyWhileVisibleAndThenEverySecond) {
    FakeStore store;
    store.Add(u"GOLD"_qs, u"2000"_qs, u"2409"_qs);
    RecordingList list(&store);
    list.Group = u"jstd"_qs;
    list.SelectGroup();
    store.Asked.clear();
    list.RefreshQuotes();
    EXPECT_TRUE(store.Asked.isEmpty());
    EXPECT_EQ(list.RefreshTimer->interval(), 5000);

    list.show();
    list.RefreshQuotes();
    // The refresh knows no "jstd" group: it asks for no codes.
    EXPECT_EQ(store.Asked, QStringList{u""_qs});
    EXPECT_EQ(list.RefreshTimer->interval(), 1000);
    EXPECT_TRUE(list.RefreshTimer->isActive());

    list.Group = u"js"_qs;
    store.Add(u"GOLD"_qs, u"2010"_qs, u"2409"_qs);
    list.RefreshQuotes();
    EXPECT_EQ(store.Asked.last(), groupCodes(u"js"_qs, GroupUse::Refresh));
    EXPECT_FLOAT_EQ(list.Stocks(0).Quote.LastPrice, 2010.0f);
    // The line has prev 10 and last 2010, so the change is (2010 - 10) / 10 * 100 = 20000.
    EXPECT_FLOAT_EQ(list.Stocks(0).Quote.ChangePercent, 20000.0f);
}

// An exception from the lookup leaves RefreshQuotes, yet the timer is still running at 1000 ms.
TEST_F(QuoteListPanel, TimerRunsAgainAfterAFailingTick) {
    TGPLIST list(nullptr, [](const QString&) -> QString { throw std::runtime_error("store"); });
    list.show();
    // The timer used to stay off for good after one failing tick.
    EXPECT_THROW(list.RefreshQuotes(), std::runtime_error);
    EXPECT_TRUE(list.RefreshTimer->isActive());
    EXPECT_EQ(list.RefreshTimer->interval(), 1000);
}

// A refresh writes answer line n into record n whatever its code. The row texts stay as they are,
// and a third record appears beyond the two rows.
TEST_F(QuoteListPanel, UpdateWritesEachLineIntoTheRecordOfItsLineNumber) {
    FakeStore store;
    store.Add(u"GOLD"_qs, u"2000"_qs, u"2409"_qs);
    store.Add(u"XPT_USD"_qs, u"900"_qs, u"24"_qs);
    RecordingList list(&store);
    list.Group = u"js"_qs;
    list.SelectGroup();
    ASSERT_EQ(shownCodes(list), (QStringList{u"GOLD"_qs, u"XPT_USD"_qs}));

    // SILVER becomes known and lands between the two: the later record shifts.
    store.Add(u"SILVER"_qs, u"25"_qs, u"2407"_qs);
    list.show();
    list.RefreshQuotes();
    EXPECT_EQ(shownCodes(list), (QStringList{u"GOLD"_qs, u"SILVER"_qs}));
    EXPECT_EQ(list.ListBox->Text(1), u"XPT_USD"); // the rows are not rebuilt
    EXPECT_EQ(list.Stocks(1).Head.StockName, u"名SILVER");
    EXPECT_FLOAT_EQ(list.Stocks(1).Quote.LastPrice, 25.0f);
    // The name and price come from the new line, but the market type stays "24", the value the
    // XPT_USD record held in that slot.
    EXPECT_EQ(list.Stocks(1).Head.MarketType, u"24"); // an update keeps the market type
    EXPECT_EQ(list.Stocks(2).Head.StockCode, u"XPT_USD");
    EXPECT_EQ(list.ListBox->Count(), 2);
}

// The second line has too few fields. The rows keep their count of 2, the record written before
// the failure stays, and RowRecords holds only that one. Text that is only blank makes no change
// at all.
TEST_F(QuoteListPanel, AFailedRebuildLeavesTheRowsAsTheyWere) {
    RecordingList list;
    loadLasts(list, {5, 6});
    const QString good =
        quoteLine({u"NEW"_qs, u"n"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs});
    list.LoadQuoteLines(quoteLines({good, u"BAD,n,1"_qs}), 0);
    EXPECT_EQ(list.ListBox->Count(), 2);
    EXPECT_EQ(list.Stocks(0).Head.StockCode, u"NEW"); // written before the failing line
    EXPECT_EQ(list.RowRecords.size(), 1);
    list.LoadQuoteLines(u"  \r\n"_qs, 0);
    EXPECT_EQ(list.ListBox->Count(), 2);
}

TEST_F(QuoteListPanel, HeaderSortCaptionsAndOrder) {
    RecordingList list;
    loadLasts(list, {3, 1, 2});
    // Sections end at 40, 110, 180, 250, 320, 390, ...
    struct Step {
        int x;
        QString caption3, caption4, caption5;
        QStringList order;
    };
    const Step steps[] = {
        {330, u"涨幅"_qs, u"昨收"_qs, u"最新 ↑"_qs, {u"C1"_qs, u"C2"_qs, u"C0"_qs}},
        {389, u"涨幅"_qs, u"昨收"_qs, u"最新 ↓"_qs, {u"C0"_qs, u"C2"_qs, u"C1"_qs}},
        {50, u"涨幅"_qs, u"昨收"_qs, u"最新"_qs, {u"C0"_qs, u"C2"_qs, u"C1"_qs}},
        {390, u"涨幅"_qs, u"昨收"_qs, u"最新"_qs, {u"C0"_qs, u"C2"_qs, u"C1"_qs}}, // 今开
        {250, u"涨幅"_qs, u"昨收 ↑"_qs, u"最新"_qs, {u"C2"_qs, u"C1"_qs, u"C0"_qs}},
        {200, u"涨幅 ↑"_qs, u"昨收"_qs, u"最新"_qs, {u"C1"_qs, u"C2"_qs, u"C0"_qs}},
        {5000, u"涨幅"_qs, u"昨收"_qs, u"最新"_qs, {u"C1"_qs, u"C2"_qs, u"C0"_qs}},
    };
    for (const Step& s : steps) {
        list.SortByColumn(s.x);
        EXPECT_EQ(list.Header->Captions[3], s.caption3) << s.x;
        EXPECT_EQ(list.Header->Captions[4], s.caption4) << s.x;
        EXPECT_EQ(list.Header->Captions[5], s.caption5) << s.x;
        EXPECT_EQ(shownCodes(list), s.order) << s.x;
    }
    // The rows' texts keep the order of the rebuild.
    EXPECT_EQ(list.ListBox->Text(0), u"C0");

    // A press between pixels truncates: 319.6 lies in 昨收, which ends at 320.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(319.6, 5), QPointF(319.6, 5),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.Header, &press);
    EXPECT_EQ(list.Header->Captions[4], u"昨收 ↑"); // used to round to 320 and sort by 最新
    EXPECT_EQ(list.Header->Captions[5], u"最新");
}

TEST_F(QuoteListPanel, SortLeavesRowsPastItsCapacityInPlace) {
    RecordingList list;
    QList<int> lasts;
    // The last prices run from SortCapacity + 2 down to 1. Only the first SortCapacity rows are
    // sorted, and they become 3 up to SortCapacity + 2, while the last two keep 2 and 1.
    for (int i = 0; i < SortCapacity + 2; ++i)
        lasts.append(SortCapacity + 2 - i);
    loadLasts(list, lasts);
    list.SortByColumn(330);
    const int n = list.ListBox->Count();
    ASSERT_EQ(n, SortCapacity + 2);
    EXPECT_FLOAT_EQ(list.ListBox->Object(0)->Quote.LastPrice, 3.0f);
    EXPECT_FLOAT_EQ(list.ListBox->Object(SortCapacity - 1)->Quote.LastPrice, SortCapacity + 2.0f);
    EXPECT_FLOAT_EQ(list.ListBox->Object(n - 2)->Quote.LastPrice, 2.0f);
    EXPECT_FLOAT_EQ(list.ListBox->Object(n - 1)->Quote.LastPrice, 1.0f);
}

TEST_F(QuoteListPanel, WheelTurnsAPagePerNotchAndTheSelectionFollows) {
    RecordingList list;
    list.show();
    // A 295-pixel panel leaves 295 - 45 = 250 pixels for the list box.
    list.resize(800, 295); // a list of 250 pixels: pages of 10 rows
    loadLasts(list, QList<int>(30, 1));
    ASSERT_EQ(list.ListBox->PageRows(), 10);
    list.ListBox->SetItemIndex(2);
    struct Step {
        int delta, top, selected;
    };
    // Each -120 notch moves a page down and each 120 notch a page up, keeping the selection 2 rows
    // below the top. The top stops at 30 - 10 = 20. Here ±240 moves nothing.
    const Step steps[] = {{-120, 10, 12}, {-120, 20, 22}, {-120, 20, 22}, {120, 10, 12},
                          {120, 0, 2},    {120, 0, 2},    {240, 0, 2},    {-240, 0, 2}};
    for (const Step& s : steps) {
        list.ListBox->WMMouseWheel(s.delta);
        EXPECT_EQ(list.ListBox->TopIndex(), s.top) << s.delta;
        EXPECT_EQ(list.ListBox->ItemIndex(), s.selected) << s.delta;
    }
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // A real wheel event with an angle delta of -120 acts like a call with -120.
    QCoreApplication::sendEvent(list.ListBox, &notch);
    EXPECT_EQ(list.ListBox->TopIndex(), 10);
    EXPECT_EQ(list.ListBox->ItemIndex(), 12);
}

TEST_F(QuoteListPanel, WheelOnTheLastPageKeepsTheSelectionInsideTheRows) {
    RecordingList list;
    list.show();
    list.resize(800, 295);
    loadLasts(list, QList<int>(25, 1));
    // With 25 rows the top is clamped to 25 - 10 = 15. The selection keeps its offset of 9 and
    // lands on row 24, the last one.
    list.ListBox->SetTopIndex(10);
    list.ListBox->SetItemIndex(19);
    list.ListBox->WMMouseWheel(-120);
    EXPECT_EQ(list.ListBox->TopIndex(), 15);
    EXPECT_EQ(list.ListBox->ItemIndex(), 24);
}

TEST_F(QuoteListPanel, DoubleClickReportsTheSelectedRow) {
    FakeStore store;
    store.Add(u"GOLD"_qs, u"2000"_qs, u"2409"_qs);
    store.Add(u"SILVER"_qs, u"25"_qs, u"2407"_qs);
    RecordingList list(&store);
    list.Group = u"js"_qs;
    list.SelectGroup();
    QStringList calls;
    // The handler checks that the sender is the panel and records the name, code, mark and type of
    // each report.
    list.OnChange = [&](QObject* sender, const QString& name, const QString& code, qint32 mark,
                        const QString& type) {
        EXPECT_EQ(sender, &list);
        calls.append(name + u'|' + code + u'|' + QString::number(mark) + u'|' + type);
    };
    list.show();
    list.resize(800, 295);
    list.ListBox->SetItemIndex(1);
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 30), QPointF(5, 30), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.ListBox, &click);
    EXPECT_EQ(calls, QStringList{u"名SILVER|SILVER|0|2407"_qs});
    // With no selected row, a double click reports nothing.
    list.ListBox->SetItemIndex(-1);
    list.ListDblClick();
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(QuoteListPanel, ClicksAndKeysMoveTheSelectionUnlessTheKeyHandlerTakesThem) {
    RecordingList list;
    list.show();
    list.resize(800, 295);
    loadLasts(list, QList<int>(30, 1));
    // With 25-pixel rows, a press at y = 60 falls in row 2.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 60), QPointF(5, 60), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.ListBox, &press);
    EXPECT_EQ(list.ListBox->ItemIndex(), 2);

    QList<int> seen;
    // The handler sees every key first, and setting the key to 0 swallows it. Here only Up is
    // swallowed.
    list.ListBox->OnKeyDown = [&seen](int& key, Qt::KeyboardModifiers) {
        seen.append(key);
        if (key == Qt::Key_Up)
            key = 0;
    };
    struct Step {
        int key, selected, top;
    };
    // End selects row 29 with top 20, PageUp moves to 19 with top 19, PageDown from 0 moves to 10
    // with top 1, and Return moves nothing.
    const Step steps[] = {{Qt::Key_Down, 3, 0},     {Qt::Key_Up, 3, 0},   {Qt::Key_End, 29, 20},
                          {Qt::Key_PageUp, 19, 19}, {Qt::Key_Home, 0, 0}, {Qt::Key_PageDown, 10, 1},
                          {Qt::Key_Return, 10, 1}};
    for (const Step& s : steps) {
        QKeyEvent key(QEvent::KeyPress, s.key, Qt::NoModifier);
        QCoreApplication::sendEvent(list.ListBox, &key);
        EXPECT_EQ(list.ListBox->ItemIndex(), s.selected) << s.key;
        EXPECT_EQ(list.ListBox->TopIndex(), s.top) << s.key;
    }
    // The handler ran once for each of the seven keys, including the swallowed Up and Return.
    EXPECT_EQ(seen.size(), 7);
}

class StockEdition : public QuoteListPanel {
protected:
    // The current folder moves into a temporary folder that holds data/, so the saved stock list
    // stays there. TearDown restores the previous folder.
    void SetUp() override {
        QuoteListPanel::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        QDir().mkdir(u"data"_qs);
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

    static QByteArray stockList(int rows) {
        // Rows alternate between prefix sh with exchange "1" and prefix sz with exchange "11".
        QByteArray body = "[";
        for (int i = 0; i < rows; ++i)
            body += (i ? "," : "") + stockListRow((i % 2 ? u"sz" : u"sh") + code(i),
                                                  u"股" + QString::number(i), u"G"_qs,
                                                  i % 2 ? u"11"_qs : u"1"_qs);
        return body + "]";
    }
    // For example, code(7) gives "600007".
    static QString code(int i) { return u"6" + QString::number(i).rightJustified(5, u'0'); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(StockEdition, StockListIsRequestedSavedAndReadBackWhenAnAnswerIsEmpty) {
    RecordingList list;
    list.LoadStockList();
    EXPECT_EQ(list.MarketType, u"0904");
    ASSERT_EQ(list.Urls.size(), 1);
    // The request ends in a random number of 4 to 16 digits after "ram0.".
    EXPECT_TRUE(
        QRegularExpression(u"^http://hq\\.broker\\.example/allstock\\?ram0\\.[0-9]{4,16}$"_qs)
            .match(list.Urls[0])
            .hasMatch())
        << list.Urls[0].toStdString();

    // The exchange prefix is dropped from each code. The exchange number and the panel's market
    // type go into the record, and the body is saved to data/gplist.dat byte for byte.
    list.StockResponseReceived(u"/allstock?ram0.1"_qs, stockList(3));
    ASSERT_EQ(list.ListBox->Count(), 3);
    EXPECT_EQ(list.ListBox->ItemIndex(), 0);
    const TStockInfo& second = list.Stocks(1);
    EXPECT_EQ(second.Head.StockCode, u"600001");
    EXPECT_EQ(second.Head.StockName, u"股1");
    EXPECT_EQ(second.Head.Spell, u"G");
    EXPECT_EQ(second.Head.Exchange, 11);
    EXPECT_EQ(second.Head.MarketType, u"0904");
    EXPECT_EQ(second.Quote.StockCode, u"600001");
    EXPECT_EQ(second.Quote.ExchangeText, u"11");
    QFile saved(u"data/gplist.dat"_qs);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), stockList(3));

    RecordingList fresh;
    // An empty answer makes a fresh panel read the saved copy back.
    fresh.StockResponseReceived(u"/allstock?ram0.2"_qs, {});
    EXPECT_EQ(shownCodes(fresh), (QStringList{code(0), code(1), code(2)}));
}

TEST_F(StockEdition, EmptyAnswerWithoutASavedCopyChangesNothing) {
    RecordingList list;
    list.StockResponseReceived(u"/allstock?ram0.2"_qs, {});
    EXPECT_EQ(list.ListBox->Count(), 0);
    EXPECT_FALSE(QFile::exists(u"data/gplist.dat"_qs));
}

TEST_F(StockEdition, RefreshAsksForTheStocksOfTheFiftyRowsFromTheTop) {
    RecordingList list;
    list.show();
    list.resize(800, 295);
    list.LoadStockList();
    list.StockResponseReceived(u"/allstock?ram0.1"_qs, stockList(60));
    list.ListBox->SetTopIndex(5);
    // An exchange text of "x" drops row 6 from the request.
    list.Stocks(6).Quote.ExchangeText = u"x"_qs;
    list.RefreshQuotes();
    ASSERT_EQ(list.Urls.size(), 2);
    const QRegularExpressionMatch match =
        QRegularExpression(u"^http://hq\\.broker\\.example/cssweb\\?type=GET_GRID_QUOTE&stockcode="
                           u"([^&]*)&radom=0\\.[0-9]{4,16}$"_qs)
            .match(list.Urls[1]);
    ASSERT_TRUE(match.hasMatch()) << list.Urls[1].toStdString();
    const QStringList codes = match.captured(1).split(u',');
    // Odd rows are sz and even rows sh, so codes[2] is row 8 and the last code is row 54.
    ASSERT_EQ(codes.size(), 49); // rows 5..54 without row 6
    EXPECT_EQ(codes[0], u"sz" + code(5));
    EXPECT_EQ(codes[1], u"sz" + code(7));
    EXPECT_EQ(codes[2], u"sh" + code(8));
    EXPECT_EQ(codes.last(), u"sh" + code(54));
}

// The answer updates only the rows whose codes it names. Volume 12345 is stored as 1234500, and
// the fifth value, 10.45, becomes the previous close.
TEST_F(StockEdition, GridQuoteUpdatesFromTheFirstPositionFoundInTheAnswer) {
    RecordingList list;
    list.StockResponseReceived(u"/allstock?ram0.1"_qs, stockList(4));
    const QString uri = u"/cssweb?type=GET_GRID_QUOTE&stockcode=x&radom=0.1"_qs;
    list.StockResponseReceived(
        uri,
        gridQuoteAnswer({gridQuoteRow(code(1), u"10.5"_qs, u"10.49"_qs, u"10.51"_qs, u"10.4"_qs,
                                      u"10.45"_qs, u"10.6"_qs, u"10.38"_qs, u"12345"_qs),
                         gridQuoteRow(code(2), u"8"_qs, u"7.9"_qs, u"8.1"_qs, u"8.2"_qs, u"8.5"_qs,
                                      u"8.3"_qs, u"7.8"_qs, u"10"_qs)}));
    EXPECT_FLOAT_EQ(list.Stocks(0).Quote.LastPrice, 0.0f);
    const GPINFO& quote = list.Stocks(1).Quote;
    EXPECT_FLOAT_EQ(quote.LastPrice, 10.5f);
    EXPECT_FLOAT_EQ(quote.Bid, 10.49f);
    EXPECT_FLOAT_EQ(quote.Ask, 10.51f);
    EXPECT_FLOAT_EQ(quote.Volume, 1234500.0f);
    EXPECT_FLOAT_EQ(list.Stocks(1).Head.PrevClosePrice, 10.45f);
    EXPECT_FLOAT_EQ(list.Stocks(2).Quote.LastPrice, 8.0f);
    EXPECT_FLOAT_EQ(list.Stocks(3).Quote.LastPrice, 0.0f);

    // An answer naming no listed stock changes no row.
    list.StockResponseReceived(
        uri, gridQuoteAnswer({gridQuoteRow(u"999999"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs,
                                           u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs)}));
    EXPECT_FLOAT_EQ(list.Stocks(0).Quote.LastPrice, 0.0f);
    EXPECT_FLOAT_EQ(list.Stocks(1).Quote.LastPrice, 10.5f);
}

} // namespace
