#pragma once
// The shared storage: a PostgreSQL database through libpq, for several server processes side by
// side. Each server keeps a pool of connections (one per request thread); a connection that the
// database dropped is opened again on its next use, and until the database answers again every
// request fails with StorageUnavailable.
#include <memory>
#include <string>

#include "server/Storage.h"

namespace ashgrove_server {

std::unique_ptr<Storage> MakePgStorage(const std::string& connection, int connections);

}  // namespace ashgrove_server
