/*
 * Keeps an endless floor's exit shut until the run reports the floor as completed, then lets the
 * player out. Start sets the particle tint and the map marker, and the OnFloorCompleted
 * subscription, held while the component is enabled, later turns the marker green and points the
 * quest target here. Entering the trigger shows either a locked offer or one whose callback leads
 * to OnInteract, which checks range and lock again before it ends anything. The lock is not stored
 * here: it is read from the current run each time it is needed.
 */
#include "game/EndlessDungeon/EndlessPortal.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/EndlessDungeon/UI/EndlessVictoryRewardsUI.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/shell/GameManager.h"
#include "game/world/MapMarker2.h"

ENGINE_REGISTER(EndlessPortal) {
    t.Field("portalType", &EndlessPortal::portalType)
        .Field("realmSceneName", &EndlessPortal::realmSceneName)
        .Field("realmSpawnPoint", &EndlessPortal::realmSpawnPoint)
        .Field("portalParticles", &EndlessPortal::portalParticles)
        .Field("safePortalColor", &EndlessPortal::safePortalColor)
        .Field("descentPortalColor", &EndlessPortal::descentPortalColor)
        .Field("portalMarker", &EndlessPortal::portalMarker)
        .Method("OnInteract", &EndlessPortal::OnInteract);
}

namespace {

// These two tint the map marker only. The particles take safePortalColor or descentPortalColor
// instead.
const engine::Color kOpen{0.f, 1.f, 0.f, 1.f};
const engine::Color kLocked{0.1f, 0.85f, 1.f, 1.f};

EndlessDungeonManager* Run() { return EndlessDungeonManager::Instance.Get(); }

// Without a run the portal counts as open, so it still works in a scene that has no dungeon
// manager.
bool Locked() {
    EndlessDungeonManager* run = Run();
    return run && !run->isFloorCompleted;
}

}  // namespace

// On a normal floor with 3 of 10 kills this gives "Portal Kilitli! (Düşmanları Temizle (3/10))".
// Without a run both numbers are 0.
std::string EndlessPortal::LockedText() {
    EndlessDungeonManager* run = Run();
    const std::string need = run && run->isBossFloor()
                                 ? std::string("Boss'u Mağlup Et!")
                                 : fmt::format("Düşmanları Temizle ({}/{})", run ? run->killedFloorEnemies : 0,
                                               run ? run->requiredKillsCount : 0);
    return "Portal Kilitli! (" + need + ")";
}

// A portal that starts after the floor was completed has missed the event, so the quest target is
// set here as well.
void EndlessPortal::Start() {
    ApplyPortalColor();
    SetupMapMarker();
    if (EndlessDungeonManager* run = Run(); run && run->isFloorCompleted) SetAsDynamicQuestTarget();
}

void EndlessPortal::OnEnable() {
    EndlessDungeonManager::OnFloorCompleted.Add(this, &EndlessPortal::OnFloorCompletedHandler);
}

// Ends the subscription made in OnEnable, so a disabled portal no longer takes over the quest
// target.
void EndlessPortal::OnDisable() { EndlessDungeonManager::OnFloorCompleted.Remove(this); }

// The tint depends on portalType alone. Whether the portal is locked shows in the marker's colour,
// not in the particles.
void EndlessPortal::ApplyPortalColor() {
    if (engine::ParticleSystem* particles = portalParticles.Get())
        particles->main.startColor =
            portalType == EndlessPortalType::DeeperDescent ? descentPortalColor : safePortalColor;
}

engine::Texture2DPtr EndlessPortal::CreatePortalDotSprite() {
    if (_portalDotSprite) return _portalDotSprite;
    auto dot = std::make_shared<engine::Texture2D>(24, 24);
    for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
            // The centre of pixels 0 to 23 is 11.5, which keeps the disc symmetric. Pixel (1, 11)
            // gives 110.25 + 0.25 = 110.5, under the limit of 132.25, and is opaque; the corner
            // (0, 0) gives 264.5 and is transparent. Outside pixels stay white with zero alpha so
            // that filtered edges do not darken.
            const float dx = static_cast<float>(i) - 11.5f, dy = static_cast<float>(j) - 11.5f;
            const bool inside = dx * dx + dy * dy <= 11.5f * 11.5f;
            dot->SetPixel(i, j, inside ? engine::Color(1.f, 1.f, 1.f, 1.f) : engine::Color(1.f, 1.f, 1.f, 0.f));
        }
    dot->Apply();
    _portalDotSprite = dot;
    return _portalDotSprite;
}

