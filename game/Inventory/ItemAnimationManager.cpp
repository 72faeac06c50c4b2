/*
 * Animates pooled item icons from a start point to a target on the interface. A caller asks for a
 * single dive or a stream; each takes an inactive icon from the pool, places and activates it, and
 * hands it to a tween sequence whose completion plays the sound, deactivates the icon and, where
 * the target is a transform, bounces it. Being inactive is the pool's sole mark of a free icon, so
 * an icon must be activated before the next is taken. Awake settles the shared instance and the
 * parent before Start fills the pool under that parent.
 */
#include "game/Inventory/ItemAnimationManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(ItemAnimationManager) {
    // The duration, the scale multiplier, the arc heights and the ease shape the stream alone; the
    // single dive has its timing written into its sequence.
    t.Field("animationDuration", &ItemAnimationManager::animationDuration)
        .Field("scaleMultiplier", &ItemAnimationManager::scaleMultiplier)
        .Field("minArcHeight", &ItemAnimationManager::minArcHeight)
        .Field("maxArcHeight", &ItemAnimationManager::maxArcHeight)
        .Field("moveEase", &ItemAnimationManager::moveEase)
        .Field("animationParent", &ItemAnimationManager::animationParent)
        .Field("initialPoolSize", &ItemAnimationManager::initialPoolSize);
}

namespace {
engine::Transform* CanvasOf(engine::Transform* t) {
    engine::Canvas* canvas = t ? t->gameObject()->GetComponentInParent<engine::Canvas>(true) : nullptr;
    return canvas ? &canvas->transform() : nullptr;
}
engine::Transform* AnyCanvas() {
    engine::Canvas* canvas = engine::Runtime::Get().FindObjectOfType<engine::Canvas>();
    return canvas ? &canvas->transform() : nullptr;
}
}  // namespace

// The cached manager, then one found in the scene, then a new one, so callers use the result
// without a null check.
ItemAnimationManager* ItemAnimationManager::Instance() {
    if (ItemAnimationManager* found = _instance.Get()) return found;
    if (auto* found = engine::Runtime::Get().FindObjectOfType<ItemAnimationManager>()) {
        _instance = engine::Ref<ItemAnimationManager>(found);
        return found;
    }
    auto* made = engine::Object::Create("ItemAnimationManager")->AddComponent<ItemAnimationManager>();
    _instance = engine::Ref<ItemAnimationManager>(made);
    return made;
}

// A second manager destroys its whole object and leaves the first in place.
void ItemAnimationManager::Awake() {
    if (ItemAnimationManager* other = _instance.Get(); other && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = engine::Ref<ItemAnimationManager>(this);
    // An assigned parent wins; otherwise the canvas above this object, then whichever canvas is
    // found, and at last the object itself.
    if (!animationParent) {
        engine::Transform* parent = CanvasOf(&transform());
        if (!parent) parent = AnyCanvas();
        animationParent = engine::Ref<engine::Object>(parent ? parent->gameObject() : gameObject());
    }
}

void ItemAnimationManager::Start() {
    _audioSource = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    if (!_audioSource) {
        auto* source = AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        _audioSource = engine::Ref<engine::AudioSource>(source);
    }
    InitializePool();
}

void ItemAnimationManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here, and must not clear the reference to
    // the manager that stays.
    if (_instance.Get() == this) _instance.Reset();
    // The icons go with the manager, and their flights with them.
    for (const auto& ref : _flyEffectPool)
        if (engine::Object* icon = ref.Get()) engine::Destroy(icon);
    _flyEffectPool.clear();
    for (auto& [target, punch] : _activePunchTweens) punch.Kill();
    _activePunchTweens.clear();
}

// Counts from the present pool size, so with 4 icons already made and a size of 10 it adds 6, and
// a second call adds none.
void ItemAnimationManager::InitializePool() {
    for (int i = static_cast<int>(_flyEffectPool.size()); i < initialPoolSize; ++i) CreateNewPoolObject();
}

