// Dungeon doors: their hinges found by name, the trigger they add, the wings' turns, the locked
// door's labels and lock, and the doorway they cut from the navigation mesh while shut.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Inventory/ItemInfo.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/WarningUI.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;

namespace {

// Builds small door models out of named children and follows DungeonDoor from its setup to being
// opened, shut and unlocked. Door() puts the children, their renderers and an optional trigger in
// place before the door component is added, so the hinge search has the whole model to look at.
// The tests then call the door directly or move a player into its trigger, and let simulated time
// pass before they read a finished turn, a range change or a cut in the mesh.
class Doors : public dungeon_testing::DungeonWorld {
protected:
    // A door model: the door's object with the named children (a "+" marks one with a renderer).
    DungeonDoor* Door(std::initializer_list<const char*> children, bool ownTrigger = false) {
        auto& rt = Runtime::Get();
        rt.BeginConstruction();
        Object* o = Object::Create("Door");
        if (ownTrigger) o->AddComponent<BoxCollider>()->isTrigger = true;
        for (const char* c : children) {
            std::string name = c;
            bool drawn = name[0] == '+';
            Object* child = Object::Create(drawn ? name.substr(1) : name, &o->transform());
            if (drawn) child->AddComponent<MeshRenderer>();
        }
        auto* d = o->AddComponent<DungeonDoor>();
        rt.EndConstruction();
        return d;
    }
};

TEST_F(Doors, HingesAreFoundByTheirNames) {
    DungeonDoor* twin = Door({"Frame", "Door_Left", "Door_Right"});
    EXPECT_EQ(twin->leftDoorHinge->name, "Door_Left");
    EXPECT_EQ(twin->rightDoorHinge->name, "Door_Right");
    EXPECT_FALSE(twin->doorHinge);

    DungeonDoor* kapi = Door({"Kapi_Mesh"});
    EXPECT_EQ(kapi->doorHinge->name, "Kapi_Mesh");

    // Of the two children only Panel has a renderer, and it becomes the hinge although Frame comes
    // first.
    DungeonDoor* plain = Door({"Frame", "+Panel"});
    EXPECT_EQ(plain->doorHinge->name, "Panel");

    // With no children the door falls back to its own object, so there is still something to turn.
    DungeonDoor* bare = Door({});
    EXPECT_EQ(bare->doorHinge.Get(), bare->gameObject());

    Object* deep = Object::Create("Root");
    Object* a = Object::Create("Arm", &deep->transform());
    Object::Create("GATE", &a->transform());
    Object::Create("Gatepost", &deep->transform());
    // The search ignores case and goes below the first level: "gate" finds GATE under Arm, not
    // Gatepost, which hangs directly from the root.
    EXPECT_EQ(DungeonDoor::FindChildRecursive(deep->transform(), "gate")->gameObject()->name, "GATE");
    EXPECT_EQ(DungeonDoor::FindChildRecursive(deep->transform(), "nothing"), nullptr);
}

TEST_F(Doors, ADoorAddsItsTriggerUnlessItHasOneAndSetsUpItsObstacle) {
    DungeonDoor* with = Door({"+Panel"}, true);
    EXPECT_EQ(with->gameObject()->GetComponents<Collider>().size(), 1u);

    DungeonDoor* without = Door({"+Panel"});
    auto boxes = without->gameObject()->GetComponents<BoxCollider>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->isTrigger);
    EXPECT_EQ(boxes[0]->size, Vector3(4.f));
    // A 4 m cube centred 1.5 m up covers heights from -0.5 to 3.5 m and reaches 2 m to each side
    // of the door.
    EXPECT_EQ(boxes[0]->center, Vector3(0.f, 1.5f, 0.f));
    NavMeshObstacle* o = without->navMeshObstacle.Get();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->size, Vector3(3.f, 3.5f, 0.8f));
    EXPECT_TRUE(o->carving);
    // The cut must not wait for the obstacle to count as stationary; the navigation test allows
    // just two frames for it.
    EXPECT_FALSE(o->carveOnlyStationary);
    EXPECT_TRUE(o->enabled());
    EXPECT_GE(without->lockSweetSpot, 90.f);
    EXPECT_LE(without->lockSweetSpot, 270.f);
}

TEST_F(Doors, WingsTurnOpenAndReturnToExactlyTheirClosedAngles) {
    DungeonDoor* d = Door({"Frame", "Door_Left", "Door_Right"});
    Step();
    Object* left = d->leftDoorHinge.Get();
    Object* right = d->rightDoorHinge.Get();
    d->OpenDoor();
    EXPECT_TRUE(d->isOpen());
    EXPECT_FALSE(d->navMeshObstacle->enabled());
    RunFor(1.2);
    EXPECT_NEAR(left->transform().localEulerAngles().y, 90.f, 1e-2f);
    // The right wing turns the other way, by -90 degrees, which reads as 270 in the range of 0 to
    // 360.
    EXPECT_NEAR(right->transform().localEulerAngles().y, 270.f, 1e-2f);
    d->CloseDoor();
    EXPECT_TRUE(d->navMeshObstacle->enabled());
    RunFor(1.2);
    // The angle between rotations is compared here because a wing resting a hair below zero would
    // read as almost 360 in Euler angles.
    EXPECT_NEAR(Quat::Angle(left->transform().localRotation(), Quat::identity), 0.f, 0.05f);
    EXPECT_NEAR(Quat::Angle(right->transform().localRotation(), Quat::identity), 0.f, 0.05f);
    d->CloseDoor();  // already closed: nothing
    EXPECT_FALSE(d->isOpen());
}

