#pragma once
// Flies a handful of coin or gem icons along curved paths from one interface element to another
// (a merchant's purse and the inventory's gold when trading, the HUD's gem counter for a reward)
// and bounces the target as each lands. The flights run in real time; the bounce follows game
// time, so it waits while a menu holds the game paused. Icons are pooled, without limit.
//
// The rule a reader must not break: a batch aims at the positions of the moment of the call, and
// its completion runs once, after its last icon landed.
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

class CoinAnimationManager : public engine::Component {
    ENGINE_COMPONENT(CoinAnimationManager)
public:
    static inline engine::Ref<CoinAnimationManager> Instance;

    engine::Template coinTemplate, gemTemplate;
    engine::Ref<engine::Object> coinParent;  // its own object when unset
    float duration = 1.5f;
    int minCoins = 5, maxCoins = 10;
    float bouncePunchScale = 0.3f;
    float bounceDuration = 0.2f;
    std::map<engine::Transform*, engine::Tween> _activePunchTweens;
    std::deque<engine::Ref<engine::Object>> _coinPool, _gemPool;
    engine::Ref<engine::AudioSource> _audioSource;

    // Nothing (and no callback) when the start or the target is missing; `onComplete` may be empty.
    void PlayCoinAnimationWithBounce(engine::Transform* startTransform, engine::Transform* targetTransform,
                                     std::function<void()> onComplete = {});
    void PlayGemAnimationWithBounce(engine::Transform* startTransform, engine::Transform* targetTransform,
                                    std::function<void()> onComplete = {});
    // A batch between two points, without bounce.
    void PlayCoinAnimation(engine::Vector3 startPos, engine::Vector3 targetPos, std::function<void()> onComplete = {});
    void SpawnCoin(engine::Vector3 startPos, engine::Vector3 targetPos, int index, int total,
                   engine::Transform* desiredParent, std::function<void()> onCoinArrived);
    void SpawnGem(engine::Vector3 startPos, engine::Vector3 targetPos, int index, int total,
                  engine::Transform* desiredParent, std::function<void()> onGemArrived);
    engine::Object* GetCoinFromPool(bool activateImmediately);
    engine::Object* GetGemFromPool(bool activateImmediately);
    void ReturnCoinToPool(engine::Object* coin);
    void ReturnGemToPool(engine::Object* gem);
    // The bend of icon `index`: the midpoint raised by 10 to 30, up for even icons, down for odd.
    static engine::Vector3 CalculateControlPoint(engine::Vector3 startPos, engine::Vector3 targetPos, int index);
    void PunchTarget(engine::Transform* target);
    // Icons in flight now (tests and the bench).
    int ActiveIconCount() const { return inFlight_; }

    void Awake() override;
    void OnDestroy() override;

private:
    void PlayBatch(bool gems, engine::Transform* start, engine::Transform* target, std::function<void()> onComplete);
    void Fly(bool gem, engine::Vector3 startPos, engine::Vector3 targetPos, int index, engine::Transform* parent,
             std::function<void()> onArrived);
    engine::Object* FromPool(bool gem, bool activateImmediately);
    void PlayArrivalSound();
    // A flight is over (landed, or its icon destroyed).
    void OnIconLanded(const engine::Ref<engine::Object>& iconRef);
    engine::Transform* CoinParent() { return coinParent ? &coinParent->transform() : &transform(); }
    int inFlight_ = 0;
    std::vector<engine::Ref<engine::Object>> flying_;  // destroyed with the manager
};
