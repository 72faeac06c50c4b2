// The six cast spells: their buttons with the checks in order and one notice per refusal, the
// cast animation a request starts, the one effect event of each cast with the timers that make
// sure it comes, the cast clips' events, the ten cooldown overlays and the buff timers.
#include "game/player/OyuncuMekanikleriUI.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/KameraCevir.h"
#include "game/player/Konusma.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/spells/SkillBuyuEfektiKontrol.h"
#include "game/spells/SkillEvents.h"
#include "game/spells/SkillSecmeEkraniKontrol.h"

using engine::Animator;
using engine::Log;
using engine::Quaternion;
using engine::Time;
using engine::Vector3;
using M = OyuncuMekanikleriUI;

namespace {

// The six cast spells by index (their slot in the spell book and on the HUD).
struct CastSpell {
    // The name is the spell's key at run time: CastIndex looks it up, and PlaySkillAnimation and
    // EndCastOf compare the same text. Renaming a spell here means changing those literals too.
    const char* name;
    int unlockLevel;
    // Raised by CastPress and lowered by UpdateSpellDispatch once the animation has been started,
    // so an accepted press can wait several frames.
    bool M::*request;
    // Goes up at acceptance, before any animation runs, and makes the busy test refuse or cut for
    // the other spells.
    bool M::*progress;
    // Goes up when the effect event is sent. It keeps one cast from sending it twice and tells the
    // busy test that the cast may be cut.
    bool M::*raised;
    bool M::*cooldown;
    void (Konusma::*voice)();
    const char* logTag;  // prefix of its cut lines
    // These choose only whether a cut is logged; the cut itself happens either way.
    bool logsCutAttack, logsCutSpell;
    // Animator states on layer 0 during which the spell counts as busy. Unused places hold
    // nullptr, which the busy test skips.
    const char* blockingStates[3];
};

// The order must match the enum below, the first six entries of kSlots and the indices given to
// ManaCost, because one index is used for all of them.
const CastSpell kCast[6] = {
    {"Healing",
     7,
     &M::ozelSaldiri_1_YapilsinMi,
     &M::ozelSaldiri_1_YapiliyorMu,
     &M::skillEffect_Heal_Tetiklendi,
     &M::healCdDemi,
     &Konusma::KonusHeal,
     "Heal",
     true,
     true,
     {"CAST", "Skill2", nullptr}},
    {"ThunderStorm",
     5,
     &M::ozelSaldiri_2_YapilsinMi,
     &M::ozelSaldiri_2_YapiliyorMu,
     &M::skillEffect_ThunderStorm_Tetiklendi,
     &M::yildirimCdDemi,
     &Konusma::Konus3luYildirim,
     "ThunderStorm",
     true,
     true,
     {"CAST", "CastSpell", "Skill2"}},
    {"FireFissure",
     9,
     &M::ozelSaldiri_3_YapilsinMi,
     &M::ozelSaldiri_3_YapiliyorMu,
     &M::skillEffect_FireFissure_Tetiklendi,
     &M::fireFissureCdDemi,
     &Konusma::KonusFireSpikesFissure,
     "FireFissure",
     false,
     true,
     {"CastSpell", "Skill2", nullptr}},
    {"IceArrow",
     3,
     &M::ozelSaldiri_4_YapilsinMi,
     &M::ozelSaldiri_4_YapiliyorMu,
     &M::skillEffect_IceArrow_Tetiklendi,
     &M::buzOkuCdDemi,
     &Konusma::KonusBuzOku,
     "IceArrow",
     false,
     false,
     {"CastSpell", "Skill2", nullptr}},
    {"Meteor",
     1,
     &M::ozelSaldiri_5_YapilsinMi,
     &M::ozelSaldiri_5_YapiliyorMu,
     &M::skillEffect_Meteor_Tetiklendi,
     &M::meteorCdDemi,
     &Konusma::KonusMeteor,
     "Meteor",
     false,
     false,
     {"CastSpell", "Skill2", nullptr}},
    {"FirePhoenix",
     25,
     &M::ozelSaldiri_6_YapilsinMi,
     &M::ozelSaldiri_6_YapiliyorMu,
     &M::skillEffect_FirePhoenix_Tetiklendi,
     &M::firePhoenixCdDemi,
     &Konusma::KonusFirePhoenix,
     "FirePhoenix",
     false,
     true,
     {"CastSpell", "Skill2", nullptr}},
};
enum : int { kHealing = 0, kThunderStorm = 1, kFireFissure = 2, kIceArrow = 3, kMeteor = 4, kFirePhoenix = 5 };

// Gives -1 for a name outside the table, the empty name included, so callers must test the result
// before indexing kCast.
int CastIndex(const std::string& name) {
    for (int i = 0; i < 6; ++i)
        if (name == kCast[i].name) return i;
    return -1;
}

// A HUD notice that is not showing now (a missing one counts as showing: nothing to start).
bool NoticeHidden(const engine::Ref<engine::Text>& notice) {
    // ShowNoticeFor toggles the same enabled flag. Starting a second one while the text is up
    // would let the first one's timer switch it off early.
    const engine::Text* t = notice.Get();
    return t && !t->enabled();
}

}  // namespace

bool M::IsCastSpellName(const std::string& name) { return CastIndex(name) >= 0; }

// Returns a pointer into this object, or nullptr for a name that is not a cast spell. Callers test
// the pointer before the flag.
bool* M::EffectRaisedFlag(const std::string& name) {
    const int i = CastIndex(name);
    return i < 0 ? nullptr : &(this->*kCast[i].raised);
}

