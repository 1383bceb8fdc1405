// The road of a chart request against the loopback peer: instrument switch, request, routing,
// parsing, the windows' runs and the painted frame; the quote refresh; stale answers dropped.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <set>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include "chart/chartrequests.h"
#include "chart/drawline.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chart/mainhooks.h"
#include "chart/modalrunner.h"
#include "chartsupport.h"
#include "market.h"
#include "marketdata/imgss.h"
#include "peer.h"
#include "peerchart.h"
#include "formula/xxline_geometry.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

class ChartRoad : public PeerChartTest {
protected:
    // Opens the store's first instrument the way the quote list does.
    QString openMakerInstrument() { return openMaker(0); }

    void openStock(const QString& code, TWeekStyle period) {
        chart->ShowFs = false;
        chart->ZhouQi = period;
        chart->SetStock(QStringLiteral("浦发银行"), code, 1, QStringLiteral("0904"), 7.55F, 7.65F,
                        7.81F, 7.45F, 7.61F);
    }
};

TEST_F(ChartRoad, MakerTimeShareIsRequestedParsedRunAndPaintedThenRefreshed) {
    const QString code = openMakerInstrument();
    ASSERT_TRUE(WaitFor([this] { return chart->FsPricePane->BarCount() > 0; }));
    EXPECT_EQ(
        m_peer.CountRequests("/" + code.toStdString() + "/" + code.toStdString() + "fs?date="), 1);
    // The windows ran: the average price line of the price pane exists.
    EXPECT_FALSE(chart->FsPricePane->OutputList.IsEmpty());
    // The time-share reply started the 2-second quote refresh.
    EXPECT_TRUE(chart->QuoteTimer.isActive());
    EXPECT_EQ(chart->QuoteTimer.interval(), TGP::MakerQuoteMs);
    EXPECT_GT(chart->BoardInfo.LastPrice, 0.0F);
    const QRect pricePane(0, 0, chart->ChartWidth, chart->FsPriceHeight);
    EXPECT_GT(drawnPixels(chart->OffscreenBitmap, pricePane, chart->Color), 500);

    // A new quote reaches the store's table, and within one refresh the chart's board.
    const int index = store().IndexOfCode(code.toUtf8());
    const QByteArray before = store().Items[static_cast<size_t>(index)].QuoteFields(4);
    int polls = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (store().Items[static_cast<size_t>(index)].QuoteFields(4) != before)
            return true;
        if (polls++ % 20 == 0) { // a step of the walk may leave the price as it was
            m_peer.market().Step();
            store().RequestQuoteList();
        }
        return false;
    }));
    // Later polls may move the price again: the board follows the table's current line.
    const auto storeLast = [&] {
        return text(store().Items[static_cast<size_t>(index)].FieldView(4)).toFloat();
    };
    EXPECT_TRUE(WaitFor([&] { return chart->BoardInfo.LastPrice == storeLast(); }, 6000));
}

TEST_F(ChartRoad, MultiDayTimeShareComesFromTheStore) {
    const QString code = openMakerInstrument();
    ASSERT_TRUE(WaitFor([this] { return chart->FsPricePane->BarCount() > 0; }));
    // The store fetches today's minutes once; then it serves them itself.
    ASSERT_TRUE(WaitFor([&] { return !store().GetTimeShare(code, 1).isEmpty(); }));
    chart->ClearChartData();
    chart->Setdaysfs(true);
    EXPECT_GT(chart->FsPricePane->BarCount(), 0);
    EXPECT_TRUE(chart->ShowFs);
}

TEST_F(ChartRoad, AnAnswerForThePreviousPeriodIsDropped) {
    openMakerInstrument();
    chart->ShowFs = false;
    const QString stale = QStringLiteral("20130716,1015,9999,9999,9999,9999,1\r\n"
                                         "20130716,1030,9999,9999,9999,9999,1\r\n");
    m_peer.AddRule(peer::Delay("m15min", 400, stale.toStdString()));
    chart->SetZhouQi(TWeekStyle::wsMin15);
    chart->SetZhouQi(TWeekStyle::wsMin30);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 0; }));
    // Give the delayed 15-minute answer time to arrive, then look for its prices.
    WaitFor([] { return false; }, 800);
    EXPECT_EQ(m_peer.CountRequests("m15min"), 1);
    const Tbian* close = chart->KLineData->FindVariable(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    for (int i = 0; i < close->ValueCount; ++i)
        ASSERT_NE(close->Values[static_cast<size_t>(i)], 9999.0) << i;
    EXPECT_EQ(chart->Week, QStringLiteral("30分钟线"));
}

