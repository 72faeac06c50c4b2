// The watchdogs and the rescue that free the hero from stuck flags and transitions, and the poses
// that last longer than a press: the keyboard jump's phases, the block pose on the model's clip
// player and the death pose.
#include "game/player/OyuncuMekanikleriUI.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/InterfaceRealm.h"

using engine::Animator;
using engine::Log;
using engine::Time;

// ---- watchdogs ----

void OyuncuMekanikleriUI::RunWatchdogs(Animator& anim, float dt, bool inTransition) {
    const int state = currentBaseState.fullPathHash;
    const int next = nextBaseState_.fullPathHash;
    // Taken before the idle part may clear the flags; the transition part below asks IsBusy()
    // again so that it sees the result of such a reset.
    const bool busy = IsBusy();

    // 3. Idle watchdog: flags that outlive their animation are cleared once the hero has stood
    // idle for a while.
    const bool idle = state == idleState || state == combatidleState || next == idleState || next == combatidleState;
    if (idle) {
        // Also counts while blending into an idle, since the next state is looked at too.
        idleStateSafetyTimer += dt;
        if (!inTransition) anim.speed = 1.f;
        // Starts the idle clip again from the beginning when it is almost played out and nothing
        // else is going on, so the hero does not freeze on its last frame.
        if (currentBaseState.normalizedTime >= 0.98f && !inTransition && !busy && idleStateSafetyTimer > 0.5f)
            anim.Play(state, 0, 0.f);
        // Two delays add up: half a second of idling, then more than one second with a flag still
        // up. Flags set from the start are thus cleared after roughly 1.5 s.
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
        // Any other state starts the half second over, so short visits to idle between actions do
        // not add up.
        idleStateSafetyTimer = 0.f;
    }

    // 4. Transition watchdog.
    if (inTransition) {
        transitionSafetyTimer += dt;
        // A long blend alone is not enough: a flag must be up, or the idle timer past 1 s.
        // Otherwise the blend is left to finish.
        if (transitionSafetyTimer > 2.f && (IsBusy() || idleStateSafetyTimer > 1.f)) {
            Log::Warning("[Animation Watchdog] Animator stuck in transition for > 2s. Force jumping to Idle.");
            // Played directly, not through a trigger, because a trigger would have to wait for the
            // very transition that is stuck.
            anim.Play(idleState, 0, 0.f);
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
        // The hit flag follows the state: outside the hit state it is lowered on each run, so a
        // hit that was cut short cannot leave it up.
        hitAnimasyonuOynuyorMu = false;
    }
}

// ---- rescue ----

void OyuncuMekanikleriUI::HandleAnimationStateRescue() {
    Animator* anim = ReadyAnimator();
    if (!anim) return;
    // A trigger needs some frames to reach the animator. Until 15 have passed, or while a blend
    // runs, an idle state does not yet prove that the animation was lost.
    if (framesSinceLastTrigger < 15 || anim->IsInTransition(0)) return;
    const int state = anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    if (state != idleState && state != combatidleState) return;
    // The hero stands idle although a spell claims to be playing, so its end event will not come.
    // The second spell is judged by its animation flag instead of its playing flag.
    if (ozelSaldiri_1_YapiliyorMu || ozelSaldiri_2_AnimasyonOynuyorMu || ozelSaldiri_3_YapiliyorMu ||
        ozelSaldiri_4_YapiliyorMu || ozelSaldiri_5_YapiliyorMu || ozelSaldiri_6_YapiliyorMu) {
        const std::string n = currentActiveSkillName;
        // The pointer is null for a name with no effect flag, and then nothing is forced. A flag
        // already up means the effect has come out and must not be repeated.
        if (const bool* raised = EffectRaisedFlag(n); raised && !*raised) {
            Log::Warning("[AnimationRescue] " + n +
                         " için Animation Event eksik! Karakter Idle'a döndü, efekt zorla tetikleniyor.");
            // Has to run before ClearSpellFlags, which empties the active skill name and lowers
            // the effect marks.
            OnSkillEffectSpawn();
        }
        ClearSpellFlags();
        castAnimasyonuOynuyorMu = false;
    }
    // Restarts the movement animation of a hero who moves while posed idle. A speed of 0.105 gives
    // the walk, 0.3 the run, and at 0.1 or less the idle stays.
    if (speedYedek > 0.1f && isGrounded && !saldiriYapiliyorMu && !isMining && !isCraftingUIOpen)
        SetAnimatorTriggerSafe(speedYedek > 0.11f ? triggerToRun : triggerToWalk);
}

void OyuncuMekanikleriUI::OnFootstep() {
    OyuncuUI* stats = oyuncuUI.Get();
    if (stats && stats->olduMu) return;
    // A missing controller counts as standing on the ground, so the steps are still heard.
    if (characterController && !characterController->isGrounded()) return;
    engine::AudioSource* source = audioSource.Get();
    if (!source || audioClipAdimSesi.empty() || !audioClipAdimSesi[0]) return;
    source->PlayOneShot(audioClipAdimSesi[0]);
}

// ---- jump (step 21) ----

bool OyuncuMekanikleriUI::TryStartJump() {
    // Shared by the HUD button and the Space key. All checks come before the stamina is taken, so
    // a refused jump costs nothing.
    const bool spell = IsSpellRunning() || ozelSaldiri_1_YapilsinMi || ozelSaldiri_2_YapilsinMi ||
                       ozelSaldiri_3_YapilsinMi || ozelSaldiri_4_YapilsinMi || ozelSaldiri_5_YapilsinMi ||
                       ozelSaldiri_6_YapilsinMi;
    // Any phase of the first or second jump blocks a new one, falling included.
    const bool jumpActive = ilkZiplamaYapiliyorMu || ilkZiplamaYukseliyorMu || ilkZiplamaDusuyorMu ||
                            ilkZiplamaAktifMi || ikinciZiplamaYapilsinMi || ikinciZiplamaYapiliyorMu ||
                            ikinciZiplamaYukseliyorMu || ikinciZiplamaDusuyorMu || ikinciZiplamaAktifMi;
    if (spell || castAnimasyonuOynuyorMu || saldiriYapiliyorMu || jumpActive || ilkZiplamaYapilsinMi) return false;
    Animator* anim = ReadyAnimator();
    const int state = CurrentStateHash();
    const bool standing = state == idleState || state == combatidleState || state == walkState || state == runState;
    // A rider may jump from any animator state, others only from a standing or moving one. Both
    // need ground under them and no blend in progress.
    if (!(standing || IsMountingOrMounted()) || !isGrounded || (anim && anim->IsInTransition(0))) return false;
    OyuncuUI* stats = oyuncuUI.Get();
    if (!stats) return false;
    // Stamina equal to the cost is enough: 10 against a cost of 10 jumps and leaves 0.
    if (stats->OyuncuStaminasi < jumpStaminaCost) {
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        engine::Text* warning = hud ? hud->yetersizStaminaText.Get() : nullptr;
        // While the warning is on screen no second routine is started, so repeated presses do not
        // stack them.
        if (!warning || !warning->enabled()) StartCoroutine(YetersizStamina());
        return false;
    }
    stats->OyuncuStaminasi -= jumpStaminaCost;
    sayacIlkZiplamaYapildiMi = 0.f;
    ilkZiplamaYapildiMi = false;
    // The first flag is the request UpdateJumpPhases works on in the following frames; the second
    // jump's flags below are cleared so that no older phase runs along.
    ilkZiplamaYapilsinMi = ilkZiplamaAktifMi = ziplamaSesiCiksinMi = ilkZiplamaYukseliyorMu = true;
    ikinciZiplamaYapilsinMi = ikinciZiplamaYapiliyorMu = ikinciZiplamaYukseliyorMu = false;
    ikinciZiplamaDusuyorMu = ikinciZiplamaAktifMi = false;
    return true;
}

void OyuncuMekanikleriUI::UpdateJumpPhases() {
    const float dt = Time::deltaTime;
    if (ilkZiplamaYapilsinMi) {
        // The navigation agent is switched off for the jump. This stands above the early return,
        // so it happens even for a dead or attacking hero.
        if (engine::NavMeshAgent* agent = OyuncuNavMeshAgentYardimci.Get()) {
            agent->SetEnabled(false);
            agent->gameObject()->SetActive(false);
        }
        // Counts frames since the jump was asked for. The tests for 6 or more below use it so that
        // the ground still under the hero at take-off is not taken for a landing.
        ++ilkZiplamaIsGroundedSayaci;
    }
    OyuncuUI* stats = oyuncuUI.Get();
    // While an attack is playing the jump timers stand still and go on afterwards.
    if ((stats && stats->olduMu) || saldiriYapiliyorMu) return;

    // For 0.3 s after a jump ends this flag stays up, and the take-off branch below is skipped
    // meanwhile.
    if (ilkZiplamaYapildiMi) {
        sayacIlkZiplamaYapildiMi += dt;
        if (sayacIlkZiplamaYapildiMi > 0.3f) {
            sayacIlkZiplamaYapildiMi = 0.f;
            ilkZiplamaYapildiMi = false;
        }
    }
    // A paused game has a time scale of 0, so Space does nothing then.
    if (Time::timeScale > 0.f && engine::Input::GetKeyDown(engine::KeyCode::Space) && !isMining && !isCraftingUIOpen)
        TryStartJump();

    Animator* anim = ReadyAnimator();
    const int state = currentBaseState.fullPathHash;
    if (ilkZiplamaYapilsinMi) {
        if (anim) anim->speed = 1.f;
        if (state != jumpMuthisState && state != fallState && !ilkZiplamaDusuyorMu && !ilkZiplamaYapildiMi) {
            // Leftover combo flags are dropped at take-off, so no step goes on from them in the
            // air.
            saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = false;
            ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu =
                false;
            // Set again each frame until the animator is in the jump state. A rider gets no
            // trigger but passes through the same timers.
            if (state != jumpState && !IsMountingOrMounted()) SetAnimatorTriggerSafe(triggerToJump);
        }
        ilkZiplamaYapiliyorMu = true;
        sayacZiplama_1 += dt;
        const bool leftJumpState = isGrounded && state == jumpState && currentBaseState.normalizedTime > 0.f &&
                                   ilkZiplamaIsGroundedSayaci >= 6;
        // The jump phase ends when the hero is back on the ground in the jump state, or after 1.4
        // s at the latest, in case that is never seen.
        if (sayacZiplama_1 > 1.4f || leftJumpState) {
            ilkZiplamaYapildiMi = ilkZiplamaDusuyorMu = true;
            ilkZiplamaYapilsinMi = ilkZiplamaYapiliyorMu = false;
            ilkZiplamaIsGroundedSayaci = 0;
            sayacZiplama_1 = 0.f;
        }
    }
    if (isGrounded) {
        // The animator may still show the jump while the hero is grounded, at take-off or just
        // after landing, so the active flag waits for that state to end.
        if (state != jumpState) ilkZiplamaAktifMi = false;
        ikinciZiplamaYapilsinMi = ikinciZiplamaYapiliyorMu = ikinciZiplamaYukseliyorMu = false;
        ikinciZiplamaDusuyorMu = ikinciZiplamaAktifMi = false;
    }
    if (ilkZiplamaYukseliyorMu) {
        sayacYukselme_1 += dt;
        // The rise is timed, not measured: it counts as over after 0.35 s, whatever the height
        // reached.
        if (sayacYukselme_1 > 0.35f) {
            ilkZiplamaYukseliyorMu = false;
            sayacYukselme_1 = 0.f;
        }
    }
    if (isGrounded) {
        ilkZiplamaDusuyorMu = false;
        // A second way out, for a landing seen in the fall state. It drops the request without
        // starting the 0.3 s pause that the timed end sets.
        if ((state == jumpState || state == fallState) && ilkZiplamaIsGroundedSayaci >= 6) {
            ilkZiplamaYapilsinMi = ilkZiplamaYapiliyorMu = false;
            sayacZiplama_1 = 0.f;
            ilkZiplamaIsGroundedSayaci = 0;
        }
    }
}

// ---- block pose (step 22) ----

engine::Animation* OyuncuMekanikleriUI::BlockClipPlayer() {
    // The clip player is looked up on first use and kept; while none is found, each call searches
    // again.
    if (!blockClips_) blockClips_ = GetComponentInChildren<engine::Animation>(true);
    return blockClips_.Get();
}

void OyuncuMekanikleriUI::BtnKalkanTut_Down() {
    bloklasinMi = true;
    // Reported to the touch controls as well, because UpdateBlockPose reads the release from
    // there.
    engine::TouchControls::PressButton("btnKalkanTut");
}

// Leaves bloklasinMi alone: UpdateBlockPose clears it when it sees the release, and does the
// timing there.
void OyuncuMekanikleriUI::BtnKalkanTut_Up() { engine::TouchControls::ReleaseButton("btnKalkanTut"); }

void OyuncuMekanikleriUI::UpdateBlockPose() {
    OyuncuUI* stats = oyuncuUI.Get();
    // Death or a jump under way freezes the block where it is; its counters go on once neither
    // holds.
    if ((stats && stats->olduMu) || ilkZiplamaYapilsinMi) return;
    const float dt = Time::deltaTime;
    engine::Animation* clips = BlockClipPlayer();
    engine::AnimationState* block = clips ? clips->GetState("block") : nullptr;
    // The keyboard's F holds the block like the HUD's button.
    if (engine::Input::GetKeyDown(engine::KeyCode::F)) bloklasinMi = true;

    if (bloklasinMi) {
        // Raising takes just over 0.3 s, whether or not a "block" clip exists, since the counter
        // and not the clip decides.
        if (!blokIdleDami) {
            // Raising: the clip plays forward until the held pose takes over.
            if (!blokluyorMuydu && block) {
                block->speed = 1.f;
                clips->Play("block");
            }
            sayacBloklama += dt;
            // Remembers how long the shield has been rising, so that an early release can lower it
            // in the same time.
            sayacBloklamaYardimci = sayacBloklama;
            if (sayacBloklama > 0.3f) {
                sayacBloklama = 0.f;
                blokIdleDami = true;
            }
        }
        blokluyorMuydu = true;
        if (engine::Input::GetKeyUp(engine::KeyCode::F) || engine::TouchControls::GetButtonUp("btnKalkanTut")) {
            // Released from the held pose, or while still raising (the raise counter runs then).
            if (blokIdleDami) sayacBloklama = 0.f;
            bloklasinMi = false;
            blokIdleDami = false;
        }
    } else if (blokluyorMuydu) {
        // A zero raise counter marks a release from the held pose; a value above zero means the
        // shield was still on its way up.
        const bool fromHeldPose = sayacBloklama == 0.f;
        sayacKalkanIdle = 0.f;
        if (block) {
            // Lowering is the raising clip played backwards.
            block->speed = -1.f;
            if (!clips->IsPlaying("block")) clips->Play("block");
        }
        sayacBloklama2 += dt;
        // Released after 0.2 s of raising, the shield is lowered for just over 0.2 s; from the
        // held pose it takes just over 0.45 s.
        if (fromHeldPose ? sayacBloklama2 > 0.45f : sayacBloklama2 > sayacBloklamaYardimci) {
            if (clips) clips->Stop("block");
            sayacBloklama2 = sayacBloklama = sayacBloklamaYardimci = 0.f;
            // Clearing blokluyorMuydu ends the lowering and lets the next block start its clip
            // from the raise again.
            blokluyorMuydu = blokIdleDami = false;
        }
    }

    if (blokIdleDami) {
        if (clips && block) {
            clips->Play("block");
            // The held pose sways by creeping back and forth: at a speed of 0.01 for 0.1 s, the
            // clip moves about 0.001 s before the direction flips.
            block->speed = kalkanIdleYardimci ? -0.01f : 0.01f;
        }
        sayacKalkanIdle += dt;
        if (sayacKalkanIdle > 0.1f) {
            sayacKalkanIdle = 0.f;
            kalkanIdleYardimci = !kalkanIdleYardimci;
        }
    }
}

// ---- death pose (step 23) ----

void OyuncuMekanikleriUI::UpdateDeathPose() {
    OyuncuUI* stats = oyuncuUI.Get();
    // Once yereYigildiMi is up this returns at once, so the frozen pose is not started again.
    if (!stats || !stats->olduMu || yereYigildiMi) return;
    Animator* anim = ReadyAnimator();
    if (anim) {
        // Asked for on each frame until the body is down, so another state entered meanwhile does
        // not last.
        anim->Play("DEATH");
        anim->speed = 1.f;
    }
    // Counts without an animator too, so yereYigildiMi is still reached after 4.6 s.
    olmeSayaci += Time::deltaTime;
    if (olmeSayaci > 4.6f) {
        // The body stays on the ground until the respawn starts the state machine again.
        if (anim) anim->speed = 0.f;
        // Back to 0 so that a later death gets its full 4.6 s.
        olmeSayaci = 0.f;
        yereYigildiMi = true;
    }
}
