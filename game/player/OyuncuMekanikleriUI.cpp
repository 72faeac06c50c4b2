#include "game/player/OyuncuMekanikleriUI.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"
#include "game/combat/HasarVer.h"
#include "game/player/KameraCevir.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/Inventory/Inventory.h"
#include "game/world/MountSystem/MountController.h"

using engine::Animator;
using engine::Log;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

ENGINE_REGISTER(OyuncuMekanikleriUI) {
    t.Field("maxForwardSpeed", &OyuncuMekanikleriUI::maxForwardSpeed)
        .Field("currentDonmeHizi", &OyuncuMekanikleriUI::currentDonmeHizi)
        .Field("baseCriticalChance", &OyuncuMekanikleriUI::baseCriticalChance)
        .Field("criticalDamageMultiplier", &OyuncuMekanikleriUI::criticalDamageMultiplier)
        .Field("audioClipAdimSesi", &OyuncuMekanikleriUI::audioClipAdimSesi)
        .Field("OyuncuNavMeshAgentYardimci", &OyuncuMekanikleriUI::OyuncuNavMeshAgentYardimci)
        .Method("OnFootstep", &OyuncuMekanikleriUI::OnFootstep)
        .Method("HandleAnimationStateRescue", &OyuncuMekanikleriUI::HandleAnimationStateRescue)
        .Field("DusmanAlinanHasarText", &OyuncuMekanikleriUI::DusmanAlinanHasarText)
        .Method("BtnTemelSaldiri_OnClick", &OyuncuMekanikleriUI::BtnTemelSaldiri_OnClick)
        .Method("BtnTemelSaldiri_Down", &OyuncuMekanikleriUI::BtnTemelSaldiri_Down)
        .Method("BtnTemelSaldiri_Up", &OyuncuMekanikleriUI::BtnTemelSaldiri_Up)
        .Method("OnSaldiri1AnimationStart", &OyuncuMekanikleriUI::OnSaldiri1AnimationStart)
        .Method("OnSaldiri2AnimationStart", &OyuncuMekanikleriUI::OnSaldiri2AnimationStart)
        .Method("OnSaldiri3AnimationStart", &OyuncuMekanikleriUI::OnSaldiri3AnimationStart)
        .Method("OnSaldiri4AnimationStart", &OyuncuMekanikleriUI::OnSaldiri4AnimationStart)
        .Method("OnSaldiri1AnimationAlmostEnd", &OyuncuMekanikleriUI::OnSaldiri1AnimationAlmostEnd)
        .Method("OnSaldiri2AnimationAlmostEnd", &OyuncuMekanikleriUI::OnSaldiri2AnimationAlmostEnd)
        .Method("OnSaldiri3AnimationAlmostEnd", &OyuncuMekanikleriUI::OnSaldiri3AnimationAlmostEnd)
        .Method("OnSaldiri4AnimationAlmostEnd", &OyuncuMekanikleriUI::OnSaldiri4AnimationAlmostEnd)
        .Method("OnSaldiri1AnimationEnd", &OyuncuMekanikleriUI::OnSaldiri1AnimationEnd)
        .Method("OnSaldiri2AnimationEnd", &OyuncuMekanikleriUI::OnSaldiri2AnimationEnd)
        .Method("OnSaldiri3AnimationEnd", &OyuncuMekanikleriUI::OnSaldiri3AnimationEnd)
        .Method("OnSaldiri4AnimationEnd", &OyuncuMekanikleriUI::OnSaldiri4AnimationEnd)
        .Method("OnCastAnimationEnd", &OyuncuMekanikleriUI::OnCastAnimationEnd)
        .Method("OnJumpMuthisAnimationEnd", &OyuncuMekanikleriUI::OnJumpMuthisAnimationEnd)
        .Method("ResetAllAttackFlags", &OyuncuMekanikleriUI::ResetAllAttackFlags)
        .Method("SaldiriFlagleriniTemizle", &OyuncuMekanikleriUI::SaldiriFlagleriniTemizle)
        .Method("SkillFlagleriniTemizle", &OyuncuMekanikleriUI::SkillFlagleriniTemizle)
        .Method("ResetAllActionFlags", &OyuncuMekanikleriUI::ResetAllActionFlags)
        .Method("ResetAttackFlags", &OyuncuMekanikleriUI::ResetAttackFlags);
}

// The states are compared by the hash of their full path, computed once for all players.
const int OyuncuMekanikleriUI::idleState = Animator::StringToHash("Base Layer.IDLE");
const int OyuncuMekanikleriUI::combatidleState = Animator::StringToHash("Base Layer.COMBAT_IDLE");
const int OyuncuMekanikleriUI::walkState = Animator::StringToHash("Base Layer.WALK");
const int OyuncuMekanikleriUI::runState = Animator::StringToHash("Base Layer.RUN");
const int OyuncuMekanikleriUI::hitState = Animator::StringToHash("Base Layer.HIT");
const int OyuncuMekanikleriUI::jumpState = Animator::StringToHash("Base Layer.JUMP");
const int OyuncuMekanikleriUI::jumpMuthisState = Animator::StringToHash("Base Layer.JumpMuthis");
const int OyuncuMekanikleriUI::saldiri_1State = Animator::StringToHash("Base Layer.SALDIRI_1");
const int OyuncuMekanikleriUI::saldiri_2State = Animator::StringToHash("Base Layer.SALDIRI_2");
const int OyuncuMekanikleriUI::saldiri_3State = Animator::StringToHash("Base Layer.SALDIRI_3");
const int OyuncuMekanikleriUI::saldiri_4State = Animator::StringToHash("Base Layer.SALDIRI_4");
const int OyuncuMekanikleriUI::fallState = Animator::StringToHash("Base Layer.FALL");
const int OyuncuMekanikleriUI::deathState = Animator::StringToHash("Base Layer.DEATH");
const int OyuncuMekanikleriUI::miningState = Animator::StringToHash("Base Layer.MINING");

namespace {
// Bits of the once-only warnings about missing references.
enum : unsigned { kWarnAnimator = 1u, kWarnController = 2u };

constexpr float kCurrentEnemyReach = 75.f;
constexpr int kMovementTriggerFrames = 30;  // a pending movement or spell trigger lives this long
constexpr int kOtherTriggerFrames = 2;

bool IsKnownSpell(const std::string& n) {
    return n == "Healing" || n == "ThunderStorm" || n == "FireFissure" || n == "IceArrow" || n == "Meteor" ||
           n == "FirePhoenix";
}
}  // namespace

