/*
 * Grows a floor cell by cell from a start room in the middle of the grid, taking open doors from a
 * first-in, first-out queue and filling each cell with a weighted draw among the templates and
 * turns that fit its neighbours. A placed room is recorded in both the cell map and the ordered
 * list, populated, and then adds its own open doors to the queue. Once the room limit is reached,
 * the doors left over are closed with dead ends, and the boss, navigation mesh and player follow
 * in that order. The build must clear the old floor, reseed and create the floor root before it
 * places anything. The rest reads and writes the weighted lists, registers the fields, and
 * measures the finished floor.
 */
#include "game/Dungeon/DungeonGenerator.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Renderer.h"
#include "game/Dungeon/SocketDungeonPiece.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"

namespace {

// Shared reader for the weighted records, with key naming the template field. A field that is
// absent leaves its target untouched, so a record without "weight" keeps the struct's default of
// 10.
template <class R>
void ReadWeighted(const engine::Json& j, engine::Template& t, int& weight, const char* key, engine::LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Error(std::string("expected {\"") + key + "\": \"@template\", \"weight\": n}");
        return;
    }
    // A misspelt key is reported instead of silently leaving the default in place. Reading still
    // goes on with the fields that are known.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != key && it.key() != "weight") ctx.Error("unknown field '" + it.key() + "'");
    if (auto it = j.find(key); it != j.end()) engine::FieldCodec<engine::Template>::Read(*it, t, ctx);
    if (auto it = j.find("weight"); it != j.end()) engine::FieldCodec<int>::Read(*it, weight, ctx);
}

// The weight is written even when it equals the default, and the result has the same shape that
// ReadWeighted accepts.
engine::Json WriteWeighted(const engine::Template& t, int weight, const char* key) {
    return engine::Json{{key, engine::FieldCodec<engine::Template>::Write(t)}, {"weight", weight}};
}

// GetValidPieces indexes its door arrays by this order, and PlacePiece queues neighbours in it, so
// reordering the entries changes the floor a seed gives. Negating an entry gives the step back.
const engine::Vector2Int kDirections[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // up, right, down, left
// The order of the turns sets the order of the candidates, and so which one a given draw lands on.
const float kYaws[4] = {0.f, 90.f, 180.f, 270.f};

// A weight of zero or less counts as 1, so a listed piece can still be drawn and the total of a
// non-empty list stays positive: weights 0 and 3 give a total of 4.
int CountedWeight(int w) { return w < 1 ? 1 : w; }

}  // namespace

void engine::FieldCodec<WeightedPiece>::Read(const Json& j, WeightedPiece& v, LoadContext& ctx) {
    ReadWeighted<WeightedPiece>(j, v.piece, v.weight, "piece", ctx);
}
engine::Json engine::FieldCodec<WeightedPiece>::Write(const WeightedPiece& v) {
    return WriteWeighted(v.piece, v.weight, "piece");
}
void engine::FieldCodec<WeightedSocketPiece>::Read(const Json& j, WeightedSocketPiece& v, LoadContext& ctx) {
    ReadWeighted<WeightedSocketPiece>(j, v.piece, v.weight, "piece", ctx);
}
engine::Json engine::FieldCodec<WeightedSocketPiece>::Write(const WeightedSocketPiece& v) {
    return WriteWeighted(v.piece, v.weight, "piece");
}
// Prefab records name their template "prefab" where the two piece records use "piece"; Read and
// Write must agree on the word.
void engine::FieldCodec<WeightedPrefab>::Read(const Json& j, WeightedPrefab& v, LoadContext& ctx) {
    ReadWeighted<WeightedPrefab>(j, v.prefab, v.weight, "prefab", ctx);
}
engine::Json engine::FieldCodec<WeightedPrefab>::Write(const WeightedPrefab& v) {
    return WriteWeighted(v.prefab, v.weight, "prefab");
}

