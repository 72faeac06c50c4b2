/*
 * Runs an enemy's skills one cast at a time. A cast begins in TryUseSkill, or in Update as a
 * self-heal, and both go through StartSkillCast, which only turns the enemy, halts it and plays
 * the clip. The effect comes later, when TriggerSkillEffect is called during the clip; it starts
 * the cooldowns and pushes, heals, fires a projectile or hits directly. FinishSkillCast ends the
 * cast, or the safety timer in Update does if that call never comes. The current slot and target
 * are shared by these steps, and no skill is chosen before Start has run.
 */
#include "game/combat/EnemySkillController.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/content/Register.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/EnemyProjectile.h"
#include "game/combat/HasarVer.h"
#include "game/combat/OyuncuHasarAl.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"

using engine::Vector3;
using SkillType = EnemySkillData::SkillType;

ENGINE_REGISTER(EnemySkillController) {
    // The two methods are registered by name so that animation events in the cast clips can reach
    // them; renaming one here breaks the clips that use it.
    t.Field("skills", &EnemySkillController::skills)
        .Field("castPoint", &EnemySkillController::castPoint)
        .Method("TriggerSkillEffect", &EnemySkillController::TriggerSkillEffect)
        .Method("FinishSkillCast", &EnemySkillController::FinishSkillCast);
}

void engine::FieldCodec<EnemySkillConfig>::Read(const Json& j, EnemySkillConfig& v, LoadContext& ctx) {
    // Anything but an object is reported and leaves the slot as it was. Keys that are absent keep
    // the slot's current values, and unknown keys are reported so a misspelt one does not pass
    // silently.
    if (!j.is_object()) {
        ctx.Error("expected a skill slot {\"skillData\": \"EnemySkills/...\", ...}");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& x = it.value();
        if (k == "skillData") {
            std::string path;
            FieldCodec<std::string>::Read(x, path, ctx);
            if (path.empty()) continue;  // a slot without a definition is never used
            v.skillData = Resources::Load<EnemySkillData>(path);
            // The path is kept beside the loaded definition because Write needs it to name the
            // definition again.
            v.skillDataPath = path;
            if (!v.skillData) ctx.Error("missing enemy skill '" + path + "'");
        } else if (k == "castAnimationName")
            FieldCodec<std::string>::Read(x, v.castAnimationName, ctx);
        else if (k == "overrideStats")
            FieldCodec<bool>::Read(x, v.overrideStats, ctx);
        else if (k == "overrideDamage")
            FieldCodec<float>::Read(x, v.overrideDamage, ctx);
        else if (k == "overrideCooldown")
            FieldCodec<float>::Read(x, v.overrideCooldown, ctx);
        else if (k == "overrideSlowDuration")
            FieldCodec<float>::Read(x, v.overrideSlowDuration, ctx);
        else if (k == "overrideSlowMultiplier")
            FieldCodec<float>::Read(x, v.overrideSlowMultiplier, ctx);
        else if (k == "overrideHealAmount")
            FieldCodec<float>::Read(x, v.overrideHealAmount, ctx);
        else if (k == "overrideKnockbackForce")
            FieldCodec<float>::Read(x, v.overrideKnockbackForce, ctx);
        else
            ctx.Error("unknown skill slot field '" + k + "'");
    }
}

engine::Json engine::FieldCodec<EnemySkillConfig>::Write(const EnemySkillConfig& v) {
    // Copies of an enemy go through this form: the definition is found again by its cached path.
    Json j{{"castAnimationName", v.castAnimationName},
           {"overrideStats", v.overrideStats},
           {"overrideDamage", v.overrideDamage},
           {"overrideCooldown", v.overrideCooldown},
           {"overrideSlowDuration", v.overrideSlowDuration},
           {"overrideSlowMultiplier", v.overrideSlowMultiplier},
           {"overrideHealAmount", v.overrideHealAmount},
           {"overrideKnockbackForce", v.overrideKnockbackForce}};
    // Left out when no definition was loaded, so a copied slot stays empty and the skill loops
    // skip it.
    if (v.skillData) j["skillData"] = v.skillDataPath;
    return j;
}

