// The answer reader over byte fixtures: every answer gives the same result however its bytes
// are split into reads.
#include <gtest/gtest.h>

#include <random>

#include "marketdata/httpexchange.h"

namespace {

using State = HttpAnswerReader::State;

// A head of exactly `size` bytes with the blank line that ends it; `lf` ends its lines with bare
// line feeds.
QByteArray headOf(qsizetype size, const QByteArray& fields, bool lf = false) {
    const QByteArray end = lf ? "\n" : "\r\n";
    QByteArray head = "HTTP/1.1 200 OK" + end + fields;
    const QByteArray pad = "X-Pad: ";
    const qsizetype fill = size - head.size() - pad.size() - 2 * end.size();
    return head + pad + QByteArray(fill, 'p') + end + end;
}

// A chunked body whose first chunk-size line, without its CR LF, is `size` bytes long (an
// extension pads it).
QByteArray chunkLineOf(qsizetype size) {
    return "2;x=" + QByteArray(size - 4, 'e') + "\r\nok\r\n0\r\n\r\n";
}

// A trailer block of exactly `size` bytes with its blank line.
QByteArray trailerOf(qsizetype size) {
    return "T: " + QByteArray(size - 7, 't') + "\r\n\r\n";
}

// Feeds `bytes` in pieces of random sizes from 1 to `largest`.
void feedInPieces(HttpAnswerReader& reader, const QByteArray& bytes, std::mt19937& random,
                  qsizetype largest) {
    std::uniform_int_distribution<qsizetype> size(1, largest);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype n = std::min(size(random), bytes.size() - at);
        reader.Feed(bytes.mid(at, n));
        at += n;
    }
}

} // namespace

