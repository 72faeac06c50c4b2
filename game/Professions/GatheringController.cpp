/*
 * Tracks the gatherable node nearest to the player and starts a gather on a key press. Update
 * first handles the key against the node chosen at the end of the previous Update, then searches
 * again and stores the new choice for the next one; isGathering_ blocks further starts until the
 * coroutine clears it.
 */
#include "game/Professions/GatheringController.h"

#include "engine/content/Register.h"
#include "engine/core/ComponentCast.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/Professions/ResourceNode.h"

ENGINE_REGISTER(GatheringController) {
    t.Field("interactionKey", &GatheringController::interactionKey)
        .Field("interactionRange", &GatheringController::interactionRange);
}

ResourceNode* GatheringController::currentResourceNode() const { return currentResourceNode_.Get(); }

void GatheringController::Update() {
    ResourceNode* node = currentResourceNode_.Get();
    // CanGather is asked again because the stored node may have changed since it was chosen.
    if (engine::Input::GetKeyDown(interactionKey) && !isGathering_ && node && node->CanGather()) {
        isGathering_ = true;
        node->StartGathering();
        // The lock outlasts the node's gatheringTime by half a second: 2 s gives 2.5 s.
        StartCoroutine(ClearGatheringAfter(node->gatheringTime + 0.5f));
    }

    const engine::Vector3 here = transform().position();
    ResourceNode* nearest = nullptr;
    float nearestDistance = 0.f;
    // Only resource nodes count: the others (the enemies crowding round the player) are not tested.
    const auto isNode = [](const engine::Collider& c) {
        return engine::FindComponent<ResourceNode>(*c.gameObject()) != nullptr;
    };
    for (engine::Collider* c : engine::Physics::OverlapSphereWhere(here, interactionRange, isNode)) {
        ResourceNode* candidate = engine::FindComponent<ResourceNode>(*c->gameObject());
        if (!candidate || !candidate->CanGather()) continue;
        const float d = glm::distance(here, c->transform().position());
        if (!nearest || d < nearestDistance) {
            nearest = candidate;
            nearestDistance = d;
        }
    }
    // With nothing in range nearest is null, which clears the old choice.
    currentResourceNode_ = engine::Ref<ResourceNode>(nearest);
}

engine::Routine GatheringController::ClearGatheringAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    isGathering_ = false;
}
