#pragma once
// A fresh runtime over small room templates (tests/fixtures/dungeon): 10 m grid pieces and socket
// rooms, an enemy, props, a trap, a door and a portal, so layouts here do not follow the shipped
// rooms' balance.
#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "engine/store/Paths.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonSocket.h"
#include "game/Dungeon/SocketDungeonPiece.h"
#include "tests/support/TestWorld.h"

namespace dungeon_testing {

inline engine::Template T(const std::string& path) { return engine::Template{path}; }

class DungeonWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        engine::Paths::SetContent(Fixture("dungeon/content"));
        engine::Content::ClearCache();
        engine::Resources::ClearCache();
    }
    void TearDown() override {
        engine::Paths::SetContent("");
        engine::Content::ClearCache();
        engine::Resources::ClearCache();
        TestWorld::TearDown();
    }

    // A grid generator over the fixture pieces: 10 m cells, a fixed seed, no population.
    DungeonGenerator* Grid(int width = 9, int height = 9, int maxPieces = 12) {
        auto* g = engine::Object::Create("GridGenerator")->AddComponent<DungeonGenerator>();
        g->gridWidth = width;
        g->gridHeight = height;
        g->maxPieces = maxPieces;
        g->minPieces = 4;
        g->gridSize = 10.f;
        g->useRandomSeed = false;
        g->startPieces = {{T("grid/Start"), 10}};
        g->normalPieces = {{T("grid/Straight"), 10}, {T("grid/Corner"), 8}, {T("grid/Tee"), 4}, {T("grid/Cross"), 2}};
        g->deadEndPieces = {{T("grid/DeadEnd"), 10}};
        g->bakeNavMeshOnGenerate = false;
        return g;
    }

    DungeonGenerator* Socket(int minPieces = 6, int maxPieces = 12) {
        auto* g = engine::Object::Create("SocketGenerator")->AddComponent<DungeonGenerator>();
        g->generationMode = DungeonGenerationMode::SocketBased;
        g->socketMinPieces = minPieces;
        g->socketMaxPieces = maxPieces;
        g->useRandomSeed = false;
        g->socketStartPieces = {{T("socket/Start"), 10}};
        g->socketNormalPieces = {{T("socket/Room"), 10}, {T("socket/Corridor"), 10}};
        g->socketDeadEndPieces = {{T("socket/DeadEnd"), 10}};
        g->socketCapPrefab = T("socket/Cap");
        g->spawnInteractiveDoors = false;
        g->bakeNavMeshOnGenerate = false;
        return g;
    }

    // Piece, position and rotation of every room in placement order, as one number.
    static size_t FloorHash(const DungeonGenerator& g) {
        std::string s;
        auto add = [&](engine::Object* o) {
            engine::Vector3 p = o->transform().position();
            s += fmt::format("{}|{:.2f},{:.2f},{:.2f}|{:.1f};", o->name, p.x, p.y, p.z, o->transform().eulerAngles().y);
        };
        for (const auto& e : g.PlacedGridPieces())
            if (e.piece) add(e.piece->gameObject());
        for (const auto& r : g.PlacedSocketPieces())
            if (r) add(r->gameObject());
        return std::hash<std::string>()(s);
    }

    // The grid as text, north up: one character per cell (S start, D dead end, + a piece with four
    // doors, | and - straight, L a corner, T a junction, . empty).
    static std::string Ascii(const DungeonGenerator& g) {
        std::string out;
        for (int y = g.gridHeight - 1; y >= 0; --y) {
            for (int x = 0; x < g.gridWidth; ++x) {
                DungeonPiece* p = g.PieceAt({x, y});
                char c = '.';
                if (p) {
                    bool n = p->HasDoor({0, 1}), e = p->HasDoor({1, 0}), s = p->HasDoor({0, -1}),
                         w = p->HasDoor({-1, 0});
                    int doors = n + e + s + w;
                    if (p == g.StartPiece())
                        c = 'S';
                    else if (p->pieceType == DungeonPieceType::DeadEnd)
                        c = "^>v<"[n ? 0 : e ? 1 : s ? 2 : 3];
                    else if (doors == 4)
                        c = '+';
                    else if (doors == 3)
                        c = 'T';
                    else if (n && s)
                        c = '|';
                    else if (e && w)
                        c = '-';
                    else
                        c = 'L';
                }
                out += c;
            }
            out += '\n';
        }
        return out;
    }

    static std::string ReadFixture(const std::string& name) {
        std::ifstream in(Fixture("dungeon/" + name));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

}  // namespace dungeon_testing
