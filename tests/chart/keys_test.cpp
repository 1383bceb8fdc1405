// The chart's keys and presses: the key table with its first-press and keypad rules, zoom and
// its refusals, the keyboard crosshair steps and the bar each press shows at any bar width,
// after the mouse leaves and with fewer bars than the width holds, Alt + digit, Enter and the
// double click (history day, maximise and restore), the press post-processing, the wheel and
// the mouse leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>

#include "chart/fsshow.h"
#include "chart/gp.h"
#include "chart/keysteps.h"
#include "chart/mainhooks.h"
#include "chart/modalrunner.h"
#include "chartfixture.h"
#include "platform/delphi.h"

namespace {

TEST(KeySteps, KeyTable) {
    const auto none = Qt::NoModifier;
    const auto keypad = Qt::KeypadModifier;
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        ChartKey expected;
    };
    const Case cases[] = {
        {Qt::Key_F5, none, true, ChartKey::F5},
        {Qt::Key_F3, none, false, ChartKey::F3},
        {Qt::Key_F3, none, true, ChartKey::None},
        {Qt::Key_F4, none, true, ChartKey::None},
        {Qt::Key_Return, none, false, ChartKey::Enter},
        {Qt::Key_Return, none, true, ChartKey::None},
        {Qt::Key_Enter, keypad, false, ChartKey::None},
        {Qt::Key_Up, keypad, true, ChartKey::Up},
        {Qt::Key_Down, none, true, ChartKey::Down},
        {Qt::Key_PageUp, none, false, ChartKey::PageUp},
        {Qt::Key_PageUp, none, true, ChartKey::None},
        {Qt::Key_PageDown, keypad, false, ChartKey::None},
        {Qt::Key_PageDown, none, false, ChartKey::PageDown},
        {Qt::Key_Left, none, true, ChartKey::Left},
        {Qt::Key_Right, keypad, true, ChartKey::Right},
        {Qt::Key_Home, none, false, ChartKey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartKeyOf(c.key, c.modifiers, c.repeat), c.expected) << c.key << " " << c.repeat;
    EXPECT_EQ(AltDigitWindows(0), 10);
    EXPECT_EQ(AltDigitWindows(3), 3);
}

TEST(KeySteps, Zoom) {
    struct Case {
        bool in;
        double scale;
        int width;
        bool timeShare;
        int leftBar, bars;
        ZoomOutcome outcome;
        double result;
    };
    const Case cases[] = {
        {true, 400, 600, false, 0, 100, ZoomOutcome::Refused, 400}, // 600 is not below 600
        {true, 10, 600, false, 0, 100, ZoomOutcome::Applied, 15},
        {true, 10, 600, true, 0, 100, ZoomOutcome::Refused, 10},     // not in the time-share
        {false, 1.4, 600, false, 0, 100, ZoomOutcome::Refused, 1.4}, // 1.4 / 1.5 <= 1
        {false, 15, 600, false, 0, 100, ZoomOutcome::Applied, 10},
        {true, 10, 600, false, 0, 12, ZoomOutcome::Held, 10}, // 12 bars from bar 0
        {false, 15, 600, false, 0, 12, ZoomOutcome::Held, 15},
        {true, 10, 600, false, 25, 12, ZoomOutcome::Applied, 15},
    };
    for (const Case& c : cases) {
        const Zoom z = ZoomKey(c.in, c.scale, 1.5, c.width, c.timeShare, c.leftBar, c.bars, 20);
        EXPECT_EQ(z.Outcome, c.outcome) << c.scale;
        EXPECT_DOUBLE_EQ(z.Scale, c.result) << c.scale;
    }
}

TEST(KeySteps, KeyboardCrosshairSteps) {
    struct Case {
        const char* name;
        bool right;
        KeyGeometry g;
        int cursorX, leftBar, bars;
        int expectedX, expectedLeftBar;
    };
    const KeyGeometry kOff{false, false, 40, 660, 10};
    const KeyGeometry kOn{false, true, 40, 660, 10};
    const KeyGeometry fsOn{true, true, 40, 660, 10};
    const Case cases[] = {
        {"K-line right from off", true, kOff, -1, 0, 100, 54, 0},
        {"K-line left from off", false, kOff, -1, 0, 100, 614, 0},
        {"K-line left from off, no bars", false, kOff, -1, 0, 0, 614, 0},
        {"K-line right on", true, kOn, 54, 0, 100, 64, 0},
        {"K-line left on", false, kOn, 64, 3, 100, 54, 3},
        {"K-line left at the start", false, kOn, 14, 3, 100, 14, 2},
        {"K-line left at bar 0", false, kOn, 14, 0, 100, 14, 0},
        // Used to move the crosshair right, onto bar 1.
        {"K-line left on bar 0 stays", false, kOn, 7, 0, 100, 4, 0},
        {"K-line right from bar 0", true, kOn, 4, 0, 100, 14, 0},
        {"K-line left from the first column scrolls back one bar", false, kOn, 4, 3, 100, 14, 1},
        {"K-line left from the first column at view bar 1", false, kOn, 4, 1, 100, 14, 0},
        // At the right limit the cursor stays on the last slot; the view scrolls only while
        // bars lie beyond it (bar 71 is the last of 72).
        {"K-line right onto the bar that exactly fits", true, kOn, 604, 10, 200, 614, 10},
        {"K-line right at the end, no more bars", true, kOn, 614, 10, 72, 614, 10},
        {"K-line right at the end, more bars", true, kOn, 614, 10, 200, 614, 11},
        // Used to stay: the bars a board-less control would fit were taken for the visible ones.
        {"K-line right at the end, bars beside the board", true, kOn, 614, 10, 100, 614, 11},
        {"time-share left near the strip", false, fsOn, 44, 5, 100, 44, 4},
        {"time-share left on the first unit at view bar 0", false, fsOn, 44, 0, 100, 44, 0},
        {"time-share left", false, fsOn, 64, 5, 100, 54, 5},
        {"time-share right", true, fsOn, 54, 5, 100, 64, 5},
    };
    for (const Case& c : cases) {
        const CursorStep step = c.right ? KeyRightStep(c.g, c.cursorX, c.leftBar, c.bars)
                                        : KeyLeftStep(c.g, c.cursorX, c.leftBar, c.bars);
        EXPECT_EQ(step.CursorX, c.expectedX) << c.name;
        EXPECT_EQ(step.LeftBar, c.expectedLeftBar) << c.name;
    }
}

TEST(KeySteps, WindowsAndBoardTabsUnderAPoint) {
    const std::vector<int> heights{290, 145, 147};
    for (const auto& [y, index] : std::vector<std::pair<int, int>>{
             {0, 0}, {289, 0}, {290, 1}, {434, 1}, {435, 2}, {10000, 2}, {-5, 0}})
        EXPECT_EQ(WindowAtRow(heights, y), index) << y;
    EXPECT_FALSE(BoardTabAt(700, 660, 0)); // before the first paint
    EXPECT_EQ(BoardTabAt(670, 660, 30), 0);
    EXPECT_EQ(BoardTabAt(700, 660, 30), 1);
    EXPECT_FALSE(BoardTabAt(720, 660, 30));
    EXPECT_EQ(KeyCursorBar(10, 54, 10), 15);
}

// Bar widths around the 4 pixels below which the placing rule reads back as the bar before.
constexpr double kKeyScales[] = {1.0, 1.5, 2.96, 3.9, 4.0, 6.0, 13.5};

TEST(KeySteps, EachStepMovesOneUnitInBothViews) {
    for (const bool timeShare : {false, true}) {
        for (const double s : kKeyScales) {
            const KeyGeometry g{timeShare, true, 40, 660, s};
            // From the column of the step before, as the chart has it between presses.
            int x = KeyRightStep(g, 60, 0, 1000).CursorX;
            int unit = KeyUnitAt(g, x);
            for (int i = 0; i < 20; ++i) {
                x = KeyRightStep(g, x, 0, 1000).CursorX;
                EXPECT_EQ(KeyUnitAt(g, x), ++unit) << timeShare << " " << s << " right " << i;
            }
            for (int i = 0; i < 20; ++i) {
                x = KeyLeftStep(g, x, 0, 1000).CursorX;
                EXPECT_EQ(KeyUnitAt(g, x), --unit) << timeShare << " " << s << " left " << i;
            }
        }
    }
}

// At the right end the crosshair stays on the last unit that fits and left of the limit (the
// board or the price strip); under 2 pixels a unit the fitting unit's column could be the limit.
TEST(KeySteps, RightStopsInsideTheChartAtEveryWidth) {
    for (const bool timeShare : {false, true}) {
        for (const double s : {1.317, 1.5, 1.975, 2.96, 3.9}) {
            for (int w = 600; w < 700; ++w) {
                const KeyGeometry g{timeShare, true, 40, w, s};
                const int limit = timeShare ? w : w - 40;
                int x = KeyRightStep(g, -1, 0, 100000).CursorX;
                int unit = KeyUnitAt(g, x);
                for (int i = 0; i < 500; ++i) {
                    const CursorStep step = KeyRightStep(g, x, 0, 100000);
                    ASSERT_LT(step.CursorX, limit) << timeShare << " " << s << " " << w;
                    const int next = KeyUnitAt(g, step.CursorX);
                    // One unit on, or the same unit with the view scrolled on.
                    ASSERT_TRUE(next == unit + 1 || (next == unit && step.LeftBar == 1))
                        << timeShare << " " << s << " " << w << " " << i;
                    if (next == unit)
                        break;
                    x = step.CursorX;
                    unit = next;
                }
            }
        }
    }
}

class Hooks : public MainWindowHooks {
public:
    void PreviousInstrument() override { ++previous; }
    void NextInstrument() override { ++next; }
    int previous = 0;
    int next = 0;
};

class ChartKeys : public ::testing::Test {
protected:
    bool key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        return fixture.chart.KeyPressed(k, modifiers, repeat);
    }
    KLineChart fixture;
    TGP& chart = fixture.chart;
};

