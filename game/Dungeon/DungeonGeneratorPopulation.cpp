// The steps that turn a laid-out floor into a playable one: the seed's lighting, each room's
// chest, ores, props, traps and enemy spawners, the boss and the navigation bake.
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonObjectCuller.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/combat/Traps/FireStatueTrap.h"

namespace {

// Copies only the valid templates, so a random index over the result cannot land on an empty slot
// and empty slots do not dilute the odds.
std::vector<engine::Template> Usable(const std::vector<engine::Template>& list) {
    std::vector<engine::Template> out;
    for (const engine::Template& t : list)
        if (t.valid()) out.push_back(t);
    return out;
}

// The raw pointers are meant for immediate use within one population step; they do not notice a
// point being destroyed later.
std::vector<engine::Object*> Existing(const std::vector<engine::Ref<engine::Object>>& points) {
    std::vector<engine::Object*> out;
    for (const auto& r : points)
        if (r) out.push_back(r.Get());
    return out;
}

// Takes a random point out of the free ones.
engine::Object* TakePoint(std::vector<engine::Object*>& free) {
    // The list must not be empty, which callers check first. The integer range leaves out its
    // upper end, so 3 free points give index 0 to 2, and erasing the chosen one keeps two objects
    // off the same point.
    int i = engine::Random::Range(0, static_cast<int>(free.size()));
    engine::Object* p = free[static_cast<size_t>(i)];
    free.erase(free.begin() + i);
    return p;
}

// The list must hold at least one entry. The result refers into that list, so the list has to
// outlive its use.
const engine::Template& Uniform(const std::vector<engine::Template>& usable) {
    return usable[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(usable.size())))];
}

// Uses up one random draw per call. Adding, removing or reordering such calls shifts the draws
// after them, and with them the floor a given seed produces.
bool Passes(float chance) { return engine::Random::value() <= chance; }

// Creates a template at a world position, with the point's rotation or, when none is given, the
// template's own; `configure` runs before anything on the new object wakes.
template <class F>
engine::Object* Create(const engine::Template& t, const engine::Vector3& position, const engine::Quaternion* rotation,
                       F&& configure) {
    auto& rt = engine::Runtime::Get();
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(t, nullptr);
    // If the instance cannot be created, configure is skipped, but construction is still closed
    // and null is returned.
    if (o) {
        o->transform().SetPosition(position);
        if (rotation) o->transform().SetRotation(*rotation);
        configure(o);
    }
    rt.EndConstruction();
    return o;
}

// Replaces only the yaw, so a tilt built into the template survives.
void SetYaw(engine::Object* o, float yaw) {
    engine::Vector3 e = o->transform().eulerAngles();
    o->transform().SetEulerAngles({e.x, yaw, e.z});
}

}  // namespace

void DungeonGenerator::ApplySeedBasedLighting() {
    using engine::RenderSettings;
    RenderSettings::fog = true;
    RenderSettings::fogMode = engine::FogMode::ExponentialSquared;
    RenderSettings::fogDensity = 0.007f;
    RenderSettings::fogStartDistance = 0.f;
    RenderSettings::fogEndDistance = 300.f;
    // The colour is drawn from the random stream only in this branch. It is used at 0.7 for
    // ambient light and 0.35 for fog, so a channel of 1.0 gives 0.7 and 0.35. The other branch
    // resets the fog colour alone and leaves ambient and directional lights as they were.
    if (randomizeLightingWithSeed && !dungeonLightColors.empty()) {
        engine::Color c = dungeonLightColors[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(dungeonLightColors.size())))];
        RenderSettings::ambientLight = c * 0.7f;
        RenderSettings::fogColor = c * 0.35f;
        for (engine::Light* l : engine::Light::GetLights(engine::LightType::Directional)) l->color = c;
        engine::Log::Info(fmt::format(
            "[DungeonGenerator] Seed ({}) için zindan atmosfer ve ortam ışığı rengi ayarlandı: RGBA({:.3f}, {:.3f}, "
            "{:.3f}, {:.3f})",
            seed, c.r, c.g, c.b, c.a));
    } else {
        RenderSettings::fogColor = engine::Color(0.5f, 0.5f, 0.5f, 1.f);
    }
}

