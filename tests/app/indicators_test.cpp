// The indicator files a working folder ships, loaded by name into a chart over the demo market.

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include "app/workfolder.h"
#include "chart/gp.h"
#include "chart/peerchart.h"
#include "formula/tbian.h"
#include "formula/tgs.h"
#include "platform/codepage.h"

namespace {

// A chart in a prepared working folder, showing GOLD's day bars from the loopback peer.
class CatalogueChart : public PeerChartTest {
protected:
    // The base `SetUp` must run first, since it provides `chart`, `m_dir` and `m_peer`. The
    // working folder is then pointed at the loopback peer's port; an empty returned string means
    // it was prepared without error.
    void SetUp() override {
        PeerChartTest::SetUp();
        ASSERT_EQ(PrepareWorkFolder({m_dir.path(), QStringLiteral("127.0.0.1"), m_peer.Port(),
                                     false}),
                  QString());
        chart->resize(1200, 800);
        chart->SetShowFs(false);
        chart->SetZhouQi(TWeekStyle::wsDay);
        OpenQuoteItem(*chart, store().Items[static_cast<size_t>(store().IndexOfCode("GOLD"))]);
        // At least 100 day bars must arrive before anything is checked, because the range test
        // later expects more than half of each line's bars to hold computed values.
        ASSERT_TRUE(WaitFor([this] { return chart->KLineData->BarCount() >= 100; }));
        const Tbian* low = chart->KLineData->FindSeries(QStringLiteral("low"));
        const Tbian* high = chart->KLineData->FindSeries(QStringLiteral("high"));
        ASSERT_TRUE(low && high);
        // The lowest low and highest high over every loaded bar build the "near the prices" band
        // used for window-0 indicators. For example, lows down to 1000 and highs up to 2000 accept
        // values from 800 to 2400.
        m_lowest = *std::min_element(low->Values.data(), low->Values.data() + low->ValueCount);
        m_highest = *std::max_element(high->Values.data(), high->Values.data() + high->ValueCount);
    }

