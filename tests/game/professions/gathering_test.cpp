// Gathering nodes: the interact button, the refusals, herbs landing after their time, the yield
// into the inventory, depletion, respawn across deactivation and the dungeon memory.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/ui/Text.h"
#include "game/Professions/FishingSpot.h"
#include "game/Professions/GatheringController.h"
#include "game/Professions/HerbNode.h"
#include "game/Professions/MiningVein.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/WarningUI.h"
#include "game/world/MountSystem/MountController.h"
#include "tests/game/professions/ProfessionsWorld.h"

using engine::ProgressStore;
using engine::Vector3;
using professions_testing::Def;
using professions_testing::ProfessionsWorld;

namespace {

// The herb sits at the origin inside a trigger sphere of radius 2 and the hero waits 20 units
// away, so a test begins out of range and decides itself when the hero comes in.
class Gathering : public ProfessionsWorld {
protected:
    void SetUp() override {
        ProfessionsWorld::SetUp();
        MakeHub();
        MakeHero({20.f, 0.f, 0.f});
        RunFor(2.1);  // past the 2 s after a (never run) gather during which no button shows
        herb = Def("HealthHerb");
        node = MakeNode<HerbNode>({0.f, 0.f, 0.f}, "Herb");
        node->herbType = herb;
        node->resourceType = ResourceType::HealthHerb;
        node->requiredProfession = ProfessionType::Herbalism;
        // The herb type, resource type and profession are set before this frame, so the node
        // already has them when it first runs.
        Step();
    }
    // 0.5 is well inside the sphere's radius of 2, and the 20 of Leave is well outside it.
    // MoveHero runs three frames after the jump, so range and button can be checked as soon as
    // either helper returns.
    void Enter() { MoveHero({0.5f, 0.f, 0.f}); }
    void Leave() { MoveHero({20.f, 0.f, 0.f}); }

    ItemInfoPtr herb;
    HerbNode* node = nullptr;
};

}  // namespace

TEST_F(Gathering, AHerbLandsHalfASecondAfterItsTimeAndRespawnsAMinuteLater) {
    Enter();
    ASSERT_TRUE(node->playerInRange);
    ASSERT_TRUE(interactButton->activeSelf());
    hud->OnInteractButtonClick();
    EXPECT_TRUE(node->isGathering);
    EXPECT_FALSE(interactButton->activeSelf());
    // The two waits bracket the landing: nothing may be in the inventory 3.4 s after the click,
    // and the yield must be there at 3.6 s.
    RunFor(3.4);
    EXPECT_EQ(Count(herb), 0);
    RunFor(0.2);
    EXPECT_FALSE(node->isGathering);
    EXPECT_TRUE(node->isDepleted);
    // The amount is left to the node's own yield range here, so only its bounds are checked. Tests
    // that need an exact count set minYield and maxYield to the same number.
    const int got = Count(herb);
    EXPECT_GE(got, 1);
    EXPECT_LE(got, 3);
    // The experience is 10 for the gather as a whole, whether one, two or three pieces landed.
    EXPECT_EQ(Prof(ProfessionType::Herbalism).currentExperience, 10);
    EXPECT_EQ(ProgressStore::GetInt("TotalOresMined", 0), 0);  // a herb is not an ore
    EXPECT_FALSE(interactButton->activeSelf());                // depleted: no button
    // The respawn minute counts from the depletion, which fell somewhere between 3.4 and 3.6 s. If
    // it fell at 3.5, this wait ends 59.9 s after it and the next one 60.2 s after it, on either
    // side of the minute.
    RunFor(59.8);
    EXPECT_TRUE(node->isDepleted);
    RunFor(0.3);
    EXPECT_FALSE(node->isDepleted);
}

TEST_F(Gathering, TheButtonWaitsTwoSecondsAfterAGatherAndReturnsOnTheNextEntry) {
    node->autoRespawn = false;
    node->isDepleted = false;
    Enter();
    hud->OnInteractButtonClick();
    // Stopping also starts the two second wait. It holds back the button only on a new entry,
    // which is why the button shows at once here but not after the hero leaves and returns.
    node->StopGathering();  // an ended gather: the button comes back while the player stays
    EXPECT_TRUE(interactButton->activeSelf());
    Leave();
    EXPECT_FALSE(interactButton->activeSelf());
    RunFor(1.0);
    Enter();
    EXPECT_FALSE(interactButton->activeSelf());  // re-entered within 2 s
    Leave();
    // With the 1.0 s before the previous entry this makes 2.2 s since the stop, plus the few
    // frames of each move, so the wait is over.
    RunFor(1.2);
    Enter();
    EXPECT_TRUE(interactButton->activeSelf());
}

