/*
 * Runs the spawn slots through parallel arrays that share one index: the points, the placed
 * enemies, the living flags and the refill timers. Start prepares the arrays, a pool and the
 * shared manager, then registers with it. Update first obeys the request flags `yokEdilsinMi` and
 * `olusturulsunMu`, while `olusturulduMu` and `yokEdildiMi` record the present state so that each
 * change is carried out once; after that it advances the timers of the dead slots. An accepted
 * kill quest for this kind pushes those timers past the interval.
 */
#include "game/combat/Spawner.h"

#include "game/combat/CombatHooks.h"

#include <algorithm>
#include <limits>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/QuestSystem/Quest/QuestEvents.h"
#include "game/combat/HasarVer.h"
#include "game/combat/MobPool.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/SpawnerManager.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(Spawner) {
    t.Field("droppableItems", &Spawner::droppableItems)
        .Field("Oyuncu", &Spawner::Oyuncu)
        .Field("Mob", &Spawner::Mob)
        .Field("goreveHasSpawnerMi", &Spawner::goreveHasSpawnerMi)
        .Field("aitOlduguGorevID", &Spawner::aitOlduguGorevID)
        .Field("spawnerOlusmaMesafesi", &Spawner::spawnerOlusmaMesafesi)
        .Field("SpawnerKonumu", &Spawner::SpawnerKonumu)
        .Field("mobCani", &Spawner::mobCani)
        .Field("mobHasari", &Spawner::mobHasari)
        .Field("mobAltinDegeri", &Spawner::mobAltinDegeri)
        .Field("mobTecrubeDegeri", &Spawner::mobTecrubeDegeri)
        .Field("mobBuyuklukKatsayisi", &Spawner::mobBuyuklukKatsayisi)
        .Field("mobTipi", &Spawner::mobTipi)
        .Field("mobAdi", &Spawner::mobAdi)
        .Field("olusmaAraligi", &Spawner::olusmaAraligi)
        .Field("uniqueId", &Spawner::_uniqueId)
        .Method("ResetSpawnTimers", &Spawner::ResetSpawnTimers);
}

using combat_hooks::EndlessRunActive;
using combat_hooks::InDungeon;

std::string Spawner::GetRuntimeId() const { return HasarVer::FormatRuntimeId(_uniqueId, transform().position()); }

// The last part of the template path: "mobs/Wolf" gives "Wolf", and a path without a slash is
// returned whole.
std::string Spawner::TemplateName() const {
    size_t slash = Mob.path.find_last_of('/');
    return slash == std::string::npos ? Mob.path : Mob.path.substr(slash + 1);
}

engine::Vector3 Spawner::TemplateScale() {
    if (templateScaleRead_) return templateScale_;
    // Set before the read, so a missing or unusable scale is not looked up again and stays at 1.
    templateScaleRead_ = true;
    std::string error;
    const engine::Json* desc = engine::Content::TemplateJson(Mob.path, error);
    if (!desc || !desc->contains("scale")) return templateScale_;
    const engine::Json& s = (*desc)["scale"];
    if (s.is_number()) templateScale_ = engine::Vector3(s.get<float>());
    else if (s.is_array() && s.size() == 3)
        templateScale_ = engine::Vector3(s[0].get<float>(), s[1].get<float>(), s[2].get<float>());
    return templateScale_;
}

bool Spawner::NoRespawnHere() const { return InDungeon() || EndlessRunActive(); }

void Spawner::SizeSlots() {
    // One entry per spawn point in every slot array; slots not authored start living.
    size_t n = SpawnerKonumu.size();
    moblar.resize(n);
    olusturulabilirMi.resize(n, true);
    olusturmaSayaclari.resize(n, 0.f);
}

void Spawner::Awake() { SizeSlots(); }

