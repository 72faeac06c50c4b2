#pragma once
// The embedded storage: one SQLite file in WAL mode behind one connection. Operations run one at a
// time inside write transactions (BEGIN IMMEDIATE), so even a second process on the same file
// waits its turn instead of interleaving, and operations arriving together share one commit (one
// sync to disk); none answers before its commit. A server killed mid-write leaves the last
// committed state.
#include <memory>
#include <string>

#include "server/Storage.h"

namespace ashgrove_server {

std::unique_ptr<Storage> MakeSqliteStorage(const std::string& path);

}  // namespace ashgrove_server