// The strings are the names under which the fields and the two methods are known outside the
// class, so renaming a member must leave its string alone.
ENGINE_REGISTER(DungeonGenerator) {
    using G = DungeonGenerator;
    t.Field("generationMode", &G::generationMode)
        .Field("gridWidth", &G::gridWidth)
        .Field("gridHeight", &G::gridHeight)
        .Field("maxPieces", &G::maxPieces)
        .Field("gridSize", &G::gridSize)
        .Field("dungeonScale", &G::dungeonScale)
        .Field("socketDungeonScale", &G::socketDungeonScale)
        .Field("socketMinPieces", &G::socketMinPieces)
        .Field("socketMaxPieces", &G::socketMaxPieces)
        .Field("socketForceSinglePath", &G::socketForceSinglePath)
        .Field("socketBranchTerminationChance", &G::socketBranchTerminationChance)
        .Field("preventSocketOverlaps", &G::preventSocketOverlaps)
        .Field("maxPlacementRetriesPerSocket", &G::maxPlacementRetriesPerSocket)
        .Field("socketStartPieces", &G::socketStartPieces)
        .Field("socketNormalPieces", &G::socketNormalPieces)
        .Field("socketDeadEndPieces", &G::socketDeadEndPieces)
        .Field("socketCapPrefab", &G::socketCapPrefab)
        .Field("spawnInteractiveDoors", &G::spawnInteractiveDoors)
        .Field("interactiveDoorSpawnChance", &G::interactiveDoorSpawnChance)
        .Field("interactiveDoorLockedChance", &G::interactiveDoorLockedChance)
        .Field("interactiveDoorPrefabs", &G::interactiveDoorPrefabs)
        .Field("bakeNavMeshOnGenerate", &G::bakeNavMeshOnGenerate)
        .Field("forceSinglePath", &G::forceSinglePath)
        .Field("minPieces", &G::minPieces)
        .Field("branchTerminationChance", &G::branchTerminationChance)
        .Field("straightnessFactor", &G::straightnessFactor)
        .Field("useRandomSeed", &G::useRandomSeed)
        .Field("seed", &G::seed)
        .Field("startPieces", &G::startPieces)
        .Field("normalPieces", &G::normalPieces)
        .Field("deadEndPieces", &G::deadEndPieces)
        .Field("spawnProps", &G::spawnProps)
        .Field("propPrefabs", &G::propPrefabs)
        .Field("propSpawnChancePerPiece", &G::propSpawnChancePerPiece)
        .Field("minPropsPerPiece", &G::minPropsPerPiece)
        .Field("maxPropsPerPiece", &G::maxPropsPerPiece)
        .Field("spawnChests", &G::spawnChests)
        .Field("chestPrefabs", &G::chestPrefabs)
        .Field("chestSpawnChancePerPiece", &G::chestSpawnChancePerPiece)
        .Field("spawnOres", &G::spawnOres)
        .Field("orePrefabs", &G::orePrefabs)
        .Field("oreSpawnChancePerPiece", &G::oreSpawnChancePerPiece)
        .Field("minOresPerPiece", &G::minOresPerPiece)
        .Field("maxOresPerPiece", &G::maxOresPerPiece)
        .Field("spawnTraps", &G::spawnTraps)
        .Field("trapPrefabs", &G::trapPrefabs)
        .Field("trapSpawnChancePerPiece", &G::trapSpawnChancePerPiece)
        .Field("minTrapsPerPiece", &G::minTrapsPerPiece)
        .Field("maxTrapsPerPiece", &G::maxTrapsPerPiece)
        .Field("fireTrapInitialDelayRange", &G::fireTrapInitialDelayRange)
        .Field("fireTrapActiveDurationRange", &G::fireTrapActiveDurationRange)
        .Field("fireTrapInactiveDurationRange", &G::fireTrapInactiveDurationRange)
        .Field("enableEnemySpawners", &G::enableEnemySpawners)
        .Field("spawnerActivationChance", &G::spawnerActivationChance)
        .Field("enemyPool", &G::enemyPool)
        .Field("minEnemyHealth", &G::minEnemyHealth)
        .Field("maxEnemyHealth", &G::maxEnemyHealth)
        .Field("minEnemyDamage", &G::minEnemyDamage)
        .Field("maxEnemyDamage", &G::maxEnemyDamage)
        .Field("isBossFloor", &G::isBossFloor)
        .Field("bossEnemyPool", &G::bossEnemyPool)
        .Field("safeExitPortalPrefab", &G::safeExitPortalPrefab)
        .Field("deeperDescentPortalPrefab", &G::deeperDescentPortalPrefab)
        .Field("randomizeLightingWithSeed", &G::randomizeLightingWithSeed)
        .Field("dungeonLightColors", &G::dungeonLightColors)
        .Method("GenerateDungeon", &G::GenerateDungeon)
        .Method("ClearDungeon", &G::ClearDungeon);
}

