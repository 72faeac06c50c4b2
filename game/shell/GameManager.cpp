/*
 * Keeps one manager object alive across gameplay scenes and runs scene changes, player placement,
 * currency gains and the rewarded-video offer from it. ChangeScene stores a spawn name before the
 * load starts; the scene-loaded handler acts on it, and the coroutine finishes portal and respawn
 * work once the loading panel is down. Update counts the ad cooldown and shows or hides the offer,
 * while a finished ad returns through OnRewardedAdCompleted, which picks the reward by the screen
 * name noted before the ad began. Loading the main menu destroys this object together with the HUD
 * and the stats hierarchy.
 */
#include "game/shell/GameManager.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/PortalKeeperManager.h"
#include "game/Inventory/CoinAnimationManager.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/LootManager.h"
#include "game/Inventory/EquipmentManager.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/CraftingUI.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/KameraCevir.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/player/OyuncuUI.h"
#include "game/QuestSystem/CollectablesSpawnerController.h"
#include "game/QuestSystem/DefeatableSpawnerController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/StoredValues.h"
#include "game/shell/VyLocalization.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

// The compiler checks the member pointers but not the quoted names, so renaming a member leaves
// its string as it was until that is edited too.
ENGINE_REGISTER(GameManager) {
    t.Field("lootManager", &GameManager::lootManager)
        .Field("inventory", &GameManager::inventory)
        .Field("professionManager", &GameManager::professionManager)
        .Field("craftingManager", &GameManager::craftingManager)
        .Field("craftingUI", &GameManager::craftingUI)
        .Field("equipmentManager", &GameManager::equipmentManager)
        .Field("statEkraniKontrol", &GameManager::statEkraniKontrol)
        .Field("collectablesSpawnerController", &GameManager::collectablesSpawnerController)
        .Field("defeatableSpawnerController", &GameManager::defeatableSpawnerController)
        .Field("skillSecmeEkraniKontrol", &GameManager::skillSecmeEkraniKontrol)
        .Field("GorevOkuYardimci_2", &GameManager::GorevOkuYardimci_2)
        .Field("GorevOkuKameraYardimci", &GameManager::GorevOkuKameraYardimci)
        .Field("HolyShine", &GameManager::HolyShine)
        .Field("GorevOkuHakiki", &GameManager::GorevOkuHakiki)
        .Field("KameraCark", &GameManager::KameraCark)
        .Field("OyuncuHareketYardimci", &GameManager::OyuncuHareketYardimci)
        .Field("chestOpenSound", &GameManager::chestOpenSound)
        .Field("chestCloseSound", &GameManager::chestCloseSound)
        .Field("chestAudioSource", &GameManager::chestAudioSource)
        .Field("SkillAudioSourceSlotu_1", &GameManager::SkillAudioSourceSlotu_1)
        .Field("SkillAudioSourceSlotu_2", &GameManager::SkillAudioSourceSlotu_2)
        .Field("SkillAudioSourceSlotu_3", &GameManager::SkillAudioSourceSlotu_3)
        .Field("PnlDoubleQuestReward", &GameManager::PnlDoubleQuestReward)
        .Field("TxtQuestRewardDoubled", &GameManager::TxtQuestRewardDoubled)
        .Field("interfaceRealm", &GameManager::interfaceRealm)
        .Field("pnlRewardedVideo", &GameManager::pnlRewardedVideo)
        .Field("txtOdulVerBilgiText", &GameManager::txtOdulVerBilgiText)
        .Field("txtReklamAltinMiktari", &GameManager::txtReklamAltinMiktari)
        .Field("txtRewardedVideoYokUyari", &GameManager::txtRewardedVideoYokUyari)
        .Field("btnRewardedVideo", &GameManager::btnRewardedVideo)
        .Field("pnlCrossPromo", &GameManager::pnlCrossPromo)
        .Field("oyuncu", &GameManager::oyuncu)
        .Field("oyuncuUI", &GameManager::oyuncuUI)
        .Field("oyuncuyuKovalamaUzakligi", &GameManager::oyuncuyuKovalamaUzakligi)
        .Field("olumAltinKayipOrani", &GameManager::olumAltinKayipOrani)
        .Field("olumTecrubeKayipOrani", &GameManager::olumTecrubeKayipOrani)
        .Field("respawnCanOrani", &GameManager::respawnCanOrani)
        .Field("respawnManaOrani", &GameManager::respawnManaOrani)
        .Method("KontrolEtDoubleQuestRewardCiksinMi", &GameManager::KontrolEtDoubleQuestRewardCiksinMi)
        .Method("BtnWatchRewardedVideo_OnClick", &GameManager::BtnWatchRewardedVideo_OnClick)
        .Method("BtnWatchRewardedVideoDoubleQuestReward_OnClick",
                &GameManager::BtnWatchRewardedVideoDoubleQuestReward_OnClick)
        .Method("BaslatReklamCooldown", &GameManager::BaslatReklamCooldown)
        .Method("AddGold", &GameManager::AddGold)
        .Method("ArtirToplamAltin", &GameManager::ArtirToplamAltin)
        .Method("AddHealthPotion", &GameManager::AddHealthPotion)
        .Method("AddManaPotion", &GameManager::AddManaPotion)
        .Method("AddExperience", &GameManager::AddExperience)
        .Method("ArtirLevel", &GameManager::ArtirLevel)
        .Method("PlayChestOpenSound", &GameManager::PlayChestOpenSound)
        .Method("PlayChestCloseSound", &GameManager::PlayChestCloseSound)
        .Method("OpenPnlCrossPromo", &GameManager::OpenPnlCrossPromo)
        .Method("BtnCrossPromo_OnClick", &GameManager::BtnCrossPromo_OnClick)
        .Method("BtnCloseCrossPromo_OnClick", &GameManager::BtnCloseCrossPromo_OnClick)
        .Method("OpenFacebookPage", &GameManager::OpenFacebookPage)
        .Method("OpenInstagramPage", &GameManager::OpenInstagramPage)
        .Method("OpenTwitterPage", &GameManager::OpenTwitterPage);
}

