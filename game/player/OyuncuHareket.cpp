/*
 * Moves the hero by the joystick and applies what alters that motion. Update reads the stick
 * against a pivot object's directions, calls `PlayerMovement`, then sets the facing.
 * `PlayerMovement` builds one step in `movement` from flags of the action controller, the slow and
 * the mount, counts the debuff timers down and hands the step to the character controller.
 * `ApplySlow` and `ApplyBurn` only set the values it counts down, and `RefreshDebuffVisuals` picks
 * the tint from the same timers.
 */
#include "game/player/OyuncuHareket.h"

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Professions/GatheringController.h"
#include "game/player/ConsumableHandler.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/player/OyuncuUI.h"
#include "game/progression/AchievementsManager.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/VyLocalization.h"
#include "game/world/MountSystem/MountController.h"

using engine::Color;
using engine::Time;
using engine::Vector3;

ENGINE_REGISTER(OyuncuHareket) {
    t.Field("OyuncuHareketYardimci", &OyuncuHareket::OyuncuHareketYardimci)
        .Field("ilkZiplamaGucu", &OyuncuHareket::ilkZiplamaGucu)
        .Field("yercekimi", &OyuncuHareket::yercekimi)
        .Field("maksimumDusmeHizi", &OyuncuHareket::maksimumDusmeHizi)
        .Method("ResetStatusEffects", &OyuncuHareket::ResetStatusEffects)
        .Method("RefreshDebuffVisuals", &OyuncuHareket::RefreshDebuffVisuals);
}

namespace {
// Bits of `warned_`, so a new warning needs the next power of two.
enum : unsigned { kWarnController = 1u, kWarnMechanics = 2u };

constexpr float kWalkSpeed = 10.f;  // units per second at full deflection
constexpr float kSprintFactor = 1.75f;
constexpr float kKnockbackDecay = 40.f;  // units per second, per second
constexpr float kBurnTickSeconds = 0.5f;
const Color kBurnTint{1.f, 0.4f, 0.1f, 1.f};
const Color kSlowTint{0.3f, 0.7f, 1.f, 1.f};

bool IsParticleRenderer(const engine::Renderer* r) {
    return dynamic_cast<const engine::ParticleSystemRenderer*>(r) != nullptr;
}

// Every renderer under `t`, inactive ones included, into `out` (which keeps its storage).
void CollectRenderersUnder(engine::Transform& t, std::vector<engine::Renderer*>& out) {
    for (const auto& c : t.gameObject()->components())
        if (auto* r = dynamic_cast<engine::Renderer*>(c.get()); r && r->alive()) out.push_back(r);
    for (engine::Transform* child : t.children()) CollectRenderersUnder(*child, out);
}
}  // namespace

OyuncuHareket::OyuncuHareket() = default;
OyuncuHareket::~OyuncuHareket() = default;

// ---- lifecycle ----

void OyuncuHareket::Start() {
    oyuncuMekanikleriUI = GetComponent<OyuncuMekanikleriUI>();
    _oyuncuUI = GetComponent<OyuncuUI>();
    controller = GetComponent<engine::CharacterController>();
    myTransform = &transform();
    if (!GetComponent<GatheringController>()) AddComponent<GatheringController>();
    if (!GetComponent<ConsumableHandler>()) AddComponent<ConsumableHandler>();
    _mountController = GetComponent<MountController>();
    if (!_mountController) _mountController = AddComponent<MountController>();
    if (MountController* m = _mountController.Get()) {
        // The lambdas hold `this`, so the handles are kept for OnDestroy to take the listeners off
        // again.
        mountedListener_ = m->OnMounted.Add([this](MountDataPtr d) { HandleMounted(std::move(d)); }, this);
        dismountedListener_ = m->OnDismounted.Add([this] { HandleDismounted(); }, this);
    }
    // The first travel step is then measured from where he starts, not from the field's initial
    // value.
    birFrameOncekiKonum = myTransform->position();
}

