#include "marketdata/gzip.h"

#include <algorithm>
#include <iterator>

#include <zlib.h>

#include <QList>

namespace {

constexpr unsigned char kId1 = 0x1f;
constexpr unsigned char kId2 = 0x8b;
constexpr unsigned char kDeflate = 8;
constexpr unsigned char kFlagHcrc = 0x02;
constexpr unsigned char kFlagExtra = 0x04;
constexpr unsigned char kFlagName = 0x08;
constexpr unsigned char kFlagComment = 0x10;
constexpr unsigned char kFlagReserved = 0xE0;
constexpr qsizetype kFixedHeader = 10;
constexpr qsizetype kTrailer = 8;
constexpr qsizetype kChunk = 64 * 1024;

unsigned byteAt(QByteArrayView d, qsizetype i) {
    return static_cast<unsigned char>(d[i]);
}

quint32 le32(QByteArrayView d, qsizetype i) {
    return byteAt(d, i) | (byteAt(d, i + 1) << 8) | (byteAt(d, i + 2) << 16) |
           (static_cast<quint32>(byteAt(d, i + 3)) << 24);
}

// Offset of the deflate data after the header, or -1 when the header is not valid.
qsizetype headerEnd(QByteArrayView d) {
    if (d.size() < kFixedHeader + kTrailer || byteAt(d, 0) != kId1 || byteAt(d, 1) != kId2 ||
        byteAt(d, 2) != kDeflate)
        return -1;
    const unsigned flags = byteAt(d, 3);
    if (flags & kFlagReserved)
        return -1;
    qsizetype pos = kFixedHeader;
    if (flags & kFlagExtra) {
        if (pos + 2 > d.size())
            return -1;
        pos += 2 + static_cast<qsizetype>(byteAt(d, pos) | (byteAt(d, pos + 1) << 8));
    }
    for (const unsigned flag : {kFlagName, kFlagComment}) {
        if (!(flags & flag))
            continue;
        while (pos < d.size() && d[pos] != '\0')
            ++pos;
        ++pos; // the terminating zero
    }
    if (flags & kFlagHcrc)
        pos += 2;
    return pos <= d.size() ? pos : -1;
}

// Makes room for one more chunk at the end of `out`. Capacity doubles, so a body of many members
// is not copied over and over, but never past the cap plus one chunk: the inflate stops there.
void reserveChunk(QByteArray& out) {
    const qsizetype need = out.size() + kChunk;
    if (out.capacity() < need)
        out.reserve(qMax(need, qMin(out.capacity() * 2, kMaxGunzipBytes + kChunk)));
}

// Inflates one stream of `data` from `start` onto the end of `out` (`windowBits` as zlib takes
// them: negative for raw deflate, positive for the zlib wrapper); `consumed` receives the bytes
// the stream took. False when the stream is damaged, ends early or `out` grows past
// kMaxGunzipBytes; `out` then holds part of the stream.
bool inflateInto(QByteArray& out, QByteArrayView data, qsizetype start, int windowBits,
                 qsizetype& consumed) {
    z_stream zs{};
    if (inflateInit2(&zs, windowBits) != Z_OK)
        return false;
    const auto* in = reinterpret_cast<const Bytef*>(data.data());
    zs.next_in = const_cast<Bytef*>(in + start);
    const qsizetype available = data.size() - start;
    zs.avail_in = static_cast<uInt>(qMin<qsizetype>(available, 0x7fffffff));
    int rc = Z_OK;
    while (rc == Z_OK) {
        const qsizetype used = out.size();
        reserveChunk(out);
        out.resize(used + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        zs.avail_out = static_cast<uInt>(kChunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        out.resize(used + kChunk - static_cast<qsizetype>(zs.avail_out));
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0)
            rc = Z_DATA_ERROR; // input ended before the stream did
        if (out.size() > kMaxGunzipBytes)
            rc = Z_MEM_ERROR;
    }
    consumed = available - static_cast<qsizetype>(zs.avail_in);
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

// One stream of `data` from `start` unpacked on its own (see inflateInto).
std::optional<QByteArray> inflateStream(QByteArrayView data, qsizetype start, int windowBits,
                                        qsizetype& consumed) {
    QByteArray out;
    if (!inflateInto(out, data, start, windowBits, consumed))
        return std::nullopt;
    return out;
}

// Unpacks the gzip member at the start of `data` onto the end of `out`, its CRC-32 and length
// checked over its own part; `size` receives the member's own bytes. False when the member is
// not intact or `out` grows past kMaxGunzipBytes; `out` then holds part of the member.
bool appendMember(QByteArray& out, QByteArrayView data, qsizetype& size) {
    const qsizetype start = headerEnd(data);
    if (start < 0)
        return false;
    const qsizetype before = out.size();
    qsizetype consumed = 0;
    if (!inflateInto(out, data, start, -MAX_WBITS, consumed))
        return false;

    const qsizetype trailer = start + consumed;
    if (trailer + kTrailer > data.size())
        return false;
    const qsizetype length = out.size() - before;
    const auto crc = static_cast<quint32>(crc32(
        0L, reinterpret_cast<const Bytef*>(out.constData() + before), static_cast<uInt>(length)));
    if (le32(data, trailer) != crc || le32(data, trailer + 4) != static_cast<quint32>(length))
        return false;
    size = trailer + kTrailer;
    return true;
}

// True when no byte of the data is a control character other than tab, CR and LF: text, and not
// packed data, whose bytes fall anywhere.
bool isPlainText(QByteArrayView data) {
    return std::none_of(data.begin(), data.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

// A body under a gzip or deflate label, unpacked by what it is whatever the label says: gzip
// members by their signature, else a zlib stream, else raw deflate. `keepText` (the gzip label):
// plain text that unpacks as none of these is kept as received; raw deflate must then take
// every byte, so a short text is not read as a stream.
std::optional<QByteArray> unpackLabelled(QByteArrayView data, bool keepText) {
    if (HasGzipSignature(data))
        return Gunzip(data);
    if (!keepText)
        return InflateBody(data);
    qsizetype consumed = 0;
    if (std::optional<QByteArray> wrapped = inflateStream(data, 0, MAX_WBITS, consumed))
        return wrapped;
    std::optional<QByteArray> raw = inflateStream(data, 0, -MAX_WBITS, consumed);
    if (raw && consumed == data.size())
        return raw;
    if (isPlainText(data))
        return data.toByteArray();
    return std::nullopt;
}

// Codings an answer may be packed with that this client cannot undo: such bytes are not the
// answer.
bool isForeignCoding(const QByteArray& name) {
    static const char* const names[] = {"br",        "zstd",         "compress", "x-compress",
                                        "aes128gcm", "pack200-gzip", "exi",      "dcb",
                                        "dcz",       "sdch"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* foreign) { return name == foreign; });
}

} // namespace

std::optional<QByteArray> GunzipMember(QByteArrayView data) {
    QByteArray out;
    qsizetype size = 0;
    if (!appendMember(out, data, size))
        return std::nullopt;
    return out;
}

std::optional<QByteArray> Gunzip(QByteArrayView data) {
    // Every member is unpacked straight onto the one body: joining separate ones held the body
    // twice while it was copied into a larger block.
    QByteArray out;
    qsizetype at = 0;
    do {
        qsizetype size = 0;
        if (!appendMember(out, data.sliced(at), size))
            return std::nullopt;
        at += size;
    } while (HasGzipSignature(data.sliced(at)));
    return out;
}

std::optional<QByteArray> InflateBody(QByteArrayView data) {
    // "deflate" names the zlib wrapper, but some servers send the bare stream under that name.
    qsizetype consumed = 0;
    if (std::optional<QByteArray> wrapped = inflateStream(data, 0, MAX_WBITS, consumed))
        return wrapped;
    return inflateStream(data, 0, -MAX_WBITS, consumed);
}

bool HasGzipSignature(QByteArrayView data) {
    return data.size() >= 2 && byteAt(data, 0) == kId1 && byteAt(data, 1) == kId2;
}

std::optional<QByteArray> DecodeReplyBody(const QByteArray& body, QByteArrayView codings) {
    std::optional<QByteArray> out = body;
    bool coded = false;
    const QList<QByteArray> names = codings.toByteArray().split(',');
    for (auto coding = names.rbegin(); coding != names.rend() && out; ++coding) {
        const QByteArray name = coding->trimmed().toLower();
        const bool gzip = name == "gzip" || name == "x-gzip";
        if (gzip || name == "deflate") {
            coded = true;
            if (!out->isEmpty()) // an empty body: nothing was packed
                out = unpackLabelled(*out, gzip);
        } else if (isForeignCoding(name)) {
            out = std::nullopt;
        }
        // Any other label (identity, none, a charset sent in the wrong field) names no coding.
    }
    // A damaged member is neither data nor text: using its raw bytes would replace good caches.
    if (!coded && out && HasGzipSignature(*out))
        return Gunzip(*out);
    return out;
}

QByteArray GzipMember(QByteArrayView data) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", kFixedHeader);
    const qsizetype head = out.size();
    out.resize(head + static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(data.size()))));
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + head);
    zs.avail_out = static_cast<uInt>(out.size() - head);
    deflate(&zs, Z_FINISH);
    out.resize(head + static_cast<qsizetype>(zs.total_out));
    deflateEnd(&zs);
    const auto crc = static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto size = static_cast<quint32>(data.size());
    for (const quint32 v : {crc, size})
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((v >> shift) & 0xFF));
    return out;
}
