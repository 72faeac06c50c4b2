#pragma once
// The player's action controller. The hero's action state is a set of flags on this component
// (attack steps, spells, hit, jump, gathering, crafting, block); each frame the controller keeps
// the model's animation state machine in step with them: it measures the hero's horizontal speed
// and picks the locomotion animation, turns requests into triggers through one guarded setter, and
// runs watchdogs that free the hero when a flag or the state machine stays stuck. It also holds the
// current enemy, the enemies attacking the player and the in-combat flag.
//
// The combo, the spell dispatch and cooldowns, the sprint, the buffs, the jump phases, the block
// and the death pose run inside the same frame update, in their fixed places (see Update); their
// work is filled in by the code of those actions.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioSource;
class CharacterController;
class NavMeshAgent;
}  // namespace engine

class KameraCevir;
class Konusma;
class MountController;
class OyuncuHareket;
class OyuncuUI;
class StatEkraniKontrol;
class Yoldas;

class OyuncuMekanikleriUI : public engine::Component {
    ENGINE_COMPONENT(OyuncuMekanikleriUI)
public:
    OyuncuMekanikleriUI();

    // ---- animation states (full-path hashes of "Base Layer.<NAME>") ----
    static const int idleState;
    static const int combatidleState;
    static const int walkState;
    static const int runState;
    static const int hitState;
    static const int jumpState;
    static const int jumpMuthisState;
    static const int saldiri_1State;
    static const int saldiri_2State;
    static const int saldiri_3State;
    static const int saldiri_4State;
    static const int fallState;
    static const int deathState;
    static const int miningState;
    int castState;

    // ---- trigger parameters, hashed by name at start (-1 when the state machine lacks one) ----
    int triggerToIdle = -1;
    int triggerToCombatIdle = -1;
    int triggerToWalk = -1;
    int triggerToRun = -1;
    int triggerToSaldiri_1 = -1;
    int triggerToSaldiri_2 = -1;
    int triggerToSaldiri_3 = -1;
    int triggerToSaldiri_4 = -1;
    int triggerToHeal = -1;
    int triggerToThunderStorm = -1;
    int triggerToFireFissure = -1;
    int triggerToIceArrow = -1;
    int triggerToMeteor = -1;
    int triggerToFirePhoenix = -1;
    int triggerToCast = -1;
    int triggerToJump = -1;
    int triggerToFall = -1;
    int triggerToMining = -1;

    // ---- action flags ----
    bool saldiriYapiliyorMu = false;  // an attack step is playing
    bool ilkSaldiriYapilsinMi = false, ilkSaldiriYapiliyorMu = false, ilkSaldiriYapildiMi = false;
    bool ikinciSaldiriYapilsinMi = false, ikinciSaldiriYapiliyorMu = false, ikinciSaldiriYapildiMi = false;
    bool ucuncuSaldiriYapilsinMi = false, ucuncuSaldiriYapiliyorMu = false, ucuncuSaldiriYapildiMi = false;
    bool dorduncuSaldiriYapilsinMi = false, dorduncuSaldiriYapiliyorMu = false, dorduncuSaldiriYapildiMi = false;
    bool attackButtonHeld = false;
    // How long each step's done flag has lasted (only the first set flag is timed).
    float komboKontrol_1 = 0.f, komboKontrol_2 = 0.f, komboKontrol_3 = 0.f, komboKontrol_4 = 0.f;
    // The step's slash has struck; set by the melee hit, cleared by the step's end event.
    bool slashEffect_1_Tetiklendi = false, slashEffect_2_Tetiklendi = false, slashEffect_3_Tetiklendi = false,
         slashEffect_4_Tetiklendi = false;
    bool komboTalebiVar = false;
    bool komboGecisiVarMi = false;
    bool komboWindowActive = false;
    float _lastAttackClickTime = -1.f;  // game time of the last press that passed the 0.1 s filter

    // The six cast spells: 1 Healing, 2 ThunderStorm, 3 FireFissure, 4 IceArrow, 5 Meteor, 6 FirePhoenix.
    bool ozelSaldiri_1_YapilsinMi = false, ozelSaldiri_1_YapiliyorMu = false;
    bool ozelSaldiri_2_YapilsinMi = false, ozelSaldiri_2_YapiliyorMu = false;
    bool ozelSaldiri_2_AnimasyonOynuyorMu = false;
    bool ozelSaldiri_3_YapilsinMi = false, ozelSaldiri_3_YapiliyorMu = false;
    bool ozelSaldiri_4_YapilsinMi = false, ozelSaldiri_4_YapiliyorMu = false;
    bool ozelSaldiri_5_YapilsinMi = false, ozelSaldiri_5_YapiliyorMu = false;
    bool ozelSaldiri_6_YapilsinMi = false, ozelSaldiri_6_YapiliyorMu = false;
    bool skillEffect_Heal_Tetiklendi = false;
    bool skillEffect_ThunderStorm_Tetiklendi = false;
    bool skillEffect_FireFissure_Tetiklendi = false;
    bool skillEffect_IceArrow_Tetiklendi = false;
    bool skillEffect_Meteor_Tetiklendi = false;
    bool skillEffect_FirePhoenix_Tetiklendi = false;
    std::string currentActiveSkillName;
    bool castAnimasyonuOynuyorMu = false;

