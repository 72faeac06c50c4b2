// The room: taking the player in, the preview panel, the shop, and leaving.
#include "game/EndlessDungeon/PortalKeeperManager.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/EndlessDungeon/Shop/EndlessShardShopManager.h"
#include "game/EndlessDungeon/Shop/EndlessShardShopUI.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuUI.h"
#include "game/player/ProtectCameraFromWallClip.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/world/GeceGunduzDongusuManager.h"

ENGINE_REGISTER(PortalKeeperManager) {
    using M = PortalKeeperManager;
    // Only authored references and settings are registered. The saved camera, player and world
    // state is left out, as it is filled in when the room is entered.
    t.Field("portalKeeperRoomSpawnPoint", &M::portalKeeperRoomSpawnPoint)
        .Field("portalKeeperRoomCameraPoint", &M::portalKeeperRoomCameraPoint)
        .Field("endlessDungeonSceneName", &M::endlessDungeonSceneName)
        .Field("endlessDungeonSpawnPointName", &M::endlessDungeonSpawnPointName)
        .Field("gamePanel", &M::gamePanel)
        .Field("portalKeeperPanel", &M::portalKeeperPanel)
        .Field("enterDungeonButton", &M::enterDungeonButton)
        .Field("leaveButton", &M::leaveButton)
        .Field("openShopButton", &M::openShopButton)
        .Field("dungeonLevelText", &M::dungeonLevelText)
        .Field("shardsBalanceText", &M::shardsBalanceText)
        .Field("shardsRewardRow", &M::shardsRewardRow)
        .Field("shardsRewardIconImage", &M::shardsRewardIconImage)
        .Field("shardsRewardText", &M::shardsRewardText)
        .Field("gemsRewardRow", &M::gemsRewardRow)
        .Field("gemsRewardIconImage", &M::gemsRewardIconImage)
        .Field("gemsRewardText", &M::gemsRewardText)
        .Field("chestRewardRow", &M::chestRewardRow)
        .Field("chestRewardIconImage", &M::chestRewardIconImage)
        .Field("chestRewardText", &M::chestRewardText)
        .Field("goldRewardRow", &M::goldRewardRow)
        .Field("goldRewardIconImage", &M::goldRewardIconImage)
        .Field("goldRewardText", &M::goldRewardText)
        .Field("expRewardRow", &M::expRewardRow)
        .Field("expRewardIconImage", &M::expRewardIconImage)
        .Field("expRewardText", &M::expRewardText)
        .Field("shardsSprite", &M::shardsSprite)
        .Field("gemsSprite", &M::gemsSprite)
        .Field("rareChestSprite", &M::rareChestSprite)
        .Field("epicChestSprite", &M::epicChestSprite)
        .Field("legendaryChestSprite", &M::legendaryChestSprite)
        .Field("goldSprite", &M::goldSprite)
        .Field("expSprite", &M::expSprite)
        .Field("rewardPreviewText", &M::rewardPreviewText)
        .Field("portalDestinationPoint", &M::portalDestinationPoint)
        .Field("jumpDuration", &M::jumpDuration)
        .Field("jumpArcHeight", &M::jumpArcHeight)
        .Field("portalJumpAudioClip", &M::portalJumpAudioClip)
        .Field("postJumpSceneLoadDelay", &M::postJumpSceneLoadDelay)
        .Method("TeleportToPortalKeeperRoom", &M::TeleportToPortalKeeperRoom)
        .Method("OnEnterDungeonClicked", &M::OnEnterDungeonClicked)
        .Method("OnLeaveClicked", &M::OnLeaveClicked)
        .Method("OpenAbyssShop", &M::OpenAbyssShop);
}