engine::Object* ItemAnimationManager::CreateNewPoolObject() {
    engine::Transform* parent = animationParent ? AnimationParent() : &transform();
    engine::Object* icon = engine::Object::Create("FlyingItemStream_Pooled", parent);
    icon->AddComponent<engine::RectTransform>();
    auto* image = icon->AddComponent<engine::Image>();
    // Flying icons pass over buttons and must not catch the clicks meant for them.
    image->raycastTarget = false;
    image->preserveAspect = true;
    icon->SetActive(false);
    _flyEffectPool.emplace_back(icon);
    return icon;
}

// Icons destroyed from outside leave empty references, which are skipped. When the rest are busy
// the pool grows: two streams of five use up the default ten, and the next flight creates an
// eleventh.
engine::Object* ItemAnimationManager::GetPooledObject() {
    for (const auto& ref : _flyEffectPool)
        if (engine::Object* icon = ref.Get(); icon && !icon->activeSelf()) return icon;
    return CreateNewPoolObject();
}

int ItemAnimationManager::ActiveIconCount() const {
    return static_cast<int>(std::count_if(_flyEffectPool.begin(), _flyEffectPool.end(), [](const auto& ref) {
        const engine::Object* icon = ref.Get();
        return icon && icon->activeSelf();
    }));
}

// Corners 0 and 2 lie opposite each other, so their average is the midpoint wherever the pivot
// sits: (0, 0) and (40, 20) give (20, 10).
engine::Vector3 ItemAnimationManager::GetRectTransformCenter(engine::Transform* t) {
    if (!t) return engine::Vector3(0.f);
    if (auto* rect = t->gameObject()->GetComponent<engine::RectTransform>()) {
        const auto corners = rect->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    return t->position();
}

engine::Transform* ItemAnimationManager::FallbackParent() {
    if (engine::Transform* parent = AnimationParent()) return parent;
    if (engine::Transform* canvas = AnyCanvas()) return canvas;
    return &transform();
}

void ItemAnimationManager::PlayArrivalSound() {
    engine::AudioSource* source = _audioSource.Get();
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!source || engine::AudioListener::volume <= 0.f || !hud || hud->sfxButton.size() < 2 || !hud->sfxButton[1])
        return;
    // The slight change of pitch keeps the landings of one stream from sounding identical.
    source->pitch = engine::Random::Range(0.99f, 1.01f);
    source->PlayOneShot(hud->sfxButton[1]);
}

void ItemAnimationManager::PunchTarget(engine::Transform* target) {
    if (!target) return;
    if (auto it = _activePunchTweens.find(target); it != _activePunchTweens.end()) {
        engine::Tween running = it->second;
        // The entry is erased before the punch is completed, because completing can run its
        // callback, which searches the same map. The copy is needed since the erase invalidates
        // the iterator.
        _activePunchTweens.erase(it);
        running.Kill(true);
    }
    engine::Tweens::Kill(target);
    // Back to full size first, so that landings in quick succession do not start from a
    // half-finished bounce.
    target->SetLocalScale(engine::Vector3(1.f));
    engine::Ref<engine::Object> owner(target->gameObject());
    engine::Tween punch = engine::Tweens::PunchScale(*target, engine::Vector3(0.45f), 0.35f, 1, 0.5f).SetUpdate(true);
    punch.SetLink(target->gameObject());
    engine::Ref<ItemAnimationManager> self(this);
    punch.OnComplete([self, target, owner, punch] {
        // The target is a raw pointer, so the owner reference decides whether it may still be
        // touched.
        if (owner) target->SetLocalScale(engine::Vector3(1.f));
        ItemAnimationManager* m = self.Get();
        if (!m) return;
        // By now a newer punch may be registered for this target; only this punch's own entry is
        // removed.
        if (auto it = m->_activePunchTweens.find(target); it != m->_activePunchTweens.end() && it->second == punch)
            m->_activePunchTweens.erase(it);
    });
    _activePunchTweens[target] = punch;
}

