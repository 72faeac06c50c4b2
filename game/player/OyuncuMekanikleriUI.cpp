/*
 * Runs the hero's action state machine: it reads the animator's base layer, keeps the flags of
 * attacks, spells, jumps and hits in step with it, and picks idle, walk or run from the measured
 * speed. Update drives this in numbered steps whose order matters, since later steps read the
 * snapshot, ground and enemy values set by earlier ones. The animation changes chosen here go
 * through SetAnimatorTriggerSafe, which refuses those that clash with a spell or a mount and
 * remembers the last trigger so that Update can expire it. ReadyAnimator stands before animator
 * use and rereads the trigger hashes when the controller changes. Enemies enter and leave a list
 * of attackers, and LateUpdate turns the hero to his current enemy during swings and certain
 * spells.
 */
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
#include "engine/ui/Text.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/player/KosuBuyuEfektiKontrol.h"
#include "game/combat/HasarVer.h"
#include "game/player/KameraCevir.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/StatEkraniKontrol.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/Inventory/Inventory.h"
#include "game/world/MountSystem/MountController.h"

using engine::Animator;
using engine::Log;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;

// Each string is the name a member is registered under and is separate from the member pointer
// beside it. Renaming the C++ member alone therefore leaves the registered name as it was, while
// changing the string changes the name that outside data must use.
ENGINE_REGISTER(OyuncuMekanikleriUI) {
    t.Field("maxForwardSpeed", &OyuncuMekanikleriUI::maxForwardSpeed)
        .Field("skillPowerlar", &OyuncuMekanikleriUI::skillPowerlar)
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
        .Method("ResetAttackFlags", &OyuncuMekanikleriUI::ResetAttackFlags)
        .Field("cdPerdeleri", &OyuncuMekanikleriUI::cdPerdeleri)
        .Field("cdler", &OyuncuMekanikleriUI::cdler)
        .Field("cdBuyuluKanatAzami", &OyuncuMekanikleriUI::cdBuyuluKanatAzami)
        .Field("maxSilahEnchantSuresi", &OyuncuMekanikleriUI::maxSilahEnchantSuresi)
        .Field("maxZirhKuresiSuresi", &OyuncuMekanikleriUI::maxZirhKuresiSuresi)
        .Field("maxBuyuluKanatSuresi", &OyuncuMekanikleriUI::maxBuyuluKanatSuresi)
        .Field("jumpStaminaCost", &OyuncuMekanikleriUI::jumpStaminaCost)
        .Method("SpellButtonHeal_OnClick", &OyuncuMekanikleriUI::SpellButtonHeal_OnClick)
        .Method("SpellButtonThunderstorm_OnClick", &OyuncuMekanikleriUI::SpellButtonThunderstorm_OnClick)
        .Method("SpellButtonFireFissure_OnClick", &OyuncuMekanikleriUI::SpellButtonFireFissure_OnClick)
        .Method("spellButtonIceArrow_OnClick", &OyuncuMekanikleriUI::spellButtonIceArrow_OnClick)
        .Method("SpellButtonMeteor_OnClick", &OyuncuMekanikleriUI::SpellButtonMeteor_OnClick)
        .Method("SpellButtonFirePhoenix_OnClick", &OyuncuMekanikleriUI::SpellButtonFirePhoenix_OnClick)
        .Method("OnSkillEffectSpawn", &OyuncuMekanikleriUI::OnSkillEffectSpawn)
        .Method("OnHealAnimationStart", &OyuncuMekanikleriUI::OnHealAnimationStart)
        .Method("OnThunderStormAnimationStart", &OyuncuMekanikleriUI::OnThunderStormAnimationStart)
        .Method("OnFireFissureAnimationStart", &OyuncuMekanikleriUI::OnFireFissureAnimationStart)
        .Method("OnIceArrowAnimationStart", &OyuncuMekanikleriUI::OnIceArrowAnimationStart)
        .Method("OnMeteorAnimationStart", &OyuncuMekanikleriUI::OnMeteorAnimationStart)
        .Method("OnFirePhoenixAnimationStart", &OyuncuMekanikleriUI::OnFirePhoenixAnimationStart)
        .Method("OnHealAnimationEnd", &OyuncuMekanikleriUI::OnHealAnimationEnd)
        .Method("OnThunderStormAnimationEnd", &OyuncuMekanikleriUI::OnThunderStormAnimationEnd)
        .Method("OnFireFissureAnimationEnd", &OyuncuMekanikleriUI::OnFireFissureAnimationEnd)
        .Method("OnIceArrowAnimationEnd", &OyuncuMekanikleriUI::OnIceArrowAnimationEnd)
        .Method("OnMeteorAnimationEnd", &OyuncuMekanikleriUI::OnMeteorAnimationEnd)
        .Method("OnFirePhoenixAnimationEnd", &OyuncuMekanikleriUI::OnFirePhoenixAnimationEnd)
        .Method("OzelSaldiri_1_EfektBaslasin", &OyuncuMekanikleriUI::OzelSaldiri_1_EfektBaslasin)
        .Method("OzelSaldiri_3_EfektBaslasin", &OyuncuMekanikleriUI::OzelSaldiri_3_EfektBaslasin)
        .Method("OzelSaldiri_4_EfektBaslasin", &OyuncuMekanikleriUI::OzelSaldiri_4_EfektBaslasin)
        .Method("OzelSaldiri_5_EfektBaslasin", &OyuncuMekanikleriUI::OzelSaldiri_5_EfektBaslasin)
        .Method("OzelSaldiri_6_EfektBaslasin", &OyuncuMekanikleriUI::OzelSaldiri_6_EfektBaslasin)
        .Method("BtnKalkanTut_Down", &OyuncuMekanikleriUI::BtnKalkanTut_Down)
        .Method("BtnKalkanTut_Up", &OyuncuMekanikleriUI::BtnKalkanTut_Up)
        .Method("BtnZipla_OnClick", &OyuncuMekanikleriUI::BtnZipla_OnClick)
        .Method("BtnYoldasCagir_OnClick", &OyuncuMekanikleriUI::BtnYoldasCagir_OnClick)
        .Field("YoldasCagirClip", &OyuncuMekanikleriUI::YoldasCagirClip)
        .Field("requiredMiningLoops", &OyuncuMekanikleriUI::requiredMiningLoops)
        .Field("miningPickaxe", &OyuncuMekanikleriUI::miningPickaxe)
        .Field("craftingHammer", &OyuncuMekanikleriUI::craftingHammer)
        .Field("skinnedMeshChanger", &OyuncuMekanikleriUI::skinnedMeshChanger)
        .Method("OnPickaxeHit", &OyuncuMekanikleriUI::OnPickaxeHit)
        .Method("OnMiningAnimationLoopEnd", &OyuncuMekanikleriUI::OnMiningAnimationLoopEnd)
        .Method("StopMining", &OyuncuMekanikleriUI::StopMining)
        .Method("SwapToBlacksmithEquipment", &OyuncuMekanikleriUI::SwapToBlacksmithEquipment)
        .Method("SwapToCombatEquipment", &OyuncuMekanikleriUI::SwapToCombatEquipment)
        .Method("SpellButtonFireSword_OnClick", &OyuncuMekanikleriUI::SpellButtonFireSword_OnClick)
        .Method("SpellButtonMagicShield_OnClick", &OyuncuMekanikleriUI::SpellButtonMagicShield_OnClick)
        .Method("SpellButtonHolyPower", &OyuncuMekanikleriUI::SpellButtonHolyPower)
        .Method("SpellButtonFlameSprintDown", &OyuncuMekanikleriUI::SpellButtonFlameSprintDown)
        .Method("SpellButtonFlameSprintUp", &OyuncuMekanikleriUI::SpellButtonFlameSprintUp)
        .Field("sprintAktifSuresi", &OyuncuMekanikleriUI::sprintAktifSuresi)
        .Field("sprintCooldownSuresi", &OyuncuMekanikleriUI::sprintCooldownSuresi)
        .Field("sprintStaminaCost", &OyuncuMekanikleriUI::sprintStaminaCost)
        .Field("sprintEffectInterval", &OyuncuMekanikleriUI::sprintEffectInterval)
        .Field("sprintCooldownPerde", &OyuncuMekanikleriUI::sprintCooldownPerde)
        .Field("sprintCooldownText", &OyuncuMekanikleriUI::sprintCooldownText)
        .Field("kosuBuyuEfektiKontrol", &OyuncuMekanikleriUI::kosuBuyuEfektiKontrol);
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

// UpdateCurrentEnemy lets go of the enemy only beyond this distance; one at exactly 75 is kept.
constexpr float kCurrentEnemyReach = 75.f;
constexpr int kMovementTriggerFrames = 30;  // a pending movement or spell trigger lives this long
// Applies to every trigger that neither IsMovementTrigger nor IsSpellTrigger recognises, such as
// the attack steps, jump, fall and mining. An attack nobody took thus lapses almost at once
// instead of firing late.
constexpr int kOtherTriggerFrames = 2;
}  // namespace

