/*
 * Turns an enemy's attack clip into one hit per swing and then plays the target's reaction to it.
 * Each Update copies the target from Saldir, checks how far the attack clip has run, and lets
 * LandHit send the hit to the companion, the player or a projectile. A landed or missed swing sets
 * saldirilanKisiHasarAldiMi, which blocks further hits until a counter has outrun the clip. Melee
 * hits also arm a second set of flags, which UpdateReaction picks up after a short delay. The
 * damage value is scaled in place once per spawn, so it has to be scaled before the first swing of
 * that spawn.
 */
#include "game/combat/OyuncuHasarAl.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/store/Stores.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/combat/AdaptiveDifficultyManager.h"
#include "game/combat/CombatHooks.h"
#include "game/combat/EnemyProjectile.h"
#include "game/combat/Saldir.h"
#include "game/combat/Spawner.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VFXPool.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"
#include "game/world/Yoldas.h"

ENGINE_REGISTER(OyuncuHasarAl) {
    t.Field("hasarGecikmeSuresi", &OyuncuHasarAl::hasarGecikmeSuresi)
        .Field("saldiriAnimasyonuIsmi_1", &OyuncuHasarAl::saldiriAnimasyonuIsmi_1)
        .Field("saldiriAnimasyonuIsmi_2", &OyuncuHasarAl::saldiriAnimasyonuIsmi_2)
        .Field("dusmanHasari", &OyuncuHasarAl::dusmanHasari)
        .Field("maxVerticalDamageDistance", &OyuncuHasarAl::maxVerticalDamageDistance)
        .Field("rangedProjectilePrefab", &OyuncuHasarAl::rangedProjectilePrefab)
        .Field("rangedMuzzleFlashPrefab", &OyuncuHasarAl::rangedMuzzleFlashPrefab)
        .Field("rangedExplosionPrefab", &OyuncuHasarAl::rangedExplosionPrefab)
        .Field("projectileSpawnPoint", &OyuncuHasarAl::projectileSpawnPoint)
        .Field("useAnimationEventForProjectile", &OyuncuHasarAl::useAnimationEventForProjectile)
        .Field("hitAnimasyonuGecikme_1", &OyuncuHasarAl::hitAnimasyonuGecikme_1)
        .Field("hitAnimasyonuGecikme_2", &OyuncuHasarAl::hitAnimasyonuGecikme_2)
        .Method("SpawnRangedProjectileEvent", &OyuncuHasarAl::SpawnRangedProjectileEvent);
}

namespace {
// Animator states of the player in which a hit reaction is not started; the ozelSaldiri flags in
// UpdateReaction count as busy too.
const char* const kBusyStates[] = {"SALDIRI_1", "SALDIRI_2", "SALDIRI_3", "SALDIRI_4", "attack 6", "CAST", "Skill2"};
// Only from these states is the hit trigger fired. The idle state is listed under several
// spellings because IsName compares names.
const char* const kReactStates[] = {"WALK", "RUN", "COMBAT_IDLE", "IDLE", "Base Layer.IDLE", "Base Layer.Idle"};

// Gives 0 for a missing or disabled clip, so a stopped swing cannot pass the hit delay on a
// leftover time.
float ClipTime(engine::Animation* a, const std::string& clip) {
    if (!a || clip.empty()) return 0.f;
    engine::AnimationState* s = a->GetState(clip);
    return s && s->enabled ? s->time : 0.f;
}

// Unlike ClipTime this works for a clip that is not running. A missing clip has length 0, which
// makes the counters compared with it run out on the first frame that adds time.
float ClipLength(engine::Animation* a, const std::string& clip) {
    if (!a || clip.empty()) return 0.f;
    engine::AnimationState* s = a->GetState(clip);
    return s ? s->length() : 0.f;
}

bool Playing(engine::Animation* a, const std::string& clip) { return a && !clip.empty() && a->IsPlaying(clip); }
}  // namespace

