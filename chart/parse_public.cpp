/*
 * Parses the public service's replies by plain text search: day K-line items in brackets, minute
 * K-line objects in braces, and time-share and tick-detail items after the "data":[ marker. Each
 * reader walks a view forward one item at a time and splits items with the same helpers
 * (KLineItemElements, DataItemElements, minuteItemText) that the Holds* checks use. A check
 * therefore accepts a reply only when its first item splits the way the reader will split it.
 * BracketAhead keeps each item loop linear, and the bar readers trim to kMaxPublicBars only after
 * reading every item.
 */
#include "chart/parse_public.h"

#include "chart/parse_text.h"
#include "marketdata/records.h"
#include "platform/delphi.h"

namespace {

constexpr QByteArrayView kDataMarker = "\"data\":[";
// The marker's colon is its seventh character: the text through it is dropped.
constexpr qsizetype kDataMarkerDrop = 6;
// A tick-detail item has seven elements and a time-share item three; the checks and readers
// compare against these counts.
constexpr int kTickElements = 7;
constexpr int kTimeShareElements = 3;
// Date, open, high, low, close, volume.
constexpr int kKLineElements = 6;

// Characters from the third one up to the one before the first "]" (empty when that "]" comes
// too early or is missing).
QByteArray bracketItem(QByteArrayView body) {
    // A close at index 2 or less would leave nothing from the third character on, so "[[]" yields
    // an empty item and the readers' loops stop there.
    const qsizetype close = body.indexOf(']');
    if (close < 3)
        return {};
    return body.sliced(2, close - 2).toByteArray();
}

// The pieces the minute reader removes from an item, in this order, before splitting it.
QByteArray minuteItemText(const QByteArray& raw) {
    // Blanks go first and key names before "-" and ":", so a stamp "yyyy-mm-dd hh:nn:ss" becomes
    // the fourteen digits yyyymmddhhnnss while the other values keep only their digits.
    return RemoveAll(raw,
                     {" ", "\"", "day:", "open:", "high:", "low:", "close:", "volume:", "-", ":"});
}

// Open, high, low and close go through Number, which throws on a non-number; only the volume falls
// back to 0.
void appendBar(BarColumns& bars, const QList<QByteArray>& e, double date, double time) {
    const double open = Number(FieldOf(e, 1));
    const double high = Number(FieldOf(e, 2));
    const double low = Number(FieldOf(e, 3));
    const double close = Number(FieldOf(e, 4));
    const double vol = NumberOr(FieldOf(e, 5), 0.0);
    bars.Append(date, time, open, high, low, close, vol);
}

} // namespace

// Points after 120 belong to the afternoon, which starts at 13:00 and is shifted back 150 minutes.
// For example, m 0 gives x 30 and 930, m 120 gives x 150 and 1130, m 121 gives x 1 and 1301, and m
// 240 gives x 120 and 1500.
int MinuteToTime(int m) {
    const int pm = m > 120 ? 1 : 0;
    const int x = m + 30 - 150 * pm;
    return (9 + 4 * pm + x / 60) * 100 + x % 60;
}

// Every bar gets the same clock time; its date is element 0 with the quotes already removed.
BarColumns ReadPublicKLine(QByteArrayView text, QList<QByteArray>* lastFields) {
    BarColumns bars;
    QByteArrayView body = text;
    if (const qsizetype at = body.indexOf('['); at >= 0)
        body = body.sliced(at);
    BracketAhead ahead;
    while (ahead.In(body)) {
        const QByteArray raw = bracketItem(body);
        if (raw.trimmed().isEmpty())
            break;
        body = body.sliced(body.indexOf(']') + 1);
        // The body is moved to the next "[", so bracketItem's skip of two characters passes that
        // "[" and the opening quote of the date.
        if (const qsizetype next = body.indexOf('['); next >= 0)
            body = body.sliced(next);
        const QList<QByteArray> e = KLineItemElements(raw);
        if (lastFields != nullptr)
            *lastFields = e;
        appendBar(bars, e, Number(FieldOf(e, 0)), kPublicDayBarTime);
    }
    // All items are read and parsed first; only the newest kMaxPublicBars are kept afterwards.
    bars.KeepNewest(kMaxPublicBars);
    return bars;
}

