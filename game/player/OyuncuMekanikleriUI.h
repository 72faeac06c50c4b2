#pragma once
// The player's action controller. The hero's action state is a set of flags on this component
// (attack steps, spells, hit, jump, gathering, crafting, block); each frame the controller keeps
// the model's animation state machine in step with them: it measures the hero's horizontal speed
// and picks the locomotion animation, turns requests into triggers through one guarded setter, and
// runs watchdogs that free the hero when a flag or the state machine stays stuck. It also holds the
// current enemy, the enemies attacking the player and the in-combat flag.
//
// The combo, the spell dispatch and cooldowns, the sprint, the buffs, the jump phases, the block
// and the death pose run inside the same frame update, in their fixed places (see Update). The
// class is split by concern: OyuncuMekanikleriUI.cpp (frame, triggers, flags, riding, attackers),
// OyuncuMekanikleriUICombo.cpp (attack combo, critical hits), OyuncuMekanikleriUISpells.cpp (spell
// buttons, casts, the effect event, cooldowns and buff timers) and OyuncuMekanikleriUIPoses.cpp
// (watchdogs, rescue, jump phases, block and death poses).
//
// A cast raises its effect event once: the clip's event, the fallback timer, the Meteor timer, the
// cast-end event and the rescue all go through OnSkillEffectSpawn, which refuses a second raise of
// the same cast.
#include <array>
#include <cstdint>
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
class Animation;
class AudioSource;
class CharacterController;
class Image;
class NavMeshAgent;
class Text;
}  // namespace engine