namespace {

// Hidden panels are parked 4000 units up. Start treats a local y above 1000 as parked, so this
// height has to stay above that limit.
const engine::Vector3 kHiddenPanelPosition{0.f, 4000.f, 0.f};
// Used twice in the scene change: as the shortest time the loading loop runs and as the time in
// which the bar may fill.
constexpr float kMinimumLoadingSeconds = 2.f;
constexpr float kDungeonFarClip = 400.f;
constexpr float kCameraPitchAfterTeleport = 27.5f;

// The cross-promoted game's pages.
constexpr const char* kCrossPromoStoreUrl = "https://play.google.com/store/apps/details?id=com.ashgrove.duskhollow";
constexpr const char* kFacebookUrl = "https://www.facebook.com/ashgrovegame";
constexpr const char* kInstagramUrl = "https://www.instagram.com/ashgrovegame";
constexpr const char* kTwitterUrl = "https://twitter.com/ashgrovegame";

void ShowPanel(engine::Object* panel) {
    if (!panel) return;
    panel->SetActive(true);
    panel->transform().SetLocalPosition(engine::Vec3::zero);
}

// Moves the panel away as well as switching it off. Switching it on again is therefore not enough;
// the position has to be set back too, as ShowPanel does.
void HidePanel(engine::Object* panel) {
    if (!panel) return;
    panel->SetActive(false);
    panel->transform().SetLocalPosition(kHiddenPanelPosition);
}

void SetActive(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* obj = o.Get()) obj->SetActive(on);
}

// Compares in lower case, so "IceDungeon" and "DUNGEON_2" both match. The unsigned char parameter
// matters for non-ASCII names: a negative char passed to tolower is undefined behaviour.
bool ContainsDungeon(const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("dungeon") != std::string::npos;
}

}  // namespace

// ---- lifetime ----

void GameManager::Awake() {
    // A refused claim ends here, before the object is detached, kept across scenes or subscribed
    // to network changes.
    if (!engine::ClaimInstance(Instance, this)) return;
    // Detached first, so that what is kept across scenes is a root object and does not hang under
    // a parent that belongs to one scene.
    transform().SetParent(nullptr);
    gameObject()->KeepAcrossScenes();
    engine::NetworkStatus::onStatusChanged.Add(this, &GameManager::OnNetworkStatusChanged);
    EnsureProfessionAndCraftingManagers();
}

// Tied to the enabled state and undone in OnDisable, whereas the network subscription lasts from
// Awake to OnDestroy.
void GameManager::OnEnable() { engine::SceneManager::sceneLoaded.Add(this, &GameManager::OnSceneLoaded); }

void GameManager::OnDisable() { engine::SceneManager::sceneLoaded.Remove(this); }

void GameManager::OnDestroy() {
    engine::NetworkStatus::onStatusChanged.Remove(this);
    engine::ReleaseInstance(Instance, this);
}

void GameManager::OnNetworkStatusChanged(engine::NetworkState state) {
    engine::Log::Info(std::string("[GameManager] Network status changed: ") + engine::NetworkStateName(state));
}

// Takes an assigned manager first, then one on this object, and adds a new component last. Once a
// reference is filled the call changes nothing, which is why both Awake and the scene-loaded
// handler can use it.
void GameManager::EnsureProfessionAndCraftingManagers() {
    if (!professionManager) {
        professionManager = GetComponent<ProfessionManager>();
        if (!professionManager) professionManager = AddComponent<ProfessionManager>();
    }
    if (!craftingManager) {
        craftingManager = GetComponent<CraftingManager>();
        if (!craftingManager) craftingManager = AddComponent<CraftingManager>();
    }
}

// The ads wrapper is created on first use, but never before the player has answered the consent
// panel: until then there is no wrapper to ask.
AdsManager* GameManager::Ads() const { return AdsManager::HasConsentAnswer() ? AdsManager::Instance() : nullptr; }