void OyuncuHareket::OnDestroy() {
    if (MountController* m = _mountController.Get()) {
        m->OnMounted.Remove(mountedListener_);
        m->OnDismounted.Remove(dismountedListener_);
    }
}

// A null `_activeMountData` is how `PlayerMovement` knows that he is on foot.
void OyuncuHareket::HandleMounted(MountDataPtr mountData) { _activeMountData = std::move(mountData); }
void OyuncuHareket::HandleDismounted() { _activeMountData.reset(); }

// The game manager's pivot wins over the one set on this component. The result can be null: Update
// tests it before calling `PlayerMovement`, which uses it unchecked.
engine::Object* OyuncuHareket::Pivot() const {
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* p = hub->OyuncuHareketYardimci.Get()) return p;
    return OyuncuHareketYardimci.Get();
}

void OyuncuHareket::Update() {
    OyuncuUI* stats = _oyuncuUI.Get();
    // Death stops the debuff timers too, as they are counted in `PlayerMovement`.
    if (stats && stats->olduMu) return;

    float h = engine::TouchControls::GetHorizontal("Joystick");
    float v = engine::TouchControls::GetVertical("Joystick");
    MountController* mount = _mountController.Get();
    const bool mounting = mount && mount->isMounting;
    // Only the stick is silenced while he mounts; `PlayerMovement` still runs, so gravity and the
    // debuffs go on.
    if (mounting) h = v = 0.f;

    engine::Object* pivot = Pivot();
    if (!pivot) return;
    // The directions as the pivot stands now, before the move levels it.
    const Vector3 right = pivot->transform().right();
    const Vector3 forward = pivot->transform().forward();

    PlayerMovement(h, v);

    OyuncuMekanikleriUI* m = oyuncuMekanikleriUI.Get();
    if (!m) WarnOnce(kWarnMechanics, "[OyuncuHareket] The player has no action controller; he turns freely.");
    const bool acting = m && (m->saldiriYapiliyorMu || m->ozelSaldiri_1_YapiliyorMu || m->ozelSaldiri_2_YapiliyorMu ||
                              m->ozelSaldiri_3_YapiliyorMu || m->ozelSaldiri_4_YapiliyorMu ||
                              m->ozelSaldiri_5_YapiliyorMu || m->ozelSaldiri_6_YapiliyorMu);
    const bool mining = m && m->isMining;
    const bool hasEnemy = m && m->suAnkiDusman;
    // He keeps his facing while mounting, mining, or attacking with a current enemy. An attack
    // without an enemy still turns with the stick.
    if (!mounting && !mining && (!acting || !hasEnemy)) {
        Vector3 dir = h * right + v * forward;
        // A direction of almost no length has no heading, so the last rotation is kept.
        if (engine::Vec3::SqrMagnitude(dir) >= 1e-10f)
            myTransform->SetRotation(engine::Quat::LookRotation(dir, engine::Vec3::up));
    }
    // Only the yaw: the hero always stands upright.
    YardimciVektor = myTransform->eulerAngles();
    myTransform->SetEulerAngles({0.f, YardimciVektor.y, 0.f});
}