// Example: a hit of 40 against defence 60, shield term 10 and talent 20 gives 40 * (100 - 30 - 10)
// / 100 = 24, then 24 * 0.8 = 19.2. The floor is 8, so 19.2 is dealt.
float OyuncuHasarAl::PlayerHitDamage(float hitValue, float defence, float shieldTerm, float talentReduction) {
    float d = hitValue * (100.f - 0.5f * defence - shieldTerm) / 100.f;
    if (talentReduction > 0.f) d *= 1.f - talentReduction / 100.f;
    // High defence can push the bracket below zero: 40 against defence 220 gives -4, and the floor
    // turns that into 8.
    return std::max(d, 0.2f * hitValue);
}

namespace {
// The spell book, looked up through its tagged button. Every enemy looks until it is found; one
// search a frame serves them all, so a scene without it does not pay a scene walk per enemy.
engine::Ref<SkillSecmeEkraniKontrol> FindSpellBook() {
    static int64_t searchedFrame = -1;
    static engine::Ref<SkillSecmeEkraniKontrol> found;
    // An empty result is kept for the frame as well, so later callers in the same frame get it
    // without a new search.
    if (searchedFrame != engine::Time::frameCount) {
        searchedFrame = engine::Time::frameCount;
        engine::Object* button = engine::Runtime::Get().FindWithTag("SkillSecmeButonu");
        found = button ? engine::Ref<SkillSecmeEkraniKontrol>(button->GetComponent<SkillSecmeEkraniKontrol>())
                       : engine::Ref<SkillSecmeEkraniKontrol>();
    }
    return found;
}
}  // namespace

// The player is cached before the scaling because the scaling reads the player's level. A mark set
// by MarkNewSpawn before this point is cleared by the scaling here, so the first Update does not
// scale a second time.
void OyuncuHasarAl::Start() {
    CachePlayer();
    saldir_ = GetComponent<Saldir>();
    anim_ = GetComponent<engine::Animation>();
    triggerToHit = engine::Animator::StringToHash("triggerToHit");
    triggerHitToWalk = engine::Animator::StringToHash("triggerHitToWalk");
    triggerHitToRun = engine::Animator::StringToHash("triggerHitToRun");
    triggerHitToCombatidle = engine::Animator::StringToHash("triggerHitToCombatidle");
    ApplySpawnScaling();
}

// Can be called again at any time: when there is no player it returns early and leaves the
// component handles as they were. The animator named by the controller wins over a search through
// the player's children.
void OyuncuHasarAl::CachePlayer() {
    GameManager* hub = GameManager::Instance.Get();
    if (hub) Oyuncu = hub->oyuncu;
    engine::Object* p = Oyuncu.Get();
    if (!p) return;
    controller_ = p->GetComponent<OyuncuMekanikleriUI>();
    stats_ = p->GetComponent<OyuncuUI>();
    playerController_ = p->GetComponent<engine::CharacterController>();
    if (OyuncuMekanikleriUI* ctl = controller_.Get(); ctl && ctl->animatorOyuncu) animatorOyuncu = ctl->animatorOyuncu;
    else animatorOyuncu = p->GetComponentInChildren<engine::Animator>(true);
}

// Multiplies dusmanHasari in place, so a second run on the same value would compound. Example: 20
// at difficulty 2 becomes 40, an adaptive multiplier of 1 leaves it, and level 9 adds 8 * 1.25 =
// 10 percent, giving 44.
void OyuncuHasarAl::ApplySpawnScaling() {
    yeniDogusOlcegiBekliyor_ = false;
    int difficulty = engine::PlainStore::GetInt("OyunZorlugu", 0);
    float hit = dusmanHasari;
    if (difficulty == 1) hit *= 1.5f;
    else if (difficulty == 2) hit *= 2.f;
    if (AdaptiveDifficultyManager* adaptive = AdaptiveDifficultyManager::Instance.Get())
        hit *= adaptive->GetCurrentDifficultyMultiplier();
    if (!stats_) CachePlayer();
    int level = stats_ ? stats_->OyuncuLeveli : 1;
    // The level bonus is 1.25 percent for each level above the first and stops growing at level
    // 65, where 64 * 1.25 reaches 80 percent. Without a player the level counts as 1 and adds
    // nothing.
    hit += hit * std::min(static_cast<float>(level - 1) * 1.25f, 80.f) / 100.f;
    dusmanHasari = hit;
}

