// The "dungeon" section of --dump: the built floor a player walks (its rooms and build mode), its
// doors shut, open and locked, and what the map camera frames.
#include <ostream>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/MinimapCamera.h"

namespace ashgrove {
namespace {

void DumpDungeon(std::ostream& out) {
    auto& rt = engine::Runtime::Get();
    for (const DungeonGenerator* g : rt.FindObjectsOfType<DungeonGenerator>()) {
        size_t rooms = g->PlacedGridPieces().size() + g->PlacedSocketPieces().size();
        if (rooms == 0) continue;
        out << fmt::format("dungeon floor: {} rooms ({} build, seed {})\n", rooms,
                           g->generationMode == DungeonGenerationMode::SocketBased ? "socket" : "grid", g->seed);
    }
    int open = 0, shut = 0, locked = 0;
    for (const DungeonDoor* d : rt.FindObjectsOfType<DungeonDoor>()) {
        if (!d->isInteractable) continue;
        if (d->isOpen())
            ++open;
        else
            ++shut;
        if (d->isLocked) ++locked;
    }
    if (open + shut > 0) out << fmt::format("dungeon doors: {} shut, {} open, {} locked\n", shut, open, locked);
    if (const MinimapCamera* m = MinimapCamera::Instance.Get())
        if (const engine::Camera* cam = m->camera())
            out << fmt::format("dungeon map: size {:.1f}{}\n", cam->orthographicSize,
                               m->isPanning ? ", whole floor" : ", following");
}

}  // namespace

void RegisterDungeonDump() { engine::Diagnostics::AddDumpSection("dungeon", DumpDungeon); }
}  // namespace ashgrove
