// An open chart asks for its data again when what it shows has fallen behind the servers: a
// time-share quote of a later trading day, and the quote polls answering again after a break.
// The loopback peer serves a demo market on a clock the test moves; the store polls it and the
// chart's quote refresh reads the store, as in the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chart/gp.h"
#include "market.h"
#include "marketdata/asyncget.h"
#include "peer.h"
#include "peerchart.h"

namespace {

using Row = QList<QByteArray>;

std::vector<Row> Rows(const std::string& text) {
    std::vector<Row> rows;
    for (const QByteArray& line : QByteArray::fromStdString(text).split('\n'))
        if (!line.trimmed().isEmpty())
            rows.push_back(line.trimmed().split(','));
    return rows;
}

double Num(const QByteArray& field) {
    return field.toDouble();
}

// Field `k` of every row.
std::vector<double> Column(const std::vector<Row>& rows, int k) {
    std::vector<double> values;
    for (const Row& row : rows)
        values.push_back(Num(row.at(k)));
    return values;
}

// yyyymmdd of a quote line's date.
double DayOf(const Row& quote) {
    return Num(QByteArray(quote.at(31)).replace('-', ""));
}

// Values of a series of a pane, oldest first; the last `n` of them when n > 0.
std::vector<double> Series(const TGS& pane, const char* name, size_t n = 0) {
    const Tbian* s = pane.FindVariable(QString::fromLatin1(name));
    const size_t count = s == nullptr ? 0 : static_cast<size_t>(s->ValueCount);
    const size_t from = n > 0 && n <= count ? count - n : 0;
    if (s == nullptr || (n > 0 && n > count))
        return {};
    return {s->Values.begin() + static_cast<long>(from), s->Values.begin() + s->ValueCount};
}

// 2013-07-16, a Tuesday, 00:00 UTC (08:00 in Beijing), and the next day.
constexpr long long kDay = 1373932800;
constexpr long long kNextDay = kDay + 86400;
// 05:32:10 UTC: every market is open.
constexpr long long kMidday = kDay + 5 * 3600 + 32 * 60 + 10;

// The chart on the peer; each step serves the market at a moment of the test's clock.
class CatchUp : public PeerChartTest {
protected:
    void SetUp() override {
        serveAt(kMidday);
        PeerChartTest::SetUp();
        chart->QuotePaused = true; // the test ticks the quote refresh itself
    }

    // Serves the quote list, ticks, time-share and 1- and 60-minute bars of moment `t`; `first`
    // takes precedence over them.
    void serveAt(long long t, std::optional<peer::PathRule> first = {}) {
        m_now = t;
        m_peer.ClearRules();
        if (first)
            m_peer.AddRule(*first);
        m_peer.AddRule(peer::Serve("/listgjs", m_market.QuoteList()));
        for (const std::string code : {"USDJPY", "AuTD", "GOLD"}) {
            const std::string path = "/" + code + "/" + code;
            m_peer.AddRule(peer::Serve(path + "fs?", m_market.TodayTimeShare(code)));
            m_peer.AddRule(peer::Serve("/" + code + "/nowmx20", m_market.RecentTicks(code, 20)));
            for (const std::string suffix : {"m1", "h1"}) {
                m_peer.AddRule(
                    peer::Serve(path + suffix + "min?", m_market.Bars(code, suffix, 120)));
                m_peer.AddRule(peer::Serve(path + suffix + "?", m_market.Bars(code, suffix, 400)));
            }
        }
    }
    // The demo's quote line of the instrument at the current moment.
    Row quote() {
        for (const Row& row : Rows(m_market.QuoteList()))
            if (row.at(0) == QByteArray::fromStdString(m_code))
                return row;
        return {};
    }
    // Polls until the store holds the current quote, then ticks the chart's quote refresh once.
    void pollAndRefresh() {
        const size_t index = static_cast<size_t>(store().IndexOfCode(m_code));
        const QByteArray line = quote().join(',');
        ASSERT_TRUE(WaitFor([&] {
            store().RequestQuoteList();
            return store().Items[index].RawLine == line;
        }));
        chart->QuoteTimerTick();
    }
    // Opens the instrument in the view and period set before, with the peer's count cleared.
    void open(const std::string& code) {
        m_code = code;
        m_peer.ClearRequests();
        openMaker(store().IndexOfCode(code));
    }
    std::string path(const std::string& file) const {
        return "/" + m_code + "/" + m_code + file + "?";
    }
    int requests(const std::string& file) const { return m_peer.CountRequests(path(file)); }
    // True when no further request for `file` reaches the peer for a while.
    bool noMoreRequests(const std::string& file, int sent) {
        return !WaitFor([&] { return requests(file) > sent; }, 400);
    }

