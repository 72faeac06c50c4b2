// The four-step attack combo: the attack button, the steps' animation events and their per-frame
// dispatch, the flag clearing the combo and the spells share, and the critical-hit rules.
#include "game/player/OyuncuMekanikleriUI.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/Inventory/Inventory.h"
#include "game/TalentSystem/TalentManager.h"
#include "game/player/KameraCevir.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/spells/StatEkraniKontrol.h"

using engine::Animator;
using engine::Log;
using engine::Time;
using engine::Vector3;

// ---- attack button ----

void OyuncuMekanikleriUI::BtnTemelSaldiri_Down() {
    // A press while riding only gets the hero off the mount.
    if (DismountIfMounted()) return;
    // The held flag outlives this press: OnStepAlmostEnd reads it, so a button kept down chains
    // step after step without new presses.
    attackButtonHeld = true;
    BtnTemelSaldiri_OnClick();
}

// Releasing takes back nothing already asked for; a request or chain that stands still plays its
// step.
void OyuncuMekanikleriUI::BtnTemelSaldiri_Up() { attackButtonHeld = false; }

// ---- the attack combo ----

bool& OyuncuMekanikleriUI::Requested(int k) {
    // Returned by reference so the combo code can both test and assign a step's flag by number. A
    // k outside 1 to 3 lands on step 4, so callers keep k within 1 to 4.
    switch (k) {
        case 1:
            return ilkSaldiriYapilsinMi;
        case 2:
            return ikinciSaldiriYapilsinMi;
        case 3:
            return ucuncuSaldiriYapilsinMi;
        default:
            return dorduncuSaldiriYapilsinMi;
    }
}
// OnStepStart raises this flag for one step and lowers it for the other three. The loop in the
// click handler relies on that to find the step to chain from.
bool& OyuncuMekanikleriUI::Playing(int k) {
    switch (k) {
        case 1:
            return ilkSaldiriYapiliyorMu;
        case 2:
            return ikinciSaldiriYapiliyorMu;
        case 3:
            return ucuncuSaldiriYapiliyorMu;
        default:
            return dorduncuSaldiriYapiliyorMu;
    }
}
// A done flag is the combo's short memory: it tells the next press which step to ask for, and
// UpdateComboDispatch drops it after about 0.3 s.
bool& OyuncuMekanikleriUI::Done(int k) {
    switch (k) {
        case 1:
            return ilkSaldiriYapildiMi;
        case 2:
            return ikinciSaldiriYapildiMi;
        case 3:
            return ucuncuSaldiriYapildiMi;
        default:
            return dorduncuSaldiriYapildiMi;
    }
}
bool& OyuncuMekanikleriUI::Slashed(int k) {
    switch (k) {
        case 1:
            return slashEffect_1_Tetiklendi;
        case 2:
            return slashEffect_2_Tetiklendi;
        case 3:
            return slashEffect_3_Tetiklendi;
        default:
            return slashEffect_4_Tetiklendi;
    }
}
// The trigger moves the animator into step k; StepState gives the hash that tells whether it has
// already arrived there.
int OyuncuMekanikleriUI::StepTrigger(int k) const {
    switch (k) {
        case 1:
            return triggerToSaldiri_1;
        case 2:
            return triggerToSaldiri_2;
        case 3:
            return triggerToSaldiri_3;
        default:
            return triggerToSaldiri_4;
    }
}
int OyuncuMekanikleriUI::StepState(int k) const {
    switch (k) {
        case 1:
            return saldiri_1State;
        case 2:
            return saldiri_2State;
        case 3:
            return saldiri_3State;
        default:
            return saldiri_4State;
    }
}

namespace {
// Wraps round, so 1, 2, 3, 4 is followed by 1 again and a held button can loop the combo.
int NextStep(int k) { return k == 4 ? 1 : k + 1; }
}  // namespace

int OyuncuMekanikleriUI::CurrentStateHash() {
    // A button press comes before this frame's update: read the state machine itself.
    if (Animator* anim = ReadyAnimator()) return anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    // Without a ready animator the last state the update stored is the best answer left.
    return currentBaseState.fullPathHash;
}

