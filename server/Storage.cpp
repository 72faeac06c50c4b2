#include "server/Storage.h"

#include <regex>

#include "server/PgStorage.h"
#include "server/SqliteStorage.h"

namespace ashgrove_server {

bool IsPostgresConnection(const std::string& connection) {
    return connection.rfind("postgresql://", 0) == 0 || connection.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Storage> MakeStorage(const std::string& connection, int connections, std::string* error) {
    if (IsPostgresConnection(connection)) return MakePgStorage(connection, connections);
    const std::string path = connection.rfind("sqlite:", 0) == 0 ? connection.substr(7) : connection;
    if (path.empty() || path.find("://") != std::string::npos) {
        if (error) *error = "not an SQLite path nor a postgresql:// address";
        return nullptr;
    }
    return MakeSqliteStorage(path);
}

std::string RedactedConnection(const std::string& connection) {
    // postgresql://user:secret@host/db and ...?password=secret
    static const std::regex userInfo(R"(^(postgres(?:ql)?://[^:/@?]*):[^@/?]*@)");
    static const std::regex query(R"(([?&]password=)[^&]*)", std::regex::icase);
    std::string out = std::regex_replace(connection, userInfo, "$1:***@");
    return std::regex_replace(out, query, "$1***");
}

}  // namespace ashgrove_server