TEST_F(ChartRoad, MakerBarsAreMergedWithTheHistoryFetchedOnce) {
    const QString code = openMakerInstrument();
    const std::string c = code.toStdString();
    chart->ShowFs = false;
    chart->SetZhouQi(TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 0; }));
    const int recentOnly = chart->KLineData->BarCount();
    // The store fetched the history for its cache while the recent bars were shown alone.
    ASSERT_TRUE(
        WaitFor([&] { return QFile::exists(Tcpdata::HistoryCachePath(code.toUtf8() + "d1")); }));
    EXPECT_EQ(m_peer.CountRequests("/" + c + "/" + c + "d1?date="), 1);

    chart->SetZhouQi(TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([&] { return chart->KLineData->BarCount() > recentOnly; }));
    EXPECT_EQ(m_peer.CountRequests("/" + c + "/" + c + "d1min?date="), 2);
    EXPECT_EQ(m_peer.CountRequests("/" + c + "/" + c + "d1?date="), 1);
    // The view shows the newest bars: the last one sits at the right edge.
    EXPECT_EQ(chart->PaintedLeftBar, chart->LeftBar);
    EXPECT_GE(chart->LeftBar + chart->VisibleBars(), chart->KLineData->BarCount());
}

TEST_F(ChartRoad, StockDaysComeAsynchronouslyAndStartTheQuoteRefresh) {
    openStock(QStringLiteral("600000"), TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 0; }));
    EXPECT_EQ(chart->KLineData->BarCount(), 300);
    ASSERT_TRUE(chart->QuoteTimer.isActive());
    // The first refresh asks the broker for the quote and the tick detail.
    EXPECT_TRUE(WaitFor([this] { return !chart->TickList.empty(); }, 6000));
    EXPECT_TRUE(chart->TickDetailText.contains(QStringLiteral("\"15:00:")));
    EXPECT_FLOAT_EQ(chart->BoardInfo.LastPrice, 7.61F);
    EXPECT_EQ(chart->QuoteTimer.interval(), TGP::StockQuoteMs);

    // Once the closing tick is known, a refresh asks for the quote only.
    WaitFor([] { return false; }, 100);
    const std::string quote = "type=GET_PRICE_VOLUMEJSON&";
    const int quotes = m_peer.CountRequests(quote);
    const int details = m_peer.CountRequests("type=GET_TICK_DETAILNORMAL&");
    chart->RefreshQuote();
    ASSERT_TRUE(WaitFor([&] { return m_peer.CountRequests(quote) > quotes; }));
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(m_peer.CountRequests("type=GET_TICK_DETAILNORMAL&"), details);
}

TEST_F(ChartRoad, StockWeeksMergeTheRunningWeek) {
    openStock(QStringLiteral("600000"), TWeekStyle::wsWeek);
    // The blocking chain has run inside SetStock.
    EXPECT_EQ(chart->KLineData->BarCount(), 301);
    EXPECT_EQ(m_peer.CountRequests("type=REFRESH_KLINE"), 1);
    EXPECT_EQ(m_peer.CountRequests("_tmp?ram="), 1);
    EXPECT_FALSE(chart->QuoteTimer.isActive());
}