TEST_F(ChartKeys, AltDigitSetsTheWindowCount) {
    key(Qt::Key_0, Qt::AltModifier);
    EXPECT_EQ(chart.TechWindows, 10);
    key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(chart.TechWindows, 3);
    // A digit without Alt is no key of the chart.
    EXPECT_FALSE(key(Qt::Key_5));
    EXPECT_EQ(chart.TechWindows, 3);
}

TEST_F(ChartKeys, ZoomChangesTheBarWidthAndReportsIt) {
    std::vector<QString> reported;
    chart.OnChange = [&](TGP*, TChangeStatus status, const QString& text) {
        EXPECT_EQ(status, TChangeStatus::csScale);
        reported.push_back(text);
    };
    EXPECT_TRUE(key(Qt::Key_Up));
    EXPECT_DOUBLE_EQ(chart.Scale, 15);
    EXPECT_EQ(chart.RedrawPending, 1);
    EXPECT_TRUE(key(Qt::Key_Down));
    EXPECT_DOUBLE_EQ(chart.Scale, 10);
    EXPECT_EQ(reported, (std::vector<QString>{QStringLiteral("15"), QStringLiteral("10")}));
    chart.Scale = 1.4;
    EXPECT_FALSE(key(Qt::Key_Down));
    EXPECT_DOUBLE_EQ(chart.Scale, 1.4);
}