BarColumns ReadPublicMinuteKLine(QByteArrayView text, QList<QByteArray>* lastFields) {
    BarColumns bars;
    QByteArrayView body = text;
    if (const qsizetype at = body.indexOf('['); at >= 0)
        body = body.sliced(at + 1);
    while (body.contains('{')) {
        const qsizetype open = body.indexOf('{');
        const qsizetype close = body.indexOf('}', open);
        // A "{" without a later "}" gives an empty item, which ends the loop before close is used
        // to slice.
        const QByteArray raw =
            close < 0 ? QByteArray() : body.sliced(open + 1, close - open - 1).toByteArray();
        if (raw.trimmed().isEmpty())
            break;
        body = body.sliced(close + 1);
        if (const qsizetype next = body.indexOf('{'); next >= 0)
            body = body.sliced(next);
        const QList<QByteArray> e = SplitDelimited(minuteItemText(raw));
        if (lastFields != nullptr)
            *lastFields = e;
        const QByteArray stamp = FieldOf(e, 0).toByteArray();
        // The first eight digits of the stamp are the date and the next four are hhnn; the seconds
        // are ignored.
        const double date = Number(stamp.left(8));
        const double time = Number(stamp.mid(8, 4));
        appendBar(bars, e, date, time);
    }
    bars.KeepNewest(kMaxPublicBars);
    return bars;
}

QList<QByteArray> KLineItemElements(const QByteArray& item) {
    return SplitDelimited(RemoveAll(item, {" ", "\""}));
}

QList<QByteArray> DataItemElements(const QByteArray& item) {
    return SplitDelimited(RemoveAll(item, {" "}));
}

QByteArrayView AfterDataMarker(QByteArrayView text) {
    const qsizetype at = text.indexOf(kDataMarker);
    // The offset is at + 7, just past the colon. In {"data":[[1,2,3],[4,5,6]]}, at is 1 and the
    // body starts at "[[1,2,3]", so NextDataItem first yields "1,2,3" and then, from ",[4,5,6]",
    // yields "4,5,6".
    const qsizetype drop = (at < 0 ? 0 : at + 1) + kDataMarkerDrop;
    return drop >= text.size() ? QByteArrayView() : text.sliced(drop);
}

QByteArray NextDataItem(QByteArrayView& body) {
    const QByteArray item = bracketItem(body);
    const qsizetype close = body.indexOf(']');
    // Without a "]" the body becomes empty, so the calling loop ends.
    body = close < 0 ? QByteArrayView() : body.sliced(close + 1);
    return item;
}

PublicTimeShare ReadPublicTimeShare(QByteArrayView payload, int capacity) {
    PublicTimeShare ts;
    QByteArrayView body = AfterDataMarker(payload);
    double prev = 0;
    BracketAhead ahead;
    // The capacity bound stops reading even when more items follow.
    while (ahead.In(body) && ts.Count() < capacity) {
        const QByteArray item = NextDataItem(body);
        if (item.trimmed().isEmpty())
            break;
        const QList<QByteArray> e = DataItemElements(item);
        if (e.size() < kTimeShareElements)
            break;
        const double price = Number(e[0]);
        const double cum = Number(e[1]);
        // The third element is parsed only so that a non-number throws; its value is not used.
        Number(e[2]);
        const int m = ts.Count();
        double vol = cum;
        // The first point takes its whole cumulative volume. Later points take the rise, with
        // falls clamped to 0, and prev still follows the new total: cumulative 100, 250, 240, 300
        // give 100, 150, 0, 60.
        if (m > 0) {
            vol = cum - prev;
            if (vol <= 0)
                vol = 0;
        }
        prev = cum;
        ts.Close.push_back(price);
        ts.Vol.push_back(vol);
        // The time comes from the point's position, not from the item.
        ts.Time.push_back(MinuteToTime(m));
    }
    return ts;
}