    bool hitAnimasyonuOynuyorMu = false;  // set by enemy hits; cleared whenever the hit state is left
    bool isMining = false;
    bool isCraftingUIOpen = false;
    bool bloklasinMi = false, blokIdleDami = false, blokluyorMuydu = false;
    bool yetenekHizliKossunMu = false;  // the flame sprint runs

    // Jump phases (the second jump's flags are only ever cleared).
    bool ilkZiplamaYapilsinMi = false;    // a jump is under way
    bool ilkZiplamaYapiliyorMu = false;   // its jump phase runs
    bool ilkZiplamaYukseliyorMu = false;  // rising (the movement gives the impulse)
    bool ilkZiplamaDusuyorMu = false;     // descending after the jump phase
    bool ilkZiplamaAktifMi = false;       // active until grounded outside the jump state
    bool ikinciZiplamaYapilsinMi = false, ikinciZiplamaYapiliyorMu = false, ikinciZiplamaYukseliyorMu = false;
    bool ikinciZiplamaDusuyorMu = false, ikinciZiplamaAktifMi = false;
    bool ziplamaSesiCiksinMi = false, ikinciZiplamaSesiCiksinMi = false;  // jump barks due (the voice clears them)

    bool zirhKuresiAktifMi = false;  // the magic shield is up
    bool silahEnchantiAktifMi = false;  // the fire-sword enchant is on the weapon
    // The weapon's trigger touches an enemy's hit collider (kept by the weapon's trigger helper).
    bool temelSaldiriHasarVerebilirMi = false;

    // The bow, cleared with the rest of the attack state at death.
    float sayacOkAnimasyonu = 0.f, sayacOkOlusma = 0.f;
    bool okAtiliyorMu = false, okAtildiMi = false;

    // Critical hits and the IceArrow cooldown, as far as creation concerns them.
    float baseCriticalChance = 5.f;
    float criticalDamageMultiplier = 1.5f;
    float cdBuzOku = 9.f;

    // ---- motion and ground ----
    bool isGrounded = false;
    bool dusuyorMu = false;  // nothing under the hero within 2 units of a ray from 1.5 above him
    float speed = 0.f;       // horizontal speed over the last frame
    float speedYedek = 0.f;  // the same value; the locomotion choice reads the previous frame's
    engine::Vector3 lastPosition{0.f};
    float maxForwardSpeed = 6.f;  // the walk plays at full rate at this speed

    // ---- trigger bookkeeping and watchdogs ----
    int lastSetTrigger = -1;
    int framesSinceLastTrigger = 0;
    engine::AnimatorStateInfo currentBaseState;
    int previousStateHash = -1;
    float idleStateSafetyTimer = 0.f;
    float transitionSafetyTimer = 0.f;
    float stuckFlagTimer = 0.f;
    float hitStateSafetyTimer = 0.f;

    // ---- combat ----
    engine::Ref<engine::Object> suAnkiDusman;  // the current enemy
    bool oyuncuKavgadaMi = false;              // in combat
    std::array<engine::Ref<Yoldas>, 5> yoldaslar;  // companion slots, by companion id - 1
    engine::Template DusmanAlinanHasarText;        // the older damage-number template

    // ---- turning ----
    engine::Quaternion hedefRotasyon{1, 0, 0, 0};
    bool smoothDonmeyeBasla = false;
    float currentDonmeHizi = 0.f;  // rate of the smooth turn toward the enemy (content)
    engine::Vector3 YardimciVektor{0.f};

    // ---- screen overlays ----
    bool ekranKararmasiAktifMi = false;
    float sayacEkranKararmasi = 0.f;
    float sayacAktifYoldas = 0.f;
    bool meteorPatladiMi = false;
    engine::Vector3 meteorPatlamaKonumu{0.f};
    bool meteorCoroutiniCalisiyorMu = false;

    // ---- references ----
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<OyuncuUI> oyuncuUI;
    engine::Ref<engine::Animator> animatorOyuncu;
    engine::Transform* myTransform = nullptr;
    engine::Ref<OyuncuHareket> oyuncuHareket;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<KameraCevir> kameraCevir;
    engine::Ref<Konusma> agiz;  // the hero's voice
    // Authored.
    std::vector<engine::AudioClipPtr> audioClipAdimSesi;       // footsteps
    engine::Ref<engine::NavMeshAgent> OyuncuNavMeshAgentYardimci;  // switched off during a jump