TEST_F(ChartKeys, PageKeysStepThroughTheProductsOnTheFirstPressOnly) {
    Hooks hooks;
    ScopedMainHooks scoped(&hooks);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown, Qt::NoModifier, true);
    key(Qt::Key_PageDown, Qt::KeypadModifier);
    key(Qt::Key_PageUp);
    EXPECT_EQ(hooks.next, 1);
    EXPECT_EQ(hooks.previous, 1);
}

TEST_F(ChartKeys, RightKeyPlacesTheKeyboardCrosshair) {
    ASSERT_FALSE(chart.GetShowCursor());
    key(Qt::Key_Right);
    EXPECT_EQ(chart.CursorX, 54);
    EXPECT_EQ(chart.CursorY, -2);
    EXPECT_TRUE(chart.GetShowCursor());
    // Auto-repeat moves it on.
    key(Qt::Key_Right, Qt::NoModifier, true);
    EXPECT_EQ(chart.CursorX, 64);
    key(Qt::Key_Left, Qt::NoModifier, true);
    EXPECT_EQ(chart.CursorX, 54);
    // The mouse leaving takes the point away; the crosshair switch stays.
    chart.CursorGone();
    EXPECT_EQ(chart.CursorX, -1);
    EXPECT_EQ(chart.CursorY, -1);
    EXPECT_TRUE(chart.GetShowCursor());
}

