/*
 * Runs a hireable companion from three flags: oyuncuylaBirlikteMi (travelling), oldumu (lying
 * dead) and tekrarKiralanabilirMi (the re-hire price applies). Start gathers the references,
 * remembers home and lets Yukle restore a stored hire. Update then turns the body and lets Fight
 * time the blows each frame, while Tick decides on a slower beat where to go, whom to attack and
 * when the companion dies or returns. The two meet in suAnkiDusman: Tick chooses it, Fight strikes
 * it. The dialogue handlers run in the order talk, price, pay, goodbye, and only goodbye makes a
 * paid companion join.
 */
#include "game/world/Yoldas.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/store/Stores.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/QuestSystem/OyuncuGorevKontrol.h"
#include "game/combat/EnemyHealthBarManager.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Saldir.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/YardimciOperasyonlar.h"

// Each string is separate from the member it names: the compiler notices a renamed member but not
// a changed string. Counters, the current target and yoldasCani are not registered, since Start,
// Tick and Fight work them out at run time.
ENGINE_REGISTER(Yoldas) {
    t.Field("YoldasCanBari", &Yoldas::YoldasCanBari)
        .Field("YoldasAciklamaText", &Yoldas::YoldasAciklamaText)
        .Field("OyuncudanYoldasaText_1", &Yoldas::OyuncudanYoldasaText_1)
        .Field("OyuncudanYoldasaText_2", &Yoldas::OyuncudanYoldasaText_2)
        .Field("yoldasID", &Yoldas::yoldasID)
        .Field("yoldasUcreti", &Yoldas::yoldasUcreti)
        .Field("yoldasRespawnUcreti", &Yoldas::yoldasRespawnUcreti)
        .Field("yoldasAnimation", &Yoldas::yoldasAnimation)
        .Field("YoldasNavMeshAgent", &Yoldas::YoldasNavMeshAgent)
        .Field("yoldasHasari", &Yoldas::yoldasHasari)
        .Field("yoldasAzamiCani", &Yoldas::yoldasAzamiCani)
        .Field("etkilesimMesafesi", &Yoldas::etkilesimMesafesi)
        .Field("yoldasTakipMesafesi", &Yoldas::yoldasTakipMesafesi)
        .Field("yoldasSaldirmaMesafesi", &Yoldas::yoldasSaldirmaMesafesi)
        .Field("SavasNarasiSesleri", &Yoldas::SavasNarasiSesleri)
        .Field("OlmeSesleri", &Yoldas::OlmeSesleri)
        .Field("DayakYemeSesleri", &Yoldas::DayakYemeSesleri)
        .Field("kosmaAnimasyonuIsmi", &Yoldas::kosmaAnimasyonuIsmi)
        .Field("idleAnimasyonuIsmi", &Yoldas::idleAnimasyonuIsmi)
        .Field("olmeAnimasyonuIsmi", &Yoldas::olmeAnimasyonuIsmi)
        .Field("hitAnimasyonuIsmi", &Yoldas::hitAnimasyonuIsmi)
        .Field("yoldasSaldiriAnimasyonuIsmi_1", &Yoldas::yoldasSaldiriAnimasyonuIsmi_1)
        .Field("yoldasSaldiriAnimasyonuIsmi_2", &Yoldas::yoldasSaldiriAnimasyonuIsmi_2)
        .Field("kavgaIdleAnimasyonuIsmi", &Yoldas::kavgaIdleAnimasyonuIsmi)
        .Field("saldiriAnimasyonuHasarVermeAni_1", &Yoldas::saldiriAnimasyonuHasarVermeAni_1)
        .Field("saldiriAnimasyonuHasarVermeAni_2", &Yoldas::saldiriAnimasyonuHasarVermeAni_2)
        .Field("yereYigilmaSuresi", &Yoldas::yereYigilmaSuresi)
        .Field("yoldasTekrarCikmaSuresi", &Yoldas::yoldasTekrarCikmaSuresi)
        .Field("saldiriIdleSuresi", &Yoldas::saldiriIdleSuresi)
        .Field("canYenilenmeKatsayisi", &Yoldas::canYenilenmeKatsayisi)
        .Method("BtnYoldasEtkilesim", &Yoldas::BtnYoldasEtkilesim)
        .Method("BtnOyuncudanYoldasa_1_OnClick", &Yoldas::BtnOyuncudanYoldasa_1_OnClick)
        .Method("BtnOyuncudanYoldasa_2_OnClick", &Yoldas::BtnOyuncudanYoldasa_2_OnClick)
        .Method("BtnYoldasGoodbye_OnClick", &Yoldas::BtnYoldasGoodbye_OnClick);
}