OyuncuMekanikleriUI::OyuncuMekanikleriUI() : castState(Animator::StringToHash("Base Layer.CAST")) {}

// ---- lifecycle ----

void OyuncuMekanikleriUI::Awake() {
    // A multiplier of 2 or more can only come from a corrupt value: put it back.
    if (criticalDamageMultiplier >= 2.f) criticalDamageMultiplier = 1.5f;
    cdBuzOku = 9.f;
}

void OyuncuMekanikleriUI::Start() {
    characterController = GetComponent<engine::CharacterController>();
    oyuncuUI = GetComponent<OyuncuUI>();
    animatorOyuncu = GetComponent<Animator>();
    if (!animatorOyuncu) animatorOyuncu = GetComponentInChildren<Animator>(true);
    myTransform = &transform();
    oyuncuHareket = GetComponent<OyuncuHareket>();
    audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = GetComponentInChildren<engine::AudioSource>(true);
    agiz = GetComponent<Konusma>();
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* rig = hub->KameraCark.Get()) kameraCevir = rig->GetComponent<KameraCevir>();
    lastPosition = myTransform->position();
    ReadyAnimator();  // hashes the triggers
    InitializeCooldownUI();
}

void OyuncuMekanikleriUI::HashTriggers() {
    Animator* anim = animatorOyuncu.Get();
    if (!anim) return;
    struct Named {
        const char* name;
        int* field;
    } const fields[] = {
        {"triggerToIdle", &triggerToIdle},
        {"triggerToCombatIdle", &triggerToCombatIdle},
        {"triggerToWalk", &triggerToWalk},
        {"triggerToRun", &triggerToRun},
        {"triggerToSaldiri_1", &triggerToSaldiri_1},
        {"triggerToSaldiri_2", &triggerToSaldiri_2},
        {"triggerToSaldiri_3", &triggerToSaldiri_3},
        {"triggerToSaldiri_4", &triggerToSaldiri_4},
        {"triggerToHeal", &triggerToHeal},
        {"triggerToThunderStorm", &triggerToThunderStorm},
        {"triggerToFireFissure", &triggerToFireFissure},
        {"triggerToIceArrow", &triggerToIceArrow},
        {"triggerToMeteor", &triggerToMeteor},
        {"triggerToFirePhoenix", &triggerToFirePhoenix},
        {"triggerToCast", &triggerToCast},
        {"triggerToJump", &triggerToJump},
        {"triggerToFall", &triggerToFall},
        {"triggerToMining", &triggerToMining},
    };
    for (const auto& p : anim->parameters()) {
        if (p.type != engine::AnimatorControllerParameterType::Trigger) continue;
        for (const Named& f : fields)
            if (p.name == f.name) *f.field = p.nameHash;
    }
}

void OyuncuMekanikleriUI::FixedUpdate() {
    if (Animator* anim = ReadyAnimator()) currentBaseState = anim->GetCurrentAnimatorStateInfo(0);
}