namespace {
constexpr float kSafetyWithoutClip = 1.5f;
constexpr float kSafetyAfterInstantEffect = 0.5f;

OyuncuUI* PlayerOf(engine::Object& target) {
    // Searches upwards as well, so a target that is only a child part of the player still counts.
    if (OyuncuUI* p = target.GetComponentInParent<OyuncuUI>(true)) return p;
    return nullptr;
}

void FaceFlat(engine::Transform& self, const Vector3& point) {
    Vector3 d = point - self.position();
    // Height is ignored, which keeps the enemy upright when the target stands higher or lower. A
    // point straight above or below gives no direction, and the rotation stays as it is.
    d.y = 0.f;
    if (engine::Vec3::SqrMagnitude(d) > 1e-8f) self.SetRotation(engine::Quat::LookRotation(d));
}

engine::Quaternion Facing(const Vector3& direction) {
    // A zero direction cannot be turned into a look rotation, so it gives the identity.
    return engine::Vec3::SqrMagnitude(direction) > 1e-8f ? engine::Quat::LookRotation(direction, engine::Vec3::up)
                                                         : engine::Quaternion(1, 0, 0, 0);
}

// An effect that follows `owner` until its particles end.
void SpawnFollowing(const engine::Template& effect, engine::Object& owner, const Vector3& offset) {
    if (!effect.valid()) return;
    engine::Object* fx =
        VFXPool::Instance()->Spawn(effect, owner.transform().position() + offset, engine::Quaternion(1, 0, 0, 0), -1.f);
    if (fx) fx->transform().SetParent(&owner.transform(), true);
}
}  // namespace

// ---------------------------------------------------------------- the skill hit on the player

float EnemySkillController::SkillHitDamage(float d, float defence, float talentReduction) {
    return OyuncuHasarAl::PlayerHitDamage(d, defence, 0.f, talentReduction);
}

float EnemySkillController::HitPlayerWithSkill(OyuncuUI& player, float d) {
    // Returns the health actually taken, and 0 when the player is dead or the formula leaves
    // nothing. EnemyProjectile relies on this to decide whether slow or burn applies.
    if (player.olduMu) return 0.f;
    GameManager* hub = GameManager::Instance.Get();
    Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
    TalentManager* talents = TalentManager::Instance.Get();
    // A missing inventory or talent manager counts as no defence or no reduction, so the hit still
    // lands.
    float dealt = SkillHitDamage(d, inventory ? inventory->GetTotalDefense() : 0.f,
                                 talents ? talents->currentDamageReduction : 0.f);
    if (dealt <= 0.f) return 0.f;
    player.OyuncuCani -= dealt;
    combat_hooks::OnPlayerDamaged(dealt, player.transform().position() + Vector3(0.f, 2.f, 0.f));
    return dealt;
}

Vector3 EnemySkillController::AimPoint(engine::Object& target) {
    // The collider's centre is aimed at because an object's position may lie at its feet; without
    // a collider, a point one unit above the position stands in.
    if (engine::Collider* c = target.GetComponentInChildren<engine::Collider>(true)) return c->bounds().center;
    return target.transform().position() + engine::Vec3::up;
}

// ---------------------------------------------------------------- set-up and every frame

void EnemySkillController::CacheComponents() {
    anim = GetComponent<engine::Animation>();
    hasarVer = GetComponent<HasarVer>();
    navMeshAgent = GetComponent<engine::NavMeshAgent>();
    saldir_ = GetComponent<Saldir>();
}

void EnemySkillController::Start() {
    CacheComponents();
    // Timers are keyed by definition, not by slot: two slots with the same skill share one
    // cooldown. Everything starts ready at 0.
    for (const EnemySkillConfig& c : skills)
        if (c.skillData) cooldownTimers[c.skillData.get()] = 0.f;
    started_ = true;
}

