// The history time-share window against the loopback peer: a past day requested, parsed, run and
// painted; days without data; late answers; the texts it is handed; the keys that close it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "chart/chartrequests.h"
#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chartsupport.h"
#include "market.h"
#include "marketdata/asyncget.h"
#include "marketdata/imgss.h"
#include "peer.h"
#include "platform/messagesink.h"

namespace {

// Closes (field 5) of the peer's time-share lines of a day, in line order.
std::vector<double> peerCloses(const std::string& lines) {
    // Rows are split on CRLF, and empty rows are skipped. A row with fewer than six fields reads
    // as 0.
    std::vector<double> closes;
    const QStringList rows =
        QString::fromStdString(lines).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& row : rows)
        closes.push_back(row.split(QLatin1Char(',')).value(5).toDouble());
    return closes;
}

// Each test runs in a temporary current directory and gets a started loopback peer. A fresh store
// host aims at that peer, and a new window's HisChart is the chart under test.
class HistoryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_GT(m_peer.Start(), 0);
        m_host = std::make_unique<Timgsl>();
        // The previous host is kept so that TearDown can put it back.
        m_previousHost = SetStoreHost(m_host.get());
        m_host->DataStore().DataServer = QString::fromStdString(m_peer.Address());
        window = std::make_unique<Tflsfs>();
        chart = window->HisChart;
    }

    // The window is destroyed before the previous host is restored and the fresh one freed. The
    // peer stops, and only then does the working directory return.
    void TearDown() override {
        window.reset();
        SetStoreHost(m_previousHost);
        m_host.reset();
        m_peer.Stop();
        QDir::setCurrent(m_previous);
    }

    // Opens the window modally as the day chart does; it is closed as soon as `done` holds (or
    // after 5 s). True when `done` held.
    bool openModal(const QString& code, const QString& day, const QString& prevClose,
                   const std::function<bool()>& done) {
        // ShowData only arms Timer1. The request goes out from inside exec's event loop. The poll
        // accepts as soon as `done` holds, and the 5-second shot rejects otherwise, so exec always
        // returns.
        window->ShowData(code, day, prevClose);
        bool held = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
            held = done();
            if (held)
                window->accept();
        });
        poll.start();
        QTimer::singleShot(5000, window.get(), [this] { window->reject(); });
        window->exec();
        return held;
    }

    // The number of requests the peer saw for this code and day with the history time-share query.
    int requests(const std::string& code, const std::string& day) const {
        return m_peer.CountRequests("/" + code + "/" + day + "?type=hisfs&date=");
    }

    double close(int slot) const {
        return chart->FsPricePane->FindSeries(QStringLiteral("close"))
            ->Values.at(static_cast<size_t>(slot));
    }
    double day() const {
        // It returns 0 while there is no date series or it is empty, so waits on day() just keep
        // polling.
        const Tbian* dates = chart->FsPricePane->FindSeries(QStringLiteral("date"));
        return dates != nullptr && dates->ValueCount > 0 ? dates->Values[0] : 0.0;
    }

    std::unique_ptr<Tflsfs> window;
    TGP* chart = nullptr;
    peer::Peer m_peer;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<Timgsl> m_host;
    Timgsl* m_previousHost = nullptr;
};

// The form is 640x480 and holds a time-share chart with no board and no menu. Timer1 uses
// LoadDelayMs and stays idle until ShowData.
TEST_F(HistoryWindowTest, FormHoldsItsChartAndWaitsForShowData) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("历史分时数据"));
    EXPECT_EQ(window->size(), QSize(640, 480));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentWidget(), window.get());
    EXPECT_TRUE(chart->ShowFs);
    EXPECT_FALSE(chart->ShowBoard);
    EXPECT_FALSE(chart->ShowMenu);
    EXPECT_TRUE(chart->ShowLeft && chart->ShowTop && chart->ShowRight && chart->ShowBottom);
    EXPECT_EQ(chart->Color, Colors::Black);
    EXPECT_FALSE(window->Timer1.isActive());
    EXPECT_EQ(window->Timer1.interval(), Tflsfs::LoadDelayMs);
    // Nothing is asked before ShowData, and ShowData alone only arms the timer.
    window->ShowData(QStringLiteral("GOLD"), QStringLiteral("20130716"), QStringLiteral("1"));
    EXPECT_TRUE(window->Timer1.isActive());
    EXPECT_EQ(m_peer.Requests().size(), 0u);
    // The chart fills the client area.
    window->show();
    EXPECT_EQ(chart->geometry(), window->rect());
}

