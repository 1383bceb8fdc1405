#include <gtest/gtest.h>

#include <QStringBuilder>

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