    // Presses and releases the left button in the middle of the tab called `name`, as a user
    // does; false when the bar has no such tab.
    bool clickTab(const QString& name) {
        // `Paint` lays out the tab bar first, so `TabWidths` matches `TabList` before the x
        // positions are summed from the left edge. With widths 40 and 60, the second tab is hit at
        // x = 40 + 30 = 70, halfway up the bar at the bottom of the widget.
        chart->Paint();
        int x = 0;
        for (int i = 0; i < chart->TabList.Count(); ++i) {
            const int width = chart->TabWidths[static_cast<size_t>(i)];
            if (chart->TabList[i] == name) {
                const QPointF at(x + width / 2, chart->height() - chart->TabBarHeight / 2);
                for (const QEvent::Type type :
                     {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    // The press reports the left button as held and the release reports no button
                    // held, as a real click does. `sendEvent` delivers each event synchronously,
                    // so the tab's action has finished when this returns.
                    QMouseEvent event(type, at, chart->mapToGlobal(at), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                       : Qt::NoButton,
                                      Qt::NoModifier);
                    QCoreApplication::sendEvent(chart.get(), &event);
                }
                return true;
            }
            x += width;
        }
        return false;
    }

    // Filled by `SetUp` from the high and low series; zero until then.
    double m_lowest = 0;
    double m_highest = 0;
};

// Names of the output lines ("syline=NAME::...") of a pane.
QStringList OutputLines(const TGS& pane) {
    // Only "syline=" records count. `mid(7)` skips those seven characters and the name ends at the
    // first "::", so "syline=K::..." gives "K". Other records of the output list are ignored.
    QStringList names;
    for (int i = 0; i < pane.OutputList.Count(); ++i) {
        const QString& record = pane.OutputList[i];
        if (record.startsWith(QStringLiteral("syline=")))
            names.append(record.mid(7).section(QStringLiteral("::"), 0, 0));
    }
    return names;
}

} // namespace

// Catalogue entries have the form "NAME=...". The expected files are each NAME plus ".wfc",
// sorted, and must equal the list the working folder ships, with no file missing and none extra.
TEST(ShippedFormulas, OneFileForEveryCatalogueIndicatorReadableInTheAnsiCodePage) {
    TGP chart;
    QStringList wanted;
    for (int i = 0; i < chart.TechCatalog.Count(); ++i)
        wanted.append(chart.TechCatalog[i].section(u'=', 0, 0) + QStringLiteral(".wfc"));
    wanted.sort();
    EXPECT_EQ(WorkFolderFormulaFiles(), wanted);

    QTemporaryDir dir;
    ASSERT_EQ(PrepareWorkFolder({dir.path(), QStringLiteral("127.0.0.1"), 4321, false}), QString());
    for (const QString& name : wanted) {
        SCOPED_TRACE(name.toStdString());
        QString text;
        // Each shipped file must decode through the ANSI code page with no U+FFFD replacement
        // character. It must also name its own indicator in either TECHNAME form and contain DRAWK
        // and "\r\n#" usage lines.
        ASSERT_TRUE(ReadAnsiFile(dir.filePath(QStringLiteral("gs/") + name), text));
        const QString techName = name.chopped(4);
        EXPECT_TRUE(text.contains(QStringLiteral("TECHNAME=") + techName) ||
                    text.contains(QStringLiteral("TECHNAME:=") + techName));
        EXPECT_TRUE(text.contains(QStringLiteral("DRAWK")));
        // Usage notes in Chinese survive the code page.
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n#")));
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    }
    // A file the user already has stays as it is.
    QFile kdj(dir.filePath(QStringLiteral("gs/KDJ.wfc")));
    ASSERT_TRUE(kdj.open(QIODevice::WriteOnly));
    kdj.write("TECHNAME=KDJ\r\nK:CLOSE;\r\n");
    kdj.close();
    ASSERT_EQ(PrepareWorkFolder({dir.path(), QStringLiteral("127.0.0.1"), 4321, false}), QString());
    ASSERT_TRUE(kdj.open(QIODevice::ReadOnly));
    EXPECT_EQ(kdj.readAll(), QByteArray("TECHNAME=KDJ\r\nK:CLOSE;\r\n"));
}

// `cases` must list the catalogue in its own order; each index is checked against the catalogue
// name before it is used. `kPrices` is a value no real bound takes and is matched by equality,
// then replaced with the price band from `SetUp`.
TEST_F(CatalogueChart, EveryIndicatorLoadsByNameRunsAndGivesValuesInItsRange) {
    // Price-window indicators draw the bars (DRAWK=TRUE) and stay in window 0; the others go to
    // window 1. Ranges bound every computed value of every output line; kPrices stands for "near
    // the prices".
    struct Case {
        const char* name;
        int window;
        double lowest, highest;
    };
    constexpr double kPrices = -1e300;
    constexpr double kWide = 1e9;
    const Case cases[] = {
        {"GMMA", 0, kPrices, kPrices}, {"MACD", 1, -100, 100},     {"KDJ", 1, -150, 250},
        {"MIKE", 0, kPrices, kPrices}, {"RSI", 1, 0, 100},         {"EXPMA", 0, kPrices, kPrices},
        {"EMV", 1, -100, 100},         {"DMI", 1, 0, 100},         {"DMA", 1, -200, 200},
        {"CR", 1, 0, 1000},            {"CCI", 1, -500, 500},      {"BTX", 1, kPrices, kPrices},
        {"BRAR", 1, 0, 1000},          {"BIAS", 1, -20, 20},       {"BBI", 0, kPrices, kPrices},
        {"ASI", 1, -kWide, kWide},     {"BOLL", 0, kPrices, kPrices}, {"FSL", 1, kPrices, kPrices},
        {"TRIX", 1, -5, 5},            {"OBV", 1, -kWide, kWide},  {"WR", 1, 0, 100},
        {"ROC", 1, -30, 30},           {"BDT", 0, kPrices, kPrices}, {"MTM", 1, -200, 200},
        {"PBX", 0, kPrices, kPrices},
    };
    ASSERT_EQ(std::size(cases), static_cast<size_t>(chart->TechCatalog.Count()));
    for (int i = 0; i < chart->TechCatalog.Count(); ++i) {
        const QString name = chart->TechCatalog[i].section(u'=', 0, 0);
        SCOPED_TRACE(name.toStdString());
        const Case& c = cases[i];
        ASSERT_EQ(name, QString::fromLatin1(c.name));
        // Window 1 is reset to a dummy formula each round, so what is checked there comes from
        // this load and not from the previous indicator.
        chart->Panes[1]->SetFormula(QStringLiteral("TECHNAME=EMPTY\r\nX:CLOSE;"));

        // Every indicator is loaded into window 0. `window` says where it must end up: price
        // indicators stay in window 0 and the others move to window 1.
        ASSERT_TRUE(chart->LoadFormulaIntoPane(chart->Panes[0].get(), name));
        TGS& pane = *chart->Panes[static_cast<size_t>(c.window)];
        // The recorded path uses a backslash and an upper-case ".WFC", even though the shipped
        // file is named with ".wfc".
        EXPECT_EQ(pane.FormulaPath, QStringLiteral("gs\\") + name + QStringLiteral(".WFC"));
        EXPECT_EQ(pane.TechName.toUpper(), name);
        ASSERT_FALSE(pane.OutputList.IsEmpty());

        const double lowest = c.lowest == kPrices ? m_lowest * 0.8 : c.lowest;
        const double highest = c.highest == kPrices ? m_highest * 1.2 : c.highest;
        const int bars = pane.BarCount();
        const QStringList lines = OutputLines(pane);
        if (name == QStringLiteral("ROC"))
            EXPECT_TRUE(lines.isEmpty()); // drawn by its PARTLINE records only
        else
            ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            // Each output series is looked up under the lower-cased line name, and it must hold
            // exactly one value per bar.
            const Tbian* series = pane.FindSeries(line.toLower());
            ASSERT_NE(series, nullptr);
            ASSERT_EQ(series->ValueCount, bars);
            int computed = 0;
            bool varies = false;
            for (int b = 0; b < bars; ++b) {
                const double v = series->Values[static_cast<size_t>(b)];
                // `MissingValue` marks bars a line does not compute, such as its warm-up bars.
                // Every other value must be finite and inside the case's bounds.
                if (v == MissingValue)
                    continue;
                ASSERT_TRUE(std::isfinite(v)) << b;
                ASSERT_GE(v, lowest) << b;
                ASSERT_LE(v, highest) << b;
                varies = varies || v != series->Values[0];
                ++computed;
            }
            // More than half of the bars must be computed, so with 100 bars at least 51. The line
            // must also not be flat.
            EXPECT_GT(computed, bars / 2);
            EXPECT_TRUE(varies);
        }
    }
}

