/*
 * Builds zip archives of test fixtures. WriteZipFixture creates or truncates the archive, adds
 * each entry from memory, encrypts it with traditional PKWARE encryption when a password is given,
 * and writes everything at close. IconFixture and SettingText produce entry contents, and
 * WriteSettingsArchive combines them into setting/setting.zip under a folder.
 */
#include "zipfixture.h"

#include <stdexcept>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <zip.h>

#include "app/buildsettings.h"

void WriteZipFixture(const QString& path, const QList<ZipFixtureEntry>& entries,
                     const QByteArray& password) {
    QFile::remove(path);
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create fixture archive");
    for (const ZipFixtureEntry& entry : entries) {
        // With freep 0 the source points at entry.Data without taking it over, and libzip reads it
        // only at zip_close, so `entries` must outlive that call.
        zip_source_t* source = zip_source_buffer(archive, entry.Data.constData(),
                                                 static_cast<zip_uint64_t>(entry.Data.size()), 0);
        const zip_int64_t index =
            zip_file_add(archive, entry.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A failed zip_file_add leaves the source with the caller, so it is freed here before the
        // archive is discarded.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add fixture entry");
        }
        if (!password.isEmpty() &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                    password.constData()) != 0) {
            zip_discard(archive);
            throw std::runtime_error("cannot encrypt fixture entry");
        }
    }
    // zip_close is where the data is actually written; when it fails the archive stays open and
    // must still be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write fixture archive");
    }
}

QByteArray IconFixture() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(0xD9, 0xA4, 0x41));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "ICO"))
        throw std::runtime_error("cannot write fixture icon");
    return bytes;
}

QByteArray SettingText(int count, const QString& title, const QString& splashSwitch) {
    QString text;
    for (int i = 0; i < count; ++i) {
        const QString line = i == 0    ? title
                             : i == 10 ? splashSwitch
                                       : QStringLiteral("line%1").arg(i);
        text += line + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

void WriteSettingsArchive(const QString& folder, const QString& title, const QByteArray& localPlx) {
    QDir(folder).mkpath(QStringLiteral("setting"));
    QList<ZipFixtureEntry> entries = {
        {QStringLiteral("setting.plx"), SettingText(12, title, QStringLiteral("nosplash"))},
        {QStringLiteral("ico.ico"), IconFixture()}};
    if (!localPlx.isEmpty())
        entries.append({QStringLiteral("local.plx"), localPlx});
    WriteZipFixture(QDir(folder).filePath(QStringLiteral("setting/setting.zip")), entries,
                    ArchivePassword());
}