// Snaps the hero round within this call, unlike AimSmoothTurnAtEnemy, which only sets a target
// rotation. Nothing turns when there is no enemy or both stand on the same point, where no
// direction exists.
void OyuncuMekanikleriUI::FaceCurrentEnemy() {
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return;
    engine::Transform& me = transform();
    Vector3 d = enemy->transform().position() - me.position();
    if (engine::Vec3::SqrMagnitude(d) < 1e-10f) return;
    // Look at the enemy, then keep only the yaw.
    YardimciVektor = engine::Quat::EulerAngles(engine::Quat::LookRotation(d, engine::Vec3::up));
    // Pitch and roll are zeroed so that an enemy standing higher or lower does not tilt the hero.
    me.SetRotation(engine::Quat::Euler(0.f, YardimciVektor.y, 0.f));
}

// Returns whether a new target was set, because StartStep may turn the camera by hedefRotasyon
// only when it is fresh. The height difference is removed before the length test, so an enemy
// straight above counts as having no direction.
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

// A press has one of four results: it is refused, it cuts a spell short, it asks for a step while
// none is playing, or it is queued or chained while one is. The requests made here are carried out
// later by UpdateComboDispatch.
void OyuncuMekanikleriUI::BtnTemelSaldiri_OnClick() {
    const float now = static_cast<float>(Time::time);
    // Drops presses that come too close together. After one at 5.00 s, a press at 5.05 s is
    // ignored and leaves the stored time alone, so one at 5.11 s passes.
    if (now - _lastAttackClickTime < 0.1f) return;
    // Moved even when a check below refuses the press.
    _lastAttackClickTime = now;
    // The button's down handler has already tried the dismount; the R key comes straight here and
    // needs the check as well.
    if (DismountIfMounted() || isMining || isCraftingUIOpen) return;
    const int state = CurrentStateHash();
    if (state == jumpState || state == fallState) return;

    // Without stats the hero counts as alive, so a missing component does not block the attack.
    OyuncuUI* stats = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>();
    const bool dead = stats && stats->olduMu;

    // A press during a spell whose effect is out cuts the rest of its animation short.
    const bool effectOut = skillEffect_Heal_Tetiklendi || skillEffect_ThunderStorm_Tetiklendi ||
                           skillEffect_FireFissure_Tetiklendi || skillEffect_IceArrow_Tetiklendi ||
                           skillEffect_Meteor_Tetiklendi || skillEffect_FirePhoenix_Tetiklendi;
    const bool spellPlaying = ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_YapiliyorMu || ozelSaldiri_3_YapiliyorMu ||
                              ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu || ozelSaldiri_6_YapiliyorMu;
    if (effectOut && spellPlaying && (isGrounded || !dusuyorMu) && !dead && !blokIdleDami) {
        // Must come before the request: a leftover request for either of the first two spells
        // would keep UpdateComboDispatch from starting step 1.
        ClearSpellFlags();
        dorduncuSaldiriYapildiMi = false;
        ilkSaldiriYapilsinMi = true;
        return;
    }
    if (dead || blokIdleDami || (!isGrounded && dusuyorMu)) return;
    // A spell that is asked for but not yet playing wins over the press, and so does a raised
    // block. The press is dropped here, not queued.
    if (ozelSaldiri_1_YapilsinMi || ozelSaldiri_2_YapilsinMi || ozelSaldiri_3_YapilsinMi || ozelSaldiri_4_YapilsinMi ||
        ozelSaldiri_5_YapilsinMi || ozelSaldiri_6_YapilsinMi || bloklasinMi)
        return;
    if (state == castState) return;
    if (Animator* anim = ReadyAnimator(); anim && anim->GetCurrentAnimatorStateInfo(0).IsName("Skill2")) return;

    // Between steps the done flags choose what comes next. With step 1 done 0.2 s ago and step 2
    // not done, the press clears the done flag of step 1 and asks for step 2.
    if (!saldiriYapiliyorMu) {
        // The next step follows a step done less than 0.3 s ago; otherwise the combo starts over.
        const bool d1 = ilkSaldiriYapildiMi, d2 = ikinciSaldiriYapildiMi, d3 = ucuncuSaldiriYapildiMi,
                   d4 = dorduncuSaldiriYapildiMi;
        if (d1 && !d2) {
            // If step 2 is still marked as playing, the press does nothing and the done flag of
            // step 1 stays for a later one.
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
            // By this point a done step 1 implies a done step 2, so this branch comes down to step
            // 3 done and step 4 not.
            if (!dorduncuSaldiriYapiliyorMu) {
                ucuncuSaldiriYapildiMi = false;
                dorduncuSaldiriYapilsinMi = true;
            }
        } else if (d3 && d4 && (d2 || !d1)) {
            // The whole combo is still fresh: nothing to chain.
        } else if (!ilkSaldiriYapiliyorMu) {
            // Reached when no earlier step can be followed, for instance with nothing done or with
            // step 4 alone done. Its flag is dropped so that the new combo starts without it.
            dorduncuSaldiriYapildiMi = false;
            ilkSaldiriYapilsinMi = true;
        }
        return;
    }

    // Before the combo point the press is only remembered. OnStepAlmostEnd turns it into a request
    // for the next step, or OnStepEnd does so if it is still waiting then.
    if (!komboWindowActive) {
        komboTalebiVar = true;  // waits for the combo point
        return;
    }
    // Past the combo point: chain at once into the step after the one playing.
    for (int k = 1; k <= 4 && !komboGecisiVarMi; ++k) {
        if (!Playing(k)) continue;
        // With step 2 playing, next is 3: step 2 stops counting as playing and becomes done, and
        // the trigger of step 3 is set below. With step 4 playing, next is 1.
        const int next = NextStep(k);
        Playing(k) = false;
        Requested(k) = false;
        // The next step is started by the trigger here, not by the per-frame dispatch.
        Requested(next) = false;
        Done(k) = true;
        komboTalebiVar = false;
        // Also ends this loop's work for later presses: until a step starts and clears the flag,
        // they fall through and are queued instead of chaining twice.
        komboGecisiVarMi = true;
        // Back to the first swing: a smooth turn rather than a snap.
        if (k == 4)
            AimSmoothTurnAtEnemy();
        else
            FaceCurrentEnemy();
        SetAnimatorTriggerSafe(StepTrigger(next));
        return;
    }
    // Left for presses that find a chain already under way or no step marked as playing; the wish
    // is kept for the next step event.
    komboTalebiVar = true;
}