// castState is set per instance, unlike the static hashes above, and doing it in the constructor
// makes it valid before Awake or any state comparison.
OyuncuMekanikleriUI::OyuncuMekanikleriUI() : castState(Animator::StringToHash("Base Layer.CAST")) {}

// ---- lifecycle ----

void OyuncuMekanikleriUI::Awake() {
    // A multiplier of 2 or more can only come from a corrupt value: put it back.
    if (criticalDamageMultiplier >= 2.f) criticalDamageMultiplier = 1.5f;
    // Written on every Awake, so a value the field held before that is replaced.
    cdBuzOku = 9.f;
    lastCdValues.fill(-1);
}

// Collects the references the frame steps use. myTransform has to be set before ReadyAnimator is
// called, because that method searches for a missing animator only once myTransform exists.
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
    Book();
    skillBuyuEfektiKontrol = GetComponent<SkillBuyuEfektiKontrol>();
    // Seeds the speed measurement of Update's step 16. Without it the first frame would measure
    // the way from the field's earlier value to the spawn point, and the huge speed would trigger
    // the run animation.
    lastPosition = myTransform->position();
    ReadyAnimator();  // hashes the triggers
    InitializeCooldownUI();
}

// Fills the trigger fields by walking the controller's parameters and matching them by name
// against the table. A field whose name the controller lacks keeps the value it had. It reads
// animatorOyuncu directly, not through ReadyAnimator, which is itself the caller.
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
        // A bool or float parameter with a matching name is passed over, since the hashes end up
        // in SetTrigger and ResetTrigger.
        if (p.type != engine::AnimatorControllerParameterType::Trigger) continue;
        for (const Named& f : fields)
            if (p.name == f.name) *f.field = p.nameHash;
    }
}