namespace {

using engine::Vector3;

// Distance on the ground, height ignored: offsets of 3 in x and 4 in z give 5, however far one
// stands above the other.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// ---------------------------------------------------------------- small helpers

const char* Yoldas::Prefix(int id) {
    // These words begin the keys in the progress store, for example "IlkYoldasAlindiMi" for id 1,
    // so changing one would orphan the hires already stored under it. Callers take the empty
    // result as the sign of an id outside 1 to 5 and stop there.
    switch (id) {
        case 1:
            return "Ilk";
        case 2:
            return "Ikinci";
        case 3:
            return "Ucuncu";
        case 4:
            return "Dorduncu";
        case 5:
            return "Besinci";
        default:
            return "";
    }
}

// The five offsets differ, so companions set down together do not land on one spot. The zero of an
// unknown id doubles as a marker: BringTravellersTo skips a companion that gets it.
Vector3 Yoldas::SlotOffset(int id) {
    switch (id) {
        case 1:
            return {2.5f, 0.f, 0.f};
        case 2:
            return {-1.5f, 0.f, 3.f};
        case 3:
            return {0.f, 0.f, 2.5f};
        case 4:
            return {-2.5f, 0.f, 0.f};
        case 5:
            return {2.5f, 0.f, 1.5f};
        default:
            return Vector3(0.f);
    }
}

void Yoldas::MoveTo(const Vector3& position) {
    engine::NavMeshAgent* agent = YoldasNavMeshAgent ? YoldasNavMeshAgent.Get() : GetComponent<engine::NavMeshAgent>();
    // An agent that was already off stays off after the move; only one that was on is switched
    // back on.
    const bool wasOn = agent && agent->enabled();
    if (wasOn) agent->SetEnabled(false);
    transform().SetPosition(position);
    if (wasOn) agent->SetEnabled(true);
}

void Yoldas::BringTravellersTo(OyuncuMekanikleriUI& actions, const Vector3& arrival) {
    for (auto& slot : actions.yoldaslar) {
        Yoldas* y = slot.Get();
        // Empty slots and companions that are not travelling are passed over, so one waiting at
        // home or lying dead is not dragged along.
        if (!y || !y->oyuncuylaBirlikteMi) continue;
        const Vector3 offset = SlotOffset(y->yoldasID);
        if (offset == Vector3(0.f)) continue;
        auto* agent = y->GetComponent<engine::NavMeshAgent>();
        if (agent) agent->SetEnabled(false);
        y->transform().SetPosition(arrival + offset);
        if (agent) agent->SetEnabled(true);
    }
}

void Yoldas::RegisterAttacker(engine::Object* enemy) {
    if (!enemy) return;
    // References to destroyed enemies are dropped first, so the list does not grow over a long
    // fight and the duplicate check below compares only living entries.
    std::erase_if(attackers_, [](const engine::Ref<engine::Object>& r) { return !r; });
    for (auto& r : attackers_)
        if (r.Get() == enemy) return;
    attackers_.emplace_back(enemy);
}

void Yoldas::UnregisterAttacker(engine::Object* enemy) {
    // Also sweeps out enemies that were destroyed without unregistering; a null argument does just
    // that sweep.
    std::erase_if(attackers_, [enemy](const engine::Ref<engine::Object>& r) { return !r || r.Get() == enemy; });
}

void Yoldas::ClearAttackers() { attackers_.clear(); }

int Yoldas::saldiranDusmanlar() const {
    // Being const, this cannot remove dead references as the two methods above do, so it counts
    // around them.
    return static_cast<int>(std::count_if(attackers_.begin(), attackers_.end(),
                                          [](const engine::Ref<engine::Object>& r) { return static_cast<bool>(r); }));
}

bool Yoldas::PlayerAlive() const {
    OyuncuUI* stats = _oyuncuUI.Get();
    // A player without an OyuncuUI counts as alive; a missing player does not.
    return Oyuncu && (!stats || !stats->olduMu);
}

bool Yoldas::PlayerInCombat() const {
    OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
    return actions && actions->oyuncuKavgadaMi;
}

bool Yoldas::NearDestination() const {
    engine::NavMeshAgent* agent = YoldasNavMeshAgent.Get();
    // Without a working agent there is nowhere left to go, so that counts as arrived. StandStill
    // sets the destination to the companion's own position, which makes this true while it holds
    // its ground.
    return !agent || !agent->enabled() || glm::length(agent->destination() - transform().position()) <= 0.04f;
}

bool Yoldas::PlayingAtStart(const std::string& clip) const {
    engine::Animation* anim = yoldasAnimation.Get();
    if (!anim || clip.empty() || !anim->IsPlaying(clip)) return false;
    engine::AnimationState* s = anim->GetState(clip);
    // True only while the clip plays and has not yet advanced from time zero, which is how Tick
    // recognises the beginning of the death and hit animations.
    return s && s->time == 0.f;
}

bool Yoldas::AttackAnimationJustStarted(bool strict) const {
    engine::Animation* anim = yoldasAnimation.Get();
    if (!anim) return false;
    for (const std::string* clip : {&yoldasSaldiriAnimasyonuIsmi_1, &yoldasSaldiriAnimasyonuIsmi_2}) {
        if (clip->empty() || !anim->IsPlaying(*clip)) continue;
        engine::AnimationState* s = anim->GetState(*clip);
        if (!s) continue;
        // Strict accepts a clip already moving but under 0.2 s old: 0.1 passes, 0 and 0.2 do not.
        // Otherwise only a clip still at exactly zero passes.
        if (strict ? (s->time > 0.f && s->time < 0.2f) : s->time == 0.f) return true;
    }
    return false;
}

void Yoldas::CrossFade(const std::string& clip) {
    // Animation names are optional data: an empty one leaves the current animation running.
    if (engine::Animation* anim = yoldasAnimation.Get(); anim && !clip.empty()) anim->CrossFade(clip);
}

void Yoldas::RunTo(const Vector3& to) {
    if (engine::NavMeshAgent* agent = YoldasNavMeshAgent.Get(); agent && agent->enabled()) agent->SetDestination(to);
    CrossFade(kosmaAnimasyonuIsmi);
}

void Yoldas::StandStill() {
    // Stops by making the present position the destination, so the agent stays enabled and can
    // take the next RunTo straight away.
    if (engine::NavMeshAgent* agent = YoldasNavMeshAgent.Get(); agent && agent->enabled())
        agent->SetDestination(transform().position());
}

void Yoldas::StartTurn(const engine::Quaternion& to, float speed) {
    // Only records the wish; Update does the turning. A later call replaces a turn still in
    // progress, so the last caller decides the facing.
    hedefRotasyon = to;
    _currentRotationSpeed = speed;
    _isManualRotating = true;
}

void Yoldas::Say(std::vector<engine::AudioClipPtr>& clips) {
    engine::AudioSource* source = audio_.Get();
    // A sound that is playing is never cut off: the new one is dropped, not queued.
    if (!source || clips.empty() || source->isPlaying()) return;
    // The upper bound is exclusive, so with three clips the index is 0, 1 or 2. The empty list has
    // to be ruled out before this, as there would be no valid index.
    const auto& clip = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    if (!clip) return;
    source->clip = clip;
    source->Play();
}

void Yoldas::KonusOlme() { Say(OlmeSesleri); }
void Yoldas::KonusSavasNarasi() { Say(SavasNarasiSesleri); }
void Yoldas::KonusDayakYeme() { Say(DayakYemeSesleri); }

// ---------------------------------------------------------------- start and the flags

void Yoldas::OnEnable() {
    // Start does the first registration with the health bars, once its references are filled in;
    // this one serves a companion that is enabled again later.
    if (started_)
        if (EnemyHealthBarManager* bars = EnemyHealthBarManager::Instance.Get()) bars->TrackYoldas(this);
}

void Yoldas::OnDisable() {
    if (EnemyHealthBarManager* bars = EnemyHealthBarManager::Instance.Get()) bars->UntrackYoldas(this);
}

void Yoldas::Start() {
    // Without the realm's interface the companion has no dialogue and no camera to turn its bar
    // to, but the rest of Start still runs.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) {
        Kamera = hud->Kamera;
        YoldasPanel = hud->YoldasPanel;
        GamePanel = hud->GamePanel;
        BindDialogue();
        if (engine::Image* button = hud->YoldasEtkilesimButonu.Get()) {
            companionButtonRect_ = engine::Ref<engine::RectTransform>(button->GetComponent<engine::RectTransform>());
            if (button->transform().childCount() > 0)
                companionButtonText_ = engine::Ref<engine::Text>(
                    button->transform().GetChild(0)->gameObject()->GetComponentInChildren<engine::Text>(true));
        }
    }
    // Home must be read before Yukle, which may move a hired companion beside the player. Taken
    // afterwards, that spot would become the place it returns to after death.
    _baslangicRotasyonu = transform().rotation();
    baslangicPozisyonu = transform().position();
    if (GameManager* hub = GameManager::Instance.Get()) Oyuncu = hub->oyuncu;
    // Yukle needs the player and his slots, so these references have to be set before it is
    // called.
    if (engine::Object* player = Oyuncu.Get()) {
        _oyuncuMekanikleriUI = engine::Ref<OyuncuMekanikleriUI>(player->GetComponent<OyuncuMekanikleriUI>());
        _oyuncuGorevKontrol = engine::Ref<OyuncuGorevKontrol>(player->GetComponent<OyuncuGorevKontrol>());
        _oyuncuUI = engine::Ref<OyuncuUI>(player->GetComponent<OyuncuUI>());
    }
    capsule_ = engine::Ref<engine::CapsuleCollider>(GetComponent<engine::CapsuleCollider>());
    audio_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    // An agent or animation assigned in the data wins; the companion's own components are only the
    // fallback.
    if (!YoldasNavMeshAgent)
        YoldasNavMeshAgent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    if (!yoldasAnimation)
        yoldasAnimation = engine::Ref<engine::Animation>(GetComponentInChildren<engine::Animation>(true));
    // The bar's parent is what Tick shows while travelling and hides otherwise, so the whole bar
    // goes with it.
    if (engine::Slider* bar = YoldasCanBari.Get(); bar && bar->transform().parent())
        barCanvas_ = engine::Ref<engine::Object>(bar->transform().parent()->gameObject());
    // One below full is the mark of a first hire not yet paid: the pay button refuses a companion
    // at full health. With a maximum of 100 this gives 99.
    yoldasCani = yoldasAzamiCani - 1.f;
    Yukle();
    started_ = true;
    if (EnemyHealthBarManager* bars = EnemyHealthBarManager::Instance.Get()) bars->TrackYoldas(this);
}