namespace {

engine::Camera* MainCamera() {
    // The tag lookup is a fallback for when no main camera is reported. The result can still be
    // null, which the callers check.
    if (engine::Camera* cam = engine::Camera::main()) return cam;
    engine::Object* tagged = engine::Runtime::Get().FindWithTag("MainCamera");
    return tagged ? tagged->GetComponent<engine::Camera>() : nullptr;
}

// The hub's camera rig, else the main camera's parent.
engine::Object* CameraRig() {
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* rig = hub->KameraCark.Get()) return rig;
    // This fallback also works inside the room, because only the rig is moved there and the camera
    // stays its child.
    engine::Camera* cam = MainCamera();
    engine::Transform* parent = cam ? cam->transform().parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

// Searches below the rig first and then above it, inactive objects included, since the component
// may sit on either side. TeleportToPortalKeeperRoom and RestorePortalRoomSettings both use it, so
// they switch the same component off and on.
ProtectCameraFromWallClip* WallClip(engine::Object* rig) {
    if (!rig) return nullptr;
    if (auto* c = rig->GetComponentInChildren<ProtectCameraFromWallClip>(true)) return c;
    return rig->GetComponentInParent<ProtectCameraFromWallClip>(true);
}

// Tries the hub's player, then the tag, then the object that carries the player's stats. The
// result is written back to the hub, so hub calls made afterwards, such as its teleports, have a
// player to work on.
engine::Object* Player() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (!player) player = engine::Runtime::Get().FindWithTag("Player");
    if (!player)
        if (OyuncuUI* stats = OyuncuUI::Instance.Get()) player = stats->gameObject();
    if (hub && player) hub->oyuncu = player;
    return player;
}

// The localized text of a key, or the fallback when the language has none.
std::string Localized(const std::string& key, const std::string& fallback) {
    std::string text = VyLocalization::Get(key);
    // A returned text equal to the key counts as missing: "Endless_Gold" coming back as itself
    // shows the fallback "Gold".
    return text.empty() || text == key ? fallback : text;
}

void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

void ShowRow(engine::Object* row, bool shown) {
    if (row) row->SetActive(shown);
}

void SetIcon(engine::Image* image, const std::string& sprite) {
    // An empty sprite name leaves the image's present icon in place.
    if (image && !sprite.empty()) image->sprite = sprite;
}

}  // namespace

// One room per realm scene: the latest one is the one in use.
void PortalKeeperManager::Awake() { Instance = this; }

void PortalKeeperManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void PortalKeeperManager::OnEnable() {
    engine::SceneManager::sceneLoaded.Add(this, &PortalKeeperManager::OnSceneLoaded);
}

void PortalKeeperManager::OnDisable() { engine::SceneManager::sceneLoaded.Remove(this); }

// The panel is hidden before the return check, because that check may start the coroutine that
// shows it again. The check runs here for a room that arrives with its scene, and in OnSceneLoaded
// for loads that happen while the room already exists.
void PortalKeeperManager::Start() {
    BindButtons();
    HidePanel();
    CheckReturnToPortalRoom();
}

// Clears each button before adding its handler, so binding again does not make one click run the
// method twice. This also drops listeners added elsewhere. The handlers hold a Ref, so a click
// after the room is gone does nothing.
void PortalKeeperManager::BindButtons() {
    engine::Ref<PortalKeeperManager> self = this;
    auto bind = [&](engine::Button* b, void (PortalKeeperManager::*method)()) {
        if (!b) return;
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, method] {
            if (PortalKeeperManager* m = self.Get()) (m->*method)();
        });
    };
    bind(enterDungeonButton.Get(), &PortalKeeperManager::OnEnterDungeonClicked);
    bind(leaveButton.Get(), &PortalKeeperManager::OnLeaveClicked);
    bind(openShopButton.Get(), &PortalKeeperManager::OpenAbyssShop);
}

void PortalKeeperManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    // A substring test, so any scene whose name contains "Realm1" passes. The stored flag then
    // decides whether anything happens.
    if (scene.name.find("Realm1") != std::string::npos) CheckReturnToPortalRoom();
}

