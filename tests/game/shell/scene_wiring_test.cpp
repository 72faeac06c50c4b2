// Named spawn points, the teleport behind them and the scene objects handed to the hubs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/physics/CharacterController.h"
#include "engine/store/Stores.h"
#include "engine/ui/Image.h"
#include "game/combat/SceneObjectRegistrar.h"
#include "game/combat/SceneSpawnPoint.h"
#include "game/player/KameraCevir.h"
#include "game/shell/DungeonStateManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/HaritaKontrol.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::PlainStore;
using engine::Vector3;

class SceneWiringTest : public testing_support::TestWorld {
protected:
    // Builds a hub without any scene: the player is tagged, has a character controller and is
    // handed to the hub by hand. Hub and player belong to the current world, so a case that resets
    // the runtime has to call this again.
    GameManager* MakeHub() {
        GameManager* hub = engine::Object::Create("GameManager")->AddComponent<GameManager>();
        engine::Object* player = engine::Object::Create("Player");
        player->tag = "Player";
        player->AddComponent<engine::CharacterController>();
        hub->oyuncu = player;
        return hub;
    }

    // The name is set only after the component has been added, so the point can't be matched at
    // that moment. Callers have to run frames before they look at the player.
    SceneSpawnPoint* MakePoint(const std::string& name, const Vector3& at, float yaw) {
        engine::Object* o = engine::Object::Create("Point " + name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0.f, yaw, 0.f});
        auto* p = o->AddComponent<SceneSpawnPoint>();
        p->spawnPointName = name;
        return p;
    }
};