void OyuncuMekanikleriUI::Update() {
    const float dt = Time::deltaTime;
    Animator* anim = ReadyAnimator();
    if (!anim) WarnOnce(kWarnAnimator, "[OyuncuMekanikleriUI] The player has no animation state machine; its animation steps are skipped.");
    engine::CharacterController* cc = characterController.Get();
    if (!cc) WarnOnce(kWarnController, "[OyuncuMekanikleriUI] The player has no character controller; he counts as airborne.");

    // 1. Nobody attacks any more: out of combat.
    if (oyuncuKavgadaMi && saldiranDusmanlar() < 1) oyuncuKavgadaMi = false;

    bool inTransition = false;
    if (anim) {
        // 2. Snapshot of the base layer.
        currentBaseState = anim->GetCurrentAnimatorStateInfo(0);
        nextBaseState_ = anim->GetNextAnimatorStateInfo(0);
        inTransition = anim->IsInTransition(0);
        const int state = currentBaseState.fullPathHash;
        const int next = nextBaseState_.fullPathHash;
        const bool busy = IsBusy();

        // 3. Idle watchdog: flags that outlive their animation are cleared once the hero has stood
        // idle for a while.
        const bool idle = state == idleState || state == combatidleState || next == idleState || next == combatidleState;
        if (idle) {
            idleStateSafetyTimer += dt;
            if (!inTransition) anim->speed = 1.f;
            if (currentBaseState.normalizedTime >= 0.98f && !inTransition && !busy && idleStateSafetyTimer > 0.5f)
                anim->Play(state, 0, 0.f);
            if (idleStateSafetyTimer > 0.5f && busy) {
                stuckFlagTimer += dt;
                if (stuckFlagTimer > 1.f) {
                    Log::Warning("[Animation Watchdog] Flags stuck in Idle/CombatIdle for > 1s. Force resetting.");
                    ResetAllActionFlags();
                    stuckFlagTimer = 0.f;
                }
            } else {
                stuckFlagTimer = 0.f;
            }
        } else {
            idleStateSafetyTimer = 0.f;
        }

        // 4. Transition watchdog.
        if (inTransition) {
            transitionSafetyTimer += dt;
            if (transitionSafetyTimer > 2.f && (IsBusy() || idleStateSafetyTimer > 1.f)) {
                Log::Warning("[Animation Watchdog] Animator stuck in transition for > 2s. Force jumping to Idle.");
                anim->Play(idleState, 0, 0.f);
                ResetAllActionFlags();
                transitionSafetyTimer = 0.f;
            }
        } else {
            transitionSafetyTimer = 0.f;
        }

        // 5. Hit watchdog.
        if (state == hitState) {
            hitStateSafetyTimer += dt;
            if (hitStateSafetyTimer > 1.f) {
                Log::Warning("[Animation Watchdog] Player stuck in HIT state for > 1s. Force resetting.");
                // The flags first: clearing them withdraws the movement triggers, which would
                // otherwise take back the very trigger that frees the hero.
                ResetAllActionFlags();
                SetAnimatorTriggerSafe(suAnkiDusman || oyuncuKavgadaMi ? triggerToCombatIdle : triggerToIdle);
                hitStateSafetyTimer = 0.f;
            }
        } else {
            hitStateSafetyTimer = 0.f;
            hitAnimasyonuOynuyorMu = false;
        }

        // 6. The attack states were left without the step's events clearing the combo.
        if (saldiriYapiliyorMu && IsAttackState(previousStateHash) && !IsAttackState(state)) {
            Log::Info(fmt::format(
                "[State Check] Saldırı state'inden çıkıldı (previous={0}, current={1}) - TÜM SALDIRI FLAG'LERİ TEMİZLENİYOR",
                previousStateHash, state));
            saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = false;
            ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu = false;
            if (attackButtonHeld) BtnTemelSaldiri_OnClick();
        }

        // 7. A held attack button keeps pressing.
        if (attackButtonHeld && !saldiriYapiliyorMu && isGrounded && !AnyAttackStepRequested() && state != jumpState &&
            state != fallState && static_cast<float>(Time::time) - _lastAttackClickTime >= 0.1f)
            BtnTemelSaldiri_OnClick();

        // 8. Triggers nobody took expire.
        previousStateHash = state;
        if (lastSetTrigger != -1) {
            if (dt > 0.f) ++framesSinceLastTrigger;
            const int limit = IsMovementTrigger(lastSetTrigger) || IsSpellTrigger(lastSetTrigger) ? kMovementTriggerFrames
                                                                                                  : kOtherTriggerFrames;
            if (framesSinceLastTrigger >= limit) {
                anim->ResetTrigger(lastSetTrigger);
                lastSetTrigger = -1;
                framesSinceLastTrigger = 0;
            }
        }
    }

    // 9. Ground.
    const Vector3 position = myTransform ? myTransform->position() : transform().position();
    isGrounded = cc && cc->isGrounded();
    dusuyorMu = !engine::Physics::Raycast(position + engine::Vec3::up * 1.5f, engine::Vec3::down, 2.f);

    if (anim) {
        const int state = currentBaseState.fullPathHash;
        // 10. A jump that ends in the air turns into a fall.
        if (state == jumpState && currentBaseState.normalizedTime >= 0.95f && !isGrounded)
            SetAnimatorTriggerSafe(triggerToFall);
        // 11. Landing.
        if (state == fallState && isGrounded && !anim->IsInTransition(0) && !IsSpellRunning()) {
            if (speedYedek == 0.f) SetAnimatorTriggerSafe(triggerToIdle);
            else if (speedYedek < 0.1f) SetAnimatorTriggerSafe(triggerToWalk);
            else SetAnimatorTriggerSafe(triggerToRun);
        }
    }

    // 12. Overlays of the companion call.
    UpdateOverlays(dt);

    // 13. The Meteor impact flag is lowered shortly after it was raised.
    if (meteorPatladiMi && !meteorCoroutiniCalisiyorMu) StartCoroutine(MeteorPatladiMiFalseYap());

    // 14. Current enemy.
    UpdateCurrentEnemy();

    // 15. Death or locomotion.
    OyuncuUI* stats = oyuncuUI.Get();
    if (stats && stats->olduMu) ClearDeadActionFlags();
    else if (!blokIdleDami && anim) ChooseLocomotion(*anim, anim->IsInTransition(0));

    // 16. Horizontal speed over this frame.
    {
        const Vector3 now = myTransform ? myTransform->position() : transform().position();
        const float dx = now.x - lastPosition.x, dz = now.z - lastPosition.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        speed = dt > 0.f ? d / dt : 0.f;
        speedYedek = speed;
        lastPosition = now;
    }

    UpdateSprintSystem();             // 17
    UpdateFireSwordAndMagicShield();  // 18
    if (!(stats && stats->olduMu) && !blokIdleDami) UpdateComboDispatch();  // 19
    UpdateSpellDispatch();            // 20
    UpdateJumpPhases();               // 21
    UpdateBlockPose();                // 22
    UpdateDeathPose();                // 23

    // 24. Smooth turn toward the enemy.
    UpdateSmoothTurn(dt);
}

void OyuncuMekanikleriUI::LateUpdate() {
    // Swings and the aimed spells keep facing the current enemy.
    if (!(saldiriYapiliyorMu || ozelSaldiri_3_YapiliyorMu || ozelSaldiri_4_YapiliyorMu || ozelSaldiri_6_YapiliyorMu))
        return;
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy || !myTransform) return;
    Vector3 d = enemy->transform().position() - myTransform->position();
    d.y = 0.f;
    if (engine::Vec3::SqrMagnitude(d) > 0.01f) myTransform->SetRotation(engine::Quat::LookRotation(d, engine::Vec3::up));
}

// ---- steps ----

void OyuncuMekanikleriUI::ChooseLocomotion(Animator& anim, bool inTransition) {
    const int state = currentBaseState.fullPathHash;
    const bool spell = IsSpellRunning();
    if (speedYedek > 0.05f) {
        if (saldiriYapiliyorMu || ilkZiplamaYapilsinMi || state == castState || state == jumpState ||
            state == jumpMuthisState || spell || isMining || isCraftingUIOpen)
            return;
        if (speedYedek > 0.1f) {
            anim.speed = yetenekHizliKossunMu && state == runState && !inTransition ? 1.75f : 1.f;
            if (state != runState) SetAnimatorTriggerSafe(triggerToRun);
        } else {
            if (inTransition) {
                anim.speed = 1.f;
            } else if (speed > 0.f && state == walkState) {
                float r = std::fabs(std::min(speed, maxForwardSpeed) / maxForwardSpeed);
                anim.speed = 0.25f + 0.75f * engine::Mathf::Clamp01(r);
            }
            if (state != walkState) SetAnimatorTriggerSafe(triggerToWalk);
        }
        return;
    }
    if (saldiriYapiliyorMu || currentBaseState.IsName("attack 6") || ilkZiplamaYapilsinMi || state == castState ||
        state == jumpState || state == jumpMuthisState || state == hitState || spell || isMining || isCraftingUIOpen)
        return;
    const bool combat = suAnkiDusman || oyuncuKavgadaMi;
    const int target = combat ? combatidleState : idleState;
    if (state != target) {
        anim.speed = 1.f;
        SetAnimatorTriggerSafe(combat ? triggerToCombatIdle : triggerToIdle);
    }
}

