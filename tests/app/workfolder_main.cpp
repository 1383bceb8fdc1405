// talvero-workfolder: prepares a working folder for the terminal against the loopback peer.
//   talvero-workfolder <folder> <port> [--host H] [--nosplash]
//   talvero-workfolder --launcher-word   (prints the word the terminal was built to expect)

#include <cstdio>
#include <optional>

#include <QCoreApplication>
#include <QStringList>

#include "app/buildsettings.h"
#include "app/workfolder.h"
#include "platform/delphi.h"

namespace {

// Usage prints both accepted forms to stderr and returns 2, which main hands back for any argument
// list it cannot read; exit 1 is kept for a folder that PrepareWorkFolder refuses.
int Usage() {
    std::fprintf(stderr, "usage: talvero-workfolder <folder> <port> [--host H] [--nosplash]\n"
                         "       talvero-workfolder --launcher-word\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // The launcher word is printed only when "--launcher-word" is the sole argument; next to other
    // arguments it starts with '-' and ends in Usage.
    if (arguments == QStringList{QStringLiteral("--launcher-word")}) {
        std::printf("%s\n", LauncherWord().toLocal8Bit().constData());
        return 0;
    }
    WorkFolderOptions options;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        // A trailing "--host" with no value fails the bound check and falls through to the '-'
        // test, so it gives usage instead of reading past the list.
        if (arguments[i] == QStringLiteral("--host") && i + 1 < arguments.size())
            options.Host = arguments[++i];
        else if (arguments[i] == QStringLiteral("--nosplash"))
            options.Splash = false;
        else if (arguments[i].startsWith(u'-'))
            return Usage();
        else
            positional.append(arguments[i]);
    }
    // Exactly two positionals are required: the folder, then the port. Text TryStrToInt cannot
    // read, such as "port", gives usage (exit 2), while numbers outside 1..65535, such as 0 or
    // 70000, pass here and are refused by PrepareWorkFolder (exit 1).
    const std::optional<int> port =
        positional.size() == 2 ? TryStrToInt(positional[1]) : std::nullopt;
    if (!port)
        return Usage();
    options.Port = *port;
    options.Folder = positional[0];
    const QString failure = PrepareWorkFolder(options);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "talvero-workfolder: %s\n", failure.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
