#include "game/Professions/GatheringController.h"

#include <algorithm>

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
    if (engine::Input::GetKeyDown(interactionKey) && !isGathering_ && node && node->CanGather()) {
        isGathering_ = true;
        node->StartGathering();
        StartCoroutine(ClearGatheringAfter(node->gatheringTime + 0.5f));
    }

    const engine::Vector3 here = transform().position();
    ResourceNode* nearest = nullptr;
    float nearestDistance = 0.f;
    // Only resource nodes count: the others (the enemies crowding round the player) are not tested.
    // The nodes are few and the colliders in range many, so the objects carrying a live node now are
    // listed first, and only a collider on one of them has its object's components looked through.
    nodeOwners_.clear();
    for (const ResourceNode* n : ResourceNode::Existing())
        if (n->alive() && n->gameObject()) nodeOwners_.push_back(n->gameObject());
    std::sort(nodeOwners_.begin(), nodeOwners_.end());
    const auto isNode = [this](const engine::Collider& c) {
        const engine::Object* o = c.gameObject();
        return std::binary_search(nodeOwners_.begin(), nodeOwners_.end(), o) &&
               engine::FindComponent<ResourceNode>(*o) != nullptr;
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
    currentResourceNode_ = engine::Ref<ResourceNode>(nearest);
}

engine::Routine GatheringController::ClearGatheringAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    isGathering_ = false;
}
