#pragma once
// The player's gathering component (the movement adds it when missing): every frame it picks the
// nearest node within `interactionRange` that the player can gather, and the interaction key starts
// a gather there.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/input/Input.h"

class ResourceNode;

class GatheringController : public engine::Component {
    ENGINE_COMPONENT(GatheringController)
public:
    engine::KeyCode interactionKey = engine::KeyCode::E;
    float interactionRange = 3.f;

    ResourceNode* currentResourceNode() const;
    bool isGathering() const { return isGathering_; }

    void Update() override;

private:
    engine::Routine ClearGatheringAfter(float seconds);

    engine::Ref<ResourceNode> currentResourceNode_;
    bool isGathering_ = false;
    // The objects carrying a live node at this frame's look, sorted (kept only to reuse its storage).
    std::vector<const engine::Object*> nodeOwners_;
};