TEST_F(ChartRoad, StockWeeksAndMonthsShowEachPeriodOnceAndJoinTheDays) {
    const auto series = [this](const char* name) {
        const Tbian* s = chart->KLineData->FindVariable(QString::fromLatin1(name));
        return s == nullptr
                   ? std::vector<double>()
                   : std::vector<double>(s->Values.begin(), s->Values.begin() + s->ValueCount);
    };
    const auto dateOf = [](double value) {
        return QDate::fromString(QString::number(static_cast<qint64>(value)), u"yyyyMMdd");
    };
    openStock(QStringLiteral("600000"), TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 0; }));
    const std::vector<double> dayDates = series("date");
    const std::vector<double> dayOpen = series("open");
    const std::vector<double> dayVol = series("vol");
    ASSERT_GE(dayDates.size(), 2U);
    ASSERT_EQ(dayDates.back(), 20130716.0);

    struct Case {
        const char* name;
        TWeekStyle period;
        std::function<QDate(QDate)> start; // first day of the period a day falls in
    };
    const Case cases[] = {
        {"week", TWeekStyle::wsWeek, [](QDate d) { return d.addDays(1 - d.dayOfWeek()); }},
        {"month", TWeekStyle::wsMonth, [](QDate d) { return QDate(d.year(), d.month(), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openStock(QStringLiteral("600000"), c.period);
        const std::vector<double> dates = series("date");
        ASSERT_EQ(dates.size(), 301U);
        // The peer's history used to hold the running week too (two bars dated 20130716), and
        // its 30-day months fell twice into some months.
        std::set<QDate> periods;
        for (const double value : dates) {
            const QDate day = dateOf(value);
            ASSERT_TRUE(day.isValid()) << value;
            EXPECT_TRUE(periods.insert(c.start(day)).second)
                << "a second bar in the period of " << value;
        }
        EXPECT_EQ(dates.back(), 20130716.0);

        // The running bar is the period's days so far: its first open and all their volume.
        const QDate start = c.start(dateOf(dates.back()));
        size_t first = dayDates.size();
        while (first > 0 && dateOf(dayDates[first - 1]) >= start)
            --first;
        ASSERT_LT(first, dayDates.size() - 1) << "the period should have days before today";
        EXPECT_DOUBLE_EQ(series("open").back(), dayOpen[first]);
        EXPECT_DOUBLE_EQ(
            series("vol").back(),
            std::accumulate(dayVol.begin() + static_cast<long>(first), dayVol.end(), 0.0));
    }
}

TEST_F(ChartRoad, StockChainResultIsDroppedWhenTheInstrumentChangedMeanwhile) {
    m_peer.AddRule(peer::Delay("/kline/sh/week/600000/600000?", 300,
                               "[[\"20130715\",9999,9999,9999,9999,1,1]]"));
    chart->ShowFs = false;
    chart->ZhouQi = TWeekStyle::wsWeek;
    // While the first stock's history is awaited, another stock is opened in the same period.
    QTimer::singleShot(50, chart.get(), [this] {
        chart->SetStock(QStringLiteral("平安银行"), QStringLiteral("000001"), 11,
                        QStringLiteral("0904"), 7.0F, 7.0F, 7.0F, 7.0F, 7.0F);
    });
    chart->SetStock(QStringLiteral("浦发银行"), QStringLiteral("600000"), 1, QStringLiteral("0904"),
                    7.55F, 7.65F, 7.81F, 7.45F, 7.61F);
    EXPECT_EQ(chart->StkLabel, QStringLiteral("000001"));
    // The weeks of the new stock stay; the old stock's answer, which came last, is dropped.
    EXPECT_EQ(chart->KLineData->BarCount(), 301);
    const Tbian* close = chart->KLineData->FindVariable(QStringLiteral("close"));
    ASSERT_NE(close, nullptr);
    for (int i = 0; i < close->ValueCount; ++i)
        ASSERT_NE(close->Values[static_cast<size_t>(i)], 9999.0) << i;
}

// The main window's product steps, as the quote list would take them: the next product of the
// store opens in the chart.
class ProductSteps : public MainWindowHooks {
public:
    ProductSteps(TGP& chart, Tcpdata& store) : m_chart(chart), m_store(store) {}
    void NextInstrument() override { open(+1); }
    void PreviousInstrument() override { open(-1); }

private:
    void open(int step) {
        m_index = (m_index + step + m_store.ItemCount) % m_store.ItemCount;
        OpenQuoteItem(m_chart, m_store.Items[static_cast<size_t>(m_index)]);
    }
    TGP& m_chart;
    Tcpdata& m_store;
    int m_index = 0;
};

TEST_F(ChartRoad, CrosshairFollowsTheMouseAndTheKeysDriveTheChart) {
    const QString code = openMakerInstrument();
    chart->ShowFs = false;
    chart->SetZhouQi(TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 20; }));
    chart->activateWindow();
    chart->setFocus();
    ASSERT_TRUE(WaitFor([this] { return chart->hasFocus(); }));

    // A click in the chart switches the crosshair on; a move puts it on a bar.
    const QPoint bar(chart->ChartWidth / 2, chart->WindowHeights[0] / 2);
    QMouseEvent press(QEvent::MouseButtonPress, bar, chart->mapToGlobal(bar), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, bar, chart->mapToGlobal(bar), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &release);
    ASSERT_TRUE(chart->GetShowCursor());
    const qint64 composed = chart->OffscreenBitmap.cacheKey();
    const QPoint moved = bar + QPoint(37, 11);
    QMouseEvent move(QEvent::MouseMove, moved, chart->mapToGlobal(moved), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &move);
    EXPECT_EQ(chart->CursorX, moved.x());
    EXPECT_EQ(chart->OffscreenBitmap.cacheKey(), composed); // the move composed nothing
    ASSERT_TRUE(chart->CursorFrameShown);
    const QImage& shown = chart->CursorFrame;
    EXPECT_EQ(FromQColor(shown.pixelColor(moved.x(), moved.y() + 30)), Colors::White);
    EXPECT_EQ(FromQColor(shown.pixelColor(moved.x() - 100, moved.y())), Colors::White);
    // The info line of the bar under the cursor: red text along the top.
    int red = 0;
    for (int x = chart->Panes[0]->TitleWidth + 42; x < chart->ChartWidth - 40; ++x)
        for (int y = 2; y < 14; ++y)
            red += FromQColor(shown.pixelColor(x, y)) == Colors::Red ? 1 : 0;
    EXPECT_GT(red, 100);

    // Up widens the bars.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &up);
    EXPECT_DOUBLE_EQ(chart->Scale, 15);

    // Enter on the keyboard crosshair of the day chart opens that day's history window.
    Tflsfs history;
    Tflsfs* previousWindow = SetHistoryWindow(&history);
    QString openedDay;
    {
        ScopedModalRunner runner([&](QDialog&) {
            openedDay = history.PendingDate;
            return 0;
        });
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &right);
        ASSERT_EQ(chart->CursorY, -2);
        const int day = static_cast<int>(chart->KLineData->FindSeries(QStringLiteral("date"))
                                             ->Values.at(static_cast<size_t>(
                                                 chart->LeftBar + Trunc(chart->CursorX /
                                                                        chart->Scale))));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &enter);
        EXPECT_EQ(openedDay, QString::number(day));
    }
    history.Timer1.stop();
    SetHistoryWindow(previousWindow);

    // PageDown opens the next product.
    ProductSteps steps(*chart, store());
    ScopedMainHooks hooks(&steps);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &pageDown);
    EXPECT_NE(chart->StkLabel, code);
    EXPECT_EQ(chart->StkLabel, text(store().Items[1].FieldView(0)));

    // The mouse leaving takes the crosshair point away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(chart.get(), &leave);
    EXPECT_EQ(chart->CursorX, -1);
}


