// The demo market's answers agree with one another as the chart reads them: quote, ticks,
// time-share, past days and the bars of every period of one instrument.

#include <algorithm>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "chart/chartformat.h"
#include "chart/chartrequests.h"
#include "chart/gp.h"
#include "market.h"
#include "marketdata/cpdata.h"
#include "marketdata/timeshare.h"
#include "platform/daytime.h"

namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> Rows(const std::string& text) {
    std::vector<Fields> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        Fields fields;
        size_t from = start;
        while (true) {
            const size_t comma = text.find(',', from);
            if (comma == std::string::npos || comma > end) {
                fields.push_back(text.substr(from, end - from));
                break;
            }
            fields.push_back(text.substr(from, comma - from));
            from = comma + 1;
        }
        rows.push_back(fields);
        start = end + 2;
    }
    return rows;
}

double Num(const std::string& text) {
    return std::stod(text);
}

// Seconds since 1970 of a date yyyymmdd and a time hhmm, read as UTC.
long long Stamp(const std::string& date, const std::string& hhmm) {
    std::tm tm{};
    tm.tm_year = std::stoi(date.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(date.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(date.substr(6, 2));
    tm.tm_hour = std::stoi(hhmm.substr(0, 2));
    tm.tm_min = std::stoi(hhmm.substr(2, 2));
    return static_cast<long long>(timegm(&tm));
}

// A bar time as the chart shows it, in Beijing time: shifted by eight hours unless the market
// type keeps its own clock.
long long ShownStamp(const std::string& marketType, const std::string& date,
                     const std::string& hhmm) {
    const bool own = ShowsLocalClock(QString::fromStdString(marketType));
    return Stamp(date, hhmm) + (own ? 0 : DisplayShiftHours * 3600LL);
}

Fields QuoteOf(peer::Market& market, const std::string& code) {
    for (const Fields& row : Rows(market.QuoteList()))
        if (row.at(0) == code)
            return row;
    return {};
}

std::string DateOfQuote(const Fields& quote) {
    std::string date = quote.at(31);
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    return date;
}

struct Extremes {
    double open = 0, high = 0, low = 0, close = 0;
};
// Open of the first row, close of the last, highest high and lowest low of the rows.
Extremes Span(const std::vector<Fields>& rows) {
    Extremes e{Num(rows.front()[2]), Num(rows.front()[3]), Num(rows.front()[4]),
               Num(rows.back()[5])};
    for (const Fields& r : rows) {
        e.high = std::max(e.high, Num(r[3]));
        e.low = std::min(e.low, Num(r[4]));
    }
    return e;
}

constexpr long long kBeijing = 8 * 3600;
// 2013-07-16 (a Tuesday) 05:32:10 UTC, 13:32:10 in Beijing: every market is open.
constexpr long long kTuesdayMidday = 1373952730;

struct Case {
    const char* what;
    const char* code;
    long long now;
};
const Case kCases[] = {
    {"around the clock, UTC", "GOLD", kTuesdayMidday},
    {"exchange 2409 in session", "Au9999", kTuesdayMidday},
    {"exchange 2407 in session", "SILVERTJ", kTuesdayMidday},
    // 08:30 in Beijing: the exchange shows Monday's closed session.
    {"exchange before the opening", "AuTD", kTuesdayMidday - 5 * 3600},
    // A Sunday: the demo trades every day.
    {"around the clock on a Sunday", "EURUSD", kTuesdayMidday - 2 * 86400},
};

// A working folder of its own, where the store keeps its cache files.
class DemoMarket : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
    }
    void TearDown() override { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The text without its last line.
QByteArray WithoutLastLine(const std::string& text) {
    const size_t end = text.rfind("\r\n", text.size() - 3);
    return QByteArray::fromStdString(end == std::string::npos ? "" : text.substr(0, end + 2));
}

} // namespace

TEST_F(DemoMarket, EveryViewOfAnInstrumentAgrees) {
    const char* const periods[] = {"m1", "m5", "m15", "m30", "h1", "m240", "d1", "w1", "mn1"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        peer::Market market([&c] { return c.now; });
        const Fields quote = QuoteOf(market, c.code);
        ASSERT_EQ(quote.size(), 34u);
        const std::string type = quote[33];
        const std::string today = DateOfQuote(quote);
        const double open = Num(quote[2]), last = Num(quote[4]), high = Num(quote[5]),
                     low = Num(quote[6]);

        // Today's day bar is the quote.
        const std::vector<Fields> days = Rows(market.Bars(c.code, "d1", 400));
        ASSERT_GT(days.size(), 100u);
        EXPECT_EQ(days.back()[0], today);
        EXPECT_EQ(Num(days.back()[2]), open);
        EXPECT_EQ(Num(days.back()[3]), high);
        EXPECT_EQ(Num(days.back()[4]), low);
        EXPECT_EQ(Num(days.back()[5]), last);
        // The day opens at the previous close.
        EXPECT_EQ(Num(days[days.size() - 2][5]), Num(quote[3]));

        // Today's time-share runs to the quote: its minute, price, range and volume.
        const std::string served = market.TodayTimeShare(c.code);
        const std::vector<Fields> minutes = Rows(served);
        ASSERT_FALSE(minutes.empty());
        const Extremes session = Span(minutes);
        EXPECT_EQ(minutes.back()[0], today);
        EXPECT_EQ(session.open, open);
        EXPECT_EQ(session.high, high);
        EXPECT_EQ(session.low, low);
        EXPECT_EQ(session.close, last);
        EXPECT_EQ(minutes.back()[6], quote[9]);
        // The store keys the quote's minute on the terminal's grid; the time-share's last minute
        // is that key, so the store's own record of it replaces the running minute. For 2409 and
        // 2407 the time-share used to run in Beijing minutes: the 09:00 session under the 17:00
        // label, and the store's record hours before the session.
        Tcpdata store;
        store.ServerTime = DateTimeToDays(
            QDateTime(QDate::fromString(QString::fromStdString(today), QStringLiteral("yyyyMMdd")),
                      QTime(12, 0)));
        store.ParseQuoteList(QByteArray::fromStdString(market.QuoteList()));
        const int index = store.IndexOfCode(QByteArray::fromStdString(c.code));
        ASSERT_GE(index, 0);
        EXPECT_EQ(std::stoi(minutes.back()[1]), store.Items[index].MinuteKey.toInt());
        const QByteArray record = store.ReadItemCache(index, kMinuteLogFile);
        const TodayTimeShare built = BuildTodayTimeShare(QByteArray::fromStdString(served), record,
                                                         QByteArray::fromStdString(today));
        EXPECT_EQ(built.Result, WithoutLastLine(served));
        EXPECT_EQ(built.Kept, QByteArray(built.Result + record));
        // The newest tick is the quote.
        const std::vector<Fields> ticks = Rows(market.RecentTicks(c.code, 20));
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.back(), quote);

        // A past day's bar is the range of that day's history time-share.
        for (const size_t back : {2u, 7u, 30u}) {
            const Fields& bar = days[days.size() - back];
            SCOPED_TRACE(bar[0]);
            const std::vector<Fields> past = Rows(market.DayTimeShare(c.code, bar[0]));
            ASSERT_GT(past.size(), 300u);
            const Extremes e = Span(past);
            EXPECT_EQ(Num(bar[2]), e.open);
            EXPECT_EQ(Num(bar[3]), e.high);
            EXPECT_EQ(Num(bar[4]), e.low);
            EXPECT_EQ(Num(bar[5]), e.close);
            EXPECT_EQ(bar[6], past.back()[6]); // the day's volume, cumulated by the minutes
        }

        const long long beijingNow = c.now + kBeijing;
        for (const char* period : periods) {
            SCOPED_TRACE(period);
            const std::vector<Fields> history = Rows(market.Bars(c.code, period, 400));
            const std::vector<Fields> recent = Rows(market.Bars(c.code, period, 120));
            ASSERT_EQ(recent.size(), 120u);
            ASSERT_GE(history.size(), recent.size());
            // History and recent bars are the same where they overlap.
            EXPECT_TRUE(std::equal(recent.begin(), recent.end(), history.end() - 120));
            EXPECT_EQ(Num(recent.back()[5]), last);

            std::vector<Fields> ofToday;
            for (const Fields& bar : history)
                if (bar[0] == today)
                    ofToday.push_back(bar);
            ASSERT_FALSE(ofToday.empty());
            if (std::string(period) == "w1" || std::string(period) == "mn1") {
                const Extremes e = Span({recent.back()});
                EXPECT_GE(e.high, high);
                EXPECT_LE(e.low, low);
                continue;
            }
            // Today's bars of a period within the day together span the day.
            const Extremes e = Span(ofToday);
            EXPECT_EQ(e.open, open);
            EXPECT_EQ(e.high, high);
            EXPECT_EQ(e.low, low);
            if (std::string(period) == "d1")
                continue;
            // The newest bar, as the chart shows its time, is not in the future: a 1-minute
            // bar is labelled with its minute, longer ones with the end of their span. The
            // 5-minute bars of GOLD used to end eight hours after the Beijing clock.
            const int span = std::string(period) == "m1"     ? 0
                             : std::string(period) == "m5"   ? 5
                             : std::string(period) == "m15"  ? 15
                             : std::string(period) == "m30"  ? 30
                             : std::string(period) == "h1"   ? 60
                                                             : 240;
            const long long shown = ShownStamp(type, recent.back()[0], recent.back()[1]);
            EXPECT_LE(shown, beijingNow + span * 60LL);
            EXPECT_GT(shown, beijingNow - 24 * 3600LL);
            if (span == 0 && c.now == kTuesdayMidday) {
                EXPECT_EQ(shown / 60, beijingNow / 60); // in session: the running minute
            }
        }
    }
}