float EnemySkillController::CooldownOf(const EnemySkillConfig& c) const {
    // Reads the definition when the slot has no overrides, so the slot must have one.
    return c.overrideStats ? c.overrideCooldown : c.skillData->cooldown;
}

void EnemySkillController::EndCast() {
    // Cooldowns and timers are left alone; only the slot, the target and the casting flag are
    // cleared.
    isCastingSkill = false;
    currentCastingSkill = -1;
    currentTarget.Reset();
}

void EnemySkillController::Update() {
    // Cooldowns must exist before they are counted down or read, so nothing runs until Start has
    // filled them.
    if (!started_) return;
    HasarVer* health = hasarVer.Get();
    if (health && health->olduMu) {
        // Death drops the cast at once, and the early return also freezes every timer.
        isCastingSkill = false;
        return;
    }
    float dt = engine::Time::deltaTime;
    if (globalSkillCooldownTimer > 0.f) globalSkillCooldownTimer -= dt;

    if (isCastingSkill) {
        safetyFallbackTimer -= dt;
        // Reached when FinishSkillCast has not ended the cast in time. Without this the enemy
        // would stay in isCastingSkill and never choose a skill again.
        if (safetyFallbackTimer <= 0.f) {
            const EnemySkillConfig* c =
                currentCastingSkill >= 0 && currentCastingSkill < static_cast<int>(skills.size())
                    ? &skills[static_cast<size_t>(currentCastingSkill)]
                    : nullptr;
            // Only a cast whose effect never fired is logged; one that fired but was not finished
            // ends quietly.
            if (!hasTriggeredEffectThisCast)
                engine::Log::Warning(fmt::format(
                    "[EnemySkillController] {} düşmanının '{}' animasyonunda Animation Event tamamen eksik! Hiçbir "
                    "yetenek mermisi atılamadı. Zorla normale döndürülüyor.",
                    gameObject()->name, c ? c->castAnimationName : std::string()));
            // The skill goes on cooldown even if its effect never came, so a clip without the
            // event is not retried straight away.
            if (c && c->skillData) cooldownTimers[c->skillData.get()] = c->skillData->cooldown;
            EndCast();
        }
    }

    for (auto& [definition, left] : cooldownTimers)
        if (left > 0.f) left -= dt;

    // A hurt enemy out of the fight heals itself with its first ready heal.
    Saldir* fight = saldir_.Get();
    if (!isCastingSkill && health && health->Can < health->azamiCan && fight &&
        (!fight->saldirsinMi || fight->geriDonsunMu) && engine::Time::time > nextHealScanTime) {
        // Limits this search to one a second. TryUseSkill uses the same time for its heals, so a
        // scan in either place delays the other.
        nextHealScanTime = engine::Time::time + 1.0;
        for (size_t i = 0; i < skills.size(); ++i) {
            const EnemySkillConfig& c = skills[i];
            if (!c.skillData || c.skillData->skillType != SkillType::Heal) continue;
            if (cooldownTimers[c.skillData.get()] > 0.f) continue;
            StartSkillCast(static_cast<int>(i), gameObject());
            // One heal is enough; StartSkillCast has already claimed the cast.
            break;
        }
    }
}

// ---------------------------------------------------------------- choosing a skill