TEST_F(ChartRoad, TrendLineIsDrawnFromThePaletteSelectedDraggedAndDeleted) {
    openMakerInstrument();
    chart->ShowFs = false;
    chart->SetZhouQi(TWeekStyle::wsDay);
    ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() > 40; }));
    TDrawLine palette([this] { return chart.get(); });
    palette.Button(1)->click();
    ASSERT_TRUE(WaitFor([this] { return chart->hasFocus(); }));
    const auto send = [this](QEvent::Type type, QPoint p, Qt::MouseButton button,
                             Qt::MouseButtons held) {
        QMouseEvent event(type, p, chart->mapToGlobal(p), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(chart.get(), &event);
    };
    const auto drag = [&](QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    const TRect plot = chart->Panes[0]->PlotRect;
    const QPoint a(plot.Left + 100, plot.Top + plot.Height() / 4);
    const QPoint b(plot.Left + 400, plot.Top + plot.Height() * 3 / 4);
    drag(a, b);
    auto& lines = chart->Panes[0]->DrawnLines;
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(chart->DrawMode, 0);
    // The segment is in the painted frame, in the pen's yellow, along its middle.
    const auto yellowAround = [this](QPoint p) {
        int n = 0;
        for (int y = p.y() - 3; y <= p.y() + 3; ++y)
            for (int x = p.x() - 3; x <= p.x() + 3; ++x)
                n += FromQColor(chart->OffscreenBitmap.pixelColor(x, y)) == 0x00FFFFU ? 1 : 0;
        return n;
    };
    const auto middleOf = [this](const XXLine& line) {
        const auto layout = LineLayout::fromPane(*chart->Panes[0]);
        const QPoint p1(*layout->anchorX(line.Bars[0]), *layout->anchorY(line.Prices[0]));
        const QPoint p2(*layout->anchorX(line.Bars[1]), *layout->anchorY(line.Prices[1]));
        return (p1 + p2) / 2;
    };
    const QPoint middle = middleOf(*lines[0]);
    EXPECT_GT(yellowAround(middle), 2);

    // Hover, press and drag the body 60 pixels to the right: the line moves with it.
    send(QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(chart->DrawMode, 5);
    const int firstBar = lines[0]->Bars[0];
    drag(middle, middle + QPoint(60, 0));
    EXPECT_EQ(lines[0]->Bars[0], firstBar + Trunc(60 / chart->Scale));
    const QPoint moved = middleOf(*lines[0]);
    EXPECT_GT(yellowAround(moved), 2);
    EXPECT_EQ(yellowAround(middle), 0);

    // The press selected it: the palette's delete removes it without asking.
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    palette.Button(TDrawLine::DeleteButton)->click();
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(sink.Asked.isEmpty());
    EXPECT_EQ(yellowAround(moved), 0);
    send(QEvent::MouseMove, moved, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(chart->SelectedLine, nullptr);
}

} // namespace
