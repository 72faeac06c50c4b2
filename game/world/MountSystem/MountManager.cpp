/*
 * Loads the unlocked and selected mounts from the progress store, decides whether a mount may be
 * bought, and takes the gold for it. Loading and selecting both end by sending the chosen
 * definition to listeners, while each selection or purchase writes the whole state back. A
 * coroutine started in Start runs the purchase conditions over the definitions at intervals to
 * light the HUD indicator.
 */
#include "game/world/MountSystem/MountManager.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/store/Stores.h"
#include "game/QuestSystem/EntityGorev.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(MountManager) {
    t.Field("allMounts", &MountManager::allMounts).Method("SelectMount", &MountManager::SelectMount);
}

namespace {

std::string N(int v) { return std::to_string(v); }

// Prefers the live level and falls back to the stored one, or 1, while no OyuncuUI exists.
int PlayerLevel() {
    if (const OyuncuUI* stats = OyuncuUI::Instance.Get()) return stats->OyuncuLeveli;
    return engine::ProgressStore::GetInt("OyuncuLeveli", 1);
}

}  // namespace

std::string MountManager::Text(const char* key, const char* fallback) { return VyLocalization::GetOr(key, fallback); }

std::string MountManager::Fill(std::string format, std::initializer_list<std::string> args) {
    return engine::Format::Indexed(std::move(format), args);
}

void MountManager::Awake() {
    // A second copy leaves here, before it could be kept across scenes or load its own state.
    if (!engine::ClaimInstance(Instance, this)) return;
    gameObject()->KeepAcrossScenes();
    LoadMountData();
}

void MountManager::Start() { StartCoroutine(MountNotificationRoutine()); }

void MountManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void MountManager::LoadMountData() {
    // Skips ids already in the list, so a default mount that was also stored appears once and a
    // repeated load adds no duplicates.
    auto add = [this](const std::string& id) {
        if (!IsUnlocked(id)) unlockedMountIDs.push_back(id);
    };
    for (const MountDataPtr& m : allMounts)
        if (m && m->isDefault) add(m->mountID);
    const std::string stored = engine::ProgressStore::GetString("UnlockedMounts", "");
    // For "Horse,Wolf" the first pass takes "Horse" up to the comma at 5 and goes on at 6; the
    // second finds no comma, takes "Wolf" up to the end at 10, and start 11 ends the loop.
    for (size_t start = 0; !stored.empty() && start <= stored.size();) {
        size_t comma = stored.find(',', start);
        if (comma == std::string::npos) comma = stored.size();
        add(stored.substr(start, comma - start));
        start = comma + 1;
    }
    selectedMountID = engine::ProgressStore::GetString("SelectedMount", "");
    // Default mounts were added first, so the fallback is the first default if there is one. It is
    // not stored until the next save.
    if (selectedMountID.empty() && !unlockedMountIDs.empty()) selectedMountID = unlockedMountIDs.front();
    // Listeners must accept null, which they get when no definition has the selected id.
    OnSelectedMountChanged.Invoke(GetSelectedMountData());
}

void MountManager::SaveMountData() {
    std::string joined;
    for (size_t i = 0; i < unlockedMountIDs.size(); ++i) joined += (i ? "," : "") + unlockedMountIDs[i];
    engine::ProgressStore::SetString("UnlockedMounts", joined);
    engine::ProgressStore::SetString("SelectedMount", selectedMountID);
    engine::ProgressStore::Save();
}

MountDataPtr MountManager::GetSelectedMountData() const {
    for (const MountDataPtr& m : allMounts)
        if (m && m->mountID == selectedMountID) return m;
    return nullptr;
}

bool MountManager::IsUnlocked(const std::string& mountID) const {
    return std::find(unlockedMountIDs.begin(), unlockedMountIDs.end(), mountID) != unlockedMountIDs.end();
}

void MountManager::SelectMount(const std::string& mountID) {
    // A locked id is ignored silently: nothing is saved and no event fires.
    if (!IsUnlocked(mountID)) return;
    selectedMountID = mountID;
    SaveMountData();
    OnSelectedMountChanged.Invoke(GetSelectedMountData());
}

