// ashgrove-cloud: the cloud save service a player can run for the game's accounts.
//
//   ashgrove-cloud [--db FILE] [--outbox FILE] [--host H] [--port P] [--tls-cert F --tls-key F]
//
// Off loopback it serves only over TLS. The application id and secret the game presents come from
// ASHGROVE_CLOUD_APP_ID / ASHGROVE_CLOUD_APP_SECRET, else the build's settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/CloudServer.h"

int main(int argc, char** argv) {
    ashgrove_server::ServerOptions options;
    options.appId = ASHGROVE_DEFAULT_APP_ID;
    options.appSecret = ASHGROVE_DEFAULT_APP_SECRET;
    if (const char* v = std::getenv("ASHGROVE_CLOUD_APP_ID")) options.appId = v;
    if (const char* v = std::getenv("ASHGROVE_CLOUD_APP_SECRET")) options.appSecret = v;
    std::string host = "127.0.0.1", cert, key;
    int port = 8787;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--db" && hasValue)
            options.databasePath = argv[++i];
        else if (a == "--outbox" && hasValue)
            options.outboxPath = argv[++i];
        else if (a == "--host" && hasValue)
            host = argv[++i];
        else if (a == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (a == "--tls-cert" && hasValue)
            cert = argv[++i];
        else if (a == "--tls-key" && hasValue)
            key = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: ashgrove-cloud [--db FILE] [--outbox FILE] [--host H] [--port P] "
                         "[--tls-cert FILE --tls-key FILE]\n");
            return 2;
        }
    }
    if (!ashgrove_server::CloudServer::IsLoopback(host) && (cert.empty() || key.empty())) {
        std::fprintf(stderr, "ashgrove-cloud: serving on %s needs --tls-cert and --tls-key\n", host.c_str());
        return 2;
    }
    ashgrove_server::CloudServer server(options);
    std::string error;
    if (!server.Open(&error)) {
        std::fprintf(stderr, "ashgrove-cloud: cannot open %s: %s\n", options.databasePath.c_str(), error.c_str());
        return 1;
    }
    std::printf("ashgrove-cloud: serving on %s:%d%s\n", host.c_str(), port, cert.empty() ? "" : " (TLS)");
    std::fflush(stdout);
    if (!server.Listen(host, port, cert, key)) {
        std::fprintf(stderr, "ashgrove-cloud: cannot serve on %s:%d\n", host.c_str(), port);
        return 1;
    }
    return 0;
}
