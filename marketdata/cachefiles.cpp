/*
 * Reads cache files through QFile and writes them through POSIX descriptors, where the open flags
 * choose replacing (O_TRUNC), appending (O_APPEND) or overwriting in place and then cutting. Every
 * write goes through writeAll, which loops over partial writes, and each result is a bool rather
 * than an exception. IsSafeCode vets codes before they become file names.
 */
#include "marketdata/cachefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

constexpr qsizetype kMaxCodeLength = 64;

// Writes all of `bytes` to the descriptor; false on any short or failed write.
bool writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        // A zero or negative return ends the loop with false instead of retrying.
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

bool writeFile(const QByteArray& name, QByteArrayView bytes, int mode) {
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0644);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, bytes);
    // The descriptor is closed even after a failed write; either failure makes the result false.
    return ::close(fd) == 0 && ok;
}

} // namespace

QByteArray ReadCacheFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteCacheFile(const QString& path, QByteArrayView bytes) {
    return writeFile(QFile::encodeName(path), bytes, O_TRUNC);
}

bool EmptyCacheFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Truncating writes the file's times to the disk even when it holds nothing.
    struct stat info {};
    // Only an existing regular file of size zero is skipped; a missing file falls through and is
    // created.
    if (::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        return true;
    return writeFile(name, {}, O_TRUNC);
}

bool AppendCacheFile(const QString& path, QByteArrayView bytes) {
    return writeFile(QFile::encodeName(path), bytes, O_APPEND);
}

bool AppendCacheFile(const QByteArray& encodedPath, QByteArrayView bytes) {
    return writeFile(encodedPath, bytes, O_APPEND);
}

bool RewriteCacheFile(const QByteArray& encodedPath, QByteArrayView bytes) {
    const int fd = ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // ftruncate runs only after every byte was written; it drops the tail of a longer old file, so
    // 10 bytes written over a 25-byte file leave 10.
    const bool ok = writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
    return ::close(fd) == 0 && ok;
}

bool IsSafeCode(QByteArrayView code) {
    // A single dot passes the character test below, so "a.b" is accepted while "a..b" is refused
    // here.
    if (code.isEmpty() || code.size() > kMaxCodeLength || code.contains(QByteArrayView("..")))
        return false;
    for (const char c : code) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '+' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}
