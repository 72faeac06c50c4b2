/*
 * Places a quest's enemies in the scene and hands each its stats, target id and loot. Start and
 * both quest events lead to KontrolEtVeSpawnla, which tests the conditions and calls SpawnEnemies;
 * each enemy made there passes through DusmanOzellikleriniAyarla. Loot is rolled at spawn time, so
 * an enemy already carries its settled drops before it is fought. AllSpawners is shared by the
 * instances: enabling adds a spawner, disabling takes it out. ForceSpawnTest goes straight to
 * SpawnEnemies, past the quest conditions.
 */
#include "game/QuestSystem/QuestEnemySpawner.h"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Terrain.h"
#include "game/Inventory/ItemInfo.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(QuestEnemySpawner) {
    t.Field("GerekliGorevID", &QuestEnemySpawner::GerekliGorevID)
        .Field("TargetID", &QuestEnemySpawner::TargetID)
        .Field("EnemyPrefab", &QuestEnemySpawner::EnemyPrefab)
        .Field("SpawnNoktalari", &QuestEnemySpawner::SpawnNoktalari)
        .Field("SpawnYaricap", &QuestEnemySpawner::SpawnYaricap)
        .Field("SpawnMiktari", &QuestEnemySpawner::SpawnMiktari)
        .Field("mobCani", &QuestEnemySpawner::mobCani)
        .Field("mobHasari", &QuestEnemySpawner::mobHasari)
        .Field("mobAltinDegeri", &QuestEnemySpawner::mobAltinDegeri)
        .Field("mobTecrubeDegeri", &QuestEnemySpawner::mobTecrubeDegeri)
        .Field("droppableItems", &QuestEnemySpawner::droppableItems)
        .Method("ForceSpawnTest", &QuestEnemySpawner::ForceSpawnTest);
}

// The search before the insert keeps one entry per spawner, however often it is enabled.
void QuestEnemySpawner::OnEnable() {
    if (std::none_of(AllSpawners.begin(), AllSpawners.end(), [this](const auto& r) { return r.Get() == this; }))
        AllSpawners.emplace_back(this);
    QuestEvents::OnQuestAccepted.Add(this, &QuestEnemySpawner::OnQuestStatusChanged);
    QuestEvents::OnQuestCompleted.Add(this, &QuestEnemySpawner::OnQuestStatusChanged);
}

void QuestEnemySpawner::OnDisable() {
    // Dead handles go along with this spawner's own entry, so the shared list does not fill up
    // with destroyed spawners.
    std::erase_if(AllSpawners, [this](const auto& r) { return !r || r.Get() == this; });
    QuestEvents::OnQuestAccepted.Remove(this);
    QuestEvents::OnQuestCompleted.Remove(this);
}

// Covers a quest that was already active before this spawner began to listen, for which no further
// event need come.
void QuestEnemySpawner::Start() { KontrolEtVeSpawnla(); }

void QuestEnemySpawner::OnQuestStatusChanged(const QuestDefinition& quest) {
    if (quest.QuestID == GerekliGorevID) KontrolEtVeSpawnla();
}

void QuestEnemySpawner::KontrolEtVeSpawnla() {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // A missing manager, an inactive quest or an invalid template returns before anything is
    // marked, so a later event can try again. hasSpawned stops a second batch if another event
    // arrives before the object is gone.
    if (!manager || !manager->IsQuestActive(GerekliGorevID) || hasSpawned || !EnemyPrefab.valid()) return;
    SpawnEnemies();
    hasSpawned = true;
    engine::Destroy(gameObject());
}

void QuestEnemySpawner::SpawnEnemies() {
    // Spawn points take precedence: each valid one gives one enemy with the point's own rotation,
    // and SpawnMiktari and SpawnYaricap are not read.
    if (!SpawnNoktalari.empty()) {
        for (const auto& point : SpawnNoktalari) {
            engine::Transform* p = point ? &point->transform() : nullptr;
            if (!p) continue;
            DusmanOzellikleriniAyarla(engine::Instantiate(EnemyPrefab, p->position(), p->rotation()));
        }
        return;
    }
    const engine::Vector3 center = transform().position();
    for (int n = 0; n < SpawnMiktari; ++n) {
        // The lower bound keeps enemies off the centre: with a radius of 5 they land 1.5 to 5
        // units away.
        const float distance = engine::Random::Range(0.3f * SpawnYaricap, SpawnYaricap);
        engine::Vector2 direction = engine::Random::insideUnitCircle();
        const float length = glm::length(direction);
        // Dividing a zero vector by its length would put NaN into the position; it stays zero
        // instead and the candidate is the centre itself.
        direction = length > 0.f ? direction / length : engine::Vector2(0.f);
        engine::Vector3 candidate = center + engine::Vector3(direction.x * distance, 0.f, direction.y * distance);
        engine::NavMeshHit hit;
        engine::Object* enemy = nullptr;
        if (engine::NavMesh::SamplePosition(candidate, hit, 10.f, engine::NavMesh::AllAreas)) {
            enemy = engine::Instantiate(EnemyPrefab, hit.position, transform().rotation());
        } else {
            // SampleHeight is relative to the terrain object, so that object's own y is added.
            // Without an active terrain the candidate keeps the spawner's height.
            if (engine::Terrain* terrain = engine::Terrain::activeTerrain())
                candidate.y = terrain->SampleHeight(candidate) + terrain->GetPosition().y;
            enemy = engine::Instantiate(EnemyPrefab, candidate, transform().rotation());
            engine::Log::Warning("QuestEnemySpawner: " + name() +
                                 " etrafında uygun NavMesh alanı bulunamadı! Düşman NavMesh olmadan spawn ediliyor.");
        }
        DusmanOzellikleriniAyarla(enemy);
    }
}

