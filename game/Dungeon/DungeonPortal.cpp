/*
 * Moves the player into and out of dungeons through a trigger. Entering the trigger puts up an
 * offer, accepting it runs OnInteract, and leaving withdraws it. OnInteract then ends an endless
 * run, stores a return point and enters, or simply goes back. Entrance portals switch themselves
 * off during an endless run, and exits there stay shut until the floor is complete.
 */
#include "game/Dungeon/DungeonPortal.h"

#include <algorithm>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/store/Stores.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessPortal.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(DungeonPortal) {
    t.Field("isExit", &DungeonPortal::isExit)
        .Field("targetSceneName", &DungeonPortal::targetSceneName)
        .Field("targetSpawnPointName", &DungeonPortal::targetSpawnPointName)
        .Method("OnInteract", &DungeonPortal::OnInteract);
}

namespace {

// Without a manager there is no floor goal to wait for, so the way counts as open.
bool FloorOpen() {
    EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get();
    return !run || run->isFloorCompleted;
}

}  // namespace

// existing_ holds constructed portals, disabled ones included, while AllPortals holds those that
// were enabled. The destructor must remove the raw pointer or it would dangle.
DungeonPortal::DungeonPortal() { existing_.push_back(this); }

DungeonPortal::~DungeonPortal() { std::erase(existing_, this); }

bool DungeonPortal::IsInEndlessRun() {
    if (engine::SceneManager::GetActiveScene().name == "EndlessDungeon") return true;
    EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get();
    return run && run->isEndlessRunActive;
}

void DungeonPortal::Awake() {
    if (!isExit && IsInEndlessRun()) SetEnabled(false);
}

void DungeonPortal::OnEnable() {
    // Repeats the check from Awake, since a run may have begun by the time the portal is enabled
    // again. Returning here keeps it out of AllPortals.
    if (!isExit && IsInEndlessRun()) {
        SetEnabled(false);
        return;
    }
    std::erase_if(AllPortals, [](const engine::Ref<DungeonPortal>& p) { return !p; });
    if (std::none_of(AllPortals.begin(), AllPortals.end(), [this](const auto& p) { return p.Get() == this; }))
        AllPortals.emplace_back(this);
}

void DungeonPortal::OnDisable() {
    std::erase_if(AllPortals, [this](const engine::Ref<DungeonPortal>& p) { return !p || p.Get() == this; });
}

void DungeonPortal::OnTriggerEnter(engine::Collider& other) {
    if (!enabled() || !other.gameObject()->CompareTag("Player")) return;
    _playerInRange = true;
    // The offer can outlive the portal, so the callback holds a Ref and does nothing once the
    // portal is gone.
    engine::Ref<DungeonPortal> self = this;
    auto interact = [self] {
        if (DungeonPortal* p = self.Get()) p->OnInteract();
    };
    const std::string label = VyLocalization::Get("Dungeon");
    if (IsInEndlessRun() && isExit) {
        // A locked exit still shows its text, but with no action to run.
        if (!FloorOpen())
            endless_transitions::Offer(nullptr, EndlessPortal::LockedText(), "Portal Kilitli");
        else
            endless_transitions::Offer(interact, VyLocalization::Get("Leave"), label);
        return;
    }
    endless_transitions::Offer(interact, VyLocalization::Get(isExit ? "Leave" : "Enter"), label);
}

void DungeonPortal::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = false;
    endless_transitions::HideOffer();
}

void DungeonPortal::OnInteract() {
    if (!_playerInRange) return;
    endless_transitions::HideOffer();
    const bool inRun = IsInEndlessRun();
    if (isExit && inRun) {
        // Checked again because the offer was made earlier, on entering the trigger.
        if (!FloorOpen()) {
            engine::Log::Info("[DungeonPortal] Çıkış kilitli: kat hedefi tamamlanmadı.");
            return;
        }
        // The scene name alone can count as a run, so the manager may be null here.
        if (EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get()) run->EndEndlessRun(true);
        endless_transitions::MarkReturnToPortalRoom();
        endless_transitions::LoadScene("Realm1", "RETURN_FROM_DUNGEON", false);
        return;
    }
    if (!isExit) {
        GameManager* hub = GameManager::Instance.Get();
        // Without a player nothing is stored, but the scene is still loaded.
        if (engine::Object* player = hub ? hub->oyuncu.Get() : nullptr) {
            endless_transitions::StoreDungeonReturnPoint();
            const std::string scene = engine::SceneManager::GetActiveScene().name;
            // An empty suffix is valid, so "-" marks scenes that store no position. In Realm2 the
            // x key is "OyuncuKonumuX_2".
            const std::string suffix = scene == "Realm2" ? "_2" : scene == "Realm1" ? "" : "-";
            if (suffix != "-") {
                const engine::Vector3 p = player->transform().position();
                engine::PlainStore::SetFloat("OyuncuKonumuX" + suffix, p.x);
                // Stored one unit higher than the player stands: 3 becomes 4.
                engine::PlainStore::SetFloat("OyuncuKonumuY" + suffix, p.y + 1.f);
                engine::PlainStore::SetFloat("OyuncuKonumuZ" + suffix, p.z);
                engine::PlainStore::SetInt("CheckPointColliderSirasi" + suffix, 0);
                engine::PlainStore::Save();
            }
        }
        endless_transitions::LoadScene(targetSceneName, targetSpawnPointName, false);
        return;
    }
    std::string spawn = targetSpawnPointName;
    // Outside a run, an exit with no spawn point, or with the dungeon's own entrance as its
    // target, uses the common return point.
    if (spawn.empty() || spawn == "Dungeon1_Entrance") spawn = "RETURN_FROM_DUNGEON";
    endless_transitions::LoadScene(targetSceneName, spawn, false);
}
