// Malformed server answers through every parser: nothing may crash, and nothing may be written
// outside the folder "data".
#include "support.h"

#include <random>

#include "marketdata/asyncget.h"
#include "marketdata/gzip.h"
#include "marketdata/textlines.h"
#include "marketdata/timeshare.h"

namespace {

// The fixed seed in m_random makes every run draw the same noise, so a crash found here repeats on
// the next run.
class Fuzz : public WorkFolder {
protected:
    // A line made of pieces of valid lines, blanks, huge numbers, separators and binary bytes.
    QByteArray noiseLine() {
        // The pieces mix valid codes and market types with out-of-range times, extreme or
        // non-numeric numbers, path parts, line breaks inside a line and two raw byte runs. The
        // byte runs are built with explicit lengths so that their zero byte is kept.
        static const QByteArrayList pieces = {"GOLD",
                                              "AuTD",
                                              "2409",
                                              "2407",
                                              "24",
                                              "0",
                                              "",
                                              " ",
                                              ",",
                                              ",,",
                                              ":",
                                              "::",
                                              "10:15:30",
                                              "99:99:99",
                                              "-1:-5:00",
                                              "1e308",
                                              "-1e308",
                                              "99999999999999999999",
                                              "nan",
                                              "inf",
                                              "2013-07-16",
                                              "[@o]",
                                              "\r",
                                              "\n",
                                              "\r\n",
                                              "..",
                                              "../",
                                              "/",
                                              "?",
                                              "%2F",
                                              "现货黄金",
                                              "0930",
                                              "2400",
                                              "-",
                                              "fs?date=",
                                              QByteArray("\x00\xff\xfe", 3),
                                              QByteArray("\x1f\x8b\x08\x00", 4)};
        QByteArray line;
        // The piece count runs from 0 to 60, so an empty line is one of the possible results.
        const int n = std::uniform_int_distribution<int>(0, 60)(m_random);
        for (int i = 0; i < n; ++i) {
            // One draw in ten appends a single random byte with no comma after it. Every other
            // draw appends a piece and then a comma, so "GOLD" followed by ",," gives "GOLD,,,,".
            if (std::uniform_int_distribution<int>(0, 9)(m_random) == 0) {
                line += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(m_random));
            } else {
                line += pieces[std::uniform_int_distribution<int>(
                    0, static_cast<int>(pieces.size()) - 1)(m_random)];
                line += ',';
            }
        }
        return line;
    }
    QByteArray noiseText(int maxLines) {
        QByteArray text;
        // The count of CRLF endings runs from 0 to maxLines, but pieces can carry their own line
        // breaks, so a parser may see more lines than that.
        const int n = std::uniform_int_distribution<int>(0, maxLines)(m_random);
        for (int i = 0; i < n; ++i)
            text += noiseLine() + "\r\n";
        return text;
    }
    // A valid quote line with one field replaced by noise.
    QByteArray damagedQuote(int i) {
        // The base is a valid quote line for code C<i>. Its market type alternates between "2409"
        // for odd i and "24" for even i.
        QList<QByteArray> f =
            QuoteLineOf("C" + QByteArray::number(i), "1.5", "10:15:30", i % 2 ? "2409" : "24")
                .split(',');
        const int at =
            std::uniform_int_distribution<int>(0, static_cast<int>(f.size()) - 1)(m_random);
        // The noise is cut to 20 bytes but can still hold commas, so the rejoined line can have
        // more fields than the valid one.
        f[at] = noiseLine().left(20);
        // In one case of five, the field list is also cut or padded with empty fields to a length
        // from 0 to 40.
        if (std::uniform_int_distribution<int>(0, 4)(m_random) == 0)
            f.resize(std::uniform_int_distribution<int>(0, 40)(m_random));
        return f.join(',');
    }

    std::mt19937 m_random{20130716};
};

} // namespace

TEST_F(Fuzz, MalformedAnswersNeitherCrashNorWriteOutsideData) {
    Tcpdata store;
    // Nobody listens on port 1: builders that ask a server get a quick failure.
    store.ListServer = store.DataServer = QStringLiteral("127.0.0.1:1");
    store.TickListTimeout = store.DayTimeShareTimeout = 1;
    for (int round = 0; round < 60; ++round) {
        QByteArray list;
        for (int i = 0; i < 40; ++i)
            list += (i % 3 == 0 ? noiseLine() : damagedQuote(i)) + "\r\n";
        store.ParseQuoteList(list);
        // A second list of pure noise replaces the first, so the parser must also cope with
        // replacing whatever items the first list produced.
        store.ParseQuoteList(noiseText(30));

        // ItemCount is whatever the parses accepted and may be zero. Each accepted item gets a
        // noisy minute-log cache and a noisy time share for today.
        for (int i = 0; i < store.ItemCount; ++i) {
            store.WriteItemCache(i, kMinuteLogFile, noiseText(10));
            store.Items[i].TodayTimeShare = noiseText(20);
        }
        // The codes include an empty code, a lone separator, a pair joined by "-" and a code the
        // list may not hold.
        for (const char* code : {"C1", "C2", "GOLD", "", "-", "C1-C2"}) {
            const QString c = QString::fromUtf8(code);
            store.GetQuoteLines(c + QLatin1Char(','));
            store.GetTodayTimeShare(c);
            store.MergeHistory(c, c + QStringLiteral("d1"), QString::fromUtf8(noiseText(5)));
            store.GetSpreadQuote(c, QStringLiteral("C2"), QStringLiteral("-"));
        }
        // The same noisy text goes through each free parser in turn.
        const QByteArray text = noiseText(50);
        BuildTodayTimeShare(text, noiseText(20), "20130716");
        FillDayGrid(text);
        bool reaches = false;
        for (const BarCut cut : {BarCut::ByDate, BarCut::ByDateAndTime})
            MergeBars(noiseText(20), text, cut, &reaches);
        DecodeReplyBody(text);
        // The second call gets a compressed member cut to a little over half its length. For an
        // empty text, the cut keeps 10 bytes.
        DecodeReplyBody(GzipMember(text).left(text.size() / 2 + 10));

        // Replies with hostile addresses and bodies.
        AsyncReply reply;
        reply.Ok = true;
        reply.Body = noiseText(10);
        // Each address aims the successful reply, with its noisy body, at a different handler. The
        // addresses include plain and encoded parent-folder parts.
        for (const char* url :
             {"http://h/C1/../../../x?date=1", "http://h/C1/C1fs?date=1",
              "http://h/C2/%2e%2e%2fx?date=1", "http://h/listgjs", "http://h/C1/C1d1"}) {
            reply.Request = SplitRequestUrl(QString::fromUtf8(url));
            store.ResponseReceived(reply);
        }
    }
    // Tick lists and past days, which may ask the (absent) server.
    store.ParseQuoteList(QuoteLineOf("C1", "1", "10:15:30", "2409") + "\r\n");
    store.WriteItemCache(0, kTickLogFile, noiseText(15));
    store.GetTickList(QStringLiteral("C1"));
    // Noise goes into the cache slot one past kFirstDayFile before GetTimeShare asks for day 3.
    store.WriteItemCache(0, kFirstDayFile + 1, noiseText(30));
    store.GetTimeShare(QStringLiteral("C1"), 3);

    // Every file under the work folder must lie in data/. The second check keeps the test from
    // passing when nothing was written at all.
    for (const QString& file : AllFiles())
        EXPECT_TRUE(file.startsWith(QStringLiteral("data/"))) << file.toStdString();
    EXPECT_FALSE(AllFiles().isEmpty());
}