// The early returns for knockback and block stand after the debuff timers, so slow and burn keep
// counting while he is thrown or holds his block.
void OyuncuHareket::PlayerMovement(float h, float v) {
    const float dt = Time::deltaTime;
    OyuncuMekanikleriUI* m = oyuncuMekanikleriUI.Get();
    engine::CharacterController* cc = controller.Get();
    if (!cc) WarnOnce(kWarnController, "[OyuncuHareket] The player has no character controller; he cannot move.");

    // 1. The pivot is levelled to its yaw.
    engine::Transform& pivot = Pivot()->transform();
    const Vector3 pe = pivot.eulerAngles();
    // With a pitch left in, `forward` would point partly up or down and shorten the level step: at
    // 60 degrees to half.
    pivot.SetEulerAngles({0.f, pe.y, 0.f});
    const Vector3 forward = pivot.forward(), right = pivot.right();

    // 2-7. Input and the speed factors.
    movement = (kWalkSpeed * v * forward + kWalkSpeed * h * right) * dt;
    float factor = 1.f;
    if (m && m->yetenekHizliKossunMu) factor *= kSprintFactor;
    // Mining assigns zero, and the later factors only multiply, so nothing after it can move him.
    // Otherwise they combine: sprint 1.75 with a slow of 0.5 gives 0.875.
    if (m && m->isMining) factor = 0.f;
    factor *= slowDebuffMultiplier;
    if (_activeMountData) factor *= _activeMountData->speedMultiplier;
    movement.x *= factor;
    movement.z *= factor;

    // 8-11. Ground, first jump and gravity.
    const bool grounded = cc && cc->isGrounded();
    const bool rising = m && m->ilkZiplamaYukseliyorMu;
    if (grounded) {
        // Drops the fall speed gathered so far but leaves a little, which presses him to the
        // ground. Only a negative speed is replaced, so a jump begun while still grounded keeps
        // its lift.
        if (dikeyHiz < 0.f) dikeyHiz = -2.f;
        if (!rising) ilkZiplamaUygulandiMi = false;
    }
    if (rising) {
        // The rising flag lasts for many frames while the lift must be given once, so this marks
        // it as given until the rise ends.
        if (!ilkZiplamaUygulandiMi) {
            dikeyHiz = ilkZiplamaGucu;
            ilkZiplamaUygulandiMi = true;
        }
    } else {
        ilkZiplamaUygulandiMi = false;
    }
    // A flying mount loses any vertical speed here, a jump's lift just set above included.
    if (_activeMountData && _activeMountData->isFlyingMount) dikeyHiz = 0.f;
    else dikeyHiz -= yercekimi * dt;
    // The limit is a positive number: with 20, a speed of -25 becomes -20.
    dikeyHiz = std::max(dikeyHiz, -maksimumDusmeHizi);
    movement.y = dikeyHiz * dt;

    // 12. A rider is brought down onto the ground below instead of floating off small drops.
    MountController* mount = _mountController.Get();
    const bool jumping = m && (m->ilkZiplamaYapiliyorMu || m->ilkZiplamaDusuyorMu || m->ikinciZiplamaYapiliyorMu ||
                               m->ikinciZiplamaDusuyorMu);
    if (cc && mount && mount->isMounted && !grounded && dikeyHiz <= 0.f && !jumping) {
        const Vector3 pos = myTransform->position();
        const int groundMask = engine::LayerMask::GetMask("Zemin", "Default");
        engine::RaycastHit hit;
        // The ray starts half a unit up, so ground level with him is still below its origin. With
        // a step offset of 0.3 it is 3.3 long and reaches 2.8 below him, while only drops up to
        // 2.3 are accepted. His own colliders and those of his children do not count as ground.
        if (engine::Physics::Raycast(pos + engine::Vec3::up * 0.5f, engine::Vec3::down, hit, cc->stepOffset + 3.f,
                                     groundMask) &&
            hit.collider && !hit.collider->isTrigger && hit.transform && hit.transform != myTransform &&
            !hit.transform->IsChildOf(myTransform)) {
            const float drop = pos.y - hit.point.y;
            if (drop > 0.f && drop <= cc->stepOffset + 2.f) {
                dikeyHiz = -2.f;
                // Replaces the whole vertical step, so this frame's move ends at the height of the
                // hit.
                movement.y = -drop;
            }
        }
    }

    // 13. Slow.
    if (slowTimer > 0.f) {
        slowTimer -= dt;
        if (slowTimer <= 0.f) {
            // The timer is already at or below zero here, so the refresh sees the slow as over and
            // can clear its tint.
            slowDebuffMultiplier = 1.f;
            RefreshDebuffVisuals();
        }
    }

    // 14. Burn: equal ticks every half second while it lasts.
    if (burnTimer > 0.f) {
        burnTimer -= dt;
        _burnTickTimer -= dt;
        if (_burnTickTimer <= 0.f) {
            // Started afresh without carrying the overshoot, so long frames push the later ticks
            // back.
            _burnTickTimer = kBurnTickSeconds;
            if (_burnTicksLeft > 0) BurnTick();
        }
        if (burnTimer <= 0.f) {
            // A tick the burn's end cut off (a short burn, or frames that drifted past the half
            // seconds) is still owed: the total is always dealt.
            while (_burnTicksLeft > 0) BurnTick();
            // A slow that outlasts the burn gets its own tint back here.
            RefreshDebuffVisuals();
        }
    }

    // 15. Knockback takes over the frame.
    if (engine::Vec3::Magnitude(knockbackVelocity) > 0.1f) {
        if (cc) cc->Move(knockbackVelocity * dt);
        // A push of 20 units per second fades in about half a second and carries him about 5
        // units. Gravity and the stick's step are left out while it lasts.
        knockbackVelocity = engine::Vec3::MoveTowards(knockbackVelocity, engine::Vec3::zero, kKnockbackDecay * dt);
        return;
    }
    // 16. A blocking hero stands fast, not even falling.
    if (m && m->bloklasinMi) return;
    // 17.
    if (cc) cc->Move(movement);
    // 18.
    CountTravel();
}