// Looks the book up on first need and keeps it: the GameManager's reference first, then the
// singleton. The result can still be null, and callers then fall back to a mana cost of 0 or a
// delay of 0.5 s.
SkillSecmeEkraniKontrol* M::Book() {
    if (!skillSecmeEkraniKontrol)
        if (GameManager* hub = GameManager::Instance.Get()) skillSecmeEkraniKontrol = hub->skillSecmeEkraniKontrol;
    if (!skillSecmeEkraniKontrol) skillSecmeEkraniKontrol = SkillSecmeEkraniKontrol::Instance;
    return skillSecmeEkraniKontrol.Get();
}

// Caches the component from the hero's own object. It may return null, so the caller tests it.
SkillBuyuEfektiKontrol* M::Effects() {
    if (!skillBuyuEfektiKontrol) skillBuyuEfektiKontrol = GetComponent<SkillBuyuEfektiKontrol>();
    return skillBuyuEfektiKontrol.Get();
}

// ---- buttons ----

void M::SpellButtonHeal_OnClick() { CastPress(kHealing); }
void M::SpellButtonThunderstorm_OnClick() { CastPress(kThunderStorm); }
void M::SpellButtonFireFissure_OnClick() { CastPress(kFireFissure); }
void M::spellButtonIceArrow_OnClick() { CastPress(kIceArrow); }
void M::SpellButtonMeteor_OnClick() { CastPress(kMeteor); }
void M::SpellButtonFirePhoenix_OnClick() { CastPress(kFirePhoenix); }

// Returns true when the press is accepted. Acceptance raises flags, plays the voice line and turns
// the hero; the animation starts later in UpdateSpellDispatch. The order of the checks decides
// which notice a player sees when several reasons apply: a spell that is both locked and cooling
// down shows the level notice.
bool M::CastPress(int i) {
    const CastSpell& s = kCast[i];
    // A press that made the hero dismount is used up by that and casts nothing.
    if (DismountIfMounted()) return false;
    if (isMining || isCraftingUIOpen) return false;
    OyuncuUI* stats = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>();
    if (!stats) return false;
    // Reaching the level is enough: Fire Phoenix is refused at 24 with a notice naming 25, and
    // passes at 25.
    if (stats->OyuncuLeveli < s.unlockLevel) {
        LevelYetersiz(s.unlockLevel);
        return false;
    }
    SkillSecmeEkraniKontrol* book = Book();
    if (book && book->skillSecmeEkraniAcikMi) return false;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    // The storm gets its own "already active" notice here. Pressing another spell again during its
    // own cast is refused without a notice by the busy test.
    if (i == kThunderStorm && ozelSaldiri_2_YapiliyorMu) {
        if (hud && NoticeHidden(hud->SkillZatenAktifText)) StartCoroutine(SkillZatenAktif());
        return false;
    }
    if (this->*s.cooldown) {
        if (hud && NoticeHidden(hud->SkillHazirDegilText)) StartCoroutine(SkillHazirDegil());
        return false;
    }
    // Equal is enough; the mana is taken later, where the effect spawns.
    if (stats->OyuncuManasi < (book ? book->ManaCost(i) : 0.f)) {
        if (hud && NoticeHidden(hud->YetersizManaText)) StartCoroutine(YetersizMana());
        return false;
    }
    // From here on refusals are silent: in the air, or busy with something that cannot be cut yet.
    if (!isGrounded) return false;
    bool cutSpell = false;
    if (!BusyTestAccepts(i, cutSpell)) return false;
    // The flags go up after the busy test because that test may call ClearSpellFlags to cut
    // another spell.
    this->*s.request = true;
    this->*s.progress = true;
    if (Konusma* voice = agiz.Get()) (voice->*s.voice)();
    FaceOnAcceptance(i, cutSpell);
    return true;
}

// Accepts in three cases: nothing else is going on, a swing whose slash effect has already been
// triggered, or another spell whose effect has already been raised. It is not a pure query: the
// last two clear the flags of what they cut. cutSpell is written only in the third case, so the
// caller must start it at false.
bool M::BusyTestAccepts(int i, bool& cutSpell) {
    const CastSpell& s = kCast[i];
    bool othersInProgress = false, othersRaised = false;
    // The spell's own flags are left out, so its own raised effect cannot count as another spell
    // to cut.
    for (int j = 0; j < 6; ++j) {
        if (j == i) continue;
        othersInProgress |= this->*kCast[j].progress;
        othersRaised |= this->*kCast[j].raised;
    }
    // A press comes before this frame's update: read the state machine itself.
    Animator* anim = ReadyAnimator();
    const engine::AnimatorStateInfo info = anim ? anim->GetCurrentAnimatorStateInfo(0) : currentBaseState;
    bool blockedByState = false;
    for (const char* name : s.blockingStates)
        if (name && info.IsName(name)) blockedByState = true;
    // The storm is exempt from the own-progress test because CastPress has already turned that
    // case away with a notice.
    const bool free = !saldiriYapiliyorMu && !ilkZiplamaYapiliyorMu && !ikinciZiplamaYapiliyorMu && !othersInProgress &&
                      (i == kThunderStorm || !(this->*s.progress)) && !blockedByState &&
                      !IsAttackState(info.fullPathHash);
    if (free) return true;
    // Any of the four slash effects will do. Before one of them has come, a press during the swing
    // is refused, so a cast does not swallow the blow's effect.
    const bool slashLanded =
        slashEffect_1_Tetiklendi || slashEffect_2_Tetiklendi || slashEffect_3_Tetiklendi || slashEffect_4_Tetiklendi;
    if (slashLanded && saldiriYapiliyorMu) {
        if (s.logsCutAttack)
            Log::Info(fmt::format("[{}] Slash effect tetiklendi - Saldırı animasyonu kesiliyor, skill'e geçiliyor!",
                                  s.logTag));
        SaldiriFlagleriniTemizle();
        return true;
    }
    // While a Healing cast is in progress, a Meteor press is refused until the heal's effect has
    // been raised; after that the heal's remaining animation is dropped and the Meteor is
    // accepted.
    if (othersRaised && othersInProgress) {
        if (s.logsCutSpell)
            Log::Info(fmt::format(
                "[{0}] Başka skill efekti tetiklendi - O skill animasyonu kesiliyor, {0}'e geçiliyor!", s.logTag));
        ClearSpellFlags();
        cutSpell = true;
        return true;
    }
    return false;
}

