#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Plain file access for the store's cache files in the folder "data". Failures are reported as
// results and never thrown; the store ignores them.

// The folder of the cache files, relative to the working folder.
inline QString CacheFolder() {
    return QStringLiteral("data");
}
// The whole file, or empty when it is missing or cannot be read.
QByteArray ReadCacheFile(const QString& path);
// Replaces the file with `bytes`; false when it cannot be written.
bool WriteCacheFile(const QString& path, QByteArrayView bytes);
// Leaves the file empty, creating it when missing; a file already empty is not written again.
// False when it cannot be emptied.
bool EmptyCacheFile(const QString& path);
// Appends `bytes` to the end of the file, creating it when missing; false on failure.
bool AppendCacheFile(const QString& path, QByteArrayView bytes);
// The same for a path already in the file system's encoding.
bool AppendCacheFile(const QByteArray& encodedPath, QByteArrayView bytes);
// Replaces the file with `bytes` by writing them over its start and cutting it to their length:
// a file emptied before it is written is flushed to the disk at its close, one written over is
// not. Creates the file when missing; false on failure.
bool RewriteCacheFile(const QByteArray& encodedPath, QByteArrayView bytes);
// True when a server's instrument code (or a cache key made of one) may go into a file name or a
// URL: ASCII letters, digits and "._+-" only, not empty, without "..".
bool IsSafeCode(QByteArrayView code);
