#pragma once

#include <cmath>
#include <vector>

#include <QApplication>
#include <QDate>
#include <QString>

#include "chart/gp.h"
#include "chartsupport.h"

// A chart in the K-line view over `n` day bars fed without a request (its servers are a dead
// port), with its windows run and one frame composed.
struct KLineChart {
    static constexpr int Width = 1000;
    static constexpr int Height = 600;

    explicit KLineChart(int n = 120, bool board = false) {
        chart.KLineServer = QStringLiteral("127.0.0.1:9");
        chart.FsServer = chart.KLineServer;
        chart.ShowFs = false;
        chart.ShowBoard = board;
        chart.ZhouQi = TWeekStyle::wsDay;
        chart.resize(Width, Height);
        Feed(n);
    }

    // Bars of a slow wave: date 2024-01-01 + i days as yyyymmdd, time 0.
    void Feed(int n) {
        std::vector<double> date, time, open, high, low, close, vol;
        for (int i = 0; i < n; ++i) {
            const double c = 100 + 10 * std::sin(i / 9.0);
            date.push_back(DateOf(i));
            time.push_back(0);
            open.push_back(c - 1);
            high.push_back(c + 2);
            low.push_back(c - 3);
            close.push_back(c);
            vol.push_back(1000 + i);
        }
        const auto feed = [&](const char* name, const std::vector<double>& v, bool last) {
            chart.FeedKData(QString::fromLatin1(name), v, static_cast<int>(v.size()), last);
        };
        feed("date", date, false);
        feed("time", time, false);
        feed("open", open, false);
        feed("high", high, false);
        feed("low", low, false);
        feed("vol", vol, false);
        feed("close", close, true);
        chart.Paint();
    }

    static double DateOf(int i) {
        const QDate d = QDate(2024, 1, 1).addDays(i);
        return d.year() * 10000.0 + d.month() * 100 + d.day();
    }

    TGP chart;
};