TEST_F(DemoMarket, EveryPastDayTradesAndTheClockMovesThePrices) {
    peer::Market market([] { return kTuesdayMidday; });
    EXPECT_EQ(market.DayTimeShare("GOLD", "20130717"), ""); // tomorrow
    EXPECT_EQ(market.DayTimeShare("NOSUCH", "20130715"), "");
    // Saturday and Sunday trade like any day (they used to answer nothing).
    for (const char* day : {"20130713", "20130714", "20130715"}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(Rows(market.DayTimeShare("GOLD", day)).size(), 24u * 60);
        const std::vector<Fields> exchange = Rows(market.DayTimeShare("Au9999", day));
        ASSERT_EQ(exchange.size(), 6u * 60 + 31);
        // 09:00 to 15:30 in Beijing, on the grid eight hours back (used to be 0900 to 1530).
        EXPECT_EQ(exchange.front()[1], "0100");
        EXPECT_EQ(exchange.back()[1], "0730");
    }
    // The day bars follow the calendar day by day, weekends included.
    for (const char* code : {"GOLD", "AuTD"}) {
        const std::vector<Fields> days = Rows(market.Bars(code, "d1", 400));
        ASSERT_EQ(days.size(), 400u);
        for (size_t i = 1; i < days.size(); ++i)
            ASSERT_EQ(Stamp(days[i][0], "0000") - Stamp(days[i - 1][0], "0000"), 86400)
                << code << ' ' << days[i][0];
    }

    // Second by second the quote moves.
    long long now = kTuesdayMidday;
    peer::Market moving([&now] { return now; });
    std::vector<double> lasts;
    for (int s = 0; s < 40; ++s, ++now)
        lasts.push_back(Num(QuoteOf(moving, "GOLD")[4]));
    EXPECT_GT(std::set<double>(lasts.begin(), lasts.end()).size(), 5u);
}

