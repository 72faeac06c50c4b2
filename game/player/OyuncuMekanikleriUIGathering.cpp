// The actions that are neither attacks nor spells: the HUD's jump button, the companion call
// behind a short screen fade, and the gathering poses (the pickaxe loop on an ore vein with its
// time-out, the smith's hammer while a crafting window is open).
#include <cctype>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/SkinnedMeshChanger.h"
#include "game/Professions/MiningVein.h"
#include "game/Professions/ResourceNode.h"
#include "game/player/OyuncuHareket.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"
#include "game/world/Yoldas.h"

using engine::Animator;
using engine::Log;
using engine::Vector3;
using M = OyuncuMekanikleriUI;

// ---- jump button ----

void M::BtnZipla_OnClick() {
    // TryStartJump does not look at mining or crafting itself, so each of its callers has to; the
    // Space key does the same in UpdateJumpPhases.
    if (isMining || isCraftingUIOpen) return;
    const bool spellAsked = ozelSaldiri_1_YapilsinMi || ozelSaldiri_2_YapilsinMi || ozelSaldiri_3_YapilsinMi ||
                            ozelSaldiri_4_YapilsinMi || ozelSaldiri_5_YapilsinMi || ozelSaldiri_6_YapilsinMi;
    // TryStartJump repeats these tests, but they are needed here first: the lines below change the
    // movement's jump factor even for a press that is then refused.
    if (spellAsked || IsSpellRunning() || castAnimasyonuOynuyorMu || saldiriYapiliyorMu) return;
    // A press in the middle of a blend stops the jump's speed factor; the checks below refuse it.
    if (Animator* anim = ReadyAnimator();
        anim && CurrentStateHash() != jumpState && anim->GetAnimatorTransitionInfo(0).normalizedTime != 0.f)
        if (OyuncuHareket* movement = oyuncuHareket ? oyuncuHareket.Get() : GetComponent<OyuncuHareket>())
            movement->ziplamaHizi = 0.f;
    // Takes the stamina and raises the jump flags when it accepts; on a refusal the factor stays
    // as it is.
    if (!TryStartJump()) return;
    // Puts back the full factor, which an earlier press during a blend may have set to 0.
    if (OyuncuHareket* movement = oyuncuHareket ? oyuncuHareket.Get() : GetComponent<OyuncuHareket>())
        movement->ziplamaHizi = 1.f;
}

// ---- companion call ----


void M::BtnYoldasCagir_OnClick() {
    // Moves the companions travelling with the hero to places around him while the screen darkens.
    // If none is travelling, a notice is shown instead and nothing moves.
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    bool anyTravelling = false;
    for (const auto& slot : yoldaslar)
        if (const Yoldas* y = slot.Get(); y && y->oyuncuylaBirlikteMi) anyTravelling = true;
    if (!anyTravelling) {
        if (hud)
            if (engine::Text* text = hud->AktifYoldasYokText.Get()) text->SetEnabled(true);
        return;
    }
    // The fade image doubles as the lock: while it is enabled, further calls are ignored. Without
    // a HUD there is no image and thus no lock.
    engine::Image* fade = hud ? hud->EkranKararmasi.Get() : nullptr;
    if (fade && fade->enabled()) return;  // a call is still showing

    const Vector3 here = myTransform ? myTransform->position() : transform().position();
    for (const auto& slot : yoldaslar) {
        Yoldas* y = slot.Get();
        // The ID picks the companion's place around the hero, so one outside 1 to 5 is skipped
        // before SlotOffset is asked.
        if (!y || !y->oyuncuylaBirlikteMi || y->yoldasID < 1 || y->yoldasID > 5) continue;
        y->MoveTo(here + Yoldas::SlotOffset(y->yoldasID));
    }
    if (hud)
        if (engine::AudioSource* source = hud->GetComponent<engine::AudioSource>()) {
            source->clip = nullptr;
            source->clip = YoldasCagirClip;
            source->Play();
        }
    // Raised even when no image was found; the sound and the image are optional, the move above is
    // not.
    ekranKararmasiAktifMi = true;
    if (fade) fade->SetEnabled(true);
}

// ---- mining ----