// ---------------------------------------------------------------- every frame

void OyuncuHasarAl::Update() {
    // Comes before the hit check so that a reused enemy's first swing already carries the scaled
    // damage.
    if (yeniDogusOlcegiBekliyor_) ApplySpawnScaling();
    float dt = engine::Time::deltaTime;

    // A trigger the animator did not consume is withdrawn on the second Update after it was set,
    // so it cannot start a transition much later. The value -1 means no trigger is pending and
    // keeps the frame counter still.
    if (lastSetTrigger != -1 && ++framesSinceLastTrigger > 1) {
        if (engine::Animator* a = animatorOyuncu.Get(); a && PlayerHasParameter(lastSetTrigger))
            a->ResetTrigger(lastSetTrigger);
        lastSetTrigger = -1;
    }

    Saldir* fight = saldir_.Get();
    saldirilanKisi = fight ? fight->saldirilanKisi : engine::Ref<engine::Object>();
    // The component lookups on the target are repeated only when the target changes.
    if (saldirilanKisi.Get() != cachedTarget_.Get()) CacheTarget();

    if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = FindSpellBook();

    engine::Animation* a = anim_.Get();
    // The clip times (two state lookups) only matter while a swing is on against a live target.
    if (fight && fight->saldiriYapiliyorMu && saldirilanKisi &&
        (ClipTime(a, saldiriAnimasyonuIsmi_1) > hasarGecikmeSuresi ||
         ClipTime(a, saldiriAnimasyonuIsmi_2) > hasarGecikmeSuresi))
        LandHit();

    // The counter starts at the hit and not at the start of the swing. With a clip of 1 s and a
    // hit at 0.2 s, the block lifts about 1.2 s after the swing began, when that clip is already
    // over.
    if (saldirilanKisiHasarAldiMi) {
        // Saldir picks 1 or 2 for each swing; 0 means none has been picked yet or there is no
        // Saldir.
        int variant = fight ? fight->yardimciInteger : 0;
        if (variant == 2) {
            animasyonSayaci_2 += dt;
            if (animasyonSayaci_2 > ClipLength(a, saldiriAnimasyonuIsmi_2)) ResetSwingCounters();
        } else if (variant == 1) {
            animasyonSayaci_1 += dt;
            if (animasyonSayaci_1 > ClipLength(a, saldiriAnimasyonuIsmi_1)) ResetSwingCounters();
        } else if (Playing(a, saldiriAnimasyonuIsmi_2)) {
            animasyonSayaci_2 += dt;
            if (animasyonSayaci_2 > ClipLength(a, saldiriAnimasyonuIsmi_2) - 0.1f) ResetSwingCounters();
        }
    } else {
        animasyonSayaci_1 = animasyonSayaci_2 = 0.f;
    }

    // The delay starts with the hit. At the default of 0 it passes in the same frame, since
    // LandHit ran earlier in this Update, and the reaction can begin at once.
    if (saldirilanKisiHitAnimasyonuOynasinMi && !hitAnimasyonuGeciktiMi) {
        hitAnimasyonuGecikmeSayaci += dt;
        float delay = (fight && fight->yardimciInteger == 2) ? hitAnimasyonuGecikme_2 : hitAnimasyonuGecikme_1;
        if (hitAnimasyonuGecikmeSayaci > delay) hitAnimasyonuGeciktiMi = true;
    }

    UpdateReaction();
}