void OyuncuHareket::BurnTick() {
    // Counted down before the checks, so the loop that pays the owed ticks ends even when he is
    // dead or has no stats.
    --_burnTicksLeft;
    OyuncuUI* stats = _oyuncuUI.Get();
    if (!stats || stats->olduMu) return;
    stats->OyuncuCani -= _burnDamagePerTick;
    if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
        feedback->OnPlayerDamaged(_burnDamagePerTick, myTransform->position() + engine::Vec3::up * 2.f);
}

// Adds the last step to the travelled distance and raises the achievement when a threshold is
// passed. It must follow the move, because it measures where he really got to: running against a
// wall adds almost nothing.
void OyuncuHareket::CountTravel() {
    AchievementsManager* achievements = AchievementsManager::Find();
    // Levels 0 to 4 pick a threshold; at 5 the counting stops.
    if (!achievements || achievements->travelAchiSeviyesi > 4) return;
    const Vector3 now = myTransform->position();
    if (movement.x != 0.f || movement.z != 0.f) {
        // Distance is kept in tens of units, so a step of 0.2 adds 0.02.
        const float d = engine::Vec3::Distance(birFrameOncekiKonum, now) / 10.f;
        // A step of ten units or more in one frame is a teleport, not a walk.
        if (d < 1.f) seyahatEdilenMesafe += d;
        const auto& thresholds = achievements->travelAchiGerekliMiktarlar;
        const int level = achievements->travelAchiSeviyesi;
        // One level per call: a total already past two thresholds takes two counted steps.
        if (level >= 0 && level < static_cast<int>(thresholds.size()) &&
            seyahatEdilenMesafe > static_cast<float>(thresholds[static_cast<size_t>(level)])) {
            achievements->travelAchiSeviyesi = level + 1;
            engine::ProgressStore::SetInt("TravelAchiSeviyesi", achievements->travelAchiSeviyesi);
            engine::ProgressStore::SetFloat("SeyahatEdilenMesafe", seyahatEdilenMesafe);
            achievements->GosterUyariAchiKazanildi();
            achievements->suAndaGosterilenAchiSayfaIndexi = 4;
            if (engine::Text* label = achievements->AchiKazanildiUyari.Get())
                if (engine::Transform* box = label->transform().parent(); box && box->childCount() > 0)
                    if (auto* title = box->GetChild(0)->gameObject()->GetComponent<engine::Text>())
                        title->text = VyLocalization::Get("DefeatAchiIsimTravel");
        }
    }
    // Updated without stick input too, so a shift made while he stood still is not added to his
    // next step.
    birFrameOncekiKonum = now;
}

// ---- debuffs ----

void OyuncuHareket::ApplySlow(float multiplier, float duration) {
    // A new slow replaces the running one, even a stronger or longer one. A multiplier of 0.6
    // leaves him 60 percent of his speed.
    slowDebuffMultiplier = multiplier;
    slowTimer = duration;
    RefreshDebuffVisuals();
}

