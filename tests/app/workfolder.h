#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A working folder in which the terminal runs against the loopback peer: the settings archive
// setting/setting.zip, the server settings file servers.txt, and the formula files an
// installation ships in gs (one per indicator of the chart's catalogue, and a template list).
struct WorkFolderOptions {
    QString Folder;                             // created when missing
    QString Host = QStringLiteral("127.0.0.1"); // where every server of servers.txt points
    int Port = 0;                               // 1..65535
    bool Splash = true;                         // false writes "nosplash" on the splash line
};

// Line 0 of the "setting.plx" written: the product title.
inline const QString kWorkFolderTitle = QStringLiteral("Talvero操盘手软件");

// The "setting.plx" of a working folder: the title, placeholder banner links on lines 3 to 8
// and the splash switch on line 10; twelve lines.
QByteArray WorkFolderSettingText(bool splash);
// The servers.txt text that points every server address at `address` (host:port).
QString WorkFolderServerText(const QString& address);
// Writes setting/setting.zip ("setting.plx", "local.plx" naming the first branch of the built-in
// table, "ico.ico"; encrypted with the build's archive password) and servers.txt, replacing
// what was there, and the files of gs that are missing (formula files in the ANSI code page, the
// template list in UTF-8; a file already there is the user's and stays). Returns an empty text
// on success, else why it failed.
QString PrepareWorkFolder(const WorkFolderOptions& options);
// Names of the formula files shipped in gs ("MACD.wfc", ...), in name order.
QStringList WorkFolderFormulaFiles();