// Resets what the last flight left on the icon and returns it still inactive. The caller has to
// activate it before taking another, or the pool hands out the same icon again.
engine::Object* ItemAnimationManager::TakeIcon(engine::Transform* parent, const std::string& sprite,
                                               engine::Vector2 size) {
    engine::Object* icon = GetPooledObject();
    engine::Transform& t = icon->transform();
    if (parent && t.parent() != parent) t.SetParent(parent, false);
    if (auto* image = icon->GetComponent<engine::Image>()) {
        image->sprite = sprite;
        image->color = engine::Colors::white;
    }
    if (auto* rect = icon->GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size);
    return icon;
}

void ItemAnimationManager::AnimateItemTransfer(const std::string& iconSprite, engine::Vector3 startPos,
                                               engine::Transform* targetTransform, engine::Vector2 size,
                                               std::function<void()> onComplete) {
    // With nothing to fly or nowhere to fly to, the callback runs at once, so a caller waiting for
    // it is not stuck.
    if (!targetTransform || iconSprite.empty()) {
        if (onComplete) onComplete();
        return;
    }
    // The centre is fixed at take-off; a target that moves during the flight is not followed.
    const engine::Vector3 target = GetRectTransformCenter(targetTransform);
    engine::Transform* parent = CanvasOf(targetTransform);
    if (!parent) parent = AnimationParent();
    engine::Ref<engine::Object> targetRef(targetTransform->gameObject());
    AnimateItemTransferWithParent(iconSprite, startPos, target, size, parent,
                                  [self = engine::Ref<ItemAnimationManager>(this), targetRef, targetTransform,
                                   onComplete = std::move(onComplete)] {
                                      if (ItemAnimationManager* m = self.Get(); m && targetRef)
                                          m->PunchTarget(targetTransform);
                                      if (onComplete) onComplete();
                                  });
}

void ItemAnimationManager::AnimateItemTransfer(const std::string& iconSprite, engine::Vector3 startPos,
                                               engine::Vector3 targetPos, engine::Vector2 size,
                                               std::function<void()> onComplete) {
    if (iconSprite.empty()) {
        engine::Log::Error("[ItemAnimationManager] Icon Sprite is NULL! Cannot animate.");
        return;
    }
    if (!animationParent) animationParent = engine::Ref<engine::Object>(FallbackParent()->gameObject());
    AnimateItemTransferWithParent(iconSprite, startPos, targetPos, size, AnimationParent(), std::move(onComplete));
}

void ItemAnimationManager::AnimateItemTransferWithParent(const std::string& iconSprite, engine::Vector3 startPos,
                                                         engine::Vector3 targetPos, engine::Vector2,
                                                         engine::Transform* parent, std::function<void()> onComplete) {
    // A single flight is always 30 x 30, whatever size the caller hands over.
    engine::Object* icon = TakeIcon(parent, iconSprite, {30.f, 30.f});
    engine::Transform& t = icon->transform();
    const float dx = engine::Random::Range(-12.f, 12.f), dy = engine::Random::Range(-12.f, 12.f);
    t.SetPosition(startPos + engine::Vector3(dx, dy, 0.f));
    // Depth is flattened so the icon lies in its parent's plane, whatever z the start position
    // carried.
    engine::Vector3 local = t.localPosition();
    local.z = 0.f;
    t.SetLocalPosition(local);
    t.SetAsLastSibling();
    t.SetLocalScale(engine::Vector3(1.f));
    icon->SetActive(true);
    engine::Ref<engine::Object> iconRef(icon);
    // The move takes 1.3 s. The icon grows to 1.3 in the first 0.65 s and shrinks back to 1 in the
    // second, so it lands at normal size; InBack draws it slightly backwards before the dive.
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::Move(t, targetPos, 1.3f).SetEase(engine::Ease::InBack))
        .Join(engine::Tweens::Scale(t, 1.3f, 0.65f))
        .Insert(0.65f, engine::Tweens::Scale(t, 1.f, 0.65f))
        .OnComplete([self = engine::Ref<ItemAnimationManager>(this), iconRef, onComplete = std::move(onComplete)] {
            if (ItemAnimationManager* m = self.Get()) m->PlayArrivalSound();
            if (onComplete) onComplete();
            if (engine::Object* done = iconRef.Get()) done->SetActive(false);
        })
        .SetUpdate(true)
        .SetLink(icon);
}

