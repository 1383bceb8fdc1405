#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Why an archive entry could not be read: archive missing or unreadable, entry missing, wrong
// password, damaged or oversized data.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest entry the terminal takes out of an archive.
inline constexpr qint64 kMaxZipEntryBytes = 16 * 1024 * 1024;

// Decrypts (traditional zip encryption) and unpacks the entry `entryName` of the archive at
// `archivePath` into `dest`, written from its current position. Throws ZipError on any failure;
// `dest` may then hold part of the entry.
void ExtractZipEntry(const QString& archivePath, const QByteArray& password,
                     const QString& entryName, QIODevice& dest);
// The same into a byte array.
QByteArray ExtractZipEntryBytes(const QString& archivePath, const QByteArray& password,
                                const QString& entryName);
