#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include "chart/parse_maker.h"

// Readers of the stock replies of the broker's public quote service and the two web portals.
// The replies are JSON-like texts read with plain text searches. Pure functions.

// Bars a public K-line text gives at most; the newest are kept.
constexpr int kMaxPublicBars = 3000;
// Time-share points beyond the payload line count that a public time-share text may give.
constexpr int kPublicTimeShareSlack = 1000;
// Clock time of every day, week and month bar of the broker's K-line.
constexpr double kPublicDayBarTime = 930;

// The clock time hhmm of point m of a stock time-share: 9:30 to 11:30 for m 0..120, then 13:01
// to 15:00 for m 121..240.
int MinuteToTime(int m);

// Bars of the broker's day, week or month K-line: bracketed items of a quoted yyyymmdd date,
// open, high, low, close, volume and more. A date or price that is not a number throws
// ConversionError; a bad volume counts as 0. `lastFields` receives the elements of the last item.
BarColumns ReadPublicKLine(QByteArrayView text, QList<QByteArray>* lastFields = nullptr);
// Bars of a portal's minute K-line: braced objects with day (yyyy-mm-dd hh:nn:ss), open, high,
// low, close and volume; keys quoted or not. Errors as ReadPublicKLine.
BarColumns ReadPublicMinuteKLine(QByteArrayView text, QList<QByteArray>* lastFields = nullptr);

// Points of a stock time-share: after the "data" key, bracketed items of price, cumulative
// volume and a third element. An item of fewer than 3 elements ends the reading; an element
// that is not a number throws ConversionError. At most `capacity` points are read.
struct PublicTimeShare {
    std::vector<double> Time, Close, Vol;
    int Count() const { return static_cast<int>(Close.size()); }
};
PublicTimeShare ReadPublicTimeShare(QByteArrayView payload, int capacity);

// Ticks of the broker's tick detail: after the "data" key, items of seven elements (price,
// volume, two others, time text, two others). `onTick` receives each tick as it is read; an
// item of fewer than seven elements, or a price or volume that is not a number, throws
// ConversionError after the ticks before it were given.
template <typename F> void ReadPublicTicks(QByteArrayView text, F&& onTick);

// The elements of a day K-line item as the reader takes them: blanks and double quotes removed,
// then split at commas (SplitDelimited).
QList<QByteArray> KLineItemElements(const QByteArray& item);
// The elements of a time-share or tick-detail item as the readers take them: blanks removed,
// then split at commas (SplitDelimited).
QList<QByteArray> DataItemElements(const QByteArray& item);
// The body from the first item of the "data" array on: the text up to and including the colon
// of the "data":[ marker is dropped (six characters when the marker is absent).
QByteArrayView AfterDataMarker(QByteArrayView text);
// The next bracketed item of a "data" array body that starts at "[" or ",[": the characters from
// the third one to the one before the first "]"; `body` moves past that "]". Empty at the end.
QByteArray NextDataItem(QByteArrayView& body);
// The tick of one tick-detail item (throws as ReadPublicTicks).
TickRow PublicTickOf(const QByteArray& item);
// Whether a reply is data of its reader's shape, checked on its first item split and read as the
// reader does: only such a reply replaces what a chart keeps or shows. A text that opens with a
// tag never is (OpensWithTag). A tick detail needs the "data":[ marker and a bracketed
// item of seven elements whose price and volume are numbers and whose time is hh:mm:ss.
bool HoldsPublicTick(QByteArrayView text);
// A time-share: the "data":[ marker and a bracketed item of three numbers.
bool HoldsPublicTimeShare(QByteArrayView text);
// A day, week or month K-line: an array whose first item is bracketed: a quoted yyyymmdd date,
// then open, high, low, close and volume as numbers, and maybe more elements.
bool HoldsPublicKLine(QByteArrayView text);
// A portal's minute K-line: an array whose first item is a braced object of day (a real date and
// clock written yyyy-mm-dd hh:nn:ss), open, high, low, close and volume, the last five numbers.
bool HoldsPublicMinuteKLine(QByteArrayView text);

// Whether a view that only moves forward through one text still has a "[" ahead. It remembers
// where the next one stands, so a pass over a text whose items lack their "[" stays linear.
class BracketAhead {
public:
    bool In(QByteArrayView body) {
        if (body.isEmpty())
            return false;
        const char* const end = body.data() + body.size();
        if (m_next == nullptr || m_next < body.data() || m_end != end) {
            const qsizetype at = body.indexOf('[');
            m_next = at < 0 ? end : body.data() + at;
            m_end = end;
        }
        return m_next != end;
    }

private:
    const char* m_next = nullptr;
    const char* m_end = nullptr;
};

template <typename F> void ReadPublicTicks(QByteArrayView text, F&& onTick) {
    QByteArrayView body = AfterDataMarker(text);
    BracketAhead ahead;
    while (ahead.In(body)) {
        const QByteArray item = NextDataItem(body);
        if (item.trimmed().isEmpty())
            break;
        onTick(PublicTickOf(item));
    }
}