// Makes k the one playing step and withdraws requests for the others, so a stale request cannot
// break into it. It also closes the combo window, which stays shut until this step's own
// almost-end event.
void OyuncuMekanikleriUI::OnStepStart(int k) {
    saldiriYapiliyorMu = true;
    for (int i = 1; i <= 4; ++i) {
        Playing(i) = i == k;
        if (i != k) Requested(i) = false;
    }
    komboGecisiVarMi = false;
    komboWindowActive = false;
}

// The combo point of step k. From here a press may chain at once, and a press queued earlier is
// turned into a request.
void OyuncuMekanikleriUI::OnStepAlmostEnd(int k) {
    komboWindowActive = true;
    if (attackButtonHeld && !komboTalebiVar) komboTalebiVar = true;
    // With no wish waiting, the window simply stays open, and a later press takes the direct path
    // in the click handler.
    if (!komboTalebiVar) return;
    Playing(k) = false;
    Requested(k) = false;
    // The per-frame dispatch starts the next step from this request. For k = 4 that is step 1, so
    // the loop closes.
    Requested(NextStep(k)) = true;
    Done(k) = true;
    komboTalebiVar = false;
    komboGecisiVarMi = true;
}

// Either hands over to the next step or closes the combo and returns the hero to a pose that fits
// the movement speed. The early returns leave saldiriYapiliyorMu set, so presses in between are
// treated as part of the running combo.
void OyuncuMekanikleriUI::OnStepEnd(int k) {
    Playing(k) = false;
    Requested(k) = false;
    Slashed(k) = false;
    const int next = NextStep(k);
    if (komboGecisiVarMi) {
        komboWindowActive = false;
        // The request raised at the combo point is still waiting for the dispatch, so neither the
        // attack flag nor the pose may be reset here.
        if (Requested(next)) return;  // the chain goes on
        // A chain was announced but no request for the next step stands, so the flags are dropped
        // and the step ends like an unchained one.
        komboGecisiVarMi = false;
        saldiriYapiliyorMu = false;
        Playing(k) = false;
        if (k == 4)
            Log::Warning(
                "[Animation Event] HATA: komboGecisiVarMi = true ama ilkSaldiriYapilsinMi = false! Zorla "
                "temizleniyor...");
    } else if (komboTalebiVar) {
        // A press was still queued when the step ended. It becomes a request now, in the same form
        // the combo point would have given it.
        Done(k) = true;
        Requested(next) = true;
        komboTalebiVar = false;
        komboGecisiVarMi = true;
        return;
    } else {
        komboWindowActive = false;
    }
    // The combo ends here. With its done flag dropped too, step k can no longer be followed, so a
    // later press does not continue from it.
    saldiriYapiliyorMu = false;
    Done(k) = false;
    // Picks the resting pose by speed: exactly 0 gives an idle, 0.05 a walk and 0.5 a run. The
    // enemy reference decides between the two idles.
    if (speedYedek == 0.f)
        SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
    else if (speedYedek > 0.1f)
        SetAnimatorTriggerSafe(triggerToRun);
    else
        SetAnimatorTriggerSafe(triggerToWalk);
}