// Settles whether the target is the player or a companion by the components it carries, and keeps
// the answer for LandHit and UpdateReaction.
void OyuncuHasarAl::CacheTarget() {
    cachedTarget_ = saldirilanKisi;
    engine::Object* t = saldirilanKisi.Get();
    targetIsPlayer_ = t && t->GetComponent<OyuncuMekanikleriUI>();
    targetCompanion_ = t ? t->GetComponent<Yoldas>() : nullptr;
    companionAnim_ = targetCompanion_ ? targetCompanion_->GetComponentInChildren<engine::Animation>(true) : nullptr;
}

// Opens the way for the next swing; both counters go back to zero because the next swing may use
// the other clip.
void OyuncuHasarAl::ResetSwingCounters() {
    saldirilanKisiHasarAldiMi = false;
    animasyonSayaci_1 = animasyonSayaci_2 = 0.f;
}

// Needs a live target, which the condition in Update guarantees. A target that is neither player
// nor companion takes nothing and does not use up the swing.
void OyuncuHasarAl::LandHit() {
    engine::Object* target = saldirilanKisi.Get();
    // The ranged case leaves before the height check, so a projectile is fired at a target on any
    // level. With useAnimationEventForProjectile set, nothing is fired from here and the
    // registered method has to be called instead.
    if (IsRanged()) {
        if (!saldirilanKisiHasarAldiMi && !useAnimationEventForProjectile) SpawnRangedProjectileEvent();
        return;
    }
    // Only the height counts: with the default of 2.5, an enemy at 1 and a target at 4 are 3
    // apart.
    if (std::fabs(target->transform().position().y - transform().position().y) > maxVerticalDamageDistance) {
        saldirilanKisiHasarAldiMi = true;  // out of reach above or below: the swing misses
        return;
    }
    if (saldirilanKisiHasarAldiMi) return;
    if (Yoldas* companion = targetCompanion_.Get()) HitCompanion(*companion);
    else if (targetIsPlayer_) HitPlayer();
}

// Companions have no defence step here: the scaled hit value comes off in full.
void OyuncuHasarAl::HitCompanion(Yoldas& companion) {
    companion.yoldasCani -= dusmanHasari;
    // The shown number is rounded while the health loss is not: a hit of 19.6 appears as -20.
    combat_hooks::ShowFloatingText(companion.transform().position() + engine::Vector3(0.f, 2.f, 0.f),
                                   fmt::format("-{:.0f}", dusmanHasari), engine::Color(1.f, 0.f, 0.f, 1.f), 1.2f, 36,
                                   false, 0.f);
    saldirilanKisiHasarAldiMi = true;
    saldirilanKisiHitAnimasyonuOynasinMi = true;
    hitAnimasyonuGeciktiMi = false;
    hitAnimasyonuGecikmeSayaci = 0.f;
}