// Start and the scene event can both get here while the flag is still 1. Stopping the running
// coroutine first leaves a single wait, so the player is taken in once. Any other coroutine on
// this component is stopped as well.
void PortalKeeperManager::CheckReturnToPortalRoom() {
    if (engine::PlainStore::GetInt("ReturnToPortalRoom", 0) != 1) return;
    StopAllCoroutines();
    StartCoroutine(WaitForLoadingAndSetupPortalRoom());
}

engine::Routine PortalKeeperManager::WaitForLoadingAndSetupPortalRoom() {
    // Looks the HUD and its panel up anew on each frame, as they can appear or go away during the
    // load. No HUD or no panel counts as not loading.
    auto loading = [] {
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        engine::Object* panel = hud ? hud->LoadingPanel.Get() : nullptr;
        return panel && panel->activeInHierarchy();
    };
    while (loading()) co_await engine::NextFrame();
    // Once the loading panel is gone, the rest of the frame and another 0.1 seconds pass before
    // the player is moved, leaving the scene time to finish its own setup.
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitForSeconds(0.1f);
    TeleportToPortalKeeperRoom();
    // Cleared only after the teleport: if the coroutine is stopped during the wait, the flag
    // survives and the next check tries again.
    engine::PlainStore::SetInt("ReturnToPortalRoom", 0);
    engine::PlainStore::Save();
}

// The room's own reference wins over the HUD's panel; the result may be null.
engine::Object* PortalKeeperManager::GetGamePanel() const {
    if (engine::Object* panel = gamePanel.Get()) return panel;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    return hud ? hud->GamePanel.Get() : nullptr;
}

void PortalKeeperManager::SetTouchpadEnabled(bool enable) {
    // A failure here is only logged, because the callers are in the middle of entering or leaving
    // the room and must finish their remaining steps.
    try {
        engine::TouchControls::SetAllEnabled("Touchpad", enable);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[PortalKeeperManager] Touchpad status set warning: ") + e.what());
    }
}

