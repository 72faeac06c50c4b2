#pragma once
// A gatherable node in the world: the trigger that notices the player, the refusal rules, the timed
// gather with its time-out, the yield into the inventory, the profession experience, depletion and
// respawn, and the memory of depleted nodes inside dungeons. The kinds (`HerbNode`, `FishingSpot`,
// `MiningVein`) supply the gathering pose and the item.
//
// States: available, gathering (`isGathering`), depleted (`isDepleted`). Every completion is
// followed by `StopGathering`; a herb or fishing gather the player walks away from is stopped with
// no yield. Respawn timers survive deactivation only through the enable handler, which resumes them
// from `depletionTimestamp` (deactivating an object ends its routines).
#include <string>
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Collider;
}  // namespace engine

class OyuncuMekanikleriUI;
class ProfessionManager;

class ResourceNode : public engine::Component {
    ENGINE_COMPONENT(ResourceNode)
public:
    ResourceNode();
    ~ResourceNode() override;
    // Every node in existence, from its making to its freeing (so a destroyed one stays listed until
    // the end of its frame): the objects carrying a node can be told from this short list without
    // looking through the components of every object near the player.
    static const std::vector<const ResourceNode*>& Existing();

    ResourceType resourceType = ResourceType::IronOre;
    ProfessionType requiredProfession = ProfessionType::Mining;
    int requiredLevel = 1;
    float gatheringTime = 3.f;
    int minYield = 1;
    int maxYield = 3;
    int experienceReward = 10;
    float respawnTime = 60.f;
    bool autoRespawn = true;
    engine::Ref<engine::Object> nodeModel;
    engine::Ref<engine::Object> depletedModel;
    engine::Ref<engine::ParticleSystem> gatheringEffect;
    engine::Ref<engine::ParticleSystem> pointOfInterestParticle;

    bool isGathering = false;
    bool isDepleted = false;
    bool playerInRange = false;
    engine::Ref<engine::Object> currentPlayer;
    float actualGatheringTime = 0.f;  // set by a kind for the current gather; used when above 0
    float depletionTimestamp = 0.f;
    std::string _uniqueId;
    float gatheringStopTime = 0.f;  // game time the last gather ended

    virtual bool CanGather();
    virtual void StartGathering();
    virtual void StartGatheringAnimation();
    virtual void TriggerGatheringAnimation(OyuncuMekanikleriUI* controller) = 0;
    virtual void OnMiningComplete();
    virtual void CompleteGathering();
    virtual ItemInfoPtr GetResourceItem() = 0;
    virtual std::string GetResourceDisplayName() const;
    virtual void DepleteNode();
    virtual void RespawnNode();
    virtual void StopGathering();
    virtual void ShowInteractionPrompt(bool show);
    virtual std::string GetInteractionPromptText() const;
    // Whether walking out of the trigger abandons a running gather (herbs and fish: yes; a vein is
    // ended by the mining loop and its safety time-out).
    virtual bool StopsWhenPlayerLeaves() const { return true; }

    // "{_uniqueId}_{x}_{y}_{z}" with the position in tenths of a unit, halves to the even tenth.
    std::string GetRuntimeId() const;
    float GatheringDuration() const { return actualGatheringTime > 0.f ? actualGatheringTime : gatheringTime; }
    static std::string DisplayNameOf(ResourceType type);

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    virtual engine::Routine GatheringTimeoutRoutine();
    virtual engine::Routine RespawnRoutine(float duration);
    // The start step: the dungeon memory. A kind extends it.
    virtual void StartStep();
    static ProfessionManager* Professions();
    OyuncuMekanikleriUI* PlayerController() const;
    void ShowGatherButton();
    void ApplyDepletedLook();
    void SetModels(bool available);

    engine::RoutineHandle timeoutRoutine_;
    engine::RoutineHandle respawnRoutine_;
    bool started_ = false;
};

// The authored fields and callable methods every kind shares; each kind's registration starts with
// them (the node itself is abstract and never placed on its own).
template <class T>
engine::TypeBuilder<T>& DescribeResourceNode(engine::TypeBuilder<T>& t) {
    using N = ResourceNode;
    return t.Field("resourceType", static_cast<ResourceType T::*>(&N::resourceType))
        .Field("requiredProfession", static_cast<ProfessionType T::*>(&N::requiredProfession))
        .Field("requiredLevel", static_cast<int T::*>(&N::requiredLevel))
        .Field("gatheringTime", static_cast<float T::*>(&N::gatheringTime))
        .Field("minYield", static_cast<int T::*>(&N::minYield))
        .Field("maxYield", static_cast<int T::*>(&N::maxYield))
        .Field("experienceReward", static_cast<int T::*>(&N::experienceReward))
        .Field("respawnTime", static_cast<float T::*>(&N::respawnTime))
        .Field("autoRespawn", static_cast<bool T::*>(&N::autoRespawn))
        .Field("nodeModel", static_cast<engine::Ref<engine::Object> T::*>(&N::nodeModel))
        .Field("depletedModel", static_cast<engine::Ref<engine::Object> T::*>(&N::depletedModel))
        .Field("gatheringEffect", static_cast<engine::Ref<engine::ParticleSystem> T::*>(&N::gatheringEffect))
        .Field("pointOfInterestParticle",
               static_cast<engine::Ref<engine::ParticleSystem> T::*>(&N::pointOfInterestParticle))
        .Field("_uniqueId", static_cast<std::string T::*>(&N::_uniqueId))
        .Method("StartGathering", static_cast<void (T::*)()>(&N::StartGathering))
        .Method("OnMiningComplete", static_cast<void (T::*)()>(&N::OnMiningComplete))
        .Method("StopGathering", static_cast<void (T::*)()>(&N::StopGathering));
}