TEST_F(HistoryWindowTest, OpeningLoadsRunsAndPaintsThatDay) {
    struct Case {
        const char* code;
        const char* day;
        const char* prevClose;
        int count;     // the last line ends the curve
        int firstSlot; // minute of the first line
    };
    // GOLD fills 24*60-1 = 1439 slots starting at minute 0. Au9999 fills 7*60+30 = 450 slots, and
    // its first line lands at slot 60.
    const Case cases[] = {
        {"GOLD", "20130716", "1285.4", 24 * 60 - 1, 0},
        // 09:00 to 15:30 in Beijing, slots 01:00 to 07:30: the slots before the first minute
        // repeat its price (the session used to start at slot 09:00, under the 17:00 label).
        {"Au9999", "20130715", "262.1", 7 * 60 + 30, 1 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        // The day string as a number, compared with the first value of the date series.
        const double wanted = std::stod(c.day);
        ASSERT_TRUE(openModal(code, QString::fromLatin1(c.day), QString::fromLatin1(c.prevClose),
                              [&] { return day() == wanted; }));
        EXPECT_EQ(requests(c.code, c.day), 1);
        EXPECT_EQ(chart->StkLabel, code);
        EXPECT_FLOAT_EQ(chart->BoardInfo.PrevClosePrice, std::stof(c.prevClose));
        EXPECT_FLOAT_EQ(static_cast<float>(chart->GetPrevClose()), std::stof(c.prevClose));
        EXPECT_TRUE(chart->FsLowerPane->GetSource().startsWith(QStringLiteral("TECHNAME=MACD")));
        EXPECT_EQ(chart->FsServer, QString::fromStdString(m_peer.Address()));

        ASSERT_EQ(chart->FsPricePane->BarCount(), c.count);
        const std::vector<double> closes = peerCloses(m_peer.market().DayTimeShare(c.code, c.day));
        ASSERT_GT(closes.size(), 10u);
        for (int slot = 0; slot <= c.firstSlot; ++slot)
            ASSERT_DOUBLE_EQ(close(slot), closes[0]) << slot;
        EXPECT_DOUBLE_EQ(close(c.firstSlot + 7), closes[7]);
        EXPECT_DOUBLE_EQ(close(c.count - 1), closes[closes.size() - 2]);

        // The panes ran and the frame shows the curve.
        EXPECT_FALSE(chart->FsPricePane->OutputList.IsEmpty());
        EXPECT_FALSE(chart->FsLowerPane->OutputList.IsEmpty());
        // The price pane is the top FsPriceHeight rows of the chart area. More than 500 of its
        // pixels must differ from the background.
        const QRect pricePane(0, 0, chart->ChartWidth, chart->FsPriceHeight);
        EXPECT_GT(drawnPixels(chart->OffscreenBitmap, pricePane, chart->Color), 500);
        // A past day has no quote refresh.
        EXPECT_FALSE(chart->QuoteTimer.isActive());
        EXPECT_FALSE(chart->RequestTimer.isActive());
        EXPECT_FALSE(window->Timer1.isActive());
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(HistoryWindowTest, DaysWithoutDataEmptyTheChart) {
    // The 17th is answered with "nodata", and the 13th and 14th with empty bodies. Each case first
    // loads GOLD on the 16th, so the second opening must empty a filled chart.
    m_peer.AddRule(peer::Serve("/GOLD/20130717?", "nodata"));
    // The maker's servers answer a day without trading with nothing; the demo trades every day.
    m_peer.AddRule(peer::Serve("/GOLD/20130713?", ""));
    m_peer.AddRule(peer::Serve("/GOLD/20130714?", ""));
    struct Case {
        const char* what;
        const char* code;
        const char* day;
        float board; // the board's previous close afterwards: an empty answer clears it
    };
    const Case cases[] = {
        {"saturday: empty answer", "GOLD", "20130713", 0.0F},
        {"sunday: empty answer", "GOLD", "20130714", 0.0F},
        {"answer nodata", "GOLD", "20130717", 1285.4F},
        {"unknown instrument", "NOSUCH", "20130716", 1285.4F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openModal(QStringLiteral("GOLD"), QStringLiteral("20130716"),
                              QStringLiteral("1285.4"),
                              [this] { return chart->FsPricePane->BarCount() > 0; }));
        ASSERT_TRUE(openModal(QString::fromLatin1(c.code), QString::fromLatin1(c.day),
                              QStringLiteral("1285.4"),
                              [this] { return chart->FsPricePane->BarCount() == 0; }));
        EXPECT_EQ(requests(c.code, c.day), 1);
        EXPECT_EQ(chart->StkLabel, QString::fromLatin1(c.code));
        EXPECT_FLOAT_EQ(chart->BoardInfo.PrevClosePrice, c.board);
    }
}

// Two openings ask for the 15th and then the 16th. Hand-built replies then reach QuoteDataReceived
// directly. A reply for another day or code leaves the 16th's curve in place, while a reply for
// the 16th is drawn even after ClearChartData.
TEST_F(HistoryWindowTest, OnlyTheAnswerForTheLastOpeningIsDrawn) {
    ASSERT_TRUE(openModal(QStringLiteral("GOLD"), QStringLiteral("20130715"),
                          QStringLiteral("1285.4"),
                          [this] { return chart->FsPricePane->BarCount() > 0; }));
    ASSERT_TRUE(openModal(QStringLiteral("GOLD"), QStringLiteral("20130716"),
                          QStringLiteral("1285.4"), [this] { return day() == 20130716.0; }));
    EXPECT_EQ(requests("GOLD", "20130715"), 1);
    EXPECT_EQ(requests("GOLD", "20130716"), 1);

    const auto deliver = [this](const std::string& code, const std::string& day) {
        AsyncReply reply;
        reply.Request = SplitRequestUrl(HistoryTimeShareUrl(
            QString::fromStdString(m_peer.Address()), QString::fromStdString(code),
            QString::fromStdString(day), QStringLiteral("130716093000")));
        reply.Status = 200;
        reply.Ok = true;
        // The body is the peer's own lines for that code and day, exactly what a real answer would
        // carry.
        reply.Body = QByteArray::fromStdString(m_peer.market().DayTimeShare(code, day));
        chart->QuoteDataReceived(reply);
    };
    // A late answer of the first opening used to be drawn under the second date.
    deliver("GOLD", "20130715");
    EXPECT_EQ(day(), 20130716.0);
    deliver("SILVER", "20130716");
    EXPECT_EQ(day(), 20130716.0);
    EXPECT_DOUBLE_EQ(close(100), peerCloses(m_peer.market().DayTimeShare("GOLD", "20130716"))[100]);
    // An answer for the day asked last is taken, whichever request brought it.
    chart->ClearChartData();
    deliver("GOLD", "20130716");
    EXPECT_EQ(day(), 20130716.0);
}

// "1,5" is not a number. The opening counts one handled exception, keeps HistoryDay, stops Timer1,
// leaves the earlier GOLD chart and board on screen, and shows no message through the sink.
TEST_F(HistoryWindowTest, PreviousCloseThatIsNoNumberSendsNothing) {
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    ASSERT_TRUE(openModal(QStringLiteral("GOLD"), QStringLiteral("20130716"),
                          QStringLiteral("1285.4"),
                          [this] { return chart->FsPricePane->BarCount() > 0; }));
    const int failures = HandledExceptionCount();
    ASSERT_TRUE(openModal(QStringLiteral("SILVER"), QStringLiteral("20130715"),
                          QStringLiteral("1,5"),
                          [&] { return HandledExceptionCount() > failures; }));
    EXPECT_EQ(HandledExceptionCount(), failures + 1);
    EXPECT_EQ(chart->HistoryDay, QStringLiteral("20130716"));
    EXPECT_FALSE(window->Timer1.isActive());
    // The window still shows the previous day under its code.
    EXPECT_EQ(chart->StkLabel, QStringLiteral("GOLD"));
    EXPECT_EQ(day(), 20130716.0);
    EXPECT_FLOAT_EQ(chart->BoardInfo.PrevClosePrice, 1285.4F);
    EXPECT_TRUE(sink.Shown.isEmpty());
}

// Code and date are each 300 characters. Both are cut to 255 in the pending fields, in the request
// path and in the chart label.
TEST_F(HistoryWindowTest, LongCodeAndDateAreCutTo255Characters) {
    const QString code = QString(300, QLatin1Char('C'));
    const QString date = QStringLiteral("2013") + QString(296, QLatin1Char('0'));
    ASSERT_TRUE(
        openModal(code, date, QStringLiteral("1"), [this] { return !m_peer.Requests().empty(); }));
    EXPECT_EQ(window->PendingCode, code.left(255));
    EXPECT_EQ(window->PendingDate, date.left(255));
    ASSERT_EQ(m_peer.Requests().size(), 1u);
    EXPECT_EQ(m_peer.Requests()[0].Path,
              "/" + code.left(255).toStdString() + "/" + date.left(255).toStdString());
    EXPECT_EQ(chart->StkLabel, code.left(255));
}

TEST_F(HistoryWindowTest, EscapeAltF4OrACloseRequestClosesIt) {
    ASSERT_TRUE(openModal(QStringLiteral("GOLD"), QStringLiteral("20130716"),
                          QStringLiteral("1285.4"), [&] { return day() == 20130716; }));
    // Keys go to the window's handle, so they reach whichever widget has focus, here the chart.
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [this, k, modifiers] { QTest::keyClick(window->windowHandle(), k, modifiers); };
    };
    const struct {
        const char* name;
        std::vector<std::function<void()>> steps; // keys go where the window's focus is
        bool closes;
    } cases[] = {
        // Escape and Alt+F4 used to leave the window open: the chart inside took them.
        {"Escape", {key(Qt::Key_Escape)}, true},
        {"Escape with the keyboard crosshair on",
         {key(Qt::Key_Right), [this] { EXPECT_TRUE(chart->GetShowCursor()); },
          key(Qt::Key_Escape)},
         true},
        {"Alt+F4", {key(Qt::Key_F4, Qt::AltModifier)}, true},
        {"a key the chart uses", {key(Qt::Key_Right), key(Qt::Key_Left)}, false},
        {"a close request", {[this] { window->windowHandle()->close(); }}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The crosshair is switched off before each case, so Key_Right in a case always starts
        // from a hidden cursor.
        chart->SetShowCursor(false);
        bool chartFocused = false;
        bool gaveUp = false;
        QTimer act;
        act.setSingleShot(true);
        // The steps run 50 ms into exec, once the chart has focus. giveUp rejects after 1 s. A
        // case that closes the window must do so first, so gaveUp stays false.
        QObject::connect(&act, &QTimer::timeout, window.get(), [&] {
            chartFocused = QApplication::focusWidget() == chart;
            for (const auto& step : c.steps)
                step();
        });
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, window.get(), [&] {
            gaveUp = true;
            window->reject();
        });
        act.start(50);
        giveUp.start(1000);
        window->exec();
        EXPECT_TRUE(chartFocused);
        EXPECT_EQ(gaveUp, !c.closes);
        EXPECT_FALSE(window->isVisible());
    }
}

} // namespace