// Turns the hero towards the current enemy about the vertical axis only; without an enemy his
// facing is left alone.
void M::FaceOnAcceptance(int i, bool cutSpell) {
    // The storm is cast where the hero stands, facing wherever he faces.
    if (i == kThunderStorm) return;
    engine::Object* enemy = suAnkiDusman.Get();
    if (!enemy) return;
    Vector3 d = enemy->transform().position() - transform().position();
    d.y = 0.f;
    // With the hero at (0,0,0) and the enemy at (3,2,4), d is (3,0,4) and its squared length 25.
    // An enemy straight above or below leaves almost no length, and so no direction to normalise.
    if (engine::Vec3::SqrMagnitude(d) < 1e-10f) return;
    const Quaternion facing = engine::Quat::LookRotation(engine::Vec3::Normalized(d), engine::Vec3::up);
    // The fissure turns the hero at once and drops any pending smooth turn, which could otherwise
    // pull him off this facing. The other spells, and a fissure that cut another spell, hand the
    // target to the smooth turn.
    if (i == kFireFissure && !cutSpell) {
        transform().SetRotation(facing);
        smoothDonmeyeBasla = false;
    } else {
        hedefRotasyon = facing;
        smoothDonmeyeBasla = true;
    }
    TurnCameraIfBehind(facing);
}

// Swings the camera round only when the enemy lies more than 90 degrees from its horizontal view;
// at exactly 90 it stays. With the camera looking along (0,0,1) and the enemy towards (1,0,-1),
// the angle is 135 degrees and the rig is sent to yaw 135.
void M::TurnCameraIfBehind(const Quaternion& facing) {
    KameraCevir* rig = kameraCevir.Get();
    if (!rig) return;
    Vector3 camForward = rig->transform().forward();
    // Flattened so that the camera's pitch does not add to the angle.
    camForward.y = 0.f;
    const Vector3 toEnemy = facing * engine::Vec3::forward;
    if (engine::Vec3::SqrMagnitude(camForward) > 1e-10f &&
        engine::Vec3::Angle(engine::Vec3::Normalized(camForward), toEnemy) > 90.f)
        rig->BaslatSmoothRotasyon(engine::Quat::EulerAngles(facing).y);
}

// ---- the cast ----

void M::PlaySkillAnimation(const std::string& skillName) {
    Animator* anim = ReadyAnimator();
    if (anim) anim->speed = 1.f;
    // The cast replaces any swing. The ice arrow can start in the middle of one, so the swing and
    // combo flags must not survive into the cast.
    saldiriYapiliyorMu = komboTalebiVar = komboGecisiVarMi = false;
    ilkSaldiriYapiliyorMu = ikinciSaldiriYapiliyorMu = ucuncuSaldiriYapiliyorMu = dorduncuSaldiriYapiliyorMu = false;

    // The parameter name is kept beside the trigger id so that HasParameter can check it below.
    int trigger = triggerToCast;
    const char* parameter = "triggerToCast";
    // These four share one trigger and therefore one clip, which is why OnHealAnimationEnd has to
    // close all four.
    if (skillName == "Healing" || skillName == "ThunderStorm" || skillName == "IceArrow" || skillName == "Meteor") {
        trigger = triggerToHeal;
        parameter = "triggerToHeal";
    } else if (skillName == "FireFissure") {
        trigger = triggerToFireFissure;
        parameter = "triggerToFireFissure";
    } else if (skillName == "FirePhoenix") {
        trigger = triggerToFirePhoenix;
        parameter = "triggerToFirePhoenix";
    }
    // If the chosen trigger has no id or the animator lacks its parameter, the generic cast
    // trigger stands in. OnCastAnimationEnd then makes up for an effect event that did not come.
    if (trigger == -1 || !HasParameter(anim, parameter)) trigger = triggerToCast;
    SetAnimatorTriggerSafe(trigger);

    const int i = CastIndex(skillName);
    if (i >= 0) {
        // Each cast raises its own effect once: what the previous cast of the spell raised no
        // longer counts.
        this->*kCast[i].raised = false;
        // CastPress has normally set this already; repeating it marks the spell as busy for a
        // direct call as well.
        this->*kCast[i].progress = true;
    }
    // thunderStormEfektiAktif starts the storm's lifetime count in UpdateSpellDispatch, which runs
    // on after the animation has ended.
    if (i == kThunderStorm) {
        ozelSaldiri_2_AnimasyonOynuyorMu = true;
        thunderStormEfektiAktif = true;
    }
    // The Meteor has an extra timer of its own, earlier than the general fallback.
    if (i == kMeteor) StartCoroutine(SpawnMeteorIndependent());

    // The name must be current before the timers wake, because both compare it with the name they
    // were started with.
    currentActiveSkillName = skillName;
    currentActiveSkillSlot = -1;
    // The rescue at 3 s comes after the effect fallback at 1.5 s, so a missing effect gets its
    // chance before the cast is closed.
    StartCoroutine(SkillActivationSafety(skillName, 3.f));
    StartCoroutine(ManualSkillEffectFallback(skillName, 1.5f));
}