// Prefers the assigned reference and falls back to the shared instance. The result can still be
// null, so callers test it before use.
OyuncuUI* GameManager::Stats() const {
    if (OyuncuUI* s = oyuncuUI.Get()) return s;
    return OyuncuUI::Instance.Get();
}

void GameManager::Start() {
    auto& rt = engine::Runtime::Get();
    if (!oyuncu) oyuncu = rt.FindWithTag("Player");
    if (oyuncu && !oyuncuUI) oyuncuUI = oyuncu->GetComponent<OyuncuUI>();

    if (engine::Object* panel = pnlRewardedVideo.Get()) {
        engine::Vector3 p = panel->transform().localPosition();
        // Remembers where the offer panel rests, since Update has to put it back there. A panel
        // already parked at 4000 would be remembered as off screen, so anything above 1000 becomes
        // the origin, while a y of 120 is kept. This must run before HidePanel below moves the
        // panel.
        reklamPanelBaslangicKonumu = p.y > 1000.f ? engine::Vec3::zero : p;
    }

    ArdArdaTamamlananGorevSayisi = engine::PlainStore::GetInt("ArdArdaTamamlananGorevSayisi", 0);
    // A stored count of three or more brings the offer back at start.
    // KontrolEtDoubleQuestRewardCiksinMi opens it from two, but also asks for an available ad.
    if (ArdArdaTamamlananGorevSayisi > 2) {
        SetActive(PnlDoubleQuestReward, true);
        SetActive(TxtQuestRewardDoubled, false);
    }
    // Comes after the count so that it wins: when a doubling is already stored, the note replaces
    // the offer that the block above may have opened.
    if (engine::PlainStore::GetInt("GorevOduluIkiKatinaCikarildiMi", 0) == 1) {
        GorevOduluIkiKatinaCikarildiMi = true;
        SetActive(PnlDoubleQuestReward, false);
        SetActive(TxtQuestRewardDoubled, true);
    }

    if (engine::Object* panel = pnlRewardedVideo.Get()) {
        HidePanel(panel);
        if (!btnRewardedVideo) btnRewardedVideo = panel->GetComponentInChildren<engine::Button>(true);
    }

    // The first offer becomes ready 30 seconds after start, counted in unscaled time by Update.
    adCooldownTimer = 30.f;
    reklamGosterilebilirMi = false;
    // The countdown shows whole seconds from zero up, so -1 matches none of them and forces the
    // label to be written at the next tick.
    shownCountdownSeconds_ = -1;

    if (!engine::NetworkStatus::IsChecking()) {
        engine::Log::Info("[GameManager] Starting the network status check.");
        engine::NetworkStatus::StartCheck();
    }
    AnalyticsManager::LogEvent("game_scene_load_completed");
}

// ---- scene loads ----

void GameManager::OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode) {
    // The menu needs none of the lookups below, and the manager is about to be destroyed, so the
    // handler stops after the teardown.
    if (scene.name == "MainMenu") {
        TearDownForMainMenu();
        return;
    }
    auto& rt = engine::Runtime::Get();
    // Filled references are kept and only empty ones are searched for, so objects that persist
    // across scenes are not looked up again.
    if (!oyuncu) oyuncu = rt.FindWithTag("Player");
    if (!lootManager) lootManager = rt.FindObjectOfType<LootManager>();
    if (!inventory) inventory = rt.FindObjectOfType<Inventory>();
    if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = SkillSecmeEkraniKontrol::Instance;
    if (!statEkraniKontrol) statEkraniKontrol = rt.FindObjectOfType<StatEkraniKontrol>(true);
    EnsureProfessionAndCraftingManagers();

    // Placement comes after the lookups because it needs the player reference they may just have
    // filled.
    HandleSpawnToken();

    ManageCameraFarClip(scene.name);
    engine::Log::Info("[GameManager] Scene '" + scene.name + "' loaded. Persistent systems re-initialized.");
}

void GameManager::TearDownForMainMenu() {
    engine::Log::Info("[GameManager] Returning to MainMenu. Destroying persistent gameplay systems...");
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) engine::Destroy(hud->gameObject());
    // Goes up to the root, so whatever the stats object hangs under is destroyed along with it.
    if (OyuncuUI* stats = OyuncuUI::Instance.Get()) engine::Destroy(stats->transform().root()->gameObject());
    engine::Destroy(gameObject());
    // The static references are emptied by hand once the lookups above are done, so code that asks
    // for them from now on finds nothing instead of objects marked for destruction.
    Instance.Reset();
    OyuncuUI::Instance.Reset();
    InterfaceRealm::Instance.Reset();
}

