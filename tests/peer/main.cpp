// talvero-peer: the loopback stand-in for the maker's servers and the broker's quote services.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <pthread.h>

#include "peer.h"

namespace {

// Printed once the server is about to serve; the port shown is the one requested, or the bound one
// when a port file is written.
constexpr auto kBanner = "talvero-peer serving the maker's and the broker's servers on %s:%d\n";

// Writes the bound port to `path` through a temporary file, so a reader never sees half of it.
bool WritePortFile(const std::string& path, int port) {
    // The temporary file sits beside the target, so the rename stays on one file system.
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream before the rename; a failed flush returns false before
        // renaming, so the target never holds a partial port.
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        if (!out.flush())
            return false;
    }
    // The rename replaces any existing file at path in one step.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    int port = 8088;
    std::string host = "127.0.0.1";
    std::string portFile;
    bool gzip = false;
    // Options taking a value need one more argument; without it the option falls through to the
    // usage message.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc)
            host = argv[++i];
        else if (std::strcmp(argv[i], "--port-file") == 0 && i + 1 < argc)
            portFile = argv[++i];
        else if (std::strcmp(argv[i], "--gzip") == 0)
            gzip = true;
        else {
            std::fprintf(stderr, "usage: talvero-peer [--host H] [--port N] [--port-file F] "
                                 "[--gzip]\n  --port 0 takes any free port; --port-file writes the "
                                 "port taken to F and serves until SIGINT or SIGTERM\n");
            // Exit status 2 marks a usage error, apart from 1 for failures to listen or to write
            // the port file.
            return 2;
        }
    }
    peer::Peer server;
    server.SetGzip(gzip);
    if (portFile.empty()) {
        // Flushing matters when stdout is a pipe, where it is fully buffered and a reader would
        // otherwise wait for the banner.
        std::printf(kBanner, host.c_str(), port);
        std::fflush(stdout);
        // Without a port file the exit status is Listen's result: 0 on true, 1 on false.
        return server.Listen(port, host) ? 0 : 1;
    }

    // Blocked before the serving threads start, so only sigwait below takes these signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A negative result is treated as failure; otherwise it is the port actually bound, which with
    // --port 0 differs from port.
    const int bound = server.Start(port, host);
    if (bound < 0) {
        std::fprintf(stderr, "talvero-peer: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    // The port file is written before the banner, so a reader polling for it can connect once it
    // exists.
    if (!WritePortFile(portFile, bound)) {
        std::fprintf(stderr, "talvero-peer: cannot write %s\n", portFile.c_str());
        return 1;
    }
    std::printf(kBanner, host.c_str(), bound);
    std::fflush(stdout);
    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; the signal received is not inspected, and either one
    // stops the server and exits with 0.
    sigwait(&stopSignals, &received);
    server.Stop();
    return 0;
}