// All three reasons to refuse hold at the start and are lifted one at a time, so each attempt
// shows which reason is tested first among those left.
TEST_F(Gathering, RefusalsComeInOrderCombatMountedThenLevel) {
    Enter();
    auto* mount = hero->AddComponent<MountController>();
    engine::Object* toastObject = engine::Object::Create("Toast");
    auto* toast = toastObject->AddComponent<WarningUI>();
    toast->warningPanel = engine::Ref<engine::Object>(engine::Object::Create("Panel", &toastObject->transform()));
    toast->warningText = engine::Ref<engine::Text>(
        engine::Object::Create("Text", &toastObject->transform())->AddComponent<engine::Text>());
    // Gives the mount and the toast a frame to start before the first refusal may need them.
    Step();
    node->requiredLevel = 5;
    Prof(ProfessionType::Herbalism).currentLevel = 3;

    // In combat and mounted: only the combat refusal.
    mount->isMounted = true;
    actions->oyuncuKavgadaMi = true;
    // The log is cleared only here, so the later check that "Low Level" is absent covers both the
    // combat and the mounted attempt.
    engine::Log::Clear();
    node->StartGathering();
    EXPECT_FALSE(node->isGathering);
    EXPECT_TRUE(engine::Log::Contains("[ResourceNode] Cannot gather HealthHerb: Player is in combat."));
    EXPECT_EQ(toast->warningText->text, "");

    actions->oyuncuKavgadaMi = false;
    node->StartGathering();
    EXPECT_FALSE(node->isGathering);
    EXPECT_EQ(toast->warningText->text, "You are mounted!");
    EXPECT_FALSE(engine::Log::Contains("Low Level"));

    mount->isMounted = false;
    node->StartGathering();
    EXPECT_FALSE(node->isGathering);
    EXPECT_TRUE(engine::Log::Contains("[ResourceNode] Cannot gather HealthHerb: Low Level (3/5)"));

    // A level equal to the required one is enough: 5 against 5 gathers, where 3 against 5 was
    // refused.
    Prof(ProfessionType::Herbalism).currentLevel = 5;
    node->StartGathering();
    EXPECT_TRUE(node->isGathering);
}

TEST_F(Gathering, WalkingAwayFromAHerbAbandonsItWithNoYieldAndFreesTheNode) {
    Enter();
    hud->OnInteractButtonClick();
    // One second is well short of the landing at about 3.5 s, so the hero leaves with the gather
    // still pending.
    RunFor(1.0);
    Leave();
    EXPECT_FALSE(node->isGathering);
    // Runs far past the moment the herb would have landed, so a yield that was still scheduled
    // after the walk away would show up in the count.
    RunFor(5.0);
    EXPECT_EQ(Count(herb), 0);
    EXPECT_FALSE(node->isDepleted);
    EXPECT_EQ(Prof(ProfessionType::Herbalism).currentExperience, 0);
    Enter();
    EXPECT_TRUE(node->CanGather());
}

TEST_F(Gathering, AFullInventoryStillTakesUnitsThatJoinAStackAndTheGatherStillCounts) {
    FillInventory();
    // The filler does not stack, so swapping one piece of it for a single herb leaves no empty
    // slot in the first tab, yet a stack that can grow from 1 up to 50.
    inventory->TakeItemFromInventory(0);
    Place(0, herb, 1);
    ASSERT_TRUE(inventory->IsInventoryFull());
    // Equal bounds fix the yield at three, which makes the expected total 1 + 3 = 4.
    node->minYield = node->maxYield = 3;
    Enter();
    hud->OnInteractButtonClick();
    RunFor(3.6);
    EXPECT_EQ(Count(herb), 4);  // three units joined the stack of one
    EXPECT_TRUE(node->isDepleted);

    // With no room at all every unit is refused and logged; experience and depletion still follow.
    static auto other = Def("ManaHerb");
    // This node stands 30 units from the first, and its herb has no stack in the inventory to
    // join, so both of its units need an empty slot and find none.
    HerbNode* second = MakeNode<HerbNode>({0.f, 0.f, 30.f}, "Herb2");
    second->herbType = other;
    second->requiredProfession = ProfessionType::Herbalism;
    second->minYield = second->maxYield = 2;
    Step();
    MoveHero({0.5f, 0.f, 30.f});
    engine::Log::Clear();
    second->StartGathering();
    RunFor(3.6);
    EXPECT_EQ(Count(other), 0);
    EXPECT_TRUE(engine::Log::Contains("[ResourceNode] Inventory full! Could not add item 1/2"));
    EXPECT_TRUE(engine::Log::Contains("[ResourceNode] Inventory full! Could not add item 2/2"));
    // Ten from the first gather and ten from this one, although this one put nothing into the
    // inventory.
    EXPECT_EQ(Prof(ProfessionType::Herbalism).currentExperience, 20);
    EXPECT_TRUE(second->isDepleted);
}