// Acts on the spawn name while the loading coroutine is still running. The portal case is left for
// that coroutine, the checkpoint and dungeon cases are settled here, and other names stay stored.
void GameManager::HandleSpawnToken() {
    bool portalReturn = engine::PlainStore::GetInt("ReturnToPortalRoom", 0) == 1;
    if (targetSpawnPointName == "PORTAL_ROOM" || portalReturn) {
        // The scene change moves the player into the room once the load is over.
        engine::Log::Info("[GameManager] Portal room return pending; the player is placed at the end of the change.");
        // The name is deliberately not cleared: ChangeSceneRoutine tests it again after the
        // loading panel has closed, and without it or the stored flag the teleport would not
        // happen.
        return;
    }
    if (targetSpawnPointName == "USE_CHECKPOINT") {
        if (OyuncuUI* stats = oyuncuUI.Get()) stats->Yukle();
        engine::Log::Info("[GameManager] Player placed by his saved checkpoint.");
        // Cleared even when there was no stats object, so the request does not carry over into a
        // later scene load.
        targetSpawnPointName.clear();
        return;
    }
    if (targetSpawnPointName == "RETURN_FROM_DUNGEON") {
        if (engine::Object* player = oyuncu.Get()) {
            engine::Vector3 current = player->transform().position();
            const engine::Vector3 back =
                stored_values::PlainPosition("DungeonReturnX", "DungeonReturnY", "DungeonReturnZ", current);
            const float x = back.x, y = back.y, z = back.z;
            auto* cc = player->GetComponent<engine::CharacterController>();
            // The controller is off while the position is written, so it takes no part in the
            // jump. The two teleport methods do the same.
            if (cc) cc->SetEnabled(false);
            // Places the player one unit above the stored height, so a stored y of 12 becomes 13
            // and he starts above the ground rather than in it.
            player->transform().SetPosition({x, y + 1.f, z});
            if (cc) cc->SetEnabled(true);
            engine::Log::Info(
                fmt::format("[GameManager] Player returned from the dungeon to ({}, {}, {}).", x, y + 1.f, z));
        }
        targetSpawnPointName.clear();
    }
    // Any other name waits for the scene's spawn points.
}

// Shortens the view distance in dungeons and restores it afterwards. A negative
// originalFarClipPlane means nothing is saved. With a normal distance of 1000, the first dungeon
// saves 1000 and sets 400, a second dungeon in a row keeps the saved 1000 because it is no longer
// negative, and the next other scene puts 1000 back and resets the field to -1.
void GameManager::ManageCameraFarClip(const std::string& sceneName) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        if (engine::Object* tagged = engine::Runtime::Get().FindWithTag("MainCamera"))
            cam = tagged->GetComponent<engine::Camera>();
    }
    if (!cam) {
        engine::Log::Warning("[GameManager] Kamera Far Clip Plane yönetimi için Main Camera bulunamadı.");
        return;
    }
    if (ContainsDungeon(sceneName)) {
        if (originalFarClipPlane < 0.f) originalFarClipPlane = cam->farClipPlane;
        cam->farClipPlane = kDungeonFarClip;
    } else if (originalFarClipPlane >= 0.f) {
        cam->farClipPlane = originalFarClipPlane;
        originalFarClipPlane = -1.f;
    }
}

// ---- scene change ----

void GameManager::ChangeScene(const std::string& sceneName, const std::string& spawnPointName) {
    // Set before the coroutine starts, because the scene-loaded handler reads it during the load.
    // A name still waiting from an earlier change is overwritten.
    targetSpawnPointName = spawnPointName;
    StartCoroutine(ChangeSceneRoutine(sceneName));
}

