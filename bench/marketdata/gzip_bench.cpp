// Unpacking a gzip body of many 64 KiB members, beside one member of the same text and the bare
// raw inflate of the same members' deflate data into one buffer made ready beforehand.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <QCoreApplication>
#include <QList>

#include "bench/benchmain.h"
#include "marketdata/gzip.h"

namespace {

constexpr qsizetype kPiece = 64 * 1024;
constexpr qsizetype kUnpacked = 16 * 1024 * 1024;
constexpr qsizetype kGzipHeader = 10; // GzipMember writes no optional fields
constexpr qsizetype kGzipTrailer = 8;

// Quote lines whose prices and times change from line to line, so inflate has work to do.
QByteArray quoteText() {
    QByteArray text;
    for (int i = 0; text.size() < kUnpacked; ++i)
        text += "GOLD," + QByteArray::number(1200 + (i * 7919) % 1000) + "." +
                QByteArray::number(i % 100) + "," + QByteArray::number((i * 104729) % 99991) +
                ",20130716," + QByteArray::number(90000 + i % 60000) + "\r\n";
    return text.left(kUnpacked);
}

struct Bodies {
    QByteArray text = quoteText();
    QByteArray one = GzipMember(text);
    QByteArray many;
    QList<QByteArrayView> streams; // each member's deflate data within `many`

    Bodies() {
        QList<qsizetype> sizes;
        for (qsizetype at = 0; at < text.size(); at += kPiece) {
            const QByteArray member = GzipMember(QByteArrayView(text).sliced(at).first(kPiece));
            many += member;
            sizes << member.size();
        }
        qsizetype at = 0;
        for (const qsizetype size : sizes) {
            streams << QByteArrayView(many).sliced(at + kGzipHeader,
                                                   size - kGzipHeader - kGzipTrailer);
            at += size;
        }
    }
};

const Bodies& bodies() {
    static const Bodies b;
    return b;
}

void gunzip(benchmark::State& state, const QByteArray& body) {
    for (auto _ : state) {
        const std::optional<QByteArray> out = Gunzip(body);
        if (!out || out->size() != kUnpacked)
            state.SkipWithError("did not unpack");
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * kUnpacked);
}

void BM_GunzipManyMembers(benchmark::State& state) {
    gunzip(state, bodies().many);
}
BENCHMARK(BM_GunzipManyMembers)->Unit(benchmark::kMillisecond);

void BM_GunzipOneMember(benchmark::State& state) {
    gunzip(state, bodies().one);
}
BENCHMARK(BM_GunzipOneMember)->Unit(benchmark::kMillisecond);

// The floor: zlib's raw inflate of each member's deflate data, one after the other, into one
// buffer sized beforehand; no header, no CRC, no growth.
void BM_BareInflate(benchmark::State& state) {
    QByteArray out(kUnpacked, '\0');
    for (auto _ : state) {
        qsizetype at = 0;
        for (const QByteArrayView stream : bodies().streams) {
            z_stream zs{};
            inflateInit2(&zs, -MAX_WBITS);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
            zs.avail_in = static_cast<uInt>(stream.size());
            zs.next_out = reinterpret_cast<Bytef*>(out.data() + at);
            zs.avail_out = static_cast<uInt>(out.size() - at);
            if (inflate(&zs, Z_FINISH) != Z_STREAM_END)
                state.SkipWithError("did not inflate");
            at += static_cast<qsizetype>(zs.total_out);
            inflateEnd(&zs);
        }
        if (at != kUnpacked)
            state.SkipWithError("short");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kUnpacked);
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QCoreApplication>(argc, argv);
}