// Refreshes the snapshot in the physics step too, so code running between two Updates sees a
// recent state. The next-state snapshot and the transition flag are left to Update.
void OyuncuMekanikleriUI::FixedUpdate() {
    if (Animator* anim = ReadyAnimator()) currentBaseState = anim->GetCurrentAnimatorStateInfo(0);
}

// A missing animator skips only the steps that need one; ground, overlays, enemy and speed are
// still worked out. Steps 7, 11 and 15 use values from the frame before: isGrounded is renewed in
// step 9, after step 7 has read it, and speedYedek in step 16, after steps 11 and 15. Moving a
// step changes which frame's value the others see.
void OyuncuMekanikleriUI::Update() {
    const float dt = Time::deltaTime;
    Animator* anim = ReadyAnimator();
    if (!anim)
        WarnOnce(kWarnAnimator,
                 "[OyuncuMekanikleriUI] The player has no animation state machine; its animation steps are skipped.");
    engine::CharacterController* cc = characterController.Get();
    if (!cc)
        WarnOnce(kWarnController,
                 "[OyuncuMekanikleriUI] The player has no character controller; he counts as airborne.");

    // 1. Nobody attacks any more: out of combat.
    if (oyuncuKavgadaMi && saldiranDusmanlar() < 1) oyuncuKavgadaMi = false;

    bool inTransition = false;
    if (anim) {
        // 2. Snapshot of the base layer.
        currentBaseState = anim->GetCurrentAnimatorStateInfo(0);
        nextBaseState_ = anim->GetNextAnimatorStateInfo(0);
        inTransition = anim->IsInTransition(0);
        const int state = currentBaseState.fullPathHash;

        // 3 to 5. Watchdogs.
        RunWatchdogs(*anim, dt, inTransition);

        // 6. The attack states were left without the step's events clearing the combo.
        if (saldiriYapiliyorMu && IsAttackState(previousStateHash) && !IsAttackState(state)) {
            Log::Info(
                fmt::format("[State Check] Saldırı state'inden çıkıldı (previous={0}, current={1}) - TÜM SALDIRI "
                            "FLAG'LERİ TEMİZLENİYOR",
                            previousStateHash, state));
            // Only the running flags and the combo flags are lowered. A step already requested
            // through one of the YapilsinMi flags stays requested. The test above works because
            // previousStateHash still holds the state of the last frame; step 8 overwrites it.
            saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = false;
            ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu =
                false;
            // A button still held presses again in this same frame, without the 0.1 s gap that
            // step 7 asks for.
            if (attackButtonHeld) BtnTemelSaldiri_OnClick();
        }

        // 7. A held attack button keeps pressing.
        if (attackButtonHeld && !saldiriYapiliyorMu && isGrounded && !AnyAttackStepRequested() && state != jumpState &&
            state != fallState && static_cast<float>(Time::time) - _lastAttackClickTime >= 0.1f)
            BtnTemelSaldiri_OnClick();

        // 8. Triggers nobody took expire.
        previousStateHash = state;
        // The value -1 means that no trigger is remembered.
        if (lastSetTrigger != -1) {
            // Frames with zero delta time do not age the trigger, so one set just before a pause
            // is still waiting afterwards.
            if (dt > 0.f) ++framesSinceLastTrigger;
            // The limit is in frames, not seconds: 30 frames are half a second at 60 frames per
            // second and a full second at 30.
            const int limit = IsMovementTrigger(lastSetTrigger) || IsSpellTrigger(lastSetTrigger)
                                  ? kMovementTriggerFrames
                                  : kOtherTriggerFrames;
            if (framesSinceLastTrigger >= limit) {
                // Forgetting the trigger matters as much as resetting it, because
                // SetAnimatorTriggerSafe refuses a movement trigger equal to the remembered one.
                // If run was set and not taken, further run requests are dropped for 30 counted
                // frames, and after that the next one goes through.
                anim->ResetTrigger(lastSetTrigger);
                lastSetTrigger = -1;
                framesSinceLastTrigger = 0;
            }
        }
    }

    // 9. Ground.
    const Vector3 position = myTransform ? myTransform->position() : transform().position();
    // Without a controller this is false, so held attacks do not repeat and the landing step never
    // fires.
    isGrounded = cc && cc->isGrounded();
    // The ray starts 1.5 above the hero's position and is 2 long, so it reaches 0.5 below it. A
    // gap of 0.3 under him, as on a step or slope, does not count as falling, while one of 0.6
    // does.
    dusuyorMu = !engine::Physics::Raycast(position + engine::Vec3::up * 1.5f, engine::Vec3::down, 2.f);

    if (anim) {
        // The clip's length counts as 1 in normalizedTime, so step 10 waits until 95% of the jump
        // has played. If he is back on the ground by then, no fall is triggered. A trigger set
        // here shows up as a new state only in a later snapshot.
        const int state = currentBaseState.fullPathHash;
        // 10. A jump that ends in the air turns into a fall.
        if (state == jumpState && currentBaseState.normalizedTime >= 0.95f && !isGrounded)
            SetAnimatorTriggerSafe(triggerToFall);
        // 11. Landing.
        if (state == fallState && isGrounded && !anim->IsInTransition(0) && !IsSpellRunning()) {
            // Picks the landing animation from last frame's speed: exactly 0 gives idle, 0.05
            // gives walk, and 0.1 or more gives run.
            if (speedYedek == 0.f)
                SetAnimatorTriggerSafe(triggerToIdle);
            else if (speedYedek < 0.1f)
                SetAnimatorTriggerSafe(triggerToWalk);
            else
                SetAnimatorTriggerSafe(triggerToRun);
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
    // Repeated in every frame while he is dead, so an action flag raised by a late animation event
    // lasts no longer than the next Update. Without an OyuncuUI he counts as alive.
    if (stats && stats->olduMu)
        ClearDeadActionFlags();
    else if (!blokIdleDami && anim)
        ChooseLocomotion(*anim, anim->IsInTransition(0));

    // 16. Horizontal speed over this frame.
    {
        const Vector3 now = myTransform ? myTransform->position() : transform().position();
        // Height is left out, so jumping or falling on the spot gives no speed. A move of 0.03 in
        // x and 0.04 in z over 0.02 s is a distance of 0.05 and a speed of 2.5.
        const float dx = now.x - lastPosition.x, dz = now.z - lastPosition.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // A frame with zero delta time yields 0 instead of a division by zero.
        speed = dt > 0.f ? d / dt : 0.f;
        // This copy is what the landing and locomotion steps read in the next frame.
        speedYedek = speed;
        lastPosition = now;
    }

    UpdateSprintSystem();                                                   // 17
    UpdateFireSwordAndMagicShield();                                        // 18
    // Only the combo step is held back by death or blokIdleDami; the other steps from 17 to 23 are
    // called in either case.
    if (!(stats && stats->olduMu) && !blokIdleDami) UpdateComboDispatch();  // 19
    UpdateSpellDispatch();                                                  // 20
    UpdateJumpPhases();                                                     // 21
    UpdateBlockPose();                                                      // 22
    UpdateDeathPose();                                                      // 23

    // 24. Smooth turn toward the enemy.
    UpdateSmoothTurn(dt);
}

// Sets the rotation outright rather than easing it, and so overrides what the smooth turn of
// Update did in the same frame. Without a current enemy the hero keeps his heading.
void OyuncuMekanikleriUI::LateUpdate() {
    // Swings and the aimed spells keep facing the current enemy.
    if (!(saldiriYapiliyorMu || ozelSaldiri_3_YapiliyorMu || ozelSaldiri_4_YapiliyorMu || ozelSaldiri_6_YapiliyorMu))
        return;
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy || !myTransform) return;
    Vector3 d = enemy->transform().position() - myTransform->position();
    // Flattening the direction keeps him upright when the enemy stands higher or lower. The check
    // that follows compares the squared length, so within 0.1 units he is not turned, as the
    // direction there is close to undefined.
    d.y = 0.f;
    if (engine::Vec3::SqrMagnitude(d) > 0.01f)
        myTransform->SetRotation(engine::Quat::LookRotation(d, engine::Vec3::up));
}

// ---- steps ----

void OyuncuMekanikleriUI::ChooseLocomotion(Animator& anim, bool inTransition) {
    // Sorts by last frame's speed: above 0.1 is run, above 0.05 is walk, and anything else is
    // standing. A speed of 0.07 thus walks and 0.05 stands. It may ask for the same trigger in
    // every frame, since SetAnimatorTriggerSafe drops the repeats.
    const int state = currentBaseState.fullPathHash;
    const bool spell = IsSpellRunning();
    if (speedYedek > 0.05f) {
        // These actions own the body while he moves, so neither a trigger nor a playback speed is
        // set. hitState is absent from this list but present in the standing one below: moving
        // breaks off a hit reaction, standing lets it play out.
        if (saldiriYapiliyorMu || ilkZiplamaYapilsinMi || state == castState || state == jumpState ||
            state == jumpMuthisState || spell || isMining || isCraftingUIOpen)
            return;
        if (speedYedek > 0.1f) {
            // The faster playback applies only once the run state is fully reached, so blends into
            // and out of it play at normal speed.
            anim.speed = yetenekHizliKossunMu && state == runState && !inTransition ? 1.75f : 1.f;
            if (state != runState) SetAnimatorTriggerSafe(triggerToRun);
        } else {
            if (inTransition) {
                anim.speed = 1.f;
            } else if (speed > 0.f && state == walkState) {
                // Capped at maxForwardSpeed so the ratio does not exceed 1.
                float r = std::fabs(std::min(speed, maxForwardSpeed) / maxForwardSpeed);
                // Slows the steps to match a slow walk but never below a quarter of normal
                // playback. With maxForwardSpeed at 1, a speed of 0.08 plays at 0.25 + 0.75 * 0.08
                // = 0.31.
                anim.speed = 0.25f + 0.75f * engine::Mathf::Clamp01(r);
            }
            if (state != walkState) SetAnimatorTriggerSafe(triggerToWalk);
        }
        return;
    }
    if (saldiriYapiliyorMu || currentBaseState.IsName("attack 6") || ilkZiplamaYapilsinMi || state == castState ||
        state == jumpState || state == jumpMuthisState || state == hitState || spell || isMining || isCraftingUIOpen)
        return;
    // Either a current enemy or an ongoing fight is enough for the combat stance, so he keeps it
    // when the enemy reference is dropped while others still attack.
    const bool combat = suAnkiDusman || oyuncuKavgadaMi;
    const int target = combat ? combatidleState : idleState;
    if (state != target) {
        // Undoes the 1.75 of the fast run or the scaling of the walk, which would otherwise carry
        // over into the idle animation.
        anim.speed = 1.f;
        SetAnimatorTriggerSafe(combat ? triggerToCombatIdle : triggerToIdle);
    }
}

// Afterwards IsSpellRunning answers false, so SetAnimatorTriggerSafe no longer refuses triggers on
// a spell's account. The held button, the combo request and the hit and cast flags are left alone,
// unlike in ResetAllActionFlags.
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
        // The flag and the timer are reset even when there is no HUD, so the next fade starts
        // counting from zero.
        if (sayacEkranKararmasi > 3.f) {
            ekranKararmasiAktifMi = false;
            if (hud && hud->EkranKararmasi) hud->EkranKararmasi->SetEnabled(false);
            sayacEkranKararmasi = 0.f;
        }
    }
    // The no-companion notice of the companion call hides after 2 s, and with it the fade.
    engine::Text* noCompanion = hud ? hud->AktifYoldasYokText.Get() : nullptr;
    // Time is counted only while the notice is visible. A non-null notice also proves that hud is
    // not null, which the lines below rely on.
    if (noCompanion && noCompanion->enabled()) {
        sayacAktifYoldas += dt;
        if (sayacAktifYoldas > 2.f) {
            if (engine::Image* fade = hud->EkranKararmasi.Get()) fade->SetEnabled(false);
            noCompanion->SetEnabled(false);
            sayacAktifYoldas = 0.f;
        }
    }
}