// Takes the name by value because the routine outlives the call that started it; a reference
// parameter could dangle after the first suspension.
engine::Routine GameManager::ChangeSceneRoutine(std::string sceneName) {
    // Returns the HUD if it has a loading panel, whether or not that panel is visible. It is
    // called afresh after the waits, since the HUD may be gone by the time the routine resumes.
    auto loadingPanelShown = [] {
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        return hud && hud->LoadingPanel ? hud : nullptr;
    };
    if (InterfaceRealm* hud = loadingPanelShown()) {
        hud->LoadingPanel->SetActive(true);
        if (hud->LoadingBackgroundImage && !hud->LoadingBackgroundSprites.empty()) {
            // The index is used directly, which relies on Range leaving out its upper bound: four
            // sprites give 0 to 3.
            int index = engine::Random::Range(0, static_cast<int>(hud->LoadingBackgroundSprites.size()));
            const std::string& sprite = hud->LoadingBackgroundSprites[static_cast<size_t>(index)];
            if (!sprite.empty()) hud->LoadingBackgroundImage->sprite = sprite;
        }
        if (hud->LoadingFillImage) hud->LoadingFillImage->SetFillAmount(0.f);
        if (hud->LoadingText) hud->LoadingText->text = "Loading...";
    }

    // Ends any pause or slow motion of the old scene, so that the new one does not begin with it.
    engine::Time::timeScale = 1.f;
    // Gives the panel a moment on screen before loading starts; counted in real time like the rest
    // of the panel's timing.
    co_await engine::WaitForSecondsRealtime(0.1f);

    std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(sceneName);
    if (!op) {
        // A refused load would otherwise leave the loading panel up for good.
        engine::Log::Error("[GameManager] Scene '" + sceneName + "' cannot be loaded; staying in the current scene.");
        // The name is dropped along with the failed change, or a scene loaded later by other means
        // would act on it.
        targetSpawnPointName.clear();
        if (InterfaceRealm* hud = loadingPanelShown()) hud->LoadingPanel->SetActive(false);
        co_return;
    }

    float timer = 0.f;
    // The panel's time is the player's, not the game's: slow motion that starts meanwhile (a
    // tutorial's) must not keep it up over the button that tutorial points at.
    while (!op->isDone || timer < kMinimumLoadingSeconds) {
        timer += engine::Time::unscaledDeltaTime;
        // A progress of 0.9 already counts as a full load. The bar shows the smaller of the two
        // fractions: after 1 second with progress 0.72, the load gives 0.8 and the time 0.5, so
        // the bar stands at 0.5. It is full only when both are.
        float loadFill = op->isDone ? 1.f : engine::Mathf::Clamp01(op->progress / 0.9f);
        float timeFill = engine::Mathf::Clamp01(timer / kMinimumLoadingSeconds);
        // Fetched again each frame, because the scene change under way can remove or replace the
        // HUD between two frames.
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        if (hud && hud->LoadingFillImage) hud->LoadingFillImage->SetFillAmount(std::min(loadFill, timeFill));
        co_await engine::NextFrame();
    }

    if (InterfaceRealm* hud = loadingPanelShown()) {
        if (hud->LoadingFillImage) hud->LoadingFillImage->SetFillAmount(1.f);
        // Leaves the full bar visible briefly. The HUD is then looked up once more, as it may have
        // gone during the wait.
        co_await engine::WaitForSecondsRealtime(0.1f);
        if (InterfaceRealm* still = loadingPanelShown()) still->LoadingPanel->SetActive(false);
    }

    if (engine::PlainStore::GetInt("ApplyRespawnStatsOnLoad", 0) == 1) {
        // The flag is cleared and saved before the stats are touched, so one respawn is applied at
        // most once and a later load does not repeat it.
        engine::PlainStore::SetInt("ApplyRespawnStatsOnLoad", 0);
        engine::PlainStore::Save();
        if (OyuncuUI* stats = Stats()) stats->ApplyRespawnStats();
    }

    // Either signal is enough: the stored flag or the name held in memory. Both are cleared before
    // the teleport, so the next scene change does not lead back to the portal room.
    if (engine::PlainStore::GetInt("ReturnToPortalRoom", 0) == 1 || targetSpawnPointName == "PORTAL_ROOM") {
        engine::PlainStore::SetInt("ReturnToPortalRoom", 0);
        engine::PlainStore::Save();
        targetSpawnPointName.clear();
        PortalKeeperManager* keeper = PortalKeeperManager::Instance.Get();
        // The shared instance may not be set, so the scene is searched as a second try; without a
        // keeper the player stays where the load put him.
        if (!keeper) keeper = engine::Runtime::Get().FindObjectOfType<PortalKeeperManager>();
        if (keeper) keeper->TeleportToPortalKeeperRoom();
    }

    engine::Log::Info("[GameManager] Async Transition to " + sceneName + " complete.");
}

// ---- teleports and currencies ----

void GameManager::TeleportPlayer(engine::Transform* target) {
    engine::Object* player = oyuncu.Get();
    if (!player || !target) return;
    auto* cc = player->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    player->transform().SetPositionAndRotation(target->position(), target->rotation());
    if (cc) cc->SetEnabled(true);
    if (engine::Object* rig = KameraCark.Get()) {
        auto* follow = rig->GetComponent<KameraCevir>();
        // Turns the camera to the target's heading with a fixed pitch of 27.5. A disabled follower
        // is left alone, so the view stays with whatever switched it off.
        if (follow && follow->enabled()) follow->ResetKamera(target->eulerAngles().y, kCameraPitchAfterTeleport);
    }
    engine::Log::Info("[GameManager] Player teleported to " + target->gameObject()->name + ".");
}

void GameManager::TeleportPlayerToPosition(const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::Object* player = oyuncu.Get();
    if (!player) return;
    auto* cc = player->GetComponent<engine::CharacterController>();
    if (cc) cc->SetEnabled(false);
    player->transform().SetPositionAndRotation(position, rotation);
    if (cc) cc->SetEnabled(true);
    if (engine::Object* rig = KameraCark.Get()) {
        auto* follow = rig->GetComponent<KameraCevir>();
        if (follow && follow->enabled())
            follow->ResetKamera(engine::Quat::EulerAngles(rotation).y, kCameraPitchAfterTeleport);
    }
}

// Changes the running total and its stored copy together, so both agree after the call. The amount
// is added unchecked: a negative one subtracts. Without a stats object the gold is dropped.
void GameManager::AddGold(int amount) {
    OyuncuUI* stats = Stats();
    if (!stats) return;
    stats->SkorInt += amount;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
}

