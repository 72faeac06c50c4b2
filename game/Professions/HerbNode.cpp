/*
 * Registers the herb's data field and fires the animator trigger for picking; a missing controller
 * or animator leaves the animation out without an error.
 */
#include "game/Professions/HerbNode.h"

#include "engine/anim/Animator.h"
#include "engine/content/Register.h"
#include "game/player/OyuncuMekanikleriUI.h"

ENGINE_REGISTER(HerbNode) { DescribeResourceNode(t).Field("herbType", &HerbNode::herbType); }

void HerbNode::TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) {
    if (engine::Animator* animator = controller ? controller->animatorOyuncu.Get() : nullptr)
        animator->SetTrigger("triggerIdleToIdle");
}
