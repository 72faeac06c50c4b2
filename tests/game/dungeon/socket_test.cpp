// The socket build: seeded attempts, type matching, the shrunk overlap boxes, caps and dead ends,
// the fallbacks when templates are missing, the floor's scale and the entrance.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;
using dungeon_testing::T;

namespace {

// Most of these tests take a generator from Socket(), set its public fields, call GenerateDungeon
// and read the result back through PlacedSocketPieces; a few call the static helpers for matching,
// bounds and lock rolls directly. T() turns a template path into the reference the piece lists
// hold, and T("") stands for an unset one. One generator is often built several times in a test,
// and fields changed for one build stay changed for the next, so the order of the steps matters.
// Tests that read messages clear the log before the build they are about.
class SocketBuild : public dungeon_testing::DungeonWorld {};

TEST_F(SocketBuild, EqualSeedsGiveEqualFloorsAndAttemptsCountUpFromTheSeed) {
    DungeonGenerator* g = Socket();
    g->seed = 500;
    g->GenerateDungeon();
    size_t first = FloorHash(*g);
    EXPECT_GE(g->PlacedSocketPieces().size(), 6u);
    g->GenerateDungeon();
    EXPECT_EQ(FloorHash(*g), first);
    // The attempts leave the field as it was set, which is why the second build above starts from
    // 500 again and gives the same hash.
    EXPECT_EQ(g->seed, 500);

    // A floor that can never reach its size (more wanted than allowed): 15 attempts on the seeds
    // 500 to 514, the last kept. Without a reachable size no branch-end roll is drawn, so that last
    // floor is the one seed 514 builds when its size is just reachable.
    g->socketMinPieces = 200;
    g->socketMaxPieces = 12;
    g->socketNormalPieces = {{T("socket/Corridor"), 1}};
    g->socketDeadEndPieces.clear();
    g->socketCapPrefab = T("");
    // Drops the messages of the two earlier builds, so the count below covers this build alone.
    Log::Clear();
    g->GenerateDungeon();
    EXPECT_EQ(g->seed, 500);
    EXPECT_EQ(Log::Count("[DungeonGenerator] Seed (500) için"), 15);
    size_t lastAttempt = FloorHash(*g);
    g->socketMinPieces = 12;
    // The fifteenth attempt ran on 500 + 14 = 514.
    g->seed = 514;
    g->GenerateDungeon();
    EXPECT_EQ(FloorHash(*g), lastAttempt);
}

TEST_F(SocketBuild, SocketTypesMatchTrimmedIgnoringCaseAndBlankMatchesAll) {
    auto* room = dynamic_cast<SocketDungeonPiece*>(DungeonGenerator::TemplatePiece(T("socket/Room")));
    ASSERT_NE(room, nullptr);
    // Writes to the sockets of the piece TemplatePiece returned, so each case replaces the type
    // the previous one left there.
    auto setType = [&](const std::string& t) {
        for (auto& s : room->FindAllSockets()) s->socketType = t;
    };
    struct Case {
        const char* own;
        const char* wanted;
        bool match;
    } cases[] = {{"door ", "Door", true}, {"DOOR", "door", true},  {"", "Arch", true},
                 {"Door", "", true},      {"Door", "Arch", false}, {" Arch", "arch\t", true}};
    for (const Case& c : cases) {
        setType(c.own);
        EXPECT_EQ(DungeonGenerator::HasMatchingSocket(room, c.wanted), c.match) << c.own << " / " << c.wanted;
        // The template has four sockets and setType gives them all the same type, so either all
        // four match or none does.
        EXPECT_EQ(DungeonGenerator::GetPrefabMatchingSockets(room, c.wanted).size(), c.match ? 4u : 0u);
    }
    // The last case leaves " Arch" on the sockets; this puts a plain type back before the test
    // ends.
    setType("StandardDoor");
    // A null piece has no match and must not be dereferenced.
    EXPECT_FALSE(DungeonGenerator::HasMatchingSocket(nullptr, "Door"));
}

TEST_F(SocketBuild, OverlapBoxesShrinkByTheirMarginAndTouchingCounts) {
    Object* o = Object::Create("Room");
    auto* room = o->AddComponent<SocketDungeonPiece>();
    // The padding is taken off each side, but at most 12 % of the width. Width 1: 0.12 per side
    // leaves 0.76. Width 10: 12 % would be 1.2, so the padding of 0.5 wins and leaves 9. Width 0.2
    // would shrink to 0.176 and is held at 0.3, wider than the piece itself.
    struct Case {
        float width, padding, tested;
    } cases[] = {{1.f, 0.5f, 0.76f},    // 12 % of 1 per side is less than the margin
                 {0.2f, 0.5f, 0.3f},    // never thinner than 0.3
                 {10.f, 0.5f, 9.f},     // the margin itself
                 {10.f, 0.05f, 9.6f}};  // a margin below 0.2 counts as 0.2
    for (const Case& c : cases) {
        // Bounds hold a centre and half extents, hence half the width here, while size() returns
        // the full width.
        room->localBounds = {Vector3(0.f), Vector3(c.width * 0.5f, 1.f, 1.f)};
        room->boundsPadding = c.padding;
        EXPECT_NEAR(room->GetWorldBoundsAt(Vector3(0.f), Quat::identity).size().x, c.tested, 1e-5f) << c.width;
    }
    // The boxes span -1 to 1 and 1 to 3 on x and share only the plane x = 1. Since that counts as
    // an overlap, two rooms that share a wall pass the overlap test only because their boxes are
    // shrunk first.
    Bounds a{Vector3(0.f), Vector3(1.f)}, touching{Vector3(2.f, 0.f, 0.f), Vector3(1.f)};
    EXPECT_TRUE(a.Intersects(touching));
}

TEST_F(SocketBuild, NoTwoRoomsOverlapExceptJoinedOnesAndEveryDoorwayIsClosed) {
    for (int s = 0; s < 12; ++s) {
        DungeonGenerator* g = Socket(8, 20);
        g->seed = s * 31;
        g->GenerateDungeon();
        const auto& rooms = g->PlacedSocketPieces();
        ASSERT_GE(rooms.size(), 2u) << "seed " << g->seed;
        for (size_t i = 0; i < rooms.size(); ++i) {
            // Asked of each socket, joined or merely capped, so a doorway left open anywhere on
            // the floor fails here.
            for (auto& r : rooms[i]->sockets)
                EXPECT_TRUE(r->isConnected) << "seed " << g->seed << " " << rooms[i]->gameObject()->name;
            // Starting at i + 1 compares each pair once and never a room with itself.
            for (size_t j = i + 1; j < rooms.size(); ++j) {
                SocketDungeonPiece *a = rooms[i].Get(), *b = rooms[j].Get();
                bool joined = false;
                // Looking from a's side is enough, because a join is recorded on both of its
                // sockets.
                for (auto& r : a->sockets)
                    if (r->connectedSocket && r->connectedSocket->ParentPiece() == b) joined = true;
                // Joined rooms meet at their doorway and may overlap there; dead ends are excused
                // whatever they touch.
                if (joined || a->pieceType == DungeonPieceType::DeadEnd || b->pieceType == DungeonPieceType::DeadEnd)
                    continue;
                EXPECT_FALSE(a->GetCurrentWorldBounds().Intersects(b->GetCurrentWorldBounds()))
                    << "seed " << g->seed << ": " << a->gameObject()->name << " and " << b->gameObject()->name;
            }
        }
        // Removes this seed's floor before the next pass asks for another generator.
        Destroy(g->gameObject());
    }
}

TEST_F(SocketBuild, JoinedSocketsMeetFaceToFace) {
    DungeonGenerator* g = Socket();
    g->seed = 3;
    g->GenerateDungeon();
    int joins = 0;
    for (const auto& r : g->PlacedSocketPieces())
        for (auto& s : r->sockets)
            if (DungeonSocket* other = s->connectedSocket.Get()) {
                // Each join is seen twice, once from either socket.
                ++joins;
                EXPECT_LT(Vec3::Distance(s->transform().position(), other->transform().position()), 1e-3f);
                // A socket's forward points out of its room, so two that meet look in opposite
                // directions and their dot product is -1.
                EXPECT_NEAR(Vec3::Dot(s->transform().forward(), other->transform().forward()), -1.f, 1e-4f);
            }
    // Connecting n rooms takes at least n - 1 joins, each counted twice: 8 rooms give 14 or more.
    EXPECT_GE(joins, 2 * (static_cast<int>(g->PlacedSocketPieces().size()) - 1));
}

TEST_F(SocketBuild, MissingTemplatesFallBack) {
    // No start pieces: a normal room starts the floor.
    DungeonGenerator* g = Socket();
    g->socketStartPieces.clear();
    g->GenerateDungeon();
    ASSERT_FALSE(g->PlacedSocketPieces().empty());
    EXPECT_EQ(g->PlacedSocketPieces().front()->gameObject()->name, "Room (Start)");

    // Neither: the error, and no floor.
    Log::Clear();
    // The start list is still empty from the step above, so now both are.
    g->socketNormalPieces.clear();
    g->GenerateDungeon();
    EXPECT_TRUE(
        Log::Contains("[DungeonGenerator] Zindan üretimi için hiçbir parça (Socket Normal Pieces veya Socket "
                      "Start Pieces) atanmamış!"));
    // The pieces of the previous build are gone too, although the new build failed.
    EXPECT_TRUE(g->PlacedSocketPieces().empty());

    // A start without sockets: the warning, the start alone, no further attempt.
    Log::Clear();
    g->socketStartPieces = {{T("socket/Lonely"), 1}};
    // Normal rooms are available again, so only the start's lack of sockets can stop the floor
    // from growing.
    g->socketNormalPieces = {{T("socket/Room"), 1}};
    g->GenerateDungeon();
    EXPECT_TRUE(Log::Contains("hiç açık soket bulunamadı!"));
    EXPECT_EQ(g->PlacedSocketPieces().size(), 1u);
    EXPECT_FALSE(Log::Contains("Soket zindan üretimi tamamlandı!"));

    // No cap and no dead ends: open doorways stay open, each failed cap warning once.
    Log::Clear();
    g->socketStartPieces = {{T("socket/Start"), 1}};
    g->socketDeadEndPieces.clear();
    g->socketCapPrefab = T("");
    // A small limit ends the growth while doorways are still open, so that capping is attempted.
    g->socketMaxPieces = 3;
    g->GenerateDungeon();
    EXPECT_TRUE(Log::Contains("soketi kapatılmak istendi ancak 'Socket Cap Prefab' atanmamış!"));
}

TEST_F(SocketBuild, TheStartKeepsOneWayOutAndThePlayerStandsInsideACappedDoorway) {
    DungeonGenerator* g = Socket();
    g->seed = 12;
    // The player has to exist before the build, since GenerateDungeon is what places him.
    Object* player = Object::Create("Player");
    player->tag = "Player";
    g->GenerateDungeon();
    SocketDungeonPiece* start = g->PlacedSocketPieces().front().Get();
    int joined = 0, sealed = 0;
    DungeonSocket* firstSealed = nullptr;
    for (auto& s : start->sockets) {
        joined += s->connectedSocket ? 1 : 0;
        if (s->IsSealed()) {
            ++sealed;
            // Keeps the first sealed doorway in socket order, because that is the one the player
            // is placed at, not just any of them.
            if (!firstSealed) firstSealed = s.Get();
        }
    }
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(sealed, 2);
    ASSERT_NE(firstSealed, nullptr);
    Vector3 inward = -firstSealed->transform().forward();
    // One and a half units into the room and half a unit up. A doorway at (0, 0, 5) facing +z
    // gives (0, 0.5, 3.5).
    Vector3 expected = firstSealed->transform().position() + 1.5f * inward + Vector3(0, 0.5f, 0);
    EXPECT_LT(Vec3::Distance(player->transform().position(), expected), 1e-3f);
    // He looks into the room, with his back to the sealed doorway.
    EXPECT_NEAR(Vec3::Dot(player->transform().forward(), inward), 1.f, 1e-4f);
}

TEST_F(SocketBuild, TheFloorIsScaledAboutTheGeneratorAfterLayout) {
    DungeonGenerator* g = Socket();
    g->seed = 8;
    g->GenerateDungeon();
    std::vector<Vector3> at;
    // Positions are copied now, because the second build replaces these pieces.
    for (const auto& r : g->PlacedSocketPieces()) at.push_back(r->transform().position());
    g->socketDungeonScale = 2.f;
    g->GenerateDungeon();
    // With the same seed the scale must not change the layout, otherwise comparing piece by piece
    // would mean nothing.
    ASSERT_EQ(g->PlacedSocketPieces().size(), at.size());
    // Doubling the position itself is the right expectation only with the generator at the origin:
    // a piece at (3, 0, 4) moves to (6, 0, 8).
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_LT(Vec3::Distance(g->PlacedSocketPieces()[i]->transform().position(), at[i] * 2.f), 1e-3f);
}

TEST_F(SocketBuild, LockedDoorRollsGiveTheirLockLevels) {
    // The rolls sit at the edges of the ranges: up to 40 is Novice, 41 to 70 Apprentice, up to 90
    // Adept and from 91 Expert.
    struct Case {
        int roll;
        TreasureChest::LockDifficulty level;
    } cases[] = {{1, TreasureChest::LockDifficulty::Novice},      {40, TreasureChest::LockDifficulty::Novice},
                 {41, TreasureChest::LockDifficulty::Apprentice}, {70, TreasureChest::LockDifficulty::Apprentice},
                 {90, TreasureChest::LockDifficulty::Adept},      {91, TreasureChest::LockDifficulty::Expert},
                 {100, TreasureChest::LockDifficulty::Expert}};
    for (const Case& c : cases) EXPECT_EQ(DungeonGenerator::LockLevelForRoll(c.roll), c.level) << c.roll;

    // With every connection given a door, some locked: each lies in a joined doorway, facing in.
    DungeonGenerator* g = Socket();
    g->seed = 21;
    g->spawnInteractiveDoors = true;
    g->interactiveDoorSpawnChance = 1.f;
    g->interactiveDoorPrefabs = {T("Door")};
    g->GenerateDungeon();
    int doors = 0, locked = 0;
    for (const auto& r : g->PlacedSocketPieces())
        for (DungeonDoor* d : r->GetComponentsInChildren<DungeonDoor>(true)) {
            ++doors;
            locked += d->isLocked;
            // rfind with position 0 can match only at the start, so this checks the prefix of the
            // name.
            EXPECT_EQ(d->gameObject()->name.rfind("InteractiveDoor_", 0), 0u);
        }
    // One door for each connection, not one for each side of it: n rooms in a tree have n - 1.
    EXPECT_EQ(doors, static_cast<int>(g->PlacedSocketPieces().size()) - 1);
    // The fixed seed makes the rolls repeatable, so a mix of locked and unlocked doors can be
    // demanded.
    EXPECT_GT(locked, 0);
    EXPECT_LT(locked, doors);
}

}  // namespace