// A requirement of zero, or an empty enemy tag, does not apply, and null data counts as met. The
// reason is empty whenever the result is true.
bool MountManager::AreUnlockRequirementsMet(const MountData* data, std::string& lockReason) const {
    lockReason.clear();
    if (!data) return true;
    if (data->requiredLevel > 0 && PlayerLevel() < data->requiredLevel) {
        lockReason = Fill(Text("UI_MountReqLevel", "Requires Level {0}"), {N(data->requiredLevel)});
        return false;
    }
    if (data->requiredQuestID > 0) {
        const DTOGorev row = EntityGorev::OkuGorevGorevIDIle(data->requiredQuestID);
        // A GorevID of 0 means no such quest row. The status is compared as text, and only "4"
        // passes.
        if (row.GorevID == 0 || row.GorevDurum != "4") {
            std::string name = row.GorevID != 0 && !row.GorevAdi.empty()
                                   ? row.GorevAdi
                                   : Text("UI_MountReqQuestDefault", "Quest #") + std::to_string(data->requiredQuestID);
            lockReason = Fill(Text("UI_MountReqQuest", "Requires Quest: {0}"), {name});
            return false;
        }
    }
    if (!data->requiredKillEnemyTag.empty() && data->requiredKillCount > 0) {
        // With 3 of 10 kills stored for the tag "Wolf", the English reason reads "Defeated Wolf:
        // 3/10".
        const int kills = engine::ProgressStore::GetInt("Kills_" + data->requiredKillEnemyTag, 0);
        if (kills < data->requiredKillCount) {
            lockReason = Fill(Text("UI_MountReqKill", "Defeated {0}: {1}/{2}"),
                              {data->requiredKillEnemyTag, N(kills), N(data->requiredKillCount)});
            return false;
        }
    }
    if (data->requiredMineCount > 0) {
        const int mined = engine::ProgressStore::GetInt("TotalOresMined", 0);
        if (mined < data->requiredMineCount) {
            lockReason = Fill(Text("UI_MountReqMine", "Mined Ores: {0}/{1}"), {N(mined), N(data->requiredMineCount)});
            return false;
        }
    }
    return true;
}

// Every check comes before the gold is touched, so a refused purchase changes nothing. A
// successful one unlocks the mount but does not select it.
bool MountManager::PurchaseMount(const MountData* mountData) {
    if (!mountData || IsUnlocked(mountData->mountID)) return false;
    std::string reason;
    if (!AreUnlockRequirementsMet(mountData, reason)) return false;
    OyuncuUI* stats = OyuncuUI::Instance.Get();
    if (!stats || stats->SkorInt < mountData->goldPrice) return false;
    stats->SkorInt -= mountData->goldPrice;
    // Set before SaveMountData, so that its one Save() call covers both the new gold total and the
    // unlock.
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    unlockedMountIDs.push_back(mountData->mountID);
    SaveMountData();
    AnalyticsManager::LogEventWithParam("mount_purchased", "mount_id", mountData->mountID);
    return true;
}

// Applies the same conditions as PurchaseMount, so a hit means that purchase would succeed now.
// The lock reason is discarded.
bool MountManager::CheckIfAnyMountAvailableToPurchase() const {
    const OyuncuUI* stats = OyuncuUI::Instance.Get();
    if (!stats) return false;
    std::string reason;
    for (const MountDataPtr& m : allMounts)
        if (m && !IsUnlocked(m->mountID) && AreUnlockRequirementsMet(m.get(), reason) && m->goldPrice <= stats->SkorInt)
            return true;
    return false;
}

// Retries every 0.5 s until both the player stats and the HUD exist, then checks every 180 s. It
// only switches the indicator on.
engine::Routine MountManager::MountNotificationRoutine() {
    co_await engine::WaitForSeconds(1.f);
    for (;;) {
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        if (!OyuncuUI::Instance.Get() || !hud) {
            co_await engine::WaitForSeconds(0.5f);
            continue;
        }
        if (CheckIfAnyMountAvailableToPurchase()) hud->SetMountNotificationActive(true);
        co_await engine::WaitForSeconds(MOUNT_NOTIFICATION_COOLDOWN);
    }
}