void OyuncuHareket::ApplyBurn(float totalDamage, float duration) {
    burnTimer = duration;
    // Two ticks per second, at least one, so the division below is never by zero. 12 damage over 3
    // s gives 6 ticks of 2. Halves round to the even number: 1.25 s gives 2 ticks and 1.75 s gives
    // 4.
    const int ticks = std::max(1, static_cast<int>(engine::Mathf::RoundHalfEven(2.0 * duration)));
    _burnTickTimer = kBurnTickSeconds;
    _burnDamagePerTick = totalDamage / static_cast<float>(ticks);
    _burnTicksLeft = ticks;
    RefreshDebuffVisuals();
}

void OyuncuHareket::ResetStatusEffects() {
    _burnDamagePerTick = 0.f;
    // Ticks still owed are dropped here, not dealt.
    _burnTicksLeft = 0;
    slowDebuffMultiplier = 1.f;
    slowTimer = burnTimer = _burnTickTimer = 0.f;
    knockbackVelocity = Vector3(0.f);
    // Forced, so the renderers are reset even when no tint is on record.
    ClearTint(true);
}

void OyuncuHareket::RefreshDebuffVisuals() {
    // Burn hides slow when both run. The timers decide, so callers set them before calling.
    if (burnTimer > 0.f) ApplyTint(kBurnTint.r, kBurnTint.g, kBurnTint.b, kBurnTint.a);
    else if (slowTimer > 0.f) ApplyTint(kSlowTint.r, kSlowTint.g, kSlowTint.b, kSlowTint.a);
    else ClearTint(false);
}

// ---- tint ----

void OyuncuHareket::CollectRenderers() {
    // Gathered anew for each change of tint, so renderers added or removed since the last one are
    // accounted for.
    _cachedRenderers.clear();
    CollectRenderersUnder(transform(), _cachedRenderers);
    const int uiLayer = engine::LayerMask::NameToLayer("UI");
    std::erase_if(_cachedRenderers, [uiLayer](engine::Renderer* r) {
        // If there is no UI layer its number is negative, and only the particle renderers are left
        // out.
        return IsParticleRenderer(r) || (uiLayer >= 0 && r->gameObject()->layer == uiLayer);
    });
}

void OyuncuHareket::ApplyTint(float r, float g, float b, float a) {
    const Color c{r, g, b, a};
    const Color d = c - _currentTintColor;
    // The same tint again, as when a burn is renewed, skips the walk through the hierarchy.
    if (glm::dot(d, d) < 1e-10f) return;
    _currentTintColor = c;
    if (!_tintBlock) _tintBlock = std::make_unique<engine::MaterialPropertyBlock>();
    CollectRenderers();
    for (engine::Renderer* renderer : _cachedRenderers) {
        // Setting a block replaces the renderer's old one, so that one is read first to keep its
        // other values.
        renderer->GetPropertyBlock(*_tintBlock);
        // Shaders name their main colour in one of these two ways, so both are set.
        _tintBlock->SetColor("_Color", c);
        _tintBlock->SetColor("_BaseColor", c);
        renderer->SetPropertyBlock(*_tintBlock);
    }
}

void OyuncuHareket::ClearTint(bool force) {
    const Color none{0.f, 0.f, 0.f, 0.f};
    if (!force && _currentTintColor == none) return;
    _currentTintColor = none;
    CollectRenderers();
    const engine::MaterialPropertyBlock empty;
    // An empty block removes every override on the renderer, not just the two colours, and the
    // material's own values show again.
    for (engine::Renderer* renderer : _cachedRenderers) renderer->SetPropertyBlock(empty);
    _cachedRenderers.clear();
}

void OyuncuHareket::WarnOnce(unsigned bit, const char* text) {
    // The callers run every frame; the bit keeps each warning to one log entry per component.
    if (warned_ & bit) return;
    warned_ |= bit;
    engine::Log::Warning(text);
}