constexpr TColor kInfoRed = 0x0000FF;

void press(TGP& chart, int key) {
    QTest::keyClick(&chart, static_cast<Qt::Key>(key));
}

// The bar under the crosshair as the chart shows it: the window's CursorBar of the last draw,
// which the info line must name by its date and the Enter key must open.
int shownBar(const TGP& chart) {
    const int bar = chart.Panes[0]->CursorBar;
    EXPECT_EQ(KeyCursorBar(chart.LeftBar, chart.CursorX, chart.Scale), bar) << "Enter's bar";
    const QString date = QDate(2024, 1, 1).addDays(bar).toString(QStringLiteral("yyyy/MM/dd"));
    EXPECT_TRUE(chart.CursorFrameShown && Shows(chart.CursorFrame, chart.Font, kInfoRed,
                                                chart.Panes[0]->TitleWidth + 42, 2, date))
        << "the info line names " << date.toStdString();
    return bar;
}

// A day K-line at bar width `scale`, the view anchored as a zoom leaves it.
struct ScaledChart {
    ScaledChart(int bars, double scale) : fixture(bars) {
        chart.Scale = scale;
        chart.Paint();
    }
    KLineChart fixture;
    TGP& chart = fixture.chart;
};

// Under 4 pixels a bar, Right used to stay on its bar and Left to skip one.
TEST(KeyCrosshair, EachPressMovesOneBarAtEveryScale) {
    constexpr int kBars = 1100;
    for (const double s : kKeyScales) {
        SCOPED_TRACE(s);
        ScaledChart scaled(kBars, s);
        TGP& chart = scaled.chart;
        // Ten bars lie right of the view.
        chart.LeftBar = kBars - 10 - chart.VisibleBars();
        chart.Paint();
        press(chart, Qt::Key_Left);
        int bar = shownBar(chart);
        EXPECT_EQ(bar, kBars - 11);
        // Right scrolls the view on at its end and stops on the last bar.
        for (int i = 0; i < 20; ++i) {
            press(chart, Qt::Key_Right);
            const int next = shownBar(chart);
            EXPECT_EQ(next, std::min(bar + 1, kBars - 1)) << "right " << i;
            bar = next;
        }
        EXPECT_EQ(chart.LeftBar, kBars - chart.VisibleBars());
        for (int i = 0; i < 20; ++i) {
            press(chart, Qt::Key_Left);
            EXPECT_EQ(shownBar(chart), --bar) << "left " << i;
        }

        // From the left strip: Left walks to the second column, then scrolls the view back.
        chart.SetShowCursor(false);
        chart.LeftBar = 100;
        chart.Paint();
        press(chart, Qt::Key_Right);
        bar = shownBar(chart);
        const int presses = bar - chart.LeftBar + 20;
        for (int i = 0; i < presses; ++i) {
            press(chart, Qt::Key_Left);
            EXPECT_EQ(shownBar(chart), --bar) << "left " << i;
        }
        EXPECT_EQ(chart.LeftBar, bar - 1);
    }
}

void leave(TGP& chart) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(&chart, &event);
}

