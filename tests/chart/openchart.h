#pragma once

#include <cmath>

#include <QByteArrayList>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include "chart/gp.h"
#include "marketdata/imgss.h"

// An open chart as the quote refresh finds it: the K-line view at 1920 x 1080 with the built-in
// layout over OpenChart::Bars day bars, and a store holding its quote line and a tick log long
// enough to be served from the cache. Shared by the chart benchmark and the frame digests.
struct OpenChart {
    static constexpr int Bars = 5000;

    // The store's quote line of round `round`: the last price and the time move with it.
    static QByteArray QuoteLine(int round) {
        QByteArrayList f;
        f << "XAU"
          << "黄金"
          << "1300.5"
          << "1299.1" << QByteArray::number(1300 + round % 7) + ".5"
          << "1310.9"
          << "1290.1"
          << "0"
          << "0" << QByteArray::number(1000 + round) << "0";
        for (int k = 11; k <= 30; ++k)
            f << QByteArray::number(1300 + k) + ".25";
        f << "2013-07-16"
          << "10:15:" + QByteArray::number(10 + round % 50) << "2409";
        return f.join(',') + "\r\n";
    }

    static QString DayBars() {
        QString text = QStringLiteral("kdata\r\n");
        QDate day(1999, 1, 4);
        for (int i = 0; i < Bars; ++i, day = day.addDays(1)) {
            const double c = 1200.0 + 100.0 * std::sin(i / 40.0) + (i % 9);
            text += day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(",0,") +
                    QString::number(c - 2) + QLatin1Char(',') + QString::number(c + 5) +
                    QLatin1Char(',') + QString::number(c - 6) + QLatin1Char(',') +
                    QString::number(c) + QStringLiteral(",1000\r\n");
        }
        return text;
    }

    OpenChart() {
        QDir::setCurrent(dir.path());
        QDir().mkdir(QStringLiteral("data"));
        previous = SetStoreHost(&host);
        for (int round = 0; round < 30; ++round)
            host.DataStore().ParseQuoteList(QuoteLine(round));
        chart.resize(1920, 1080);
        chart.show();
        chart.KLineServer = QStringLiteral("127.0.0.1:9"); // the bars are fed below
        chart.StkLabel = QStringLiteral("XAU");
        chart.MarketType = QStringLiteral("2409");
        chart.ShowFs = false;
        chart.SetZhouQi(TWeekStyle::wsDay);
        chart.ParseServerData(DayBars(), chart.StkLabel);
        chart.QuotePaused = true;
    }
    ~OpenChart() {
        SetStoreHost(previous);
        QDir::setCurrent(previousDir);
    }
    OpenChart(const OpenChart&) = delete;
    OpenChart& operator=(const OpenChart&) = delete;

    QString previousDir = QDir::currentPath();
    QTemporaryDir dir;
    Timgsl host;
    Timgsl* previous = nullptr;
    TGP chart;
};
