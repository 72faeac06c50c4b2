/*
 * Flies coin and gem icons along curved paths to a target and runs callbacks as they land. The
 * batch and spawn methods all lead to Fly, which takes an icon from the pool, animates it and, on
 * landing, plays the sound, calls back and returns the icon. flying_ and inFlight_ track the icons
 * on their way and are updated together, in Fly and OnIconLanded. Callbacks hold references to the
 * manager and the icons, since either can be destroyed during a flight.
 */
#include "game/Inventory/CoinAnimationManager.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/core/Random.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(CoinAnimationManager) {
    t.Field("coinTemplate", &CoinAnimationManager::coinTemplate)
        .Field("gemTemplate", &CoinAnimationManager::gemTemplate)
        .Field("coinParent", &CoinAnimationManager::coinParent)
        .Field("duration", &CoinAnimationManager::duration)
        .Field("minCoins", &CoinAnimationManager::minCoins)
        .Field("maxCoins", &CoinAnimationManager::maxCoins)
        .Field("bouncePunchScale", &CoinAnimationManager::bouncePunchScale)
        .Field("bounceDuration", &CoinAnimationManager::bounceDuration);
}

void CoinAnimationManager::Awake() {
    // The manager rides on the HUD hub, which outlives scene loads: a later copy (on the next
    // scene's HUD, about to go itself) leaves, and never takes the kept HUD down with it.
    if (!engine::ClaimInstance(Instance, this, false)) return;
    // Without a parent from content, the icons go under this object.
    if (!coinParent) coinParent = engine::Ref<engine::Object>(gameObject());
    auto* source = AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    _audioSource = engine::Ref<engine::AudioSource>(source);
}

void CoinAnimationManager::OnDestroy() {
    engine::ReleaseInstance(Instance, this);
    // Pooled icons must be destroyed one by one: a flight may have moved them under another
    // canvas, so they would not go down with this object.
    for (auto* pool : {&_coinPool, &_gemPool}) {
        for (const auto& ref : *pool)
            if (engine::Object* icon = ref.Get()) engine::Destroy(icon);
        pool->clear();
    }
    // Icons still in flight go too: their flights would otherwise land on a manager that is gone.
    for (const auto& ref : flying_)
        if (engine::Object* icon = ref.Get()) engine::Destroy(icon);
    flying_.clear();
    for (auto& [target, punch] : _activePunchTweens) punch.Kill();
    _activePunchTweens.clear();
}

// ---- the pools ----

engine::Object* CoinAnimationManager::FromPool(bool gem, bool activateImmediately) {
    auto& pool = gem ? _gemPool : _coinPool;
    engine::Transform* parent = CoinParent();
    engine::Object* icon = nullptr;
    // Icons destroyed while pooled, for example along with the canvas they last flew on, leave
    // dead references; these are dropped until a live icon turns up or the pool is empty.
    while (!pool.empty() && !icon) {
        icon = pool.front().Get();
        pool.pop_front();
    }
    if (!icon) {
        // Without a usable template a plain image is built instead, so the icon is never null from
        // here on.
        const engine::Template& made = gem ? gemTemplate : coinTemplate;
        if (made.valid()) icon = engine::Instantiate(made, parent);
        if (!icon) {
            icon = engine::Object::Create(gem ? "AnimGem" : "AnimCoin", parent);
            icon->AddComponent<engine::RectTransform>();
            auto* image = icon->AddComponent<engine::Image>();
            // A flying icon must not catch taps meant for the buttons beneath it.
            image->raycastTarget = false;
            if (!gem) {
                image->color = {1.f, 0.922f, 0.016f, 1.f};
            } else {
                InterfaceRealm* hud = InterfaceRealm::Instance.Get();
                // The gem picture comes from the HUD's GemSprite, then from the sprite of its
                // GemIcon; if both are empty, a cyan square stands for the gem.
                std::string sprite = hud ? hud->GemSprite : std::string();
                if (sprite.empty() && hud && hud->GemIcon) sprite = hud->GemIcon->sprite;
                if (!sprite.empty())
                    image->sprite = sprite;
                else
                    image->color = {0.1f, 0.9f, 1.f, 1.f};
            }
        }
    }
    icon->SetActive(activateImmediately);
    if (icon->transform().parent() != parent) icon->transform().SetParent(parent, false);
    // Set on reused icons as well, so every icon leaves here at 30 by 30.
    if (auto* rect = icon->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({30.f, 30.f});
    return icon;
}

engine::Object* CoinAnimationManager::GetCoinFromPool(bool activateImmediately) {
    return FromPool(false, activateImmediately);
}

engine::Object* CoinAnimationManager::GetGemFromPool(bool activateImmediately) {
    return FromPool(true, activateImmediately);
}

// The icon is hidden and its scale put back to 1 before it waits for reuse. Null is accepted
// because the icon can be gone by the time its flight ends.
void CoinAnimationManager::ReturnCoinToPool(engine::Object* coin) {
    if (!coin) return;
    coin->SetActive(false);
    coin->transform().SetLocalScale(engine::Vector3(1.f));
    _coinPool.emplace_back(coin);
}

void CoinAnimationManager::ReturnGemToPool(engine::Object* gem) {
    if (!gem) return;
    gem->SetActive(false);
    gem->transform().SetLocalScale(engine::Vector3(1.f));
    _gemPool.emplace_back(gem);
}

// ---- flights ----

engine::Vector3 CoinAnimationManager::CalculateControlPoint(engine::Vector3 startPos, engine::Vector3 targetPos,
                                                            int index) {
    // Bends the path at its middle, upwards for even indices and downwards for odd ones, so
    // neighbours in a batch spread out. From y 100 to y 300 with a random 20, index 0 passes
    // through 220 and index 1 through 180.
    const float offset = engine::Random::Range(10.f, 30.f) * (index % 2 == 0 ? 1.f : -1.f);
    return (startPos + targetPos) * 0.5f + engine::Vector3(0.f, offset, 0.f);
}

void CoinAnimationManager::PlayArrivalSound() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::AudioSource* source = _audioSource.Get();
    // The size is tested before entry 1 is read, and a muted listener skips the sound altogether.
    if (engine::AudioListener::volume <= 0.f || !hud || hud->sfxButton.size() < 2 || !hud->sfxButton[1] || !source)
        return;
    // A pitch shift of up to one percent keeps a quick run of landings from sounding identical.
    source->pitch = engine::Random::Range(0.99f, 1.01f);
    source->PlayOneShot(hud->sfxButton[1]);
}

