#pragma once
// Flies item icons across the interface: one icon in a quick dive into its target (disenchanting),
// or a stream of up to five icons along an S-shaped path (an item moving between a merchant slot and
// an inventory slot), and bounces the target as they land. Flights and the bounce run in real
// time, so they play while a menu holds the game paused. One per scene, made on first use.
//
// The rule a reader must not break: an icon belongs to its flight until it lands; it is free again
// (inactive) only afterwards, so a pooled icon is never shared by two flights.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

class ItemAnimationManager : public engine::Component {
    ENGINE_COMPONENT(ItemAnimationManager)
public:
    static inline engine::Ref<ItemAnimationManager> _instance;
    // The manager of the scene: found, or made on an object "ItemAnimationManager".
    static ItemAnimationManager* Instance();

    float animationDuration = 2.5f;
    float scaleMultiplier = 1.2f;
    float minArcHeight = 20.f, maxArcHeight = 50.f;
    engine::Ease moveEase = engine::Ease::Linear;
    engine::Ref<engine::Object> animationParent;
    std::map<engine::Transform*, engine::Tween> _activePunchTweens;
    engine::Ref<engine::AudioSource> _audioSource;
    int initialPoolSize = 10;
    std::vector<engine::Ref<engine::Object>> _flyEffectPool;

    // One icon to the centre of a target, which bounces on arrival.
    void AnimateItemTransfer(const std::string& iconSprite, engine::Vector3 startPos,
                             engine::Transform* targetTransform, engine::Vector2 size,
                             std::function<void()> onComplete);
    // One icon to a point.
    void AnimateItemTransfer(const std::string& iconSprite, engine::Vector3 startPos, engine::Vector3 targetPos,
                             engine::Vector2 size, std::function<void()> onComplete);
    void AnimateItemTransferWithParent(const std::string& iconSprite, engine::Vector3 startPos,
                                       engine::Vector3 targetPos, engine::Vector2 size, engine::Transform* parent,
                                       std::function<void()> onComplete);
    // A stream of 1 to 5 icons; onComplete runs once, after the last one landed.
    void AnimateItemTransferStream(const std::string& iconSprite, engine::Vector3 startPos,
                                   engine::Transform* targetTransform, engine::Vector2 size, int amount,
                                   std::function<void()> onComplete);
    // The zero vector for none; an interface rectangle's world midpoint; else the position.
    static engine::Vector3 GetRectTransformCenter(engine::Transform* t);
    void PunchTarget(engine::Transform* target);
    void PlayArrivalSound();
    engine::Object* GetPooledObject();
    void InitializePool();
    engine::Object* CreateNewPoolObject();
    // Icons in flight now (tests and the bench).
    int ActiveIconCount() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Transform* FallbackParent();
    engine::Transform* AnimationParent() { return animationParent ? &animationParent->transform() : nullptr; }
    engine::Object* TakeIcon(engine::Transform* parent, const std::string& sprite, engine::Vector2 size);
};