bool EnemySkillController::TryUseSkill(engine::Object* target) {
    // Returns true only when a cast has begun. It refuses while the enemy is dead, reacting to a
    // hit, already casting or within the global cooldown.
    if (!started_) return false;
    HasarVer* health = hasarVer.Get();
    if ((health && (health->olduMu || health->hitAnimasyonuOynasinMi)) || isCastingSkill ||
        globalSkillCooldownTimer > 0.f || !target || skills.empty())
        return false;
    float distance = engine::Vec3::Distance(transform().position(), target->transform().position());
    // Slot order is priority: the first ready skill that finds someone to cast on wins, and later
    // slots are not looked at.
    for (size_t i = 0; i < skills.size(); ++i) {
        const EnemySkillConfig& c = skills[i];
        if (!c.skillData) continue;
        const EnemySkillData& d = *c.skillData;
        if (cooldownTimers[&d] > 0.f) continue;
        engine::Object* castOn = nullptr;
        switch (d.skillType) {
            case SkillType::Heal:
                // The break leaves only the switch, so castOn stays null and the next slot gets
                // its turn. With two ready heals, the first one's scan moves the time on by a
                // second and the second is skipped in the same call.
                if (engine::Time::time < nextHealScanTime) break;
                nextHealScanTime = engine::Time::time + 1.0;
                castOn = FindHealTarget(c);
                break;
            case SkillType::Knockback:
                // Knockback has its own fixed range instead of the definition's castRange. Line of
                // sight is tested last, and only for skills that ask for it.
                if (distance <= kKnockbackCastRange && (!d.requiresLineOfSight || CheckLineOfSight(target)))
                    castOn = target;
                break;
            default:
                if (distance <= d.castRange && (!d.requiresLineOfSight || CheckLineOfSight(target))) castOn = target;
                break;
        }
        if (castOn) {
            StartSkillCast(static_cast<int>(i), castOn);
            return true;
        }
    }
    return false;
}

// Picks the living ally, or the enemy itself, with the lowest share of health left rather than the
// lowest health. 60 of 200 (0.3) is chosen before 50 of 100 (0.5).
engine::Object* EnemySkillController::FindHealTarget(const EnemySkillConfig& c) {
    const EnemySkillData& d = *c.skillData;
    int n = engine::Physics::OverlapSphereNonAlloc(transform().position(), d.castRange, healTargetsBuffer);
    engine::Object* best = nullptr;
    // Starting at 1 rules out anyone at full health, so null means nobody needs healing.
    float bestRatio = 1.f;
    for (int i = 0; i < n; ++i) {
        engine::Collider* col = healTargetsBuffer[static_cast<size_t>(i)];
        if (!col) continue;
        engine::Object* o = col->gameObject();
        HasarVer* h = o->GetComponent<HasarVer>();
        if (!h || h->olduMu || h->Can <= 0.f || h->azamiCan <= 0.f) continue;
        float ratio = h->Can / h->azamiCan;
        if (ratio >= bestRatio) continue;
        // The view is checked only for a candidate that would become the best, which saves tests.
        // The caster needs no view of itself.
        if (d.requiresLineOfSight && o != gameObject() && !CheckLineOfSight(o)) continue;
        best = o;
        bestRatio = ratio;
    }
    return best;
}

bool EnemySkillController::CheckLineOfSight(engine::Object* target) const {
    if (!target) return false;
    // Both ends are raised by one unit so that the test does not run along the ground between two
    // positions at floor level.
    return Saldir::ClearView(transform().position() + engine::Vec3::up,
                             target->transform().position() + engine::Vec3::up);
}

// ---------------------------------------------------------------- the cast

void EnemySkillController::StartSkillCast(int slot, engine::Object* target) {
    if (slot < 0 || slot >= static_cast<int>(skills.size())) return;
    const EnemySkillConfig& c = skills[static_cast<size_t>(slot)];
    // Only marks the cast as running. No cooldown starts here; that waits until TriggerSkillEffect
    // fires.
    isCastingSkill = true;
    hasTriggeredEffectThisCast = false;
    currentCastingSkill = slot;
    currentTarget = target;
    // A self-heal has no direction to face.
    if (target && target != gameObject()) FaceFlat(transform(), target->transform().position());
    // Sending the agent to its own position stops it for the cast. The checks come first because a
    // destination can only be set on an active agent that stands on the mesh.
    if (engine::NavMeshAgent* agent = navMeshAgent.Get(); agent && agent->isActiveAndEnabled() && agent->isOnNavMesh())
        agent->SetDestination(transform().position());
    engine::Animation* a = anim.Get();
    const engine::AnimationClip* clip = a && !c.castAnimationName.empty() ? a->GetClip(c.castAnimationName) : nullptr;
    if (clip) {
        a->CrossFade(c.castAnimationName);
        // The extra 0.1 leaves room for an event at the very end of the clip: a 1.2 s clip gives
        // the cast 1.3 s. Without a clip no event can arrive, and the fixed time ends the cast.
        safetyFallbackTimer = clip->length + 0.1f;
    } else {
        safetyFallbackTimer = kSafetyWithoutClip;
    }
}

