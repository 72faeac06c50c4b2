#pragma once
// An open-world spawner: a row of spawn points, one enemy of one kind at each. It spawns them when
// the player comes near, takes them away when he is far, refills a slot a fixed time after its
// enemy died, and writes the kind's health, hit value, gold and experience into every enemy it
// places. `SpawnerManager` decides near and far; inside a dungeon or an endless run slots are
// spawned once and never refilled, and an enemy killed there stays away.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Inventory/LootManager.h"

class MobPool;
struct QuestDefinition;

class Spawner : public engine::Component {
    ENGINE_COMPONENT(Spawner)
public:
    std::vector<LootManager::DroppableItem> droppableItems;
    engine::Ref<engine::Object> Oyuncu;
    engine::Template Mob;
    bool goreveHasSpawnerMi = false;
    int aitOlduguGorevID = 0;
    static inline std::vector<engine::Ref<Spawner>> ActiveSpawners;
    float spawnerOlusmaMesafesi = 150.f;
    std::vector<engine::Ref<engine::Object>> SpawnerKonumu;
    std::vector<engine::Ref<engine::Object>> moblar;
    std::vector<bool> olusturulabilirMi;  // the slot holds (or should hold) a living enemy
    std::vector<float> olusturmaSayaclari;
    float mobCani = 150.f;
    float mobHasari = 20.f;
    int mobAltinDegeri = 50;
    int mobTecrubeDegeri = 20;
    float mobBuyuklukKatsayisi = 1.f;
    std::string mobTipi;
    std::string mobAdi;
    float olusmaAraligi = 30.f;
    bool olusturulsunMu = true;
    bool yokEdilsinMi = false;
    bool yokEdildiMi = true;
    bool olusturulduMu = false;
    bool playerCached = false;
    engine::Ref<MobPool> mobPool;
    std::string _uniqueId;

    std::string GetRuntimeId() const;
    void ResetSpawnTimers();
    void HandleQuestAccepted(const QuestDefinition& quest);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

private:
    void SizeSlots();
    void SpawnAll();
    void TakeAway();
    void SpawnSlot(int i);
    bool NoRespawnHere() const;
    std::string TemplateName() const;
    engine::Vector3 TemplateScale();

    engine::Vector3 templateScale_{1.f};
    bool templateScaleRead_ = false;
};