// Sends the effect event for the current cast. The clip's event, ManualSkillEffectFallback and
// OnCastAnimationEnd all arrive here, and the raised flag lets the first through and stops the
// rest. With no current spell it does nothing, so a late event after the end of a cast is ignored.
void M::OnSkillEffectSpawn() {
    if (currentActiveSkillName.empty()) return;
    const std::string name = currentActiveSkillName;
    bool* raised = EffectRaisedFlag(name);
    // Every cast spell, not only the Meteor, is raised once per cast: the clip's event, the
    // fallbacks and the rescue may all come, and each raise would charge the mana again.
    if (raised && *raised) return;
    // Set before the event goes out, so that a handler leading back here finds the flag up. A name
    // that is not a cast spell has no flag and is sent without this guard.
    if (raised) *raised = true;
    const engine::Transform& me = myTransform ? *myTransform : transform();
    SkillEvents::TriggerSkillEffectSpawn(
        SkillEventData(name, me.position(), me.forward(), suAnkiDusman.Get(), currentActiveSkillSlot));
}

// Sends the Meteor's effect 0.4 s into the cast if nothing has yet. It shares the raised flag with
// OnSkillEffectSpawn: a clip event at 0.6 s or the fallback at 1.5 s then finds the flag up and
// sends nothing. It tests the flag alone, not the current spell name.
engine::Routine M::SpawnMeteorIndependent() {
    co_await engine::WaitForSeconds(0.4f);
    if (skillEffect_Meteor_Tetiklendi) co_return;
    skillEffect_Meteor_Tetiklendi = true;
    const engine::Transform& me = myTransform ? *myTransform : transform();
    SkillEvents::TriggerSkillEffectSpawn(SkillEventData("Meteor", me.position(), me.forward(), suAnkiDusman.Get(), -1));
}

// Sends the effect when the clip's event has not come in time. The name is taken by value because
// the coroutine outlives the caller's string.
engine::Routine M::ManualSkillEffectFallback(std::string skillName, float delay) {
    co_await engine::WaitForSeconds(delay);
    const bool* raised = EffectRaisedFlag(skillName);
    // Stops if the name is not a cast spell, the effect has come, or the cast has ended or given
    // way to another spell.
    if (!raised || *raised || currentActiveSkillName != skillName) co_return;
    Log::Warning("[SkillFallback] " + skillName +
                 " için Animation Event (OnSkillEffectSpawn) tetiklenmedi! Manuel spawn yapılıyor.");
    OnSkillEffectSpawn();
}

// Last rescue for a cast whose end event did not arrive. A normal end clears or changes the name,
// so this finds no match. Otherwise it clears the flags and sends the animator back to idle, so
// the hero does not stay locked as casting.
engine::Routine M::SkillActivationSafety(std::string skillName, float timeout) {
    co_await engine::WaitForSeconds(timeout);
    if (currentActiveSkillName != skillName) co_return;
    SkillFlagleriniTemizle();
    castAnimasyonuOynuyorMu = false;
    currentActiveSkillName.clear();
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}

// Sends the event directly after the book's delay, or 0.5 s without a book. It neither tests nor
// sets a raised flag, so the once-per-cast guard does not cover it.
engine::Routine M::TriggerSkillEffectAfterDelay(std::string skillName, int skillSlotIndex) {
    SkillSecmeEkraniKontrol* book = Book();
    co_await engine::WaitForSeconds(book ? book->GetSkillEffectDelay(skillName) : 0.5f);
    const engine::Transform& me = myTransform ? *myTransform : transform();
    SkillEvents::TriggerSkillEffectSpawn(
        SkillEventData(skillName, me.position(), me.forward(), suAnkiDusman.Get(), skillSlotIndex));
}

// ---- cast clips' events ----

void M::OnHealAnimationStart() { ozelSaldiri_1_YapiliyorMu = true; }
// Raises the same storm flags as PlaySkillAnimation, without resetting the lifetime counter.
void M::OnThunderStormAnimationStart() {
    ozelSaldiri_2_YapiliyorMu = ozelSaldiri_2_AnimasyonOynuyorMu = thunderStormEfektiAktif = true;
}
void M::OnFireFissureAnimationStart() { ozelSaldiri_3_YapiliyorMu = true; }
void M::OnIceArrowAnimationStart() {
    // The start event has to come before the effect's event in the clip. Clearing the flag
    // afterwards would let the 1.5 s fallback send the effect again.
    skillEffect_IceArrow_Tetiklendi = false;
    ozelSaldiri_4_YapiliyorMu = true;
}
void M::OnMeteorAnimationStart() {
    // Here the limit is tighter: the clear must come before the Meteor's 0.4 s timer has raised
    // the flag.
    skillEffect_Meteor_Tetiklendi = false;
    ozelSaldiri_5_YapiliyorMu = true;
}
void M::OnFirePhoenixAnimationStart() {
    skillEffect_FirePhoenix_Tetiklendi = false;
    ozelSaldiri_6_YapiliyorMu = true;
}

