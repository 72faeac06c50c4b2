#include "game/Tutorial/TutorialManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(TutorialManager) {}

void TutorialManager::Awake() { engine::ClaimInstance(Instance, this); }

void TutorialManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void TutorialManager::RegisterTarget(const std::string& id, engine::RectTransform* target) {
    _targets[id] = engine::Ref<engine::RectTransform>(target);
}

engine::RectTransform* TutorialManager::GetTarget(const std::string& id) const {
    auto it = _targets.find(id);
    return it == _targets.end() ? nullptr : it->second.Get();
}
