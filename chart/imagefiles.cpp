/*
 * Builds the file paths for the chart's image commands: name and code each pass through
 * SafeFileNamePart, are joined by '_' plus a suffix, and are placed under the folder with
 * QDir::filePath.
 */
#include "chart/imagefiles.h"

#include <QDir>

namespace {

const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");

QString imageFile(const QString& folder, const QString& name, const QString& code,
                  const QString& suffix) {
    return QDir(folder).filePath(SafeFileNamePart(name) + QLatin1Char('_') +
                                 SafeFileNamePart(code) + suffix);
}

} // namespace

// Works per UTF-16 unit, so the length never changes and only control codes, DEL and the listed
// characters are replaced; "A/B" gives "A_B".
QString SafeFileNamePart(const QString& part) {
    QString safe = part;
    for (QChar& ch : safe) {
        if (ch.unicode() < 32 || ch.unicode() == 127 || kUnsafe.contains(ch))
            ch = QLatin1Char('_');
    }
    return safe;
}

QString PaneImageFileName(const QString& folder, const QString& name, const QString& code) {
    return imageFile(folder, name, code, QStringLiteral(".BMP"));
}

QString WholeImageFileName(const QString& folder, const QString& name, const QString& code) {
    return imageFile(folder, name, code, QStringLiteral("_ALL.BMP"));
}