TEST_F(Gathering, AMiningGatherCountsAnOreEvenWithoutAnItemAndAHerbGatherDoesNot) {
    MiningVein* vein = MakeNode<MiningVein>({0.f, 0.f, 40.f}, "Vein");  // no ore table
    Step();
    MoveHero({0.5f, 0.f, 40.f});
    // Setting the flag by hand and calling the completion directly leaves out the pose and its
    // timing, so only the bookkeeping at the end of a gather is tested.
    vein->isGathering = true;  // a gather as the pose would run it
    engine::Log::Clear();
    vein->OnMiningComplete();
    EXPECT_EQ(ProgressStore::GetInt("TotalOresMined", 0), 1);
    EXPECT_TRUE(engine::Log::Contains("Resource item not found for IronOre"));
    // The ore counter moves even though no item was found, but the vein is not used up and no
    // experience is given.
    EXPECT_FALSE(vein->isDepleted);
    EXPECT_EQ(Prof(ProfessionType::Mining).currentExperience, 0);

    // The herb gather also runs without an item, so the counter staying at the vein's 1 comes from
    // the kind of node and not from a missing item.
    node->herbType = nullptr;
    Enter();
    node->StartGathering();
    RunFor(3.6);
    EXPECT_EQ(ProgressStore::GetInt("TotalOresMined", 0), 1);
}

TEST_F(Gathering, ARespawnTimerResumesAfterDeactivation) {
    struct Case {
        double awayUntil;
        bool respawnedOnReturn;
        double respawnAt;
    };
    // Away for 40 s, the node returns depleted, is still so at 59.8 s and is back by 60.2 s. Away
    // for 70 s, the minute ran out while it was inactive, so it must be back on the very frame it
    // is activated.
    const Case cases[] = {{40.0, false, 60.0}, {70.0, true, 70.2}};
    for (const Case& c : cases) {
        node->isDepleted = false;
        node->DepleteNode();
        node->gameObject()->SetActive(false);
        RunFor(c.awayUntil);
        node->gameObject()->SetActive(true);
        EXPECT_EQ(!node->isDepleted, c.respawnedOnReturn) << c.awayUntil;
        // For the second case this comes to about zero (70.2 - 70 - 0.2), so the check below
        // simply repeats the one on return.
        RunFor(c.respawnAt - c.awayUntil - 0.2);
        EXPECT_EQ(!node->isDepleted, c.respawnedOnReturn) << c.awayUntil;
        RunFor(0.4);
        EXPECT_FALSE(node->isDepleted) << c.awayUntil;
    }
}

TEST_F(Gathering, InADungeonADepletedNodeIsRememberedAndNeverRespawns) {
    DungeonStateManager::Initialize();
    DungeonStateManager* states = DungeonStateManager::Instance.Get();
    ASSERT_TRUE(states);
    // Must be set before the node runs its first frame: that is when the node turns its own
    // respawn off, as the check after the Step shows.
    states->IsInDungeon = true;
    HerbNode* inside = MakeNode<HerbNode>({0.f, 0.f, 50.f}, "DungeonHerb");
    inside->herbType = herb;
    inside->requiredProfession = ProfessionType::Herbalism;
    inside->_uniqueId = "herb";
    auto* model = engine::Object::Create("Model", &inside->transform());
    auto* spent = engine::Object::Create("Spent", &inside->transform());
    inside->nodeModel = engine::Ref<engine::Object>(model);
    inside->depletedModel = engine::Ref<engine::Object>(spent);
    Step();
    EXPECT_FALSE(inside->autoRespawn);
    MoveHero({0.5f, 0.f, 50.f});
    inside->StartGathering();
    RunFor(3.6);
    ASSERT_TRUE(inside->isDepleted);
    EXPECT_TRUE(states->IsObjectStateSaved(inside->GetRuntimeId()));
    EXPECT_EQ(states->GetObjectState(inside->GetRuntimeId()), "DEPLETED");
    // Longer than the minute after which a node outside a dungeon comes back.
    RunFor(61.0);
    EXPECT_TRUE(inside->isDepleted);

    // Entering the dungeon again: the node starts depleted.
    HerbNode* again = MakeNode<HerbNode>({0.f, 0.f, 50.f}, "DungeonHerb");
    // The same id, name and place as the first node, so the saved "DEPLETED" state applies to this
    // one too. The id has to be set before the Step in which the node takes up that state.
    again->_uniqueId = "herb";
    auto* model2 = engine::Object::Create("Model", &again->transform());
    again->nodeModel = engine::Ref<engine::Object>(model2);
    Step();
    EXPECT_TRUE(again->isDepleted);
    EXPECT_FALSE(model2->activeSelf());
}