// The end of the clip that "triggerToHeal" starts, shared by four spells.
void M::OnHealAnimationEnd() {
    // The raised flags of Healing and ThunderStorm stay as they are; PlaySkillAnimation clears
    // them at the next cast.
    ozelSaldiri_1_YapilsinMi = ozelSaldiri_1_YapiliyorMu = false;
    ozelSaldiri_2_YapilsinMi = ozelSaldiri_2_YapiliyorMu = ozelSaldiri_2_AnimasyonOynuyorMu = false;
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_4_YapiliyorMu = false;
    ozelSaldiri_5_YapilsinMi = ozelSaldiri_5_YapiliyorMu = false;
    skillEffect_IceArrow_Tetiklendi = skillEffect_Meteor_Tetiklendi = false;
    // Ends the cast for both timers: when they wake, the name no longer matches and they stop.
    currentActiveSkillName.clear();
    if (Animator* anim = ReadyAnimator()) anim->speed = 1.f;
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}
// A spell's own end event also ends its cast: with the effect flag cleared and the name still
// current, the 1.5 s fallback would raise the effect (and charge the mana) a second time.
void M::EndCastOf(const char* skillName) {
    // The comparison keeps a late end event of one spell from ending a newer cast of another.
    if (currentActiveSkillName == skillName) currentActiveSkillName.clear();
}
// thunderStormEfektiAktif is left set on purpose of the lifetime count: the storm goes on after
// the hero's animation is over.
void M::OnThunderStormAnimationEnd() {
    ozelSaldiri_2_AnimasyonOynuyorMu = ozelSaldiri_2_YapilsinMi = ozelSaldiri_2_YapiliyorMu = false;
    EndCastOf("ThunderStorm");
}
void M::OnFireFissureAnimationEnd() {
    ozelSaldiri_3_YapilsinMi = ozelSaldiri_3_YapiliyorMu = false;
    EndCastOf("FireFissure");
}
void M::OnIceArrowAnimationEnd() {
    ozelSaldiri_4_YapilsinMi = ozelSaldiri_4_YapiliyorMu = skillEffect_IceArrow_Tetiklendi = false;
    EndCastOf("IceArrow");
}
void M::OnMeteorAnimationEnd() {
    ozelSaldiri_5_YapilsinMi = ozelSaldiri_5_YapiliyorMu = skillEffect_Meteor_Tetiklendi = false;
    EndCastOf("Meteor");
}
void M::OnFirePhoenixAnimationEnd() {
    ozelSaldiri_6_YapilsinMi = ozelSaldiri_6_YapiliyorMu = skillEffect_FirePhoenix_Tetiklendi = false;
    EndCastOf("FirePhoenix");
}

// Ends the generic cast clip. The missing effect must be sent before ClearSpellFlags, while the
// spell's name and flag still describe this cast. An empty or unknown name yields no flag and
// skips that step. The animator then goes to combat idle if there is a current enemy, otherwise to
// plain idle.
void OyuncuMekanikleriUI::OnCastAnimationEnd() {
    castAnimasyonuOynuyorMu = false;
    const std::string n = currentActiveSkillName;
    if (const bool* raised = EffectRaisedFlag(n); raised && !*raised) {
        Log::Warning("[OnCastAnimationEnd] " + n +
                     " için CAST fallback kullanıldı ve bitti. Efekt zorla tetikleniyor.");
        OnSkillEffectSpawn();
    }
    ClearSpellFlags();
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}

// Closes a FireFissure cast like OnFireFissureAnimationEnd, but also clears the raised flag and
// sends the animator back to idle. Because the flag is cleared, EndCastOf is needed to stop the
// fallback.
void OyuncuMekanikleriUI::OnJumpMuthisAnimationEnd() {
    ozelSaldiri_3_YapilsinMi = ozelSaldiri_3_YapiliyorMu = false;
    skillEffect_FireFissure_Tetiklendi = false;
    EndCastOf("FireFissure");
    SetAnimatorTriggerSafe(suAnkiDusman ? triggerToCombatIdle : triggerToIdle);
}

// Sets one flag after Zaman seconds and keeps the other up during the wait. Member pointers let
// the five starters share it. It does not test running itself, so two calls give two independent
// waits.
engine::Routine M::EffectStartAfter(bool M::*flag, bool M::*running, float Zaman) {
    this->*running = true;
    co_await engine::WaitForSeconds(Zaman);
    this->*flag = true;
    this->*running = false;
}

// The flag set here lasts only while the spell is ready: TickCooldown clears it again on each tick
// of that spell's cooldown.
void M::OzelSaldiri_1_EfektBaslasin(float Zaman) {
    StartCoroutine(
        EffectStartAfter(&M::ozelSaldiri_1_EfektBaslasinMi, &M::ozelSaldiri_1_EfektBaslasinCalisiyorMu, Zaman));
}
void M::OzelSaldiri_3_EfektBaslasin(float Zaman) {
    StartCoroutine(
        EffectStartAfter(&M::ozelSaldiri_3_EfektBaslasinMi, &M::ozelSaldiri_3_EfektBaslasinCalisiyorMu, Zaman));
}
void M::OzelSaldiri_4_EfektBaslasin(float Zaman) {
    StartCoroutine(
        EffectStartAfter(&M::ozelSaldiri_4_EfektBaslasinMi, &M::ozelSaldiri_4_EfektBaslasinCalisiyorMu, Zaman));
}
void M::OzelSaldiri_5_EfektBaslasin(float Zaman) {
    StartCoroutine(
        EffectStartAfter(&M::ozelSaldiri_5_EfektBaslasinMi, &M::ozelSaldiri_5_EfektBaslasinCalisiyorMu, Zaman));
}
void M::OzelSaldiri_6_EfektBaslasin(float Zaman) {
    StartCoroutine(
        EffectStartAfter(&M::ozelSaldiri_6_EfektBaslasinMi, &M::ozelSaldiri_6_EfektBaslasinCalisiyorMu, Zaman));
}

// ---- notices ----

engine::Routine M::ShowNoticeFor(engine::Ref<engine::Text> notice, float seconds) {
    // The reference is resolved again after the wait, since the text may have been destroyed
    // meanwhile. An empty reference just waits and shows nothing.
    if (engine::Text* t = notice.Get()) t->SetEnabled(true);
    co_await engine::WaitForSeconds(seconds);
    if (engine::Text* t = notice.Get()) t->SetEnabled(false);
}

namespace {
// Without a HUD this gives an empty reference, which ShowNoticeFor accepts.
engine::Ref<engine::Text> HudNotice(engine::Ref<engine::Text> InterfaceRealm::*notice) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    return hud ? hud->*notice : engine::Ref<engine::Text>();
}
}  // namespace

