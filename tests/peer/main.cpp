// talvero-peer: the loopback stand-in for the maker's list and data servers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "peer.h"

int main(int argc, char** argv) {
    int port = 8088;
    std::string host = "127.0.0.1";
    bool gzip = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc)
            host = argv[++i];
        else if (std::strcmp(argv[i], "--gzip") == 0)
            gzip = true;
        else {
            std::fprintf(stderr, "usage: talvero-peer [--host H] [--port N] [--gzip]\n");
            return 2;
        }
    }
    peer::Peer server;
    server.SetGzip(gzip);
    std::printf("talvero-peer serving the list and data servers on %s:%d\n", host.c_str(), port);
    std::fflush(stdout);
    return server.Listen(port, host) ? 0 : 1;
}