TEST_F(Gathering, TheInteractionKeyGathersTheNearestNodeInRange) {
    GatheringController* controller = hero->GetComponent<GatheringController>();
    // The hero may already carry a controller, so one is added only when none is found.
    if (!controller) controller = hero->AddComponent<GatheringController>();
    Enter();
    Step();
    EXPECT_EQ(controller->currentResourceNode(), node);
    Prof(ProfessionType::Herbalism).currentLevel = 0;  // nothing it may gather: no current node
    // Level 0 against a required 1 rules out the only node in range, and the controller then
    // reports null and not a node it would be refused.
    node->requiredLevel = 1;
    Step();
    EXPECT_EQ(controller->currentResourceNode(), nullptr);
}

TEST_F(Gathering, TheNearestNodeFollowsNodesAddedToAndDestroyedOnObjectsInRange) {
    GatheringController* controller = hero->GetComponent<GatheringController>();
    if (!controller) controller = hero->AddComponent<GatheringController>();
    Enter();
    // Objects with a collider, nearer to the hero than the herb, that carry no node at first.
    const auto bare = [](float x) {
        engine::Object* o = engine::Object::Create("Bare");
        o->transform().SetPosition({x, 0.f, 0.f});
        auto* sphere = o->AddComponent<engine::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 2.f;
        return o;
    };
    const auto addHerb = [&](engine::Object* o) {
        auto* h = o->AddComponent<HerbNode>();
        h->herbType = herb;
        h->resourceType = ResourceType::HealthHerb;
        h->requiredProfession = ProfessionType::Herbalism;
        return h;
    };
    // The hero stands at x = 0.5, so the herb at 0 is 0.5 away, this object 0.1 and the later one
    // at 0.55 only 0.05. Each new node is therefore nearer than those before it.
    engine::Object* first = bare(0.6f);
    Step();
    EXPECT_EQ(controller->currentResourceNode(), node);

    // The collider was already in range before the node was added, so the controller has to notice
    // a new component on an object it has met, not just a new object.
    HerbNode* nearer = addHerb(first);
    Step();
    EXPECT_EQ(controller->currentResourceNode(), nearer);

    // Dead at once though freed only at the end of the frame: it no longer counts in this one.
    engine::Destroy(nearer);
    Step();
    EXPECT_EQ(controller->currentResourceNode(), node);

    // A new one, perhaps where the freed one lay in memory.
    HerbNode* again = addHerb(bare(0.55f));
    Step();
    EXPECT_EQ(controller->currentResourceNode(), again);
}

TEST(WeightedChoice, FallsBackToTheFirstEntryWithAnItem) {
    auto a = Def("A"), b = Def("B");
    const std::vector<std::pair<ItemInfoPtr, float>> two = {{a, 0.2f}, {b, 0.3f}};
    struct Case {
        float roll;
        ItemInfoPtr expected;
    };
    // The chances add up in order: a covers rolls up to 0.2 and b those up to 0.5, both ends
    // included. A roll of 0.9 lies beyond the total and falls back to a, the first entry.
    for (const Case& c : {Case{0.1f, a}, Case{0.2f, a}, Case{0.4f, b}, Case{0.5f, b}, Case{0.9f, a}})
        EXPECT_EQ(ChooseWeighted(two, c.roll), c.expected) << c.roll;
    // An entry without an item is not returned, however large its chance: b wins although the roll
    // of 0.5 is above its own 0.1.
    EXPECT_EQ(ChooseWeighted({{nullptr, 1.f}, {b, 0.1f}}, 0.5f), b);
    // With no item in the list, or no entries at all, the result is null, so a caller has to be
    // ready for it.
    EXPECT_EQ(ChooseWeighted({{nullptr, 1.f}}, 0.f), nullptr);
    EXPECT_EQ(ChooseWeighted({}, 0.f), nullptr);
    EXPECT_EQ(ChooseWeighted({{a, 0.f}}, 0.9f), a);  // a single entry, whatever its chance
}