void OyuncuMekanikleriUI::ClearDeadActionFlags() {
    saldiriYapiliyorMu = false;
    sayacOkAnimasyonu = sayacOkOlusma = 0.f;
    okAtiliyorMu = okAtildiMi = false;
    ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu = false;
    ilkSaldiriYapilsinMi = ikinciSaldiriYapilsinMi = ucuncuSaldiriYapilsinMi = dorduncuSaldiriYapilsinMi = false;
    ozelSaldiri_1_YapilsinMi = ozelSaldiri_2_YapilsinMi = ozelSaldiri_3_YapilsinMi = false;
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_5_YapilsinMi = ozelSaldiri_6_YapilsinMi = false;
    ozelSaldiri_1_YapiliyorMu = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_3_YapiliyorMu = false;
    ozelSaldiri_4_YapiliyorMu = ozelSaldiri_5_YapiliyorMu = ozelSaldiri_6_YapiliyorMu = false;
    ozelSaldiri_2_AnimasyonOynuyorMu = false;
}

void OyuncuMekanikleriUI::UpdateOverlays(float dt) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (ekranKararmasiAktifMi) {
        sayacEkranKararmasi += dt;
        if (sayacEkranKararmasi > 3.f) {
            ekranKararmasiAktifMi = false;
            if (hud && hud->EkranKararmasi) hud->EkranKararmasi->SetEnabled(false);
            sayacEkranKararmasi = 0.f;
        }
    }
}

void OyuncuMekanikleriUI::UpdateCurrentEnemy() {
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return;
    const Vector3 me = myTransform ? myTransform->position() : transform().position();
    bool drop = engine::Vec3::Distance(enemy->transform().position(), me) > kCurrentEnemyReach;
    if (!drop)
        if (HasarVer* health = enemy->GetComponent<HasarVer>()) drop = health->olduMu;
    if (drop) suAnkiDusman.Reset();
}

void OyuncuMekanikleriUI::UpdateSmoothTurn(float dt) {
    if (!smoothDonmeyeBasla || !suAnkiDusman || !myTransform) return;
    Quaternion turned = engine::Quat::Slerp(myTransform->rotation(), hedefRotasyon, currentDonmeHizi * dt);
    myTransform->SetRotation(turned);
    float dot = std::min(std::fabs(glm::dot(turned, hedefRotasyon)), 1.f);
    if (engine::Quat::Angle(turned, hedefRotasyon) < 1.f || dot > 0.999999f) smoothDonmeyeBasla = false;
}

engine::Routine OyuncuMekanikleriUI::MeteorPatladiMiFalseYap() {
    meteorCoroutiniCalisiyorMu = true;
    co_await engine::WaitForSeconds(0.2f);
    meteorPatladiMi = false;
    meteorCoroutiniCalisiyorMu = false;
}

// ---- triggers ----

bool OyuncuMekanikleriUI::IsMovementTrigger(int h) const {
    return h == triggerToIdle || h == triggerToWalk || h == triggerToRun || h == triggerToCombatIdle;
}

bool OyuncuMekanikleriUI::IsSpellTrigger(int h) const {
    return h == triggerToHeal || h == triggerToThunderStorm || h == triggerToFireFissure || h == triggerToIceArrow ||
           h == triggerToMeteor || h == triggerToFirePhoenix || h == triggerToCast;
}

bool OyuncuMekanikleriUI::IsAttackState(int h) const {
    return h == saldiri_1State || h == saldiri_2State || h == saldiri_3State || h == saldiri_4State;
}

bool OyuncuMekanikleriUI::AnyAttackStepRequested() const {
    return ilkSaldiriYapilsinMi || ikinciSaldiriYapilsinMi || ucuncuSaldiriYapilsinMi || dorduncuSaldiriYapilsinMi;
}

void OyuncuMekanikleriUI::SetAnimatorTriggerSafe(int triggerHash) {
    if (IsSpellRunning() && !IsSpellTrigger(triggerHash)) {
        Log::Info("[SetAnimatorTriggerSafe] Özel saldırı oynarken başka animasyona geçiş engellendi!");
        return;
    }
    if (MountController* mount = Mount()) {
        if (mount->isMounting) return;
        if (mount->isMounted && IsMovementTrigger(triggerHash)) return;
    }
    if (IsMovementTrigger(triggerHash) && triggerHash == lastSetTrigger) return;
    Animator* anim = ReadyAnimator();
    if (!anim) return;
    if (lastSetTrigger != -1 && lastSetTrigger != triggerHash) anim->ResetTrigger(lastSetTrigger);
    anim->SetTrigger(triggerHash);
    lastSetTrigger = triggerHash;
    framesSinceLastTrigger = 0;
}

// ---- flags ----

bool OyuncuMekanikleriUI::IsSpellRunning() const {
    return ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_YapiliyorMu || ozelSaldiri_2_AnimasyonOynuyorMu ||
           ozelSaldiri_3_YapiliyorMu || ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu || ozelSaldiri_6_YapiliyorMu;
}

bool OyuncuMekanikleriUI::IsBusy() const {
    return saldiriYapiliyorMu || IsSpellRunning() || hitAnimasyonuOynuyorMu || castAnimasyonuOynuyorMu;
}

void OyuncuMekanikleriUI::ResetAttackFlags() {
    attackButtonHeld = komboTalebiVar = saldiriYapiliyorMu = false;
    ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu = false;
    ilkSaldiriYapilsinMi = ikinciSaldiriYapilsinMi = ucuncuSaldiriYapilsinMi = dorduncuSaldiriYapilsinMi = false;
    ilkSaldiriYapildiMi = ikinciSaldiriYapildiMi = ucuncuSaldiriYapildiMi = dorduncuSaldiriYapildiMi = false;
}

void OyuncuMekanikleriUI::ResetAllActionFlags() {
    ResetAttackFlags();
    ozelSaldiri_1_YapilsinMi = ozelSaldiri_2_YapilsinMi = ozelSaldiri_3_YapilsinMi = false;
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_5_YapilsinMi = ozelSaldiri_6_YapilsinMi = false;
    ozelSaldiri_1_YapiliyorMu = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_3_YapiliyorMu = false;
    ozelSaldiri_4_YapiliyorMu = ozelSaldiri_5_YapiliyorMu = ozelSaldiri_6_YapiliyorMu = false;
    ozelSaldiri_2_AnimasyonOynuyorMu = false;
    skillEffect_Heal_Tetiklendi = skillEffect_ThunderStorm_Tetiklendi = skillEffect_FireFissure_Tetiklendi = false;
    skillEffect_IceArrow_Tetiklendi = skillEffect_Meteor_Tetiklendi = skillEffect_FirePhoenix_Tetiklendi = false;
    hitAnimasyonuOynuyorMu = castAnimasyonuOynuyorMu = false;
    currentActiveSkillName.clear();
    if (Animator* anim = ReadyAnimator()) {
        anim->ResetTrigger(triggerToIdle);
        anim->ResetTrigger(triggerToCombatIdle);
        anim->ResetTrigger(triggerToWalk);
        anim->ResetTrigger(triggerToRun);
    }
}