TEST_F(Doors, ALockedDoorOpensOnlyOnTheLocksSuccess) {
    Object* hubObject = Object::Create("GameManager");
    auto* hub = hubObject->AddComponent<GameManager>();
    Object* hudObject = Object::Create("InterfaceRealm");
    auto* hud = hudObject->AddComponent<InterfaceRealm>();
    Object* button = Object::Create("InteractButton");
    Object::Create("Label", &button->transform())->AddComponent<Text>();
    hud->InteractButton = button;
    hub->interfaceRealm = hud;
    auto& rt = Runtime::Get();
    rt.BeginConstruction();
    Object* toast = Object::Create("Toast");
    auto* warning = toast->AddComponent<WarningUI>();
    warning->warningPanel = Object::Create("Panel", &toast->transform());
    warning->warningText = Object::Create("Text", &toast->transform())->AddComponent<Text>();
    rt.EndConstruction();

    DungeonDoor* d = Door({"+Panel"});
    d->isLocked = true;
    Object* player = Object::Create("Player");
    player->tag = "Player";
    auto* cc = player->AddComponent<CharacterController>();
    cc->center = Vector3(0.f, 1.f, 0.f);
    // The player starts 10 m off, well outside the trigger's 2 m reach, so the move to 0.5 m is a
    // real entry.
    player->transform().SetPosition({0.f, 0.f, 10.f});
    Frames(2);
    player->transform().SetPosition({0.f, 0.f, 0.5f});
    Frames(3);
    ASSERT_TRUE(d->playerInRange());
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyUnlock");

    d->OnInteract();  // no lock-picking game in the scene: it stays shut
    EXPECT_FALSE(d->isOpen());
    EXPECT_TRUE(Log::Contains("[DungeonDoor] LockpickMinigameUI sahnede bulunamadı!"));

    // With the game: the button goes, the game starts on the door's lock, and a picked lock opens it.
    rt.BeginConstruction();
    auto* game = Object::Create("LockpickMinigame")->AddComponent<LockpickMinigameUI>();
    game->lockpickItem = std::make_shared<ItemInfo>();
    rt.EndConstruction();
    d->lockDifficulty = TreasureChest::LockDifficulty::Adept;
    d->OnInteract();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(game->isPlaying());
    // The game plays on the angle stored in the door, not on one of its own.
    EXPECT_FLOAT_EQ(game->sweetSpotAngle(), d->lockSweetSpot);
    EXPECT_FALSE(d->isOpen());
    // Success is reported directly here, without turning a pick; the door gets 0.6 s to answer it.
    game->UnlockSuccess();
    RunFor(0.6);
    EXPECT_FALSE(d->isLocked);
    EXPECT_TRUE(d->isOpen());
    EXPECT_EQ(warning->warningText->text, "Door Unlocked!");
    RunFor(1.2);
    EXPECT_EQ(hud->currentInteractionTextKey(), "keyClose");

    player->transform().SetPosition({0.f, 0.f, 20.f});
    Frames(3);
    EXPECT_FALSE(d->playerInRange());
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(Doors, TheWayThroughAShutDoorIsCutFromTheNavigationMesh) {
    // Two rooms joined by one doorway in a wall; the door stands in the doorway.
    Object* level = Object::Create("Level");
    auto box = [&](const char* name, Vector3 at, Vector3 size) {
        Object* o = Object::Create(name, &level->transform());
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
    };
    box("Floor", {0, -0.1f, 0}, {20, 0.2f, 30});
    // The walls cover x from -10 to -2 and from 2 to 10, which leaves a 4 m doorway around the
    // origin, where the door stands. Its 3 m obstacle leaves 0.5 m at each side, and the carving
    // has to close that as well.
    box("WallWest", {-6, 1.5f, 0}, {8, 3, 0.5f});
    box("WallEast", {6, 1.5f, 0}, {8, 3, 0.5f});
    auto* surface = level->AddComponent<NavMeshSurface>();
    // Only boxes below Level are baked. The door is made later and outside it, so its obstacle
    // alone can change the way through.
    surface->collectObjects = CollectObjects::Children;
    surface->cellSize = 0.2f;
    surface->tileSize = 32;
    surface->BuildNavMesh();
    DungeonDoor* d = Door({"+Panel"});
    Frames(2);
    auto reachable = [] {
        NavMeshPath path;
        // A path that stops short may still be returned, so its status has to be complete as well.
        return NavMesh::CalculatePath({0, 0, -8}, {0, 0, 8}, NavMesh::AllAreas, path) &&
               path.status == NavMeshPathStatus::PathComplete;
    };
    EXPECT_FALSE(reachable());
    d->OpenDoor();
    Frames(2);
    EXPECT_TRUE(reachable());
    d->CloseDoor();
    Frames(2);
    EXPECT_FALSE(reachable());
}

}  // namespace
