/*
 * Reads and writes the main window's local files and builds the texts taken from them. Raw bytes
 * become line lists, with a UTF-8 byte-order mark removed first. The branch record is checked
 * against the site settings' branch table. The auto-login file is written through QSaveFile, so a
 * failed write leaves any earlier file as it was.
 */
#include "localfiles.h"

#include <QSaveFile>

#include "platform/codepage.h"
#include "platform/delphi.h"

StringList LinesFromUtf8(const QByteArray& bytes) {
    QByteArray text = bytes;
    // The three bytes are the UTF-8 byte-order mark; removing them keeps the first line from
    // starting with U+FEFF.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return StringList(QString::fromUtf8(text));
}

bool IsDebugText(const QString& text) {
    return TrimBlanks(text) == QLatin1String("debug");
}

bool ReadDebugSwitch() {
    StringList lines;
    return lines.LoadFromFile(kDebugFile) && IsDebugText(lines.Text());
}

BranchInfo ResolveBranch(const QByteArray& localPlx, const SiteSettings& site) {
    // Latin-1 keeps every byte, so each line can be decoded on its own: line 0 is ANSI.
    const StringList lines(QString::fromLatin1(localPlx));
    if (lines.Count() < 3)
        return {QString(), site.SecondSiteHome, site.Hotline};
    BranchInfo info{FromAnsi(lines[0].toLatin1()), QString::fromUtf8(lines[1].toLatin1()),
                    QString::fromUtf8(lines[2].toLatin1())};
    if (info.BranchName.isEmpty() || info.BranchName == kHeadOffice) {
        info.ServicePhone = site.Hotline;
        info.CompanyUrl = site.DownloadPage;
    }
    // The loop does not stop at a match, so when names repeat the last matching branch sets the
    // phone. This can also override the hotline set for the head office.
    for (const SiteSettings::Branch& branch : site.Branches) {
        if (branch.Name == info.BranchName)
            info.ServicePhone = branch.Phone;
    }
    return info;
}

QString BranchEditionText(const QString& branchName) {
    if (branchName.isEmpty() || branchName == kHeadOffice)
        return QString();
    return branchName % QStringLiteral("分公司版");
}

bool SaveAutoLogin(const QString& phone, const QString& password) {
    StringList lines;
    lines.Add(phone.trimmed());
    lines.Add(password.trimmed());
    // QSaveFile writes to a temporary file and replaces the target only on commit; cancelWriting
    // throws the temporary away.
    QSaveFile file(kAutoLoginFile);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set on the new file before anything is written; the old one's permissions are not kept.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(lines.Text().toUtf8());
    return file.commit();
}

QString ErrorFileName(const QDateTime& time) {
    return FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), time) % QStringLiteral(".txt");
}