void OyuncuHasarAl::HitPlayer() {
    OyuncuMekanikleriUI* ctl = controller_.Get();
    OyuncuUI* stats = stats_.Get();
    engine::Object* player = Oyuncu.Get();
    // The handles are looked up once more when one is empty. If that fails the swing is not marked
    // as spent, so the next frame of the same clip tries again.
    if (!ctl || !stats || !player) {
        CachePlayer();
        ctl = controller_.Get();
        stats = stats_.Get();
        player = Oyuncu.Get();
        if (!ctl || !stats || !player) return;
    }
    // UpdateReaction requires this flag before it starts a reaction on the player.
    ctl->oyuncuKavgadaMi = true;
    // While either flag is set the hit costs no health, yet the swing is still spent and the
    // reaction armed below.
    if (!ctl->ozelSaldiri_1_YapilsinMi && !ctl->blokIdleDami) {
        GameManager* hub = GameManager::Instance.Get();
        Inventory* inventory = hub ? hub->inventory.Get() : nullptr;
        float defence = inventory ? inventory->GetTotalDefense() : 0.f;
        float shield = 0.f;
        if (combat_hooks::MagicShieldUp(ctl)) {
            float multiplier = inventory ? inventory->GetTotalAbilityDamageMultiplier() : 1.f;
            SkillSecmeEkraniKontrol* book = skillSecmeEkraniKontrol.Get();
            // The shield term is in percentage points of the hit: a power of 20 with a multiplier
            // of 1.5 takes 30 points off. Without an inventory the multiplier is 1, and without a
            // spell book the term is 0.
            shield = multiplier * (book ? book->MagicShieldPower() : 0.f);
        }
        TalentManager* talents = TalentManager::Instance.Get();
        float d = PlayerHitDamage(dusmanHasari, defence, shield, talents ? talents->currentDamageReduction : 0.f);
        // The floor keeps the damage above zero for a positive hit value, so this skips only hits
        // whose value is zero or less.
        if (d > 0.f) {
            stats->OyuncuCani -= d;
            engine::Vector3 toPlayer = player->transform().position() - transform().position();
            toPlayer.y = 0.f;
            // An enemy exactly above or below the player leaves no level direction to look along,
            // so the effect gets no turn.
            engine::Quaternion facing = engine::Vec3::SqrMagnitude(toPlayer) > 1e-8f
                                            ? engine::Quat::LookRotation(toPlayer)
                                            : engine::Quat::identity;
            engine::CharacterController* body = playerController_.Get();
            engine::Bounds b = body ? body->bounds() : engine::Bounds{};
            // The effect sits at the middle of the player's body; without a controller, or with
            // bounds of no size, it is placed one unit above the player's position.
            engine::Vector3 at = body && engine::Vec3::SqrMagnitude(b.extents) > 0.f
                                     ? b.center
                                     : player->transform().position() + engine::Vec3::up;
            combat_hooks::SpawnPlayerHitEffect(*player, at, facing);
            combat_hooks::OnPlayerDamaged(d, player->transform().position() + engine::Vector3(0.f, 2.f, 0.f));
            // Hits that arrive once olduMu is set are not logged as another death.
            if (stats->OyuncuCani <= 0.f && !stats->olduMu) LogPlayerDied(*stats);
        }
    }
    saldirilanKisiHasarAldiMi = true;
    saldirilanKisiHitAnimasyonuOynasinMi = true;
    hitAnimasyonuGeciktiMi = false;
    hitAnimasyonuGecikmeSayaci = 0.f;
    // Lets UpdateReaction fire the trigger and the voice again for this hit.
    hasarSesiCiktiMi = false;
    ctl->hitAnimasyonuOynuyorMu = false;
}

void OyuncuHasarAl::LogPlayerDied(OyuncuUI& stats) {
    Saldir* fight = saldir_.Get();
    Spawner* sp = fight ? fight->spawner.Get() : nullptr;
    std::vector<AnalyticsManager::Parameter> p;
    // An enemy without a spawner is reported under its object name.
    p.emplace_back("killer", sp ? sp->mobTipi : gameObject()->name);
    p.emplace_back("level", stats.OyuncuLeveli);
    GameManager* hub = GameManager::Instance.Get();
    if (Inventory* inv = hub ? hub->inventory.Get() : nullptr) {
        auto whole = [](float v) { return static_cast<int64_t>(v); };  // cut toward zero
        p.emplace_back("total_damage", whole(inv->GetTotalAttackDamage()));
        p.emplace_back("total_armor", whole(inv->GetTotalDefense()));
        p.emplace_back("total_hp", whole(stats.OyuncuAzamiCani));
        p.emplace_back("total_mana", whole(stats.OyuncuAzamiManasi));
        p.emplace_back("total_stamina", whole(stats.OyuncuAzamiStaminasi));
        p.emplace_back("crit_chance", whole(inv->GetBonusCriticalChanceFromEquipments()));
        // Scaled before the cut, so a bonus of 0.256 is sent as 25 and not as 0.
        p.emplace_back("crit_damage", whole(inv->GetBonusCriticalDamageFromEquipments() * 100.f));
        p.emplace_back("ability_damage", whole(inv->GetBonusAbilityDamageFromEquipments()));
    }
    AnalyticsManager::LogEventWithParams("player_died", p);
}