void GameManager::AddHealthPotion(int amount) {
    // The first argument picks the kind of potion: true for health, false for mana.
    if (OyuncuUI* stats = Stats()) stats->AddPotions(true, amount);
}

void GameManager::AddManaPotion(int amount) {
    if (OyuncuUI* stats = Stats()) stats->AddPotions(false, amount);
}

// Adds to the total and stores it under its own key. The level is not looked at here.
void GameManager::AddExperience(int amount) {
    OyuncuUI* stats = Stats();
    if (!stats) return;
    stats->TecrubeInt += amount;
    engine::ProgressStore::SetInt("OyuncuTecrubesi", stats->TecrubeInt);
}

// Does not set the level itself: it adds the experience that GetNextLevelXP returns for the
// current level.
void GameManager::ArtirLevel() {
    if (OyuncuUI* stats = Stats()) stats->TecrubeInt += stats->GetNextLevelXP(stats->OyuncuLeveli);
}

ProfessionManager* GameManager::GetProfessionManager() const { return professionManager.Get(); }

void GameManager::AddProfessionExperience(ProfessionType professionType, int experience) {
    if (ProfessionManager* professions = professionManager.Get())
        professions->AddExperience(professionType, experience);
}

// Answers false when there is no profession manager, so callers need no check of their own.
bool GameManager::CanCraftItem(ProfessionType professionType, int requiredLevel) const {
    const ProfessionManager* professions = professionManager.Get();
    return professions && professions->CanCraft(professionType, requiredLevel);
}

void GameManager::PlayChestOpenSound() {
    if (chestAudioSource && chestOpenSound) chestAudioSource->PlayOneShot(chestOpenSound);
}

void GameManager::PlayChestCloseSound() {
    if (chestAudioSource && chestCloseSound) chestAudioSource->PlayOneShot(chestCloseSound);
}

// ---- rewarded video ----

void GameManager::Update() {
    // Unscaled time keeps both ad timers running while the game is paused or slowed.
    float dt = engine::Time::unscaledDeltaTime;
    bool available = AdsManager::IsAdAvailable();

    // About every three seconds another load is requested if no ad is available. Before the
    // consent answer Ads() returns null, so nothing is requested until then.
    adCheckTimer += dt;
    if (adCheckTimer >= 3.f) {
        adCheckTimer = 0.f;
        if (!available)
            if (AdsManager* ads = Ads()) ads->LoadAd();
    }

    if (!reklamGosterilebilirMi) {
        if (adCooldownTimer > 0.f) {
            adCooldownTimer -= dt;
            if (adCooldownTimer <= 0.f) {
                adCooldownTimer = 0.f;
                // The moment the wait ends, the label changes from the remaining time to the
                // reward text.
                reklamGosterilebilirMi = true;
                DuzenleReklamOdulMiktari();
            } else if (engine::Text* label = txtReklamAltinMiktari.Get()) {
                int whole = engine::Mathf::FloorToInt(adCooldownTimer);
                // The label is rewritten only when the whole second changes, not each frame. With
                // 65.4 seconds left the floor is 65, shown as 01:05.
                if (whole != shownCountdownSeconds_) {
                    shownCountdownSeconds_ = whole;
                    label->text = fmt::format("{:02}:{:02}", whole / 60, whole % 60);
                }
            }
        } else {
            // Reached when the timer is already zero while the offer is still off, as after a
            // cooldown of 0 seconds: the offer is then ready on the next frame.
            reklamGosterilebilirMi = true;
            DuzenleReklamOdulMiktari();
        }
    }

    // Kept clickable during the cooldown as well, because a click then has its own answer: the
    // line saying the ad is not ready.
    if (engine::Button* b = btnRewardedVideo.Get()) b->interactable = true;

    engine::NetworkState state = engine::NetworkStatus::Status();
    engine::Object* panel = pnlRewardedVideo.Get();
    if (!panel) return;
    // An unfinished first check counts as connected, so the panel is not hidden just because no
    // result has come in yet.
    if (state == engine::NetworkState::Connected || state == engine::NetworkState::FirstCheckNotFinished) {
        if (!panel->activeSelf()) {
            panel->SetActive(true);
            // Hiding moved the panel to the parking height, so the position remembered in Start
            // has to be restored here.
            panel->transform().SetLocalPosition(reklamPanelBaslangicKonumu);
            // The reward depends on the player's level, which may have risen while the panel was
            // hidden, so the text is built again.
            if (reklamGosterilebilirMi) DuzenleReklamOdulMiktari();
        }
    } else if (panel->activeSelf()) {
        panel->transform().SetLocalPosition(kHiddenPanelPosition);
        panel->SetActive(false);
    }
}