void CoinAnimationManager::Fly(bool gem, engine::Vector3 startPos, engine::Vector3 targetPos, int index,
                               engine::Transform* parent, std::function<void()> onArrived) {
    const engine::Vector3 control = CalculateControlPoint(startPos, targetPos, index);
    // Fetched inactive and shown only after its start delay, so waiting icons do not pile up at
    // the start point.
    engine::Object* icon = FromPool(gem, false);
    engine::Transform& t = icon->transform();
    if (parent && t.parent() != parent) t.SetParent(parent, false);
    // Set after the parent, because SetParent without keeping the world pose would move the icon.
    t.SetPosition(startPos);
    t.SetLocalScale(engine::Vector3(0.f));
    ++inFlight_;
    engine::Ref<engine::Object> iconRef(icon);
    engine::Ref<CoinAnimationManager> self(this);
    flying_.push_back(iconRef);
    // Each icon waits 0.08 s per index, grows for 0.2 s, then flies for the set duration: index 5
    // starts after 0.4 s. The sequence ignores the time scale, so icons keep flying while the game
    // is paused.
    engine::Tweens::NewSequence()
        .AppendInterval(static_cast<float>(index) * 0.08f)
        .AppendCallback([iconRef] {
            if (engine::Object* o = iconRef.Get()) o->SetActive(true);
        })
        .Append(engine::Tweens::Scale(t, 1.f, 0.2f).SetEase(engine::Ease::OutBack))
        .Append(engine::Tweens::Path(t, {control, targetPos}, duration, engine::PathType::CatmullRom, 10)
                    .SetEase(engine::Ease::InOutSine))
        .OnComplete([self, gem, iconRef, onArrived = std::move(onArrived)] {
            CoinAnimationManager* m = self.Get();
            // With the manager gone nothing more is done, not even onArrived; the PlayBatch
            // callback relies on this, as it uses a bare this.
            if (!m) return;
            m->OnIconLanded(iconRef);
            m->PlayArrivalSound();
            if (onArrived) onArrived();
            if (gem)
                m->ReturnGemToPool(iconRef.Get());
            else
                m->ReturnCoinToPool(iconRef.Get());
        })
        .OnKill([self, iconRef] {
            // An icon destroyed in flight ends its flight without the completion.
            if (CoinAnimationManager* m = self.Get(); m && !iconRef) m->OnIconLanded(iconRef);
        })
        .SetUpdate(true)
        .SetLink(icon);
}

// Called on completion, or from OnKill when the icon was destroyed on the way. OnKill leaves
// living icons alone, so a completed flight is not counted twice. Dead references are swept out
// along with the landed icon.
void CoinAnimationManager::OnIconLanded(const engine::Ref<engine::Object>& iconRef) {
    --inFlight_;
    std::erase_if(flying_, [&](const engine::Ref<engine::Object>& r) { return !r || r == iconRef; });
}

