#include "game/Inventory/CoinAnimationManager.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"

ENGINE_REGISTER(CoinAnimationManager) {}

void CoinAnimationManager::Awake() { engine::ClaimInstance(Instance, this, false); }

void CoinAnimationManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void CoinAnimationManager::PlayGemAnimationWithBounce(engine::Transform* startTransform,
                                                      engine::Transform* targetTransform,
                                                      std::function<void()> onComplete) {
    if (!startTransform || !targetTransform) return;
    if (onComplete) onComplete();
}