void OyuncuMekanikleriUI::UpdateCurrentEnemy() {
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return;
    const Vector3 me = myTransform ? myTransform->position() : transform().position();
    // Full distance, height included, so an enemy far above or below is dropped as well.
    bool drop = engine::Vec3::Distance(enemy->transform().position(), me) > kCurrentEnemyReach;
    if (!drop)
        if (HasarVer* health = enemy->GetComponent<HasarVer>()) drop = health->olduMu;
    // Only the reference is cleared; the list of attackers is untouched. As this runs before the
    // locomotion step, the choice between idle and combat idle already sees the change in the same
    // frame.
    if (drop) suAnkiDusman.Reset();
}

void OyuncuMekanikleriUI::UpdateSmoothTurn(float dt) {
    // When the enemy is gone the turn pauses with its flag still raised, and goes on once there is
    // a current enemy again.
    if (!smoothDonmeyeBasla || !suAnkiDusman || !myTransform) return;
    // Each frame covers a share of the angle still left, so the turn slows toward its end. With
    // currentDonmeHizi at 10 and a frame of 0.02 s the share is 0.2, and 90 degrees left become
    // 72.
    Quaternion turned = engine::Quat::Slerp(myTransform->rotation(), hedefRotasyon, currentDonmeHizi * dt);
    myTransform->SetRotation(turned);
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // absorbs rounding.
    float dot = std::min(std::fabs(glm::dot(turned, hedefRotasyon)), 1.f);
    // An eased turn only creeps closer to its target, so it needs a tolerance at which it is
    // declared done.
    if (engine::Quat::Angle(turned, hedefRotasyon) < 1.f || dot > 0.999999f) smoothDonmeyeBasla = false;
}

