#pragma once

#include <QByteArray>
#include <QString>

// Settings fixed when the terminal is built (see the cache variables of app/CMakeLists.txt).

// The word the launcher passes as the first command-line argument.
QString LauncherWord();
// The password of the entries of the settings archive.
QByteArray ArchivePassword();
// The build's version, written to vs.txt.
QString BuildVersion();
