#include "marketdata/timeshare.h"

#include <set>
#include <string_view>

#include <QList>

#include "marketdata/records.h"
#include "marketdata/textlines.h"
#include "platform/delphi.h"

namespace {

constexpr qsizetype kMaxMinuteText = 16;

// The line after its second comma (empty when it has fewer than two).
QByteArrayView afterTwoFields(QByteArrayView line) {
    const qsizetype first = line.indexOf(',');
    if (first < 0)
        return {};
    const qsizetype second = line.indexOf(',', first + 1);
    return second < 0 ? QByteArrayView() : line.sliced(second + 1);
}

// Period suffixes of the intraday history keys.
constexpr QByteArrayView kIntradayKeySuffixes[] = {"m1", "m5", "m15", "m30", "h1", "m240"};

// A bar's place in time: its date as text (before the first comma, the whole text without one)
// and its time, read up to the next comma or line end, as a number; -1 when that is no clock.
struct BarOrderKey {
    QByteArrayView Date;
    int Minute = -1;
};

BarOrderKey orderKeyOf(QByteArrayView text) {
    const qsizetype comma = text.indexOf(',');
    if (comma < 0)
        return {text};
    QByteArrayView time = text.sliced(comma + 1);
    for (qsizetype i = 0; i < time.size(); ++i) {
        if (time[i] == ',' || time[i] == '\r' || time[i] == '\n') {
            time.truncate(i);
            break;
        }
    }
    if (!IsMinuteField(time))
        return {text.first(comma)};
    return {
        text.first(comma),
        TryStrToInt(std::string_view(time.data(), static_cast<size_t>(time.size()))).value_or(-1)};
}

QByteArray minutePrefix(QByteArrayView date, int key) {
    QByteArray prefix(date.data(), date.size());
    prefix += ',' + QByteArray::number(key).rightJustified(4, '0') + ',';
    return prefix;
}

// Scans `lines` from `pos` for the grid minute `key`: an empty line ends the scan, lines of the
// minute go to `take`, a later minute ends the scan and leaves `pos` on it.
template <typename Take>
bool scanMinute(const QList<QByteArrayView>& lines, qsizetype& pos, int key, Take take) {
    for (qsizetype j = pos; j < lines.size(); ++j) {
        if (lines[j].isEmpty())
            return false;
        const int minute = MinuteOfLine(lines[j]);
        if (minute == key) {
            take(lines[j]);
        } else if (minute > key) {
            pos = j;
            return true;
        }
    }
    return false;
}

bool isBlank(QByteArrayView line) {
    return TrimBytes(line).isEmpty();
}

// A line the bar reader reads: a date, a minute and four prices; a volume that is missing or no
// number reads as 0, and fields after it are not read.
bool readsAsBar(QByteArrayView line) {
    const QList<QByteArrayView> f = SplitFields(line);
    return f.size() >= 6 && IsDateField(f[0]) && IsMinuteField(f[1]) && AllNumberFields(f, 2, 5);
}

} // namespace

bool HoldsBarLine(QByteArrayView text) {
    // Blank lines at the end are passed over by the reader and not written to the cache.
    QList<QByteArrayView> lines = SplitLines(text);
    while (!lines.isEmpty() && isBlank(lines.last()))
        lines.removeLast();
    if (lines.isEmpty() || isBlank(lines.first()))
        return false;
    bool readsBar = false;
    for (const QByteArrayView line : lines) {
        if (isBlank(line))
            continue;
        if (!readsAsBar(line))
            return false;
        readsBar = readsBar || (IsBarRecord(line) && FieldAt(line, 1) != kMidnightBarTime);
    }
    return readsBar;
}

bool HoldsTimeShareLine(QByteArrayView text) {
    const QList<QByteArrayView> lines = SplitLines(text);
    if (lines.isEmpty() || !IsTimeShareRecord(lines.first()))
        return false;
    return lines.size() > 1 || MinuteOfLine(lines.first()) != 0;
}

bool FillsTodayGrid(QByteArrayView text) {
    // Without a date the grid's filled minutes are no records: a record is a line taken whole.
    return !OpensWithTag(text) &&
           HoldsRecord(BuildTodayTimeShare(text, {}, {}).Kept, IsTimeShareRecord);
}

int MinuteOfLine(QByteArrayView line) {
    const QByteArrayView field = FieldAt(line, 1);
    if (field.size() > kMaxMinuteText)
        return -1;
    const std::optional<int> value =
        TryStrToInt(std::string_view(field.data(), static_cast<size_t>(field.size())));
    return value && *value >= 0 ? *value : -1;
}

