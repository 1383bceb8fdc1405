#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

// Largest body the decoder unpacks; a member that would grow past it is treated as damaged.
constexpr qsizetype kMaxGunzipBytes = 256LL * 1024 * 1024;

// Unpacks one gzip member: header check, raw inflate, CRC-32 and length check. Bytes after the
// member's trailer are ignored. Empty when the data is not an intact gzip member.
std::optional<QByteArray> GunzipMember(QByteArrayView data);
// Unpacks every gzip member of the data, one after the other, into one body of at most
// kMaxGunzipBytes. Bytes after the last member that do not start another are ignored. Empty
// when a member is not intact or the whole would grow past the cap.
std::optional<QByteArray> Gunzip(QByteArrayView data);
// Unpacks a deflate body: the zlib-wrapped form, or the raw form some servers send under the
// same name. Bytes after the stream are ignored. Empty when neither form unpacks whole or the
// data would grow past kMaxGunzipBytes.
std::optional<QByteArray> InflateBody(QByteArrayView data);
// True when the data starts with the gzip signature 1F 8B.
bool HasGzipSignature(QByteArrayView data);
// How every reply body is read. `codings` lists the codings of the answer in the order they
// were applied, comma-separated, any case. Each gzip or deflate is undone by what the data is
// (gzip members, a zlib stream or raw deflate), whichever of the two names it; plain text under
// the gzip name is kept. A label that names no coding ("identity", "none", "utf-8") is passed
// over; without a gzip or deflate the body is unpacked when it is gzip data and kept as received
// when it is not gzip at all. Empty (no answer) for a coding this client cannot undo ("br",
// "zstd", "compress", ...), or a body that does not unpack.
std::optional<QByteArray> DecodeReplyBody(const QByteArray& body, QByteArrayView codings = {});
// Packs data as one gzip member (for peers and fixtures).
QByteArray GzipMember(QByteArrayView data);
