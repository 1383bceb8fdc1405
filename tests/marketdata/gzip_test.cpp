#include <gtest/gtest.h>

#include <QStringBuilder>

#include <zlib.h>

#include "marketdata/gzip.h"
#include "peer.h"

namespace {

QByteArray bytes(const std::string& s) {
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

const QByteArray kText = "GOLD,现货黄金,1285.50\r\nSILVER,现货白银,19.62\r\n";

// zlib's own gzip wrapper, independent of the decoder under test.
QByteArray packed() {
    return bytes(peer::Gzip(kText.toStdString()));
}

QByteArray withHeaderFields() {
    // FEXTRA, FNAME and FCOMMENT present: the deflate data starts after them.
    QByteArray p = packed();
    QByteArray head = p.left(10);
    head[3] = 0x04 | 0x08 | 0x10;
    head += QByteArray("\x03\x00xyz", 5);
    head += QByteArray("name.txt\0", 9);
    head += QByteArray("comment\0", 8);
    return head + p.mid(10);
}

QByteArray flip(QByteArray p, qsizetype fromEnd) {
    p[p.size() - fromEnd] = static_cast<char>(p[p.size() - fromEnd] ^ 0x01);
    return p;
}

} // namespace

TEST(Gzip, DecodesIntactMembersAndRejectsDamagedOnes) {
    struct Case {
        const char* name;
        QByteArray input;
        bool decodes;
    };
    const Case cases[] = {
        {"plain member", packed(), true},
        {"header with extra, name and comment", withHeaderFields(), true},
        {"bytes after the member are ignored", packed() + "trailing", true},
        {"our own packer", GzipMember(kText), true},
        {"empty content", bytes(peer::Gzip("")), true},
        {"wrong CRC", flip(packed(), 8), false},
        {"wrong length", flip(packed(), 4), false},
        {"truncated deflate data", packed().left(packed().size() - 12), false},
        {"trailer missing", packed().left(packed().size() - 8), false},
        {"reserved flag set",
         [] {
             QByteArray p = packed();
             p[3] = 0x20;
             return p;
         }(),
         false},
        {"not deflate",
         [] {
             QByteArray p = packed();
             p[2] = 7;
             return p;
         }(),
         false},
        {"magic only", QByteArray("\x1f\x8b", 2), false},
        {"plain text", kText, false},
        {"first signature byte only", QByteArray("\x1f") + kText, false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = GunzipMember(c.input);
        EXPECT_EQ(out.has_value(), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(*out, c.name == std::string("empty content") ? QByteArray() : kText);
        }
        // The reply rule: decoded when possible; a body that is not gzip at all as received; one
        // that starts like gzip but does not unpack is no answer (it used to come back raw, and
        // its bytes replaced good caches).
        const std::optional<QByteArray> expected =
            c.decodes ? out
                      : (c.input.startsWith("\x1f\x8b") ? std::nullopt : std::optional(c.input));
        EXPECT_EQ(DecodeReplyBody(c.input), expected);
    }
}

TEST(Gzip, LargeBodyRoundTrips) {
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += "EURUSD,1.3042,1.3050,1.3030," + QByteArray::number(i) + "\r\n";
    EXPECT_EQ(GunzipMember(GzipMember(big)).value_or(QByteArray()), big);
}

namespace {

// zlib's own deflate, wrapped (windowBits 15) or raw (-15); `copies` packs the data that many
// times over, so a stream can unpack far larger than it is.
QByteArray deflated(const QByteArray& data, int windowBits, int copies = 1) {
    z_stream zs{};
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    QByteArray buffer(64 * 1024, '\0');
    for (int i = 0; i < copies; ++i) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs.avail_in = static_cast<uInt>(data.size());
        const int flush = i + 1 == copies ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zs.avail_out = static_cast<uInt>(buffer.size());
            rc = deflate(&zs, flush);
            out.append(buffer.constData(), buffer.size() - static_cast<qsizetype>(zs.avail_out));
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&zs);
    return out;
}

} // namespace

TEST(ReplyCodings, EachNamedCodingIsUndoneAndAnyOtherIsNoAnswer) {
    // "deflate" answers used to come back packed (32 bytes for 1,300) as if they were the text.
    QByteArray text;
    while (text.size() < 1300)
        text += "GOLD,现货黄金,1285.50\r\n";
    const QByteArray wrapped = deflated(text, MAX_WBITS);
    const QByteArray raw = deflated(text, -MAX_WBITS);
    const QByteArray gzip = bytes(peer::Gzip(text.toStdString()));
    QByteArray tabbed;
    while (tabbed.size() < 1300)
        tabbed += "GOLD\t现货黄金\t1285.50\r\n";
    const QByteArray tail = "SILVER,现货白银,19.62\r\n";
    const QByteArray gzipTail = bytes(peer::Gzip(tail.toStdString()));
    const std::optional<QByteArray> none;
    const struct {
        const char* name;
        QByteArray body;
        const char* coding;
        std::optional<QByteArray> decoded;
    } cases[] = {
        {"deflate, zlib-wrapped", wrapped, "deflate", text},
        {"deflate, raw", raw, "deflate", text},
        {"deflate, named loosely", wrapped, " Deflate ", text},
        {"deflate, damaged", flip(wrapped, 3), "deflate", none},
        {"deflate, cut short", raw.left(raw.size() / 2), "deflate", none},
        {"deflate that is plain text", text, "deflate", none},
        {"gzip", gzip, "gzip", text},
        {"x-gzip", gzip, "x-gzip", text},
        {"gzip, damaged", flip(gzip, 8), "gzip", none},
        {"gzip that is plain text", text, "gzip", text},
        {"gzip that is plain text with tabs", tabbed, "gzip", tabbed},
        // Its first 11 bytes read as a whole raw deflate stream.
        {"gzip that is plain text starting as raw deflate", "Sorry 2407 ok\r\n", "gzip",
         QByteArray("Sorry 2407 ok\r\n")},
        {"deflate, then gzip", bytes(peer::Gzip(wrapped.toStdString())), "deflate, gzip", text},
        {"identity", text, "identity", text},
        // Without a coding, gzip data is still found by its signature.
        {"no coding, gzip data", gzip, "", text},
        {"identity, gzip data", gzip, "identity", text},
        {"no coding, plain text", text, "", text},
        {"an empty body under a coding", QByteArray(), "deflate", QByteArray()},
        {"an unknown coding after gzip", gzip, "gzip, zstd", none},
        {"gzip named in capitals", gzip, "GZIP", text},

        // Labels that name no coding leave the body as received; each used to be no answer.
        {"none", text, "none", text},
        {"a charset in the coding's place", text, "utf-8", text},
        {"a charset in capitals", text, "UTF-8", text},
        {"a charset over gzip data", gzip, "UTF-8", text},
        {"identity in capitals", text, "Identity", text},

        // Each gzip or deflate is undone by what the data is. zlib or raw deflate named gzip
        // came back packed (32 bytes for 1,300), damaged ones as well.
        {"zlib data named gzip", wrapped, "gzip", text},
        {"raw deflate named gzip", raw, "gzip", text},
        {"damaged zlib data named gzip", flip(wrapped, 3), "gzip", none},
        {"damaged raw deflate named gzip", flip(raw, 3), "gzip", none},
        // Was no answer.
        {"gzip data named deflate", gzip, "deflate", text},
        // Gave back the inner gzip member.
        {"gzip then deflate, named the other way round", deflated(gzip, MAX_WBITS), "deflate, gzip",
         text},
        {"deflate then gzip, named the other way round", bytes(peer::Gzip(wrapped.toStdString())),
         "gzip, deflate", text},
        // The last named is undone first; the gzip before it then finds plain text.
        {"zlib data packed once, named gzip, deflate", wrapped, "gzip, deflate", text},

        // Every gzip member is unpacked: the first alone used to be the answer (650 of 790).
        {"two gzip members", gzip + gzipTail, "gzip", text + tail},
        {"two gzip members, no coding named", gzip + gzipTail, "", text + tail},
        {"two gzip members, the second damaged", gzip + flip(gzipTail, 8), "gzip", none},
        {"a member and bytes that start no other", gzip + QByteArray("\0\0trailing", 10), "gzip",
         text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeReplyBody(c.body, c.coding), c.decoded);
    }
    // Registered codings this client cannot undo, in any case and over any data.
    for (const char* coding : {"br", "BR", "zstd", "compress", "x-compress", "aes128gcm",
                               "pack200-gzip", "exi", "dcb", "dcz", "sdch"}) {
        SCOPED_TRACE(coding);
        for (const QByteArray& body : {text, gzip, wrapped})
            EXPECT_FALSE(DecodeReplyBody(body, coding).has_value());
    }
}

TEST(ReplyCodings, GzipMembersShareOneSizeCap) {
    // One buffer of zeros, packed in parts of several lengths.
    const qsizetype half = kMaxGunzipBytes / 2;
    const QByteArray zeros(half + 1, '\0');
    const QByteArray member = GzipMember(zeros);
    const struct {
        const char* name;
        QByteArray body;
        std::optional<qsizetype> size; // empty: no answer
    } cases[] = {
        {"a small member after one over half the cap", member + GzipMember("GOLD"), half + 5},
        {"members that come to the cap exactly", member + GzipMember(zeros.first(half - 1)),
         kMaxGunzipBytes},
        {"members one byte past the cap", member + GzipMember(zeros.first(half)), std::nullopt},
        {"two members each over half the cap", member + member, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* coding : {"gzip", ""}) {
            SCOPED_TRACE(coding);
            const std::optional<QByteArray> out = DecodeReplyBody(c.body, coding);
            EXPECT_EQ(out ? std::optional(out->size()) : std::nullopt, c.size);
        }
    }
}

TEST(ReplyCodings, DeflateStopsAtTheGzipSizeCap) {
    const QByteArray zeros(1024 * 1024, '\0');
    const int overCap = static_cast<int>(kMaxGunzipBytes / zeros.size()) + 1;
    for (const int windowBits : {MAX_WBITS, -MAX_WBITS}) {
        SCOPED_TRACE(windowBits);
        EXPECT_FALSE(InflateBody(deflated(zeros, windowBits, overCap)).has_value());
        const std::optional<QByteArray> small = InflateBody(deflated(zeros, windowBits, 3));
        ASSERT_TRUE(small.has_value());
        EXPECT_EQ(small->size(), 3 * zeros.size());
    }
}