TodayTimeShare BuildTodayTimeShare(QByteArrayView serverText, QByteArrayView minuteLog,
                                   QByteArrayView serverDate) {
    const QList<QByteArrayView> server = SplitLines(TrimBytes(serverText));
    // A record of another day would take today's place at its minute, and one of a later minute
    // would fill today's grid up to it.
    QList<QByteArrayView> log = SplitLines(minuteLog);
    log.removeIf([serverDate](QByteArrayView line) {
        return !line.isEmpty() && FieldAt(line, 0) != serverDate;
    });
    QList<QByteArray> out;
    // Lines of the minute being built, sorted, for the log's "not yet taken" test.
    std::set<QByteArray> minuteLines;
    auto append = [&](QByteArrayView line) {
        out.append(line.toByteArray());
        minuteLines.insert(out.last());
    };
    // A log line is taken unless a line of its minute already holds it. Every line starts with
    // the date and the minute, so only a line of the same minute can, and it holds the log line
    // from its start: the first sorted line not below it tells at once.
    const auto taken = [&minuteLines](QByteArrayView line) {
        const auto at = minuteLines.lower_bound(line.toByteArray());
        return at != minuteLines.end() && at->startsWith(line);
    };
    qsizetype sPos = 0;
    qsizetype mPos = 0;
    for (int hh = 0; hh < 24; ++hh) {
        if (hh == 21 || hh == 22)
            continue;
        const int lastMinute = hh == 20 ? 0 : 59;
        for (int mm = 0; mm <= lastMinute; ++mm) {
            const int key = hh * 100 + mm;
            minuteLines.clear();
            bool added = false;
            const bool laterS = scanMinute(server, sPos, key, [&](QByteArrayView line) {
                append(line);
                added = true;
            });
            const bool laterM = scanMinute(log, mPos, key, [&](QByteArrayView line) {
                if (!taken(line)) {
                    append(line);
                    added = true;
                }
            });
            if (!added && (laterS || laterM) && !out.isEmpty())
                append(QByteArray(minutePrefix(serverDate, key) + afterTwoFields(out.last())));
        }
    }

    // Runs of one minute collapse to their last line; the newest minute is still running.
    QList<QByteArrayView> kept;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (i + 1 < out.size() && MinuteOfLine(out[i]) == MinuteOfLine(out[i + 1]))
            continue;
        kept.append(out[i]);
    }
    TodayTimeShare built;
    built.Kept = JoinLines(kept);
    if (!kept.isEmpty())
        kept.removeLast();
    built.Result = JoinLines(kept);
    return built;
}

QByteArray FillDayGrid(QByteArrayView dayText) {
    const QList<QByteArrayView> lines = SplitLines(dayText);
    if (lines.isEmpty())
        return {};
    const QByteArrayView date = FieldAt(lines.first(), 0);
    QList<QByteArray> out;
    out.reserve(kFullGridMinutes);
    qsizetype pos = 0;
    for (int hh = 0; hh < 24; ++hh) {
        for (int mm = 0; mm < 60; ++mm) {
            const int key = hh * 100 + mm;
            bool matched = false;
            qsizetype j = pos;
            for (; j < lines.size(); ++j) {
                const int minute = MinuteOfLine(lines[j]);
                if (minute < 0)
                    continue;
                if (minute == key) {
                    out.append(lines[j].toByteArray());
                    matched = true;
                    ++j;
                    break;
                }
                if (minute > key)
                    break;
            }
            pos = j;
            if (!matched) {
                const QByteArrayView from = j < lines.size() ? lines[j] : lines.last();
                out.append(QByteArray(minutePrefix(date, key) + afterTwoFields(from)));
            }
        }
    }
    return JoinLines(out);
}

BarCut BarCutOfKey(QByteArrayView key) {
    for (const QByteArrayView suffix : kIntradayKeySuffixes) {
        if (key.endsWith(suffix))
            return BarCut::ByDateAndTime;
    }
    return BarCut::ByDate;
}

QByteArray MergeBars(QByteArrayView history, QByteArrayView recent, BarCut cut, bool* reaches) {
    *reaches = false;
    // A blank line is no bar: taken for one it would end the cut before everything.
    QList<QByteArrayView> lines = SplitLines(history);
    lines.removeIf(isBlank);
    QList<QByteArrayView> recentLines = SplitLines(recent);
    const bool recentHasBlanks = recentLines.removeIf(isBlank) > 0;
    const BarOrderKey first = orderKeyOf(recentLines.value(0));
    const auto before = [&first, cut](QByteArrayView line) {
        const BarOrderKey key = orderKeyOf(line);
        if (key.Date < first.Date)
            return true;
        if (cut == BarCut::ByDate || key.Date != first.Date)
            return false;
        return key.Minute >= 0 && first.Minute >= 0 && key.Minute < first.Minute;
    };
    if (lines.isEmpty() || before(lines.last()))
        return {};
    *reaches = true;
    while (!lines.isEmpty() && !before(lines.last()))
        lines.removeLast();
    QByteArray merged = JoinLines(lines);
    if (recentHasBlanks)
        merged += JoinLines(recentLines);
    else
        merged += recent;
    return merged;
}