void Yoldas::Yukle() {
    const std::string prefix = Prefix(yoldasID);
    if (prefix.empty()) return;
    // Despite its name, hicOdemeYapildiMi is true once the first hire has been paid. Taken 1 with
    // re-hire 0 means travelling; taken 1 with re-hire 1 means it died and waits at home for the
    // smaller price; taken 0 means never hired.
    hicOdemeYapildiMi = engine::ProgressStore::GetInt(prefix + "YoldasAlindiMi", 0) == 1;
    tekrarKiralanabilirMi = engine::ProgressStore::GetInt(prefix + "YoldasTekrarKiralanabilirMi", 0) == 1;
    if (!hicOdemeYapildiMi || tekrarKiralanabilirMi) return;
    oyuncuylaBirlikteMi = true;
    if (OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get()) {
        // The empty prefix has already turned away ids outside 1 to 5, so the index is 0 to 4. A
        // slot that is filled keeps its occupant.
        auto& slot = actions->yoldaslar[static_cast<size_t>(yoldasID - 1)];
        if (!slot) slot = engine::Ref<Yoldas>(this);
    }
    if (engine::Object* player = Oyuncu.Get()) MoveTo(player->transform().position() + SlotOffset(yoldasID));
}

void Yoldas::PlayerprefeKaydetYoldasIDyeGore() {
    const std::string prefix = Prefix(yoldasID);
    if (prefix.empty()) return;
    // Both flags are written together: clearing the re-hire flag is what makes the next Yukle put
    // the companion back at the player's side after an earlier death.
    engine::ProgressStore::SetInt(prefix + "YoldasAlindiMi", 1);
    engine::ProgressStore::SetInt(prefix + "YoldasTekrarKiralanabilirMi", 0);
    engine::ProgressStore::Save();
}