void Spawner::OnEnable() {
    // Drops references to spawners that no longer exist; the check below then keeps a repeated
    // enable from listing this one twice.
    std::erase_if(ActiveSpawners, [](const engine::Ref<Spawner>& r) { return !r; });
    if (std::none_of(ActiveSpawners.begin(), ActiveSpawners.end(), [this](const auto& r) { return r.Get() == this; }))
        ActiveSpawners.emplace_back(this);
    QuestEvents::OnQuestAccepted.Add(this, &Spawner::HandleQuestAccepted);
}

void Spawner::OnDisable() {
    std::erase_if(ActiveSpawners, [this](const engine::Ref<Spawner>& r) { return !r || r.Get() == this; });
    QuestEvents::OnQuestAccepted.Remove(this);
}

void Spawner::OnDestroy() {
    if (SpawnerManager* m = SpawnerManager::Instance.Get()) m->UnregisterSpawner(this);
}

void Spawner::Start() {
    // A dungeon's hand-placed halls take no part in an endless floor: its kill objective counts
    // every active spawner, and these never respawn there.
    if (InDungeon() && EndlessRunActive()) {
        gameObject()->SetActive(false);
        return;
    }
    // Resizing keeps the entries that are already there, so this second call after `Awake` only
    // adjusts to a changed number of points.
    SizeSlots();
    if (!Oyuncu)
        if (GameManager* hub = GameManager::Instance.Get()) Oyuncu = hub->oyuncu;

    if (NoRespawnHere()) {
        olusmaAraligi = std::numeric_limits<float>::max();
        if (DungeonStateManager* d = DungeonStateManager::Instance.Get()) {
            std::string id = GetRuntimeId();
            // A slot whose state was saved starts dead, so `SpawnAll` skips it. The key must have
            // the same form as the `uniqueId` that `SpawnSlot` gives the enemy.
            for (size_t i = 0; i < SpawnerKonumu.size(); ++i)
                if (d->IsObjectStateSaved(id + "_" + std::to_string(i))) olusturulabilirMi[i] = false;
        }
    }

    if (!Mob.valid()) {
        engine::Log::Warning("⚠️ Spawner '" + gameObject()->name + "' has no mob prefab: no MobPool was created.");
    } else {
        engine::Object* holder = engine::Object::Create("MobPool", &transform());
        MobPool* pool = holder->AddComponent<MobPool>();
        pool->mobPrefab = Mob;
        pool->initialPoolSize = static_cast<int>(SpawnerKonumu.size());
        // Five spawn points give a pool that starts at 5 and may grow to 10.
        pool->maxPoolSize = 2 * pool->initialPoolSize;
        pool->Initialize();
        mobPool = pool;
    }

    SpawnerManager* manager = SpawnerManager::Instance.Get();
    if (!manager) {
        engine::Object* o = engine::Object::Create("SpawnerManager");
        manager = o->AddComponent<SpawnerManager>();
        // Awake has made it the instance unless another manager already was.
        if (SpawnerManager* current = SpawnerManager::Instance.Get()) manager = current;
    }
    manager->RegisterSpawner(this);
}

void Spawner::Update() {
    // Asks the hub again each frame until a player is found, since it may not have had one yet at
    // Start.
    if (!Oyuncu && !playerCached)
        if (GameManager* hub = GameManager::Instance.Get()) Oyuncu = hub->oyuncu;
    if (!Oyuncu) return;
    playerCached = true;

    // Taking away comes first, so with both requests set the enemies are removed and placed anew
    // within one Update.
    if (olusturulduMu && yokEdilsinMi) TakeAway();
    if (yokEdildiMi && olusturulsunMu) SpawnAll();
    // Checked every frame, so a run that begins after Start also stops the refills.
    if (NoRespawnHere()) return;

    float dt = engine::Time::deltaTime;
    for (size_t i = 0; i < olusturulabilirMi.size(); ++i) {
        if (olusturulabilirMi[i]) continue;
        olusturmaSayaclari[i] += dt;
        if (olusturmaSayaclari[i] > olusmaAraligi) {
            olusturulabilirMi[i] = true;
            // Out of range the slot is only marked living; `SpawnAll` places its enemy once
            // spawning is wanted again.
            if (olusturulsunMu) SpawnSlot(static_cast<int>(i));
            olusturmaSayaclari[i] = 0.f;
        }
    }
}