// With window 0 selected, a tab click loads its indicator into the last window in use, so that
// pane is reset before each click.
TEST_F(CatalogueChart, EveryIndicatorTabAndTheShippedTemplatesWorkWithTheMouse) {
    // Window 0 selected: each indicator tab loads into the last window in use.
    const int last = chart->TechWindows - 1;
    ASSERT_GT(last, 0);
    const QStringList tabs = chart->TabList.Lines();
    // The bar starts with 25 tabs. The first two are skipped, and each of the remaining 23 is
    // clicked.
    ASSERT_EQ(tabs.size(), 25);
    for (const QString& name : tabs.mid(2)) {
        SCOPED_TRACE(name.toStdString());
        chart->Panes[static_cast<size_t>(last)]->SetFormula(QStringLiteral("TECHNAME=EMPTY"));
        ASSERT_TRUE(clickTab(name));
        const TGS& pane = *chart->Panes[static_cast<size_t>(last)];
        EXPECT_EQ(pane.FormulaPath, QStringLiteral("gs\\") + name + QStringLiteral(".WFC"));
        EXPECT_EQ(pane.TechName.toUpper(), name);
        EXPECT_FALSE(pane.OutputList.IsEmpty());
    }

    // Clicking 模板 replaces the tab bar with the template tabs. 均线系统 lays out four windows in the
    // `layout` order, and 布林通道 lays out three windows: BOLL, MACD and KDJ.
    ASSERT_TRUE(clickTab(QStringLiteral("模板")));
    EXPECT_EQ(chart->TabList.Lines(),
              QStringList({QStringLiteral("指标"), QStringLiteral("模板"), QStringLiteral("管理"),
                           QStringLiteral("另存"), QStringLiteral("布林通道"),
                           QStringLiteral("均线系统")}));
    ASSERT_TRUE(clickTab(QStringLiteral("均线系统")));
    ASSERT_EQ(chart->TechWindows, 4);
    const char* const layout[] = {"EXPMA", "TRIX", "OBV", "WR"};
    for (size_t w = 0; w < std::size(layout); ++w)
        EXPECT_EQ(chart->Panes[w]->FormulaPath,
                  QStringLiteral("gs\\") + QLatin1String(layout[w]) + QStringLiteral(".WFC"));
    ASSERT_TRUE(clickTab(QStringLiteral("布林通道")));
    EXPECT_EQ(chart->TechWindows, 3);
    EXPECT_EQ(chart->Panes[0]->TechName.toUpper(), QStringLiteral("BOLL"));
    EXPECT_EQ(chart->Panes[1]->TechName.toUpper(), QStringLiteral("MACD"));
    EXPECT_EQ(chart->Panes[2]->TechName.toUpper(), QStringLiteral("KDJ"));
}