void ItemAnimationManager::AnimateItemTransferStream(const std::string& iconSprite, engine::Vector3 startPos,
                                                     engine::Transform* targetTransform, engine::Vector2 size,
                                                     int amount, std::function<void()> onComplete) {
    if (iconSprite.empty() || !targetTransform) {
        engine::Log::Warning(std::string("[ItemAnimationManager] Stream cancelled: iconSprite=") +
                             (iconSprite.empty() ? "False" : "True") +
                             ", targetTransform=" + (targetTransform ? "True" : "False"));
        if (onComplete) onComplete();
        return;
    }
    engine::Transform* parent = CanvasOf(targetTransform);
    if (!parent) parent = FallbackParent();
    // The number of icons hints at the quantity without matching it: 0 gives 1, 3 gives 3, and 20
    // gives 5.
    const int n = std::clamp(amount, 1, 5);
    // Shared by the callbacks of all the icons, which run after this function has returned.
    auto arrived = std::make_shared<int>(0);
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    const engine::Vector3 target = targetTransform->position();
    const engine::Vector3 p1 = startPos + 0.33f * (target - startPos);
    const engine::Vector3 p2 = startPos + 0.66f * (target - startPos);
    engine::Ref<engine::Object> targetRef(targetTransform->gameObject());
    for (int i = 0; i < n; ++i) {
        engine::Object* icon = TakeIcon(parent, iconSprite, size);
        engine::Transform& t = icon->transform();
        t.SetPosition(startPos);
        engine::Vector3 local = t.localPosition();
        local.z = 0.f;
        t.SetLocalPosition(local);
        t.SetAsLastSibling();
        // At scale 0 the icon stays unseen during its wait, although it is already active and so
        // taken from the pool.
        t.SetLocalScale(engine::Vector3(0.f));
        icon->SetActive(true);
        // The path rises by h near a third of the way and drops by h near two thirds, which makes
        // the S. dx shifts both bends the same way, so each icon gets its own track.
        const float h = engine::Random::Range(minArcHeight, maxArcHeight);
        const float dx = engine::Random::Range(-30.f, 30.f), dy = engine::Random::Range(-10.f, 10.f);
        engine::Ref<engine::Object> iconRef(icon);
        // Icon i waits i x 0.08 s, so with the defaults the fifth starts at 0.32 s and lands at
        // 0.32 + 0.2 + 2.5 = 3.02 s.
        engine::Tweens::NewSequence()
            .AppendInterval(static_cast<float>(i) * 0.08f)
            .Append(engine::Tweens::Scale(t, scaleMultiplier, 0.2f).SetEase(engine::Ease::OutBack))
            .Append(engine::Tweens::Path(
                        t, {p1 + engine::Vector3(dx, h + dy, 0.f), p2 + engine::Vector3(dx, -h + dy, 0.f), target},
                        animationDuration, engine::PathType::CatmullRom, 10)
                        .SetEase(moveEase))
            .OnComplete([self = engine::Ref<ItemAnimationManager>(this), iconRef, arrived, done, n, targetRef,
                         targetTransform] {
                ItemAnimationManager* m = self.Get();
                if (m) m->PlayArrivalSound();
                if (engine::Object* landed = iconRef.Get()) landed->SetActive(false);
                ++*arrived;
                if (m && targetRef) m->PunchTarget(targetTransform);
                // The count reaches n only if every icon lands; if one is destroyed on the way,
                // the caller's callback does not run.
                if (*arrived == n && *done) (*done)();
            })
            .SetUpdate(true)
            .SetLink(icon);
    }
}