void Yoldas::PlayerprefeKaydetYoldasIDyeGore_2() {
    const std::string prefix = Prefix(yoldasID);
    if (prefix.empty()) return;
    // The taken flag stays at 1, so after a restart the companion is still offered at the re-hire
    // price and not at the first one.
    engine::ProgressStore::SetInt(prefix + "YoldasTekrarKiralanabilirMi", 1);
    engine::ProgressStore::Save();
}

// ---------------------------------------------------------------- every frame

void Yoldas::Update() {
    const float dt = engine::Time::deltaTime;
    if (oyuncuylaBirlikteMi) {
        // Each cry has its own cooldown of just over 1.5 s. The flag is set when Tick lets the cry
        // out, and the counter starts again from zero here.
        if (savasNarasiCdDeMi && (sayacSavasNarasi += dt) > 1.5f) savasNarasiCdDeMi = false, sayacSavasNarasi = 0.f;
        if (dayakYemeSesiCdDeMi && (sayacDayakYemeSesi += dt) > 1.5f)
            dayakYemeSesiCdDeMi = false, sayacDayakYemeSesi = 0.f;
    }
    // These run outside the travelling block because death ends travelling: one times the fall,
    // the other the return home.
    if (oldumu) {
        olmeSayaci += dt;
        sayacTekrarCikma += dt;
    }
    // Each frame covers a share of the angle that is left, so the turn slows as it nears its goal.
    // At speed 10 and a 0.02 s frame the share is 0.2; it is capped at 1 so that a long frame
    // cannot overshoot. Such a turn closes in without quite arriving, hence the snap to the goal
    // below.
    if (_isManualRotating && !oldumu) {
        engine::Quaternion now =
            engine::Quat::Slerp(transform().rotation(), hedefRotasyon, std::min(1.f, dt * _currentRotationSpeed));
        transform().SetRotation(now);
        if (engine::Quat::Angle(now, hedefRotasyon) < 0.1f) {
            transform().SetRotation(hedefRotasyon);
            _isManualRotating = false;
        }
    }
    // Fight runs every frame because the moment of a blow is finer than the quarter second between
    // two Ticks. With frames of 0.1 s, Tick runs on every third one.
    Fight();
    _updateTimer += dt;
    if (_updateTimer < UPDATE_INTERVAL) return;
    _updateTimer = 0.f;
    Tick();
}

void Yoldas::Fight() {
    engine::Object* target = suAnkiDusman.Get();
    // Tick chooses the target and runs towards it; until it is within reach, Fight does nothing
    // and leaves the attack counters as they are.
    if (!oyuncuylaBirlikteMi || oldumu || !PlayerAlive() || !target) return;
    if (glm::length(target->transform().position() - transform().position()) > yoldasSaldirmaMesafesi) return;
    Vector3 to = target->transform().position() - transform().position();
    to.y = 0.f;
    // The height difference was removed so the body stays upright. A target straight above or
    // below leaves a zero vector, which cannot be normalised, so the facing is kept.
    if (glm::dot(to, to) > 0.f) StartTurn(engine::Quat::LookRotation(glm::normalize(to)), 10.f);
    const float dt = engine::Time::deltaTime;
    // The pause between two attacks. Clearing yardimciIntSecildiMi at its end makes the next frame
    // choose a new attack.
    if (saldiriIdledaMi) {
        CrossFade(kavgaIdleAnimasyonuIsmi);
        sayacSaldiriIdle += dt;
        if (sayacSaldiriIdle > saldiriIdleSuresi) {
            saldiriIdledaMi = false;
            sayacSaldiriIdle = 0.f;
            yardimciIntSecildiMi = false;
        }
        return;
    }
    // Runs once per attack. The upper bound is exclusive, so the choice is 1 or 2, and it must
    // hold until the clip ends because the clip and the hit moment both depend on it.
    if (!yardimciIntSecildiMi) {
        yardimciInt = engine::Random::Range(1, 3);
        yardimciIntSecildiMi = true;
        yoldasHasarVerdiMi = false;
        sayacSaldiri = 0.f;
    }
    const std::string& clip = yardimciInt == 1 ? yoldasSaldiriAnimasyonuIsmi_1 : yoldasSaldiriAnimasyonuIsmi_2;
    CrossFade(clip);
    sayacSaldiri += dt;
    const float moment = yardimciInt == 1 ? saldiriAnimasyonuHasarVermeAni_1 : saldiriAnimasyonuHasarVermeAni_2;
    // The blow lands on the first frame past the hit moment, and the flag keeps later frames of
    // the same swing from hitting again. With a moment of 0.4 s and frames of 0.15 s that is the
    // third frame, at 0.45 s.
    if (sayacSaldiri > moment && !yoldasHasarVerdiMi) {
        yoldasHasarVerdiMi = true;
        if (HasarVer* health = target->GetComponent<HasarVer>()) {
            health->Can -= yoldasHasari;
            health->hitAnimasyonuOynasinMi = true;
            health->caniAzaldiMi = true;
            health->OlusturAlinanHasarText(10.f, false);
        }
    }
    // A missing clip counts as one second long, so the attack still ends. With a 1.2 s clip and
    // the default 1 s pause, one blow falls about every 2.2 s. The hit moment has to lie inside
    // the clip, since the counter goes back to zero at its end.
    float length = 1.f;
    if (engine::Animation* anim = yoldasAnimation.Get())
        if (const engine::AnimationClip* c = anim->GetClip(clip)) length = c->length;
    if (sayacSaldiri > length) {
        saldiriIdledaMi = true;
        sayacSaldiriIdle = 0.f;
        sayacSaldiri = 0.f;
    }
}