// Chest, ores and props draw from one shrinking list of points, in that order, so earlier kinds
// have first claim. With 4 points, a chest and 2 ores leave a single point, and a prop count of 3
// then places just one.
void DungeonGenerator::SpawnInteractablesAndPropsInPiece(DungeonPiece* piece) {
    if (!piece) return;
    std::vector<engine::Object*> free = Existing(piece->propSpawnPoints);
    if (free.empty()) return;
    // Adds a culler only where the template lacks one, then hangs the object under the room while
    // keeping its world placement.
    auto adopt = [&](engine::Object* o) {
        if (!o->GetComponent<DungeonObjectCuller>()) o->AddComponent<DungeonObjectCuller>();
        o->transform().SetParent(&piece->transform(), true);
    };

    if (spawnChests && !chestPrefabs.empty()) {
        std::vector<engine::Template> usable = Usable(chestPrefabs);
        // At most one chest per room. The chance is rolled only when there is something to place,
        // so an unusable list costs no random draw.
        if (!usable.empty() && Passes(chestSpawnChancePerPiece)) {
            engine::Object* point = TakePoint(free);
            const engine::Template& t = Uniform(usable);
            engine::Quaternion r = point->transform().rotation();
            Create(t, point->transform().position(), &r, adopt);
        }
    }

    if (spawnOres && !orePrefabs.empty() && !free.empty()) {
        std::vector<const WeightedPrefab*> usable;
        int total = 0;
        for (const WeightedPrefab& w : orePrefabs)
            if (w.prefab.valid()) {
                usable.push_back(&w);
                // A weight below 1 counts as 1. The pick below applies the same floor; if the two
                // differed, the total would no longer match the entries.
                total += w.weight < 1 ? 1 : w.weight;
            }
        if (!usable.empty() && total > 0 && Passes(oreSpawnChancePerPiece)) {
            // The upper end is exclusive, so the + 1 makes the maximum reachable: 1 and 3 give 1,
            // 2 or 3 ores. Running out of points ends the loop sooner.
            int count = engine::Random::Range(minOresPerPiece, maxOresPerPiece + 1);
            for (int i = 0; i < count && !free.empty(); ++i) {
                engine::Object* point = TakePoint(free);
                // Weighted pick by subtraction. Weights 5, 0 and 3 count as 5, 1 and 3, total 9; a
                // draw of 5 goes to 0 after the first entry, then to -1 at the second, which is
                // taken. Draws 0 to 4 take the first and 6 to 8 the third.
                int r = engine::Random::Range(0, total);
                const engine::Template* pick = &usable.front()->prefab;
                for (const WeightedPrefab* w : usable) {
                    r -= w->weight < 1 ? 1 : w->weight;
                    if (r < 0) {
                        pick = &w->prefab;
                        break;
                    }
                }
                // No rotation is passed, so the ore keeps the template's tilt and only its yaw is
                // randomised.
                Create(*pick, point->transform().position(), nullptr, [&](engine::Object* o) {
                    SetYaw(o, engine::Random::Range(0.f, 360.f));
                    adopt(o);
                });
            }
        }
    }

    if (spawnProps && !propPrefabs.empty() && !free.empty()) {
        std::vector<engine::Template> usable = Usable(propPrefabs);
        if (usable.empty()) return;
        if (Passes(propSpawnChancePerPiece)) {
            int count = engine::Random::Range(minPropsPerPiece, maxPropsPerPiece + 1);
            for (int i = 0; i < count && !free.empty(); ++i) {
                engine::Object* point = TakePoint(free);
                const engine::Template& t = Uniform(usable);
                Create(t, point->transform().position(), nullptr, [&](engine::Object* o) {
                    SetYaw(o, engine::Random::Range(0.f, 360.f));
                    // Multiplies the template's own scale, so the props keep their proportions and
                    // vary by a quarter either way. It is done before parenting.
                    o->transform().SetLocalScale(o->transform().localScale() * engine::Random::Range(0.75f, 1.25f));
                    adopt(o);
                });
            }
        }
    }
}