// ---------------------------------------------------------------- templates

DungeonPiece* DungeonGenerator::TemplatePiece(const engine::Template& t) {
    // One copy of each room template under an inactive holder: its fields and children can be read
    // (door flags, sockets, their poses, the room's box) while nothing on it ever wakes. The holder
    // belongs to the scene, so a scene load takes the copies with it.
    static engine::Ref<engine::Object> holder;
    // Keyed by path and shared by all generators, so two records naming the same template use one
    // copy.
    static std::unordered_map<std::string, engine::Ref<engine::Object>> copies;
    if (!t.valid()) return nullptr;
    // An empty holder means that its scene is gone and the copies below it too, so the stale
    // entries are dropped before a new holder is made. It is switched off before a template is
    // instantiated under it.
    if (!holder) {
        copies.clear();
        engine::Object* h = engine::Object::Create("[DungeonTemplates]");
        h->SetActive(false);
        holder = h;
    }
    auto it = copies.find(t.path);
    // A copy that was destroyed on its own is built again, and the new reference replaces the dead
    // one.
    if (it == copies.end() || !it->second) {
        engine::Object* o = engine::Instantiate(t, &holder->transform());
        it = copies.insert_or_assign(t.path, engine::Ref<engine::Object>(o)).first;
    }
    engine::Object* o = it->second.Get();
    // A template without a DungeonPiece gives null, and the callers in the build pass over such
    // records. Its copy stays in the map, so it is not instantiated again on each query.
    return o ? o->GetComponent<DungeonPiece>() : nullptr;
}

// ---------------------------------------------------------------- entry

void DungeonGenerator::Start() {
    // Start builds nothing itself: it only reports to a running endless run. Otherwise
    // GenerateDungeon has to be called from elsewhere.
    EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get();
    if (run && run->isEndlessRunActive) run->OnGeneratorStarted(this);
}

void DungeonGenerator::GenerateDungeon() {
    if (generationMode == DungeonGenerationMode::SocketBased)
        GenerateSocketDungeon();
    else
        GenerateGridDungeon();
}

// The records are emptied before the objects go. The child list is a copy, so destroying children
// cannot disturb the loop over it.
void DungeonGenerator::ClearDungeon() {
    _dungeonGrid.clear();
    _gridOrder.clear();
    _pendingConnections.clear();
    _placedSocketPieces.clear();
    std::vector<engine::Transform*> children = transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) engine::Destroy((*it)->gameObject());
}

// With useRandomSeed the attempt is ignored and the drawn seed is stored in the field, where it
// can be read to repeat the floor. Otherwise the field is left alone and the attempt is added:
// seed 42 with attempt 2 runs on 44.
void DungeonGenerator::Seed(int attempt) {
    int used;
    if (useRandomSeed) {
        seed = engine::Random::Range(0, 999999);
        used = seed;
    } else {
        used = seed + attempt;
    }
    // Widening through a signed 64-bit value gives a negative seed a definite value too. The
    // lighting follows at once, ahead of the draws for the rooms.
    engine::Random::InitState(static_cast<uint64_t>(static_cast<int64_t>(used)));
    ApplySeedBasedLighting();
}