// The normal end of a cast; the cooldowns stay as TriggerSkillEffect set them.
void EnemySkillController::FinishSkillCast() { EndCast(); }

void EnemySkillController::TriggerSkillEffect() {
    // Set before the checks below, so a target that vanished during the clip is not reported as a
    // missing animation event.
    hasTriggeredEffectThisCast = true;
    HasarVer* health = hasarVer.Get();
    engine::Object* target = currentTarget.Get();
    if (currentCastingSkill < 0 || currentCastingSkill >= static_cast<int>(skills.size()) ||
        (health && health->olduMu) || !target)
        return;
    const EnemySkillConfig& c = skills[static_cast<size_t>(currentCastingSkill)];
    if (!c.skillData) return;
    const EnemySkillData& d = *c.skillData;
    // Counted from the moment of the effect, not from the start of the clip. The global cooldown
    // then holds back the other skills as well.
    cooldownTimers[&d] = CooldownOf(c);
    globalSkillCooldownTimer = kGlobalCooldown;

    if (target != gameObject()) transform().LookAt(target->transform().position());
    // Without a cast point the effect starts one unit above the enemy's position.
    Vector3 start = castPoint ? castPoint->transform().position() : transform().position() + engine::Vec3::up;
    Vector3 aim = AimPoint(*target);
    // Stays zero when the aim point coincides with the start, as in a self-heal without a cast
    // point or collider; Facing turns that into the identity.
    Vector3 direction =
        engine::Vec3::SqrMagnitude(aim - start) > 1e-10f ? engine::Vec3::Normalized(aim - start) : Vector3(0.f);
    if (d.muzzlePrefab.valid()) VFXPool::Instance()->Spawn(d.muzzlePrefab, start, Facing(direction), -1.f);

    switch (d.skillType) {
        case SkillType::Knockback:
            DoKnockback(c, *target);
            // Nothing is left to wait for after an instant effect, so the cast is cut to at most
            // this much longer, whatever remains of the clip.
            safetyFallbackTimer = kSafetyAfterInstantEffect;
            break;
        case SkillType::Heal:
            DoHeal(c, *target);
            safetyFallbackTimer = kSafetyAfterInstantEffect;
            break;
        default:
            // Slow, damage and black hole skills all come here; the prefab decides whether they
            // fly or strike directly.
            if (d.projectilePrefab.valid())
                FireProjectile(c, *target, start, direction);
            else
                DirectHit(c, *target);
            break;
    }
}