// Leaves hasarSesiCiktiMi and playerHitTimer_ alone; the player branches of UpdateReaction reset
// those themselves.
void OyuncuHasarAl::ResetReactionState() {
    saldirilanKisiHitAnimasyonuOynasinMi = false;
    hitAnimasyonuGeciktiMi = false;
    hitAnimasyonuGecikmeSayaci = 0.f;
    hitAnimasyonuSayaci = 0.f;
}

// Runs in stages: a dead player ends everything, an unarmed or still delayed reaction waits, a
// companion is handled by clip length, and the player by the animator and a one second hold.
void OyuncuHasarAl::UpdateReaction() {
    OyuncuMekanikleriUI* ctl = controller_.Get();
    OyuncuUI* stats = stats_.Get();
    if (stats && stats->olduMu) {
        saldirilanKisi.Reset();
        // Saldir's own handle has to be cleared too, because the next Update would copy the target
        // back from it.
        if (Saldir* fight = saldir_.Get()) fight->saldirilanKisi.Reset();
        ResetReactionState();
        hasarSesiCiktiMi = false;
        if (ctl) ctl->hitAnimasyonuOynuyorMu = false;
        playerHitTimer_ = 0.f;
        return;
    }
    if (!saldirilanKisiHitAnimasyonuOynasinMi || !hitAnimasyonuGeciktiMi) return;

    if (!saldirilanKisi) {
        ResetReactionState();
        return;
    }
    float dt = engine::Time::deltaTime;
    if (Yoldas* companion = targetCompanion_.Get()) {
        engine::Animation* ca = companionAnim_.Get();
        // The hit clip does not interrupt the companion's attack clips or its idle clip. The time
        // below runs whether or not the clip was started, so the reaction ends either way.
        if (ca && !companion->hitAnimasyonuIsmi.empty() && !Playing(ca, companion->yoldasSaldiriAnimasyonuIsmi_1) &&
            !Playing(ca, companion->yoldasSaldiriAnimasyonuIsmi_2) && !Playing(ca, companion->idleAnimasyonuIsmi))
            ca->CrossFade(companion->hitAnimasyonuIsmi);
        hitAnimasyonuSayaci += dt;
        if (hitAnimasyonuSayaci > ClipLength(ca, companion->hitAnimasyonuIsmi)) {
            if (ca && !companion->hitAnimasyonuIsmi.empty()) ca->Stop(companion->hitAnimasyonuIsmi);
            ResetReactionState();
        }
        return;
    }
    if (!targetIsPlayer_ || !ctl) return;

    engine::Animator* animator = animatorOyuncu.Get();
    engine::CharacterController* body = playerController_.Get();
    // In the air or out of combat no new reaction starts, but one that is already on keeps its
    // timer below.
    if (animator && body && body->isGrounded() && ctl->oyuncuKavgadaMi) {
        engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
        bool busy = std::any_of(std::begin(kBusyStates), std::end(kBusyStates),
                                [&](const char* n) { return state.IsName(n); }) ||
                    ctl->ozelSaldiri_1_YapiliyorMu || ctl->ozelSaldiri_2_YapiliyorMu || ctl->ozelSaldiri_3_YapiliyorMu ||
                    ctl->ozelSaldiri_4_YapiliyorMu || ctl->ozelSaldiri_5_YapiliyorMu || ctl->ozelSaldiri_6_YapiliyorMu;
        if (!busy) {
            bool reacts = std::any_of(std::begin(kReactStates), std::end(kReactStates),
                                      [&](const char* n) { return state.IsName(n); });
            // Fires once per hit. The following frames only keep the reaction flag up, even after
            // the animator has moved on to another state.
            if (!hasarSesiCiktiMi && reacts) {
                animator->speed = 1.f;
                SetTriggerSafe(triggerToHit);
                if (engine::Object* player = Oyuncu.Get()) combat_hooks::PlayPlayerHurtVoice(*player);
                hasarSesiCiktiMi = true;
            }
            ctl->hitAnimasyonuOynuyorMu = true;
        }
    }
    // The flag is still down when the player was busy or airborne, so this hit's reaction is
    // dropped and not saved for later.
    if (!ctl->hitAnimasyonuOynuyorMu) {
        ResetReactionState();
        hasarSesiCiktiMi = false;
        playerHitTimer_ = 0.f;
        return;
    }
    // A reaction under way is held for a little over one second and then left by movement speed: 0
    // goes to combat idle, 3 to walk, 6 to run.
    playerHitTimer_ += dt;
    if (playerHitTimer_ > 1.f) {
        if (animator) {
            animator->speed = 1.f;
            if (ctl->speed <= 0.f) SetTriggerSafe(triggerHitToCombatidle);
            else if (ctl->speed > 5.f) SetTriggerSafe(triggerHitToRun);
            else SetTriggerSafe(triggerHitToWalk);
        }
        ResetReactionState();
        hasarSesiCiktiMi = false;
        ctl->hitAnimasyonuOynuyorMu = false;
        playerHitTimer_ = 0.f;
    }
}