// The unnamed int is ignored; only the index affects the delay and the curve.
void CoinAnimationManager::SpawnCoin(engine::Vector3 startPos, engine::Vector3 targetPos, int index, int,
                                     engine::Transform* desiredParent, std::function<void()> onCoinArrived) {
    Fly(false, startPos, targetPos, index, desiredParent, std::move(onCoinArrived));
}

void CoinAnimationManager::SpawnGem(engine::Vector3 startPos, engine::Vector3 targetPos, int index, int,
                                    engine::Transform* desiredParent, std::function<void()> onGemArrived) {
    Fly(true, startPos, targetPos, index, desiredParent, std::move(onGemArrived));
}

void CoinAnimationManager::PlayBatch(bool gems, engine::Transform* start, engine::Transform* target,
                                     std::function<void()> onComplete) {
    // With either end missing nothing flies and onComplete is not called.
    if (!start || !target) return;
    // Both positions are read once, so the icons head for where the target stood at the call, even
    // if it moves later.
    const engine::Vector3 s = start->position(), e = target->position();
    // The upper bound is exclusive, so maxCoins + 1 lets maxCoins itself be drawn.
    const int n = engine::Random::Range(minCoins, maxCoins + 1);
    // Flying under the target's own canvas places the icons in the same interface as the target.
    engine::Canvas* canvas = target->gameObject()->GetComponentInParent<engine::Canvas>(true);
    engine::Transform* parent = canvas ? &canvas->transform() : CoinParent();
    // Shared by the callbacks of the whole batch, which outlive this call; the landing that brings
    // the count to n runs onComplete.
    auto arrived = std::make_shared<int>(0);
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    // Guards the plain target pointer: once the target is destroyed, the remaining landings skip
    // the punch but still count.
    engine::Ref<engine::Object> targetRef(target->gameObject());
    for (int i = 0; i < n; ++i)
        Fly(gems, s, e, i, parent, [this, arrived, done, n, targetRef, target] {
            // Runs from a landing, which checks that this manager is still there.
            if (targetRef) PunchTarget(target);
            if (++*arrived == n && *done) (*done)();
        });
}

void CoinAnimationManager::PlayCoinAnimationWithBounce(engine::Transform* startTransform,
                                                       engine::Transform* targetTransform,
                                                       std::function<void()> onComplete) {
    PlayBatch(false, startTransform, targetTransform, std::move(onComplete));
}

void CoinAnimationManager::PlayGemAnimationWithBounce(engine::Transform* startTransform,
                                                      engine::Transform* targetTransform,
                                                      std::function<void()> onComplete) {
    PlayBatch(true, startTransform, targetTransform, std::move(onComplete));
}

// Works from bare positions, so there is no target to punch, and the icons stay under the coin
// parent.
void CoinAnimationManager::PlayCoinAnimation(engine::Vector3 startPos, engine::Vector3 targetPos,
                                             std::function<void()> onComplete) {
    const int n = engine::Random::Range(minCoins, maxCoins + 1);
    auto arrived = std::make_shared<int>(0);
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    for (int i = 0; i < n; ++i)
        Fly(false, startPos, targetPos, i, CoinParent(), [arrived, done, n] {
            if (++*arrived == n && *done) (*done)();
        });
}

void CoinAnimationManager::PunchTarget(engine::Transform* target) {
    if (!target) return;
    // The entry leaves the map before the kill, because Kill(true) completes the old punch and its
    // callback searches the same map.
    if (auto it = _activePunchTweens.find(target); it != _activePunchTweens.end()) {
        engine::Tween running = it->second;
        _activePunchTweens.erase(it);
        running.Kill(true);
    }
    // Each punch starts from scale 1, so landings in quick succession do not add up; the target's
    // resting scale is taken to be 1.
    target->SetLocalScale(engine::Vector3(1.f));
    engine::Ref<engine::Object> owner(target->gameObject());
    // Game time: the bounce waits while a menu holds the game paused.
    engine::Tween punch =
        engine::Tweens::PunchScale(*target, engine::Vector3(bouncePunchScale), bounceDuration, 1, 0.5f)
            .SetUpdate(false);
    punch.SetLink(target->gameObject());
    engine::Ref<CoinAnimationManager> self(this);
    punch.OnComplete([self, target, owner, punch] {
        if (owner) target->SetLocalScale(engine::Vector3(1.f));
        CoinAnimationManager* m = self.Get();
        if (!m) return;
        // Compares the tween as well as the target, so an older punch cannot remove the entry of a
        // newer one.
        if (auto it = m->_activePunchTweens.find(target); it != m->_activePunchTweens.end() && it->second == punch)
            m->_activePunchTweens.erase(it);
    });
    _activePunchTweens[target] = punch;
}
