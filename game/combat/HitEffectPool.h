#pragma once
// A pool of particle hit effects, kept for the whole game. Like the text pool, at its maximum it
// hands out the first effect it made again.
#include <deque>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"

class HitEffectPool : public engine::Component {
    ENGINE_COMPONENT(HitEffectPool)
public:
    static inline engine::Ref<HitEffectPool> instance;
    static HitEffectPool* Instance();

    engine::Template hitEffectPrefab;  // an object with a particle system
    int initialPoolSize = 10;
    int maxPoolSize = 30;
    engine::Ref<engine::Object> poolParent;

    // Plays one effect at the point; null without a template.
    engine::Object* PlayHitEffect(const engine::Vector3& position, const engine::Quaternion& rotation);
    engine::Object* GetEffect();
    void ReturnEffect(engine::Object* obj);
    void ReturnEffectDelayed(engine::Object* obj, float delay);

    int TotalCount() const { return static_cast<int>(allEffects.size()); }
    int AvailableCount() const { return static_cast<int>(availableEffects.size()); }

    void Awake() override;
    void OnDestroy() override;

private:
    std::deque<engine::Ref<engine::Object>> availableEffects;
    std::vector<engine::Ref<engine::Object>> allEffects;

    engine::Object* CreateNewEffect();
    engine::Routine ReturnAfter(engine::Ref<engine::Object> obj, float delay);
};
