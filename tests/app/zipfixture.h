#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes settings archives for the tests and for the run command's working folder: each entry
// encrypted with the traditional zip encryption under `password` (or stored in the clear when
// `password` is empty).
struct ZipFixtureEntry {
    QString Name;
    QByteArray Data;
};
void WriteZipFixture(const QString& path, const QList<ZipFixtureEntry>& entries,
                     const QByteArray& password);

// A small valid Windows icon file.
QByteArray IconFixture();
// A "setting.plx" of `count` lines: line 0 `title`, line 10 `splashSwitch`, the others "lineN".
QByteArray SettingText(int count, const QString& title, const QString& splashSwitch);
// Writes setting/setting.zip below `folder` with a 12-line "setting.plx" (splash off), an icon
// and, when not empty, "local.plx"; uses the build's archive password.
void WriteSettingsArchive(const QString& folder, const QString& title,
                          const QByteArray& localPlx = QByteArray());