// The next key used to take the hidden crosshair's -1 as its column: Left jumped to the second
// column and scrolled the view back a bar.
TEST(KeyCrosshair, AfterTheMouseLeavesTheKeysGoOnFromItsBar) {
    for (const double s : kKeyScales) {
        SCOPED_TRACE(s);
        ScaledChart scaled(120, s);
        TGP& chart = scaled.chart;
        chart.LeftBar = 5;
        chart.Paint();
        for (int i = 0; i < 3; ++i)
            press(chart, Qt::Key_Right);
        const int bar = shownBar(chart);
        leave(chart);
        // Hidden, still switched on.
        EXPECT_EQ(chart.CursorX, -1);
        EXPECT_EQ(chart.CursorY, -1);
        EXPECT_TRUE(chart.GetShowCursor());
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), bar - 1);
        EXPECT_EQ(chart.LeftBar, 5);
        // The focus going after the mouse keeps the bar.
        leave(chart);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(&chart, &out);
        press(chart, Qt::Key_Right);
        EXPECT_EQ(shownBar(chart), bar);
    }
}

// With the view at the first bar the mouse can put the crosshair on bar 0: Left used to move it
// to bar 1, and Right after the mouse left there started as from off.
TEST(KeyCrosshair, OnTheFirstBarLeftStaysAndTheKeysGoOnFromIt) {
    for (const double s : kKeyScales) {
        SCOPED_TRACE(s);
        ScaledChart scaled(1100, s);
        TGP& chart = scaled.chart;
        chart.show();
        chart.LeftBar = 0;
        chart.Paint();
        const QPoint onBar0(Trunc(s / 2), chart.WindowHeights[0] / 2);
        const auto mouseOnBar0 = [&] {
            QTest::mouseMove(chart.windowHandle(), onBar0 + QPoint(0, 1));
            QTest::mouseMove(chart.windowHandle(), onBar0);
            ASSERT_EQ(chart.CursorX, onBar0.x());
        };
        QTest::mouseClick(chart.windowHandle(), Qt::LeftButton, {}, onBar0);
        ASSERT_TRUE(chart.GetShowCursor());
        mouseOnBar0();
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 0);
        EXPECT_EQ(chart.LeftBar, 0);
        press(chart, Qt::Key_Right);
        EXPECT_EQ(shownBar(chart), 1);
        // Kept by the mouse leaving on bar 0: Right goes on to bar 1.
        mouseOnBar0();
        leave(chart);
        press(chart, Qt::Key_Right);
        EXPECT_EQ(shownBar(chart), 1);
    }
}

// The unit a time-share crosshair was on when the mouse left: its own, whatever the first bar of
// the K-line view, and no place once the view is the K-line or the chart was emptied.
TEST(KeyCrosshair, AKeptTimeShareUnitServesTheTimeShareOnly) {
    constexpr double kScale = 10;
    ScaledChart scaled(400, kScale);
    TGP& chart = scaled.chart;
    const int leftBar = 400 - chart.VisibleBars();
    chart.LeftBar = leftBar;
    chart.ShowFs = true;
    chart.Paint();
    const KeyGeometry timeShare{true, true, chart.ShowLeft ? TGP::SideStrip : 0, 0, kScale};
    const auto unit = [&] { return KeyUnitAt(timeShare, chart.CursorX); };
    const auto keptUnit = [&] {
        for (int i = 0; i < 3; ++i)
            press(chart, Qt::Key_Left);
        const int kept = unit();
        leave(chart);
        return kept;
    };
    // From off the first Left lands on the last unit left of the width.
    chart.SetShowCursor(false);
    press(chart, Qt::Key_Left);
    const int fromOff = unit();

    int kept = keptUnit();
    press(chart, Qt::Key_Left);
    EXPECT_EQ(unit(), kept - 1) << "goes on from its unit";

    // Bar `kept` shows in the K-line view from bar 10 on.
    kept = keptUnit();
    chart.ShowFs = false;
    chart.LeftBar = 10;
    chart.Paint();
    ASSERT_LT(kept, 10 + chart.VisibleBars());
    press(chart, Qt::Key_Left);
    EXPECT_EQ(shownBar(chart), 10 + chart.VisibleBars() - 1) << "the K-line starts as from off";
    chart.LeftBar = leftBar;

    chart.ShowFs = true;
    chart.Paint();
    kept = keptUnit();
    ASSERT_NE(kept, fromOff);
    chart.ClearChartData();
    press(chart, Qt::Key_Left);
    EXPECT_EQ(unit(), fromOff) << "emptied, it starts as from off";
}