// Moves player, camera and world settings into the room, then shows the panel. Each group of old
// values is saved before it is overwritten, and behind its own flag, so a second call while
// already inside does not save the room's values as the ones to go back to. Every object is
// optional: a missing camera, clock or player skips its own steps and the rest goes on.
void PortalKeeperManager::TeleportToPortalKeeperRoom() {
    _isInPortalRoom = true;
    EnsureShopSystemExists();

    engine::Object* rig = CameraRig();
    engine::Camera* cam = MainCamera();
    if (rig && !_hasSavedCameraState) {
        engine::Transform* parent = rig->transform().parent();
        // A null parent is a valid saved state and means the rig stood at the top of the
        // hierarchy.
        _previousCameraCarkParent = parent ? parent->gameObject() : nullptr;
        // Must be read before the rig is hung under the room's camera point below, as that makes
        // it part of the realm scene.
        _previousCameraCarkKept = rig->keptAcrossScenes();
        _previousCameraCarkLocalPosition = rig->transform().localPosition();
        _previousCameraCarkLocalRotation = rig->transform().localRotation();
        _previousMainCamLocalPosition = cam ? cam->transform().localPosition() : engine::Vector3(0.f);
        _hasSavedCameraState = true;
    }

    GeceGunduzDongusuManager* clock = GeceGunduzDongusuManager::Instance.Get();
    // Captured once per stay. Without the flag a second entry would record time 0, a stopped cycle
    // and no fog, and leaving would then restore those.
    if (!_worldStateCaptured) {
        _worldStateCaptured = true;
        if (clock) {
            _previousTimeOfDay = clock->timeOfDay;
            _previousDayNightActive = clock->geceGunduzDongusuCalissinMi;
        }
        _previousFogEnabled = engine::RenderSettings::fog;
        if (cam) _previousFarClipPlane = cam->farClipPlane;
    }
    // The room has a fixed look: the time is set to 0 and held there, fog is off and the far plane
    // is at 1000.
    if (clock) {
        clock->timeOfDay = 0.f;
        clock->geceGunduzDongusuCalissinMi = false;
    }
    engine::RenderSettings::fog = false;
    if (cam) cam->farClipPlane = 1000.f;

    engine::Object* player = Player();
    if (player && !_hasSavedPosition) {
        // The room is entered on a return from the endless mode, with the player still at the
        // floor's coordinates (the loader skipped the spawn point): the way out of the room is the
        // realm's hub point, not that place.
        engine::Object* hubPoint = engine::Runtime::Get().Find("PortalSpawnPoint");
        engine::Transform& from = hubPoint ? hubPoint->transform() : player->transform();
        _previousPlayerPosition = from.position();
        _previousPlayerRotation = from.rotation();
        _hasSavedPosition = true;
        // Uses the same keys as StoreDungeonReturnPoint, so the stored return point matches the
        // place the leave button leads to.
        engine::PlainStore::SetFloat("DungeonReturnX", _previousPlayerPosition.x);
        engine::PlainStore::SetFloat("DungeonReturnY", _previousPlayerPosition.y);
        engine::PlainStore::SetFloat("DungeonReturnZ", _previousPlayerPosition.z);
        engine::PlainStore::SetString("DungeonReturnScene", engine::SceneManager::GetActiveScene().name);
        engine::PlainStore::Save();
    }

    auto& rt = engine::Runtime::Get();
    // An assigned point is kept; otherwise it is looked up by name and remembered for the next
    // entry.
    if (!portalKeeperRoomSpawnPoint) portalKeeperRoomSpawnPoint = rt.Find("PortalKeeperRoomSpawnPoint");
    if (!portalKeeperRoomCameraPoint) portalKeeperRoomCameraPoint = rt.Find("PortalKeeperRoomCameraPoint");
    if (engine::Object* spawn = portalKeeperRoomSpawnPoint.Get()) {
        if (player) {
            auto* cc = player->GetComponent<engine::CharacterController>();
            // The controller is off while the transform is written, so that it does not interfere
            // with the jump. It is switched on afterwards whatever its state was before.
            if (cc) cc->SetEnabled(false);
            player->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
            if (cc) cc->SetEnabled(true);
        }
        // The hub gets the same target through its own teleport; the direct move above covers a
        // scene without a hub.
        if (GameManager* hub = GameManager::Instance.Get()) hub->TeleportPlayer(&spawn->transform());
    } else {
        // Without a spawn point the player stays put, but the camera and panel steps below still
        // run.
        engine::Log::Error("[PortalKeeperManager] portalKeeperRoomSpawnPoint bulunamadı!");
    }

    if (rig) {
        // The camera scripts are switched off before the rig is pinned to the room's view.
        // RestorePortalRoomSettings switches them back on only when its argument asks for it.
        if (KameraCevir* follow = rig->GetComponentInChildren<KameraCevir>(true)) {
            follow->touchpadCalisabilirMi = false;
            follow->SetEnabled(false);
        }
        if (ProtectCameraFromWallClip* clip = WallClip(rig)) clip->SetEnabled(false);
        if (engine::Object* point = portalKeeperRoomCameraPoint.Get()) {
            // Parenting without keeping the world position and then zeroing the local values puts
            // the rig exactly on the camera point, facing its way.
            rig->transform().SetParent(&point->transform(), false);
            rig->transform().SetLocalPosition(engine::Vector3(0.f));
            rig->transform().SetLocalRotation(engine::Quat::identity);
        }
    }
    if (cam) {
        engine::Vector3 local = cam->transform().localPosition();
        // Only the distance changes: a camera at (0, 3.37, -11.76) moves to (0, 3.37, -12). The
        // original was saved above.
        local.z = -12.f;
        cam->transform().SetLocalPosition(local);
    }
    SetTouchpadEnabled(false);

    if (engine::Object* game = GetGamePanel()) game->SetActive(false);
    if (engine::Object* panel = portalKeeperPanel.Get()) panel->SetActive(true);
    FillPanel();
}