void EnemySkillController::DoKnockback(const EnemySkillConfig& c, engine::Object& target) {
    const EnemySkillData& d = *c.skillData;
    SpawnFollowing(d.explosionPrefab, *gameObject(), Vector3(0.f, 0.5f, 0.f));
    Vector3 toTarget = target.transform().position() - transform().position();
    // The distance is measured again because the target may have moved since the cast was chosen.
    if (engine::Vec3::Magnitude(toTarget) <= kKnockbackReach) {
        if (OyuncuHareket* movement = target.GetComponent<OyuncuHareket>()) {
            Vector3 u =
                engine::Vec3::SqrMagnitude(toTarget) > 1e-10f ? engine::Vec3::Normalized(toTarget) : Vector3(0.f);
            float force = c.overrideStats ? c.overrideKnockbackForce : d.knockbackForce;
            // The direction is normalized with its height and the height is then dropped, so a
            // target above or below is pushed less. An offset of (3, 4, 0) and a force of 10 give
            // a push of 6 along x.
            movement->knockbackVelocity = Vector3(u.x * force, 0.f, u.z * force);
            combat_hooks::ShowFloatingText(target.transform().position() + Vector3(0.f, 2.5f, 0.f), "KNOCKED BACK",
                                           engine::Color(1.f, 0.92156863f, 0.015686275f, 1.f), 1.f, 26, true, 0.f);
        }
    }
    // The blow itself lands in full: the skill formula's defence and floor do not soften a push.
    OyuncuUI* player = PlayerOf(target);
    if (player && !player->olduMu && d.damage > 0.f) {
        player->OyuncuCani -= d.damage;
        combat_hooks::OnPlayerDamaged(d.damage, player->transform().position() + Vector3(0.f, 2.f, 0.f));
    }
}

void EnemySkillController::DoHeal(const EnemySkillConfig& c, engine::Object& target) {
    HasarVer* h = target.GetComponent<HasarVer>();
    if (!h || h->olduMu) return;
    float amount = c.overrideStats ? c.overrideHealAmount : c.skillData->healAmount;
    // Health stops at the maximum while the text shows the full amount: 95 of 100 healed by 20
    // ends at 100 and shows +20.
    h->Can = std::min(h->Can + amount, h->azamiCan);
    combat_hooks::ShowFloatingText(target.transform().position() + Vector3(0.f, 2.f, 0.f),
                                   fmt::format("+{:.0f}", amount), engine::Color(0.f, 1.f, 0.f, 1.f), 1.2f, 36, true,
                                   0.f);
    SpawnFollowing(c.skillData->explosionPrefab, target, Vector3(0.f, 1.f, 0.f));
}

void EnemySkillController::FireProjectile(const EnemySkillConfig& c, engine::Object& target, const Vector3& start,
                                          const Vector3& direction) {
    const EnemySkillData& d = *c.skillData;
    engine::Object* o = VFXPool::Instance()->Spawn(d.projectilePrefab, start, Facing(direction), 0.f);
    if (!o) return;
    EnemyProjectile* p = o->GetComponent<EnemyProjectile>();
    // A prefab without the component gets one.
    if (!p) p = o->AddComponent<EnemyProjectile>();
    // The caster is passed as owner, so the projectile does not explode on the enemy that fired
    // it. An override below 0 falls back to the definition's value in Initialize.
    p->Initialize(c.skillData, gameObject(), &target, 5.f, c.overrideStats ? c.overrideDamage : d.damage,
                  c.overrideStats ? c.overrideSlowDuration : d.slowDuration,
                  c.overrideStats ? c.overrideSlowMultiplier : d.slowMultiplier);
    // Comes after the spawn check, so it happens only when a black hole projectile was really
    // fired.
    if (d.skillType == SkillType::BlackHole)
        if (Saldir* fight = saldir_.Get()) fight->ZorunluKacisYap();
}

void EnemySkillController::DirectHit(const EnemySkillConfig& c, engine::Object& target) {
    const EnemySkillData& d = *c.skillData;
    Vector3 self = transform().position();
    Vector3 at = target.transform().position();
    // Checks again at the moment of impact, with one unit of slack. For a castRange of 10 a target
    // at 10.8 is hit and one at 11.2 has escaped, as has any target more than 2.5 higher or lower.
    if (std::fabs(at.y - self.y) > 2.5f || engine::Vec3::Distance(self, at) > d.castRange + 1.f) return;
    // A companion is in range like the player, but only the player is hurt by a direct hit.
    if (OyuncuUI* player = PlayerOf(target)) HitPlayerWithSkill(*player, d.damage);
}