engine::Routine OyuncuMekanikleriUI::MeteorPatladiMiFalseYap() {
    // Raised before the wait so that Update, which tests this flag, does not start a second
    // routine in the meantime. If the impact flag is raised again during the 0.2 s, it is lowered
    // together with the first.
    meteorCoroutiniCalisiyorMu = true;
    co_await engine::WaitForSeconds(0.2f);
    meteorPatladiMi = false;
    meteorCoroutiniCalisiyorMu = false;
}

// ---- triggers ----

bool OyuncuMekanikleriUI::IsMovementTrigger(int h) const {
    // Membership has three effects: the trigger lives 30 frames, repeats of it are dropped, and it
    // is refused while riding.
    return h == triggerToIdle || h == triggerToWalk || h == triggerToRun || h == triggerToCombatIdle;
}

bool OyuncuMekanikleriUI::IsSpellTrigger(int h) const {
    // These are the triggers that SetAnimatorTriggerSafe lets through while a spell is running,
    // the general cast trigger among them.
    return h == triggerToHeal || h == triggerToThunderStorm || h == triggerToFireFissure || h == triggerToIceArrow ||
           h == triggerToMeteor || h == triggerToFirePhoenix || h == triggerToCast;
}

bool OyuncuMekanikleriUI::IsAttackState(int h) const {
    return h == saldiri_1State || h == saldiri_2State || h == saldiri_3State || h == saldiri_4State;
}