TEST(KeyCrosshair, ABarZoomedOutOfViewStartsAsFromOff) {
    ScaledChart scaled(120, 10);
    TGP& chart = scaled.chart;
    press(chart, Qt::Key_Right);
    ASSERT_EQ(shownBar(chart), 5);
    leave(chart);
    // Zooming in keeps the right end: bar 5 leaves the view.
    press(chart, Qt::Key_Up);
    ASSERT_GT(chart.LeftBar, 5);
    const int leftBar = chart.LeftBar;
    press(chart, Qt::Key_Left);
    EXPECT_EQ(shownBar(chart), leftBar + chart.VisibleBars() - 1);
    EXPECT_EQ(chart.LeftBar, leftBar);
}

// The bar the crosshair was on is no place among the bars of another period or instrument.
TEST(KeyCrosshair, NewBarsStartTheKeysAsFromOff) {
    ScaledChart scaled(30, 10);
    TGP& chart = scaled.chart;
    for (int i = 0; i < 6; ++i)
        press(chart, Qt::Key_Left);
    ASSERT_EQ(shownBar(chart), 24);
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        leave(chart);
        // As a "kdata" answer replaces the bars, after an instrument switch or not.
        if (clear)
            chart.ClearChartData();
        chart.KLineData->ClearAll();
        scaled.fixture.Feed(30);
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 29);
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 28);
    }
}

// The first Left used to put the crosshair in the empty columns past the last bar, a blank info
// line, and Right walked on into them.
TEST(KeyCrosshair, BarsShortOfTheWidthStopTheKeysAtTheLastBar) {
    for (const double s : {10.0, 4.0, 1.5}) {
        SCOPED_TRACE(s);
        ScaledChart scaled(30, s);
        TGP& chart = scaled.chart;
        ASSERT_GT(chart.VisibleBars(), 30);
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 29);
        for (int i = 0; i < 3; ++i) {
            press(chart, Qt::Key_Right);
            EXPECT_EQ(shownBar(chart), 29) << i;
        }
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 28);
        // After the mouse leaves, the keys go on from there.
        leave(chart);
        press(chart, Qt::Key_Left);
        EXPECT_EQ(shownBar(chart), 27);
        EXPECT_EQ(chart.LeftBar, 0);

        // With no bars at all the first Left starts at the right end, as over a full view.
        ScaledChart full(1100, s);
        press(full.chart, Qt::Key_Left);
        chart.SetShowCursor(false);
        chart.ClearChartData();
        ASSERT_EQ(chart.KLineData->BarCount(), 0);
        press(chart, Qt::Key_Left);
        EXPECT_EQ(chart.CursorX, full.chart.CursorX);
        EXPECT_EQ(chart.CursorY, -2);
    }
}

class HistoryDay : public ChartKeys {
protected:
    void SetUp() override {
        previous = SetHistoryWindow(&window);
        window.HisChart->FsServer = QStringLiteral("127.0.0.1:9");
    }
    void TearDown() override { SetHistoryWindow(previous); }

    // Runs `action` with a modal runner that records what the history window was handed.
    int opened(const std::function<void()>& action) {
        int shown = 0;
        ScopedModalRunner runner([&](QDialog& dialog) {
            EXPECT_EQ(&dialog, &window);
            ++shown;
            return 0;
        });
        action();
        window.Timer1.stop();
        return shown;
    }

    Tflsfs window;
    Tflsfs* previous = nullptr;
};

