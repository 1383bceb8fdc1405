#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "app/sitesettings.h"
#include "platform/stringlist.h"

// The main window's local files and the texts derived from them.

inline const QString kSettingsArchive = QStringLiteral("setting/setting.zip");
inline const QString kDebugFile = QStringLiteral("debug.txt");
inline const QString kVersionFile = QStringLiteral("vs.txt");
inline const QString kAutoLoginFile = QStringLiteral("autologin.txt");
inline const QString kDataFolder = QStringLiteral("data");
inline const QString kHeadOffice = QStringLiteral("总公司");

// Lines of a UTF-8 text (a byte-order mark is skipped).
StringList LinesFromUtf8(const QByteArray& bytes);

// True when the whole text, trimmed of characters below 33, is exactly "debug".
bool IsDebugText(const QString& text);
// Reads debug.txt from the working folder; false when it is missing or says anything else.
bool ReadDebugSwitch();

// Branch name, company page and service telephone from "local.plx".
struct BranchInfo {
    QString BranchName;
    QString CompanyUrl;
    QString ServicePhone;
};
// Reads "local.plx" (line 0 the branch in the ANSI code page, then the company page and the
// service telephone). The head office (empty or "总公司") gets the hotline and download page; a
// branch of the table gets its own telephone. Fewer than three lines: no branch, the second
// site's home page and the hotline.
BranchInfo ResolveBranch(const QByteArray& localPlx, const SiteSettings& site);
// The text under the service telephone: the branch followed by "分公司版", empty for the head
// office.
QString BranchEditionText(const QString& branchName);

// Writes autologin.txt: line 0 the trimmed phone number, line 1 the trimmed password. The file
// is readable and writable by its owner only, also when it existed before. False on failure.
bool SaveAutoLogin(const QString& phone, const QString& password);

// Name of the error file written at `time`: "YYYYMMDDHHNNSSZZZ.txt".
QString ErrorFileName(const QDateTime& time);
