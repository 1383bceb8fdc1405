#include "sitesettings.h"

#include <vector>

#include <QFile>

#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

// Placeholder hosts (reserved example domains); a deployment names its own in servers.txt.
const QString kMainHost = QStringLiteral("hq.talvero.example");
const QString kAccountHost2 = QStringLiteral("acc2.talvero.example");
const QString kAccountHost3 = QStringLiteral("acc3.talvero.example");
const QString kAccountHost4 = QStringLiteral("acc4.talvero.example");
const QString kMarketHost2 = QStringLiteral("hq2.talvero.example");

QString At(const QString& host, int port) {
    return host % u':' % QString::number(port);
}

} // namespace

SiteSettings BuiltInSiteSettings() {
    SiteSettings s;
    s.Hotline = QStringLiteral("400-000-0000");
    s.DownloadPage = QStringLiteral("http://www.talvero.example/download/");
    s.SecondSiteHome = QStringLiteral("http://www.talvero-info.example/");
    const char16_t* names[10] = {u"北京", u"上海", u"广州", u"深圳", u"天津",
                                 u"重庆", u"杭州", u"南京", u"成都", u"武汉"};
    for (int i = 0; i < 10; ++i) {
        s.Branches[static_cast<size_t>(i)] = {QString::fromUtf16(names[i]),
                                              QStringLiteral("400-000-00%1").arg(i + 10)};
    }
    s.AccountServers = {At(kMainHost, 81),     At(kMainHost, 82),     At(kMainHost, 83),
                        At(kMainHost, 84),     At(kAccountHost2, 81), At(kAccountHost2, 82),
                        At(kAccountHost3, 83), At(kAccountHost4, 84)};
    s.ListServer = At(kMainHost, 88);
    s.DataServer = At(kMainHost, 89);
    s.ListServerB = At(kMarketHost2, 88);
    s.DataServerB = At(kMarketHost2, 89);
    s.LoginServer = At(kMainHost, 88);
    s.InfoServer = At(kMainHost, 89);
    return s;
}

bool IsHostPort(const QString& address) {
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    const QString host = address.left(colon);
    for (QChar c : host) {
        if (c.unicode() <= 32 || c == u'/' || c == u'?' || c == u'#' || c == u'@')
            return false;
    }
    const QString portText = address.mid(colon + 1);
    if (portText.isEmpty() || portText.size() > 5)
        return false;
    for (QChar c : portText) {
        if (!c.isDigit())
            return false;
    }
    const int port = portText.toInt();
    return port >= 1 && port <= 65535;
}

SiteSettings ApplyServerOverrides(SiteSettings s, const QString& overrideText) {
    struct Key {
        const char* name;
        QString* field;
    };
    std::vector<Key> keys = {{"listserver", &s.ListServer},   {"dataserver", &s.DataServer},
                             {"listserverb", &s.ListServerB}, {"dataserverb", &s.DataServerB},
                             {"loginserver", &s.LoginServer}, {"infoserver", &s.InfoServer}};
    static const char* const accountKeys[8] = {"account1", "account2", "account3", "account4",
                                               "account5", "account6", "account7", "account8"};
    for (size_t i = 0; i < s.AccountServers.size(); ++i)
        keys.push_back({accountKeys[i], &s.AccountServers[i]});

    const StringList lines(overrideText);
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].size() > kMaxServerSettingLength)
            continue;
        const QString name = TrimBlanks(lines.Names(i));
        const QString value = TrimBlanks(lines.ValueFromIndex(i));
        for (const Key& key : keys) {
            if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0 &&
                IsHostPort(value)) {
                *key.field = value;
            }
        }
    }
    return s;
}

SiteSettings LoadSiteSettings() {
    QFile file(kServerSettingsFile);
    if (!file.open(QIODevice::ReadOnly))
        return BuiltInSiteSettings();
    return ApplyServerOverrides(BuiltInSiteSettings(),
                                QString::fromUtf8(file.read(kMaxServerSettingsBytes)));
}