void PortalKeeperManager::FillPanel() {
    // A stored level below 1 is treated as 1, which keeps the multiplier below from dropping under
    // 1.
    const int floor = std::max(1, engine::ProgressStore::GetInt("Endless_PlayerLevel", 1));
    // The multiplier grows by 0.05 per floor after the first: floor 1 gives 1, floor 11 gives 1.5
    // and so 5775 gold. This is only a preview, and the gems are drawn again on each fill, so
    // their number can change between two openings.
    UpdatePortalRoomUI(floor, EndlessRewardManager::CalculateFloorRewards(floor, 1.f + 0.05f * (floor - 1)));
}

// Writes one row per reward and hides the row when its amount is zero or the chest has no name.
// The texts are set even on hidden rows. References that are not assigned are skipped by the small
// helpers.
void PortalKeeperManager::UpdatePortalRoomUI(int level, const EndlessRewardData& rewards) {
    std::string format = VyLocalization::Get("Endless_DungeonLevel");
    // A text without the placeholder would lose the level number, so it is replaced. This also
    // covers a key that has no translation.
    if (format.find("{0}") == std::string::npos) format = "Dungeon Level: {0}";
    SetText(dungeonLevelText.Get(), engine::Format::Indexed(format, {std::to_string(level)}));

    ShowRow(shardsRewardRow.Get(), rewards.abyssShards > 0);
    SetText(shardsRewardText.Get(),
            engine::Format::Thousands(rewards.abyssShards) + " " + Localized("Endless_AbyssShards", "Abyss Shards"));
    SetIcon(shardsRewardIconImage.Get(), shardsSprite);
    ShowRow(gemsRewardRow.Get(), rewards.gems > 0);
    SetText(gemsRewardText.Get(), std::to_string(rewards.gems) + " " + Localized("Endless_Gems", "Gems"));
    SetIcon(gemsRewardIconImage.Get(), gemsSprite);
    ShowRow(chestRewardRow.Get(), !rewards.chestName.empty());
    // The localization key is the chest name without spaces: "Rare Chest" becomes "RareChest". The
    // spaced name stays as the fallback.
    std::string chestKey;
    for (char c : rewards.chestName)
        if (c != ' ') chestKey += c;
    SetText(chestRewardText.Get(), Localized(chestKey, rewards.chestName));
    // The item's own icon comes first. If there is no item or it has no icon, the chest name picks
    // one of the three assigned sprites, with the rare one as the default.
    std::string chestIcon = rewards.chestItem ? rewards.chestItem->icon : std::string();
    if (chestIcon.empty())
        chestIcon = rewards.chestName.find("Legendary") != std::string::npos ? legendaryChestSprite
                    : rewards.chestName.find("Epic") != std::string::npos    ? epicChestSprite
                                                                             : rareChestSprite;
    SetIcon(chestRewardIconImage.Get(), chestIcon);
    ShowRow(goldRewardRow.Get(), rewards.gold > 0);
    SetText(goldRewardText.Get(), engine::Format::Thousands(rewards.gold) + " " + Localized("Endless_Gold", "Gold"));
    SetIcon(goldRewardIconImage.Get(), goldSprite);
    ShowRow(expRewardRow.Get(), rewards.exp > 0);
    SetText(expRewardText.Get(), engine::Format::Thousands(rewards.exp) + " " + Localized("Endless_EXP", "EXP"));
    SetIcon(expRewardIconImage.Get(), expSprite);

    // This is what the player owns now, not part of the floor's reward.
    SetText(shardsBalanceText.Get(), engine::Format::Thousands(EndlessMetaManager::Instance()->AbyssShards()));

    LocalizeButtonText(enterDungeonButton.Get(), "Endless_EnterDungeon", "Enter Dungeon");
    LocalizeButtonText(leaveButton.Get(), "Endless_Leave", "Leave");
    LocalizeButtonText(openShopButton.Get(), "Endless_Shop", "Shop");
    if (engine::Button* shop = openShopButton.Get()) {
        engine::Ref<PortalKeeperManager> self = this;
        // Runs on every fill, so the old listener must go first; otherwise each reopening would
        // add one more OpenAbyssShop call per click.
        shop->onClick.RemoveAllListeners();
        shop->onClick.AddListener([self] {
            if (PortalKeeperManager* m = self.Get()) m->OpenAbyssShop();
        });
    }
}

