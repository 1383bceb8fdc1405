#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

// Largest body the decoder unpacks; a member that would grow past it is treated as damaged.
constexpr qsizetype kMaxGunzipBytes = 256LL * 1024 * 1024;

// Unpacks one gzip member: header check, raw inflate, CRC-32 and length check. Bytes after the
// member's trailer are ignored. Empty when the data is not an intact gzip member.
std::optional<QByteArray> GunzipMember(QByteArrayView data);
// Unpacks a deflate body: the zlib-wrapped form, or the raw form some servers send under the
// same name. Bytes after the stream are ignored. Empty when neither form unpacks whole or the
// data would grow past kMaxGunzipBytes.
std::optional<QByteArray> InflateBody(QByteArrayView data);
// True when the data starts with the gzip signature 1F 8B.
bool HasGzipSignature(QByteArrayView data);
// How every reply body is read. `contentEncoding` lists the codings of the answer in the order
// they were applied ("gzip", "deflate", "identity", comma-separated); each is undone. Without
// one the body is unpacked when it is gzip data and kept as received when it is not gzip at
// all. Empty (no answer) when a coding is none of these, or the body does not unpack.
std::optional<QByteArray> DecodeReplyBody(const QByteArray& body,
                                          QByteArrayView contentEncoding = {});
// Packs data as one gzip member (for peers and fixtures).
QByteArray GzipMember(QByteArrayView data);