void Yoldas::ResetAttackState() {
    // Has to accompany a change of target: otherwise the new enemy would inherit a half-finished
    // swing, or one whose damage was already dealt.
    saldiriIdledaMi = false;
    sayacSaldiriIdle = 0.f;
    sayacSaldiri = 0.f;
    yardimciIntSecildiMi = false;
    yoldasHasarVerdiMi = false;
}

engine::Object* Yoldas::FindStrategicTarget() {
    OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
    if (!actions) return nullptr;
    // Spreads the companions over the attackers: the first enemy that no other companion is
    // fighting wins. With attackers A and B, and A already taken by another, this one gets B; once
    // both are taken it joins the player's own target. Its own present target does not count as
    // taken.
    for (const engine::Ref<engine::Object>& attacker : actions->ActiveAttackers()) {
        engine::Object* enemy = attacker.Get();
        if (!enemy) continue;
        bool taken = false;
        for (const auto& slot : actions->yoldaslar)
            if (Yoldas* other = slot.Get(); other && other != this && other->suAnkiDusman.Get() == enemy) taken = true;
        if (!taken) return enemy;
    }
    return actions->suAnkiDusman.Get();
}

void Yoldas::Tick() {
    constexpr float tick = UPDATE_INTERVAL;
    // 1. The target's components, looked up only when it changes.
    if (suAnkiDusman.Get() != cachedTarget_.Get()) {
        cachedTarget_ = suAnkiDusman;
        engine::Object* t = suAnkiDusman.Get();
        targetHealth_ = engine::Ref<HasarVer>(t ? t->GetComponent<HasarVer>() : nullptr);
        targetAi_ = engine::Ref<Saldir>(t ? t->GetComponent<Saldir>() : nullptr);
    }
    engine::Animation* anim = yoldasAnimation.Get();
    const bool paused = engine::Time::timeScale == 0.f;
    // 2. The death cry.
    if (PlayerInCombat() && PlayingAtStart(olmeAnimasyonuIsmi) && !OlmeSesleri.empty() && !paused) KonusOlme();
    // 3. The fall.
    if (oldumu) {
        // The death clip is played at normal speed until yereYigilmaSuresi has passed and then
        // held at speed 0, which keeps the body lying in its last pose. It is started again if
        // something else stopped it.
        if (anim && !olmeAnimasyonuIsmi.empty()) {
            if (!anim->IsPlaying(olmeAnimasyonuIsmi)) anim->Play(olmeAnimasyonuIsmi);
            if (engine::AnimationState* s = anim->GetState(olmeAnimasyonuIsmi))
                s->speed = olmeSayaci > yereYigilmaSuresi ? 0.f : 1.f;
        }
        savasNarasiCdDeMi = dayakYemeSesiCdDeMi = false;
    }
    engine::Object* player = Oyuncu.Get();
    if (oyuncuylaBirlikteMi) {
        // Target and attack state are cleared together, so the next enemy is met with a fresh
        // swing.
        auto dropTarget = [&] {
            suAnkiDusman = {};
            ResetAttackState();
        };
        // An enemy that has stopped attacking is let go, even if it still lives.
        if (Saldir* ai = targetAi_.Get(); ai && !ai->saldirsinMi) dropTarget();
        if (engine::NavMeshAgent* agent = YoldasNavMeshAgent.Get()) {
            OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
            agent->speed = actions && actions->yetenekHizliKossunMu ? 17.5f : 10.f;
        }
        if (yoldasCani > yoldasAzamiCani) yoldasCani = yoldasAzamiCani;
        // Death while travelling. Clearing oyuncuylaBirlikteMi sends the following Ticks to the
        // part for companions not travelling, and the re-hire flag is stored at once so that a
        // restart finds it at home. Clearing odemeYapildiMiRespawn makes each re-hire cost gold
        // again. Both counters start from zero for the fall and the return.
        if (yoldasCani <= 0.f && !oldumu) {
            if (engine::CapsuleCollider* c = capsule_.Get()) c->SetEnabled(false);
            oldumu = true;
            savasNarasiAtabilirMi = false;
            if (anim) {
                anim->Stop();
                // An earlier death left this state at speed 0, so it has to be set running again
                // for the new fall.
                if (engine::AnimationState* s = anim->GetState(olmeAnimasyonuIsmi)) s->speed = 1.f;
            }
            saldiriIdledaMi = false;
            tekrarKiralanabilirMi = true;
            PlayerprefeKaydetYoldasIDyeGore_2();
            oyuncuylaBirlikteMi = false;
            odemeYapildiMiRespawn = false;
            olmeSayaci = sayacTekrarCikma = 0.f;
            ClearAttackers();
            dropTarget();
        }
        if (engine::Slider* bar = YoldasCanBari.Get()) {
            if (engine::Object* cam = Kamera.Get()) {
                // The bar faces along the line from the camera through itself. The zero check
                // covers a camera at exactly the same place, which gives no direction.
                Vector3 f = bar->transform().position() - cam->transform().position();
                if (glm::dot(f, f) > 0.f) bar->transform().SetForward(f);
            }
            bar->SetMaxValue(yoldasAzamiCani);
            bar->SetValue(yoldasCani);
        }
        if (engine::Object* canvas = barCanvas_.Get()) canvas->SetActive(true);
        // Leaving here keeps regeneration from lifting the health of a companion that died in this
        // very Tick.
        if (oldumu) return;
        // Adds the rate times the 0.25 s beat: 0.5 gives 0.125 a Tick, or about half a point a
        // second. The last step may pass the maximum slightly; the clamp above trims it on the
        // next Tick.
        yoldasCani = yoldasCani < yoldasAzamiCani ? yoldasCani + canYenilenmeKatsayisi * tick : yoldasAzamiCani;

        OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get();
        engine::Object* playerEnemy = actions ? actions->suAnkiDusman.Get() : nullptr;
        // With no enemy on the player, the companion gives up its own target and follows. Inside
        // the follow distance it stops and slowly takes on the player's facing.
        if (!playerEnemy) {
            dropTarget();
            if (player && Flat(player->transform().position(), transform().position()) > yoldasTakipMesafesi &&
                PlayerAlive()) {
                RunTo(player->transform().position());
            } else {
                StandStill();
                CrossFade(idleAnimasyonuIsmi);
                if (player) StartTurn(player->transform().rotation(), 2.5f);
            }
        } else {
            // The choice is reviewed once a second, every fourth Tick, so that companions do not
            // swap enemies constantly. The attack is restarted only when the enemy really changes.
            targetReevaluationTimer += tick;
            if (targetReevaluationTimer >= TARGET_REEVALUATION_INTERVAL) {
                targetReevaluationTimer = 0.f;
                engine::Object* found = FindStrategicTarget();
                if (found && found != suAnkiDusman.Get()) {
                    suAnkiDusman = engine::Ref<engine::Object>(found);
                    ResetAttackState();
                }
            }
            // A companion without a target does not wait for the next review: it takes the
            // player's enemy at once, even if another companion is already on it.
            if (!suAnkiDusman && PlayerAlive()) suAnkiDusman = engine::Ref<engine::Object>(playerEnemy);
            if (engine::Object* target = suAnkiDusman.Get(); target && PlayerAlive()) {
                // The same reach as in Fight, so the companion stops running where the blows
                // begin. The battle cry is allowed only inside it.
                if (glm::length(target->transform().position() - transform().position()) > yoldasSaldirmaMesafesi) {
                    RunTo(target->transform().position());
                    savasNarasiAtabilirMi = false;
                } else {
                    StandStill();
                    savasNarasiAtabilirMi = true;
                }
            }
        }
        // The health is looked up afresh because the target may have changed since the cached
        // components were fetched at the top of this Tick.
        if (engine::Object* t = suAnkiDusman.Get())
            if (HasarVer* h = t->GetComponent<HasarVer>(); h && h->olduMu) dropTarget();
        engine::AudioSource* source = audio_.Get();
        const bool quiet = source && !source->isPlaying();
        // The battle cry needs a swing that has just begun, a companion holding its place and a
        // silent source. The cooldown is set along with the cry, so the next swing does not repeat
        // it.
        if (PlayerInCombat() && !savasNarasiCdDeMi && savasNarasiAtabilirMi && AttackAnimationJustStarted(true) &&
            !SavasNarasiSesleri.empty() && !paused && quiet && NearDestination()) {
            savasNarasiCdDeMi = true;
            sayacSavasNarasi = 0.f;
            KonusSavasNarasi();
        }
        if (PlayerInCombat() && !dayakYemeSesiCdDeMi && PlayingAtStart(hitAnimasyonuIsmi) &&
            !DayakYemeSesleri.empty() && !paused && quiet && NearDestination()) {
            dayakYemeSesiCdDeMi = true;
            sayacDayakYemeSesi = 0.f;
            KonusDayakYeme();
        }
        return;
    }

    // 5. Not travelling with the player.
    if (oldumu) {
        // The body stays where it fell until the wait is over, then moves home and becomes solid
        // again. Health is not refilled here; the payment for the re-hire does that.
        StandStill();
        if (sayacTekrarCikma > yoldasTekrarCikmaSuresi) {
            MoveTo(baslangicPozisyonu);
            oldumu = false;
            if (engine::CapsuleCollider* c = capsule_.Get()) c->SetEnabled(true);
            olmeSayaci = sayacTekrarCikma = 0.f;
        }
    } else if (player) {
        Vector3 to = player->transform().position() - transform().position();
        to.y = 0.f;
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
        // Both sides are squared to spare a root: the default distance of 4 is compared as 16,
        // measured on the ground.
        if (glm::dot(to, to) < etkilesimMesafesi * etkilesimMesafesi) {
            if (glm::dot(to, to) > 0.f && engine::Vec3::Angle(transform().forward(), to) > 5.f)
                StartTurn(engine::Quat::LookRotation(glm::normalize(to)), 5.f);
            // _playerInRange makes this happen once on arrival and not on each Tick. The first
            // companion reached claims the conversation; one already claimed by another is left
            // alone.
            if (!_playerInRange) {
                _playerInRange = true;
                if (quests && !quests->EtkilesimdekiYoldas)
                    quests->EtkilesimdekiYoldas = engine::Ref<engine::Object>(gameObject());
                if (hud) {
                    // The button may outlive the companion, so the callback holds a reference and
                    // checks it when pressed.
                    engine::Ref<Yoldas> self(this);
                    hud->ShowInteractButton(
                        [self] {
                            if (Yoldas* y = self.Get()) y->BtnYoldasEtkilesim();
                        },
                        "Talk", VyLocalization::Get("Companion"), false);
                }
            }
        } else {
            // With the player gone it turns back to the facing it had at the start. The claim on
            // the conversation is released only if it is this companion's own.
            if (engine::Quat::Angle(transform().rotation(), _baslangicRotasyonu) > 0.1f)
                StartTurn(_baslangicRotasyonu, 2.5f);
            if (_playerInRange) {
                _playerInRange = false;
                if (quests && quests->EtkilesimdekiYoldas.Get() == gameObject()) quests->EtkilesimdekiYoldas = {};
                if (hud) hud->HideInteractButton();
            }
        }
        Vector3 home = baslangicPozisyonu - transform().position();
        // The squared distance is compared with 4, so it walks back only when more than 2 units
        // from home and ignores small shifts.
        if (glm::dot(home, home) > 4.f) RunTo(baslangicPozisyonu);
        if (anim && !idleAnimasyonuIsmi.empty()) anim->Play(idleAnimasyonuIsmi);
    }
    if (engine::Object* canvas = barCanvas_.Get()) canvas->SetActive(false);
}

