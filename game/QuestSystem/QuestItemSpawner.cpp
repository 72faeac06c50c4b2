/*
 * Lays out a quest's collectable items once the quest is active. Start and both quest events end
 * in KontrolEtVeSpawnla, which picks the places, instantiates the template and passes each object
 * to Prepare, where it gets its item id and a collider. Afterwards the spawner marks itself done
 * and destroys its own object. AllSpawners is shared by the instances and kept up by OnEnable and
 * OnDisable.
 */
#include "game/QuestSystem/QuestItemSpawner.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/QuestSystem/Quest/NewQuestManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/QuestSystem/YeniToplanabilirItem.h"

ENGINE_REGISTER(QuestItemSpawner) {
    t.Field("GerekliGorevID", &QuestItemSpawner::GerekliGorevID)
        .Field("ItemID", &QuestItemSpawner::ItemID)
        .Field("ItemPrefab", &QuestItemSpawner::ItemPrefab)
        .Field("SpawnNoktalari", &QuestItemSpawner::SpawnNoktalari)
        .Field("SpawnYaricap", &QuestItemSpawner::SpawnYaricap)
        .Field("SpawnMiktari", &QuestItemSpawner::SpawnMiktari);
}

void QuestItemSpawner::OnEnable() {
    if (std::none_of(AllSpawners.begin(), AllSpawners.end(), [this](const auto& r) { return r.Get() == this; }))
        AllSpawners.emplace_back(this);
    QuestEvents::OnQuestAccepted.Add(this, &QuestItemSpawner::OnQuestStatusChanged);
    QuestEvents::OnQuestCompleted.Add(this, &QuestItemSpawner::OnQuestStatusChanged);
}

void QuestItemSpawner::OnDisable() {
    // Also sweeps out handles whose spawner no longer exists.
    std::erase_if(AllSpawners, [this](const auto& r) { return !r || r.Get() == this; });
    QuestEvents::OnQuestAccepted.Remove(this);
    QuestEvents::OnQuestCompleted.Remove(this);
}

// A quest that is already active at this point is served here, without waiting for an event.
void QuestItemSpawner::Start() { KontrolEtVeSpawnla(); }

void QuestItemSpawner::OnQuestStatusChanged(const QuestDefinition& quest) {
    if (quest.QuestID == GerekliGorevID) KontrolEtVeSpawnla();
}

// The item reports this spawner's id and has a trigger of its own; an authored collider is kept,
// and only the dropped items are sure to be made triggers.
void QuestItemSpawner::Prepare(engine::Object* item, bool forceTrigger) {
    if (!item) return;
    YeniToplanabilirItem* gatherable = item->GetComponent<YeniToplanabilirItem>();
    // A template without the component gets one, so the id below always has a place to go.
    if (!gatherable) gatherable = item->AddComponent<YeniToplanabilirItem>();
    gatherable->ItemID = ItemID;
    engine::Collider* collider = item->GetComponent<engine::Collider>();
    if (!collider) {
        // Only an object without a collider on itself gets this sphere, which is a trigger from
        // the start whatever forceTrigger says.
        auto* sphere = item->AddComponent<engine::SphereCollider>();
        sphere->radius = 1.5f;
        sphere->isTrigger = true;
        collider = sphere;
    }
    if (forceTrigger) collider->isTrigger = true;
}

void QuestItemSpawner::KontrolEtVeSpawnla() {
    NewQuestManager* manager = NewQuestManager::Instance.Get();
    // Returning before hasSpawned is set leaves the spawner ready for the next event when the
    // manager, the quest or the template is not there yet.
    if (!manager || !manager->IsQuestActive(GerekliGorevID) || hasSpawned || !ItemPrefab.valid()) return;
    if (!SpawnNoktalari.empty()) {
        for (const auto& point : SpawnNoktalari)
            if (engine::Transform* p = point ? &point->transform() : nullptr)
                Prepare(engine::Instantiate(ItemPrefab, p->position(), p->rotation()), false);
    } else {
        const engine::Vector3 center = transform().position();
        for (int n = 0; n < SpawnMiktari; ++n) {
            // The offset is not normalised, so items can land anywhere in the disc, the centre
            // included.
            const engine::Vector2 offset = engine::Random::insideUnitCircle() * SpawnYaricap;
            engine::Vector3 at(center.x + offset.x, center.y, center.z + offset.y);
            engine::RaycastHit hit;
            // The ray starts 50 above the spawner's height and runs 100 down, so it finds ground
            // from 50 above to 50 below. On a miss the item stays at the spawner's height.
            if (engine::Physics::Raycast(at + engine::Vector3(0.f, 50.f, 0.f), engine::Vector3(0.f, -1.f, 0.f), hit,
                                         100.f))
                at.y = hit.point.y;
            Prepare(engine::Instantiate(ItemPrefab, at, transform().rotation()), true);
        }
    }
    hasSpawned = true;
    engine::Destroy(gameObject());
}
