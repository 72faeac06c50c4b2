#pragma once
// The embedded storage: one SQLite file in WAL mode behind one connection. Each operation is one
// transaction (BEGIN IMMEDIATE), so even a second process on the same file waits its turn instead
// of interleaving; a server killed mid-write leaves the last committed state.
#include <memory>
#include <string>

#include "server/Storage.h"

namespace ashgrove_server {

std::unique_ptr<Storage> MakeSqliteStorage(const std::string& path);

}  // namespace ashgrove_server
