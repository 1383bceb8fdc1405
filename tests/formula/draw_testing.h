#pragma once

// Fixture of the pane renderer tests: a pane over ten fixed bars drawn on a recording canvas.

#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include "formula/tgs.h"
#include "platform/messagesink.h"
#include "platform/recordingcanvas.h"
#include "testsupport.h"

// Bars i = 0..9: date 20240102 + i, time 0930, open 10 + i, close 10.5 + i, high 11 + i,
// low 9.5 + i; series p1 = 10 + i, p2 = 9 + i, up = 1 on every bar.
class PaneTest : public ::testing::Test {
protected:
    static constexpr int Bars = 10;

    PaneTest() : scope(&sink) {
        std::vector<double> date, time, open, close, high, low, p1, p2, up;
        for (int i = 0; i < Bars; ++i) {
            date.push_back(20240102 + i);
            time.push_back(930);
            open.push_back(10 + i);
            close.push_back(10.5 + i);
            high.push_back(11 + i);
            low.push_back(9.5 + i);
            p1.push_back(10 + i);
            p2.push_back(9 + i);
            up.push_back(1);
        }
        feed("date", date);
        feed("time", time);
        feed("open", open);
        feed("close", close);
        feed("high", high);
        feed("low", low);
        feed("p1", p1);
        feed("p2", p2);
        feed("up", up);
    }

    void feed(const char* name, const std::vector<double>& values) {
        gs.AddSeriesData(QString::fromLatin1(name), values, static_cast<int>(values.size()));
    }
    void set(const char* name, int bar, double value) {
        gs.FindVariable(QString::fromLatin1(name))->Values[static_cast<size_t>(bar)] = value;
    }

    // A K-line pane: the price pane (`main`, with the time axis strip) or an indicator pane.
    void kLinePane(bool main) {
        gs.TimeShare = false;
        gs.IsMainPane = main;
        gs.SetFrameFlags(true, main, true, false);
    }
    // Indicator pane 200 x 121 whose scale runs from 9 to 19 (p1, p2): 10 pixels per unit, row
    // of v = 114 - Trunc((v - 9) * 10), column of bar b = 10 b.
    void indicatorPane(const QStringList& records) {
        kLinePane(false);
        gs.OutputList.Clear();
        for (const QString& r : records)
            gs.OutputList.Add(r);
        gs.OutputList.Add(QStringLiteral("ployline=p1"));
        gs.OutputList.Add(QStringLiteral("ployline=p2"));
    }

    QStringList draw(int width, int height, int first = 0, double barWidth = 10, int cursorX = -1,
                     int cursorY = -1, int minuteSlots = 240,
                     const QString& market = QStringLiteral("2409")) {
        RecordingCanvas canvas(width, height);
        gs.Draw(canvas, first, barWidth, cursorX, cursorY, minuteSlots, market);
        return canvas.Log();
    }

    // Log lines that contain `needle`.
    static QStringList matching(const QStringList& log, const QString& needle) {
        return log.filter(needle);
    }
    static bool has(const QStringList& log, const QString& needle) {
        return !matching(log, needle).isEmpty();
    }
    // Texts written at row `y` in `colour`, in order.
    static QStringList texts(const QStringList& log, int y, TColor colour) {
        static const QRegularExpression re(QStringLiteral(
            R"re(^TextOut\(-?\d+,(-?\d+),"(.*)"\) font=[^,]*,\d+,(\$[0-9A-F]{6}))re"));
        QStringList found;
        for (const QString& line : log) {
            const auto m = re.match(line);
            if (m.hasMatch() && m.captured(1).toInt() == y &&
                m.captured(3) == RecordingCanvas::ColorText(colour))
                found.append(m.captured(2));
        }
        return found;
    }

    RecordingMessageSink sink;
    ScopedMessageSink scope;
    TGS gs;
};
