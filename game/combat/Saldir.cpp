/*
 * Drives one enemy's fight through a handful of flags that Update advances frame by frame:
 * saldirsinMi for an open fight, kaciyorMu for keeping away and geriDonsunMu for the way home.
 * Update first refreshes distances and the target, then gives up, shares out or opens a fight, and
 * after that lets a skill, the flight, Attack or RunHome steer the body. Movement in these steps
 * goes through UpdateDestination, which holds back repeated requests to the navigation agent. The
 * enemy is entered as an attacker at the player or a companion, so paths that drop or change a
 * target pair the switch with that bookkeeping. OnEnable clears the fight flags, and OnDisable
 * withdraws the registration.
 */
#include "game/combat/Saldir.h"

#include <array>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/combat/BuyuluKuleSpawner.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/EnemySkillController.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Spawner.h"
#include "game/combat/dolan.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/SkillHasarVer.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(Saldir) {
    t.Field("saldiriAnimasyonuIsmi_1", &Saldir::saldiriAnimasyonuIsmi_1)
        .Field("saldiriAnimasyonuIsmi_2", &Saldir::saldiriAnimasyonuIsmi_2)
        .Field("kosmaAnimasyonu", &Saldir::kosmaAnimasyonu)
        .Field("sakinIdleAnimasyonuIsmi", &Saldir::sakinIdleAnimasyonuIsmi)
        .Field("dovusIdleAnimasyonuIsmi", &Saldir::dovusIdleAnimasyonuIsmi)
        .Field("oyuncuyuKovalamaUzakligi", &Saldir::oyuncuyuKovalamaUzakligi)
        .Field("saldirmaUzakligi", &Saldir::saldirmaUzakligi)
        .Field("kosmaAnimasyonuHizi", &Saldir::kosmaAnimasyonuHizi)
        .Field("idleSuresi", &Saldir::idleSuresi)
        .Field("slottanAzamiUzaklik", &Saldir::slottanAzamiUzaklik)
        .Method("ResetDestinationCache", &Saldir::ResetDestinationCache)
        .Method("ZorunluKacisYap", &Saldir::ZorunluKacisYap);
}