// Traps have their own point list and do not compete with chests or props. The chance is rolled
// once for the whole room, not once per trap.
void DungeonGenerator::SpawnTrapsInPiece(DungeonPiece* piece) {
    if (!piece || !spawnTraps || trapPrefabs.empty()) return;
    std::vector<engine::Object*> free = Existing(piece->trapSpawnPoints);
    if (free.empty()) return;
    std::vector<engine::Template> usable = Usable(trapPrefabs);
    if (usable.empty() || !Passes(trapSpawnChancePerPiece)) return;
    int count = engine::Random::Range(minTrapsPerPiece, maxTrapsPerPiece + 1);
    for (int i = 0; i < count && !free.empty(); ++i) {
        engine::Object* point = TakePoint(free);
        const engine::Template& t = Uniform(usable);
        engine::Quaternion r = point->transform().rotation();
        Create(t, point->transform().position(), &r, [&](engine::Object* o) {
            // Written before the trap wakes, so its first cycle already runs on them.
            if (auto* fire = o->GetComponent<FireStatueTrap>()) {
                // In these ranges x is the low end and y the high end. Each fire trap gets its own
                // draws, so neighbouring traps do not run in step.
                fire->initialDelay = engine::Random::Range(fireTrapInitialDelayRange.x, fireTrapInitialDelayRange.y);
                fire->activeDuration =
                    engine::Random::Range(fireTrapActiveDurationRange.x, fireTrapActiveDurationRange.y);
                fire->inactiveDuration =
                    engine::Random::Range(fireTrapInactiveDurationRange.x, fireTrapInactiveDurationRange.y);
            }
            if (!o->GetComponent<DungeonObjectCuller>()) o->AddComponent<DungeonObjectCuller>();
            o->transform().SetParent(&piece->transform(), true);
        });
    }
}

// Removes the whole object, not just the component. Deactivating it first takes it out of play at
// once, whenever the destroy itself takes effect; CalculateTotalFloorEnemies skips inactive
// spawners.
void DungeonGenerator::RemoveSpawner(DungeonSpawner* s) {
    engine::Object* o = s->gameObject();
    o->SetActive(false);
    engine::Destroy(o);
}

void DungeonGenerator::ConfigureSpawnersInPiece(DungeonPiece* piece) {
    if (!piece) return;
    std::vector<DungeonSpawner*> spawners = piece->GetComponentsInChildren<DungeonSpawner>(true);
    if (spawners.empty()) return;
    // Start rooms and boss floors keep none of their built-in spawners. Comparing with
    // StartPiece() also catches a start room whose pieceType says otherwise.
    if (piece->pieceType == DungeonPieceType::Start || piece == StartPiece() || isBossFloor) {
        for (DungeonSpawner* s : spawners) RemoveSpawner(s);
        return;
    }
    for (DungeonSpawner* s : spawners) ConfigureSingleSpawner(s);
}

void DungeonGenerator::ConfigureSingleSpawner(DungeonSpawner* spawner) {
    if (!spawner) return;
    // A boss floor skips the activation roll, and disabled spawners are removed before any roll is
    // made.
    if (!enableEnemySpawners || (!isBossFloor && !Passes(spawnerActivationChance))) {
        RemoveSpawner(spawner);
        return;
    }
    spawner->spawnOnStart = true;
    spawner->spawnOnTrigger = true;
    std::vector<engine::Template> usable = Usable(enemyPool);
    // With no valid enemy in the pool, the spawner keeps the prefabs it was authored with and only
    // its flags and stats change.
    if (!usable.empty()) {
        spawner->prefabToSpawn = Uniform(usable);
        spawner->prefabsToSpawnPerPoint.clear();
        // A spawner without points still gets one entry. Each point draws its own enemy, so 3
        // points can hold three different kinds; prefabToSpawn is a separate draw.
        size_t points = spawner->spawnPoints.empty() ? 1 : spawner->spawnPoints.size();
        for (size_t i = 0; i < points; ++i) spawner->prefabsToSpawnPerPoint.push_back(Uniform(usable));
    }
    // Health and damage are rolled once per spawner, so they are set for the spawner as a whole
    // and not per point.
    spawner->overrideHealth = engine::Random::Range(minEnemyHealth, maxEnemyHealth);
    spawner->overrideDamage = engine::Random::Range(minEnemyDamage, maxEnemyDamage);
}

