#pragma once
// An enemy's fight: it notices the player within its chase distance, takes him or one of his free
// companions as its target and registers as that target's attacker, chases on its navigation
// agent, stands and swings its two attack clips in range, keeps away when it is a ranged enemy
// whose target comes close, gives up and runs home when the fight drifts too far, and throttles
// the destinations it sends to the agent. The hit itself is `OyuncuHasarAl`'s.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"

namespace engine {
class Animation;
class NavMeshAgent;
}  // namespace engine

class BuyuluKuleSpawner;
class EnemySkillController;
class HasarVer;
class OyuncuMekanikleriUI;
class OyuncuUI;
class SkillHasarVer;
class Spawner;
class Yoldas;
class dolan;

class Saldir : public engine::Component {
    ENGINE_COMPONENT(Saldir)
public:
    engine::Ref<engine::Object> Player;
    engine::Ref<engine::Object> saldirilanKisi;  // the player or a companion
    engine::Ref<engine::Animation> anim;
    std::string saldiriAnimasyonuIsmi_1;
    std::string saldiriAnimasyonuIsmi_2;
    std::string kosmaAnimasyonu;
    std::string sakinIdleAnimasyonuIsmi;
    std::string dovusIdleAnimasyonuIsmi;
    bool saldirsinMi = false;
    bool saldiriAnimasyonuOynasinMi = true;
    bool saldirdiMi = false;
    float oyuncuyuKovalamaUzakligi = 25.f;
    float saldirmaUzakligi = 4.f;
    float kosmaAnimasyonuHizi = 1.f;
    float saldiriSayaci = 0.f;
    float animasyonSayaci = 0.f;
    float idleSuresi = 3.f;
    float slottanAzamiUzaklik = 100.f;
    bool dolansinMi = true;
    bool geriDonsunMu = false;
    bool yardimciIntegerSecildiMi = false;
    int yardimciInteger = 0;  // the attack variant of the current swing: 1 or 2 (0 none)
    bool saldiriYapiliyorMu = false;
    engine::Ref<HasarVer> hasarVer;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    engine::Ref<Spawner> spawner;
    engine::Ref<BuyuluKuleSpawner> buyuluKuleSpawner;
    engine::Ref<Yoldas> yoldas;
    bool oyuncuYakindaMi = false;
    engine::Vector3 baslangicKonumu{0.f};
    engine::Vector3 lastDestination{engine::Mathf::Infinity};
    double destinationUpdateTimer = 0.0;
    engine::Ref<OyuncuUI> cachedOyuncuUI;
    engine::Ref<SkillHasarVer> cachedSkillHasarVer;
    engine::Ref<dolan> cachedDolan;
    engine::Ref<EnemySkillController> skillController;
    float distanceCheckTimer = 0.f;
    float targetReevaluationTimer = 0.f;
    bool kacanMenzilliMi = false;
    float kacisBeklemeSayaci = 0.f;
    bool kaciyorMu = false;
    engine::Vector3 kacisHedefi{0.f};
    double savasBaslangicZamani = 0.0;
    static inline std::array<engine::RaycastHit, 50> losHits{};
    // Nothing but triggers, the player, companions and enemies between the two points.
    static bool ClearView(const engine::Vector3& from, const engine::Vector3& to);

    void UpdateDestination(const engine::Vector3& position);
    void ResetDestinationCache();
    void CleanUpTargetRegistration();
    void ZorunluKacisYap();
    void KontrolEtOyuncuMesafesi();
    engine::Object* FindFreeNearbyCompanion();
    // Spawn point, tower point or the position of the last enable.
    engine::Vector3 HomePoint() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    OyuncuMekanikleriUI* Controller();
    bool PlayerDead();
    void EnterCombatWithPlayer(OyuncuMekanikleriUI* ctl);
    void SwitchTarget(engine::Object* newTarget, Yoldas* companion);
    bool TryStartFlee();
    bool HasLineOfSight(engine::Object* target);
    void StopAttackClips();
    void PlayRun(float speed);
    void Chase();
    void Attack(float h);
    void RunHome();

    engine::Ref<OyuncuMekanikleriUI> controller_;
    engine::Ref<engine::Object> cachedTarget_;
    bool targetIsPlayer_ = false;
    bool targetIsCompanion_ = false;
};
