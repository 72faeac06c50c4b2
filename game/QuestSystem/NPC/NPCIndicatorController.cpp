/*
 * Start launches a coroutine that waits for both singletons and then keeps a reference to the
 * indicator the manager returns. Pulse requests and the clean-up on destruction go through that
 * reference and do nothing while it is empty.
 */
#include "game/QuestSystem/NPC/NPCIndicatorController.h"

#include "game/QuestSystem/NPC/NPCIndicatorManager.h"
#include "game/QuestSystem/NPC/NPCIndicatorUI.h"
#include "game/shell/InterfaceRealm.h"

ENGINE_REGISTER(NPCIndicatorController) {
    t.Field("npcType", &NPCIndicatorController::npcType)
        .Field("npcName", &NPCIndicatorController::npcName)
        .Field("showIcon", &NPCIndicatorController::showIcon)
        .Field("showName", &NPCIndicatorController::showName)
        .Field("indicatorTarget", &NPCIndicatorController::indicatorTarget)
        .Field("customVerticalOffset", &NPCIndicatorController::customVerticalOffset);
}

void NPCIndicatorController::Start() { StartCoroutine(WaitAndSpawn()); }

engine::Routine NPCIndicatorController::WaitAndSpawn() {
    // SpawnIndicatorFor gives up when there is no HUD, and the spawn is tried once, so both must
    // exist first.
    co_await engine::WaitUntil([] { return NPCIndicatorManager::Instance && InterfaceRealm::Instance; });
    spawnedIndicator = NPCIndicatorManager::Instance->SpawnIndicatorFor(this);
}

// A request that comes before the spawn is not remembered.
void NPCIndicatorController::SetQuestPulse(bool state) {
    if (NPCIndicatorUI* ui = spawnedIndicator.Get()) ui->SetQuestPulse(state);
}

void NPCIndicatorController::OnDestroy() {
    if (NPCIndicatorUI* ui = spawnedIndicator.Get()) {
        ui->Release();
        engine::Destroy(ui->gameObject());
    }
}