engine::Routine M::YetersizMana() { return ShowNoticeFor(HudNotice(&InterfaceRealm::YetersizManaText), 2.f); }
engine::Routine M::SkillHazirDegil() { return ShowNoticeFor(HudNotice(&InterfaceRealm::SkillHazirDegilText), 2.f); }
engine::Routine M::SkillZatenAktif() { return ShowNoticeFor(HudNotice(&InterfaceRealm::SkillZatenAktifText), 2.f); }
engine::Routine M::YetersizStamina() { return ShowNoticeFor(HudNotice(&InterfaceRealm::yetersizStaminaText), 1.f); }

// Shown at every refused press: unlike the other notices it is a floating text that never stacks.
void M::LevelYetersiz(int requiredLevel) { SkillSecmeEkraniKontrol::ShowLevelRequired(requiredLevel); }

// ---- step 20: requests, cooldowns, the storm's lifetime, the wings ----

namespace {
// One HUD cooldown slot.
struct Slot {
    // True while the slot cools down. A null pointer marks a slot that TickCooldown and
    // SetCooldownScale must skip.
    bool M::*flag;
    // Seconds left while cooling down. At rest it already holds the length of the next cooldown,
    // so raising the flag is enough to start one.
    float M::*counter;
    float restart;            // the counter's value once the cooldown is over
    float M::*restartField;   // instead of `restart` when set
    float fillScale;          // fill = counter x fillScale
    bool M::*effectStart[2];  // held clear while it cools down
};
// Indexed by HUD slot, in step with cdPerdeleri, cdler and lastCdValues. Slots 0 to 5 are the cast
// spells in kCast order.
const Slot kSlots[10] = {
    {&M::healCdDemi, &M::cdHeal, 5.f, nullptr, 1.f / 5.f, {&M::ozelSaldiri_1_EfektBaslasinMi, nullptr}},
    {&M::yildirimCdDemi,
     &M::cdYildirim,
     20.f,
     nullptr,
     1.f / 20.f,
     {&M::ozelSaldiri_2_1_EfektBaslasinMi, &M::ozelSaldiri_2_2_EfektBaslasinMi}},
    {&M::fireFissureCdDemi, &M::cdFireFissure, 10.f, nullptr, 1.f / 10.f, {&M::ozelSaldiri_3_EfektBaslasinMi, nullptr}},
    {&M::buzOkuCdDemi, &M::cdBuzOku, 9.f, nullptr, 1.f / 9.f, {&M::ozelSaldiri_4_EfektBaslasinMi, nullptr}},
    {&M::meteorCdDemi, &M::cdMeteor, 15.f, nullptr, 1.f / 15.f, {&M::ozelSaldiri_5_EfektBaslasinMi, nullptr}},
    {&M::firePhoenixCdDemi, &M::cdFirePhoenix, 6.f, nullptr, 1.f / 6.f, {&M::ozelSaldiri_6_EfektBaslasinMi, nullptr}},
    {&M::fireSwordCdDemi, &M::cdFireSword, 8.f, nullptr, 0.125f, {&M::efektFireSwordBaslasinMi, nullptr}},
    {&M::magicShieldCdDemi, &M::cdMagicShield, 10.f, nullptr, 1.f / 10.f, {&M::efektZirhKuresiBaslasinMi, nullptr}},
    {nullptr, nullptr, 0.f, nullptr, 0.f, {nullptr, nullptr}},  // the flame sprint keeps its own overlay
    // The wings' image stays full until their last 10 s.
    {&M::buyuluKanatCdDemi, &M::cdBuyuluKanat, 0.f, &M::cdBuyuluKanatAzami, 1.f / 10.f, {nullptr, nullptr}},
};
constexpr int kStormSlot = 1;

// Takes a null component and skips the call when the object already has the wanted state, as
// TickCooldown asks every frame.
void SetObjectActive(engine::Component* c, bool on) {
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}
}  // namespace

// Advances one slot by dt while its flag is up: shows overlay and number, counts down, and at zero
// hides both, lowers the flag and reloads the counter. It does nothing for a slot at rest.
void M::TickCooldown(int slot, float dt) {
    const Slot& s = kSlots[slot];
    if (!s.flag || !(this->*s.flag)) return;
    for (bool M::*f : s.effectStart)
        if (f) this->*f = false;
    // The HUD lists may be shorter than the slot table or hold empty entries. The cooldown then
    // still counts, just without a picture.
    engine::Image* overlay = static_cast<size_t>(slot) < cdPerdeleri.size() ? cdPerdeleri[slot].Get() : nullptr;
    engine::Text* seconds = static_cast<size_t>(slot) < cdler.size() ? cdler[slot].Get() : nullptr;
    // A dead hero's storm cooldown runs on out of sight: his death hides it.
    const OyuncuUI* stats = oyuncuUI.Get();
    if (!(slot == kStormSlot && stats && stats->olduMu)) {
        SetObjectActive(overlay, true);
        SetObjectActive(seconds, true);
    }
    // A reference to the member, so that the countdown and the reload below change the real
    // counter.
    float& counter = this->*s.counter;
    // The storm draws its own tinted overlay, before this frame's dt is taken off; the general
    // fill below therefore leaves it out.
    if (slot == kStormSlot) UpdateThunderstormCooldownUI();
    // Cut to whole seconds, so 4.9 shows 4 and the last second shows 0. The text is rewritten only
    // when that number changes.
    const int whole = static_cast<int>(counter);
    if (seconds && whole != lastCdValues[static_cast<size_t>(slot)]) {
        seconds->text = std::to_string(whole);
        lastCdValues[static_cast<size_t>(slot)] = whole;
    }
    counter -= dt;
    if (overlay && slot != kStormSlot) overlay->SetFillAmount(counter * s.fillScale);
    if (counter > 0.f) return;
    SetObjectActive(seconds, false);
    SetObjectActive(overlay, false);
    this->*s.flag = false;
    // Reloads the length for the next cooldown: with a scale of 0.8, Healing's 5 s becomes 4 s.
    counter = (s.restartField ? this->*s.restartField : s.restart) * cooldownScale;
    if (slot == kStormSlot) Log::Info("[ThunderStorm] Cooldown bitti - Skill tekrar kullanılabilir");
}

