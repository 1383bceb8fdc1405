#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>

// Largest body the decoder unpacks; a member that would grow past it is treated as damaged.
constexpr qsizetype kMaxGunzipBytes = 256LL * 1024 * 1024;

// Unpacks one gzip member: header check, raw inflate, CRC-32 and length check. Bytes after the
// member's trailer are ignored. Empty when the data is not an intact gzip member.
std::optional<QByteArray> GunzipMember(QByteArrayView data);
// True when the data starts with the gzip signature 1F 8B.
bool HasGzipSignature(QByteArrayView data);
// How every reply body is read: unpacked when it is gzip data, as received when it is not gzip
// at all. Empty (no answer) when it starts with the gzip signature but does not unpack.
std::optional<QByteArray> DecodeReplyBody(const QByteArray& body);
// Packs data as one gzip member (for peers and fixtures).
QByteArray GzipMember(QByteArrayView data);
