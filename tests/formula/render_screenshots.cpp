// Renders sample charts from fixed data into PNG files for a person to look at: a K-line chart
// with moving averages, MACD sticks and volume, and two time-share charts.
// Usage: render_screenshots [output folder]; the default is the program's own folder.
#include <cstdio>
#include <memory>

#include <QDir>
#include <QGuiApplication>

#include "formula/tgs.h"
#include "platform/delphi.h"
#include "sample_chart.h"

namespace {

// Prints "wrote" or "FAILED" with the path and returns the result, so main can combine the results
// of every chart.
bool save(const QImage& image, const QDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

bool kLineChart(const QDir& dir, bool fancy, const char* name) {
    constexpr int Width = 1000;
    constexpr double BarWidth = 8;
    TGS price;
    // There are 300 daily bars from seed 11, starting at 1800; fancy switches ShowBar3d and High
    // on every pane.
    sample::Feed(price, sample::MakeBars(300, 11, 1800, false));
    price.TimeShare = false;
    price.IsMainPane = true;
    price.ZhouQi = 7;
    price.ShowBar3d = fancy;
    price.High = fancy;
    price.SetFrameFlags(true, false, true, false);
    price.SetFormula(sample::MaFormula);
    // Installing a formula clears the captions.
    price.StkName = QStringLiteral("黄金");
    price.Week = QStringLiteral("日线");

    // Both lower panes share price's data, so their formulas read its bars.
    TGS macd(&price);
    TGS volume(&price);
    for (TGS* pane : {&macd, &volume}) {
        pane->TimeShare = false;
        pane->ZhouQi = 7;
        pane->ShowBar3d = fancy;
        pane->High = fancy;
    }
    macd.SetFrameFlags(true, false, true, false);
    macd.SetFormula(sample::MacdFormula);
    volume.SetFrameFlags(true, true, true, false);
    volume.SetFormula(sample::VolFormula);
    macd.IsCurrentPane = true;

    // The bars that fit 1000 pixels less 40 at 8 pixels each: 960/8 = 120. The first bar drawn is
    // then 300-120 = 180, which shows the last 120 bars.
    const int visible = Trunc((Width - 40) / BarWidth);
    QImage chart(Width, 600, QImage::Format_RGB32);
    std::vector<QImage> windows;
    // The pane heights 330+140+130 add up to the chart's 600 rows.
    sample::PaintChart(chart, {{&price, 330}, {&macd, 140}, {&volume, 130}}, 300 - visible,
                       BarWidth, 240, QStringLiteral("2409"), windows);
    return save(chart, dir, name);
}

bool timeShareChart(const QDir& dir, const QString& market, int minutes, int minuteSlots,
                    const char* name) {
    TGS price;
    const sample::Bars bars = sample::MakeBars(minutes, 5, 390, true);
    sample::Feed(price, bars);
    price.IsMainPane = true;
    // The first bar's open serves as the previous close for the time-share panes.
    price.PrevClose = bars.open.front();
    price.SetFrameFlags(true, false, true, true);
    price.SetFormula(QStringLiteral("P:CLOSE,COLORWHITE;\r\nA:MA(CLOSE,30),COLORYELLOW;\r\n"));
    price.StkName = QStringLiteral("白银");
    TGS lower(&price);
    lower.SetFrameFlags(false, true, true, true);
    lower.SetFormula(QStringLiteral("VOLSTICK(VOL,OPEN,CLOSE,COLORRED,COLORGREEN);\r\n"));
    QImage chart(800, 400, QImage::Format_RGB32);
    std::vector<QImage> windows;
    // This chart starts at bar 0 with a bar width of 1; minuteSlots is passed as the slot count.
    sample::PaintChart(chart, {{&price, 280}, {&lower, 120}}, 0, 1, minuteSlots, market, windows);
    return save(chart, dir, name);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The first argument is decoded from the local 8-bit encoding; without one, the program's own
    // folder is used.
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : app.applicationDirPath());
    bool ok = kLineChart(dir, false, "kline_chart.png");
    // The call stands before `&& ok`, so every chart is still written after an earlier one fails.
    ok = kLineChart(dir, true, "kline_chart_3d.png") && ok;
    ok = timeShareChart(dir, QStringLiteral("2409"), 600, 1440, "timeshare_chart.png") && ok;
    ok = timeShareChart(dir, QStringLiteral("0904"), 200, 240, "timeshare_stock_chart.png") && ok;
    // Exits with 1 if any image failed to save.
    return ok ? 0 : 1;
}