namespace {
// Compared with the active scene's build index in Start to choose which spawner component is
// looked up on the parent, so it has to follow the scene order of the build.
constexpr int kMagicTowerBuildIndex = 4;

// Ground distance with height ignored: (3, 10, 4) against the origin gives 5. Attack reach is
// measured this way, while the chase, flee and home checks use the full three-dimensional
// distance.
float Horizontal(const engine::Vector3& a, const engine::Vector3& b) {
    engine::Vector3 d = a - b;
    d.y = 0.f;
    return engine::Vec3::Magnitude(d);
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void Saldir::Start() {
    hasarVer = GetComponent<HasarVer>();
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    // An animation component that is already assigned is kept; the lookup on this object is the
    // fallback.
    if (!anim) anim = GetComponent<engine::Animation>();
    cachedSkillHasarVer = GetComponent<SkillHasarVer>();
    cachedDolan = GetComponent<dolan>();
    skillController = GetComponent<EnemySkillController>();
    GameManager* hub = GameManager::Instance.Get();
    if (hub) {
        Player = hub->oyuncu;
        // The hub's chase distance replaces the registered field value here and again in OnEnable,
        // so a value set on the component counts only when there is no hub.
        oyuncuyuKovalamaUzakligi = hub->oyuncuyuKovalamaUzakligi;
    }
    // The player may not exist yet. Both references then stay empty and Controller() looks them up
    // again when it is next called.
    if (engine::Object* p = Player.Get()) {
        controller_ = p->GetComponent<OyuncuMekanikleriUI>();
        cachedOyuncuUI = p->GetComponent<OyuncuUI>();
    }
    baslangicKonumu = transform().position();
    // At most one of the two spawner references is filled. Without a parent both stay empty and
    // HomePoint falls back to baslangicKonumu.
    if (engine::Transform* parent = transform().parent()) {
        if (engine::SceneManager::GetActiveScene().buildIndex == kMagicTowerBuildIndex)
            buyuluKuleSpawner = parent->gameObject()->GetComponent<BuyuluKuleSpawner>();
        else
            spawner = parent->gameObject()->GetComponent<Spawner>();
    }
    auto* hit = GetComponent<OyuncuHasarAl>();
    // Switches on the ranged behaviour: fleeing from a close target, a longer give-up distance and
    // a line-of-sight test before a swing.
    kacanMenzilliMi = hit && hit->IsRanged();
    distanceCheckTimer = engine::Random::Range(0.f, 0.999f);  // spreads the checks of many enemies
}

// Clears what an earlier fight left in the flags, so an object switched off in mid-fight comes
// back without an open fight, flight or return. The position at this moment becomes the fallback
// home point.
void Saldir::OnEnable() {
    oyuncuYakindaMi = false;
    saldirsinMi = false;
    saldirdiMi = false;
    geriDonsunMu = false;
    kaciyorMu = false;
    kacisBeklemeSayaci = 0.f;
    baslangicKonumu = transform().position();
    if (GameManager* hub = GameManager::Instance.Get()) {
        Player = hub->oyuncu;
        oyuncuyuKovalamaUzakligi = hub->oyuncuyuKovalamaUzakligi;
    }
    // A start value of 0.7 brings the first distance check after about 0.3 s.
    distanceCheckTimer = engine::Random::Range(0.f, 0.999f);
    // Forgets the last destination, so the first request after enabling is sent even when it names
    // the same place as before.
    ResetDestinationCache();
}

void Saldir::OnDisable() { CleanUpTargetRegistration(); }

// Fetches the controller on demand and refreshes cachedOyuncuUI along with it, which PlayerDead
// depends on. The result is null while there is no player, so callers test it.
OyuncuMekanikleriUI* Saldir::Controller() {
    if (!controller_)
        if (engine::Object* p = Player.Get()) {
            controller_ = p->GetComponent<OyuncuMekanikleriUI>();
            cachedOyuncuUI = p->GetComponent<OyuncuUI>();
        }
    return controller_.Get();
}

// A missing OyuncuUI counts as a living player.
bool Saldir::PlayerDead() {
    OyuncuUI* stats = cachedOyuncuUI.Get();
    return stats && stats->olduMu;
}

// ---------------------------------------------------------------- services

void Saldir::UpdateDestination(const engine::Vector3& d) {
    // The throttle is tested first: it reads only this component, and most calls end there, with
    // the agent and its crowd entry left unread.
    float e = engine::Vec3::SqrMagnitude(d - lastDestination);
    // e is a squared distance, so 0.01 means 0.1 units. A smaller shift is dropped however much
    // time has passed.
    if (e < 0.01f) return;
    // Shifts of up to 1 unit wait for the 0.2 s timer, larger ones pass at once. A target that
    // moved 0.5 units gives e = 0.25 and waits; one that moved 2 units gives 4 and goes straight
    // through.
    if (e <= 1.f && engine::Time::time < destinationUpdateTimer) return;
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    // Leaving before the cache is written matters: a request the agent could not take is not
    // remembered, so the next call with the same point tries again.
    if (!agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return;
    agent->SetDestination(d);
    lastDestination = d;
    destinationUpdateTimer = engine::Time::time + 0.2;
}

void Saldir::ResetDestinationCache() {
    // With an infinite last destination e becomes infinite too, which fails both throttle tests
    // and lets the next request through.
    lastDestination = engine::Vector3(engine::Mathf::Infinity);
    destinationUpdateTimer = 0.0;
}

// Withdraws from the player and from a companion target alike, because the fight may have moved
// between them. It reads saldirilanKisi, so it must run before that reference is cleared.
void Saldir::CleanUpTargetRegistration() {
    if (OyuncuMekanikleriUI* ctl = Controller()) ctl->UnregisterAttacker(gameObject());
    if (engine::Object* target = saldirilanKisi.Get())
        if (Yoldas* y = target->GetComponent<Yoldas>()) y->UnregisterAttacker(gameObject());
}

engine::Vector3 Saldir::HomePoint() const {
    HasarVer* h = hasarVer.Get();
    if (BuyuluKuleSpawner* tower = buyuluKuleSpawner.Get(); tower && h && h->skirmishModdaMi) {
        dolan* wander = cachedDolan.Get();
        // Each bolum covers five consecutive children: mobIndexi 2 in bolum 3 gives 2 + 15 - 5 =
        // 12. Without a wander component -1 is used, which in bolum 1 gives -1 and fails the range
        // test below.
        int index = (wander ? wander->mobIndexi : -1) + 5 * tower->bolum - 5;
        if (index >= 0 && index < tower->transform().childCount())
            return tower->transform().GetChild(index)->position();
    }
    // The slot number is checked against the list before use, and an empty entry falls through to
    // the stored start position.
    if (Spawner* s = spawner.Get(); s && h && h->dizidekiSirasi >= 0 &&
                                    h->dizidekiSirasi < static_cast<int>(s->SpawnerKonumu.size()))
        if (engine::Object* point = s->SpawnerKonumu[static_cast<size_t>(h->dizidekiSirasi)].Get())
            return point->transform().position();
    return baslangicKonumu;
}

// Refreshes the near flag, which Update therefore reads up to a second old. It also orders the
// return when the enemy is too far from its home point, fighting or not; RunHome clears that order
// on arrival.
void Saldir::KontrolEtOyuncuMesafesi() {
    engine::Object* p = Player.Get();
    oyuncuYakindaMi = p && engine::Vec3::Distance(p->transform().position(), transform().position()) <
                               oyuncuyuKovalamaUzakligi;
    if (engine::Vec3::Distance(transform().position(), HomePoint()) > slottanAzamiUzaklik) geriDonsunMu = true;
}

// Returns the first companion in array order that is alive, with the player, within chase distance
// of this enemy and without attackers. Null means nobody qualifies, and the caller keeps its
// target.
engine::Object* Saldir::FindFreeNearbyCompanion() {
    std::array<Yoldas*, 5> companions{};
    combat_hooks::PlayerCompanions(Controller(), companions);
    for (Yoldas* y : companions) {
        if (!y || y->oldumu || !y->oyuncuylaBirlikteMi) continue;
        if (engine::Vec3::Distance(y->transform().position(), transform().position()) > oyuncuyuKovalamaUzakligi) continue;
        if (y->saldiranDusmanlar() == 0) return y->gameObject();
    }
    return nullptr;
}

// Changes references and nothing else; attacker registration is the caller's job. A null companion
// leaves yoldas as it was, and the cached target kind follows at the next Update, when the changed
// target is noticed.
void Saldir::SwitchTarget(engine::Object* newTarget, Yoldas* companion) {
    saldirilanKisi = newTarget;
    if (companion) yoldas = companion;
}

bool Saldir::TryStartFlee() {
    engine::Object* target = saldirilanKisi.Get();
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (!target || !agent || !agent->isActiveAndEnabled() || !agent->isOnNavMesh()) return false;
    // Aims 10 units straight away from the target: an enemy at x = 3 facing a target at x = 0
    // tries x = 13. The point is then moved onto the navigation mesh within 10 units; if none is
    // found, no state has changed.
    engine::Vector3 away = engine::Vec3::Normalized(transform().position() - target->transform().position());
    engine::Vector3 point = transform().position() + away * 10.f;
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(point, hit, 10.f, engine::NavMesh::AllAreas)) return false;
    kacisHedefi = hit.position;
    kaciyorMu = true;
    saldiriYapiliyorMu = false;
    StopAttackClips();
    return true;
}

// The five-second wait is set only if the flight really began, so a failed attempt does not delay
// the next one.
void Saldir::ZorunluKacisYap() {
    if (TryStartFlee()) kacisBeklemeSayaci = 5.f;
}

void Saldir::StopAttackClips() {
    engine::Animation* a = anim.Get();
    if (!a) return;
    if (!saldiriAnimasyonuIsmi_1.empty()) a->Stop(saldiriAnimasyonuIsmi_1);
    if (!saldiriAnimasyonuIsmi_2.empty()) a->Stop(saldiriAnimasyonuIsmi_2);
}

void Saldir::PlayRun(float speed) {
    engine::Animation* a = anim.Get();
    if (!a || kosmaAnimasyonu.empty()) return;
    // The speed is written even while the clip is already running, so changing between chase pace
    // and the 1.5 times faster flight takes effect at once. The cross-fade is left for when the
    // clip is not playing.
    if (engine::AnimationState* s = a->GetState(kosmaAnimasyonu)) s->speed = speed;
    if (!a->IsPlaying(kosmaAnimasyonu)) a->CrossFade(kosmaAnimasyonu);
}

bool Saldir::HasLineOfSight(engine::Object* target) {
    // Both ends are raised by one unit so the ray does not run along the ground. The target is
    // dereferenced without a test, so callers must pass one that exists.
    return ClearView(transform().position() + engine::Vec3::up, target->transform().position() + engine::Vec3::up);
}

bool Saldir::ClearView(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Vector3 d = to - from;
    float length = engine::Vec3::Magnitude(d);
    // Two points in practically the same place give the ray no direction and count as a clear
    // view.
    if (length < 1e-4f) return true;
    // losHits is one static buffer for all enemies, so its contents hold until the next call. At
    // most 50 hits fit, and n says how many entries belong to this ray.
    int n = engine::Physics::RaycastNonAlloc(from, d, losHits, length, engine::Physics::DefaultRaycastLayers,
                                             engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = losHits[static_cast<size_t>(i)].collider;
        if (!c || c->isTrigger) continue;
        engine::Object* o = c->gameObject();
        if (o->CompareTag("Player") || o->CompareTag("YardimciCollider")) continue;
        // Looks up the parents as well, because a collider may sit on a child of the character.
        // Characters do not block the view; the first other solid collider does.
        if (o->GetComponentInParent<Yoldas>(true) || o->GetComponentInParent<OyuncuMekanikleriUI>(true) ||
            o->GetComponentInParent<HasarVer>(true))
            continue;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- every frame

void Saldir::Update() {
    float dt = engine::Time::deltaTime;
    HasarVer* health = hasarVer.Get();
    // An enemy without a HasarVer component counts as alive.
    bool alive = !health || !health->olduMu;
    OyuncuMekanikleriUI* ctl = Controller();
    engine::Object* self = gameObject();
    engine::Object* player = Player.Get();

    distanceCheckTimer += dt;
    if (distanceCheckTimer >= 1.f) {
        distanceCheckTimer = 0.f;
        KontrolEtOyuncuMesafesi();
    }

    // The component lookups run only when the target reference changes; later frames read the two
    // cached flags.
    if (saldirilanKisi.Get() != cachedTarget_.Get()) {
        cachedTarget_ = saldirilanKisi;
        engine::Object* t = saldirilanKisi.Get();
        targetIsPlayer_ = t && t->GetComponent<OyuncuMekanikleriUI>();
        Yoldas* y = t ? t->GetComponent<Yoldas>() : nullptr;
        targetIsCompanion_ = y != nullptr;
        if (y) yoldas = y;
    }

    if (saldirsinMi && ctl) {
        ctl->oyuncuKavgadaMi = true;
        Yoldas* y = yoldas.Get();
        // When the player's current enemy is this one, the remembered companion is pointed at it
        // too, so both fight the same opponent.
        if (saldirilanKisi && y && y->suAnkiDusman.Get() != self && ctl->suAnkiDusman.Get() == self)
            y->suAnkiDusman = self;
    }

    if (alive && saldirsinMi && player) {
        // With a chase distance of 25 a melee enemy gives up beyond 30 units and a ranged one
        // beyond 55. The distance is taken to the player even if the target is a companion.
        float limit = (kacanMenzilliMi ? 2.f * oyuncuyuKovalamaUzakligi : oyuncuyuKovalamaUzakligi) + 5.f;
        float d = engine::Vec3::Distance(player->transform().position(), transform().position());
        // The first five seconds of a fight are exempt, so an enemy engaged near the limit does
        // not turn back immediately.
        if (d > limit && engine::Time::time - savasBaslangicZamani > 5.0) {
            // Has to come before the reset on the next line, since it finds the companion to
            // withdraw from through saldirilanKisi.
            CleanUpTargetRegistration();
            saldirilanKisi.Reset();
            if (ctl) {
                // The player's current enemy is cleared only if it is this one; another enemy's
                // claim stays.
                if (ctl->suAnkiDusman.Get() == self) ctl->suAnkiDusman.Reset();
                ctl->oyuncuKavgadaMi = false;
            }
            saldirsinMi = false;
            dolansinMi = true;
            geriDonsunMu = true;
            // The player was just measured beyond the chase distance: the near flag of the last
            // distance check would otherwise start the same fight again in this very frame.
            oyuncuYakindaMi = false;
        }
    }

    // Once a second, an enemy sharing the player with other attackers looks for a companion nobody
    // is attacking.
    if (alive && saldirsinMi && ctl && targetIsPlayer_ && saldirilanKisi && ctl->saldiranDusmanlar() > 1) {
        targetReevaluationTimer += dt;
        if (targetReevaluationTimer >= 1.f) {
            targetReevaluationTimer = 0.f;
            if (engine::Object* free = FindFreeNearbyCompanion()) {
                // Leaves the player before joining the companion, so the enemy is not entered at
                // both.
                ctl->UnregisterAttacker(self);
                Yoldas* y = free->GetComponent<Yoldas>();
                SwitchTarget(free, y);
                y->RegisterAttacker(self);
            }
        }
    }

    if (oyuncuYakindaMi) {
        Yoldas* y = yoldas.Get();
        // The companion under attack has died. The living one with the fewest attackers takes
        // over, but only if it has strictly fewer than the player: a best of 1 against the
        // player's 2 wins, while 1 against 1 goes to the player.
        if (targetIsCompanion_ && saldirilanKisi && y && y->oldumu && ctl) {
            std::array<Yoldas*, 5> companions{};
            combat_hooks::PlayerCompanions(ctl, companions);
            Yoldas* best = nullptr;
            for (Yoldas* c : companions)
                if (c && !c->oldumu && c->oyuncuylaBirlikteMi &&
                    (!best || c->saldiranDusmanlar() < best->saldiranDusmanlar()))
                    best = c;
            if (best && best->saldiranDusmanlar() < ctl->saldiranDusmanlar()) SwitchTarget(best->gameObject(), best);
            else SwitchTarget(player, nullptr);
        }
        // Opens the fight once; saldirsinMi keeps later frames out. The player is the first target
        // and gets the registration, which the loop below may hand on to a companion.
        if (alive && !saldirsinMi && ctl && player) {
            if (!ctl->suAnkiDusman) ctl->suAnkiDusman = self;
            saldirsinMi = true;
            savasBaslangicZamani = engine::Time::time;
            SwitchTarget(player, nullptr);
            ctl->RegisterAttacker(self);
            std::array<Yoldas*, 5> companions{};
            combat_hooks::PlayerCompanions(ctl, companions);
            for (Yoldas* c : companions) {
                // Stops after the first handover, so the choice falls on the first companion in
                // array order with fewer attackers than the player, not on the least busy one.
                if (saldirilanKisi.Get() != player) break;
                if (c && !c->oldumu && c->oyuncuylaBirlikteMi && c->saldiranDusmanlar() < ctl->saldiranDusmanlar()) {
                    ctl->UnregisterAttacker(self);
                    c->RegisterAttacker(self);
                    SwitchTarget(c->gameObject(), c);
                }
            }
            dolansinMi = false;
        }
    }

    EnemySkillController* skills = skillController.Get();
    if (skills && skills->isCastingSkill) {
        // Holds the enemy in place during a cast by making its own position the destination. The
        // return also skips fleeing, swinging and running home for this frame.
        UpdateDestination(transform().position());
        return;
    }
    // TryUseSkill stands last because it acts: it is reached only with a living player, a target
    // and no flight or return under way. When it succeeds, the normal attack is left out for this
    // frame.
    if (skills && saldirilanKisi && !PlayerDead() && saldirsinMi && !geriDonsunMu && !kaciyorMu &&
        skills->TryUseSkill(saldirilanKisi.Get()))
        return;

    bool skipAttack = false;
    if (kacanMenzilliMi) {
        if (!saldirsinMi) {
            saldiriYapiliyorMu = false;
            skipAttack = true;
        } else if (!geriDonsunMu) {
            // The wait runs down only during a fight and not on the way home. Until it reaches
            // zero, a close target does not set off another flight.
            if (kacisBeklemeSayaci > 0.f) kacisBeklemeSayaci -= dt;
            engine::Object* target = saldirilanKisi.Get();
            if (!kaciyorMu && kacisBeklemeSayaci <= 0.f && target &&
                engine::Vec3::Distance(target->transform().position(), transform().position()) < 4.f)
                TryStartFlee();
            if (kaciyorMu) {
                UpdateDestination(kacisHedefi);
                if (engine::NavMeshAgent* agent = navMeshAgent.Get()) {
                    agent->isStopped = false;  // it may have been standing to shoot
                    agent->speed = 10.f;
                }
                PlayRun(1.5f * kosmaAnimasyonuHizi);
                // Within 2 units counts as arrived. The flag is cleared before the attack test
                // below, so the enemy can fight again in the same frame.
                if (engine::Vec3::Distance(transform().position(), kacisHedefi) < 2.f) {
                    kaciyorMu = false;
                    kacisBeklemeSayaci = 5.f;
                }
            }
        }
    }

    if (!skipAttack && saldirsinMi && !geriDonsunMu && !kaciyorMu) {
        engine::Object* target = saldirilanKisi.Get();
        // A dead player ends the fight even if the target is a companion. The branch below can
        // therefore rely on a target being there, as Attack requires.
        if (PlayerDead() || !target) {
            saldirsinMi = false;
            saldiriYapiliyorMu = false;
        } else {
            if (ctl && !ctl->suAnkiDusman) ctl->suAnkiDusman = self;
            Attack(Horizontal(target->transform().position(), transform().position()));
        }
    }

    // Comes after the attack step, which geriDonsunMu blocks, so chasing and returning do not both
    // steer the agent in one frame.
    if (geriDonsunMu) RunHome();

    // Upright: only the turn about the vertical axis is kept.
    engine::Vector3 f = transform().forward();
    f.y = 0.f;
    // A forward vector that is almost vertical leaves nothing after flattening, and no heading can
    // be built from it; the rotation then stays as it is.
    if (engine::Vec3::SqrMagnitude(f) > 1e-8f) transform().SetRotation(engine::Quat::LookRotation(f));
}

void Saldir::Chase() {
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    if (agent) {
        agent->stoppingDistance = 0.f;
        // Attack halts the agent for a swing, so it has to be released here before it can follow
        // the target again.
        agent->isStopped = false;
    }
    if (engine::Object* target = saldirilanKisi.Get()) UpdateDestination(target->transform().position());
    if (agent) agent->speed = 10.f;
    PlayRun(kosmaAnimasyonuHizi);
}

void Saldir::Attack(float h) {
    float dt = engine::Time::deltaTime;
    engine::Object* target = saldirilanKisi.Get();
    engine::Animation* a = anim.Get();
    bool frozen = cachedSkillHasarVer && cachedSkillHasarVer->buzIcindeHapsolduMu;
    // The ray is cast only when a swing is due and the enemy is ranged or has skills. During the
    // pause between swings, distance alone decides.
    bool inRange = h <= saldirmaUzakligi;
    if (inRange && saldiriAnimasyonuOynasinMi && (kacanMenzilliMi || (skillController && !skillController->skills.empty())))
        inRange = HasLineOfSight(target);

    // Leaving reach or losing sight cancels the swing, and its timer starts again from zero. The
    // pause keeps counting during the chase, so an enemy may arrive ready to strike.
    if (!inRange) {
        StopAttackClips();
        saldiriYapiliyorMu = false;
        saldirdiMi = false;
        saldiriSayaci = 0.f;
        if (!frozen) Chase();
        if (!saldiriAnimasyonuOynasinMi) animasyonSayaci += dt;
    } else if (!frozen) {
        saldiriYapiliyorMu = true;
        UpdateDestination(transform().position());
        // Standing to swing means standing: steering back to a destination the run has already
        // passed would walk the agent out of reach again, swing after swing.
        if (engine::NavMeshAgent* agent = navMeshAgent.Get()) agent->isStopped = true;
        if (a && !kosmaAnimasyonu.empty()) a->Stop(kosmaAnimasyonu);
        engine::Vector3 look = target->transform().position() - transform().position();
        look.y = 0.f;
        if (engine::Vec3::SqrMagnitude(look) > 1e-8f) transform().SetRotation(engine::Quat::LookRotation(look));

        HasarVer* health = hasarVer.Get();
        bool hitWanted = health && health->hitAnimasyonuOynasinMi;
        if (saldiriAnimasyonuOynasinMi) {
            if (!yardimciIntegerSecildiMi) {
                // The upper bound is exclusive, giving 1 or 2. The flag holds the choice for the
                // whole swing; otherwise the variant could change from frame to frame.
                yardimciInteger = engine::Random::Range(1, 3);
                yardimciIntegerSecildiMi = true;
            }
            // Whether the other swing is still on is looked up only when a cross-fade hangs on it
            // (the variant is 1 or 2, so at most one of the two branches asks).
            auto playing = [a](const std::string& clip) { return a && !clip.empty() && a->IsPlaying(clip); };
            if (a && yardimciInteger == 2 && !hitWanted && !saldiriAnimasyonuIsmi_2.empty() &&
                !playing(saldiriAnimasyonuIsmi_1))
                a->CrossFade(saldiriAnimasyonuIsmi_2);
            if (a && yardimciInteger == 1 && !hitWanted && !saldiriAnimasyonuIsmi_1.empty() &&
                !playing(saldiriAnimasyonuIsmi_2))
                a->CrossFade(saldiriAnimasyonuIsmi_1);
            // Asked again after the cross-fades, since one of them may just have started a clip.
            // The clip actually playing sets the swing's length, with the chosen variant as the
            // fallback.
            const bool playing1 = playing(saldiriAnimasyonuIsmi_1);
            const bool playing2 = playing(saldiriAnimasyonuIsmi_2);
            const std::string& clip = playing1   ? saldiriAnimasyonuIsmi_1
                                      : playing2 ? saldiriAnimasyonuIsmi_2
                                                 : (yardimciInteger == 2 ? saldiriAnimasyonuIsmi_2 : saldiriAnimasyonuIsmi_1);
            engine::AnimationState* state = a ? a->GetState(clip) : nullptr;
            float length = state ? state->length() : 0.f;
            saldiriSayaci += dt;
            // A 1.2 s clip ends the swing on the first frame whose summed time exceeds 1.2.
            // Without a clip state the length is 0 and the swing ends as soon as any time has
            // passed.
            if (saldiriSayaci > length) {
                saldiriSayaci = 0.f;
                if (a && !clip.empty()) a->Stop(clip);
                saldirdiMi = true;
                saldiriAnimasyonuOynasinMi = false;
            }
        } else {
            // Releases the choice, so the next swing draws its variant anew.
            yardimciIntegerSecildiMi = false;
            bool attacking = a && ((!saldiriAnimasyonuIsmi_1.empty() && a->IsPlaying(saldiriAnimasyonuIsmi_1)) ||
                                   (!saldiriAnimasyonuIsmi_2.empty() && a->IsPlaying(saldiriAnimasyonuIsmi_2)));
            // The combat idle waits until no attack clip is running and no hit animation is
            // wanted, so it does not cut either short.
            if (a && !attacking && !hitWanted && !dovusIdleAnimasyonuIsmi.empty()) a->Play(dovusIdleAnimasyonuIsmi);
            animasyonSayaci += dt;
        }
    }
    // Ends the pause between swings. With idleSuresi at 3, the next swing is allowed once more
    // than 3 s have been counted, in reach or on the chase.
    if (animasyonSayaci > idleSuresi) {
        animasyonSayaci = 0.f;
        saldiriAnimasyonuOynasinMi = true;
    }
}

void Saldir::RunHome() {
    HasarVer* health = hasarVer.Get();
    bool alive = !health || !health->olduMu;
    engine::NavMeshAgent* agent = navMeshAgent.Get();
    engine::Vector3 home = HomePoint();
    if (alive) {
        // Sent every frame; the throttle in UpdateDestination keeps an unchanged home point from
        // reaching the agent again.
        UpdateDestination(home);
        if (agent) {
            agent->isStopped = false;
            agent->stoppingDistance = 0.f;
            agent->speed = 20.f;
        }
        PlayRun(kosmaAnimasyonuHizi);
    }
    // Within 10 units counts as home. slottanAzamiUzaklik has to stay above this, or the next
    // distance check could order the return again straight after arrival.
    if (engine::Vec3::Distance(transform().position(), home) < 10.f) {
        geriDonsunMu = false;
        // The last destination came from this component, so the wander component's remembered one
        // is dropped as well.
        if (dolan* wander = cachedDolan.Get()) wander->ResetDestinationCache();
        if (agent) agent->isStopped = false;
        engine::Animation* a = anim.Get();
        if (a && !sakinIdleAnimasyonuIsmi.empty() && !a->IsPlaying(sakinIdleAnimasyonuIsmi))
            a->Play(sakinIdleAnimasyonuIsmi);
        if (auto* cc = GetComponent<engine::CharacterController>(); cc && !cc->enabled()) cc->SetEnabled(true);
    }
}