void Spawner::TakeAway() {
    if (MobPool* pool = mobPool.Get()) {
        pool->ReturnAllMobs();
    } else {
        // Without a pool the enemies are direct children. Walking backwards keeps the indices
        // still to come valid if a destroyed child leaves the list.
        auto& children = transform().children();
        for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i) {
            engine::Object* child = children[static_cast<size_t>(i)]->gameObject();
            if (child->CompareTag("DefeatableSlot") || child->name.find("Pool") != std::string::npos) continue;
            engine::Destroy(child);
        }
    }
    // The slots stay as they are: a living slot stays living while its enemy is away.
    yokEdildiMi = true;
    olusturulduMu = false;
}

void Spawner::SpawnAll() {
    for (size_t i = 0; i < olusturulabilirMi.size(); ++i)
        if (olusturulabilirMi[i]) SpawnSlot(static_cast<int>(i));
    yokEdildiMi = false;
    olusturulduMu = true;
}

void Spawner::SpawnSlot(int i) {
    if (i < 0 || i >= static_cast<int>(SpawnerKonumu.size())) return;
    engine::Object* point = SpawnerKonumu[static_cast<size_t>(i)].Get();
    if (!point) return;
    engine::Vector3 position = point->transform().position();
    engine::Quaternion rotation = engine::Quat::Euler(0.f, engine::Random::Range(-180.f, 180.f), 0.f);

    engine::Object* mob = nullptr;
    // The pool gets the slot index along with the place; without a pool a fresh copy is made from
    // the template.
    if (MobPool* pool = mobPool.Get()) mob = pool->GetMob(i, position, rotation, &transform());
    else if (Mob.valid()) mob = engine::Instantiate(Mob, position, rotation, &transform());
    if (!mob) return;

    if (auto* health = mob->GetComponent<HasarVer>()) {
        health->TecrubeDegeri = mobTecrubeDegeri;
        health->Skor = mobAltinDegeri;
        // Sets current and maximum health together, so an enemy reused from the pool starts with
        // full health.
        health->Can = health->azamiCan = mobCani;
    }
    if (auto* hit = mob->GetComponent<OyuncuHasarAl>()) hit->dusmanHasari = mobHasari;
    // Scales from the template's size, not the enemy's present one, so reuse does not compound the
    // factor: 2 times 1.5 stays 3 each time.
    if (Mob.valid()) mob->transform().SetLocalScale(TemplateScale() * mobBuyuklukKatsayisi);

    moblar[static_cast<size_t>(i)] = mob;
    if (auto* health = mob->GetComponent<HasarVer>()) {
        // The index ties the enemy to its slot, and the id with its suffix, such as "_2", tells it
        // apart from its neighbours.
        health->dizidekiSirasi = i;
        health->uniqueId = GetRuntimeId() + "_" + std::to_string(i);
    }
}

void Spawner::HandleQuestAccepted(const QuestDefinition& quest) {
    for (const QuestObjective& o : quest.Objectives) {
        if (o.Type != ObjectiveType::KillEnemy) continue;
        // Matches the exact kind or any part of the template name, so the target "Wolf" also fits
        // "WolfGrey". One matching objective is enough.
        if (o.TargetID == mobTipi || TemplateName().find(o.TargetID) != std::string::npos) {
            ResetSpawnTimers();
            return;
        }
    }
}

void Spawner::ResetSpawnTimers() {
    if (olusturulabilirMi.empty() || olusturmaSayaclari.empty() || EndlessRunActive()) return;
    for (size_t i = 0; i < olusturulabilirMi.size() && i < olusturmaSayaclari.size(); ++i)
        if (!olusturulabilirMi[i]) olusturmaSayaclari[i] = olusmaAraligi + 0.1f;
}