// Higher rarity numbers give higher chances here, and a number outside 0 to 4 gets the same 50 as
// rarity 2.
int QuestEnemySpawner::DropChanceForRarity(int rarity) {
    switch (rarity) {
        case 0:
            return 10;
        case 1:
            return 25;
        case 2:
            return 50;
        case 3:
            return 85;
        case 4:
            return 100;
        default:
            return 50;
    }
}

void QuestEnemySpawner::DusmanOzellikleriniAyarla(engine::Object* enemy) {
    if (!enemy) return;
    if (HasarVer* health = enemy->GetComponent<HasarVer>()) {
        health->TecrubeDegeri = mobTecrubeDegeri;
        health->Skor = mobAltinDegeri;
        health->Can = health->azamiCan = mobCani;

        std::vector<LootManager::DroppableItem> candidates;
        if (!droppableItems.empty()) {
            candidates = droppableItems;
        } else if (GameManager* hub = GameManager::Instance.Get(); hub && hub->lootManager) {
            const std::vector<ItemInfoPtr>& table = hub->lootManager->items;
            // Draws are made with replacement, so the same item can come up again and is skipped
            // below. The limit of 50 draws ends the loop when the table holds fewer than three
            // usable items.
            for (int draw = 0; !table.empty() && draw < 50 && candidates.size() < 3; ++draw) {
                const ItemInfoPtr& item =
                    table[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(table.size())))];
                if (!item || item->itemType == ItemInfo::ItemType::Quest || item->itemType == ItemInfo::ItemType::Coin)
                    continue;
                if (std::any_of(candidates.begin(), candidates.end(),
                                [&](const LootManager::DroppableItem& c) { return c.itemInfo == item; }))
                    continue;
                candidates.push_back({item, DropChanceForRarity(static_cast<int>(item->rarity))});
            }
        }

        std::vector<LootManager::DroppableItem> drops;
        std::string log = fmt::format("[QuestEnemySpawner] {} drop rolls:", enemy->name);
        for (const LootManager::DroppableItem& c : candidates) {
            // The upper bound is exclusive, so the roll is 1 to 100 and a chance of 25 succeeds on
            // 1 to 25, exactly 25 rolls in 100.
            const int roll = engine::Random::Range(1, 101);
            const bool dropped = roll <= c.itemDropChance;
            log += fmt::format(" {} {}/{}{}", c.itemInfo ? c.itemInfo->itemName : "?", roll, c.itemDropChance,
                               dropped ? " drops" : "");
            // The chance has been played out here, so the item is passed on with 100 in place of
            // its own chance.
            if (dropped) drops.push_back({c.itemInfo, 100});
        }
        // With chances of 10, 25 and 50 nothing falls in 0.9 * 0.75 * 0.5, about 34 of 100 cases.
        // The substitute is then picked evenly, without regard to the chances.
        if (drops.empty() && !candidates.empty()) {
            const auto& pick =
                candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
            drops.push_back({pick.itemInfo, 100});
            log += fmt::format("; none fell, {} is given", pick.itemInfo ? pick.itemInfo->itemName : "?");
        }
        engine::Log::Info(log);
        health->questDroppableItems = drops;
        // An empty TargetID leaves whatever id the template brought along.
        if (!TargetID.empty()) health->TargetID = TargetID;
    }
    if (OyuncuHasarAl* hit = enemy->GetComponent<OyuncuHasarAl>()) hit->dusmanHasari = mobHasari;
}

// Neither reads nor sets hasSpawned and does not destroy the spawner, so each call adds another
// batch and the quest's own spawn can still follow.
void QuestEnemySpawner::ForceSpawnTest() {
    if (!EnemyPrefab.valid()) {
        engine::Log::Warning("QuestEnemySpawner: Enemy Prefab atanmamış!");
        return;
    }
    SpawnEnemies();
    engine::Log::Info("QuestEnemySpawner: Force Spawn Test başarıyla çalıştırıldı!");
}
