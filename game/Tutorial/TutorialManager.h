#pragma once
// The tutorial. What is here is its registry of interface targets, filled by the HUD hub; the steps,
// the overlay and their progress belong to the tutorial code.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class RectTransform;
}  // namespace engine

class TutorialManager : public engine::Component {
    ENGINE_COMPONENT(TutorialManager)
public:
    static inline engine::Ref<TutorialManager> Instance;

    // Adds or replaces the element registered under the id.
    void RegisterTarget(const std::string& id, engine::RectTransform* target);
    engine::RectTransform* GetTarget(const std::string& id) const;

    void Awake() override;
    void OnDestroy() override;

private:
    std::map<std::string, engine::Ref<engine::RectTransform>> _targets;
};
