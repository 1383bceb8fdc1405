/*
 * Builds a work folder for the terminal under test: a password-protected setting archive (setting
 * lines, the first branch's local details and an icon drawn from the bundled art), a server
 * settings file that points every server key at one host and port, and the shipped gs files
 * rewritten with CR LF. PrepareWorkFolder runs these steps in order and returns the first
 * failure's message, or an empty string once all are written.
 */
#include "app/workfolder.h"

#include <exception>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include "app/buildsettings.h"
#include "app/sitesettings.h"
#include "app/zipfixture.h"
#include "platform/codepage.h"

namespace {

// The setting text has 12 lines: index 0 is the title, 3 to 8 are banner addresses, 10 is the
// splash switch, 11 is "0", and the others stay empty.
constexpr int kSettingLines = 12;
constexpr int kSplashLine = 10;
constexpr int kFirstBannerLine = 3;
constexpr int kLastBannerLine = 8;
// Where the build keeps the shipped gs files (tests/app/gs, compiled in as resources).
const QString kShippedFormulas = QStringLiteral(":/workfolder/gs");
const QString kFormulaSuffix = QStringLiteral(".wfc");

QByteArray IconBytes() {
    const QImage image(QStringLiteral(":/art/app_icon.png"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An image that fails to load or to encode as ICO yields empty bytes, which PrepareWorkFolder
    // reports as a failure.
    if (image.isNull() || !image.save(&buffer, "ICO"))
        return QByteArray();
    return bytes;
}

QString WriteTextFile(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a short
    // write leaves no partial file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write ") % path;
    return QString();
}

// The shipped files are kept in UTF-8 with LF; the terminal reads formula files in the ANSI code
// page and its string lists with CR LF.
QString WriteShippedFiles(const QDir& folder) {
    if (!folder.mkpath(QStringLiteral("gs")))
        return QStringLiteral("cannot create ") % folder.filePath(QStringLiteral("gs"));
    const QDir shipped(kShippedFormulas);
    for (const QString& name : shipped.entryList(QDir::Files, QDir::Name)) {
        const QString target = folder.filePath(QStringLiteral("gs/") % name);
        // A file already in the folder is kept as it is, so a second run does not overwrite it.
        if (QFileInfo::exists(target))
            continue;
        QFile source(shipped.filePath(name));
        if (!source.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") % source.fileName();
        QString text = QString::fromUtf8(source.readAll());
        // Turning CR LF into LF first keeps a file that already has CR LF from ending up with CR
        // CR LF.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\n', QStringLiteral("\r\n"));
        // Only the formula files are converted to the ANSI code page; the others stay UTF-8.
        const QByteArray bytes = name.endsWith(kFormulaSuffix) ? ToAnsi(text) : text.toUtf8();
        if (QString failure = WriteTextFile(target, bytes); !failure.isEmpty())
            return failure;
    }
    return QString();
}

} // namespace

QStringList WorkFolderFormulaFiles() {
    return QDir(kShippedFormulas).entryList({QStringLiteral("*.wfc")}, QDir::Files, QDir::Name);
}

QByteArray WorkFolderSettingText(bool splash) {
    QString text;
    for (int i = 0; i < kSettingLines; ++i) {
        QString line;
        if (i == 0)
            line = kWorkFolderTitle;
        else if (i >= kFirstBannerLine && i <= kLastBannerLine)
            line = QStringLiteral("http://www.talvero.invalid/banner%1.html").arg(i - 2);
        else if (i == kSplashLine)
            line = splash ? QString() : QStringLiteral("nosplash");
        else if (i == kSettingLines - 1)
            line = QStringLiteral("0");
        text += line % QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QString WorkFolderServerText(const QString& address) {
    SiteSettings site = BuiltInSiteSettings();
    QString text;
    for (const ServerSettingField& field : ServerSettingFields(site))
        text += QLatin1String(field.Key) % u'=' % address % QStringLiteral("\r\n");
    return text;
}

QString PrepareWorkFolder(const WorkFolderOptions& options) {
    const QString address = options.Host % u':' % QString::number(options.Port);
    // The address is checked before anything is created, so a bad host or port leaves the folder
    // untouched.
    if (!IsHostPort(address))
        return QStringLiteral("not a host and port: ") % address;
    const QDir folder(options.Folder);
    // An empty Folder is refused, because an empty QDir path would mean the current directory.
    if (options.Folder.isEmpty() || !folder.mkpath(QStringLiteral("setting")))
        return QStringLiteral("cannot create ") % folder.filePath(QStringLiteral("setting"));

    const QByteArray icon = IconBytes();
    if (icon.isEmpty())
        return QStringLiteral("cannot draw the icon");
    const SiteSettings site = BuiltInSiteSettings();
    const SiteSettings::Branch& branch = site.Branches[0];
    const QByteArray local = ToAnsi(branch.Name % QStringLiteral("\r\n") % site.SecondSiteHome %
                                    QStringLiteral("\r\n") % branch.Phone % QStringLiteral("\r\n"));
    try {
        WriteZipFixture(folder.filePath(QStringLiteral("setting/setting.zip")),
                        {{QStringLiteral("setting.plx"), WorkFolderSettingText(options.Splash)},
                         {QStringLiteral("local.plx"), local},
                         {QStringLiteral("ico.ico"), icon}},
                        ArchivePassword());
    } catch (const std::exception& error) {
        // A failure inside the archive writer arrives as an exception, and its text becomes the
        // returned message.
        return QString::fromUtf8(error.what());
    }
    if (QString failure = WriteTextFile(folder.filePath(kServerSettingsFile),
                                        WorkFolderServerText(address).toUtf8());
        !failure.isEmpty())
        return failure;
    return WriteShippedFiles(folder);
}