namespace {

// A chart's bar series, newest last: date, time, open, high, low and close of each bar.
std::vector<std::vector<double>> BarsOf(const TGP& chart) {
    std::vector<std::vector<double>> bars(static_cast<size_t>(chart.KLineData->BarCount()));
    for (const char* name : {"date", "time", "open", "high", "low", "close"}) {
        const Tbian* series = chart.KLineData->FindSeries(QString::fromLatin1(name));
        if (series == nullptr)
            return {};
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i].push_back(series->Values.at(i));
    }
    return bars;
}

struct Opening {
    const char* what;
    const char* code;
    std::vector<std::pair<long long, long long>> seconds; // spans of the clock, ends included
};

} // namespace

// A chart left open across the next session's first quotes shows what a reopen then shows:
// bars of Sunday that showed live used to be gone after the reopen, and Monday's first bars
// opened at Friday's close.
TEST_F(DemoMarket, AReopenAfterTheNextOpenShowsWhatTheLiveChartShowed) {
    constexpr long long kSunday = 1373760000; // 2013-07-14 00:00 UTC
    const Opening openings[] = {
        {"maker, Sunday 23:58 to Monday 00:01:30 UTC", "GOLD",
         {{kSunday + 86400 - 120, kSunday + 86400 + 90}}},
        // 15:29 to 15:31 and 08:59:30 to 09:01:30 in Beijing; the quote stands in between.
        {"exchange 2409, Sunday's close to Monday's open", "AuTD",
         {{kSunday + 7 * 3600 + 29 * 60, kSunday + 7 * 3600 + 31 * 60},
          {kSunday + 86400 + 3600 - 30, kSunday + 86400 + 3600 + 90}}},
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.what);
        long long now = o.seconds.front().first;
        peer::Market market([&now] { return now; });
        Tcpdata store;
        const QString code = QString::fromLatin1(o.code);
        const auto quote = [&] {
            const QDateTime beijing = QDateTime::fromSecsSinceEpoch(now + kBeijing, Qt::UTC);
            store.ServerTime = DateTimeToDays(QDateTime(beijing.date(), beijing.time()));
            store.ParseQuoteList(QByteArray::fromStdString(market.QuoteList()));
            return store.GetQuoteLines(code + QLatin1Char(','));
        };
        const QString type = quote().section(QLatin1Char(','), 33, 33);
        ASSERT_FALSE(type.isEmpty());
        std::vector<std::unique_ptr<TGP>> live;
        const auto open = [&](TWeekStyle period) {
            auto chart = std::make_unique<TGP>();
            chart->KLineServer = QStringLiteral("127.0.0.1:9"); // the bars are fed below
            chart->ShowFs = false;
            chart->ShowBoard = false;
            chart->resize(400, 300);
            chart->StkLabel = code;
            chart->SetZhouQi(period);
            chart->MarketType = type;
            const std::string suffix = MakerPeriodSuffix(static_cast<int>(period)).toStdString();
            chart->ParseServerData(QStringLiteral("kdata\r\n") +
                                       QString::fromStdString(market.Bars(o.code, suffix, 400)),
                                   code);
            chart->ParseServerData(QStringLiteral("fsjishi\r\n") + quote(), code);
            return chart;
        };
        const TWeekStyle periods[] = {TWeekStyle::wsMin1,  TWeekStyle::wsMin5,
                                      TWeekStyle::wsMin15, TWeekStyle::wsMin30,
                                      TWeekStyle::wsMin60, TWeekStyle::wsMin240,
                                      TWeekStyle::wsDay};
        for (const TWeekStyle period : periods)
            live.push_back(open(period));
        for (const auto& [from, to] : o.seconds)
            for (now = from; now <= to; ++now) {
                const QString line = quote();
                for (const auto& chart : live)
                    chart->ParseServerData(QStringLiteral("fsjishi\r\n") + line, code);
            }
        now = o.seconds.back().second;
        for (size_t p = 0; p < live.size(); ++p) {
            SCOPED_TRACE(static_cast<int>(periods[p]));
            std::vector<std::vector<double>> shown = BarsOf(*live[p]);
            std::vector<std::vector<double>> reopened = BarsOf(*open(periods[p]));
            // A day bar that a quote starts carries the quote's time, served day bars 0000.
            if (periods[p] == TWeekStyle::wsDay)
                for (auto* bars : {&shown, &reopened})
                    for (std::vector<double>& bar : *bars)
                        bar.at(1) = 0;
            ASSERT_GT(shown.size(), 100u);
            ASSERT_GT(reopened.size(), 100u);
            const size_t n = std::min(shown.size(), reopened.size());
            const auto [shownBar, servedBar] =
                std::mismatch(shown.end() - static_cast<long>(n), shown.end(),
                              reopened.end() - static_cast<long>(n));
            EXPECT_TRUE(shownBar == shown.end())
                << "shown " << (*shownBar)[0] << ' ' << (*shownBar)[1] << " close "
                << (*shownBar)[5] << ", reopened " << (*servedBar)[0] << ' ' << (*servedBar)[1]
                << " close " << (*servedBar)[5];
        }
    }
}