TEST_F(HistoryDay, EnterOpensTheDayUnderTheKeyboardCrosshair) {
    chart.StkLabel = QStringLiteral("XAU");
    // Without the keyboard crosshair Enter does nothing in the K-line view.
    EXPECT_EQ(opened([&] { key(Qt::Key_Return); }), 0);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    const int bar = chart.LeftBar + chart.CursorX / 10;
    ASSERT_EQ(opened([&] { key(Qt::Key_Return); }), 1);
    // The bar the crosshair marks (the Part's formula used to name the bar five to its left).
    EXPECT_EQ(window.PendingDate, QString::number(static_cast<int>(KLineChart::DateOf(bar))));
    EXPECT_EQ(window.PendingCode, QStringLiteral("XAU"));
    const double prevClose = chart.KLineData->FindSeries(QStringLiteral("close"))
                                 ->Values.at(static_cast<size_t>(bar - 1));
    EXPECT_FLOAT_EQ(window.PendingPrevClose.toFloat(), static_cast<float>(prevClose));
    // Only the day period opens a day.
    chart.ZhouQi = TWeekStyle::wsWeek;
    EXPECT_EQ(opened([&] { key(Qt::Key_Return); }), 0);
}

TEST_F(HistoryDay, FirstBarTakesItsOpenAsThePreviousClose) {
    ASSERT_EQ(opened([&] { chart.OpenHistoryDay(0); }), 1);
    EXPECT_EQ(window.PendingPrevClose.toFloat(),
              static_cast<float>(chart.KLineData->FindSeries(QStringLiteral("open"))->Values[0]));
    EXPECT_EQ(opened([&] { chart.OpenHistoryDay(chart.KLineData->BarCount()); }), 0);
    EXPECT_EQ(opened([&] { chart.OpenHistoryDay(-1); }), 0);
}

TEST_F(HistoryDay, DoubleClickInsideADayBarOpensItsDay) {
    const int bar = 30;
    chart.Panes[0]->CursorBar = bar;
    const Tbian* close = chart.KLineData->FindSeries(QStringLiteral("close"));
    chart.Panes[0]->CursorPrice = static_cast<float>(close->Values[bar]);
    chart.MouseDownX = 10;
    EXPECT_EQ(opened([&] { chart.DoubleClick(); }), 1);
    EXPECT_EQ(chart.MouseDownX, -1);
    EXPECT_EQ(chart.TechWindows, 3); // no window was maximised
    // A price above the bar's high is no click on the bar: the windows change instead.
    chart.Panes[0]->CursorPrice = 1000;
    chart.MouseDownY = 10;
    EXPECT_EQ(opened([&] { chart.DoubleClick(); }), 0);
    EXPECT_EQ(chart.TechWindows, 1);
}

TEST_F(ChartKeys, DoubleClickMaximisesAndRestoresWindows) {
    chart.ZhouQi = TWeekStyle::wsWeek;
    chart.SetTechWindows(4);
    const QString window1 = chart.Panes[1]->GetSource();
    const QString window2 = chart.Panes[2]->GetSource();
    ASSERT_NE(window1, window2);
    const auto topOf = [&](int i) {
        int top = 0;
        for (int k = 0; k < i; ++k)
            top += chart.WindowHeights[static_cast<size_t>(k)];
        return top;
    };
    chart.MouseDownY = topOf(2) + 5;
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 2);
    EXPECT_EQ(chart.Panes[1]->GetSource(), window2);
    chart.MouseDownY = topOf(1) + 5;
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 4);
    EXPECT_EQ(chart.Panes[1]->GetSource(), window1);

    // The price window alone, then the windows back.
    chart.SetTechWindows(3);
    chart.MouseDownY = 5;
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 1);
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 3);
    // Nothing of the time-share view.
    chart.ShowFs = true;
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 3);
}

TEST_F(ChartKeys, DoubleClickOnWindowOneWithNothingSavedKeepsTheWindows) {
    chart.ZhouQi = TWeekStyle::wsWeek;
    chart.SetTechWindows(2);
    const QString window1 = chart.Panes[1]->GetSource();
    chart.MouseDownY = chart.WindowHeights[0] + 5;
    chart.DoubleClick();
    EXPECT_EQ(chart.TechWindows, 2);
    EXPECT_EQ(chart.Panes[1]->GetSource(), window1);
}