// ---- riding ----

MountController* OyuncuMekanikleriUI::Mount() {
    if (!_mountController) _mountController = GetComponent<MountController>();
    return _mountController.Get();
}

bool OyuncuMekanikleriUI::IsMountingOrMounted() {
    MountController* mount = Mount();
    return mount && (mount->isMounted || mount->isMounting);
}

bool OyuncuMekanikleriUI::DismountIfMounted() {
    const bool riding = IsMountingOrMounted();
    MountController* mount = Mount();
    if (riding && mount->isMounted && !mount->isMounting) mount->Dismount();
    return riding;
}

// ---- attackers ----

namespace {
uint64_t KeyOf(const engine::Object* o) {
    return (static_cast<uint64_t>(o->handleIndex()) << 32) | o->handleGeneration();
}
}  // namespace

void OyuncuMekanikleriUI::RegisterAttacker(engine::Object* enemy) {
    if (!enemy || !enemy->alive()) return;
    const uint64_t key = KeyOf(enemy);
    for (const auto& a : _activeAttackers)
        if (a.Key() == key) return;
    _activeAttackers.emplace_back(enemy);
}

void OyuncuMekanikleriUI::UnregisterAttacker(engine::Object* enemy) {
    if (!enemy) return;
    // By identity, so an enemy can leave while it is being destroyed.
    const uint64_t key = KeyOf(enemy);
    std::erase_if(_activeAttackers, [key](const engine::Ref<engine::Object>& a) { return a.Key() == key; });
}

void OyuncuMekanikleriUI::ClearAttackers() { _activeAttackers.clear(); }

bool OyuncuMekanikleriUI::HasParameter(Animator* animator, const std::string& paramName) {
    if (!animator) return false;
    for (const auto& p : animator->parameters())
        if (p.name == paramName) return true;
    return false;
}

// ---- rescue and events ----

void OyuncuMekanikleriUI::HandleAnimationStateRescue() {
    Animator* anim = ReadyAnimator();
    if (!anim) return;
    if (framesSinceLastTrigger < 15 || anim->IsInTransition(0)) return;
    const int state = anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    if (state != idleState && state != combatidleState) return;
    if (ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_AnimasyonOynuyorMu || ozelSaldiri_3_YapiliyorMu ||
        ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu || ozelSaldiri_6_YapiliyorMu) {
        const std::string& n = currentActiveSkillName;
        const bool spawned = (n == "Healing" && skillEffect_Heal_Tetiklendi) ||
                             (n == "ThunderStorm" && skillEffect_ThunderStorm_Tetiklendi) ||
                             (n == "FireFissure" && skillEffect_FireFissure_Tetiklendi) ||
                             (n == "IceArrow" && skillEffect_IceArrow_Tetiklendi) ||
                             (n == "Meteor" && skillEffect_Meteor_Tetiklendi) ||
                             (n == "FirePhoenix" && skillEffect_FirePhoenix_Tetiklendi);
        if (IsKnownSpell(n) && !spawned) {
            Log::Warning("[AnimationRescue] " + n +
                         " için Animation Event eksik! Karakter Idle'a döndü, efekt zorla tetikleniyor.");
            OnSkillEffectSpawn();
        }
        ozelSaldiri_1_YapilsinMi = ozelSaldiri_2_YapilsinMi = ozelSaldiri_3_YapilsinMi = false;
        ozelSaldiri_4_YapilsinMi = ozelSaldiri_5_YapilsinMi = ozelSaldiri_6_YapilsinMi = false;
        ozelSaldiri_1_YapiliyorMu = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_3_YapiliyorMu = false;
        ozelSaldiri_4_YapiliyorMu = ozelSaldiri_5_YapiliyorMu = ozelSaldiri_6_YapiliyorMu = false;
        ozelSaldiri_2_AnimasyonOynuyorMu = false;
        skillEffect_Heal_Tetiklendi = skillEffect_ThunderStorm_Tetiklendi = skillEffect_FireFissure_Tetiklendi = false;
        skillEffect_IceArrow_Tetiklendi = skillEffect_Meteor_Tetiklendi = skillEffect_FirePhoenix_Tetiklendi = false;
        currentActiveSkillName.clear();
        castAnimasyonuOynuyorMu = false;
    }
    if (speedYedek > 0.1f && isGrounded && !saldiriYapiliyorMu && !isMining && !isCraftingUIOpen)
        SetAnimatorTriggerSafe(speedYedek > 0.11f ? triggerToRun : triggerToWalk);
}

void OyuncuMekanikleriUI::OnFootstep() {
    OyuncuUI* stats = oyuncuUI.Get();
    if (stats && stats->olduMu) return;
    if (characterController && !characterController->isGrounded()) return;
    engine::AudioSource* source = audioSource.Get();
    if (!source || audioClipAdimSesi.empty() || !audioClipAdimSesi[0]) return;
    source->PlayOneShot(audioClipAdimSesi[0]);
}

// ---- references ----

Animator* OyuncuMekanikleriUI::ReadyAnimator() {
    Animator* anim = animatorOyuncu.Get();
    if (!anim && myTransform) {
        // Looked up again, so a model swapped in later is picked up.
        anim = GetComponent<Animator>();
        if (!anim) anim = GetComponentInChildren<Animator>(true);
        animatorOyuncu = anim;
    }
    if (!anim || !anim->hasController()) return nullptr;
    // The trigger hashes belong to the controller they were read from.
    if (const engine::AnimatorController* c = anim->runtimeAnimatorController(); c != hashedController_) {
        hashedController_ = c;
        HashTriggers();
    }
    return anim;
}

void OyuncuMekanikleriUI::WarnOnce(unsigned bit, const char* text) {
    if (warned_ & bit) return;
    warned_ |= bit;
    Log::Warning(text);
}

// ---- attack button ----

void OyuncuMekanikleriUI::BtnTemelSaldiri_Down() {
    // A press while riding only gets the hero off the mount.
    if (DismountIfMounted()) return;
    attackButtonHeld = true;
    BtnTemelSaldiri_OnClick();
}

void OyuncuMekanikleriUI::BtnTemelSaldiri_Up() { attackButtonHeld = false; }