// ---------------------------------------------------------------- the dialogue

void Yoldas::BindDialogue() {
    engine::Object* panel = YoldasPanel.Get();
    if (!panel) return;
    auto text = [&](engine::Ref<engine::Text>& field, const char* path) {
        // A text assigned in the data is kept; only an empty field is searched for by its path
        // inside the panel.
        if (field) return;
        if (engine::Transform* t = panel->transform().Find(path))
            field = engine::Ref<engine::Text>(t->gameObject()->GetComponent<engine::Text>());
    };
    text(YoldasAciklamaText, "YoldasAciklamaText");
    text(OyuncudanYoldasaText_1, "BtnOyuncudanYoldasa_1/OyuncudanYoldasaText_1");
    text(OyuncudanYoldasaText_2, "BtnOyuncudanYoldasa_2/OyuncudanYoldasaText_2");
    // One panel serves the five companions: each listens to its buttons, and only the companion
    // whose dialogue is open acts on a press.
    engine::Ref<Yoldas> self(this);
    auto bind = [&](const char* path, void (Yoldas::*handler)()) {
        engine::Transform* t = panel->transform().Find(path);
        auto* button = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
        if (!button) return;
        // The press goes through a checked reference, so a companion destroyed before the panel
        // does nothing. Each handler also tests yoldasDiyalogAktifMi, because all listeners on the
        // shared button are called.
        button->onClick.AddListener(
            [self, handler] {
                if (Yoldas* y = self.Get()) (y->*handler)();
            },
            this);
    };
    bind("BtnOyuncudanYoldasa_1", &Yoldas::BtnOyuncudanYoldasa_1_OnClick);
    bind("BtnOyuncudanYoldasa_2", &Yoldas::BtnOyuncudanYoldasa_2_OnClick);
    bind("BtnYoldasGoodbye", &Yoldas::BtnYoldasGoodbye_OnClick);
}

