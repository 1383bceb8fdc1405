/*
 * Builds the terminal's site settings from built-in placeholders, lets servers.txt replace any
 * host:port address by key, and then pushes the market servers, public hosts and broker into the
 * store and the chart. ServerSettingFields ties each key to a pointer into one SiteSettings, and
 * ApplyServerOverrides writes through those pointers. IsHostPort screens every value before it is
 * written. LoadSiteSettings runs these steps in order: built-ins, then overrides, then
 * installation.
 */
#include "sitesettings.h"

#include <QFile>

#include "marketdata/gplist.h"
#include "platform/delphi.h"
#include "platform/stringlist.h"

namespace {

// Placeholder hosts beside the store's; a deployment names its own in servers.txt.
const QString kAccountHost2 = QStringLiteral("account2.talvero.invalid");
const QString kAccountHost3 = QStringLiteral("account3.talvero.invalid");
const QString kAccountHost4 = QStringLiteral("account4.talvero.invalid");
const QString kHeadSite = QStringLiteral("http://www.talvero.invalid");

// Joins host and port with a colon, e.g. ("h", 81) gives "h:81".
QString At(const QString& host, int port) {
    return host % u':' % QString::number(port);
}

} // namespace

// The other hosts reuse the host part of the store's main list server, so replacing that one
// built-in moves the account, login and information servers with it.
SiteSettings BuiltInSiteSettings() {
    SiteSettings s;
    s.Market = BuiltInMarketServers();
    // The maker's main host serves the market lists (port 88) as well as the accounts.
    const QString mainHost = s.Market.MainListServer.section(u':', 0, 0);
    s.Hotline = QStringLiteral("400-000-0000");
    s.DownloadPage = kHeadSite % QStringLiteral("/download/");
    s.SecondSiteHome = QStringLiteral("http://www.talvero-info.invalid/");
    const char16_t* names[10] = {u"北京", u"上海", u"广州", u"深圳", u"天津",
                                 u"重庆", u"杭州", u"南京", u"成都", u"武汉"};
    // Branch i gets the phone "400-000-00" followed by i + 10, so the ten branches run from
    // 400-000-0010 to 400-000-0019.
    for (int i = 0; i < 10; ++i) {
        s.Branches[static_cast<size_t>(i)] = {QString::fromUtf16(names[i]),
                                              QStringLiteral("400-000-00%1").arg(i + 10)};
    }
    s.AccountServers = {At(mainHost, 81),      At(mainHost, 82),      At(mainHost, 83),
                        At(mainHost, 84),      At(kAccountHost2, 81), At(kAccountHost2, 82),
                        At(kAccountHost3, 83), At(kAccountHost4, 84)};
    s.LoginServer = At(mainHost, 88);
    s.InfoServer = At(mainHost, 89);
    s.Public = BuiltInPublicHosts();
    s.WidgetHost = QStringLiteral("widget.weibo.talvero.invalid:80");
    s.SiteHost = QStringLiteral("www.talvero.invalid:80");
    s.MicroblogPage = QStringLiteral("http://weibo.talvero.invalid/talvero");
    s.SecondSiteLive = QStringLiteral("http://www.talvero-info.invalid:88/p/index");
    return s;
}

// Splits at the last colon, so everything before it counts as the host; a colon at position 0 or
// none at all means there is no host.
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
    // At most five digits are allowed before toInt, so the number cannot overflow, and the range
    // test then rejects values such as 0 or 70000.
    if (portText.isEmpty() || portText.size() > 5)
        return false;
    for (QChar c : portText) {
        if (!c.isDigit())
            return false;
    }
    const int port = portText.toInt();
    return port >= 1 && port <= 65535;
}

// The returned pointers are valid only while `s` lives and is not moved. Account keys follow the
// array order, so account1 is AccountServers[0].
std::vector<ServerSettingField> ServerSettingFields(SiteSettings& s) {
    MarketServers& m = s.Market;
    std::vector<ServerSettingField> fields = {{"loginserver", &s.LoginServer},
                                              {"infoserver", &s.InfoServer},
                                              {"listservera", &m.ListServerA},
                                              {"listserverb", &m.ListServerB},
                                              {"dataservera", &m.DataServerA},
                                              {"dataserverb", &m.DataServerB},
                                              {"mainlistserver", &m.MainListServer},
                                              {"maindataserver", &m.MainDataServer},
                                              {"secondlistserver", &m.SecondListServer},
                                              {"seconddataserver", &m.SecondDataServer},
                                              {"broker", &s.Public.Broker},
                                              {"klineportal", &s.Public.KLinePortal},
                                              {"minuteportal", &s.Public.MinutePortal},
                                              {"widget", &s.WidgetHost},
                                              {"site", &s.SiteHost}};
    static const char* const accountKeys[8] = {"account1", "account2", "account3", "account4",
                                               "account5", "account6", "account7", "account8"};
    // The eight account keys match the eight slots of AccountServers one for one.
    for (size_t i = 0; i < s.AccountServers.size(); ++i)
        fields.push_back({accountKeys[i], &s.AccountServers[i]});
    return fields;
}

// `s` is a copy, so the fields point into this copy and the caller's settings stay as they were
// until the result is returned.
SiteSettings ApplyServerOverrides(SiteSettings s, const QString& overrideText) {
    const std::vector<ServerSettingField> keys = ServerSettingFields(s);
    const StringList lines(overrideText);
    for (int i = 0; i < lines.Count(); ++i) {
        // An overlong line is skipped whole rather than cut short.
        if (lines[i].size() > kMaxServerSettingLength)
            continue;
        const QString name = TrimBlanks(lines.Names(i));
        const QString value = TrimBlanks(lines.ValueFromIndex(i));
        // Every line is checked against every key, so a later valid line for the same key wins
        // over an earlier one. A line whose value fails IsHostPort leaves the earlier value in
        // place.
        for (const ServerSettingField& key : keys) {
            if (name.compare(QLatin1String(key.Key), Qt::CaseInsensitive) == 0 &&
                IsHostPort(value)) {
                *key.Address = value;
            }
        }
    }
    return s;
}

SiteSettings LoadSiteSettings() {
    SiteSettings settings = BuiltInSiteSettings();
    QFile file(kServerSettingsFile);
    // With no readable file the built-in values stay as they are, and only the first 16 KiB of a
    // larger file are read.
    if (file.open(QIODevice::ReadOnly)) {
        settings =
            ApplyServerOverrides(settings, QString::fromUtf8(file.read(kMaxServerSettingsBytes)));
    }
    // The store's servers are installed even when nothing was overridden, so the built-ins take
    // effect.
    SetMarketServers(settings.Market);
    SetPublicHosts(settings.Public);
    SetDefaultBrokerHost(settings.Public.Broker);
    return settings;
}