// The parameter hashes are collected on the first call that finds an animator; before that the
// answer is false and nothing is stored.
bool OyuncuHasarAl::PlayerHasParameter(int id) {
    engine::Animator* animator = animatorOyuncu.Get();
    if (!animator) return false;
    if (!parametersFilled_) {
        for (const auto& p : animator->parameters()) parameterIds_.insert(p.nameHash);
        parametersFilled_ = true;
    }
    return parameterIds_.count(id) > 0;
}

void OyuncuHasarAl::SetTriggerSafe(int id) {
    engine::Animator* animator = animatorOyuncu.Get();
    if (!animator || !PlayerHasParameter(id)) return;
    // Withdraws the earlier trigger first, so that two reaction triggers do not wait in the
    // animator together.
    if (lastSetTrigger != -1 && lastSetTrigger != id) animator->ResetTrigger(lastSetTrigger);
    animator->SetTrigger(id);
    lastSetTrigger = id;
    framesSinceLastTrigger = 0;
}

// ---------------------------------------------------------------- ranged basic attack

void OyuncuHasarAl::SpawnRangedProjectileEvent() {
    engine::Object* target = saldirilanKisi.Get();
    // Can be reached from LandHit and by its registered name, so the spent check stands here as
    // well and one swing fires one projectile.
    if (!rangedProjectilePrefab.valid() || !target || saldirilanKisiHasarAldiMi) return;
    // Set before anything is spawned: a projectile that cannot be made still uses up the swing.
    saldirilanKisiHasarAldiMi = true;
    engine::Vector3 start = projectileSpawnPoint ? projectileSpawnPoint->transform().position()
                                                 : transform().position() + engine::Vec3::up;
    // Aims 1.5 above the target's origin: from a start height of 1, a target standing at 0 is
    // aimed at slightly upward.
    engine::Vector3 aim = target->transform().position() + engine::Vector3(0.f, 1.5f, 0.f);
    engine::Vector3 dir = engine::Vec3::Normalized(aim - start);
    engine::Quaternion rotation =
        engine::Vec3::SqrMagnitude(dir) > 0.f ? engine::Quat::LookRotation(dir) : engine::Quat::identity;
    VFXPool* pool = VFXPool::Instance();
    if (rangedMuzzleFlashPrefab.valid()) pool->Spawn(rangedMuzzleFlashPrefab, start, rotation, -1.f);
    engine::Object* projectile = pool->Spawn(rangedProjectilePrefab, start, rotation, 0.f);
    if (!projectile) return;
    EnemyProjectile* p = projectile->GetComponent<EnemyProjectile>();
    // Added only where the prefab brings none, so an instance does not end up with two.
    if (!p) p = projectile->AddComponent<EnemyProjectile>();
    p->Initialize(20.f, dusmanHasari, gameObject(), target, 5.f, rangedExplosionPrefab);
}