// ---- places of the other actions ----

void OyuncuMekanikleriUI::OnSkillEffectSpawn() {}
void OyuncuMekanikleriUI::InitializeCooldownUI() {}
void OyuncuMekanikleriUI::UpdateSprintSystem() {}
void OyuncuMekanikleriUI::UpdateFireSwordAndMagicShield() {}
void OyuncuMekanikleriUI::UpdateSpellDispatch() {}
void OyuncuMekanikleriUI::UpdateJumpPhases() {}
void OyuncuMekanikleriUI::UpdateBlockPose() {}
void OyuncuMekanikleriUI::UpdateDeathPose() {}

// ---- the attack combo ----

bool& OyuncuMekanikleriUI::Requested(int k) {
    switch (k) {
        case 1: return ilkSaldiriYapilsinMi;
        case 2: return ikinciSaldiriYapilsinMi;
        case 3: return ucuncuSaldiriYapilsinMi;
        default: return dorduncuSaldiriYapilsinMi;
    }
}
bool& OyuncuMekanikleriUI::Playing(int k) {
    switch (k) {
        case 1: return ilkSaldiriYapiliyorMu;
        case 2: return ikinciSaldiriYapiliyorMu;
        case 3: return ucuncuSaldiriYapiliyorMu;
        default: return dorduncuSaldiriYapiliyorMu;
    }
}
bool& OyuncuMekanikleriUI::Done(int k) {
    switch (k) {
        case 1: return ilkSaldiriYapildiMi;
        case 2: return ikinciSaldiriYapildiMi;
        case 3: return ucuncuSaldiriYapildiMi;
        default: return dorduncuSaldiriYapildiMi;
    }
}
bool& OyuncuMekanikleriUI::Slashed(int k) {
    switch (k) {
        case 1: return slashEffect_1_Tetiklendi;
        case 2: return slashEffect_2_Tetiklendi;
        case 3: return slashEffect_3_Tetiklendi;
        default: return slashEffect_4_Tetiklendi;
    }
}
int OyuncuMekanikleriUI::StepTrigger(int k) const {
    switch (k) {
        case 1: return triggerToSaldiri_1;
        case 2: return triggerToSaldiri_2;
        case 3: return triggerToSaldiri_3;
        default: return triggerToSaldiri_4;
    }
}
int OyuncuMekanikleriUI::StepState(int k) const {
    switch (k) {
        case 1: return saldiri_1State;
        case 2: return saldiri_2State;
        case 3: return saldiri_3State;
        default: return saldiri_4State;
    }
}

namespace {
int NextStep(int k) { return k == 4 ? 1 : k + 1; }
}  // namespace

int OyuncuMekanikleriUI::CurrentStateHash() {
    // A button press comes before this frame's update: read the state machine itself.
    if (Animator* anim = ReadyAnimator()) return anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    return currentBaseState.fullPathHash;
}

void OyuncuMekanikleriUI::FaceCurrentEnemy() {
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return;
    engine::Transform& me = transform();
    Vector3 d = enemy->transform().position() - me.position();
    if (engine::Vec3::SqrMagnitude(d) < 1e-10f) return;
    // Look at the enemy, then keep only the yaw.
    YardimciVektor = engine::Quat::EulerAngles(engine::Quat::LookRotation(d, engine::Vec3::up));
    me.SetRotation(engine::Quat::Euler(0.f, YardimciVektor.y, 0.f));
}

bool OyuncuMekanikleriUI::AimSmoothTurnAtEnemy() {
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return false;
    Vector3 d = enemy->transform().position() - transform().position();
    d.y = 0.f;
    if (engine::Vec3::SqrMagnitude(d) < 1e-10f) return false;
    hedefRotasyon = engine::Quat::LookRotation(engine::Vec3::Normalized(d), engine::Vec3::up);
    smoothDonmeyeBasla = true;
    return true;
}

void OyuncuMekanikleriUI::BtnTemelSaldiri_OnClick() {
    const float now = static_cast<float>(Time::time);
    if (now - _lastAttackClickTime < 0.1f) return;
    // Moved even when a check below refuses the press.
    _lastAttackClickTime = now;
    if (DismountIfMounted() || isMining || isCraftingUIOpen) return;
    const int state = CurrentStateHash();
    if (state == jumpState || state == fallState) return;

    OyuncuUI* stats = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>();
    const bool dead = stats && stats->olduMu;

    // A press during a spell whose effect is out cuts the rest of its animation short.
    const bool effectOut = skillEffect_Heal_Tetiklendi || skillEffect_ThunderStorm_Tetiklendi ||
                           skillEffect_FireFissure_Tetiklendi || skillEffect_IceArrow_Tetiklendi ||
                           skillEffect_Meteor_Tetiklendi || skillEffect_FirePhoenix_Tetiklendi;
    const bool spellPlaying = ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_YapiliyorMu || ozelSaldiri_3_YapiliyorMu ||
                              ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu || ozelSaldiri_6_YapiliyorMu;
    if (effectOut && spellPlaying && (isGrounded || !dusuyorMu) && !dead && !blokIdleDami) {
        ClearSpellFlags();
        dorduncuSaldiriYapildiMi = false;
        ilkSaldiriYapilsinMi = true;
        return;
    }
    if (dead || blokIdleDami || (!isGrounded && dusuyorMu)) return;
    if (ozelSaldiri_1_YapilsinMi || ozelSaldiri_2_YapilsinMi || ozelSaldiri_3_YapilsinMi || ozelSaldiri_4_YapilsinMi ||
        ozelSaldiri_5_YapilsinMi || ozelSaldiri_6_YapilsinMi || bloklasinMi)
        return;
    if (state == castState) return;
    if (Animator* anim = ReadyAnimator(); anim && anim->GetCurrentAnimatorStateInfo(0).IsName("Skill2")) return;

    if (!saldiriYapiliyorMu) {
        // The next step follows a step done less than 0.3 s ago; otherwise the combo starts over.
        const bool d1 = ilkSaldiriYapildiMi, d2 = ikinciSaldiriYapildiMi, d3 = ucuncuSaldiriYapildiMi,
                   d4 = dorduncuSaldiriYapildiMi;
        if (d1 && !d2) {
            if (!ikinciSaldiriYapiliyorMu) {
                ilkSaldiriYapildiMi = false;
                ikinciSaldiriYapilsinMi = true;
            }
        } else if (d2 && !d3) {
            if (!ucuncuSaldiriYapiliyorMu) {
                ikinciSaldiriYapildiMi = false;
                ucuncuSaldiriYapilsinMi = true;
            }
        } else if (d3 && ((!d1 && !d2) || d2) && !d4) {
            if (!dorduncuSaldiriYapiliyorMu) {
                ucuncuSaldiriYapildiMi = false;
                dorduncuSaldiriYapilsinMi = true;
            }
        } else if (d3 && d4 && (d2 || !d1)) {
            // The whole combo is still fresh: nothing to chain.
        } else if (!ilkSaldiriYapiliyorMu) {
            dorduncuSaldiriYapildiMi = false;
            ilkSaldiriYapilsinMi = true;
        }
        return;
    }

    if (!komboWindowActive) {
        komboTalebiVar = true;  // waits for the combo point
        return;
    }
    // Past the combo point: chain at once into the step after the one playing.
    for (int k = 1; k <= 4 && !komboGecisiVarMi; ++k) {
        if (!Playing(k)) continue;
        const int next = NextStep(k);
        Playing(k) = false;
        Requested(k) = false;
        // The next step is started by the trigger here, not by the per-frame dispatch.
        Requested(next) = false;
        Done(k) = true;
        komboTalebiVar = false;
        komboGecisiVarMi = true;
        // Back to the first swing: a smooth turn rather than a snap.
        if (k == 4) AimSmoothTurnAtEnemy();
        else FaceCurrentEnemy();
        SetAnimatorTriggerSafe(StepTrigger(next));
        return;
    }
    komboTalebiVar = true;
}