TEST_F(ChartKeys, PressSwitchesTheCrosshairAndSelectsWindows) {
    const int tabTop = KLineChart::Height - chart.TabBarHeight;
    chart.PressPostProcess(Qt::LeftButton, 100, 10);
    EXPECT_TRUE(chart.GetShowCursor());
    EXPECT_EQ(chart.CursorDrawn, 1);
    // The right button does not switch it; it selects the window under it.
    chart.PressPostProcess(Qt::RightButton, 100, chart.WindowHeights[0] + 10);
    EXPECT_TRUE(chart.GetShowCursor());
    EXPECT_EQ(chart.SelectedWindow, 1);
    EXPECT_TRUE(chart.Panes[1]->IsCurrentPane);
    EXPECT_FALSE(chart.Panes[0]->IsCurrentPane);
    // A press on the tab bar neither switches the crosshair nor selects a window.
    chart.PressPostProcess(Qt::LeftButton, 100, tabTop + 5);
    EXPECT_TRUE(chart.GetShowCursor());
    EXPECT_EQ(chart.SelectedWindow, 1);
    chart.PressPostProcess(Qt::LeftButton, 100, 10);
    EXPECT_FALSE(chart.GetShowCursor());
    EXPECT_EQ(chart.SelectedWindow, 0);
    // While a line is being drawn the press leaves the crosshair alone.
    chart.DrawMode = 1;
    chart.PressPostProcess(Qt::LeftButton, 100, 10);
    EXPECT_FALSE(chart.GetShowCursor());
}

TEST_F(ChartKeys, TimeSharePressMovesTheCurrentPane) {
    chart.ShowFs = true;
    chart.Paint();
    chart.PressPostProcess(Qt::RightButton, 100, chart.FsPriceHeight + 10);
    EXPECT_TRUE(chart.FsLowerPane->IsCurrentPane);
    EXPECT_FALSE(chart.FsPricePane->IsCurrentPane);
    chart.PressPostProcess(Qt::RightButton, 100, 10);
    EXPECT_TRUE(chart.FsPricePane->IsCurrentPane);
}

TEST(ChartBoardTabs, PressOnTheBoardTabs) {
    KLineChart fixture(60, true);
    TGP& chart = fixture.chart;
    const int y = KLineChart::Height - 5;
    const int boardLeft = KLineChart::Width - chart.BoradWidth;
    // Before the board's first paint the tab width is unknown: the press is ignored.
    chart.BoardTabWidth = 0;
    chart.PressPostProcess(Qt::LeftButton, boardLeft + 2, y);
    EXPECT_EQ(chart.BoardTab, QStringLiteral("分笔"));
    chart.Paint();
    ASSERT_GT(chart.BoardTabWidth, 0);
    chart.PressPostProcess(Qt::LeftButton, boardLeft + chart.BoardTabWidth + 2, y);
    EXPECT_EQ(chart.BoardTab, QString());
    chart.PressPostProcess(Qt::RightButton, boardLeft + 2, y);
    EXPECT_EQ(chart.BoardTab, QStringLiteral("分笔"));
    // A press on the board above the strip is no tab press.
    chart.PressPostProcess(Qt::LeftButton, boardLeft + chart.BoardTabWidth + 2, y - 30);
    EXPECT_EQ(chart.BoardTab, QStringLiteral("分笔"));
}

TEST(ChartWheel, OnlyOneNotchFiresTheEvents) {
    TGP chart;
    int up = 0;
    int down = 0;
    chart.ONMouseWheelUp = [&](TGP*) { ++up; };
    chart.ONMouseWheelDown = [&](TGP*) { ++down; };
    for (const int delta : {120, -120, 240, -240, 60, 0})
        chart.MouseWheel(delta);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(down, 1);
}

} // namespace