    // ---- operations ----
    // The only way the player code sets a trigger on the player's state machine.
    void SetAnimatorTriggerSafe(int triggerHash);
    void ResetAllActionFlags();
    void ResetAttackFlags();
    bool IsMountingOrMounted();
    // True while mounting or mounted; a mounted player is dismounted. Every attack and spell button
    // calls it first and does nothing else when it says true.
    bool DismountIfMounted();
    void RegisterAttacker(engine::Object* enemy);
    void UnregisterAttacker(engine::Object* enemy);
    void ClearAttackers();
    const std::vector<engine::Ref<engine::Object>>& ActiveAttackers() const { return _activeAttackers; }
    int saldiranDusmanlar() const { return static_cast<int>(_activeAttackers.size()); }
    static bool HasParameter(engine::Animator* animator, const std::string& paramName);
    // Frees a spell whose clip ended without its events; can be bound as an animation event.
    void HandleAnimationStateRescue();
    // Animation event of the walk and run clips.
    void OnFootstep();

    // The attack button: a tap asks for the next step of the four-step combo; holding it down
    // keeps pressing.
    void BtnTemelSaldiri_OnClick();
    void BtnTemelSaldiri_Down();
    void BtnTemelSaldiri_Up();

    // Animation events of the four attack steps: start, combo point, end.
    void OnSaldiri1AnimationStart();
    void OnSaldiri2AnimationStart();
    void OnSaldiri3AnimationStart();
    void OnSaldiri4AnimationStart();
    void OnSaldiri1AnimationAlmostEnd();
    void OnSaldiri2AnimationAlmostEnd();
    void OnSaldiri3AnimationAlmostEnd();
    void OnSaldiri4AnimationAlmostEnd();
    void OnSaldiri1AnimationEnd();
    void OnSaldiri2AnimationEnd();
    void OnSaldiri3AnimationEnd();
    void OnSaldiri4AnimationEnd();
    void OnCastAnimationEnd();
    void OnJumpMuthisAnimationEnd();
    void ResetAllAttackFlags();
    // The whole combo and every spell flag (spell buttons, the melee hit's movement hand-off).
    void SaldiriFlagleriniTemizle();
    // Every spell flag.
    void SkillFlagleriniTemizle();

    // Critical hits: chance in percent (at most 100), damage factor, and one roll.
    float GetTotalCriticalChance();
    float GetTotalCriticalDamageMultiplier();
    bool RollCriticalStrike();
    // Raises the effect of the current cast; the spell casting fills it in.
    void OnSkillEffectSpawn();

    // A spell counts as running while any of its running flags is set.
    bool IsSpellRunning() const;
    // Busy: an attack step or a spell runs, or a hit or the generic cast plays.
    bool IsBusy() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool IsMovementTrigger(int h) const;
    bool IsSpellTrigger(int h) const;
    bool IsAttackState(int h) const;
    bool AnyAttackStepRequested() const;
    // Combo steps, numbered 1..4.
    bool& Requested(int k);
    bool& Playing(int k);
    bool& Done(int k);
    bool& Slashed(int k);
    int StepTrigger(int k) const;
    int StepState(int k) const;
    void OnStepStart(int k);
    void OnStepAlmostEnd(int k);
    void OnStepEnd(int k);
    void StartStep(engine::Animator& anim, int k);
    void FaceCurrentEnemy();          // snap, yaw only
    bool AimSmoothTurnAtEnemy();      // the smooth turn toward the enemy; false without one
    int CurrentStateHash();
    void ClearSpellFlags();
    MountController* Mount();
    engine::Animator* ReadyAnimator();
    void HashTriggers();
    void ChooseLocomotion(engine::Animator& anim, bool inTransition);
    void ClearDeadActionFlags();
    void UpdateOverlays(float dt);
    void UpdateCurrentEnemy();
    void UpdateSmoothTurn(float dt);
    engine::Routine MeteorPatladiMiFalseYap();
    void WarnOnce(unsigned bit, const char* text);

    // Places of the other actions' per-frame work, in the frame's order.
    void InitializeCooldownUI();
    void UpdateSprintSystem();
    void UpdateFireSwordAndMagicShield();
    void UpdateComboDispatch();
    void UpdateSpellDispatch();
    void UpdateJumpPhases();
    void UpdateBlockPose();
    void UpdateDeathPose();

    std::vector<engine::Ref<engine::Object>> _activeAttackers;
    engine::Ref<MountController> _mountController;
    engine::AnimatorStateInfo nextBaseState_;
    const engine::AnimatorController* hashedController_ = nullptr;
    unsigned warned_ = 0;
    // Sources of the critical bonuses, looked up again at most once a frame while missing.
    engine::Ref<StatEkraniKontrol> statScreen_;
    int64_t statScreenLookupFrame_ = -1;
    StatEkraniKontrol* StatScreen();
};
