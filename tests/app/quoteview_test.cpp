/*
 * Drives the main window's quote view and chart view in process. The fixture builds the window in
 * a temporary working folder and wires in fixed quote lines, an empty stock list, a hidden main
 * chart and four mini charts whose server refuses at once. Each test then opens records by
 * double-click, keys, product index, mini-chart pictures or the picker (kb, Gpcode, Gplist) and
 * checks the result through ExpectChartView and PickerRows. Table-driven tests call Restore
 * between cases so each case starts in the quote view. The fixture changes the process's current
 * folder, so relative names such as zdp.plx land in the temporary folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/buildsettings.h"
#include "app/mainwindow.h"
#include "app/popupnotifier.h"
#include "app/zipfixture.h"
#include "chart/gp.h"
#include "marketdata/cpdata.h"
#include "marketdata/gplist.h"
#include "marketdata/gplistfixtures.h"
#include "marketdata/imgss.h"
#include "platform/messagesink.h"

namespace {

// Window title written into the settings archive for every window built here.
const QString kTitle = QStringLiteral("Talvero操盘手软件");
// ProductList rows 0..9 and the quote list's rows (group "js").
const QStringList kProductCodes = {QStringLiteral("AUTD"),   QStringLiteral("AgTD"),
                                   QStringLiteral("GOLD"),   QStringLiteral("USDX"),
                                   QStringLiteral("EURUSD"), QStringLiteral("HSI"),
                                   QStringLiteral("OIL"),    QStringLiteral("CU"),
                                   QStringLiteral("PT"),     QStringLiteral("PD")};
// The quote list's rows in order; page-up and page-down indices refer to this list.
const QStringList kQuoteCodes = {QStringLiteral("AUTD"), QStringLiteral("AgTD"),
                                 QStringLiteral("PT")};
const QString kNoStock = QStringLiteral("000001"); // the chart's code before any SetStock

// Each code gets a quote line whose name is the code followed by "名" and whose five price fields
// are fixed, so picker rows read like "=AUTD名=0".
QString linesOf(const QStringList& codes) {
    QStringList lines;
    for (const QString& code : codes)
        lines << quoteLine({code, code + u"名", QStringLiteral("10"), QStringLiteral("9"),
                            QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("8")});
    return quoteLines(lines);
}

// host:port of a loopback port nobody listens on: the charts' requests fail at once.
QString deadServer() {
    // Port 0 lets the system choose a free port. The server closes when the function returns, so
    // the returned address refuses connections.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return QStringLiteral("127.0.0.1:") + QString::number(server.serverPort());
}

// Reads zdp.plx from the current, temporary folder. A single "<missing>" row makes a missing file
// differ from every expected list.
QStringList zdpLines() {
    StringList lines;
    if (!lines.LoadFromFile(QStringLiteral("zdp.plx")))
        return {QStringLiteral("<missing>")};
    QStringList out;
    for (int i = 0; i < lines.Count(); ++i)
        out << lines[i];
    return out;
}

// Goes through QApplication::sendEvent, so event filters such as the window's key preview see the
// key before the receiver. Returns what the dispatch reported.
bool sendKey(QWidget* receiver, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    return QApplication::sendEvent(receiver, &press);
}

// A main window in its own working folder with the objects the login builds: the product list,
// the quote list of group "js", the main chart, an empty stock list and four mini charts, all
// served by fixed quote lines and a server that refuses at once.
class QuoteViewTest : public ::testing::Test {
protected:
    // m_dir is built first and m_previous takes the old folder before the switch, so the
    // destructor can restore it. The store host is set before the window is built so the window
    // finds the dead data server.
    QuoteViewTest() : m_previous(QDir::currentPath()), m_server(deadServer()) {
        QDir::setCurrent(m_dir.path());
        SetStoreHost(&m_host);
        m_host.DataStore().DataServer = m_server;
        // The settings archive is written before the window is built.
        WriteSettingsArchive(m_dir.path(), kTitle);
        MainWindowEnvironment environment;
        environment.Arguments = {QStringLiteral("talvero"), LauncherWord()};
        environment.ProgramFolder = m_dir.filePath(QStringLiteral("bin"));
        // The window takes its web panels from this factory, which makes RecordingWebPanel
        // instances.
        environment.WebPanels = [](QWidget*) { return std::make_unique<RecordingWebPanel>(); };
        form = std::make_unique<TForm1>(environment);
        form->resize(kDesignWidth, kDesignHeight);

        // The product list has no parent and is owned by the fixture. Its loader ignores the asked
        // codes and always returns all ten products, which SelectGroup with an empty group then
        // loads.
        m_productList = std::make_unique<TGPLIST>(
            nullptr, [](const QString&) { return linesOf(kProductCodes); });
        form->ProductList = m_productList.get();
        form->ProductList->Group = QString();
        form->ProductList->SelectGroup();
        // The stock list's loader returns an empty text, so it starts with no rows.
        m_stockList = std::make_unique<TGPLIST>(nullptr, [](const QString&) { return QString(); });
        form->StockList = m_stockList.get();
        form->StockList->hide();

        // Parented to main3, so the widget tree owns it. The loader records the codes it was asked
        // for, which the tab test checks, and answers with m_quoteLines.
        form->QuoteList = new TGPLIST(form->main3, [this](const QString& codes) {
            askedCodes = codes;
            return m_quoteLines;
        });
        form->QuoteList->Group = QStringLiteral("js");
        form->QuoteList->SelectGroup();
        // Double-click and key-down are wired to the window's handlers; listKeys counts each key
        // that reaches the list.
        form->QuoteList->ListBox->OnDblClick = [this] { form->GplDblClick(); };
        form->QuoteList->ListBox->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
            ++listKeys;
            form->GplKeyDown(key);
        };

        // Every chart talks to the dead server, so its data requests fail at once.
        form->GP1 = new TGP(form->Panel3);
        form->GP1->KLineServer = m_server;
        form->GP1->hide();
        AlignPanel* const panels[] = {form->main1, form->main2, form->main4, form->main5};
        TGP** const charts[] = {&form->MiniChart1, &form->MiniChart2, &form->MiniChart3,
                                &form->MiniChart4};
        // main1, main2, main4 and main5 hold MiniChart1 to MiniChart4 in that order.
        for (int i = 0; i < 4; ++i) {
            *charts[i] = new TGP(panels[i]);
            (*charts[i])->KLineServer = m_server;
        }

        // The window starts in the quote view with key preview on.
        form->QuoteList->show();
        form->ShowQuoteView(true);
        form->SetKeyPreview(true);
    }
    ~QuoteViewTest() override {
        // The window goes first because it holds raw pointers to the fixture-owned lists; the
        // store host and the folder are reset only after it is gone.
        form.reset();
        SetStoreHost(nullptr);
        QDir::setCurrent(m_previous);
    }

    // The state of the two views, as the user sees it.
    void ExpectChartView(bool chart) {
        EXPECT_EQ(form->GP1->isHidden(), !chart);
        EXPECT_EQ(form->mainp->isHidden(), chart);
        EXPECT_EQ(form->Panel3->isHidden(), !chart);
        EXPECT_EQ(form->QuoteList->isHidden(), chart);
        for (TGP* mini : form->MiniCharts()) {
            EXPECT_EQ(mini->QuotePaused, chart);
            EXPECT_EQ(mini->QuoteTimer.isActive(), !chart);
            EXPECT_EQ(mini->RequestTimer.isActive(), !chart);
        }
    }
    // Back to the quote view with nothing opened, the picker showing and key preview off.
    void Restore() {
        form->GP1->hide();
        form->GP1->StkLabel = kNoStock;
        form->GP1->RequestTimer.stop();
        form->QuoteList->show();
        form->ShowQuoteView(true);
        form->TabSheet4Active = false;
        form->QuoteList->ListBox->SetItemIndex(0);
        form->OverlayTags = {0, 1, 7, 4};
        form->kb->show();
        form->SetKeyPreview(false);
    }
    // Types `text` into the open picker as a whole.
    void Type(const QString& text) {
        form->FormKeyPress(text.left(1));
        form->Gpcode->setText(text);
    }
    // Gplist rows as text, in list order.
    QStringList PickerRows() const {
        QStringList rows;
        for (int i = 0; i < form->Gplist->count(); ++i)
            rows << form->Gplist->item(i)->text();
        return rows;
    }

    QTemporaryDir m_dir;
    QString m_previous;
    QString m_server;
    Timgsl m_host;
    // Quote lines served for the quote list's group.
    QString m_quoteLines = linesOf(kQuoteCodes);
    std::unique_ptr<TGPLIST> m_productList;
    std::unique_ptr<TGPLIST> m_stockList;
    std::unique_ptr<TForm1> form;
    // The last codes string passed to the quote list's loader.
    QString askedCodes;
    int listKeys = 0;
};

// The window is 1172 by 515. After the quote view returns, main_up, forced down to 100 before, is
// recomputed to 257, half of 515 rounded down, and each mini panel is 293 wide, a quarter of 1172.
TEST_F(QuoteViewTest, SwitchingViewsPausesMiniChartsAndHalvesTheQuoteViewRoundingDown) {
    form->resize(1172, 515); // mainp fills the window while the bars are hidden
    form->StockList->show();
    // Switching to the chart view hides the stock list and pauses the mini charts, but leaves GP1
    // as it was.
    form->ShowQuoteView(false);
    EXPECT_TRUE(form->GP1->isHidden()); // the callers show and hide the chart
    form->GP1->show();
    ExpectChartView(true);
    EXPECT_TRUE(form->StockList->isHidden());

    form->main_up->resize(form->main_up->width(), 100);
    form->ShowQuoteView(true);
    ASSERT_EQ(form->mainp->size(), QSize(1172, 515));
    EXPECT_FALSE(form->GP1->isHidden());
    form->GP1->hide();
    ExpectChartView(false);
    EXPECT_EQ(form->main_up->height(), 257);
    for (QWidget* mini : {form->main1, form->main2, form->main4, form->main5})
        EXPECT_EQ(mini->width(), 293);
}

// An empty code means nothing opens, so the chart keeps kNoStock and the quote view stays.
// pageActive says whether the chart page's show handler ran.
TEST_F(QuoteViewTest, EachWayOfOpeningTakesItsRecordAndSwitchesTheView) {
    const struct {
        const char* name;
        std::function<void(TForm1&)> open;
        QString code; // empty: nothing opens
        bool pageActive;
    } cases[] = {
        {"double-click",
         [](TForm1& f) {
             f.QuoteList->ListBox->SetItemIndex(1);
             f.GplDblClick();
         },
         QStringLiteral("AgTD"), true},
        {"Enter in the quote list",
         [](TForm1& f) {
             f.QuoteList->ListBox->SetItemIndex(2);
             int key = Qt::Key_Return;
             f.GplKeyDown(key);
         },
         QStringLiteral("PT"), true},
        {"another key in the quote list",
         [](TForm1& f) {
             int key = Qt::Key_A;
             f.GplKeyDown(key);
         },
         QString(), false},
        {"double-click without selection",
         [](TForm1& f) {
             // Index -1 means no row is selected.
             f.QuoteList->ListBox->SetItemIndex(-1);
             f.GplDblClick();
         },
         QString(), false},
        {"product", [](TForm1& f) { f.ShowProduct(3); }, QStringLiteral("USDX"), true},
        {"product -1", [](TForm1& f) { f.ShowProduct(-1); }, QString(), false},
        {"product past the list", [](TForm1& f) { f.ShowProduct(10); }, QString(), false},
        {"mini-chart picture",
         [](TForm1& f) {
             // Image10Click reads tag 1, here 5, which opens the product in row 5.
             f.OverlayTags[1] = 5;
             f.Image10Click();
         },
         QStringLiteral("HSI"), true},
        {"mini-chart picture without a product",
         [](TForm1& f) {
             // Tag 99 lies past the ten products.
             f.OverlayTags[0] = 99;
             f.Image8Click();
         },
         QString(), false},
        {"picker product row",
         [](TForm1& f) {
             f.FormKeyPress(QStringLiteral("E"));
             f.Gpcode->setText(QStringLiteral("EUR"));
             f.GplistDblClick();
         },
         QStringLiteral("EURUSD"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the quote view with the chart at kNoStock and the picker hidden.
        Restore();
        c.open(*form);
        const bool opened = !c.code.isEmpty();
        EXPECT_EQ(form->GP1->StkLabel, opened ? c.code : kNoStock);
        ExpectChartView(opened);
        EXPECT_EQ(form->TabSheet4Active, c.pageActive);
        // The chart page's show handler asks the chart for its data.
        EXPECT_EQ(form->GP1->RequestTimer.isActive(), c.pageActive);
        EXPECT_EQ(form->kb->isHidden(), opened);
        EXPECT_EQ(form->KeyPreview(), opened);
    }
    // Opening a product selects it in the product list.
    EXPECT_EQ(form->ProductList->ListBox->ItemIndex(), 4);
}

TEST_F(QuoteViewTest, ChartPageShowsOnceAndOpeningOnScreenOnlyChangesTheInstrument) {
    // The first opening activates the chart page, whose show handler starts RequestTimer.
    form->ShowProduct(2);
    EXPECT_TRUE(form->TabSheet4Active);
    // The timer is stopped so a second run of the show handler would restart it and fail the last
    // check.
    form->GP1->RequestTimer.stop();
    form->ShowProduct(6);
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("OIL"));
    ExpectChartView(true);
    EXPECT_FALSE(form->GP1->RequestTimer.isActive()) << "the page's show handler ran again";
}

TEST_F(QuoteViewTest, PageUpAndDownWrapAroundTheQuoteList) {
    const struct {
        int from;
        bool next;
        int to;
    } cases[] = {{2, true, 0},  {0, true, 1},  {0, false, 2},
                 {2, false, 1}, {-1, true, 0}, {-1, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.next ? " down" : " up"));
        // Cases run in sequence without Restore; each one sets its own starting index.
        form->QuoteList->ListBox->SetItemIndex(c.from);
        c.next ? form->SelectNextProduct() : form->SelectPrevProduct();
        EXPECT_EQ(form->QuoteList->ListBox->ItemIndex(), c.to);
        EXPECT_EQ(form->GP1->StkLabel, kQuoteCodes[c.to]);
        ExpectChartView(true);
    }
}

TEST_F(QuoteViewTest, PageUpAndDownOnAnEmptyQuoteListOpenNothing) {
    // An empty list has ItemIndex -1, so neither move finds a row to open.
    form->QuoteList->ListBox->Clear();
    form->SelectNextProduct();
    form->SelectPrevProduct();
    EXPECT_EQ(form->QuoteList->ListBox->ItemIndex(), -1);
    EXPECT_EQ(form->GP1->StkLabel, kNoStock);
    ExpectChartView(false);
}

TEST_F(QuoteViewTest, PickerListsRowsForTheTypedText) {
    // Rows offered for a period command starting with ".".
    const QStringList point = {
        QStringLiteral(".1=1分钟=10001"),   QStringLiteral(".5=5分钟=10005"),
        QStringLiteral(".15=15分钟=10015"), QStringLiteral(".30=30分钟=10030"),
        QStringLiteral(".60=60分钟=10060"), QStringLiteral(".240=240分钟=10240")};
    const struct {
        const char* typed;
        QStringList rows;
        int selected;
    } cases[] = {
        {".", point, -1},
        {".15", {point[0], point[2], point[1], point[2]}, -1},
        {".3", {}, -1},
        {"97", {QStringLiteral("97=周线=10097")}, -1},
        {"90", {}, -1},
        {"TD", {QStringLiteral("=AUTD名=0"), QStringLiteral("=AgTD名=1")}, 0},
        // "AgTD" is found by its lower-case letter: the upper-case text used to list nothing.
        {"AG", {QStringLiteral("=AgTD名=1")}, 0},
        {"agt", {QStringLiteral("=AgTD名=1")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(PickerRows(), c.rows);
        EXPECT_EQ(form->Gplist->currentRow(), c.selected);
        EXPECT_FALSE(form->kb->isHidden());
    }
    // A text starting with 9 lists eight period rows.
    Type(QStringLiteral("9"));
    EXPECT_EQ(PickerRows().size(), 8);
    EXPECT_EQ(PickerRows().front(), QStringLiteral("91=1分钟=10001"));

    // Products first (maker products have no spell), then the chart's catalogue.
    Type(QStringLiteral("G"));
    const QStringList rows = PickerRows();
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], QStringLiteral("=AgTD名=1"));
    EXPECT_EQ(rows[1], QStringLiteral("=GOLD名=2"));
    EXPECT_EQ(rows[2], QStringLiteral("GMMA=顾比均线=-1"));
    // Every row from index 2 on is a catalogue entry: it ends in "=-1" and contains the typed
    // letter.
    for (qsizetype i = 2; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].endsWith(u"=-1") && rows[i].contains(u'G')) << rows[i];
    EXPECT_EQ(form->Gplist->currentRow(), 0);

    // An emptied text closes the picker.
    form->Gpcode->clear();
    EXPECT_TRUE(form->kb->isHidden());
    // Closing the picker turns key preview back on.
    EXPECT_TRUE(form->KeyPreview());
}

TEST_F(QuoteViewTest, PickerFindsCodesAndSpellsWhateverTheirLetterCase) {
    // Typing upper-cased the text, which was then looked for case-sensitively: "AUTD" and "AU"
    // listed nothing, "G" and "AG" missed AgTD and Au100g, "GZ" missed the spell "gzMT".
    const std::pair<const char*, const char*> products[] = {
        {"AuTD", "黄金T+D"},    {"AgTD", "白银T+D"},     {"Au9995", "黄金9995"},
        {"Au9999", "黄金9999"}, {"Au100g", "黄金100克"}, {"GOLD", "现货黄金"},
        {"XAGUSD", "现货白银"}};
    QStringList lines;
    for (const auto& [code, name] : products)
        lines << quoteLine({QString::fromUtf8(code), QString::fromUtf8(name), QStringLiteral("10"),
                            QStringLiteral("9"), QStringLiteral("11"), QStringLiteral("12"),
                            QStringLiteral("8")});
    // These seven products replace the ten fixed ones, so product row numbers follow this table.
    form->ProductList->LoadQuoteLines(quoteLines(lines), 0);
    // One stock with spell "gzMT", so stock rows can be told apart from product rows.
    form->StockList->ParseStockAnswer(R"([["sh600519","贵州茅台","gzMT","11"]])", -1);
    ASSERT_EQ(form->StockList->ListBox->Count(), 1);

    const QString auTD = QStringLiteral("=黄金T+D=0");
    const QString agTD = QStringLiteral("=白银T+D=1");
    const QString au100g = QStringLiteral("=黄金100克=4");
    const QString gold = QStringLiteral("=现货黄金=5");
    const QString xag = QStringLiteral("=现货白银=6");
    const QString gzmt = QStringLiteral("gzM=贵州茅台=100");
    const QString gmma = QStringLiteral("GMMA=顾比均线=-1");
    const struct {
        const char* keys;      // typed key by key, the first on the quote list
        const char* committed; // then put over the whole text by the input method
        QStringList rows;
    } cases[] = {
        {"AUTD", "", {auTD}},
        {"autd", "", {auTD}},
        {"AU", "", {auTD, QStringLiteral("=黄金9995=2"), QStringLiteral("=黄金9999=3"), au100g}},
        {"G", "", {agTD, au100g, gold, xag, gzmt, gmma}},
        {"AG", "", {agTD, xag}},
        {"GZ", "", {gzmt}},
        {"TD", "", {auTD, agTD}},
        {"GOLD", "", {gold}},
        // A text that starts with a digit shows the code as it is stored.
        {"100", "", {QStringLiteral("Au100g=黄金100克=4")}},
        {"6005", "", {QStringLiteral("600519=贵州茅台=100")}},
        // A text that starts with 9 is a period command, not a search for Au9999.
        {"99", "", {}},
        // Chinese text finds indicator captions; names are not searched.
        {"X", "顾比", {gmma}},
        {"X", "黄金", {}},
    };
    // Each case starts with the picker closed: the first key goes to the quote list and opens it
    // through key preview, the rest are typed into Gpcode. When a committed text is given, Ctrl+A
    // selects everything and the input method's commit replaces it. The closing Escape is what
    // lets the next case pass its first ASSERT.
    for (const auto& c : cases) {
        const QString keys = QString::fromUtf8(c.keys);
        const QString committed = QString::fromUtf8(c.committed);
        SCOPED_TRACE(keys + u' ' + committed);
        ASSERT_TRUE(form->kb->isHidden());
        QTest::keyClick(form->QuoteList->ListBox, c.keys[0]);
        ASSERT_FALSE(form->kb->isHidden());
        QTest::keyClicks(form->Gpcode, keys.mid(1));
        if (!committed.isEmpty()) {
            QTest::keyClick(form->Gpcode, Qt::Key_A, Qt::ControlModifier);
            QInputMethodEvent input;
            input.setCommitString(committed);
            QApplication::sendEvent(form->Gpcode, &input);
        }
        // Typed letters appear upper case in the edit.
        EXPECT_EQ(form->Gpcode->text(), committed.isEmpty() ? keys.toUpper() : committed);
        EXPECT_EQ(PickerRows(), c.rows);
        // The first row is selected whenever there is one.
        EXPECT_EQ(form->Gplist->currentRow(), c.rows.isEmpty() ? -1 : 0);
        EXPECT_FALSE(form->kb->isHidden());
        QTest::keyClick(form->Gpcode, Qt::Key_Escape);
    }
}

TEST_F(QuoteViewTest, PickerKeysMoveChooseAndClose) {
    Type(QStringLiteral("G"));
    // Index of the picker's last row for "G".
    const int last = form->Gplist->count() - 1;
    const struct {
        int key;
        int selected;
    } moves[] = {{Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}};
    for (const auto& m : moves) {
        form->GpcodeKeyDown(m.key);
        EXPECT_EQ(form->Gplist->currentRow(), m.selected) << m.key;
    }
    form->Gplist->setCurrentRow(last);
    // Down on the last row stays on it.
    form->GpcodeKeyDown(Qt::Key_Down);
    EXPECT_EQ(form->Gplist->currentRow(), last);

    // Escape closes the picker without touching the period or the view.
    form->GpcodeKeyDown(Qt::Key_Escape);
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsDay);
    ExpectChartView(false);

    // Enter with no row selected takes the first: a period changes the chart, not the view.
    Type(QStringLiteral("."));
    // While the picker is open, key preview is off.
    EXPECT_FALSE(form->KeyPreview());
    form->GpcodeKeyDown(Qt::Key_Return);
    EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsMin1);
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_TRUE(form->KeyPreview());
    ExpectChartView(false);

    // Enter in the list on a period row, then a product row by Enter in the edit.
    Type(QStringLiteral("97"));
    form->Gplist->setCurrentRow(0);
    // Row 0 for "97" is the week period.
    form->GplistKeyDown(Qt::Key_Return);
    EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsWeek);
    ExpectChartView(false);
    Type(QStringLiteral("HSI"));
    form->GpcodeKeyDown(Qt::Key_Return);
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("HSI"));
    ExpectChartView(true);
    // Row 5 of the product list is the opened product.
    EXPECT_EQ(form->ProductList->ListBox->ItemIndex(), 5);

    // The close button leaves key preview to the edit losing the focus.
    Type(QStringLiteral("."));
    form->SpeedButton1->click();
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_FALSE(form->KeyPreview());
    QFocusEvent focusOut(QEvent::FocusOut);
    // Losing focus turns key preview back on.
    QApplication::sendEvent(form->Gpcode, &focusOut);
    EXPECT_TRUE(form->KeyPreview());

    // Enter with nothing to choose only closes.
    Type(QStringLiteral(".3"));
    form->GpcodeKeyDown(Qt::Key_Enter);
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("HSI"));
}

TEST_F(QuoteViewTest, StockRowsOpenFromTheStockListAndThePicker) {
    // Two stocks, the second at row 1.
    form->StockList->LoadQuoteLines(linesOf({QStringLiteral("600519"), QStringLiteral("000858")}),
                                    0);
    form->StockList->ListBox->SetItemIndex(-1);
    form->StockList->show();
    // With no selected row the double-click opens nothing and the stock list stays.
    form->GplgpDblClick();
    EXPECT_EQ(form->GP1->StkLabel, kNoStock);
    EXPECT_FALSE(form->StockList->isHidden());

    form->StockList->ListBox->SetItemIndex(1);
    form->GplgpDblClick();
    // Opening a stock row hides the stock list.
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("000858"));
    EXPECT_TRUE(form->StockList->isHidden());
    // Back to the quote view by hand before the picker part.
    form->GP1->hide();
    form->QuoteList->show();
    form->ShowQuoteView(true);

    Type(QStringLiteral("6005"));
    ASSERT_EQ(PickerRows(), QStringList{QStringLiteral("600519=600519名=100")});
    form->GplistDblClick();
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("600519"));
    // Opening from the picker also selects the stock's row.
    EXPECT_EQ(form->StockList->ListBox->ItemIndex(), 0);
    ExpectChartView(true);
}

namespace {

// The columns of `picture` within `row` that hold a pixel other than `ground`.
QList<int> inkColumns(const QImage& picture, const QRect& row, QRgb ground) {
    QList<int> columns;
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (picture.pixel(x, y) != ground) {
                columns << x - row.left();
                break;
            }
    return columns;
}

} // namespace

TEST_F(QuoteViewTest, PickerRowsOfProductsWithEqualSignsPaintAndOpen) {
    // A stock named "茅台=A" gave the row "600519=茅台=A=100", read back as number "A=100": the
    // row painted blank and Enter on it ended in the exception sink. An "=" in the code or the
    // spell was held by no test: a row split at its first and last "=" passed them all.
    const struct {
        const char* name;
        std::function<void(TGPLIST*)> load;
        const char* typed;
        QString code;
        QString whole; // the row's text as painted
    } cases[] = {
        {"in the name",
         [](TGPLIST* list) {
             list->LoadQuoteLines(
                 quoteLines(
                     {quoteLine({QStringLiteral("600519"), QStringLiteral("茅台=A"),
                                 QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("11"),
                                 QStringLiteral("12"), QStringLiteral("8")})}),
                 0);
         },
         "6005", QStringLiteral("600519"), QStringLiteral("600519  茅台=A")},
        {"in the code",
         [](TGPLIST* list) { list->ParseStockAnswer(R"([["sh60=51","茅台","GZMT","11"]])", -1); },
         "60=", QStringLiteral("60=51"), QStringLiteral("60=51   茅台")},
        {"in the spell",
         [](TGPLIST* list) { list->ParseStockAnswer(R"([["sh600519","茅台","Q=W","11"]])", -1); },
         "Q=", QStringLiteral("600519"), QStringLiteral("Q=W     茅台")},
    };
    // Each case reloads the stock list and records the handled-exception count before anything
    // runs.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restore();
        c.load(form->StockList);
        const int failures = HandledExceptionCount();
        Type(QString::fromUtf8(c.typed));
        ASSERT_EQ(form->Gplist->count(), 1);
        form->kb->show();
        const QImage picture = form->Gplist->grab().toImage();
        const QRect row = form->Gplist->visualItemRect(form->Gplist->item(0));
        // Counts dark pixels, gray below 160, inside the first row.
        int ink = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                ink += qGray(picture.pixel(x, y)) < 160 ? 1 : 0;
        EXPECT_GT(ink, 20) << "the row shows its code and name";
        // The painted columns are those of the whole text in the list's font.
        QImage expected(row.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter painter(&expected);
        painter.setFont(form->Gplist->font());
        painter.drawText(expected.rect().adjusted(2, 2, 0, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, c.whole);
        painter.end();
        EXPECT_EQ(inkColumns(picture, row, picture.pixel(row.right(), row.bottom())),
                  inkColumns(expected, expected.rect(), qRgb(255, 255, 255)));
        EXPECT_EQ(HandledExceptionCount(), failures);

        // Return in the edit opens the row; it must raise nothing, open the code and select stock
        // row 0.
        EXPECT_TRUE(sendKey(form->Gpcode, Qt::Key_Return, QStringLiteral("\r")));
        EXPECT_EQ(HandledExceptionCount(), failures);
        EXPECT_EQ(form->GP1->StkLabel, c.code);
        EXPECT_EQ(form->StockList->ListBox->ItemIndex(), 0);
        ExpectChartView(true);
    }
}

TEST_F(QuoteViewTest, PickerDoubleClickOnPeriodAndIndicatorRowsLeavesThePickerOpen) {
    // A period row changes the chart's period but keeps the picker open and the quote view.
    Type(QStringLiteral(".60"));
    form->Gplist->setCurrentRow(0);
    form->GplistDblClick();
    EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsMin60);
    EXPECT_FALSE(form->kb->isHidden());
    EXPECT_FALSE(form->KeyPreview());
    ExpectChartView(false);

    // The web panel is shown so the test can see the indicator row hide it.
    form->webp->show();
    Type(QStringLiteral("GMMA"));
    ASSERT_EQ(PickerRows(), QStringList{QStringLiteral("GMMA=顾比均线=-1")});
    // An indicator row switches to the chart view and activates the page, with the picker still
    // open and the instrument unchanged.
    form->GplistDblClick();
    ExpectChartView(true);
    EXPECT_TRUE(form->TabSheet4Active);
    EXPECT_TRUE(form->webp->isHidden());
    EXPECT_FALSE(form->kb->isHidden());
    EXPECT_EQ(form->GP1->StkLabel, kNoStock);

    // Without a selected row a double-click does nothing.
    form->Gplist->setCurrentRow(-1);
    // The chart is hidden first, so any opening would show it again.
    form->GP1->hide();
    form->GplistDblClick();
    EXPECT_TRUE(form->GP1->isHidden());
}

TEST_F(QuoteViewTest, BrokenPickerRowsEndTheHandler) {
    // Rows with no "=", with only one, or with a non-number after the last one.
    for (const char* text : {"abc", "a=b", "a=b=x"}) {
        SCOPED_TRACE(text);
        form->Gplist->clear();
        form->Gplist->addItem(QString::fromUtf8(text));
        form->Gplist->setCurrentRow(0);
        const int before = HandledExceptionCount();
        // The list's own double-click runs the handler inside the guard.
        emit form->Gplist->doubleClicked(form->Gplist->model()->index(0, 0));
        // Each broken row adds exactly one handled exception and changes neither the period nor
        // the view.
        EXPECT_EQ(HandledExceptionCount(), before + 1);
        EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsDay);
        ExpectChartView(false);
    }
}

TEST_F(QuoteViewTest, MiniChartMenuWritesItsLineOfTheProductFile) {
    const struct {
        const char* name;
        // A missing file gives {0, 1, 5, 4}, the default tags with the third replaced. A shorter
        // file is filled out to four lines, and a longer one keeps its length with only the third
        // line replaced.
        const char* file; // nullptr: no file
        QStringList lines;
    } cases[] = {
        {"no file",
         nullptr,
         {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("4")}},
        {"two lines",
         "3\r\n2\r\n",
         {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("4")}},
        {"full file",
         "2\r\n3\r\n6\r\n8\r\n9\r\n",
         {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("8"),
          QStringLiteral("9")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own file, or none.
        QFile::remove(QStringLiteral("zdp.plx"));
        if (c.file) {
            QFile file(QStringLiteral("zdp.plx"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        // Reset per case, so each case shows the menu setting the label again.
        form->MiniChart3->StkLabel = kNoStock;
        form->OverlayTags[2] = 7;
        // Menu 3 with product 5 writes line three, sets tag 2 and shows that product in mini chart
        // 3.
        form->menuclick3(5);
        EXPECT_EQ(zdpLines(), c.lines);
        EXPECT_EQ(form->OverlayTags[2], 5);
        EXPECT_EQ(form->MiniChart3->StkLabel, QStringLiteral("HSI"));
    }
    // The picture then opens the chosen product.
    form->Image11Click();
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("HSI"));
}

TEST_F(QuoteViewTest, MiniChartMenuWithoutSuchProductDoesNothing) {
    // Products -1, 10 and 100 lie outside the ten rows.
    for (int product : {-1, 10, 100}) {
        SCOPED_TRACE(product);
        form->menuclick(product);
        form->menuclick4(product);
        EXPECT_FALSE(QFile::exists(QStringLiteral("zdp.plx")));
        // The tags keep their starting value.
        EXPECT_EQ(form->OverlayTags, (std::array<int, 4>{0, 1, 7, 4}));
        EXPECT_EQ(form->MiniChart1->StkLabel, kNoStock);
    }
}

TEST_F(QuoteViewTest, QuoteListTabsSwitchPicturesAndGroup) {
    const struct {
        QLabel* label;
        const char* group;
        bool on2;
        bool on3;
    } cases[] = {{form->lfl2, "wh", true, false}, {form->lfl3, "zhs", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(c.label, &release);
        const QString group = QString::fromUtf8(c.group);
        EXPECT_EQ(form->QuoteList->Group, group);
        // The loader was asked for exactly the new group's selection codes.
        EXPECT_EQ(askedCodes, groupCodes(group, GroupUse::Select));
        // Each tab has a picture pair hb_n and hb_nb; only the clicked tab's plain picture shows.
        EXPECT_TRUE(form->hb_1->isHidden());
        EXPECT_FALSE(form->hb_1b->isHidden());
        EXPECT_EQ(form->hb_2->isHidden(), !c.on2);
        EXPECT_EQ(form->hb_2b->isHidden(), c.on2);
        EXPECT_EQ(form->hb_3->isHidden(), !c.on3);
        EXPECT_EQ(form->hb_3b->isHidden(), c.on3);
    }
}

TEST_F(QuoteViewTest, HoverOnEitherNavigationPictureShowsTheFirst) {
    // Entering either picture shows topb5, and leaving hides it.
    for (QLabel* picture : {form->topb5, form->topb6}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(picture, &enter);
        EXPECT_FALSE(form->topb5->isHidden());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(picture, &leave);
        EXPECT_TRUE(form->topb5->isHidden());
    }
}

TEST_F(QuoteViewTest, DayChartCommandOpensTheSelectedProductInKLines) {
    form->ProductList->ListBox->SetItemIndex(-1);
    form->GP1->SetZhouQi(TWeekStyle::wsWeek);
    // With no selected product the command sets the day period and time-sharing, and the view does
    // not change.
    form->ToolButton7Click();
    EXPECT_EQ(form->GP1->ZhouQi, TWeekStyle::wsDay);
    EXPECT_TRUE(form->GP1->ShowFs);
    ExpectChartView(false);

    form->ProductList->ListBox->SetItemIndex(6);
    // Row 6 opens in K-lines with the chart page active.
    form->ToolButton7Click();
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("OIL"));
    EXPECT_FALSE(form->GP1->ShowFs);
    ExpectChartView(true);
    EXPECT_TRUE(form->TabSheet4Active);

    // With the chart on screen the instrument stays.
    form->ProductList->ListBox->SetItemIndex(2);
    form->GP1->SetShowFs(true);
    form->ToolButton7Click();
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("OIL"));
    EXPECT_FALSE(form->GP1->ShowFs);
}

TEST_F(QuoteViewTest, KeyPreviewOpensThePickerAndEscapeReturnsToTheQuotes) {
    QWidget* listBox = form->QuoteList->ListBox;
    // A broadcast popup on screen sits over the picker's corner; typing used to leave the
    // picker hidden under it.
    TPopupNotifier notifier;
    form->Notifier = &notifier;
    // The popup sits near the window's bottom-right corner, where the picker opens.
    notifier.ShowAtPoint(form->width() - 10, form->height() - 10);
    ASSERT_TRUE(notifier.Visible());
    // The opening key does not reach the focused control.
    EXPECT_TRUE(sendKey(listBox, Qt::Key_G, QStringLiteral("g")));
    EXPECT_EQ(listKeys, 0);
    EXPECT_FALSE(form->kb->isHidden());
    EXPECT_EQ(form->Gpcode->text(), QStringLiteral("G"));
    EXPECT_FALSE(form->KeyPreview());
    // The picker is 157 by 172 at the window's bottom-right, just above the status bar sb1.
    EXPECT_EQ(form->kb->geometry(),
              QRect(form->width() - 157, form->height() - 172 - form->sb1->height(), 157, 172));
    EXPECT_FALSE(notifier.Visible());
    // Cleared so the window keeps no pointer to the local notifier.
    form->Notifier = nullptr;

    // Typed letters become upper case.
    sendKey(form->Gpcode, Qt::Key_O, QStringLiteral("o"));
    EXPECT_EQ(form->Gpcode->text(), QStringLiteral("GO"));
    EXPECT_EQ(PickerRows(), QStringList{QStringLiteral("=GOLD名=2")});
    sendKey(form->Gpcode, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_TRUE(form->KeyPreview());

    // Keys the picker does not open on reach the control.
    for (const auto& [key, text] : {std::pair{Qt::Key_Comma, ","}, {Qt::Key_Return, "\r"}}) {
        const int before = listKeys;
        sendKey(listBox, key, QString::fromLatin1(text));
        EXPECT_EQ(listKeys, before + 1) << text;
        EXPECT_TRUE(form->kb->isHidden());
    }
    // Enter in the quote list opened the selected row.
    ExpectChartView(true);
    EXPECT_EQ(form->GP1->StkLabel, QStringLiteral("AUTD"));

    // Escape on the chart returns to the quote view.
    EXPECT_TRUE(sendKey(form->GP1, Qt::Key_Escape, QString(QChar(27))));
    EXPECT_TRUE(form->GP1->isHidden());
    ExpectChartView(false);

    // Without key preview, and for another window, the key goes its ordinary way.
    form->SetKeyPreview(false);
    sendKey(listBox, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(form->kb->isHidden());
    form->SetKeyPreview(true);
    // A widget outside the window gets its key normally and the picker stays hidden.
    QLineEdit other;
    sendKey(&other, Qt::Key_A, QStringLiteral("a"));
    EXPECT_TRUE(form->kb->isHidden());
    EXPECT_EQ(other.text(), QStringLiteral("a"));
}

} // namespace
