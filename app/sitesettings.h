#pragma once

#include <array>
#include <vector>

#include <QList>
#include <QString>

#include "chart/chartrequests.h"
#include "marketdata/servers.h"

// The addresses, numbers and pages the terminal has built in, in one place with the market-data
// servers of the store (marketdata/servers.h), whose main host they share. The built-in values
// are placeholders; every server address (host:port) can be replaced from the plain settings
// file servers.txt in the working folder, one "key=host:port" a line.
struct SiteSettings {
    struct Branch {
        QString Name;
        QString Phone;
    };
    // The maker's service hotline, download page and second site's home page.
    QString Hotline;
    QString DownloadPage;
    QString SecondSiteHome;
    // Ten branch names with their service telephone numbers.
    std::array<Branch, 10> Branches;
    // The eight account servers in their fixed order (keys account1..account8).
    std::array<QString, 8> AccountServers;
    // After login: the account and information servers on the main host (keys loginserver,
    // infoserver).
    QString LoginServer;
    QString InfoServer;
    // The microblog service's widget host and the maker's web site (keys widget, site).
    QString WidgetHost;
    QString SiteHost;
    // The maker's page on the microblog service, and the live room on its second site (port 88).
    QString MicroblogPage;
    QString SecondSiteLive;
    // The market-data servers (keys listservera, listserverb, dataservera, dataserverb,
    // mainlistserver, maindataserver, secondlistserver, seconddataserver).
    MarketServers Market;
    // The broker's public quote service and the two public portals (keys broker, klineportal,
    // minuteportal); the built-in values are the chart's placeholders, given without a port.
    PublicHosts Public;
};

// Name of the override file in the working folder.
inline const QString kServerSettingsFile = QStringLiteral("servers.txt");
// The longest override line that is read; longer lines are ignored.
inline constexpr int kMaxServerSettingLength = 300;
// How much of servers.txt is read.
inline constexpr qint64 kMaxServerSettingsBytes = 16 * 1024;

// One address of servers.txt: its key and the field of a SiteSettings it sets.
struct ServerSettingField {
    const char* Key;
    QString* Address;
};
// Every address of `settings` that servers.txt can replace, pointing into `settings`.
std::vector<ServerSettingField> ServerSettingFields(SiteSettings& settings);

// The built-in values.
SiteSettings BuiltInSiteSettings();
// The built-in values with the addresses of `overrideText` (the content of servers.txt) put in.
// Unknown keys and values that are not host:port with a port of 1..65535 are ignored.
SiteSettings ApplyServerOverrides(SiteSettings settings, const QString& overrideText);
// The built-in values with servers.txt of the working folder applied when it exists; the market
// servers become the store's servers in force, the public hosts the chart's, and the broker the
// one new quote lists start with.
SiteSettings LoadSiteSettings();
// True when `address` is host:port with a non-empty host and a port of 1..65535.
bool IsHostPort(const QString& address);