// Tries the "Gem" entry and turns to "Gems" when the first is empty or comes back as the bare key.
// If that is empty too, the plain word is used, so the result is never empty.
std::string GameManager::GemWord() const {
    std::string word = VyLocalization::Get("Gem");
    if (word.empty() || word == "Gem") word = VyLocalization::Get("Gems");
    if (word.empty()) word = "Gem";
    return word;
}

void GameManager::DuzenleReklamOdulMiktari() {
    // The label is about to show something other than a time, so the remembered second is dropped
    // and the next countdown writes its first value.
    shownCountdownSeconds_ = -1;
    engine::Text* label = txtReklamAltinMiktari.Get();
    if (!label) return;
    label->richText = true;
    label->text = "<color=#05AAFF>+5 " + GemWord() + "</color>\n<color=#22FF22>+" +
                  std::to_string(GetRewardedAdXPAmount()) + " XP</color>";
}

// Level 1 gives 75 and level 10 gives 300. A missing stats object or a level of zero or less is
// paid like level 1.
int GameManager::GetRewardedAdXPAmount() const {
    OyuncuUI* stats = Stats();
    if (!stats || stats->OyuncuLeveli <= 0) return 75;
    return stats->OyuncuLeveli * 25 + 50;
}

// Replaces the remaining time instead of adding to it. The label is left to Update, which writes
// the new countdown on its next pass.
void GameManager::BaslatReklamCooldown(float seconds) {
    adCooldownTimer = seconds;
    reklamGosterilebilirMi = false;
    shownCountdownSeconds_ = -1;
    if (engine::Button* b = btnRewardedVideo.Get()) b->interactable = true;
}

void GameManager::ShowWarningLine(const std::string& text) {
    engine::Text* line = txtRewardedVideoYokUyari.Get();
    if (!line) return;
    line->text = text;
    line->gameObject()->SetActive(true);
    // The newest message keeps the line for its full time.
    StopCoroutine(warningRoutine_);
    warningRoutine_ = StartCoroutine(HideWarningLineAfter(3.f));
}

engine::Routine GameManager::HideWarningLineAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The label is looked up again after the wait, as it may have been destroyed in the meantime.
    if (engine::Text* line = txtRewardedVideoYokUyari.Get()) line->gameObject()->SetActive(false);
}

// Checks in order: still cooling down, no ads wrapper, ad ready, no ad loaded. All but the third
// answer with a warning line, and the last one also asks for a load.
void GameManager::BtnWatchRewardedVideo_OnClick() {
    if (!reklamGosterilebilirMi) {
        ShowWarningLine(VyLocalization::Get("keyReklamHenuzHazirDegil"));
        return;
    }
    AdsManager* ads = Ads();
    if (!ads) {
        engine::Log::Error("[GameManager] No ads manager to show a rewarded video.");
        ShowWarningLine(VyLocalization::Get("keyReklamYukleniyorUyari"));
        return;
    }
    if (AdsManager::IsAdAvailable()) {
        // Noted before the ad starts, because the completion handler chooses the reward by this
        // name.
        videoyuHangiEkrandaIzledi = "GamePanel";
        // The callback holds a reference that it asks again when the ad ends, not a bare this, so
        // an ad that outlasts the manager finds null and pays nothing.
        engine::Ref<GameManager> self(this);
        ads->ShowAd([self](bool watched) {
            if (GameManager* hub = self.Get()) hub->OnRewardedAdCompleted(watched);
        });
        return;
    }
    engine::Log::Warning("[GameManager] No rewarded video is loaded yet.");
    ShowWarningLine(VyLocalization::Get("keyReklamYukleniyorUyari"));
    ads->LoadAd();
}

void GameManager::BtnWatchRewardedVideoDoubleQuestReward_OnClick() {
    AdsManager* ads = Ads();
    if (!ads || !AdsManager::IsAdAvailable()) return;
    if (engine::NetworkStatus::InternetReachable()) {
        // Logged before the ad runs, so it counts attempts and not finished views.
        AnalyticsManager::LogEvent("rewarded_video_double_quest_reward");
        videoyuHangiEkrandaIzledi = "GorevVerenAciklamaPanel";
        engine::Ref<GameManager> self(this);
        ads->ShowAd([self](bool watched) {
            if (GameManager* hub = self.Get()) hub->OnRewardedAdCompleted(watched);
        });
    } else {
        // Without a connection the offer is withdrawn; the note goes too, since nothing was
        // doubled.
        SetActive(PnlDoubleQuestReward, false);
        SetActive(TxtQuestRewardDoubled, false);
    }
}

void GameManager::PlayRewardSound() {
    OyuncuUI* stats = Stats();
    // The sound source is expected on the third child, so at least three children are needed, and
    // reordering them changes which object is asked.
    if (!stats || stats->transform().childCount() <= 2) return;
    auto* source = stats->transform().GetChild(2)->gameObject()->GetComponent<engine::AudioSource>();
    if (!source) return;
    source->volume = 0.65f;
    source->clip = stats->seviyeAtlamaSesi;
    source->Play();
}

