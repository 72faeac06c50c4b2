#pragma once
// The single hub of gameplay. The first realm scene creates it; it then lives across every scene
// load until the player returns to "MainMenu", when it tears itself, the HUD hub and the player
// down. It changes gameplay scenes behind the HUD's loading panel, places the player after a load
// for the spawn tokens, shortens the camera's view in dungeon scenes, keeps the references that
// other subsystems reach through `Instance`, and runs the HUD's rewarded-video button.
//
// Spawn tokens (values of `targetSpawnPointName` with a meaning of their own): "PORTAL_ROOM",
// "USE_CHECKPOINT", "RETURN_FROM_DUNGEON". Any other non-empty value names a `SceneSpawnPoint` of
// the new scene.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/services/NetworkStatus.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class AudioSource;
class Button;
class Text;
}  // namespace engine

class AdsManager;
class CollectablesSpawnerController;
class CraftingManager;
class DefeatableSpawnerController;
class CraftingUI;
class EquipmentManager;
class Inventory;
class InterfaceRealm;
class LootManager;
class OyuncuUI;
class ProfessionManager;
class SkillSecmeEkraniKontrol;
class StatEkraniKontrol;

class GameManager : public engine::Component {
    ENGINE_COMPONENT(GameManager)
public:
    static inline engine::Ref<GameManager> Instance;

    // References other subsystems read through Instance.
    engine::Ref<LootManager> lootManager;
    engine::Ref<Inventory> inventory;
    engine::Ref<ProfessionManager> professionManager;
    engine::Ref<CraftingManager> craftingManager;
    engine::Ref<CraftingUI> craftingUI;  // the HUD's crafting panel (content)
    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;  // the spell book, set by the book itself
    engine::Ref<EquipmentManager> equipmentManager;  // set by the registry itself at creation
    engine::Ref<StatEkraniKontrol> statEkraniKontrol;
    // The quest-driven spawners (content: the hub's "QuestSpawners" child).
    engine::Ref<CollectablesSpawnerController> collectablesSpawnerController;
    engine::Ref<DefeatableSpawnerController> defeatableSpawnerController;
    engine::Ref<engine::Object> GorevOkuYardimci_2;
    engine::Ref<engine::Object> GorevOkuKameraYardimci;
    engine::Ref<engine::Object> HolyShine;
    engine::Ref<engine::Object> GorevOkuHakiki;
    engine::Ref<engine::Object> KameraCark;  // the gameplay camera rig, carrying `KameraCevir`
    engine::Ref<engine::Object> OyuncuHareketYardimci;
    engine::AudioClipPtr chestOpenSound;
    engine::AudioClipPtr chestCloseSound;
    engine::Ref<engine::AudioSource> chestAudioSource;
    // The three channels of the spell sounds: each object's audio source.
    engine::Ref<engine::Object> SkillAudioSourceSlotu_1, SkillAudioSourceSlotu_2, SkillAudioSourceSlotu_3;

    std::string targetSpawnPointName;

    // Double quest reward.
    engine::Ref<engine::Object> PnlDoubleQuestReward;
    engine::Ref<engine::Object> TxtQuestRewardDoubled;
    int ArdArdaTamamlananGorevSayisi = 0;
    bool GorevOduluIkiKatinaCikarildiMi = false;

    engine::Ref<InterfaceRealm> interfaceRealm;

    // Rewarded video.
    engine::Ref<engine::Object> pnlRewardedVideo;
    engine::Vector3 reklamPanelBaslangicKonumu{0.f};
    bool reklamGosterilebilirMi = false;
    engine::Ref<engine::Text> txtOdulVerBilgiText;
    engine::Ref<engine::Text> txtReklamAltinMiktari;
    engine::Ref<engine::Text> txtRewardedVideoYokUyari;
    std::string videoyuHangiEkrandaIzledi;  // "GamePanel", "GorevVerenAciklamaPanel" or empty
    float adCooldownTimer = 0.f;
    float adCheckTimer = 0.f;
    engine::Ref<engine::Button> btnRewardedVideo;

    engine::Ref<engine::Object> pnlCrossPromo;

    engine::Ref<engine::Object> oyuncu;
    engine::Ref<OyuncuUI> oyuncuUI;

    // Tuning read by the enemies and by death and respawn.
    float oyuncuyuKovalamaUzakligi = 25.f;
    float olumAltinKayipOrani = 0.05f;
    float olumTecrubeKayipOrani = 0.1f;
    float respawnCanOrani = 0.35f;
    float respawnManaOrani = 0.15f;

    float originalFarClipPlane = -1.f;  // saved on entering a dungeon scene; -1 when none is saved

    // Remembers the spawn point or token and changes the scene behind the loading panel.
    void ChangeScene(const std::string& sceneName, const std::string& spawnPointName);
    void TeleportPlayer(engine::Transform* target);
    void TeleportPlayerToPosition(const engine::Vector3& position, const engine::Quaternion& rotation);
    void AddGold(int amount);
    void ArtirToplamAltin(int amount) { AddGold(amount); }
    void AddHealthPotion(int amount);
    void AddManaPotion(int amount);
    void AddExperience(int amount);
    // Developer aid: one level's worth of experience, not stored.
    void ArtirLevel();
    ProfessionManager* GetProfessionManager() const;
    void AddProfessionExperience(ProfessionType professionType, int experience);
    bool CanCraftItem(ProfessionType professionType, int requiredLevel) const;
    void PlayChestOpenSound();
    void PlayChestCloseSound();

    void KontrolEtDoubleQuestRewardCiksinMi();
    // The doubled quest reward has been paid: the flag, its key and the HUD's notice go.
    void SpendDoubledQuestReward();
    void BtnWatchRewardedVideo_OnClick();
    void BtnWatchRewardedVideoDoubleQuestReward_OnClick();
    void BaslatReklamCooldown(float seconds);
    int GetRewardedAdXPAmount() const;
    // The completion of both ad buttons: `watched` is true only for an ad watched to the end.
    void OnRewardedAdCompleted(bool watched);
    void DuzenleReklamOdulMiktari();

    void OpenPnlCrossPromo();
    void BtnCrossPromo_OnClick();
    void BtnCloseCrossPromo_OnClick();
    void OpenFacebookPage();
    void OpenInstagramPage();
    void OpenTwitterPage();

    void ManageCameraFarClip(const std::string& sceneName);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);
    void OnNetworkStatusChanged(engine::NetworkState state);
    void EnsureProfessionAndCraftingManagers();
    void HandleSpawnToken();
    void TearDownForMainMenu();
    OyuncuUI* Stats() const;
    AdsManager* Ads() const;
    std::string GemWord() const;
    void ShowWarningLine(const std::string& text);
    void PlayRewardSound();
    engine::Routine ChangeSceneRoutine(std::string sceneName);
    engine::Routine HideWarningLineAfter(float seconds);
    engine::Routine HideRewardMessageAfter(float seconds);

    engine::RoutineHandle warningRoutine_;
    engine::RoutineHandle rewardMessageRoutine_;
    int shownCountdownSeconds_ = -1;  // the whole seconds the label shows, so it is rewritten only on change
};
