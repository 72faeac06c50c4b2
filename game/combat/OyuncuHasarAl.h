#pragma once
// An enemy's hit. At `hasarGecikmeSuresi` into an attack clip it lands one hit on the target: the
// player through defence, magic shield and talent reduction, never under 20 % of the hit value, a
// companion in full; a ranged enemy fires its projectile instead. It also drives the player's and
// the companion's hit reactions. `dusmanHasari` is written by the spawners and scaled once per
// spawn by difficulty, the adaptive multiplier and the player's level.
#include <string>
#include <unordered_set>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animation;
class Animator;
class CharacterController;
}  // namespace engine

class OyuncuMekanikleriUI;
class OyuncuUI;
class Saldir;
class SkillSecmeEkraniKontrol;
class Yoldas;

class OyuncuHasarAl : public engine::Component {
    ENGINE_COMPONENT(OyuncuHasarAl)
public:
    // Every enemy's hit is looked at each frame, mostly to learn that no swing or reaction is on:
    // what that reads (the references, flags, counters and the two swing clips) leads, so a frame
    // reads the first few cache lines of the component; the spawn-time and ranged fields follow.
    engine::Ref<engine::Object> Oyuncu;
    engine::Ref<engine::Object> saldirilanKisi;
    engine::Ref<engine::Animator> animatorOyuncu;
    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;

private:
    engine::Ref<Saldir> saldir_;
    engine::Ref<engine::Animation> anim_;
    engine::Ref<OyuncuMekanikleriUI> controller_;
    engine::Ref<OyuncuUI> stats_;
    engine::Ref<engine::CharacterController> playerController_;
    engine::Ref<engine::Object> cachedTarget_;
    engine::Ref<Yoldas> targetCompanion_;
    engine::Ref<engine::Animation> companionAnim_;
    bool targetIsPlayer_ = false;
    bool yeniDogusOlcegiBekliyor_ = false;
    bool parametersFilled_ = false;

public:
    bool saldirilanKisiHasarAldiMi = false;
    bool saldirilanKisiHitAnimasyonuOynasinMi = false;
    bool hitAnimasyonuGeciktiMi = false;
    bool hasarSesiCiktiMi = false;
    int lastSetTrigger = -1;
    int framesSinceLastTrigger = 0;
    float hasarGecikmeSuresi = 0.2f;
    float animasyonSayaci_1 = 0.f;
    float animasyonSayaci_2 = 0.f;
    float hitAnimasyonuSayaci = 0.f;
    float hitAnimasyonuGecikme_1 = 0.f;
    float hitAnimasyonuGecikme_2 = 0.f;
    float hitAnimasyonuGecikmeSayaci = 0.f;

private:
    float playerHitTimer_ = 0.f;  // how long the player's hit reaction has been held

public:
    std::string saldiriAnimasyonuIsmi_1;
    std::string saldiriAnimasyonuIsmi_2;

    float dusmanHasari = 20.f;
    float maxVerticalDamageDistance = 2.5f;
    bool useAnimationEventForProjectile = false;
    int triggerToHit = 0;
    int triggerHitToWalk = 0;
    int triggerHitToRun = 0;
    int triggerHitToCombatidle = 0;
    engine::Template rangedProjectilePrefab;
    engine::Template rangedMuzzleFlashPrefab;
    engine::Template rangedExplosionPrefab;
    engine::Ref<engine::Object> projectileSpawnPoint;

    bool IsRanged() const { return rangedProjectilePrefab.valid(); }
    // The damage a hit of `hitValue` deals to the player: defence and the shield term S lower it,
    // the talent reduction (percent, used above 0) after that, never under 20 % of the hit value.
    static float PlayerHitDamage(float hitValue, float defence, float shieldTerm, float talentReduction);

    void ApplySpawnScaling();
    void MarkNewSpawn() { yeniDogusOlcegiBekliyor_ = true; }
    void SpawnRangedProjectileEvent();

    void Start() override;
    void Update() override;

private:
    void CachePlayer();
    void CacheTarget();
    void LandHit();
    void HitCompanion(Yoldas& companion);
    void HitPlayer();
    void LogPlayerDied(OyuncuUI& stats);
    void ResetSwingCounters();
    void UpdateReaction();
    void SetTriggerSafe(int id);
    bool PlayerHasParameter(int id);
    void ResetReactionState();

    std::unordered_set<int> parameterIds_;
};