void OyuncuMekanikleriUI::OnStepStart(int k) {
    saldiriYapiliyorMu = true;
    for (int i = 1; i <= 4; ++i) {
        Playing(i) = i == k;
        if (i != k) Requested(i) = false;
    }
    komboGecisiVarMi = false;
    komboWindowActive = false;
}

void OyuncuMekanikleriUI::OnStepAlmostEnd(int k) {
    komboWindowActive = true;
    if (attackButtonHeld && !komboTalebiVar) komboTalebiVar = true;
    if (!komboTalebiVar) return;
    Playing(k) = false;
    Requested(k) = false;
    Requested(NextStep(k)) = true;
    Done(k) = true;
    komboTalebiVar = false;
    komboGecisiVarMi = true;
}

void OyuncuMekanikleriUI::OnStepEnd(int k) {
    Playing(k) = false;
    Requested(k) = false;
    Slashed(k) = false;
    const int next = NextStep(k);
    if (komboGecisiVarMi) {
        komboWindowActive = false;
        if (Requested(next)) return;  // the chain goes on
        komboGecisiVarMi = false;
        saldiriYapiliyorMu = false;
        Playing(k) = false;
        if (k == 4)
            Log::Warning("[Animation Event] HATA: komboGecisiVarMi = true ama ilkSaldiriYapilsinMi = false! Zorla temizleniyor...");
    } else if (komboTalebiVar) {
        Done(k) = true;
        Requested(next) = true;
        komboTalebiVar = false;
        komboGecisiVarMi = true;
        return;
    } else {
        komboWindowActive = false;
    }
    saldiriYapiliyorMu = false;
    Done(k) = false;
    if (speedYedek == 0.f) SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
    else if (speedYedek > 0.1f) SetAnimatorTriggerSafe(triggerToRun);
    else SetAnimatorTriggerSafe(triggerToWalk);
}

void OyuncuMekanikleriUI::OnSaldiri1AnimationStart() { OnStepStart(1); }
void OyuncuMekanikleriUI::OnSaldiri2AnimationStart() { OnStepStart(2); }
void OyuncuMekanikleriUI::OnSaldiri3AnimationStart() { OnStepStart(3); }
void OyuncuMekanikleriUI::OnSaldiri4AnimationStart() { OnStepStart(4); }
void OyuncuMekanikleriUI::OnSaldiri1AnimationAlmostEnd() { OnStepAlmostEnd(1); }
void OyuncuMekanikleriUI::OnSaldiri2AnimationAlmostEnd() { OnStepAlmostEnd(2); }
void OyuncuMekanikleriUI::OnSaldiri3AnimationAlmostEnd() { OnStepAlmostEnd(3); }
void OyuncuMekanikleriUI::OnSaldiri4AnimationAlmostEnd() { OnStepAlmostEnd(4); }
void OyuncuMekanikleriUI::OnSaldiri1AnimationEnd() { OnStepEnd(1); }
void OyuncuMekanikleriUI::OnSaldiri2AnimationEnd() { OnStepEnd(2); }
void OyuncuMekanikleriUI::OnSaldiri3AnimationEnd() { OnStepEnd(3); }
void OyuncuMekanikleriUI::OnSaldiri4AnimationEnd() { OnStepEnd(4); }

void OyuncuMekanikleriUI::StartStep(Animator& anim, int k) {
    const int state = currentBaseState.fullPathHash;
    if (k == 1) {
        if (AimSmoothTurnAtEnemy()) {
            // Turn the camera too when the enemy is behind it.
            if (KameraCevir* rig = kameraCevir.Get()) {
                Vector3 camForward = rig->transform().forward();
                camForward.y = 0.f;
                const Vector3 toEnemy = hedefRotasyon * engine::Vec3::forward;
                if (engine::Vec3::SqrMagnitude(camForward) > 1e-10f &&
                    engine::Vec3::Angle(engine::Vec3::Normalized(camForward), toEnemy) > 90.f)
                    rig->BaslatSmoothRotasyon(engine::Quat::EulerAngles(hedefRotasyon).y);
            }
        }
        anim.speed = 1.f;
        if (state != saldiri_1State) {
            SetAnimatorTriggerSafe(triggerToSaldiri_1);
            ilkSaldiriYapilsinMi = false;
        }
        return;
    }
    FaceCurrentEnemy();
    anim.speed = 1.f;
    if (state != StepState(k)) {
        SetAnimatorTriggerSafe(StepTrigger(k));
        komboGecisiVarMi = false;
        Requested(k) = false;
    }
}