// Takes effect at once for spells at rest; one that is cooling down keeps its current count and
// gets the new scale when TickCooldown reloads it. Healing at rest goes from 5 to 4 when the scale
// goes from 1 to 0.8, and from 4 to 2.5 when it then goes to 0.5.
void M::SetCooldownScale(float scale) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A zero scale would break the division at the next change.
    if (!(scale > 0.f) || scale == cooldownScale) return;
    // The waiting lengths of the spells at rest follow the new scale from the one they were set with.
    for (const Slot& s : kSlots)
        if (s.flag && !(this->*s.flag)) this->*s.counter *= scale / cooldownScale;
    // Stored last, because the loop divides by the old scale.
    cooldownScale = scale;
}

// The fill is the share of 20 s still left: 5 s gives 0.25.
void M::UpdateThunderstormCooldownUI() {
    engine::Image* overlay = cdPerdeleri.size() > 1 ? cdPerdeleri[1].Get() : nullptr;
    if (!overlay) return;
    overlay->color = engine::Color(1.f, 0.3f, 0.3f, 0.6f);
    overlay->SetFillAmount(cdYildirim / 20.f);
}

// Runs one buff slot for a frame: first its active time, then the click flag, then its cooldown. A
// buff that runs out starts its cooldown in the same call.
void M::TickBuff(int slot, float dt) {
    struct Buff {
        bool M::*active;
        float M::*elapsed;
        float M::*duration;
        bool M::*clicked;
        bool M::*running;
        engine::Routine (M::*routine)();
    };
    // Any slot other than 6 and 7 gets the wings' members, so callers must pass 6, 7 or 9.
    const Buff buff =
        slot == 6   ? Buff{&M::silahEnchantiAktifMi, &M::sayacSilahEnchantSuresi,          &M::maxSilahEnchantSuresi,
                         &M::fireSwordTiklandiMi,  &M::fireSwordTiklandiMiCrCalisiyorMu, &M::FireSword}
        : slot == 7 ? Buff{&M::zirhKuresiAktifMi,
                           &M::sayacZirhKuresiSuresi,
                           &M::maxZirhKuresiSuresi,
                           &M::zirhKuresiTiklandiMi,
                           &M::zirhKuresiTiklandiMiCrCalisiyorMu,
                           &M::ZirhKuresi}
                    : Buff{&M::buyuluKanatAktifMi,
                           &M::sayacBuyuluKanatSuresi,
                           &M::maxBuyuluKanatSuresi,
                           &M::buyuluKanatTiklandiMi,
                           &M::buyuluKanatTiklandiMiCrCalisiyorMu,
                           &M::BuyuluKanat};
    if (this->*buff.active) {
        engine::Image* overlay = static_cast<size_t>(slot) < cdPerdeleri.size() ? cdPerdeleri[slot].Get() : nullptr;
        // While the buff is active its overlay stands full; it starts to shrink with the cooldown.
        if (overlay && !overlay->gameObject()->activeSelf()) {
            overlay->SetFillAmount(1.f);
            overlay->gameObject()->SetActive(true);
        }
        this->*buff.elapsed += dt;
        if (this->*buff.elapsed > this->*buff.duration) {
            this->*buff.active = false;
            this->*buff.elapsed = 0.f;
            this->*kSlots[slot].flag = true;
            // The wings' counter is loaded here from its maximum; the other two use the value
            // their slot already holds.
            if (slot == 9) cdBuyuluKanat = cdBuyuluKanatAzami;
        }
    }
    // The running flag keeps a new coroutine from starting on every frame of the half second
    // before the click flag drops.
    if (this->*buff.clicked && !(this->*buff.running)) StartCoroutine((this->*buff.routine)());
    TickCooldown(slot, dt);
}

// Step 18.
void M::UpdateFireSwordAndMagicShield() {
    TickBuff(6, Time::deltaTime);
    TickBuff(7, Time::deltaTime);
}

// Step 20.
void M::UpdateSpellDispatch() {
    const float dt = Time::deltaTime;
    OyuncuUI* stats = oyuncuUI.Get();
    // Without stats the hero counts as alive.
    const bool alive = !(stats && stats->olduMu);
    // Starts the waiting requests and ticks the first six slots. A request that cannot start now,
    // for instance during a swing, stays up and is tried again next frame.
    for (int i = 0; i < 6; ++i) {
        const CastSpell& s = kCast[i];
        // The ice arrow is the one spell that does not wait for a swing to end.
        if (this->*s.request && alive && !blokIdleDami && (i == kIceArrow || !saldiriYapiliyorMu)) {
            // The enemy may have moved since the press, so these three aim again just before the
            // animation.
            if (i == kFireFissure || i == kIceArrow || i == kFirePhoenix) FaceCurrentEnemy();
            if (i == kFirePhoenix) speed = 0.f;
            PlaySkillAnimation(s.name);
            this->*s.request = false;
            // The storm's cooldown begins with its animation, here in this function; no other cast
            // spell's cooldown flag is raised in this loop.
            if (i == kThunderStorm) {
                yildirimCdDemi = true;
                cdYildirim = 20.f;
                Log::Info("[ThunderStorm] Skill kullanıldı - Cooldown başladı (20 saniye)");
            }
        }
        // The lifetime is counted outside the request test, so it runs on while the hero is dead
        // or busy. Past 9.5 s the effect is shut down and the counter goes back to 0 for the next
        // storm.
        if (i == kThunderStorm && thunderStormEfektiAktif) {
            sayacOzelSaldiri_2_YapiliyorMu += dt;
            if (sayacOzelSaldiri_2_YapiliyorMu > 9.5f) {
                thunderStormEfektiAktif = false;
                sayacOzelSaldiri_2_YapiliyorMu = 0.f;
                if (SkillBuyuEfektiKontrol* effects = Effects()) {
                    effects->efektOzelSaldiri_2_2_OlustuMu = false;
                    effects->DeactivateThunderStormEffect();
                }
                Log::Info("[ThunderStorm] Fırtına efekti sona erdi.");
            }
        }
        TickCooldown(i, dt);
    }
    // The wings' buff is ticked here; slots 6 and 7 have their own step.
    TickBuff(9, dt);
}