TEST_F(SceneWiringTest, TheFirstMatchingSpawnPointTakesThePlayerOnce) {
    // The two points share a name but lie far apart, and the start is neither of them. The final
    // position therefore tells which point acted, or that none did.
    const Vector3 first{10.f, 0.f, 5.f}, second{-20.f, 0.f, 40.f}, start{1.f, 2.f, 3.f};
    struct Case {
        const char* name;
        const char* requested;
        bool inDungeon;
        Vector3 expected;
        bool recordsStart;
        const char* tokenAfter;
    } cases[] = {
        {"in a dungeon", "Dungeon1_Entrance", true, first, true, ""},
        {"in a realm", "Dungeon1_Entrance", false, first, false, ""},
        {"nothing asked", "", true, start, false, ""},
        {"another name", "Other_Point", true, start, false, "Other_Point"},
        {"names compare with their case", "dungeon1_entrance", true, start, false, "dungeon1_entrance"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        // The start keys of the first case would otherwise still be there in the second, which
        // expects none.
        PlainStore::DeleteAll();
        // The state manager has to be initialized before its Instance is used on the next line.
        DungeonStateManager::Initialize();
        DungeonStateManager::Instance->IsInDungeon = c.inDungeon;
        GameManager* hub = MakeHub();
        hub->oyuncu->transform().SetPosition(start);
        hub->targetSpawnPointName = c.requested;
        // The order of creation matters: the point made first is the one expected to win.
        MakePoint("Dungeon1_Entrance", first, 90.f);
        MakePoint("Dungeon1_Entrance", second, 0.f);
        // Both points get the chance to act. The player stays at the first only because the name
        // is cleared on the first match, which leaves the second nothing to answer.
        Frames(2);

        Vector3 at = hub->oyuncu->transform().position();
        EXPECT_NEAR(glm::distance(at, c.expected), 0.f, 1e-3f);
        // HasKey is asked instead of comparing values, since a realm must not write the key at
        // all, whatever number it would hold.
        EXPECT_EQ(PlainStore::HasKey("DungeonCurrentStartX"), c.recordsStart);
        if (c.recordsStart) {
            EXPECT_FLOAT_EQ(PlainStore::GetFloat("DungeonCurrentStartX"), first.x);
            EXPECT_FLOAT_EQ(PlainStore::GetFloat("DungeonCurrentStartZ"), first.z);
            PlainStore::Reload();  // saved at once
            EXPECT_FLOAT_EQ(PlainStore::GetFloat("DungeonCurrentStartZ"), first.z);
        }
        // Only a match uses the name up. "Other_Point", which no point here carries, is still
        // waiting afterwards.
        EXPECT_EQ(hub->targetSpawnPointName, c.tokenAfter);
    }
}

TEST_F(SceneWiringTest, ATeleportTurnsTheCameraRigBehindThePlayerWhenItsFollowIsOn) {
    struct Case {
        const char* name;
        bool withPlayer;
        bool followEnabled;
    } cases[] = {{"follow on", true, true}, {"follow off", true, false}, {"no player", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt().Reset();
        GameManager* hub = MakeHub();
        engine::Object* rig = engine::Object::Create("KameraCark");
        auto* follow = rig->AddComponent<KameraCevir>();
        // The offset is added to the target's position: a target at (5, 1, -7) puts the rig at (5,
        // 3, -7), as checked at the end.
        follow->offset = {0.f, 2.f, 0.f};
        follow->SetEnabled(c.followEnabled);
        hub->KameraCark = rig;
        engine::Object* player = hub->oyuncu.Get();
        // The hub keeps its reference to a player who no longer exists. After the frame the local
        // pointer is stale too, so everything below that uses it is guarded by withPlayer.
        if (!c.withPlayer) {
            engine::Destroy(player);
            Frames(1);
        }
        engine::Object* target = engine::Object::Create("Target");
        target->transform().SetPosition({5.f, 1.f, -7.f});
        target->transform().SetEulerAngles({0.f, 135.f, 0.f});

        hub->TeleportPlayer(&target->transform());

        bool turned = c.withPlayer && c.followEnabled;
        if (c.withPlayer) {
            EXPECT_NEAR(glm::distance(player->transform().position(), Vector3(5.f, 1.f, -7.f)), 0.f, 1e-4f);
            EXPECT_NEAR(player->transform().eulerAngles().y, 135.f, 0.01f);
            // The character controller must be enabled once the teleport is over, or the player
            // could no longer be moved through it.
            EXPECT_TRUE(player->GetComponent<engine::CharacterController>()->enabled());
        }
        Vector3 e = rig->transform().localEulerAngles();
        // One comparison serves both outcomes. With the follow on, the rig must have the target's
        // yaw of 135 and a pitch of 27.5; otherwise at least one of the two must differ, which
        // holds for a new rig that nobody turned.
        EXPECT_EQ(std::fabs(e.y - 135.f) < 0.01f && std::fabs(e.x - 27.5f) < 0.01f, turned);
        if (turned) {
            EXPECT_NEAR(glm::distance(rig->transform().position(), Vector3(5.f, 3.f, -7.f)), 0.f, 1e-4f);
        }
    }
}

TEST_F(SceneWiringTest, SceneObjectsAreHandedToTheHubsThatExist) {
    using Target = SceneObjectRegistrar::RegistrationTarget;
    struct Case {
        Target target;
        bool hubsExist;
    } cases[] = {
        {Target::MainCamera, true}, {Target::EkranKararmasi, true}, {Target::HaritaEkranKararmasi, true},
        {Target::MainCamera, false}, {Target::EkranKararmasi, false}, {Target::HaritaEkranKararmasi, false},
    };
    for (const auto& c : cases) {
        // The target is an enum, so it is cast to a number to be readable in a failure message.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.target) << (c.hubsExist ? " with hubs" : " alone"));
        rt().Reset();
        InterfaceRealm* hud = nullptr;
        HaritaKontrol* map = nullptr;
        if (c.hubsExist) {
            hud = engine::Object::Create("InterfaceRealm")->AddComponent<InterfaceRealm>();
            map = engine::Object::Create("Harita")->AddComponent<HaritaKontrol>();
        }
        // Built as a scene builds it: the authored target is in place before the object wakes.
        rt().BeginConstruction();
        engine::Object* o = engine::Object::Create("SceneThing");
        // The image is on the object before the registrar, so it can be found when the object
        // wakes.
        auto* image = o->AddComponent<engine::Image>();
        // Setting the target after AddComponent works only because construction is still open.
        // Outside the bracket the registrar would wake with its default target.
        o->AddComponent<SceneObjectRegistrar>()->targetType = c.target;
        rt().EndConstruction();

        if (!c.hubsExist) {
            // Hubs that come later get nothing: the hand-over happens once, at creation.
            hud = engine::Object::Create("InterfaceRealm")->AddComponent<InterfaceRealm>();
            map = engine::Object::Create("Harita")->AddComponent<HaritaKontrol>();
            // A frame passes so that a hand-over made late would show up in the checks below.
            Frames(1);
            EXPECT_FALSE(hud->Kamera);
            EXPECT_FALSE(hud->EkranKararmasi);
            EXPECT_FALSE(map->EkranKararmasi);
            continue;
        }
        // Each target fills exactly one of the three references and leaves the other two null. The
        // camera target hands over the object itself, the other two its Image component.
        EXPECT_EQ(hud->Kamera.Get(), c.target == Target::MainCamera ? o : nullptr);
        EXPECT_EQ(hud->EkranKararmasi.Get(), c.target == Target::EkranKararmasi ? image : nullptr);
        EXPECT_EQ(map->EkranKararmasi.Get(), c.target == Target::HaritaEkranKararmasi ? image : nullptr);
    }
}

}  // namespace