bool OyuncuMekanikleriUI::AnyAttackStepRequested() const {
    // One pending request is enough to stop a held button from pressing again in Update's step 7.
    return ilkSaldiriYapilsinMi || ikinciSaldiriYapilsinMi || ucuncuSaldiriYapilsinMi || dorduncuSaldiriYapilsinMi;
}

// Passes one trigger to the animator unless a spell, the mount or a repeat forbids it. The caller
// is not told of a refusal, so a request that must succeed has to be repeated, as the locomotion
// step does by asking each frame.
void OyuncuMekanikleriUI::SetAnimatorTriggerSafe(int triggerHash) {
    if (IsSpellRunning() && !IsSpellTrigger(triggerHash)) {
        Log::Info("[SetAnimatorTriggerSafe] Özel saldırı oynarken başka animasyona geçiş engellendi!");
        return;
    }
    if (MountController* mount = Mount()) {
        // While he is getting on the mount every trigger is refused; once he rides, only the
        // movement ones are, so attacks and spells still pass this check.
        if (mount->isMounting) return;
        if (mount->isMounted && IsMovementTrigger(triggerHash)) return;
    }
    // Without this, the locomotion step's request in each frame would set framesSinceLastTrigger
    // back to 0, and a trigger nobody took would never expire.
    if (IsMovementTrigger(triggerHash) && triggerHash == lastSetTrigger) return;
    Animator* anim = ReadyAnimator();
    if (!anim) return;
    // Keeps at most one trigger from this method waiting. Otherwise an older walk could still fire
    // after the newer attack had been taken.
    if (lastSetTrigger != -1 && lastSetTrigger != triggerHash) anim->ResetTrigger(lastSetTrigger);
    anim->SetTrigger(triggerHash);
    lastSetTrigger = triggerHash;
    framesSinceLastTrigger = 0;
}