void GameManager::OnRewardedAdCompleted(bool watched) {
    // An ad that was not finished pays nothing and starts no cooldown, so the player can try again
    // at once.
    if (!watched) return;
    if (videoyuHangiEkrandaIzledi == "GamePanel") {
        PlayRewardSound();
        // Read once before the experience is added, so the amount credited and the amount in the
        // message are the same.
        int xp = GetRewardedAdXPAmount();
        if (OyuncuUI* stats = Stats()) {
            stats->AddGem(5);
            stats->TecrubeInt += xp;
            engine::ProgressStore::SetInt("OyuncuTecrubesi", stats->TecrubeInt);
        }
        if (engine::Text* message = txtOdulVerBilgiText.Get()) {
            message->SetEnabled(true);
            message->richText = true;
            message->text = "<color=#05AAFF>+5 " + GemWord() + "</color> & <color=#22FF22>+" + std::to_string(xp) +
                            " XP</color> " + VyLocalization::Get("OdulVerildi");
            CoinAnimationManager* flights = CoinAnimationManager::Instance.Get();
            InterfaceRealm* hud = InterfaceRealm::Instance.Get();
            engine::Transform* target = nullptr;
            if (hud) {
                // The gems fly to the first target that exists: gem icon, gem text, then score
                // text. With none of them the message still appears, just without the flight.
                if (hud->GemIcon)
                    target = &hud->GemIcon->transform();
                else if (hud->GemText)
                    target = &hud->GemText->transform();
                else if (hud->SkorText)
                    target = &hud->SkorText->transform();
            }
            if (flights && target) flights->PlayGemAnimationWithBounce(&message->transform(), target);
            // Stops the timer of an earlier message, which would otherwise hide this one before
            // its five seconds are over.
            StopCoroutine(rewardMessageRoutine_);
            rewardMessageRoutine_ = StartCoroutine(HideRewardMessageAfter(5.f));
        }
        BaslatReklamCooldown(120.f);
    } else if (videoyuHangiEkrandaIzledi == "GorevVerenAciklamaPanel") {
        // Only marks the reward as doubled and stores the mark, so it outlasts a restart; no
        // reward is paid here. The count returns to zero, so the offer has to be earned again.
        GorevOduluIkiKatinaCikarildiMi = true;
        engine::PlainStore::SetInt("GorevOduluIkiKatinaCikarildiMi", 1);
        ArdArdaTamamlananGorevSayisi = 0;
        engine::PlainStore::SetInt("ArdArdaTamamlananGorevSayisi", 0);
        SetActive(PnlDoubleQuestReward, false);
        SetActive(TxtQuestRewardDoubled, true);
        PlayRewardSound();
    }
    videoyuHangiEkrandaIzledi.clear();
}

engine::Routine GameManager::HideRewardMessageAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (engine::Text* message = txtOdulVerBilgiText.Get()) message->SetEnabled(false);
}

void GameManager::KontrolEtDoubleQuestRewardCiksinMi() {
    engine::Object* offer = PnlDoubleQuestReward.Get();
    // Needs a count of at least two and an offer that is not already open; the ad is asked for
    // last, so an offer without a video behind it is not opened here.
    if (!offer || ArdArdaTamamlananGorevSayisi <= 1 || offer->activeSelf()) return;
    if (!AdsManager::IsAdAvailable()) return;
    offer->SetActive(true);
    SetActive(TxtQuestRewardDoubled, false);
}

// Clears the mark in memory and in the store together. Clearing only the field would bring the
// doubling back at the next Start.
void GameManager::SpendDoubledQuestReward() {
    GorevOduluIkiKatinaCikarildiMi = false;
    engine::PlainStore::SetInt("GorevOduluIkiKatinaCikarildiMi", 0);
    SetActive(TxtQuestRewardDoubled, false);
}

// ---- cross promotion ----

void GameManager::OpenPnlCrossPromo() {
    // The game panel is hidden first so the two do not overlap; BtnCloseCrossPromo_OnClick shows
    // it again.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) HidePanel(hud->GamePanel.Get());
    ShowPanel(pnlCrossPromo.Get());
}

void GameManager::BtnCrossPromo_OnClick() {
    AnalyticsManager::LogEvent("cross_promo_realm1");
    engine::Application::OpenURL(kCrossPromoStoreUrl);
}

void GameManager::BtnCloseCrossPromo_OnClick() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (hud) {
        hud->OynatCikisButonuSesi();
        ShowPanel(hud->GamePanel.Get());
    }
    HidePanel(pnlCrossPromo.Get());
    // Sets normal speed whatever the scale was before, so closing this panel also ends a pause or
    // slow motion begun elsewhere.
    engine::Time::timeScale = 1.f;
}

void GameManager::OpenFacebookPage() { engine::Application::OpenURL(kFacebookUrl); }
void GameManager::OpenInstagramPage() { engine::Application::OpenURL(kInstagramUrl); }
void GameManager::OpenTwitterPage() { engine::Application::OpenURL(kTwitterUrl); }