class KameraCevir;
class Konusma;
class MountController;
class OyuncuHareket;
class OyuncuUI;
class ResourceNode;
class SkillBuyuEfektiKontrol;
class SkinnedMeshChanger;
class KosuBuyuEfektiKontrol;
class SkillSecmeEkraniKontrol;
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
    int currentActiveSkillSlot = -1;
    bool castAnimasyonuOynuyorMu = false;
    // Raised by routines an animation clip may start; held clear while the spell cools down.
    bool ozelSaldiri_1_EfektBaslasinMi = false, ozelSaldiri_2_1_EfektBaslasinMi = false,
         ozelSaldiri_2_2_EfektBaslasinMi = false, ozelSaldiri_3_EfektBaslasinMi = false,
         ozelSaldiri_4_EfektBaslasinMi = false, ozelSaldiri_5_EfektBaslasinMi = false,
         ozelSaldiri_6_EfektBaslasinMi = false, efektFireSwordBaslasinMi = false, efektZirhKuresiBaslasinMi = false;
    bool ozelSaldiri_1_EfektBaslasinCalisiyorMu = false, ozelSaldiri_3_EfektBaslasinCalisiyorMu = false,
         ozelSaldiri_4_EfektBaslasinCalisiyorMu = false, ozelSaldiri_5_EfektBaslasinCalisiyorMu = false,
         ozelSaldiri_6_EfektBaslasinCalisiyorMu = false;

    // ---- cooldowns, by HUD slot (0 Healing ... 5 FirePhoenix, 6 FireSword, 7 MagicShield, 9 wings) ----
    bool healCdDemi = false, yildirimCdDemi = false, fireFissureCdDemi = false, buzOkuCdDemi = false,
         meteorCdDemi = false, firePhoenixCdDemi = false, fireSwordCdDemi = false, magicShieldCdDemi = false,
         buyuluKanatCdDemi = false;
    float cdHeal = 5.f, cdYildirim = 8.f, cdFireFissure = 10.f, cdMeteor = 15.f, cdFirePhoenix = 6.f, cdFireSword = 8.f,
          cdMagicShield = 10.f, cdBuyuluKanat = 60.f;
    float cdBuyuluKanatAzami = 60.f;  // the wings restart with this; the spell book sets it by level
    // The talents' cooldown reduction: every cooldown restarts at its fixed length times this.
    float cooldownScale = 1.f;
    // Sets the scale; the spells that are not cooling down take their scaled length at once.
    void SetCooldownScale(float scale);
    // Spell powers as the talents boost them, by spell (0 heal ... 5 fire phoenix; content).
    std::vector<float> skillPowerlar;
    // Fill images over the spell buttons and the seconds under them, in slot order (content).
    std::vector<engine::Ref<engine::Image>> cdPerdeleri;
    std::vector<engine::Ref<engine::Text>> cdler;
    std::array<int, 10> lastCdValues{};  // the whole seconds last written to each text

    // The storm's lingering effect, ended 9.5 s after the cast began.
    bool thunderStormEfektiAktif = false;
    float sayacOzelSaldiri_2_YapiliyorMu = 0.f;

    // ---- buffs (their routines start them) ----
    bool fireSwordTiklandiMi = false, fireSwordTiklandiMiCrCalisiyorMu = false;
    bool zirhKuresiTiklandiMi = false, zirhKuresiTiklandiMiCrCalisiyorMu = false;
    bool buyuluKanatTiklandiMi = false, buyuluKanatTiklandiMiCrCalisiyorMu = false;
    bool buyuluKanatAktifMi = false;
    float sayacSilahEnchantSuresi = 0.f, maxSilahEnchantSuresi = 10.f;
    float sayacZirhKuresiSuresi = 0.f, maxZirhKuresiSuresi = 10.f;
    float sayacBuyuluKanatSuresi = 0.f, maxBuyuluKanatSuresi = 10.f;

    bool hitAnimasyonuOynuyorMu = false;  // set by enemy hits; cleared whenever the hit state is left

    // ---- gathering poses ----
    bool isMining = false;
    bool isCraftingUIOpen = false;                // written by the crafting window
    engine::Ref<ResourceNode> currentMiningNode;  // the node being mined
    int miningLoopCount = 0;
    int requiredMiningLoops = 3;
    engine::RoutineHandle miningSafetyRoutine;
    float cachedMiningAnimDuration = -1.f;  // -1: not yet known
    // Held in the hand while mining or smithing (content).
    engine::Ref<engine::Object> miningPickaxe, craftingHammer;
    engine::Ref<SkinnedMeshChanger> skinnedMeshChanger;  // the equipment on the model (content)
    engine::AudioClipPtr YoldasCagirClip;                // the companion call (content)
    bool bloklasinMi = false, blokIdleDami = false, blokluyorMuydu = false;
    bool kalkanIdleYardimci = true;
    float sayacBloklama = 0.f, sayacBloklamaYardimci = 0.f, sayacBloklama2 = 0.f, sayacKalkanIdle = 0.f;
    // The death pose: frozen on the ground once it has played 4.6 s.
    bool yereYigildiMi = false;
    float olmeSayaci = 0.f;
    bool yetenekHizliKossunMu = false;  // the flame sprint is in force (movement x 1.75)

    // ---- flame sprint: runs 5 s for 40 stamina, then cools down 5 s ----
    float sprintAktifSuresi = 5.f, sprintCooldownSuresi = 5.f, sprintStaminaCost = 40.f;
    float sprintEffectInterval = 0.15f;                  // a trail piece this often while moving
    bool sprintAktif = false, sprintCooldownda = false;  // never both
    float sprintAktifSayac = 0.f, sprintCooldownSayac = 0.f, sprintEffectTimer = 0.f;
    engine::Ref<engine::Image> sprintCooldownPerde;  // the overlay on the sprint button (content)
    engine::Ref<engine::Text> sprintCooldownText;
    int lastSprintCdValue = -1;                                // the whole seconds last written to the text
    engine::Ref<KosuBuyuEfektiKontrol> kosuBuyuEfektiKontrol;  // the sprint particles (content)

    // Jump phases (the second jump's flags are only ever cleared).
    bool ilkZiplamaYapilsinMi = false;    // a jump is under way
    bool ilkZiplamaYapiliyorMu = false;   // its jump phase runs
    bool ilkZiplamaYukseliyorMu = false;  // rising (the movement gives the impulse)
    bool ilkZiplamaDusuyorMu = false;     // descending after the jump phase
    bool ilkZiplamaAktifMi = false;       // active until grounded outside the jump state
    bool ikinciZiplamaYapilsinMi = false, ikinciZiplamaYapiliyorMu = false, ikinciZiplamaYukseliyorMu = false;
    bool ikinciZiplamaDusuyorMu = false, ikinciZiplamaAktifMi = false;
    bool ziplamaSesiCiksinMi = false, ikinciZiplamaSesiCiksinMi = false;  // jump barks due (the voice clears them)
    bool ilkZiplamaYapildiMi = false;                                     // a jump has just ended (for 0.3 s)
    float sayacIlkZiplamaYapildiMi = 0.f, sayacZiplama_1 = 0.f, sayacYukselme_1 = 0.f;
    int ilkZiplamaIsGroundedSayaci = 0;  // frames since the jump began
    float jumpStaminaCost = 5.f;

    // Stored by the stat panel at every attack or defence upgrade; the totals come from the levels.
    float saldiriHasari = 10.f, savunmaPuani = 0.f;

    bool zirhKuresiAktifMi = false;     // the magic shield is up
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
    engine::Ref<engine::Object> suAnkiDusman;      // the current enemy
    bool oyuncuKavgadaMi = false;                  // in combat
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
    engine::Ref<Konusma> agiz;                                     // the hero's voice
    engine::Ref<SkillSecmeEkraniKontrol> skillSecmeEkraniKontrol;  // the spell book
    engine::Ref<SkillBuyuEfektiKontrol> skillBuyuEfektiKontrol;    // the spell effects
    // Authored.
    std::vector<engine::AudioClipPtr> audioClipAdimSesi;           // footsteps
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
    // ---- spells ----
    // The six cast buttons.
    void SpellButtonHeal_OnClick();
    void SpellButtonThunderstorm_OnClick();
    void SpellButtonFireFissure_OnClick();
    void spellButtonIceArrow_OnClick();
    void SpellButtonMeteor_OnClick();
    void SpellButtonFirePhoenix_OnClick();
    void PlaySkillAnimation(const std::string& skillName);
    // The effect moment of the current cast (clip event, fallbacks): raised once per cast.
    void OnSkillEffectSpawn();
    engine::Routine SpawnMeteorIndependent();
    engine::Routine SkillActivationSafety(std::string skillName, float timeout);
    engine::Routine ManualSkillEffectFallback(std::string skillName, float delay);
    engine::Routine TriggerSkillEffectAfterDelay(std::string skillName, int skillSlotIndex);
    // Animation events of the cast clips.
    void OnHealAnimationStart();
    void OnThunderStormAnimationStart();
    void OnFireFissureAnimationStart();
    void OnIceArrowAnimationStart();
    void OnMeteorAnimationStart();
    void OnFirePhoenixAnimationStart();
    void OnHealAnimationEnd();
    void OnThunderStormAnimationEnd();
    void OnFireFissureAnimationEnd();
    void OnIceArrowAnimationEnd();
    void OnMeteorAnimationEnd();
    void OnFirePhoenixAnimationEnd();
    // Routines a clip may start: raise the spell's effect-start flag after `Zaman` seconds.
    void OzelSaldiri_1_EfektBaslasin(float Zaman);
    void OzelSaldiri_3_EfektBaslasin(float Zaman);
    void OzelSaldiri_4_EfektBaslasin(float Zaman);
    void OzelSaldiri_5_EfektBaslasin(float Zaman);
    void OzelSaldiri_6_EfektBaslasin(float Zaman);
    // Notices: each shows its HUD text for a while; callers start them only while it is hidden.
    engine::Routine YetersizMana();
    engine::Routine SkillHazirDegil();
    engine::Routine SkillZatenAktif();
    engine::Routine YetersizStamina();
    void LevelYetersiz(int requiredLevel);
    void UpdateThunderstormCooldownUI();
    // The cast spells' names, and the flag that says the current cast raised its effect (null for
    // another name).
    static bool IsCastSpellName(const std::string& name);
    bool* EffectRaisedFlag(const std::string& name);

    // ---- buffs and the flame sprint ----
    // The three buff buttons: take effect at the press, for mana, without a cast animation.
    void SpellButtonFireSword_OnClick();
    void SpellButtonMagicShield_OnClick();
    void SpellButtonHolyPower();
    // The sprint button pressed; released (which never ends a running sprint).
    void SpellButtonFlameSprintDown();
    void SpellButtonFlameSprintUp();
    void ActivateSprint();
    void DeactivateSprint();
    void SpawnFlameSprintGroundEffect();
    void UpdateSprintActiveUI();
    void UpdateSprintCooldownUI();
    void HideSprintUI();

    // ---- jump, companion call and gathering ----
    // The jump as the jump button starts it: true when it started (stamina paid).
    bool TryStartJump();
    // The HUD's jump button.
    void BtnZipla_OnClick();
    // Places every companion travelling with the hero around him behind a short screen fade.
    void BtnYoldasCagir_OnClick();
    // Seconds one loop of the mining clip takes (2 without one); searched once.
    float GetMiningAnimationDuration();
    // Called by an ore vein that starts its gather, and by any node whose gather stops.
    void StartMining(ResourceNode* node);
    void StopMining();
    // Animation events of the mining clip.
    void OnPickaxeHit();
    void OnMiningAnimationLoopEnd();
    engine::Routine MiningSafetyTimeoutRoutine(engine::Ref<ResourceNode> node);
    void ForceInstantBreakMining(ResourceNode* node);
    // What the hero holds: pickaxe, smith's hammer, or his weapon and shield.
    void SwapToMiningEquipment();
    void SwapToBlacksmithEquipment();
    void SwapToCombatEquipment();
    // The HUD's block button, held and released.
    void BtnKalkanTut_Down();
    void BtnKalkanTut_Up();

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
    void FaceCurrentEnemy();      // snap, yaw only
    bool AimSmoothTurnAtEnemy();  // the smooth turn toward the enemy; false without one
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
    void RunWatchdogs(engine::Animator& anim, float dt, bool inTransition);
    // The camera follows a facing toward an enemy that lies behind it.
    void TurnCameraIfBehind(const engine::Quaternion& facing);
    engine::Routine MeteorPatladiMiFalseYap();
    // Back to idle, or combat idle with a current enemy, over 0.2 of the state's length.
    void CrossFadeToRest(bool allowCombatIdle);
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

    // Spells.
    bool CastPress(int spell);
    bool BusyTestAccepts(int spell, bool& cutSpell);
    void FaceOnAcceptance(int spell, bool cutSpell);
    void TickCooldown(int slot, float dt);
    void TickBuff(int slot, float dt);
    engine::Routine ShowNoticeFor(engine::Ref<engine::Text> notice, float seconds);
    engine::Routine EffectStartAfter(bool OyuncuMekanikleriUI::*flag, bool OyuncuMekanikleriUI::*running, float Zaman);
    SkillSecmeEkraniKontrol* Book();
    SkillBuyuEfektiKontrol* Effects();
    // Lower the buff buttons' click flags half a second after a press.
    engine::Routine FireSword();
    engine::Routine ZirhKuresi();
    engine::Routine BuyuluKanat();
    bool BuffPress(int slot);
    engine::Animation* BlockClipPlayer();
    void EndCastOf(const char* skillName);

    std::vector<engine::Ref<engine::Object>> _activeAttackers;
    engine::Ref<MountController> _mountController;
    engine::Ref<engine::Animation> blockClips_;
    engine::AnimatorStateInfo nextBaseState_;
    const engine::AnimatorController* hashedController_ = nullptr;
    unsigned warned_ = 0;
    // Sources of the critical bonuses, looked up again at most once a frame while missing.
    engine::Ref<StatEkraniKontrol> statScreen_;
    int64_t statScreenLookupFrame_ = -1;
    StatEkraniKontrol* StatScreen();
};
