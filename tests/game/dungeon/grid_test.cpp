// The grid build: door turns, seeded layouts, branches and single paths, the limits of odd
// template data, the farthest piece, the floor's bounds and the entrance.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSettings.h"
#include "tests/game/dungeon/DungeonWorld.h"

using namespace engine;
using dungeon_testing::T;

namespace {

class GridBuild : public dungeon_testing::DungeonWorld {};

TEST_F(GridBuild, DoorFlagsTurnByRoundedQuarterTurns) {
    DungeonPiece* north = DungeonGenerator::TemplatePiece(T("grid/North"));
    ASSERT_NE(north, nullptr);
    struct Case {
        float yaw;
        Vector2Int door;
    } cases[] = {{0, {0, 1}},    {90, {1, 0}},   {180, {0, -1}},
                 {270, {-1, 0}}, {-90, {-1, 0}}, {45, {0, 1}},  // 0.5 turns round to 0
                 {135, {0, -1}},                                // 1.5 turns round to 2
                 {450, {1, 0}}};
    const Vector2Int all[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const Case& c : cases)
        for (const Vector2Int& d : all)
            EXPECT_EQ(DungeonPiece::RotatedDoorCheck(north, c.yaw, d), d == c.door)
                << "yaw " << c.yaw << " side " << d.x << "," << d.y;
    EXPECT_FALSE(DungeonPiece::RotatedDoorCheck(nullptr, 0.f, {0, 1}));
    EXPECT_FALSE(DungeonPiece::RotatedDoorCheck(north, 0.f, {1, 1}));
}

TEST_F(GridBuild, EqualSeedsGiveEqualFloorsAndRandomSeedsAreStored) {
    DungeonGenerator* g = Grid();
    g->seed = 0;
    g->GenerateDungeon();
    size_t first = FloorHash(*g);
    std::string layout = Ascii(*g);
    EXPECT_GT(g->PlacedGridPieces().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        g->GenerateDungeon();
        EXPECT_EQ(FloorHash(*g), first);
        EXPECT_EQ(Ascii(*g), layout);
        EXPECT_EQ(g->seed, 0);
    }
    g->seed = 77;
    g->GenerateDungeon();
    EXPECT_NE(FloorHash(*g), first);

    g->useRandomSeed = true;
    std::set<int> seeds;
    for (int i = 0; i < 5; ++i) {
        g->GenerateDungeon();
        EXPECT_GE(g->seed, 0);
        EXPECT_LE(g->seed, 999998);
        seeds.insert(g->seed);
    }
    EXPECT_GT(seeds.size(), 1u);
}

// A 9 x 9 floor and a single path of six pieces, drawn as text: a change in the draw order or in
// the fitting rules shows here as a different picture.
TEST_F(GridBuild, SmallFloorsKeepTheirLayouts) {
    DungeonGenerator* g = Grid();
    g->seed = 4;
    g->GenerateDungeon();
    EXPECT_EQ(Ascii(*g), ReadFixture("grid_seed4.txt")) << Ascii(*g);

    DungeonGenerator* single = Grid();
    single->forceSinglePath = true;
    single->maxPieces = 6;
    single->seed = 9;
    single->GenerateDungeon();
    EXPECT_EQ(Ascii(*single), ReadFixture("grid_single_path_seed9.txt")) << Ascii(*single);
}

TEST_F(GridBuild, ASinglePathIsOneCorridorEndingInADeadEnd) {
    for (int s = 0; s < 20; ++s) {
        DungeonGenerator* g = Grid();
        g->forceSinglePath = true;
        g->maxPieces = 6;
        g->seed = s;
        g->GenerateDungeon();
        int counted = 0, deadEnds = 0;
        for (const auto& e : g->PlacedGridPieces()) {
            DungeonPiece* p = e.piece.Get();
            if (p->pieceType == DungeonPieceType::DeadEnd) {
                ++deadEnds;
                continue;
            }
            ++counted;
            if (p == g->StartPiece()) continue;
            int doors = p->HasDoor({0, 1}) + p->HasDoor({1, 0}) + p->HasDoor({0, -1}) + p->HasDoor({-1, 0});
            EXPECT_EQ(doors, 2) << "seed " << s << " " << p->gameObject()->name;
        }
        EXPECT_LE(counted, 6) << "seed " << s;
        // The start's two closed exits and the corridor's end: dead ends where they fit.
        EXPECT_GE(deadEnds, 1) << "seed " << s;
        engine::Destroy(g->gameObject());
    }
}

TEST_F(GridBuild, FittingPiecesCountEveryYawAndWeightsBelowOne) {
    DungeonGenerator* g = Grid();
    std::vector<WeightedPiece> list = {{T("grid/Cross"), 0}, {T("grid/Straight"), -3}, {T("grid/North"), 7}};
    auto fits = g->GetValidPieces({4, 4}, list, false);
    int cross = 0, straight = 0, north = 0;
    for (const auto& f : fits) {
        EXPECT_GE(f.weight, 1);
        cross += f.piecePrefab.path == "grid/Cross";
        straight += f.piecePrefab.path == "grid/Straight";
        north += f.piecePrefab.path == "grid/North";
    }
    EXPECT_EQ(cross, 4);
    EXPECT_EQ(straight, 4);  // an open cell: a corridor fits at all four yaws
    EXPECT_EQ(north, 4);
    // Between two doorways a corridor fits twice, and a one-door piece not at all.
    g->GenerateDungeon();
    auto inside = g->GetValidPieces({0, 0}, list, true);
    EXPECT_TRUE(inside.empty());  // capping needs every door answered by a neighbour

    // A weight of 0 or less is picked as if it were 1.
    std::vector<DungeonGenerator::PieceRotationPair> pairs = {{T("a"), 0, 0}, {T("b"), 0, 3}};
    int a = 0;
    for (int i = 0; i < 4000; ++i) a += g->GetWeightedRandom(pairs).piecePrefab.path == "a";
    EXPECT_NEAR(a / 4000.0, 0.25, 0.03);
    EXPECT_FALSE(g->GetWeightedRandom({}).piecePrefab.valid());
}

TEST_F(GridBuild, OddTemplateDataStillEndsTheBuild) {
    // A 1 x 1 grid: every door leads outside, so the floor is the start alone.
    DungeonGenerator* tiny = Grid(1, 1);
    tiny->GenerateDungeon();
    ASSERT_EQ(tiny->PlacedGridPieces().size(), 1u);
    EXPECT_EQ(tiny->StartPiece()->pieceType, DungeonPieceType::Start);

    // No normal pieces: the start and its dead ends.
    DungeonGenerator* bare = Grid();
    bare->normalPieces.clear();
    bare->GenerateDungeon();
    for (const auto& e : bare->PlacedGridPieces())
        EXPECT_TRUE(e.piece.Get() == bare->StartPiece() || e.piece->pieceType == DungeonPieceType::DeadEnd);
    EXPECT_EQ(bare->PlacedGridPieces().size(), 4u);  // start + three dead ends

    // No usable start: the error, after the floor root and the lighting, and nothing placed.
    RenderSettings::fog = false;
    DungeonGenerator* none = Grid();
    none->startPieces = {{T(""), 10}};
    none->GenerateDungeon();
    EXPECT_TRUE(Log::Contains("[DungeonGenerator] Start Pieces listesinde geçerli bir parça (prefab) atanmamış!"));
    EXPECT_EQ(none->transform().childCount(), 1);
    EXPECT_EQ(none->transform().GetChild(0)->gameObject()->name, "GeneratedDungeon");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_TRUE(none->PlacedGridPieces().empty());
    EXPECT_EQ(none->StartPiece(), nullptr);
}

TEST_F(GridBuild, FarthestPieceBoundsAndEntrance) {
    DungeonGenerator* g = Grid(5, 1, 10);
    g->startPieces = {{T("grid/Tee"), 1}};  // doors east and west at yaw 0, north outside the grid
    g->normalPieces = {{T("grid/Straight"), 1}};
    g->deadEndPieces.clear();
    g->GenerateDungeon();
    // Corridors east and west of the start (a corridor at the grid's edge would open outside): at
    // equal distance the one placed first, east, queued before west, is the farthest.
    ASSERT_EQ(g->PlacedGridPieces().size(), 3u);
    EXPECT_EQ(g->GetFarthestPiece({2, 0}), g->PieceAt({3, 0}));

    Bounds b = g->GetDungeonBounds();
    EXPECT_NEAR(b.min().x, 5.f, 1e-4f);
    EXPECT_NEAR(b.max().x, 35.f, 1e-4f);
    EXPECT_NEAR(b.size().z, 10.f, 1e-4f);
    EXPECT_NEAR(b.size().y, 0.f, 1e-4f);

    // The player lands 15 units behind the start, half a unit up, looking back along its axis.
    Object* player = Object::Create("Player");
    player->tag = "Player";
    g->GenerateDungeon();
    Vector3 start = g->StartPiece()->transform().position();
    EXPECT_NEAR(Vec3::Distance(player->transform().position(), start + Vector3(0, 0.5f, -15.f)), 0.f, 1e-4f);
    EXPECT_NEAR(Vec3::Dot(player->transform().forward(), Vector3(0, 0, -1)), 1.f, 1e-4f);

    // No floor at all: a 120 x 20 x 120 box around the player.
    g->ClearDungeon();
    player->transform().SetPosition({7, 0, 3});
    Bounds around = g->GetDungeonBounds();
    EXPECT_EQ(around.center, Vector3(7, 0, 3));
    EXPECT_EQ(around.size(), Vector3(120, 20, 120));
}

}  // namespace