void DungeonGenerator::GenerateGridDungeon() {
    ClearDungeon();
    Seed(0);

    // Rooms are placed in the root's local space, so its scale also stretches the spacing:
    // neighbouring cells lie gridSize times dungeonScale apart. The rotation is set in world
    // space, which keeps the grid aligned with the world axes even under a turned generator, as
    // GetDungeonBounds expects.
    engine::Object* root = engine::Object::Create("GeneratedDungeon", &transform());
    root->transform().SetLocalPosition(engine::Vector3(0.f));
    root->transform().SetRotation(engine::Quat::identity);
    root->transform().SetLocalScale(engine::Vector3(dungeonScale));
    _dungeonParent = root;

    // Start rooms are placed unturned, so unlike the other candidates they get a single entry
    // each.
    std::vector<PieceRotationPair> starts;
    for (const WeightedPiece& r : startPieces)
        if (TemplatePiece(r.piece)) starts.push_back({r.piece, 0.f, r.weight});
    if (starts.empty()) {
        engine::Log::Error("[DungeonGenerator] Start Pieces listesinde geçerli bir parça (prefab) atanmamış!");
        return;
    }

    // Integer division: a 50 by 50 grid starts at (25, 25).
    _startGridPos = {gridWidth / 2, gridHeight / 2};
    PieceRotationPair pick = GetWeightedRandom(starts);
    _startPiece = PlacePiece(_startGridPos, pick.piecePrefab, 0.f, true);

    // A single path may leave the start by one door only. With three exits and keep = 1, exits 0
    // and 2 are closed at once and exit 1 goes back into the queue. Caps are placed without
    // queueing neighbours, so the queue then holds just that one exit.
    if (forceSinglePath && _pendingConnections.size() > 1) {
        std::vector<PendingConnection> exits(_pendingConnections.begin(), _pendingConnections.end());
        _pendingConnections.clear();
        int keep = engine::Random::Range(0, static_cast<int>(exits.size()));
        for (int i = 0; i < static_cast<int>(exits.size()); ++i) {
            if (i == keep)
                _pendingConnections.push_back(exits[static_cast<size_t>(i)]);
            else
                CapSingleConnection(exits[static_cast<size_t>(i)]);
        }
    }

    // The start counts as the first room. Dead ends are not counted, so a branching floor can hold
    // more objects than maxPieces.
    int counted = 1;
    int steps = 0;
    while (!_pendingConnections.empty() && steps < 5000 && counted < maxPieces) {
        // Taking from the front while new doors join at the back grows the floor in rings around
        // the start instead of following one branch to its end.
        PendingConnection c = _pendingConnections.front();
        _pendingConnections.pop_front();
        ++steps;
        const engine::Vector2Int p = c.position;
        // Two rooms can queue the same empty cell, so it may have been filled since this entry was
        // made.
        if (_dungeonGrid.count(p)) {
            HandleOccupied(c);
            continue;
        }
        // GetValidPieces turns down doors that lead off the grid, but the start room is placed
        // without that check, so its doors can point outside a very small grid.
        if (p.x < 0 || p.y < 0 || p.x >= gridWidth || p.y >= gridHeight) continue;

        std::vector<PieceRotationPair> fitting = GetValidPieces(p, normalPieces, false);
        bool ended;
        // The chance is drawn only once minPieces is reached and something fits; reordering these
        // conditions would change the number of draws and so the rest of the floor. A single path
        // draws nothing here: with maxPieces 100 it stops at 99 counted rooms, and the dead end
        // makes the hundredth.
        if (!forceSinglePath)
            ended = counted >= minPieces && !fitting.empty() && engine::Random::value() < branchTerminationChance;
        else
            ended = counted >= maxPieces - 1;
        if (ended) fitting.clear();

        // Reached both when the branch was ended on purpose and when no normal room fits. If no
        // dead end fits either, the cell stays empty and the entry is dropped.
        if (fitting.empty()) {
            std::vector<PieceRotationPair> ends = GetValidPieces(p, deadEndPieces, true);
            if (!ends.empty()) {
                PieceRotationPair e = GetWeightedRandom(ends);
                PlacePiece(p, e.piecePrefab, e.rotation, false);
            }
            continue;
        }

        // directionFrom points back at the parent, so its negative is straight on. For a parent at
        // (25, 25) and a cell at (25, 26) it is (0, -1), and a straight room has a door at (0, 1).
        // If none has one, the draw falls back to all fitting rooms.
        std::vector<PieceRotationPair> straight;
        if (engine::Random::value() < straightnessFactor)
            for (const PieceRotationPair& f : fitting)
                if (DungeonPiece::RotatedDoorCheck(TemplatePiece(f.piecePrefab), f.rotation, -c.directionFrom))
                    straight.push_back(f);
        PieceRotationPair chosen = GetWeightedRandom(straight.empty() ? fitting : straight);
        if (PlacePiece(p, chosen.piecePrefab, chosen.rotation, true)) ++counted;
    }

    // Closes the doors still queued when the room limit or the step limit ended the loop.
    CapOpenEnds();

    // Waits for the caps, because a dead end can be the farthest piece.
    if (isBossFloor)
        if (DungeonPiece* far = GetFarthestPiece(_startGridPos)) SpawnBossInPiece(far);

    // The bake follows the last placement so that it can take in the whole floor, and the player
    // is moved in only after that.
    BakeRuntimeNavMesh();
    TeleportPlayerToEntrance();
}

