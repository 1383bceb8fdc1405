#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

// What start-up takes from "setting.plx": the application title ("Talvero操盘手软件" when the
// settings were read, empty when not), line 0 as the main window's caption and line 10 as the
// splash switch. Line 10 is read first, so a text of fewer than 11 lines leaves both empty.
struct StartSettings {
    QString ApplicationTitle;
    QString StartCaption;
    QString SplashSwitch;
};

// True when `argument` (the first command-line argument, null when there is none) is exactly
// the launcher word.
bool IsLauncherWord(const char* argument);
// Reads "setting.plx" of the archive; a failure gives the empty title and what was read.
StartSettings ReadStartSettings(const QString& archivePath, const QByteArray& password);
// The icon of "ico.ico" in the archive; an entry that is no icon gives the null icon. Throws
// ZipError when the entry cannot be taken out of the archive at all.
QIcon LoadStartIcon(const QString& archivePath, const QByteArray& password);

// The program: launcher word, settings, icon, single instance, forms, splash, message loop.
// Returns the process exit code.
int RunProgram(int argc, char** argv);
