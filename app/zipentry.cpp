/*
 * Takes one entry out of a password-protected zip archive with libzip. The archive is opened
 * read-only and the entry is looked up by name. An entry whose declared size exceeds
 * kMaxZipEntryBytes is refused before it is opened. The entry is then read in 16 KB chunks into
 * the destination, with the running total checked against the same limit. Every failure throws
 * ZipError with the entry or archive name in front of the reason.
 */
#include "zipentry.h"

#include <memory>

#include <QBuffer>
#include <QFile>

#include <zip.h>

namespace {

// Deleters for unique_ptr; the archive is discarded, so nothing is ever written back to it.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void Fail(const QString& what, const QString& detail) {
    throw ZipError(QString(what % QStringLiteral(": ") % detail).toStdString());
}

QString ArchiveError(zip_t* archive) {
    return QString::fromUtf8(zip_strerror(archive));
}

} // namespace

void ExtractZipEntry(const QString& archivePath, const QByteArray& password,
                     const QString& entryName, QIODevice& dest) {
    const QByteArray path = QFile::encodeName(archivePath);
    int openError = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(path.constData(), ZIP_RDONLY, &openError));
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        Fail(archivePath, detail);
    }
    const QByteArray name = entryName.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive.get(), name.constData(), 0, &stat) != 0)
        Fail(entryName, ArchiveError(archive.get()));
    // The declared size may be absent, so the limit is also checked on the bytes actually read.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > static_cast<zip_uint64_t>(kMaxZipEntryBytes))
        Fail(entryName, QStringLiteral("entry too large"));

    // Declared after the archive, so the entry is closed before the archive is discarded.
    std::unique_ptr<zip_file_t, EntryCloser> file(
        zip_fopen_encrypted(archive.get(), name.constData(), 0, password.constData()));
    if (!file)
        Fail(entryName, ArchiveError(archive.get()));
    char buffer[16384];
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0)
            Fail(entryName, QString::fromUtf8(zip_file_strerror(file.get())));
        if (n == 0)
            break;
        total += n;
        if (total > kMaxZipEntryBytes)
            Fail(entryName, QStringLiteral("entry too large"));
        // A short write fails the whole extraction.
        if (dest.write(buffer, n) != n)
            Fail(entryName, QStringLiteral("cannot write the unpacked data"));
    }
}

QByteArray ExtractZipEntryBytes(const QString& archivePath, const QByteArray& password,
                                const QString& entryName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes into `bytes`, which holds the entry once ExtractZipEntry returns.
    buffer.open(QIODevice::WriteOnly);
    ExtractZipEntry(archivePath, password, entryName, buffer);
    buffer.close();
    return bytes;
}