// ---------------------------------------------------------------- grid helpers

DungeonPiece* DungeonGenerator::PieceAt(const engine::Vector2Int& cell) const {
    // Null stands for an empty cell and for one whose piece has been destroyed; a count on the map
    // still reports the second as taken.
    auto it = _dungeonGrid.find(cell);
    return it == _dungeonGrid.end() ? nullptr : it->second.Get();
}

// If the piece there has a door facing back, the two rooms are already joined and nothing is
// needed. Otherwise the open doorway would meet a wall, and a cap is laid into the occupied cell.
void DungeonGenerator::HandleOccupied(const PendingConnection& c) {
    DungeonPiece* there = PieceAt(c.position);
    if (there && !there->HasDoor(c.directionFrom)) PlaceVisualCap(c.position, c.directionFrom);
}

// Walks the list, subtracting weights until the draw falls below zero. With weights 10 and 30 the
// draw lies in 0 to 39; a 12 leaves 2 after the first entry and goes negative at the second, which
// is picked. An empty list makes no draw and returns an invalid template, which callers can test.
DungeonGenerator::PieceRotationPair DungeonGenerator::GetWeightedRandom(
    const std::vector<PieceRotationPair>& list) const {
    if (list.empty()) return {};
    int total = 0;
    for (const PieceRotationPair& e : list) total += CountedWeight(e.weight);
    int r = engine::Random::Range(0, total);
    for (const PieceRotationPair& e : list) {
        r -= CountedWeight(e.weight);
        if (r < 0) return e;
    }
    return list.front();
}

// Tries each template at four turns and lists every turn that fits as its own entry. A room with
// four doors that fits at all turns therefore enters four times and carries four times its weight
// in the draw.
std::vector<DungeonGenerator::PieceRotationPair> DungeonGenerator::GetValidPieces(
    const engine::Vector2Int& p, const std::vector<WeightedPiece>& list, bool isCapping) const {
    std::vector<PieceRotationPair> out;
    if (list.empty()) return out;
    // -1: the neighbour cell is empty; else whether the neighbour has a door back towards p.
    int required[4];
    for (int d = 0; d < 4; ++d) {
        DungeonPiece* n = PieceAt(p + kDirections[d]);
        required[d] = n ? (n->HasDoor(-kDirections[d]) ? 1 : 0) : -1;
    }
    for (const WeightedPiece& record : list) {
        DungeonPiece* t = TemplatePiece(record.piece);
        if (!t) continue;
        for (float yaw : kYaws) {
            bool door[4];
            int doors = 0;
            // Stores each door flag and counts it in the same step.
            for (int d = 0; d < 4; ++d) doors += (door[d] = DungeonPiece::RotatedDoorCheck(t, yaw, kDirections[d]));
            // A room on a single path needs exactly one way in and one way out.
            if (forceSinglePath && !isCapping && doors != 2) continue;
            bool fits = true;
            for (int d = 0; d < 4 && fits; ++d) {
                // A normal room must agree with each occupied neighbour: door against door, wall
                // against wall. Empty neighbours set no condition.
                if (!isCapping && required[d] >= 0 && door[d] != (required[d] == 1)) fits = false;
                // A cap may open only towards a neighbour with a door facing it, so it creates no
                // new open end. It may still show a wall to another neighbour's door.
                if (isCapping && door[d] && required[d] != 1) fits = false;
                if (door[d]) {
                    engine::Vector2Int q = p + kDirections[d];
                    if (q.x < 0 || q.y < 0 || q.x >= gridWidth || q.y >= gridHeight) fits = false;
                }
            }
            if (fits) out.push_back({record.piece, yaw, CountedWeight(record.weight)});
        }
    }
    return out;
}