void DungeonGenerator::SpawnBossInPiece(DungeonPiece* piece) {
    if (!piece) return;
    engine::Template boss;
    float scale = 1.f;
    std::vector<engine::Template> bosses = Usable(bossEnemyPool);
    if (!bosses.empty()) {
        boss = Uniform(bosses);
    } else {
        // Without a usable boss, the last valid entry of the enemy pool stands in, enlarged to 1.5
        // times. A real boss keeps scale 1.
        for (auto it = enemyPool.rbegin(); it != enemyPool.rend(); ++it)
            if (it->valid()) {
                boss = *it;
                scale = 1.5f;
                break;
            }
    }
    // This exit comes before the room's spawners are removed, so a failed boss setup leaves the
    // room unchanged.
    if (!boss.valid()) {
        engine::Log::Warning("⚠️ [DungeonGenerator] Boss katı için hiçbir düşman prefabı bulunamadı!");
        return;
    }
    for (DungeonSpawner* s : piece->GetComponentsInChildren<DungeonSpawner>(true)) RemoveSpawner(s);

    // Built on the upper limits, not a random roll: maximums of 100 health and 20 damage give a
    // boss with 200 and 25.
    float health = maxEnemyHealth * 2.f, damage = maxEnemyDamage * 1.25f;
    auto& rt = engine::Runtime::Get();
    // The spawner must not wake before its prefab, flags and overrides are set, so the whole
    // object is assembled within one construction block.
    rt.BeginConstruction();
    engine::Object* o = engine::Object::Create("[BossSpawner]", &piece->transform());
    o->transform().SetPosition(piece->transform().position() + engine::Vector3(0.f, 0.5f, 0.f));
    auto* trigger = o->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 15.f;
    auto* s = o->AddComponent<DungeonSpawner>();
    s->prefabToSpawn = boss;
    s->prefabsToSpawnPerPoint.clear();
    s->isMiniBoss = s->spawnOnStart = s->spawnOnTrigger = s->spawnOnlyOnce = true;
    s->overrideScaleMultiplier = scale;
    s->overrideHealth = health;
    s->overrideDamage = damage;
    rt.EndConstruction();
    engine::Log::Info(fmt::format(
        "[DungeonGenerator] 👑 Boss Spawner oluşturuldu ({}). Prefab: {}, Can: {:.0f}, Hasar: {:.0f}, Scale: x{:.1f}",
        piece->gameObject()->name, DungeonGenerator::TemplateName(boss), health, damage, scale));
}

// Has to run after the rooms and their contents are in place, because the bake gathers the physics
// colliders found under _dungeonParent at that moment. It does nothing if baking is off or there
// is no parent.
void DungeonGenerator::BakeRuntimeNavMesh() {
    engine::Object* root = _dungeonParent.Get();
    if (!bakeNavMeshOnGenerate || !root) return;
    engine::NavMeshSurface* surface = root->GetComponent<engine::NavMeshSurface>();
    // The cell sizes are set only on a surface added here; one already on the parent keeps its
    // own. What to collect is set either way.
    if (!surface) {
        surface = root->AddComponent<engine::NavMeshSurface>();
        // Rooms are walked at the scale of their doorways, not their detail: a coarser grid keeps a
        // floor's bake within a frame.
        surface->cellSize = 0.5f;
        surface->cellHeight = 0.2f;
    }
    navMeshSurface = surface;
    surface->collectObjects = engine::CollectObjects::Children;
    surface->useGeometry = engine::NavMeshCollectGeometry::PhysicsColliders;
    engine::Log::Info("[DungeonGenerator] Runtime NavMesh bake işlemi (_dungeonParent çocukları için) başlatılıyor...");
    surface->BuildNavMesh();
    engine::Log::Info(
        "[DungeonGenerator] Runtime NavMesh başarıyla bake edildi! Düşmanlar artık zindanda hareket edebilir.");
}
