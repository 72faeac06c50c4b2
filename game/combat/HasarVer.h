#pragma once
// An enemy's health and death. Every attacker lowers `Can` and calls `OlusturAlinanHasarText`; on
// the enemy's next frame the death step notices the health at zero and hands out every kill reward
// exactly once (analytics, kill counter, achievements, loot bag, endless-mode kill, dungeon mark,
// experience, quest notices and the quest table's defeat quests), then lets the body sink and,
// 5 s after death, frees the spawner slot and returns the instance to its pool.
//
// Strength follows difficulty and player level: the scaling step runs once per spawn, on the values
// the spawner has just written. A new instance runs it at start; an instance its pool hands out
// again is marked by the pool and runs it before anything else in its first frame of the new life
// (after the spawner's writes, which the activation itself would come before).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Texture2D.h"
#include "game/combat/FirstComponentKeeper.h"
#include "game/Inventory/LootManager.h"

namespace engine {
class Animation;
class Canvas;
class Slider;
}  // namespace engine

class DungeonSpawner;
class EnemySkillController;
class ItemInfo;
class MapMarker2;
class OyuncuGorevKontrol;
class OyuncuMekanikleriUI;
class OyuncuUI;
class Saldir;
class Spawner;
struct DTOGorev;

class HasarVer : public engine::Component {
    ENGINE_COMPONENT(HasarVer)
public:
    // Every enabled enemy.
    static inline std::vector<engine::Ref<HasarVer>> AllEnemies;

    // What every living enemy's frame reads (its own update, its health bar, its attack, skills and
    // wandering) comes first, beside the component's own header, so that frame touches one or two
    // cache lines of it rather than one for each field spread further in.
    float Can = 100.f;
    float azamiCan = 100.f;
    float hitAnimasyonuSayaci = 0.f;
    float hitAnimasyonSuresi = 0.5f;
    bool olduMu = false;
    bool hitAnimasyonuOynasinMi = false;
    bool useNewHealthBarSystem = true;
    bool skirmishModdaMi = false;
    int dizidekiSirasi = 0;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<Saldir> saldir;
    engine::Ref<Spawner> spawner;
    engine::Ref<engine::Animation> anim;

private:
    bool yeniDogusOlcegiBekliyor_ = false;
    bool olumKontroluBekliyor_ = false;  // the dungeon-state check waits for the scene to be entered

public:
    int dusmanIndexi = -1;  // index in the achievements' defeat tables; -1: none
    int TecrubeDegeri = 50;
    int Skor = 50;  // gold value of the loot bag
    std::string olmeAnimasyonu;
    std::string hitAnimasyonu;
    float sayac = 0.f;
    float yokOlmaSayaci = 0.f;
    float olmeAnimasyonuSuresi = 1.f;
    bool yokOlduMu = false;
    bool skorArtirildiMi = false;
    // Set by some attackers; they change nothing here.
    bool caniAzalabilirMi = true;
    bool caniAzaldiMi = false;
    bool caniAzaldiMiSes = false;
    engine::Ref<engine::Object> DusmanCanBari;
    engine::Ref<engine::Object> DusmanCanvas;
    engine::Ref<DungeonSpawner> dungeonSpawner;
    bool isBoss = false;
    int kesilenDusmanSayisi = 0;
    bool yereInmeAnimasyonuBasladi = false;
    engine::Ref<OyuncuMekanikleriUI> oyuncuMekanikleriUI;
    engine::Ref<engine::Slider> slider;
    engine::Ref<OyuncuGorevKontrol> oyuncuGorevKontrol;
    std::vector<std::shared_ptr<const ItemInfo>> droppedItems;
    std::vector<LootManager::DroppableItem> questDroppableItems;
    bool registeredToHealthBarManager = false;
    std::string uniqueId;
    std::string _sceneUniqueId;
    std::string TargetID;
    static inline engine::Texture2DPtr defaultEnemyDotSprite;

    // "{id}_{x}_{y}_{z}" with the world position in tenths, halves rounded to even.
    static std::string FormatRuntimeId(const std::string& id, const engine::Vector3& position);
    std::string GetRuntimeId() const;

    void OlusturAlinanHasarText(float alinanHasar, bool isCritical);
    MapMarker2* EnsureMapMarker();
    // A 16 x 16 white disc on transparent pixels, shared by every enemy's marker.
    static engine::Texture2DPtr CreateDotSprite();
    bool CanRegisterHealthBar() const;
    void RegisterToHealthBarManager();
    void UnregisterFromHealthBarManager();
    void OnHealthBarUnregistered() { registeredToHealthBarManager = false; }
    const std::vector<std::shared_ptr<const ItemInfo>>& GetDroppedItems() const { return droppedItems; }

    // Difficulty and player-level scaling of the health the spawner (or the content) gave.
    void ApplySpawnScaling();
    // The pool hands this instance out again: scale anew in its first frame of the new life.
    void MarkNewSpawn() { yeniDogusOlcegiBekliyor_ = true; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool KilledInThisDungeon() const;
    // The hit colliders that melee strikes look for ("YardimciCollider" boxes below the enemy).
    void SetHitCollidersEnabled(bool on);
    void CachePlayer();
    void UpdateOlderBar();
    void DeathStep();
    void OncePerEnemyRewards();
    void AdvanceDefeatQuests(const std::string& tag);
    void AdvanceDefeatQuest(const DTOGorev& row, const std::vector<std::string>& fields);
    void CompleteDefeatQuest(const DTOGorev& row, const std::string& progress);
    void ReleaseAttackRegistration();
    void Remove();

    engine::Ref<MapMarker2> marker_;
    // Asked each frame while a hit pose plays: whether a skill cast cuts it short.
    FirstComponentKeeper<EnemySkillController> skills_;
    bool olumKaresiDonduruldu_ = false;  // the death pose is held (its clip frozen)
};