// Keeps the map and the ordered list in step; a replaced piece takes over the old one's place in
// the order. Loops over the floor use the list, because the map's own order is unspecified.
void DungeonGenerator::EnterGrid(const engine::Vector2Int& cell, DungeonPiece* piece) {
    auto it = _dungeonGrid.find(cell);
    if (it != _dungeonGrid.end()) {
        for (GridEntry& e : _gridOrder)
            if (e.cell == cell) e.piece = piece;
        it->second = piece;
        return;
    }
    _dungeonGrid.emplace(cell, engine::Ref<DungeonPiece>(piece));
    _gridOrder.push_back({cell, engine::Ref<DungeonPiece>(piece)});
}

// Returns null, with nothing entered in the grid, when the template or floor root is missing or
// the object has no DungeonPiece. Pass enqueueNeighbors as false for dead ends, so that they do
// not extend the floor.
DungeonPiece* DungeonGenerator::PlacePiece(const engine::Vector2Int& p, const engine::Template& piece, float yaw,
                                           bool enqueueNeighbors) {
    if (!piece.valid() || !_dungeonParent) return nullptr;
    auto& rt = engine::Runtime::Get();
    // Pose and name are set between Begin and End, and End is reached even when nothing was
    // instantiated, so the pair stays balanced.
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(piece, &_dungeonParent->transform());
    if (o) {
        // The grid's y runs along the local z axis: with gridSize 4, cell (2, 3) lands at (8, 0,
        // 12).
        o->transform().SetLocalPosition(
            engine::Vector3(gridSize * static_cast<float>(p.x), 0.f, gridSize * static_cast<float>(p.y)));
        o->transform().SetLocalRotation(engine::Quat::Euler(0.f, yaw, 0.f));
        o->name = fmt::format("{} ({}, {})", DungeonGenerator::TemplateName(piece), p.x, p.y);
    }
    rt.EndConstruction();
    DungeonPiece* placed = o ? o->GetComponent<DungeonPiece>() : nullptr;
    if (!placed) return nullptr;
    EnterGrid(p, placed);
    // Runs before the neighbours are queued and before the next room is chosen, which fixes where
    // this room's draws fall in the sequence.
    PopulatePiece(placed);
    // Each entry holds the cell beyond the door, the step back and this cell. Doors towards filled
    // cells are skipped; a normal room was already matched against those neighbours.
    if (enqueueNeighbors)
        for (const engine::Vector2Int& d : kDirections)
            if (placed->HasDoor(d) && !_dungeonGrid.count(p + d)) _pendingConnections.push_back({p + d, -d, p});
    return placed;
}

// The order of these three calls is part of what a seed means; swapping them changes the floor.
void DungeonGenerator::PopulatePiece(DungeonPiece* piece) {
    SpawnInteractablesAndPropsInPiece(piece);
    SpawnTrapsInPiece(piece);
    ConfigureSpawnersInPiece(piece);
}

// Places a dead end purely as an object in cell p, turned so that it has a door towards direction.
// It is neither entered in the grid nor populated, so it can share a cell with a real room and
// does not count when the farthest piece is sought.
void DungeonGenerator::PlaceVisualCap(const engine::Vector2Int& p, const engine::Vector2Int& direction) {
    if (deadEndPieces.empty() || !_dungeonParent) return;
    std::vector<PieceRotationPair> caps;
    for (const WeightedPiece& record : deadEndPieces) {
        DungeonPiece* t = TemplatePiece(record.piece);
        if (!t) continue;
        for (float yaw : kYaws)
            if (DungeonPiece::RotatedDoorCheck(t, yaw, direction))
                caps.push_back({record.piece, yaw, CountedWeight(record.weight)});
    }
    PieceRotationPair pick = GetWeightedRandom(caps);
    // Also covers the case where no dead end has a door that way, since an empty list yields an
    // invalid template.
    if (!pick.piecePrefab.valid()) return;
    auto& rt = engine::Runtime::Get();
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(pick.piecePrefab, &_dungeonParent->transform());
    if (o) {
        o->transform().SetLocalPosition(
            engine::Vector3(gridSize * static_cast<float>(p.x), 0.f, gridSize * static_cast<float>(p.y)));
        o->transform().SetLocalRotation(engine::Quat::Euler(0.f, pick.rotation, 0.f));
        o->name = fmt::format("VisualCap ({}, {})", p.x, p.y);
    }
    rt.EndConstruction();
}