void PortalKeeperManager::LocalizeButtonText(engine::Button* button, const std::string& key,
                                             const std::string& fallback) {
    if (!button) return;
    // Inactive children are searched too, so a label is translated even while it is hidden.
    if (engine::Text* label = button->gameObject()->GetComponentInChildren<engine::Text>(true))
        label->text = Localized(key, fallback);
}

void PortalKeeperManager::HidePanel() {
    if (engine::Object* panel = portalKeeperPanel.Get()) {
        panel->SetActive(false);
        return;
    }
    // Without an assigned panel the two names are tried in turn, and only the first one found is
    // hidden.
    for (const char* name : {"PortalKeeperPanel", "PortalKeeper_Panel"})
        if (engine::Object* found = engine::Runtime::Get().Find(name)) {
            found->SetActive(false);
            return;
        }
}

void PortalKeeperManager::ShowGamePanelAtZero() {
    engine::Object* game = GetGamePanel();
    if (!game) return;
    // Both the transform and the anchored position are reset before the panel is shown, so it does
    // not appear at an old offset.
    game->transform().SetLocalPosition(engine::Vector3(0.f));
    if (auto* rect = game->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0.f, 0.f});
    game->SetActive(true);
}

// Closing the shop shows the room's panel again, so only an open shop is closed, and callers
// that leave the room hide the panel after it.
void PortalKeeperManager::CloseShopPanel() {
    if (EndlessShardShopUI* shop = EndlessShardShopUI::Instance.Get())
        if (shop->hudContainer()->activeInHierarchy()) shop->CloseShop();
}

// ---- shop ----

void PortalKeeperManager::OpenAbyssShop() {
    // The room's panel gives way to the shop. ReopenPortalKeeperPanel is the way back.
    HidePanel();
    EnsureShopSystemExists();
    if (EndlessShardShopUI* shop = EndlessShardShopUI::Instance.Get()) shop->OpenShop();
}

void PortalKeeperManager::ReopenPortalKeeperPanel() {
    engine::Object* panel = portalKeeperPanel.Get();
    if (!panel) return;
    panel->SetActive(true);
    // Filled again so that the shard balance reflects what was spent in the shop.
    FillPanel();
}

// Creates the shop's manager and its interface only when neither a live instance nor an object in
// the scene, inactive ones included, is found, so entering the room repeatedly does not add
// duplicates.
void PortalKeeperManager::EnsureShopSystemExists() {
    auto& rt = engine::Runtime::Get();
    if (!EndlessShardShopManager::Instance && !rt.FindObjectOfType<EndlessShardShopManager>(true))
        engine::Object::Create("EndlessShardShopManager")->AddComponent<EndlessShardShopManager>();
    if (!EndlessShardShopUI::Instance) {
        // An interface that exists but has not registered itself as the instance is told to look
        // up its references instead of being replaced.
        if (EndlessShardShopUI* found = rt.FindObjectOfType<EndlessShardShopUI>(true))
            found->FindPrefabReferences();
        else
            engine::Object::Create("EndlessShardShopUI")->AddComponent<EndlessShardShopUI>();
    }
}