void Yoldas::ShowOption(engine::Ref<engine::Text>& option, bool shown) {
    engine::Text* text = option.Get();
    if (!text) return;
    // The option is hidden by switching off its text and shrinking the button around it to
    // nothing, while the objects stay active. Showing it restores the fixed 380 by 80.
    text->SetEnabled(shown);
    if (engine::Transform* parent = text->transform().parent())
        if (auto* rect = parent->gameObject()->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(shown ? engine::Vector2(380.f, 80.f) : engine::Vector2(0.f, 0.f));
}

void Yoldas::BtnYoldasEtkilesim() {
    if (oyuncuylaBirlikteMi || oldumu) return;
    OyuncuGorevKontrol* quests = _oyuncuGorevKontrol.Get();
    // Only the companion that holds the conversation may open the dialogue, whichever one the
    // button was shown for.
    if (!quests || quests->EtkilesimdekiYoldas.Get() != gameObject()) return;
    if (tekrarKiralanabilirMi) {
        if (engine::Text* line = YoldasAciklamaText.Get()) line->text = VyLocalization::Get("YoldasIlkAciklamaRespawn");
        if (engine::Text* first = OyuncudanYoldasaText_1.Get())
            first->text = VyLocalization::Get("OyuncudanYoldasaRespawn_1");
    } else {
        engine::Object* panel = YoldasPanel.Get();
        engine::Object* game = GamePanel.Get();
        // A panel at local position zero is the one on screen. The first hire opens only when the
        // dialogue is away and the game panel is in place, so it cannot be opened over itself.
        const bool panelAway = panel && panel->transform().localPosition() != Vector3(0.f);
        const bool gameCentred = game && game->transform().localPosition() == Vector3(0.f);
        if (!panelAway || !gameCentred) return;
        if (engine::Text* line = YoldasAciklamaText.Get()) line->text = VyLocalization::Get("YoldasIlkAciklama");
        if (engine::Text* first = OyuncudanYoldasaText_1.Get()) first->text = VyLocalization::Get("OyuncudanYoldasa_1");
    }
    // The dialogue starts with the question alone; the pay option appears after the price has been
    // named.
    ShowOption(OyuncudanYoldasaText_1, true);
    ShowOption(OyuncudanYoldasaText_2, false);
    YardimciOperasyonlar::GetirGoturUI(YoldasPanel.Get(), GamePanel.Get());
    yoldasDiyalogAktifMi = true;
}

void Yoldas::BtnOyuncudanYoldasa_1_OnClick() {
    if (oyuncuylaBirlikteMi || oldumu || !yoldasDiyalogAktifMi) return;
    // The re-hire keeps the line set on opening, while a first hire replaces it with the second
    // one. The price is then appended to either, which happens once per opening because this
    // option hides itself.
    int price = yoldasRespawnUcreti;
    if (!tekrarKiralanabilirMi) {
        price = yoldasUcreti;
        if (engine::Text* line = YoldasAciklamaText.Get()) line->text = VyLocalization::Get("YoldasIkinciAciklama");
        if (engine::Text* first = OyuncudanYoldasaText_1.Get())
            first->text = VyLocalization::Get("OyuncudanYoldasaRespawn_1");
    }
    ShowOption(OyuncudanYoldasaText_1, false);
    ShowOption(OyuncudanYoldasaText_2, true);
    const std::string gold = VyLocalization::Get("Altin");
    if (engine::Text* line = YoldasAciklamaText.Get()) line->text += " ( " + std::to_string(price) + " " + gold + " )";
    OyuncuUI* stats = _oyuncuUI.Get();
    if (engine::Text* second = OyuncudanYoldasaText_2.Get())
        second->text = stats && stats->SkorInt < price
                           ? VyLocalization::Get("YoldasIcinYetersizAltin")
                           : VyLocalization::Get("OyuncudanYoldasa_2") + "\n ( " + std::to_string(price) + " " + gold +
                                 " " + VyLocalization::Get("Odenecek") + " )";
}

void Yoldas::BtnOyuncudanYoldasa_2_OnClick() {
    if (oyuncuylaBirlikteMi || oldumu || !yoldasDiyalogAktifMi) return;
    OyuncuUI* stats = _oyuncuUI.Get();
    if (!stats) return;
    const bool rehire = tekrarKiralanabilirMi;
    // Each hire is paid once a dialogue: the first by its health (one below full until paid), the
    // re-hire by its own paid flag.
    if (!rehire && yoldasCani == yoldasAzamiCani) return;
    if (rehire && odemeYapildiMiRespawn) return;
    const int price = rehire ? yoldasRespawnUcreti : yoldasUcreti;
    if (stats->SkorInt < price) {
        if (engine::Text* line = YoldasAciklamaText.Get()) line->text = VyLocalization::Get("YoldasYetersizAltin");
        return;
    }
    // The new amount of gold is saved at once. Paying only marks the hire as paid; the companion
    // joins when the dialogue is closed.
    stats->SkorInt -= price;
    engine::ProgressStore::SetInt("SkorInt", stats->SkorInt);
    engine::ProgressStore::Save();
    if (rehire)
        odemeYapildiMiRespawn = true;
    else
        hicOdemeYapildiMi = true;
    // For a first hire, full health also blocks a second charge. For a re-hire it is essential:
    // the companion still has the health it died with, and a traveller at 0 would die again on its
    // next Tick.
    yoldasCani = yoldasAzamiCani;
    if (engine::Text* line = YoldasAciklamaText.Get()) line->text = VyLocalization::Get("YoldasUcuncuAciklama");
}

void Yoldas::BtnYoldasGoodbye_OnClick() {
    if (oyuncuylaBirlikteMi || oldumu || !yoldasDiyalogAktifMi) return;
    YardimciOperasyonlar::GetirGoturUI(GamePanel.Get(), YoldasPanel.Get());
    yoldasDiyalogAktifMi = false;
    // Each kind of hire has to look at its own flag, and before tekrarKiralanabilirMi is cleared
    // below. After a first hire hicOdemeYapildiMi stays true, so testing it for a re-hire would
    // let the companion join for nothing.
    const bool paid = tekrarKiralanabilirMi ? odemeYapildiMiRespawn : hicOdemeYapildiMi;
    if (!paid) return;
    oyuncuylaBirlikteMi = true;
    tekrarKiralanabilirMi = false;
    // The id is checked because it becomes an index: 1 to 5 map to slots 0 to 4. After a death the
    // slot may still hold this companion, and then it is left as it is.
    if (OyuncuMekanikleriUI* actions = _oyuncuMekanikleriUI.Get(); actions && yoldasID >= 1 && yoldasID <= 5) {
        auto& slot = actions->yoldaslar[static_cast<size_t>(yoldasID - 1)];
        if (!slot) slot = engine::Ref<Yoldas>(this);
    }
    // Stored only now that the companion has joined, so that Yukle places it beside the player on
    // the next start.
    PlayerprefeKaydetYoldasIDyeGore();
    // A travelling companion cannot be talked to, so the interaction button is shrunk away and its
    // text switched off.
    if (engine::RectTransform* rect = companionButtonRect_.Get()) rect->SetSizeDelta({0.f, 0.f});
    if (engine::Text* text = companionButtonText_.Get()) text->SetEnabled(false);
}
