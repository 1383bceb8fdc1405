#include "app/workfolder.h"

#include <exception>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSaveFile>

#include "app/buildsettings.h"
#include "app/sitesettings.h"
#include "app/zipfixture.h"
#include "platform/codepage.h"

namespace {

constexpr int kSettingLines = 12;
constexpr int kSplashLine = 10;
constexpr int kFirstBannerLine = 3;
constexpr int kLastBannerLine = 8;

QByteArray IconBytes() {
    const QImage image(QStringLiteral(":/art/app_icon.png"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "ICO"))
        return QByteArray();
    return bytes;
}

QString WriteTextFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("cannot write ") % path;
    return QString();
}

} // namespace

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
    if (!IsHostPort(address))
        return QStringLiteral("not a host and port: ") % address;
    const QDir folder(options.Folder);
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
        return QString::fromUtf8(error.what());
    }
    return WriteTextFile(folder.filePath(kServerSettingsFile),
                         WorkFolderServerText(address).toUtf8());
}