void OyuncuMekanikleriUI::UpdateComboDispatch() {
    if (engine::Input::GetKeyDown(engine::KeyCode::R) && isGrounded) BtnTemelSaldiri_OnClick();

    Animator* anim = ReadyAnimator();
    // Healing and ThunderStorm requests hold every step back.
    if (anim && !ozelSaldiri_1_YapilsinMi && !ozelSaldiri_2_YapilsinMi) {
        const bool r1 = ilkSaldiriYapilsinMi, r2 = ikinciSaldiriYapilsinMi, r3 = ucuncuSaldiriYapilsinMi,
                   r4 = dorduncuSaldiriYapilsinMi;
        if (r1 && r4) {
            // Step 1 waits for the end of the combo that asked for it.
            if (r3 && !r2) StartStep(*anim, 3);
            else if (!r3) StartStep(*anim, 4);
        } else if (r1) {
            StartStep(*anim, 1);
        } else if (r2) {
            StartStep(*anim, 2);
        } else if (r3) {
            StartStep(*anim, 3);
        } else if (r4) {
            StartStep(*anim, 4);
        }
    }

    // Only the first done flag is timed; the others wait behind it.
    float* counters[] = {&komboKontrol_1, &komboKontrol_2, &komboKontrol_3, &komboKontrol_4};
    int timed = 0;
    for (int k = 1; k <= 4 && !timed; ++k)
        if (Done(k)) timed = k;
    if (!timed) return;
    for (int k = 1; k <= 4; ++k)
        if (k != timed) *counters[k - 1] = 0.f;
    float& c = *counters[timed - 1];
    c += Time::deltaTime;
    if (c > 0.3f) {
        Done(timed) = false;
        c = 0.f;
    }
}

// ---- clearing ----

void OyuncuMekanikleriUI::ClearSpellFlags() {
    ozelSaldiri_1_YapilsinMi = ozelSaldiri_2_YapilsinMi = ozelSaldiri_3_YapilsinMi = false;
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_5_YapilsinMi = ozelSaldiri_6_YapilsinMi = false;
    ozelSaldiri_1_YapiliyorMu = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_3_YapiliyorMu = false;
    ozelSaldiri_4_YapiliyorMu = ozelSaldiri_5_YapiliyorMu = ozelSaldiri_6_YapiliyorMu = false;
    ozelSaldiri_2_AnimasyonOynuyorMu = false;
    skillEffect_Heal_Tetiklendi = skillEffect_ThunderStorm_Tetiklendi = skillEffect_FireFissure_Tetiklendi = false;
    skillEffect_IceArrow_Tetiklendi = skillEffect_Meteor_Tetiklendi = skillEffect_FirePhoenix_Tetiklendi = false;
    currentActiveSkillName.clear();
}

void OyuncuMekanikleriUI::SkillFlagleriniTemizle() { ClearSpellFlags(); }

void OyuncuMekanikleriUI::SaldiriFlagleriniTemizle() {
    saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = komboWindowActive = false;
    for (int k = 1; k <= 4; ++k) Playing(k) = Requested(k) = Slashed(k) = false;
    ClearSpellFlags();
}

void OyuncuMekanikleriUI::ResetAllAttackFlags() {
    saldiriYapiliyorMu = komboWindowActive = komboTalebiVar = false;
    for (int k = 1; k <= 4; ++k) Playing(k) = Requested(k) = false;
    // A spell whose trigger was set just now is left alone.
    if (framesSinceLastTrigger >= 11) ClearSpellFlags();
}

void OyuncuMekanikleriUI::OnCastAnimationEnd() {
    castAnimasyonuOynuyorMu = false;
    const std::string& n = currentActiveSkillName;
    const bool spawned = (n == "Healing" && skillEffect_Heal_Tetiklendi) ||
                         (n == "ThunderStorm" && skillEffect_ThunderStorm_Tetiklendi) ||
                         (n == "FireFissure" && skillEffect_FireFissure_Tetiklendi) ||
                         (n == "IceArrow" && skillEffect_IceArrow_Tetiklendi) ||
                         (n == "Meteor" && skillEffect_Meteor_Tetiklendi) ||
                         (n == "FirePhoenix" && skillEffect_FirePhoenix_Tetiklendi);
    if (IsKnownSpell(n) && !spawned) {
        Log::Warning("[OnCastAnimationEnd] " + n + " için CAST fallback kullanıldı ve bitti. Efekt zorla tetikleniyor.");
        OnSkillEffectSpawn();
    }
    ClearSpellFlags();
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}

void OyuncuMekanikleriUI::OnJumpMuthisAnimationEnd() {
    ozelSaldiri_3_YapilsinMi = ozelSaldiri_3_YapiliyorMu = false;
    skillEffect_FireFissure_Tetiklendi = false;
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}

// ---- critical hits ----

namespace {
Inventory* GameInventory() {
    GameManager* gm = GameManager::Instance.Get();
    return gm ? gm->inventory.Get() : nullptr;
}
}  // namespace

StatEkraniKontrol* OyuncuMekanikleriUI::StatScreen() {
    if (!statScreen_ && statScreenLookupFrame_ != Time::frameCount) {
        statScreenLookupFrame_ = Time::frameCount;
        statScreen_ = engine::Runtime::Get().FindObjectOfType<StatEkraniKontrol>(true);
    }
    return statScreen_.Get();
}

float OyuncuMekanikleriUI::GetTotalCriticalChance() {
    float chance = baseCriticalChance;
    if (Inventory* inv = GameInventory()) chance += inv->GetBonusCriticalChanceFromEquipments();
    if (TalentManager* talents = TalentManager::Instance.Get()) chance += talents->GetTotalStatBonus(StatType::CriticalChance);
    if (StatEkraniKontrol* stats = StatScreen())
        chance += 0.2f * static_cast<float>(stats->criticalChanceLeveli - 1);
    return std::min(chance, 100.f);
}

float OyuncuMekanikleriUI::GetTotalCriticalDamageMultiplier() {
    // A stored factor of 2 or more can only be corrupt.
    if (criticalDamageMultiplier >= 2.f) criticalDamageMultiplier = 1.5f;
    float factor = criticalDamageMultiplier;
    if (Inventory* inv = GameInventory()) factor += inv->GetBonusCriticalDamageFromEquipments() / 100.f;
    if (TalentManager* talents = TalentManager::Instance.Get())
        factor += talents->GetTotalStatBonus(StatType::CriticalDamage) / 100.f;
    if (StatEkraniKontrol* stats = StatScreen())
        factor += 0.01f * static_cast<float>(stats->criticalDamageLeveli - 1);
    return factor;
}

bool OyuncuMekanikleriUI::RollCriticalStrike() {
    return engine::Random::Range(0.f, 100.f) < GetTotalCriticalChance();
}