// ---- leaving ----

void PortalKeeperManager::OnLeaveClicked() {
    // The order matters in two places. The shop is closed before HidePanel, because closing it
    // brings the room's panel back. The player is moved before the settings are restored, because
    // the camera reset there reads the player's heading.
    _isInPortalRoom = false;
    CloseShopPanel();
    // Player() is called here also for its side effect: it fills in the hub's player before the
    // hub is asked to move it.
    if (_hasSavedPosition && Player())
        if (GameManager* hub = GameManager::Instance.Get())
            hub->TeleportPlayerToPosition(_previousPlayerPosition, _previousPlayerRotation);
    RestorePortalRoomSettings(true);
    HidePanel();
    ShowGamePanelAtZero();
}

// Undoes what TeleportToPortalKeeperRoom changed, each group only if its flag says it was saved,
// so a repeated call does not restore old values twice. With a false argument the camera scripts
// stay off and the quest window is not touched.
void PortalKeeperManager::RestorePortalRoomSettings(bool reEnableCameraScripts) {
    SetTouchpadEnabled(true);
    engine::Object* rig = CameraRig();
    engine::Camera* cam = MainCamera();
    if (rig && _hasSavedCameraState) {
        engine::Object* parent = _previousCameraCarkParent.Get();
        rig->transform().SetParent(parent ? &parent->transform() : nullptr, false);
        // Hung under the room's camera point, the rig became the realm's; left there, the next
        // load would take it down with the realm, and the player's movement pivot with it.
        if (!parent && _previousCameraCarkKept) rig->KeepAcrossScenes();
        // Set after the reparenting, since the saved values are relative to the old parent and
        // would mean another place under the room's camera point.
        rig->transform().SetLocalPosition(_previousCameraCarkLocalPosition);
        rig->transform().SetLocalRotation(_previousCameraCarkLocalRotation);
        if (cam) {
            // Zero was saved when there was no camera at entry. A saved offset shorter than
            // 0.00001 units therefore counts as unset and the fixed offset is used in its place.
            const bool unset = engine::Vec3::SqrMagnitude(_previousMainCamLocalPosition) < 1e-10f;
            cam->transform().SetLocalPosition(unset ? engine::Vector3(0.f, 3.37f, -11.76f)
                                                    : _previousMainCamLocalPosition);
        }
        // Lets the next entry save the camera state afresh.
        _hasSavedCameraState = false;
    }
    if (reEnableCameraScripts && rig) {
        if (ProtectCameraFromWallClip* clip = WallClip(rig)) clip->SetEnabled(true);
        if (KameraCevir* follow = rig->GetComponentInChildren<KameraCevir>(true)) {
            follow->SetEnabled(true);
            follow->touchpadCalisabilirMi = true;
            // Turns the camera to the player's present heading, with 27.5 as the second value, so
            // the view does not start from the angle it had before the room.
            if (engine::Object* player = Player()) follow->ResetKamera(player->transform().eulerAngles().y, 27.5f);
        }
    }
    if (_worldStateCaptured) {
        if (GeceGunduzDongusuManager* clock = GeceGunduzDongusuManager::Instance.Get()) {
            // The clock goes on from the time at entry; time spent in the room does not count.
            clock->timeOfDay = _previousTimeOfDay;
            clock->geceGunduzDongusuCalissinMi = _previousDayNightActive;
        }
        engine::RenderSettings::fog = _previousFogEnabled;
        // Only a positive value is a saved far plane. It is set to -1 once used, so it cannot be
        // applied again.
        if (_previousFarClipPlane > 0.f && cam) {
            cam->farClipPlane = _previousFarClipPlane;
            _previousFarClipPlane = -1.f;
        }
        _worldStateCaptured = false;
    }
    if (reEnableCameraScripts)
        if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
            if (engine::Object* quest = hud->GorevPenceresi.Get()) quest->SetActive(true);
}