void M::InitializeCooldownUI() {
    // Hides the game objects, not just the components, because that is the state TickCooldown
    // switches back on.
    for (auto& overlay : cdPerdeleri)
        if (engine::Image* o = overlay.Get()) o->gameObject()->SetActive(false);
    for (auto& text : cdler)
        if (engine::Text* t = text.Get()) t->gameObject()->SetActive(false);
    HideSprintUI();
}

// ---- buff buttons ----

namespace {
// The three buff spells by HUD slot: what a press checks, pays and sets.
struct BuffSpell {
    int slot;  // also the spell's index in the book
    bool M::*active;
    bool M::*cooldown;
    bool M::*clicked;
    void (Konusma::*voice)();
    const char* blockingStates[2];
    bool blockedByAttackStates;
};
// BuffPress takes the position in this table, 0 to 2, not the HUD slot.
const BuffSpell kBuffs[3] = {
    {6,
     &M::silahEnchantiAktifMi,
     &M::fireSwordCdDemi,
     &M::fireSwordTiklandiMi,
     &Konusma::KonusSilahEnchant,
     {"CAST", "Skill2"},
     true},
    {7,
     &M::zirhKuresiAktifMi,
     &M::magicShieldCdDemi,
     &M::zirhKuresiTiklandiMi,
     &Konusma::KonusZirhKuresi,
     {"CAST", "Skill2"},
     false},
    {9,
     &M::buyuluKanatAktifMi,
     &M::buyuluKanatCdDemi,
     &M::buyuluKanatTiklandiMi,
     &Konusma::KonusBuyuluKanat,
     {"cast3", "Skill2"},
     false},
};
}  // namespace

void M::SpellButtonFireSword_OnClick() { BuffPress(0); }
void M::SpellButtonMagicShield_OnClick() { BuffPress(1); }
void M::SpellButtonHolyPower() { BuffPress(2); }

// Unlike a cast, an accepted buff starts and takes its mana right here, with no request to wait
// for. The cooldown is not started at the press but when TickBuff finds the active time used up.
bool M::BuffPress(int b) {
    const BuffSpell& s = kBuffs[b];
    if (DismountIfMounted() || isMining || isCraftingUIOpen) return false;
    // Raised before the remaining checks, so a refused press sets it too. TickBuff then starts the
    // coroutine that lowers it.
    this->*s.clicked = true;
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (this->*s.active) {
        if (hud && NoticeHidden(hud->SkillZatenAktifText)) StartCoroutine(SkillZatenAktif());
        return false;
    }
    if (this->*s.cooldown) {
        if (hud && NoticeHidden(hud->SkillHazirDegilText)) StartCoroutine(SkillHazirDegil());
        return false;
    }
    OyuncuUI* stats = oyuncuUI ? oyuncuUI.Get() : GetComponent<OyuncuUI>();
    if (!stats) return false;
    SkillSecmeEkraniKontrol* book = Book();
    const float cost = book ? book->ManaCost(s.slot) : 0.f;
    // Equal is enough.
    if (stats->OyuncuManasi < cost) {
        if (hud && NoticeHidden(hud->YetersizManaText)) StartCoroutine(YetersizMana());
        return false;
    }
    // Silent refusals: a buff does not cut a swing, unlike a cast, and needs the hero on the
    // ground.
    if (!isGrounded || saldiriYapiliyorMu || ilkZiplamaYapiliyorMu || ikinciZiplamaYapiliyorMu) return false;
    // A press comes before this frame's update: read the state machine itself.
    Animator* anim = ReadyAnimator();
    const engine::AnimatorStateInfo info = anim ? anim->GetCurrentAnimatorStateInfo(0) : currentBaseState;
    for (const char* name : s.blockingStates)
        if (info.IsName(name)) return false;
    if (s.blockedByAttackStates && IsAttackState(info.fullPathHash)) return false;
    // From this point nothing may refuse the press, as the buff is on and the mana is spent.
    this->*s.active = true;
    stats->OyuncuManasi -= cost;
    if (Konusma* voice = agiz.Get()) (voice->*s.voice)();
    return true;
}

namespace {
// Lowers the click flag after half a second; presses in between do not lengthen the wait. The
// coroutine holds references to the hero's members, so it must not run on after the hero is
// destroyed.
engine::Routine LowerClickFlag(bool& clicked, bool& running) {
    running = true;
    co_await engine::WaitForSeconds(0.5f);
    clicked = false;
    running = false;
}
}  // namespace

engine::Routine M::FireSword() { return LowerClickFlag(fireSwordTiklandiMi, fireSwordTiklandiMiCrCalisiyorMu); }
engine::Routine M::ZirhKuresi() { return LowerClickFlag(zirhKuresiTiklandiMi, zirhKuresiTiklandiMiCrCalisiyorMu); }
engine::Routine M::BuyuluKanat() { return LowerClickFlag(buyuluKanatTiklandiMi, buyuluKanatTiklandiMiCrCalisiyorMu); }
