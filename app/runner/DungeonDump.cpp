// The "dungeon" section of --dump: the built floor a player walks (its rooms and build mode), its
// doors shut, open and locked, what the map camera frames and which picture the world map holds.
#include <ostream>

#include <fmt/format.h>

#include "engine/core/Diagnostics.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/MinimapCamera.h"
#include "game/world/HaritaKontrol.h"

namespace ashgrove {
namespace {

// Each part below prints only when its objects exist, so a scene without a dungeon leaves out the
// floor, door and camera lines.
void DumpDungeon(std::ostream& out) {
    auto& rt = engine::Runtime::Get();
    for (const DungeonGenerator* g : rt.FindObjectsOfType<DungeonGenerator>()) {
        // Pieces from both ways of building are added up, so the count is right whichever mode
        // laid the floor. A generator that has placed nothing yet is skipped.
        size_t rooms = g->PlacedGridPieces().size() + g->PlacedSocketPieces().size();
        if (rooms == 0) continue;
        out << fmt::format("dungeon floor: {} rooms ({} build, seed {})\n", rooms,
                           g->generationMode == DungeonGenerationMode::SocketBased ? "socket" : "grid", g->seed);
    }
    int open = 0, shut = 0, locked = 0;
    for (const DungeonDoor* d : rt.FindObjectsOfType<DungeonDoor>()) {
        // Doors the player cannot use are left out of all three counts.
        if (!d->isInteractable) continue;
        if (d->isOpen())
            ++open;
        else
            ++shut;
        // Locked is counted on top of open or shut, not beside them. Three usable doors, one open
        // and two shut with one of those locked, print "2 shut, 1 open, 1 locked".
        if (d->isLocked) ++locked;
    }
    if (open + shut > 0) out << fmt::format("dungeon doors: {} shut, {} open, {} locked\n", shut, open, locked);
    if (const MinimapCamera* m = MinimapCamera::Instance.Get())
        if (const engine::Camera* cam = m->camera())
            out << fmt::format("dungeon map: size {:.1f}{}\n", cam->orthographicSize,
                               m->isPanning ? ", whole floor" : ", following");
    if (const HaritaKontrol* map = HaritaKontrol::Instance.Get()) {
        const engine::Object* dungeon = map->dungeonMapObject.Get();
        const engine::Object* realm = map->realm1MapObject.Get();
        // The dungeon's picture is asked first, so it wins if both are active. An object that is
        // not set counts as inactive.
        const char* picture = dungeon && dungeon->activeSelf() ? "the dungeon's"
                              : realm && realm->activeSelf()   ? "the realm's"
                                                               : "none";
        out << fmt::format("world map: {} picture, {}\n", picture, map->haritaEkraniAcikMi ? "open" : "closed");
    }
}

}  // namespace

// Boot calls this once the data folder is settled; DumpDungeon itself runs when a dump is asked
// for.
void RegisterDungeonDump() { engine::Diagnostics::AddDumpSection("dungeon", DumpDungeon); }
}  // namespace ashgrove
