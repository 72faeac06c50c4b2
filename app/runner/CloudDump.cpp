// The "cloud" section of --dump: the account the game is signed in with and the local save
// version, as the account window would tell them.
#include <ostream>
#include <string>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "game/cloud/CloudBackendManager.h"
#include "game/cloud/SaveDataManager.h"

namespace ashgrove {
namespace {

void DumpCloud(std::ostream& out) {
    const CloudBackendManager* m = CloudBackendManager::Instance.Get();
    if (!m) return;
    const std::string account = !m->IsAuthenticated             ? "not signed in"
                                : m->AuthenticatedEmail.empty() ? "anonymous"
                                                                : "signed in as " + m->AuthenticatedEmail;
    out << fmt::format("cloud: {}, save version {}\n", account, SaveDataManager::GetLocalSaveVersion());
}

}  // namespace

void RegisterCloudDump() { engine::Diagnostics::AddDumpSection("cloud", DumpCloud); }

}  // namespace ashgrove