    long long m_now = kMidday;
    peer::Market m_market{[this] { return m_now; }};
    std::string m_code = "GOLD";
};

// --- a time-share left open across the day roll ---

enum class Answer { AtOnce, AMinuteLater, FailsFirst };

struct DayRoll {
    const char* what;
    const char* code;
    long long open;          // the chart opens on the last minutes of day D
    long long first, second; // two quotes of day D+1
    Answer answer;           // how the server answers the first request for D+1
    int requests;            // time-share requests after the one of the opening
};

const DayRoll kDayRolls[] = {
    // 08:00 in Beijing, the maker's day roll. The first answer holds the running minute 0 alone,
    // which the walk stores nothing from: the next minute asks again.
    {"24 across 08:00", "USDJPY", kNextDay - 30, kNextDay + 30, kNextDay + 90, Answer::AtOnce, 2},
    {"24 across 08:00, answered a minute later", "USDJPY", kNextDay - 30, kNextDay + 30,
     kNextDay + 90, Answer::AMinuteLater, 1},
    // The exchange's 09:00 open (0100 on the time-share's grid).
    {"2409 across the 09:00 open", "AuTD", kNextDay + 3570, kNextDay + 3630, kNextDay + 3690,
     Answer::AtOnce, 1},
    {"2409 across the 09:00 open, answered a minute later", "AuTD", kNextDay + 3570,
     kNextDay + 3630, kNextDay + 3690, Answer::AMinuteLater, 1},
    {"24 across 08:00, the first answer fails", "USDJPY", kNextDay - 30, kNextDay + 30,
     kNextDay + 90, Answer::FailsFirst, 2},
};

TEST_F(CatchUp, ATimeShareLeftOpenAcrossTheDayRollShowsTheNewDay) {
    for (const DayRoll& c : kDayRolls) {
        SCOPED_TRACE(c.what);
        m_code = c.code;
        serveAt(c.open);
        pollAndRefresh();
        chart->ShowFs = true;
        open(c.code);
        const TGS& pane = *chart->FsPricePane;
        ASSERT_TRUE(WaitFor([&] { return requests("fs") == 1 && pane.BarCount() > 0; }));
        const double day = Series(pane, "date").back();
        const std::vector<double> dates = Series(pane, "date");
        const std::vector<double> times = Series(pane, "time");
        const std::vector<double> closes = Series(pane, "close");
        const double reference = pane.PrevClose;
        // D keeps its points and its reference: the per cents of D against D+1's previous close
        // would be wrong until D+1 comes.
        const auto dayUnchanged = [&] {
            EXPECT_EQ(Series(pane, "date"), dates);
            EXPECT_EQ(Series(pane, "time"), times);
            EXPECT_EQ(Series(pane, "close"), closes);
            EXPECT_EQ(pane.PrevClose, reference);
            EXPECT_EQ(chart->FsLowerPane->PrevClose, reference);
        };

        // A server slow to answer answers with what it holds at the second quote.
        m_now = c.second;
        const std::string late = m_market.TodayTimeShare(c.code);
        serveAt(c.first, c.answer == Answer::FailsFirst     ? peer::Fail(path("fs"), 503)
                         : c.answer == Answer::AMinuteLater ? peer::Delay(path("fs"), 3000, late)
                                                            : std::optional<peer::PathRule>());
        ASSERT_GT(DayOf(quote()), day);
        pollAndRefresh();
        // The quote of D+1 changes no point of D: it used to overwrite D's last point, and the
        // next minutes were appended past the day's grid.
        dayUnchanged();
        ASSERT_TRUE(WaitFor([&] { return requests("fs") == 2; })) << "no time-share request";
        if (c.answer != Answer::AMinuteLater) {
            const QString file = QString::fromStdString(path("fs")).chopped(1);
            ASSERT_TRUE(WaitFor([&] { return !chart->HttpClient->IsPending(file); }));
            // An answer without a minute of D+1 leaves D as it was.
            if (c.requests > 1)
                dayUnchanged();
        }

        serveAt(c.second);
        pollAndRefresh();
        if (c.answer == Answer::AMinuteLater)
            dayUnchanged();
        ASSERT_TRUE(WaitFor([&] { return Series(pane, "date").front() > day; }, 10000))
            << "the panes still hold day D";
        EXPECT_TRUE(noMoreRequests("fs", 1 + c.requests));
        EXPECT_EQ(requests("fs"), 1 + c.requests);

        // The panes hold D+1 only, up to the second quote's minute, against its reference.
        const Row now = quote();
        for (const double d : Series(pane, "date"))
            EXPECT_EQ(d, DayOf(now));
        const size_t index = static_cast<size_t>(store().IndexOfCode(m_code));
        EXPECT_EQ(Series(pane, "time").back(), store().Items[index].MinuteKey.toDouble());
        EXPECT_EQ(Series(pane, "close").back(), Num(now.at(4)));
        // The board, which the reference comes from, holds single floats.
        const double prevClose = static_cast<float>(Num(now.at(3)));
        EXPECT_NE(prevClose, reference);
        EXPECT_EQ(pane.PrevClose, prevClose);
        EXPECT_EQ(chart->FsLowerPane->PrevClose, prevClose);
    }
}

TEST_F(CatchUp, ALateQuoteOfTheSameDayUpdatesTheLastPoint) {
    m_code = "USDJPY";
    serveAt(kNextDay - 30);
    pollAndRefresh();
    open(m_code);
    const TGS& pane = *chart->FsPricePane;
    ASSERT_TRUE(WaitFor([&] { return pane.BarCount() > 0; }));
    const std::vector<double> closes = Series(pane, "close");
    ASSERT_EQ(Series(pane, "time").back(), 2359);
    serveAt(kNextDay - 75); // 23:58:45 of the same day
    pollAndRefresh();
    const std::vector<double> after = Series(pane, "close");
    ASSERT_EQ(after.size(), closes.size());
    EXPECT_TRUE(std::equal(closes.begin(), closes.end() - 1, after.begin()));
    EXPECT_EQ(after.back(), Num(quote().at(4)));
    EXPECT_EQ(Series(pane, "time").back(), 2358);
    EXPECT_TRUE(noMoreRequests("fs", 1));
}

// --- a chart after the feed comes back ---

// How the quote polls fail during the break.
enum class Break { None, ErrorStatus, DroppedConnection, NotAList };

struct FeedBreak {
    const char* what;
    bool timeShare;
    TWeekStyle period;
    Break kind;
};

const FeedBreak kBreaks[] = {
    {"1-minute bars, error status", false, TWeekStyle::wsMin1, Break::ErrorStatus},
    {"60-minute bars, dropped connections", false, TWeekStyle::wsMin60, Break::DroppedConnection},
    {"time-share, an answer that is no list", true, TWeekStyle::wsDay, Break::NotAList},
    {"1-minute bars, no break", false, TWeekStyle::wsMin1, Break::None},
    {"time-share, no break", true, TWeekStyle::wsDay, Break::None},
};

TEST_F(CatchUp, AChartAsksForItsDataAgainOnceTheFeedIsBackAfterABreak) {
    peer::DroppingServer dropping;
    for (const FeedBreak& c : kBreaks) {
        SCOPED_TRACE(c.what);
        m_code = "GOLD";
        serveAt(kMidday);
        pollAndRefresh();
        chart->ShowFs = c.timeShare;
        chart->ZhouQi = c.period;
        open(m_code);
        const bool minutes = c.period == TWeekStyle::wsMin1;
        const std::string file = c.timeShare ? "fs" : minutes ? "m1min" : "h1min";
        const TGS& shown = c.timeShare ? *chart->FsPricePane : *chart->KLineData;
        ASSERT_TRUE(WaitFor([&] { return requests(file) == 1 && shown.BarCount() > 0; }));
        serveAt(kMidday + 30);
        pollAndRefresh();

        // Two minutes later; with a break the polls failed meanwhile, and the chart went on
        // reading the store.
        if (c.kind == Break::None) {
            serveAt(kMidday + 120);
            pollAndRefresh();
        } else {
            const bool dropped = c.kind == Break::DroppedConnection;
            const auto polls = [&] {
                return dropped ? dropping.CountRequests("/listgjs")
                               : m_peer.CountRequests("/listgjs");
            };
            serveAt(kMidday + 120, c.kind == Break::ErrorStatus
                                       ? peer::Fail("/listgjs", 503)
                                       : peer::Serve("/listgjs", "<html>busy</html>"));
            if (dropped)
                store().ListServer = QString::fromStdString(dropping.Address());
            const int before = polls();
            ASSERT_TRUE(WaitFor([&] {
                store().RequestQuoteList();
                return polls() >= before + 2;
            }));
            chart->QuoteTimerTick();
            store().ListServer = m_address;
        }
        EXPECT_EQ(requests(file), 1);

        // The polls answer again: after a break the chart asks for its data once.
        serveAt(kMidday + 240);
        pollAndRefresh();
        chart->QuoteTimerTick();
        if (c.kind == Break::None) {
            EXPECT_TRUE(noMoreRequests(file, 1));
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return requests(file) == 2; })) << "no request";
        // Its answer replaces what the break left: the minutes and bars are the server's (the
        // minutes of the break used to be missing, the bars beside it cut short).
        const std::vector<Row> served =
            Rows(c.timeShare ? m_market.TodayTimeShare(m_code)
                             : m_market.Bars(m_code, minutes ? "m1" : "h1", 120));
        const size_t n = served.size();
        const std::vector<std::pair<const char*, int>> fields =
            c.timeShare
                ? std::vector<std::pair<const char*, int>>{{"date", 0}, {"time", 1}, {"close", 5}}
                : std::vector<std::pair<const char*, int>>{{"date", 0}, {"time", 1}, {"open", 2},
                                                           {"high", 3}, {"low", 4},  {"close", 5}};
        const auto same = [&] {
            for (const auto& [name, k] : fields)
                if (Series(shown, name, c.timeShare ? 0 : n) != Column(served, k))
                    return false;
            return true;
        };
        EXPECT_TRUE(WaitFor(same));
        for (const auto& [name, k] : fields)
            EXPECT_EQ(Series(shown, name, c.timeShare ? 0 : n), Column(served, k)) << name;
        EXPECT_TRUE(noMoreRequests(file, 2));
    }
}

} // namespace