float M::GetMiningAnimationDuration() {
    // A positive cached value means the search has been done. A clip of length 0 would not count
    // as cached and would be looked up again.
    if (cachedMiningAnimDuration > 0.f) return cachedMiningAnimDuration;
    float duration = 2.f;
    // Falls back to searching the children, so the length can be read before the animator
    // reference is set.
    Animator* anim = animatorOyuncu ? animatorOyuncu.Get() : GetComponentInChildren<Animator>(true);
    if (!anim || !anim->hasController()) {
        Log::Warning("[OyuncuMekanikleriUI] Mining animasyon süresi bulunamadı, varsayılan 2 saniye kullanılıyor.");
    } else {
        for (const engine::AnimationClipInfo& clip : anim->animationClips()) {
            std::string lower = clip.name;
            // tolower is defined only for unsigned char values and EOF, so a negative char from a
            // non-ASCII name must be cast first.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Both words are needed, since "mining" does not contain "mine". The first match wins:
            // "Mining_Loop" is lowered to "mining_loop" and ends the search.
            if (lower.find("mining") != std::string::npos || lower.find("mine") != std::string::npos) {
                duration = clip.length;
                break;
            }
        }
    }
    // The fallback is kept too: a controller without the clip is not searched again.
    cachedMiningAnimDuration = duration;
    return duration;
}

void M::StartMining(ResourceNode* node) {
    // Refused before any state changes, so a mounted hero keeps his gear and no timeout is
    // started.
    if (IsMountingOrMounted()) {
        if (WarningUI* toast = WarningUI::Instance.Get())
            toast->ShowError(VyLocalization::GetOr("UI_Warn_Mounted", "You are mounted!"));
        return;
    }
    currentMiningNode = node;
    isMining = true;
    miningLoopCount = 0;
    // The previous timeout has to go first, or it would run on beside the new one with its handle
    // lost.
    StopCoroutine(miningSafetyRoutine);
    // Holds the node by reference handle, since it may be gone by the time the wait is over.
    miningSafetyRoutine = StartCoroutine(MiningSafetyTimeoutRoutine(engine::Ref<ResourceNode>(node)));
    SwapToMiningEquipment();
    // Without a ready animator the mining still counts as started; no loop events come from it
    // then, and the timeout ends it.
    if (Animator* anim = ReadyAnimator()) {
        anim->speed = 1.f;
        anim->SetTrigger(triggerToMining);
    }
}

void M::OnPickaxeHit() {
    // The cast gives null both for a missing node and for a node of another kind, so one test
    // covers the two. Hits do not count towards the loops; OnMiningAnimationLoopEnd does that.
    if (auto* vein = dynamic_cast<MiningVein*>(currentMiningNode.Get()))
        vein->OnPickaxeHit();
    else
        Log::Warning("[Animation Event] currentMiningNode null veya MiningVein değil!");
}

void M::OnMiningAnimationLoopEnd() {
    ++miningLoopCount;
    // With three loops required, the first two calls return here and the third completes the
    // mining.
    if (miningLoopCount < requiredMiningLoops) return;
    isMining = false;
    // The timeout is cancelled before the node is told, so it cannot finish the same node a second
    // time.
    StopCoroutine(miningSafetyRoutine);
    // Forgotten before the node hears of it: the node's stop calls StopMining, which must find
    // the mining over.
    if (ResourceNode* node = currentMiningNode.Get()) {
        currentMiningNode.Reset();
        node->OnMiningComplete();
    } else {
        Log::Warning("[Animation Event] currentMiningNode null! Ore toplanamadı.");
    }
    miningLoopCount = 0;
    SwapToCombatEquipment();
    // The mining is complete, so with an enemy at hand the hero goes to the combat idle;
    // StopMining passes false instead.
    CrossFadeToRest(true);
}

engine::Routine M::MiningSafetyTimeoutRoutine(engine::Ref<ResourceNode> node) {
    // The wait runs from StartMining, whatever the number of loops, so mining that takes longer
    // than 5 s is broken off and completed by force.
    co_await engine::WaitForSeconds(5.f);
    // A later mining of another node is never broken by an older routine.
    if (!isMining || !node || currentMiningNode.Key() != node.Key()) co_return;
    Log::Warning("[MiningSafety] Mining işlemi 5 saniye içinde tamamlanmadı, zorla bitiriliyor!");
    ForceInstantBreakMining(node.Get());
}