void EndlessPortal::SetupMapMarker() {
    MapMarker2* marker = portalMarker.Get();
    // An assigned marker wins, then one on this object or its children, inactive ones included; a
    // new one is made only when both fail.
    if (!marker) marker = GetComponentInChildren<MapMarker2>(true);
    if (!marker) {
        // On a child: a marker without a minimap takes its object with it, and the portal must stay.
        engine::Object* holder = engine::Object::Create("PortalMarker", &transform());
        marker = holder->AddComponent<MapMarker2>();
    }
    // Remembered so that OnFloorCompletedHandler can recolour the same marker.
    portalMarker = marker;
    // Same rule as Locked(): no run means open.
    marker->markerColor = !Run() || Run()->isFloorCompleted ? kOpen : kLocked;
    marker->markerSize = 26.f;
    marker->dungeonBuyukHaritadaGorunsunMu = true;
    marker->herYerdenGorunsunMu = true;
    marker->alwaysOnTop = true;
    // The generated dot is only a fallback; a marker that has a sprite or a sprite name keeps it.
    if (!marker->markerSprite && marker->markerSpriteName.empty()) marker->markerSprite = CreatePortalDotSprite();
    marker->markerGizlensinMi = false;
    marker->isActive = true;
    marker->show();
}

void EndlessPortal::OnFloorCompletedHandler() {
    ApplyPortalColor();
    if (MapMarker2* marker = portalMarker.Get()) {
        marker->markerColor = kOpen;
        marker->markerGizlensinMi = false;
        marker->isActive = true;
        marker->show();
        // The stored colour is set above; an image the marker already has is recoloured directly
        // too.
        if (engine::Image* img = marker->MarkerImage()) img->color = kOpen;
    }
    SetAsDynamicQuestTarget();
}

// Each part is optional: without a hub nothing happens, and a missing player, quest component or
// beacon skips just its own step.
void EndlessPortal::SetAsDynamicQuestTarget() {
    GameManager* hub = GameManager::Instance.Get();
    if (engine::Object* player = hub ? hub->oyuncu.Get() : nullptr)
        if (auto* quests = player->GetComponent<OyuncuGorevKontrol>()) {
            quests->DynamicTargetTransform = gameObject();
            quests->TriggerQuestIndicatorBlink();
        }
    if (engine::Object* beacon = hub ? hub->HolyShine.Get() : nullptr) {
        // The beacon is lifted 1.5 units above the portal's origin: a portal at (10, 0, 5) puts it
        // at (10, 1.5, 5).
        beacon->transform().SetPosition(transform().position() + engine::Vector3(0.f, 1.5f, 0.f));
        if (MapMarker2* m = beacon->GetComponentInChildren<MapMarker2>(true)) {
            m->markerGizlensinMi = false;
            m->show();
        }
    }
}

void EndlessPortal::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    // Set before the lock check, because OnInteract refuses any call made while the player is
    // outside the trigger.
    _playerInRange = true;
    if (Locked()) {
        endless_transitions::Offer(nullptr, LockedText(), "Portal Kilitli");
        return;
    }
    // The HUD holds the callback and may outlive the portal, so it captures a Ref and looks the
    // portal up on the click instead of keeping a raw pointer.
    engine::Ref<EndlessPortal> self = this;
    endless_transitions::Offer(
        [self] {
            if (EndlessPortal* p = self.Get()) p->OnInteract();
        },
        "Şehre Dön (Portal Odası)", "Zindan Portalı");
}

void EndlessPortal::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    _playerInRange = false;
    endless_transitions::HideOffer();
}

void EndlessPortal::OnInteract() {
    if (!_playerInRange) return;
    // Checked again here because OnInteract is also registered as a method and can be reached
    // without the offer.
    if (Locked()) {
        engine::Log::Info("[EndlessPortal] Portal kilitli: kat hedefi tamamlanmadı.");
        return;
    }
    endless_transitions::HideOffer();
    EndlessDungeonManager* run = Run();
    // With both a panel and a run, the portal only opens the panel and stops; it neither ends the
    // run nor changes the scene itself.
    if (EndlessVictoryRewardsUI* panel = EndlessVictoryRewardsUI::Instance.Get(); panel && run) {
        panel->ShowVictoryPanel(run->currentFloor, run->currentLootMultiplier, run->currentScore,
                                run->killedFloorEnemies, run->requiredKillsCount);
        return;
    }
    if (run) run->EndEndlessRun(true);
    // The flag must be stored before the load, since the room checks it once the realm scene is
    // up.
    endless_transitions::MarkReturnToPortalRoom();
    endless_transitions::LoadScene(realmSceneName, realmSpawnPoint, true);
}