// ---- flags ----

bool OyuncuMekanikleriUI::IsSpellRunning() const {
    // Spell 2 has two flags, and either one keeps it counted as running.
    return ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_YapiliyorMu || ozelSaldiri_2_AnimasyonOynuyorMu ||
           ozelSaldiri_3_YapiliyorMu || ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu ||
           ozelSaldiri_6_YapiliyorMu;
}

bool OyuncuMekanikleriUI::IsBusy() const {
    // Jumping, mining and riding do not count as busy here; callers that care have to check them
    // separately.
    return saldiriYapiliyorMu || IsSpellRunning() || hitAnimasyonuOynuyorMu || castAnimasyonuOynuyorMu;
}

void OyuncuMekanikleriUI::ResetAttackFlags() {
    // Dropping the held button as well is what makes the reset last: were it still set, Update's
    // step 7 could start a new attack in the next frame.
    attackButtonHeld = komboTalebiVar = saldiriYapiliyorMu = false;
    ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu = false;
    ilkSaldiriYapilsinMi = ikinciSaldiriYapilsinMi = ucuncuSaldiriYapilsinMi = dorduncuSaldiriYapilsinMi = false;
    ilkSaldiriYapildiMi = ikinciSaldiriYapildiMi = ucuncuSaldiriYapildiMi = dorduncuSaldiriYapildiMi = false;
}