namespace {

// The first bracketed item after the "data":[ marker, its elements split as the readers split
// them; empty when the marker or the item's own brackets are missing.
QList<QByteArray> firstDataItem(QByteArrayView text) {
    const qsizetype at = text.indexOf(kDataMarker);
    if (at < 0 || OpensWithTag(text))
        return {};
    const QByteArrayView body = text.sliced(at + kDataMarker.size());
    const qsizetype close = body.indexOf(']');
    // The array must open right after the marker, and no other "[" may stand before the first "]",
    // so a nested or missing item is rejected.
    if (!body.startsWith('[') || close < 0 || body.first(close).lastIndexOf('[') != 0)
        return {};
    return DataItemElements(body.sliced(1, close - 1).toByteArray());
}

// yyyymmddhhnnss of a real day and clock, the stamp of a minute bar once its "-", ":" and blank
// are gone.
bool isMinuteStamp(QByteArrayView stamp) {
    constexpr qsizetype kStampChars = 14;
    constexpr qsizetype kDateChars = 8;
    constexpr qsizetype kClockChars = 4;
    if (stamp.size() != kStampChars || !IsDateField(stamp.first(kDateChars)))
        return false;
    // Two digits read as a minute field are 00..59, as seconds are.
    return IsMinuteField(stamp.sliced(kDateChars, kClockChars)) &&
           IsMinuteField(stamp.sliced(kDateChars + kClockChars));
}

} // namespace

bool HoldsPublicTick(QByteArrayView text) {
    const QList<QByteArray> e = firstDataItem(text);
    // Elements 0 and 1 must be numbers, and element 4, the time text PublicTickOf keeps, must be a
    // clock.
    return e.size() == kTickElements && AllNumberFields(e, 0, 1) && IsClockText(e[4]);
}

bool HoldsPublicTimeShare(QByteArrayView text) {
    const QList<QByteArray> e = firstDataItem(text);
    return e.size() == kTimeShareElements && AllNumberFields(e, 0, 2);
}

bool HoldsPublicKLine(QByteArrayView text) {
    const qsizetype at = text.indexOf('[');
    // The reader's first item starts with "[[" followed by the quote of the date.
    if (at < 0 || OpensWithTag(text) || !text.sliced(at).startsWith("[[\""))
        return false;
    const QByteArrayView body = text.sliced(at + 2);
    const qsizetype close = body.indexOf(']');
    // A "[" before the first "]" means the first element is itself nested, so the check fails.
    if (close < 0 || body.first(close).contains('['))
        return false;
    const QList<QByteArray> e = KLineItemElements(body.first(close).toByteArray());
    return e.size() >= kKLineElements && IsDateField(e[0]) && AllNumberFields(e, 1, 5);
}

bool HoldsPublicMinuteKLine(QByteArrayView text) {
    // The reader goes on to the first "{" after the "[": blanks and line breaks may stand between.
    const qsizetype at = text.indexOf('[');
    if (at < 0 || OpensWithTag(text))
        return false;
    const QByteArrayView afterBracket = text.sliced(at + 1).trimmed();
    if (!afterBracket.startsWith('{'))
        return false;
    const QByteArrayView body = afterBracket.sliced(1);
    const qsizetype close = body.indexOf('}');
    if (close < 0 || body.first(close).contains('{'))
        return false;
    const QByteArray item = body.first(close).toByteArray();
    // The keys in their order; the values as the reader takes them.
    const char* const keys[] = {"day:", "open:", "high:", "low:", "close:", "volume:"};
    // Keys are checked in order on the item with only blanks and quotes removed, before
    // minuteItemText strips "-" and ":" from the values.
    const QList<QByteArray> keyed = SplitDelimited(RemoveAll(item, {" ", "\""}));
    if (keyed.size() != kKLineElements)
        return false;
    for (int i = 0; i < kKLineElements; ++i)
        if (!keyed[i].startsWith(keys[i]))
            return false;
    const QList<QByteArray> e = SplitDelimited(minuteItemText(item));
    return e.size() == kKLineElements && isMinuteStamp(e[0]) && AllNumberFields(e, 1, 5);
}

// Element 4 is the time text, elements 0 and 1 are the price and volume, and element 6 is the
// note; the remaining elements are not read.
TickRow PublicTickOf(const QByteArray& item) {
    const QList<QByteArray> e = DataItemElements(item);
    if (e.size() < kTickElements)
        throw ConversionError("tick detail item of " + std::to_string(e.size()) + " elements");
    TickRow tick;
    tick.TimeText = e[4];
    tick.Price = Number(e[0]);
    tick.Volume = Number(e[1]);
    tick.Note = e[6];
    return tick;
}
