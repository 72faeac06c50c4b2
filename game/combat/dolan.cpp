/*
 * Update is the gate: it refreshes the patrol list, steps aside for death and combat, holds still
 * during a skill, then runs Patrol when the list has points and Wander otherwise. Both steer
 * through UpdateDestination and share the pause state (idleOynasinMi, idleSayaci,
 * yardimciRandomInt). Pause holds the enemy by setting the agent's speed to 0, so both modes set
 * the speed again when they walk on.
 */
#include "game/combat/dolan.h"

#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/combat/DolanmaBilgileri.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"

using engine::Vector3;

ENGINE_REGISTER(dolan) {
    t.Field("dolanmaNoktasinaMinimumUzaklik", &dolan::dolanmaNoktasinaMinimumUzaklik)
        .Field("dolanmaHizi", &dolan::dolanmaHizi)
        .Field("yurumeAnimasyonuHizi", &dolan::yurumeAnimasyonuHizi)
        .Field("yurumeAnimasyonu", &dolan::yurumeAnimasyonu)
        .Field("idleAnimasyonu", &dolan::idleAnimasyonu)
        .Field("mobIndexi", &dolan::mobIndexi);
}

namespace {
constexpr int kMagicTowerBuildIndex = 4;
constexpr int kWanderTries = 15;

// Distance on the ground plane; height is left out, so a point above or below the enemy's feet can
// still be reached.
float Flat(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

void dolan::Start() {
    anim = GetComponent<engine::Animation>();
    hasarVer = GetComponent<HasarVer>();
    saldir = GetComponent<Saldir>();
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    skills_ = GetComponent<EnemySkillController>();
    baslangicKonumu = transform().position();
    if (engine::NavMeshAgent* agent = navMeshAgent.Get()) {
        agent->acceleration = 20.f;
        agent->angularSpeed = 240.f;
        agent->stoppingDistance = 0.5f;
        agent->autoBraking = true;
        agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance;
        agent->avoidancePriority = 50;
        agent->autoTraverseOffMeshLink = true;
        agent->autoRepath = true;
    }
    // Update does nothing until this is set, so it never runs with the component references still
    // unfilled.
    started_ = true;
}

// Home becomes the place where the object is enabled, so the wander circle moves with an enemy
// that is switched on elsewhere. The infinite last destination is more than 1 away from any real
// one and lets the next request through.
void dolan::OnEnable() {
    lastDestination = Vector3(engine::Mathf::Infinity);
    baslangicKonumu = transform().position();
}

// Callers may ask every frame. A request goes out if it differs from the agent's own destination
// by more than 0.1, lies more than 1 from the last one sent, or 0.2 s have passed. An unchanged
// target is thus sent about five times a second, and a target set on the agent from elsewhere is
// replaced at once.
void dolan::UpdateDestination(const Vector3& d) {
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    if (agent->isStopped) agent->isStopped = false;
    const double now = engine::Time::time;
    bool send = engine::Vec3::Distance(d, agent->destination()) > 0.1f ||
                engine::Vec3::Distance(d, lastDestination) > 1.f || now >= destinationUpdateTimer;
    if (!send) return;
    agent->SetDestination(d);
    lastDestination = d;
    destinationUpdateTimer = now + 0.2;
}

void dolan::FindPatrolList() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    // The spawner lookup runs again only when the parent changes; both references are cleared
    // first, so one from the former parent cannot linger.
    if (parent->gameObject() != parent_.Get()) {
        parent_ = parent->gameObject();
        buyuluKuleSpawner.Reset();
        spawner.Reset();
        if (engine::SceneManager::GetActiveScene().buildIndex == kMagicTowerBuildIndex)
            buyuluKuleSpawner = parent->gameObject()->GetComponent<BuyuluKuleSpawner>();
        else
            spawner = parent->gameObject()->GetComponent<Spawner>();
    }
    HasarVer* h = hasarVer.Get();
    engine::Object* point = nullptr;
    if (BuyuluKuleSpawner* tower = buyuluKuleSpawner.Get(); tower && h && h->skirmishModdaMi) {
        // Each bolum takes five consecutive children, starting from bolum 1: mobIndexi 3 in bolum
        // 2 gives 3 + 10 - 5 = child 8. The default mobIndexi of -1 gives -1 in bolum 1, which the
        // range check rejects.
        int i = mobIndexi + 5 * tower->bolum - 5;
        if (i >= 0 && i < tower->transform().childCount()) point = tower->transform().GetChild(i)->gameObject();
    } else if (Spawner* s = spawner.Get();
               s && h && h->dizidekiSirasi >= 0 && h->dizidekiSirasi < static_cast<int>(s->SpawnerKonumu.size())) {
        point = s->SpawnerKonumu[static_cast<size_t>(h->dizidekiSirasi)].Get();
    }
    // An unchanged point needs no new lookup. With no point but a list still held, the code goes
    // on so that the list is cleared.
    if (point == patrolPoint_.Get() && (point || !dolanmaBilgileri)) return;
    patrolPoint_ = point;
    dolanmaBilgileri = point ? point->GetComponent<DolanmaBilgileri>() : nullptr;
}

void dolan::Update() {
    if (!started_) return;
    FindPatrolList();
    HasarVer* h = hasarVer.Get();
    Saldir* fight = saldir.Get();
    if ((h && h->olduMu) || (fight && (fight->geriDonsunMu || fight->saldirsinMi))) {
        // Forgetting the last destination makes the first request after the fight go out without
        // waiting for the throttle.
        ResetDestinationCache();
        return;
    }
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    if (EnemySkillController* s = skills_.Get(); s && s->isCastingSkill) {
        // Its own position as the destination keeps the enemy in place without stopping the agent.
        UpdateDestination(transform().position());
        return;
    }
    DolanmaBilgileri* list = dolanmaBilgileri.Get();
    if (list && !list->dolanmaNoktalari.empty())
        Patrol();
    else
        Wander();
}

// Called once per frame of a pause, as it adds the frame's time to idleSayaci. The caller decides
// when the pause is over and resets the counter.
void dolan::Pause() {
    if (engine::NavMeshAgent* agent = navMeshAgent.Get()) agent->speed = 0.f;
    idleOynuyorMu = true;
    idleSayaci += engine::Time::deltaTime;
    if (engine::Animation* a = anim.Get(); a && !idleAnimasyonu.empty()) a->CrossFade(idleAnimasyonu);
}

void dolan::PlayWalk() {
    idleOynuyorMu = false;
    Saldir* fight = saldir.Get();
    if (fight && fight->geriDonsunMu) return;
    engine::Animation* a = anim.Get();
    if (!a || yurumeAnimasyonu.empty()) return;
    if (!a->IsPlaying(yurumeAnimasyonu)) a->CrossFade(yurumeAnimasyonu);
    // Set on every call, so a changed yurumeAnimasyonuHizi also reaches a walk already playing.
    if (engine::AnimationState* s = a->GetState(yurumeAnimasyonu)) s->speed = yurumeAnimasyonuHizi;
}

void dolan::Patrol() {
    const std::vector<Vector3>& points = dolanmaBilgileri->dolanmaNoktalari;
    // The list can change with the spawn point, and an index kept from a longer one would run past
    // the end.
    if (istikametSirasi < 0 || istikametSirasi >= static_cast<int>(points.size())) istikametSirasi = 0;
    Vector3 target = points[static_cast<size_t>(istikametSirasi)];
    if (Flat(transform().position(), target) > dolanmaNoktasinaMinimumUzaklik) {
        UpdateDestination(target);
    } else {
        UpdateDestination(transform().position());
        if (!randomSecildiMi) {
            randomSecildiMi = true;
            // The upper bound is left out, so the draw is 1 to 4 and only 1 walks straight on:
            // three arrivals in four pause.
            yardimciRandomInt = engine::Random::Range(1, 5);
            if (yardimciRandomInt > 1) idleOynasinMi = true;
        }
        // idleOynuyorMu is still false on the frame of arrival and Pause raises it further down,
        // so the index moves on once per arrival and not on every frame of the pause. With three
        // points, index 2 wraps to 0.
        if (!idleOynuyorMu) {
            istikametSirasi = (istikametSirasi + 1) % static_cast<int>(points.size());
            // A draw that wanted no pause is spent on this arrival; the next point draws anew.
            if (!idleOynasinMi) randomSecildiMi = false;
        }
    }
    if (idleOynasinMi) {
        // From the second frame on, the destination may already be the next point; only the zero
        // speed keeps the enemy here.
        Pause();
        if (idleSayaci > kPatrolPause) {
            idleOynasinMi = false;
            idleOynuyorMu = false;
            idleSayaci = 0.f;
            randomSecildiMi = false;
        }
        return;
    }
    // The index may have moved on above, so the point is read again rather than taken from target.
    UpdateDestination(points[static_cast<size_t>(istikametSirasi)]);
    navMeshAgent->speed = 3.f;
    PlayWalk();
}

// Needs a live agent, which Update has checked. On failure yardimciVektor keeps its old value.
bool dolan::PickWanderTarget() {
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    engine::NavMeshPath path;
    for (int i = 0; i < kWanderTries; ++i) {
        engine::Vector2 c = engine::Random::insideUnitCircle();
        // The circle's y becomes the world's z: a draw of (0.4, -0.6) lands 6 along x and -9 along
        // z from home.
        Vector3 candidate(baslangicKonumu.x + c.x * kWanderRadius, baslangicKonumu.y,
                          baslangicKonumu.z + c.y * kWanderRadius);
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(candidate, hit, 5.f, engine::NavMesh::AllAreas)) continue;
        // A target this near would count as reached at once and only bring another pause.
        if (engine::Vec3::Distance(hit.position, transform().position()) <= dolanmaNoktasinaMinimumUzaklik) continue;
        // A partial path would end short of the target, and the enemy could never arrive.
        if (!agent->CalculatePath(hit.position, path) || path.status != engine::NavMeshPathStatus::PathComplete)
            continue;
        yardimciVektor = hit.position;
        return true;
    }
    return false;
}

void dolan::Wander() {
    // A vector of almost zero length means that no target has been picked yet; home is the first
    // one.
    if (engine::Vec3::SqrMagnitude(yardimciVektor) < 1e-10f) yardimciVektor = baslangicKonumu;
    if (idleOynasinMi) {
        Pause();
        if (idleSayaci > static_cast<float>(yardimciRandomInt)) {
            idleOynasinMi = false;
            idleSayaci = 0.f;
            PickWanderTarget();  // when every try fails the enemy stays and pauses again
        }
        return;
    }
    if (Flat(transform().position(), yardimciVektor) <= dolanmaNoktasinaMinimumUzaklik) {
        UpdateDestination(transform().position());
        // The pause starts on the next frame, and yardimciRandomInt holds its length in seconds.
        idleOynasinMi = true;
        yardimciRandomInt = engine::Random::Range(3, 7);
        return;
    }
    UpdateDestination(yardimciVektor);
    navMeshAgent->speed = dolanmaHizi;
    PlayWalk();
}