void M::ForceInstantBreakMining(ResourceNode* node) {
    if (auto* vein = dynamic_cast<MiningVein*>(node)) vein->ForceInstantShatter();
    // Lowered before OnMiningComplete below, so that a StopMining called from the node returns at
    // its first check.
    isMining = false;
    miningLoopCount = 0;
    // This may run inside the safety routine itself: forget it without stopping the caller.
    miningSafetyRoutine = engine::RoutineHandle();
    // Forgets the node only if it is the one being broken; another node's mining reference is
    // kept.
    if (currentMiningNode.Get() == node) currentMiningNode.Reset();
    if (node) node->OnMiningComplete();
    SwapToCombatEquipment();
    if (Animator* anim = ReadyAnimator()) {
        // A mining trigger not yet consumed would send the hero back into the pickaxe pose after
        // the crossfade.
        anim->ResetTrigger(triggerToMining);
        if (!IsMountingOrMounted()) CrossFadeToRest(true);
        anim->speed = 1.f;
    }
}

// Breaks the mining off without telling the node it was completed. Calling it when no mining is
// running does nothing, which is what makes the node's own call harmless.
void M::StopMining() {
    if (!isMining) return;
    isMining = false;
    currentMiningNode.Reset();
    miningLoopCount = 0;
    StopCoroutine(miningSafetyRoutine);
    SwapToCombatEquipment();
    if (Animator* anim = ReadyAnimator()) {
        anim->ResetTrigger(triggerToMining);
        // A rider keeps the mounted pose; the others go to the plain idle, even with an enemy
        // near.
        if (!IsMountingOrMounted()) CrossFadeToRest(false);
        anim->speed = 1.f;
    }
}

void M::CrossFadeToRest(bool allowCombatIdle) {
    Animator* anim = ReadyAnimator();
    if (!anim) return;
    // The combat idle needs both the caller's consent and a current enemy. The blend takes 0.2.
    anim->CrossFade(allowCombatIdle && suAnkiDusman ? combatidleState : idleState, 0.2f);
}

// ---- what the hero holds ----

namespace {
// Shared by both tool swaps: a missing mesh changer costs a warning, and the tool is still shown.
void HideCombatGear(SkinnedMeshChanger* changer) {
    if (changer)
        changer->HideCombatEquipment();
    else
        Log::Warning("[OyuncuMekanikleriUI] skinnedMeshChanger referansı atanmamış!");
}
}  // namespace

// Tool and gear are handled separately, so a missing pickaxe does not keep the combat gear in the
// hero's hands. SwapToCombatEquipment undoes both.
void M::SwapToMiningEquipment() {
    if (engine::Object* pickaxe = miningPickaxe.Get())
        pickaxe->SetActive(true);
    else
        Log::Warning("[OyuncuMekanikleriUI] miningPickaxe referansı atanmamış!");
    HideCombatGear(skinnedMeshChanger.Get());
}

void M::SwapToBlacksmithEquipment() {
    if (engine::Object* hammer = craftingHammer.Get()) {
        hammer->SetActive(true);
        Log::Info("[OyuncuMekanikleriUI] Çekiç aktif edildi");
    } else {
        Log::Warning("[OyuncuMekanikleriUI] craftingHammer referansı atanmamış!");
    }
    HideCombatGear(skinnedMeshChanger.Get());
}

// Puts away both tools whichever was out, so the end of mining and the end of smithing can share
// it.
void M::SwapToCombatEquipment() {
    if (engine::Object* pickaxe = miningPickaxe.Get()) pickaxe->SetActive(false);
    if (engine::Object* hammer = craftingHammer.Get()) hammer->SetActive(false);
    if (SkinnedMeshChanger* changer = skinnedMeshChanger.Get())
        changer->ShowCombatEquipment();
    else
        Log::Warning("[OyuncuMekanikleriUI] skinnedMeshChanger referansı atanmamış!");
}