// Closes one exit at once. It differs from a step of CapOpenEnds in its last resort: where no dead
// end suits the neighbours, a visual cap is placed without checking them.
void DungeonGenerator::CapSingleConnection(const PendingConnection& c) {
    const engine::Vector2Int p = c.position;
    if (_dungeonGrid.count(p)) {
        HandleOccupied(c);
        return;
    }
    if (p.x < 0 || p.y < 0 || p.x >= gridWidth || p.y >= gridHeight) return;
    std::vector<PieceRotationPair> ends = GetValidPieces(p, deadEndPieces, true);
    if (!ends.empty()) {
        PieceRotationPair e = GetWeightedRandom(ends);
        PlacePiece(p, e.piecePrefab, e.rotation, false);
    } else {
        PlaceVisualCap(p, c.directionFrom);
    }
}

// The caps queue nothing, so the queue only shrinks here; the limit of 1000 bounds the work on a
// very long one. Without dead-end templates the queue is left as it is.
void DungeonGenerator::CapOpenEnds() {
    if (deadEndPieces.empty()) return;
    for (int taken = 0; taken < 1000 && !_pendingConnections.empty(); ++taken) {
        PendingConnection c = _pendingConnections.front();
        _pendingConnections.pop_front();
        const engine::Vector2Int p = c.position;
        // A cap placed earlier in this loop may have taken the cell.
        if (_dungeonGrid.count(p)) {
            HandleOccupied(c);
            continue;
        }
        if (p.x < 0 || p.y < 0 || p.x >= gridWidth || p.y >= gridHeight) continue;
        std::vector<PieceRotationPair> ends = GetValidPieces(p, deadEndPieces, true);
        if (!ends.empty()) {
            PieceRotationPair e = GetWeightedRandom(ends);
            PlacePiece(p, e.piecePrefab, e.rotation, false);
        }
    }
}

// Measures the straight line between cells, not the walk through the rooms: from (25, 25) to (28,
// 29) is 5. On a tie the piece placed first wins, and a floor with nothing but the start gives
// null.
DungeonPiece* DungeonGenerator::GetFarthestPiece(const engine::Vector2Int& start) const {
    DungeonPiece* best = nullptr;
    float bestDistance = -1.f;
    for (const GridEntry& e : _gridOrder) {
        DungeonPiece* piece = e.piece.Get();
        const engine::Vector2Int cell = e.cell;
        if (!piece || cell == start || piece == _startPiece.Get()) continue;
        float dx = static_cast<float>(cell.x - start.x), dy = static_cast<float>(cell.y - start.y);
        float d = std::sqrt(dx * dx + dy * dy);
        if (d > bestDistance) {
            bestDistance = d;
            best = piece;
        }
    }
    return best;
}

// Tries three sources in turn: the grid's pieces, then the renderers below the floor root, then a
// fixed box, so the caller gets a usable box even before a floor exists.
engine::Bounds DungeonGenerator::GetDungeonBounds() const {
    bool any = false;
    engine::Bounds box;
    // The first point replaces the default box; otherwise the world origin would be counted in.
    auto take = [&](const engine::Vector3& p) {
        if (!any)
            box = {p, engine::Vector3(0.f)};
        else
            box.Encapsulate(p);
        any = true;
    };
    // Half a cell in world units: gridSize 4 at scale 2 gives 4. Two opposite corners are enough
    // for each cell, and the box's height spans just the heights of the pieces' origins.
    float half = gridSize * dungeonScale * 0.5f;
    for (const GridEntry& e : _gridOrder)
        if (DungeonPiece* piece = e.piece.Get()) {
            engine::Vector3 w = piece->transform().position();
            take({w.x - half, w.y, w.z - half});
            take({w.x + half, w.y, w.z + half});
        }
    if (any) return box;

    if (engine::Object* root = _dungeonParent.Get())
        for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(false)) {
            // Disabled renderers do not widen the box.
            if (!r->enabled()) continue;
            engine::Bounds b = r->bounds();
            if (!any)
                box = b;
            else
                box.Encapsulate(b);
            any = true;
        }
    if (any) return box;

    // With nothing built to measure, the box is centred on the player, or on the generator when
    // there is no player.
    engine::Object* player = engine::Runtime::Get().FindWithTag("Player");
    engine::Vector3 centre = player ? player->transform().position() : transform().position();
    return {centre, engine::Vector3(60.f, 10.f, 60.f)};
}