TEST(HttpAnswerReader, ReadsEachAnswerAlikeWholeByteByByteOrInRandomPieces) {
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool closed; // the connection closes after the bytes
        State state;
        int status;
        QByteArray body;
        QByteArray folded = {}; // the X-Folded field as read
    } cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nDate: x\r\n\r\nGOLD,", false,
         State::Done, 200, "GOLD,"},
        {"sized, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nGOLD", true,
         State::Broken, 200, "GOLD"},
        // Planted faults that took the bytes after a sized body, or left an empty sized body
        // waiting for the close, used to pass every test.
        {"bytes after a sized body", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nGOLDSILVER",
         false, State::Done, 200, "GOLD"},
        {"empty sized body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, State::Done,
         200, ""},
        {"chunked with trailer", chunked + "4;x=1\r\nGOLD\r\na\r\n,SILVER,12\r\n0\r\nT: 1\r\n\r\n",
         false, State::Done, 200, "GOLD,SILVER,12"},
        {"chunked, cut short", chunked + "4\r\nGO", true, State::Broken, 200, "GO"},
        {"bad chunk size", chunked + "zz\r\n", false, State::Broken, 200, ""},
        {"to the close", "HTTP/1.0 200 OK\r\n\r\nGOLD,1", true, State::Done, 200, "GOLD,1"},
        {"interim answer first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 No\r\nContent-Length: 2\r\n\r\nno", false,
         State::Done, 404, "no"},
        // Heads ended by bare line feeds used to wait for a CR LF CR LF that never came.
        {"bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Done, 200,
         "ok"},
        {"blank line of a bare line feed", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\nok", false,
         State::Done, 200, "ok"},
        {"no body", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Done, 204, ""},
        {"not http", "SSH-2.0-x\r\n\r\n", false, State::Broken, 0, ""},
        {"closed before a head", "HTTP/1.1 200", true, State::Broken, 0, ""},

        // Lengths that differ used to give the first length's 5 bytes as the whole body.
        {"two lengths that differ",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 13\r\n\r\nGOLD,SILVER,1", false,
         State::Broken, 200, ""},
        // A line that starts with a blank belongs to the field before, the fold read as one
        // space. Such answers used to be refused (and, before that, cut at the folded length).
        {"a length folded into the field before",
         "HTTP/1.1 200 OK\r\nX-Folded: first\r\n Content-Length: 5\r\n\r\nGOLD,SILVER", true,
         State::Done, 200, "GOLD,SILVER", "first Content-Length: 5"},
        {"a length folded into the field before, and one of the answer's own",
         "HTTP/1.1 200 OK\r\nX-Folded: first\r\n Content-Length: 5\r\nContent-Length: 11\r\n\r\n"
         "GOLD,SILVER",
         false, State::Done, 200, "GOLD,SILVER", "first Content-Length: 5"},
        {"a fold by a tab",
         "HTTP/1.1 200 OK\r\nX-Folded: first\r\n\tsecond\r\nContent-Length: 4\r\n\r\nGOLD", false,
         State::Done, 200, "GOLD", "first second"},
        {"folds one after another, by bare line feeds",
         "HTTP/1.1 200 OK\nX-Folded: a \n  b\n\t\tc\nContent-Length: 2\n\nok", false, State::Done,
         200, "ok", "a b c"},
        {"a length whose folded value is not one number",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n 6\r\n\r\nGOLD,SILVER", true, State::Broken, 200,
         ""},
        {"a fold before any field",
         "HTTP/1.1 200 OK\r\n X-Folded: a\r\nContent-Length: 2\r\n\r\nok", false, State::Broken,
         200, ""},
        {"an empty length, as none", "HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\nGOLD", true,
         State::Done, 200, "GOLD"},
        {"equal lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\nGOLD,",
         false, State::Done, 200, "GOLD,"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\nGOLD\r\n0\r\n\r\n",
         false, State::Done, 200, "GOLD"},
        // Only the first Transfer-Encoding field was read: a body chunked by the second one was
        // taken to the close with its chunk sizes in it.
        {"chunked named in a second field",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Done, 200, "GOLD"},
        // A chunked named again right after itself (a proxy repeating the field) is one
        // chunked; these were refused as chunked before another coding.
        {"chunked twice in one field",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, chunked\r\n\r\n4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Done, 200, "GOLD"},
        {"chunked in two fields",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Done, 200, "GOLD"},
        {"gzip, then chunked twice",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked,\r\n Chunked\r\n\r\n"
         "4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Done, 200, "GOLD"},
        {"chunked, gzip, chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip, chunked\r\n\r\n"
         "4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Broken, 200, ""},
        {"chunked, then identity and chunked in a second field",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: identity, chunked"
         "\r\n\r\n4\r\nGOLD\r\n0\r\n\r\n",
         true, State::Broken, 200, ""},
        // identity names no framing: the length still ends the body.
        {"identity with a length",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 4\r\n\r\nGOLDSILVER",
         false, State::Done, 200, "GOLD"},
        {"chunked in capitals after gzip",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: GZIP, Chunked\r\n\r\n4\r\nGOLD\r\n0\r\n\r\n", true,
         State::Done, 200, "GOLD"},
        // Chunked before another coding, and a transfer coding neither client undoes, were read
        // as chunks and the packed bytes given as the body.
        {"chunked before another coding",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n4\r\nGOLD\r\n0\r\n\r\n", true,
         State::Broken, 200, ""},
        {"a transfer coding neither client undoes",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: br, chunked\r\n\r\n4\r\nGOLD\r\n0\r\n\r\n", true,
         State::Broken, 200, ""},

        // A chunk size is hex digits alone: "-0" ended the body in its middle (5 of 13 bytes),
        // "+5" and "0x5" were read as sizes.
        {"a chunk size -0 in the middle",
         chunked + "5\r\nGOLD,\r\n-0\r\n\r\n8\r\nSILVER,1\r\n0\r\n\r\n", false, State::Broken, 200,
         "GOLD,"},
        {"a chunk size +5", chunked + "+5\r\nGOLD,\r\n0\r\n\r\n", false, State::Broken, 200, ""},
        {"a chunk size 0x5", chunked + "0x5\r\nGOLD,\r\n0\r\n\r\n", false, State::Broken, 200, ""},
        {"an empty chunk size", chunked + "\r\nGOLD,\r\n0\r\n\r\n", false, State::Broken, 200, ""},
        {"hex digits of either case, a blank before an extension",
         chunked + "A ;x\r\nGOLD,SILVE\r\nb\r\nR,1,2,3,4,5\r\n0\r\n\r\n", false, State::Done, 200,
         "GOLD,SILVER,1,2,3,4,5"},

        // The body limit is known at the head or at the chunk's size line: nothing is read.
        {"length past the body limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kMaxHttpBody + 1) +
             "\r\n\r\nGOLD",
         false, State::Broken, 200, ""},
        {"length at the body limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(kMaxHttpBody) + "\r\n\r\nGOLD",
         false, State::Reading, 200, "GOLD"},
        {"chunks past the body limit",
         chunked + "4\r\nGOLD\r\n" + QByteArray::number(kMaxHttpBody - 3, 16) + "\r\nSILVER", false,
         State::Broken, 200, ""},
        {"chunks at the body limit",
         chunked + "4\r\nGOLD\r\n" + QByteArray::number(kMaxHttpBody - 4, 16) + "\r\nSILVER", false,
         State::Reading, 200, "GOLDSILVER"},

        // The head and chunk-size limits used to hold only while the head's blank line (or the
        // line's CR LF) had not come: an answer over them was Done when it came in one read and
        // Broken when it came in pieces, and one just under the line limit the other way round.
        {"head at its limit", headOf(kMaxHttpHead, "Content-Length: 2\r\n") + "ok", false,
         State::Done, 200, "ok"},
        {"head past its limit", headOf(kMaxHttpHead + 1, "Content-Length: 2\r\n") + "ok", false,
         State::Broken, 0, ""},
        {"head of bare line feeds at its limit",
         headOf(kMaxHttpHead, "Content-Length: 2\n", true) + "ok", false, State::Done, 200, "ok"},
        {"head of bare line feeds past its limit",
         headOf(kMaxHttpHead + 1, "Content-Length: 2\n", true) + "ok", false, State::Broken, 0, ""},
        {"folded head at its limit",
         headOf(kMaxHttpHead, "X-Folded: a\r\n b\r\nContent-Length: 2\r\n") + "ok", false,
         State::Done, 200, "ok", "a b"},
        {"folded head past its limit",
         headOf(kMaxHttpHead + 1, "X-Folded: a\r\n b\r\nContent-Length: 2\r\n") + "ok", false,
         State::Broken, 0, ""},
        {"interim head past the limit",
         headOf(kMaxHttpHead + 1, {}).replace("200 OK", "100 Go") + "HTTP/1.1 200 OK\r\n\r\n", true,
         State::Broken, 0, ""},
        {"chunk-size line at its limit", chunked + chunkLineOf(kMaxHttpChunkLine), false,
         State::Done, 200, "ok"},
        {"chunk-size line past its limit", chunked + chunkLineOf(kMaxHttpChunkLine + 1), false,
         State::Broken, 200, ""},
        {"trailer at the head limit", chunked + "2\r\nok\r\n0\r\n" + trailerOf(kMaxHttpHead), false,
         State::Done, 200, "ok"},
        {"trailer past the head limit", chunked + "2\r\nok\r\n0\r\n" + trailerOf(kMaxHttpHead + 1),
         false, State::Broken, 200, ""},
    };
    std::mt19937 random(27);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpAnswerReader whole;
        HttpAnswerReader bytewise;
        HttpAnswerReader small;
        HttpAnswerReader large;
        whole.Feed(c.bytes);
        for (const char b : c.bytes)
            bytewise.Feed(QByteArray(1, b));
        feedInPieces(small, c.bytes, random, 7);
        feedInPieces(large, c.bytes, random, 3000);
        for (HttpAnswerReader* reader : {&whole, &bytewise, &small, &large}) {
            if (c.closed)
                reader->Close();
            EXPECT_EQ(reader->state(), c.state);
            EXPECT_EQ(reader->Answer().Status, c.status);
            EXPECT_EQ(reader->Answer().Body, c.body);
            EXPECT_EQ(reader->Answer().Header("X-Folded"), c.folded);
        }
    }
    HttpAnswerReader reader;
    reader.Feed("HTTP/1.1 200 OK\r\ndate: Fri\r\nDATE: Sat\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(reader.Answer().Header("Date"), QByteArray("Fri"));
    EXPECT_EQ(reader.Answer().HeaderList("Date"), QByteArray("Fri, Sat"));
    EXPECT_TRUE(reader.Answer().Header("Server").isEmpty());
    // The codings left on the body: the content codings, then the transfer ones but chunked.
    for (const QByteArray transfer :
         {"gzip,\r\n chunked", "gzip, chunked\r\nTransfer-Encoding: chunked"}) {
        SCOPED_TRACE(transfer.constData());
        HttpAnswerReader coded;
        coded.Feed("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nTransfer-Encoding: " +
                   transfer + "\r\n\r\n0\r\n\r\n");
        EXPECT_EQ(coded.state(), State::Done);
        EXPECT_EQ(coded.Answer().Codings(), QByteArray("deflate, gzip"));
    }
}

TEST(HttpAnswerReader, ABodyToTheClosePastTheLimitBreaksAndIsReleased) {
    // Such a body used to grow until the allocation failed and ended the terminal.
    const QByteArray block(1024 * 1024, 'x');
    for (const qsizetype extra : {0, 1}) {
        SCOPED_TRACE(extra);
        HttpAnswerReader reader;
        reader.Feed("HTTP/1.1 200 OK\r\n\r\n");
        for (qint64 sent = 0; sent < kMaxHttpBody; sent += block.size())
            reader.Feed(block);
        reader.Feed(QByteArray(extra, 'y'));
        if (extra == 0) {
            EXPECT_EQ(reader.Close(), State::Done);
            EXPECT_EQ(reader.Answer().Body.size(), kMaxHttpBody);
        } else {
            EXPECT_EQ(reader.state(), State::Broken);
            EXPECT_TRUE(reader.Answer().Body.isNull());
        }
    }
}