void OyuncuMekanikleriUI::ResetAllActionFlags() {
    ResetAttackFlags();
    ClearSpellFlags();
    hitAnimasyonuOynuyorMu = castAnimasyonuOynuyorMu = false;
    // The flags above are cleared even without a usable animator. Of the triggers only the four
    // movement ones are reset, so no stale idle, walk or run fires after the reset.
    if (Animator* anim = ReadyAnimator()) {
        anim->ResetTrigger(triggerToIdle);
        anim->ResetTrigger(triggerToCombatIdle);
        anim->ResetTrigger(triggerToWalk);
        anim->ResetTrigger(triggerToRun);
    }
}

// ---- riding ----

MountController* OyuncuMekanikleriUI::Mount() {
    // The lookup is repeated for as long as nothing is found, so a mount controller added later is
    // picked up.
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
    // Riding can only be true with a mount controller present, so the pointer is valid here. While
    // he is still getting on, no dismount is started.
    if (riding && mount->isMounted && !mount->isMounting) mount->Dismount();
    // Tells whether he was riding or getting on when the call came, not whether he has got off; it
    // is true even if no dismount was started.
    return riding;
}

// ---- attackers ----

namespace {
uint64_t KeyOf(const engine::Object* o) {
    // The index fills the upper 32 bits and the generation the lower ones: index 5 with generation
    // 2 gives 0x0000000500000002. A slot reused by a new object gets another key through its
    // generation. The cast comes before the shift because shifting a 32-bit value by 32 is
    // undefined. The layout must agree with that of Ref's Key(), which the attacker list compares
    // it with.
    return (static_cast<uint64_t>(o->handleIndex()) << 32) | o->handleGeneration();
}
}  // namespace

void OyuncuMekanikleriUI::RegisterAttacker(engine::Object* enemy) {
    if (!enemy || !enemy->alive()) return;
    const uint64_t key = KeyOf(enemy);
    // An enemy that registers repeatedly is listed once.
    for (const auto& a : _activeAttackers)
        if (a.Key() == key) return;
    _activeAttackers.emplace_back(enemy);
}

void OyuncuMekanikleriUI::UnregisterAttacker(engine::Object* enemy) {
    if (!enemy) return;
    // By identity, so an enemy can leave while it is being destroyed.
    const uint64_t key = KeyOf(enemy);
    // There is no check for being alive, unlike in RegisterAttacker, and an enemy that was never
    // listed changes nothing.
    std::erase_if(_activeAttackers, [key](const engine::Ref<engine::Object>& a) { return a.Key() == key; });
}

// oyuncuKavgadaMi is not touched here; Update's first step lowers it once saldiranDusmanlar
// reports fewer than one.
void OyuncuMekanikleriUI::ClearAttackers() { _activeAttackers.clear(); }

bool OyuncuMekanikleriUI::HasParameter(Animator* animator, const std::string& paramName) {
    if (!animator) return false;
    // Compares the name only, so a parameter of any type counts.
    for (const auto& p : animator->parameters())
        if (p.name == paramName) return true;
    return false;
}

// ---- references ----

Animator* OyuncuMekanikleriUI::ReadyAnimator() {
    // Gives back an animator only if it has a controller, so callers need to check just one
    // pointer. It can be called in every frame: the search runs only while the reference is empty,
    // and the hashing only when the controller has changed.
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
        // animatorOyuncu is already up to date at this point, which HashTriggers depends on.
        // Storing the controller makes the hashing run once for each change instead of at every
        // call.
        hashedController_ = c;
        HashTriggers();
    }
    return anim;
}

void OyuncuMekanikleriUI::WarnOnce(unsigned bit, const char* text) {
    // Each message has its own bit: after the animator warning warned_ is 1, the controller's bit
    // 2 is still free, and its warning then makes it 3. The bits are not cleared here, so a
    // reference lost a second time is not reported again.
    if (warned_ & bit) return;
    warned_ |= bit;
    Log::Warning(text);
}
