// ashgrove-cloud: the cloud save service a player can run for the game's accounts.
//
//   ashgrove-cloud [--db CONNECTION] [--outbox FILE] [--host H] [--port P] [--threads N]
//                  [--tls-cert F --tls-key F]
//
// CONNECTION (else ASHGROVE_CLOUD_DB, else "ashgrove-cloud.db") is an SQLite file or a
// "postgresql://" address; a database password belongs in libpq's password file or PGPASSWORD,
// not on a command line others can read. Port 0 picks a free port; the line "serving on
// HOST:PORT" tells which. Off loopback it serves only over TLS. The application id and secret
// the game presents come from ASHGROVE_CLOUD_APP_ID / ASHGROVE_CLOUD_APP_SECRET, else the
// build's settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/CloudServer.h"
#include "server/Storage.h"

int main(int argc, char** argv) {
    ashgrove_server::ServerOptions options;
    options.appId = ASHGROVE_DEFAULT_APP_ID;
    options.appSecret = ASHGROVE_DEFAULT_APP_SECRET;
    if (const char* v = std::getenv("ASHGROVE_CLOUD_APP_ID")) options.appId = v;
    if (const char* v = std::getenv("ASHGROVE_CLOUD_APP_SECRET")) options.appSecret = v;
    if (const char* v = std::getenv("ASHGROVE_CLOUD_DB"); v && *v) options.database = v;
    std::string host = "127.0.0.1", cert, key;
    int port = 8787;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--db" && hasValue)
            options.database = argv[++i];
        else if (a == "--outbox" && hasValue)
            options.outboxPath = argv[++i];
        else if (a == "--host" && hasValue)
            host = argv[++i];
        else if (a == "--port" && hasValue)
            port = std::atoi(argv[++i]);
        else if (a == "--threads" && hasValue)
            options.threads = std::atoi(argv[++i]);
        else if (a == "--tls-cert" && hasValue)
            cert = argv[++i];
        else if (a == "--tls-key" && hasValue)
            key = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: ashgrove-cloud [--db FILE|postgresql://...] [--outbox FILE] [--host H] [--port P] "
                         "[--threads N] [--tls-cert FILE --tls-key FILE]\n");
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
        std::fprintf(stderr, "ashgrove-cloud: cannot open %s: %s\n",
                     ashgrove_server::RedactedConnection(options.database).c_str(), error.c_str());
        return 1;
    }
    const int bound = server.Bind(host, port, cert, key);
    if (bound < 0) {
        std::fprintf(stderr, "ashgrove-cloud: cannot serve on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("ashgrove-cloud: serving on %s:%d%s (%s storage)\n", host.c_str(), bound, cert.empty() ? "" : " (TLS)",
                ashgrove_server::IsPostgresConnection(options.database) ? "PostgreSQL" : "SQLite");
    std::fflush(stdout);
    return server.Serve() ? 0 : 1;
}