// Each of these twelve entry points only adds its step number, so the combo rules live once in the
// three shared handlers.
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

// Runs on each frame while the request for step k stands. The request is cleared together with
// setting the trigger, which keeps one request from firing the trigger repeatedly.
void OyuncuMekanikleriUI::StartStep(Animator& anim, int k) {
    const int state = currentBaseState.fullPathHash;
    if (k == 1) {
        // The first swing turns smoothly, and the camera follows only if there was an enemy to aim
        // at; otherwise hedefRotasyon would be an old target.
        if (AimSmoothTurnAtEnemy()) TurnCameraIfBehind(hedefRotasyon);
        anim.speed = 1.f;
        // If the animator is still in this very state, the request is kept and tried again next
        // frame, until the state has been left.
        if (state != saldiri_1State) {
            SetAnimatorTriggerSafe(triggerToSaldiri_1);
            ilkSaldiriYapilsinMi = false;
        }
        return;
    }
    // Steps 2 to 4 snap to the enemy, who may have moved since the step before.
    FaceCurrentEnemy();
    anim.speed = 1.f;
    if (state != StepState(k)) {
        SetAnimatorTriggerSafe(StepTrigger(k));
        komboGecisiVarMi = false;
        Requested(k) = false;
    }
}

// Does three things per frame, in order: takes the R key as a press, starts at most one requested
// step, and ages one done flag. A request made by the key can therefore start in the same frame.
void OyuncuMekanikleriUI::UpdateComboDispatch() {
    if (engine::Input::GetKeyDown(engine::KeyCode::R) && isGrounded) BtnTemelSaldiri_OnClick();

    Animator* anim = ReadyAnimator();
    // Healing and ThunderStorm requests hold every step back.
    if (anim && !ozelSaldiri_1_YapilsinMi && !ozelSaldiri_2_YapilsinMi) {
        // Copied first because StartStep clears request flags while the choice is being made.
        const bool r1 = ilkSaldiriYapilsinMi, r2 = ikinciSaldiriYapilsinMi, r3 = ucuncuSaldiriYapilsinMi,
                   r4 = dorduncuSaldiriYapilsinMi;
        if (r1 && r4) {
            // Step 1 waits for the end of the combo that asked for it.
            if (r3 && !r2)
                StartStep(*anim, 3);
            else if (!r3)
                StartStep(*anim, 4);
        } else if (r1) {
            // From here on the lowest requested step wins: with steps 1 and 3 both asked for, step
            // 1 starts and step 3 waits.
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
    // With steps 1 and 2 both done, only step 1 is counted; step 2 begins its own 0.3 s after the
    // flag of step 1 has gone.
    int timed = 0;
    for (int k = 1; k <= 4 && !timed; ++k)
        if (Done(k)) timed = k;
    if (!timed) return;
    for (int k = 1; k <= 4; ++k)
        if (k != timed) *counters[k - 1] = 0.f;
    float& c = *counters[timed - 1];
    c += Time::deltaTime;
    // At 0.125 s per frame the count runs 0.125, 0.25, 0.375, so the flag falls on the third frame
    // and a press after that no longer chains from this step.
    if (c > 0.3f) {
        Done(timed) = false;
        c = 0.f;
    }
}

// ---- clearing ----

void OyuncuMekanikleriUI::ClearSpellFlags() {
    // Clears all that a spell leaves behind: requests, playing flags, effect marks and the active
    // name. Callers that still need the name or the effect marks must read them first, as
    // HandleAnimationStateRescue does.
    ozelSaldiri_1_YapilsinMi = ozelSaldiri_2_YapilsinMi = ozelSaldiri_3_YapilsinMi = false;
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_5_YapilsinMi = ozelSaldiri_6_YapilsinMi = false;
    ozelSaldiri_1_YapiliyorMu = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_3_YapiliyorMu = false;
    ozelSaldiri_4_YapiliyorMu = ozelSaldiri_5_YapiliyorMu = ozelSaldiri_6_YapiliyorMu = false;
    ozelSaldiri_2_AnimasyonOynuyorMu = false;
    skillEffect_Heal_Tetiklendi = skillEffect_ThunderStorm_Tetiklendi = skillEffect_FireFissure_Tetiklendi = false;
    skillEffect_IceArrow_Tetiklendi = skillEffect_Meteor_Tetiklendi = skillEffect_FirePhoenix_Tetiklendi = false;
    currentActiveSkillName.clear();
}

// Clears the spell half alone, so a running combo keeps its state.
void OyuncuMekanikleriUI::SkillFlagleriniTemizle() { ClearSpellFlags(); }

// Clears the combo and the spells without conditions, the slash marks included. The done flags are
// left to run out in UpdateComboDispatch.
void OyuncuMekanikleriUI::SaldiriFlagleriniTemizle() {
    saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = komboWindowActive = false;
    for (int k = 1; k <= 4; ++k) Playing(k) = Requested(k) = Slashed(k) = false;
    ClearSpellFlags();
}

void OyuncuMekanikleriUI::ResetAllAttackFlags() {
    // Milder than SaldiriFlagleriniTemizle: slash marks and komboGecisiVarMi stay, and the spell
    // flags go only when the last trigger is at least 11 frames old. At 10 frames they are kept.
    saldiriYapiliyorMu = komboWindowActive = komboTalebiVar = false;
    for (int k = 1; k <= 4; ++k) Playing(k) = Requested(k) = false;
    // A spell whose trigger was set just now is left alone.
    if (framesSinceLastTrigger >= 11) ClearSpellFlags();
}

// ---- critical hits ----

namespace {
// Gives null when there is no game manager or it has no inventory; the critical-hit sums then
// leave equipment out.
Inventory* GameInventory() {
    GameManager* gm = GameManager::Instance.Get();
    return gm ? gm->inventory.Get() : nullptr;
}
}  // namespace

StatEkraniKontrol* OyuncuMekanikleriUI::StatScreen() {
    // Searches at most once per frame while the screen is missing. The frame is noted before the
    // search, so a failed one is not repeated by the next caller in that frame.
    if (!statScreen_ && statScreenLookupFrame_ != Time::frameCount) {
        statScreenLookupFrame_ = Time::frameCount;
        statScreen_ = engine::Runtime::Get().FindObjectOfType<StatEkraniKontrol>(true);
    }
    return statScreen_.Get();
}

// Adds up percentage points from the base value, equipment, talents and the stat screen. A source
// that is missing adds nothing.
float OyuncuMekanikleriUI::GetTotalCriticalChance() {
    float chance = baseCriticalChance;
    if (Inventory* inv = GameInventory()) chance += inv->GetBonusCriticalChanceFromEquipments();
    if (TalentManager* talents = TalentManager::Instance.Get())
        chance += talents->GetTotalStatBonus(StatType::CriticalChance);
    // Level 1 is the starting level and adds nothing; level 6 adds 0.2 * 5 = 1 point.
    if (StatEkraniKontrol* stats = StatScreen()) chance += 0.2f * static_cast<float>(stats->criticalChanceLeveli - 1);
    return std::min(chance, 100.f);
}

float OyuncuMekanikleriUI::GetTotalCriticalDamageMultiplier() {
    // A stored factor of 2 or more can only be corrupt.
    if (criticalDamageMultiplier >= 2.f) criticalDamageMultiplier = 1.5f;
    // The limit above applies to the stored base alone; with the bonuses added the result may well
    // pass 2.
    float factor = criticalDamageMultiplier;
    // Equipment and talents give percentages while the factor is a plain multiplier: a bonus of 20
    // turns 1.5 into 1.7.
    if (Inventory* inv = GameInventory()) factor += inv->GetBonusCriticalDamageFromEquipments() / 100.f;
    if (TalentManager* talents = TalentManager::Instance.Get())
        factor += talents->GetTotalStatBonus(StatType::CriticalDamage) / 100.f;
    // Here a level is worth 0.01, so level 11 adds 0.1 to the factor.
    if (StatEkraniKontrol* stats = StatScreen()) factor += 0.01f * static_cast<float>(stats->criticalDamageLeveli - 1);
    return factor;
}

// Rolls anew on each call, so one hit should ask once and keep the answer. At a chance of 25 a
// roll of 24.9 is critical and 25 is not; at 0 no roll can be.
bool OyuncuMekanikleriUI::RollCriticalStrike() { return engine::Random::Range(0.f, 100.f) < GetTotalCriticalChance(); }
