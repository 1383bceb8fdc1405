/*
 * Turns the build-time macros into values and supplies a fixed version string.
 */
#include "buildsettings.h"

QString LauncherWord() {
    return QStringLiteral(TALVERO_LAUNCHER_WORD);
}

QByteArray ArchivePassword() {
    return QByteArrayLiteral(TALVERO_ARCHIVE_PASSWORD);
}

QString BuildVersion() {
    return QStringLiteral("2013071615");
}
