#pragma once

// Fixed sample data and a chart-like paint of stacked panes, shared by the screenshot program
// and the renderer benchmark.

#include <cmath>
#include <random>
#include <vector>

#include <QDate>
#include <QImage>
#include <QPainter>

#include "formula/primitives.h"
#include "formula/tgs.h"
#include "platform/rastercanvas.h"

namespace sample {

// Bars of a seeded random walk: one per day from 2023-01-03 (daily) or one per minute from
// 00:00 (minutes), time as hhmm.
struct Bars {
    std::vector<double> date, time, open, high, low, close, vol;
};

inline Bars MakeBars(int count, unsigned seed, double start, bool minutes) {
    std::mt19937 random(seed);
    std::normal_distribution<double> step(0.0, start * 0.006);
    std::uniform_real_distribution<double> spread(0.0, start * 0.004);
    std::uniform_real_distribution<double> volume(500, 5000);
    Bars b;
    double price = start;
    QDate day(2023, 1, 3);
    for (int i = 0; i < count; ++i) {
        const double open = price;
        price += step(random);
        const double close = price;
        b.open.push_back(open);
        b.close.push_back(close);
        b.high.push_back(std::max(open, close) + spread(random));
        b.low.push_back(std::min(open, close) - spread(random));
        b.vol.push_back(std::round(volume(random)));
        if (minutes) {
            b.date.push_back(20240102);
            b.time.push_back((i / 60 % 24) * 100 + i % 60);
        } else {
            b.date.push_back(day.year() * 10000 + day.month() * 100 + day.day());
            b.time.push_back(0);
            day = day.addDays(day.dayOfWeek() == 5 ? 3 : 1);
        }
    }
    return b;
}

inline void Feed(TGS& gs, const Bars& b) {
    const auto feed = [&](const char* name, const std::vector<double>& v) {
        gs.AddSeriesData(QString::fromLatin1(name), v, static_cast<int>(v.size()));
    };
    feed("date", b.date);
    feed("time", b.time);
    feed("open", b.open);
    feed("high", b.high);
    feed("low", b.low);
    feed("close", b.close);
    feed("vol", b.vol);
}

struct Slot {
    TGS* pane;
    int height;
};

// Paints the panes top to bottom into `chart` as the chart control does: each window image
// filled with the background, PlotRect.Left and Top set, Draw, then copied to its row.
inline void PaintChart(QImage& chart, const std::vector<Slot>& panes, int first, double barWidth,
                       int minuteSlots, const QString& market, std::vector<QImage>& windows) {
    windows.resize(panes.size());
    int y = 0;
    QPainter painter(&chart);
    for (size_t i = 0; i < panes.size(); ++i) {
        QImage& window = windows[i];
        if (window.size() != QSize(chart.width(), panes[i].height))
            window = QImage(chart.width(), panes[i].height, QImage::Format_RGB32);
        {
            RasterCanvas canvas(window);
            GradientFill(&canvas, Colors::Black, Colors::Black, BackStyle::wNone);
            canvas.Brush().SetColor(Colors::Black);
            panes[i].pane->PlotRect.Left = 0;
            panes[i].pane->PlotRect.Top = y;
            panes[i].pane->Draw(canvas, first, barWidth, -1, -1, minuteSlots, market);
        }
        painter.drawImage(0, y, window);
        y += panes[i].height;
    }
}

// Formulas of the sample panes.
inline const QString MaFormula = QStringLiteral("MA5:MA(CLOSE,5);\r\nMA10:MA(CLOSE,10);\r\n"
                                                "MA20:MA(CLOSE,20);\r\n");
inline const QString MacdFormula =
    QStringLiteral("TECHNAME:MACD;\r\nDIF:EMA(CLOSE,12)-EMA(CLOSE,26);\r\nDEA:EMA(DIF,9);\r\n"
                   "MACD:(DIF-DEA)*2,COLORSTICK;\r\nZ:=0;\r\n"
                   "STICKLINE(MACD>0,Z,MACD,0.6,0),COLORRED;\r\n"
                   "STICKLINE(MACD<=0,Z,MACD,0.6,0),COLORGREEN;\r\n");
inline const QString VolFormula =
    QStringLiteral("TECHNAME:VOL;\r\nVOLSTICK(VOL,OPEN,CLOSE,COLORRED,COLORCYAN);\r\n"
                   "MAVOL5:MA(VOL,5);\r\n");
inline const QString KdjFormula =
    QStringLiteral("TECHNAME:KDJ;\r\nN:=INPUT(1,100,9,9);\r\n"
                   "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;\r\n"
                   "K:SMA(RSV,3,1);\r\nD:SMA(K,3,1);\r\nJ:3*K-2*D;\r\n");

} // namespace sample
