#pragma once
// Builds one dungeon floor at run time from room templates, on a grid by door flags or socket to
// socket, and turns it into a playable floor: lighting by the seed, chests, ores, props, traps and
// enemy spawners in every room, a boss on a boss floor, the navigation mesh and the player at the
// entrance. Everything a build places lies below one floor root under the generator, so removing
// the generator's children removes the floor.
//
// The rule a reader must not break: every random draw of a build comes from the reseeded global
// generator in one fixed order (a room's population is drawn inside its placement), so equal seeds
// and equal templates give equal floors. A new draw anywhere changes every floor after it.
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Dungeon/DungeonPiece.h"

namespace engine {
class NavMeshSurface;
}  // namespace engine

class DungeonSocket;
class DungeonSpawner;
class KameraCevir;
class SocketDungeonPiece;

// A grid template with its pick weight.
struct WeightedPiece {
    engine::Template piece;
    int weight = 10;
};
// A socket template with its pick weight.
struct WeightedSocketPiece {
    engine::Template piece;
    int weight = 10;
};
// Any object template with its pick weight (ore veins).
struct WeightedPrefab {
    engine::Template prefab;
    int weight = 10;
};

template <>
struct engine::FieldCodec<WeightedPiece> {
    static void Read(const Json& j, WeightedPiece& v, LoadContext& ctx);
    static Json Write(const WeightedPiece& v);
};
template <>
struct engine::FieldCodec<WeightedSocketPiece> {
    static void Read(const Json& j, WeightedSocketPiece& v, LoadContext& ctx);
    static Json Write(const WeightedSocketPiece& v);
};
template <>
struct engine::FieldCodec<WeightedPrefab> {
    static void Read(const Json& j, WeightedPrefab& v, LoadContext& ctx);
    static Json Write(const WeightedPrefab& v);
};

struct CellHash {
    size_t operator()(const engine::Vector2Int& c) const {
        return std::hash<long long>()((static_cast<long long>(c.x) << 32) ^ static_cast<unsigned>(c.y));
    }
};

class DungeonGenerator : public engine::Component {
    ENGINE_COMPONENT(DungeonGenerator)
public:
    // The cell behind an open door, the step back to the piece that opened it, and that piece.
    struct PendingConnection {
        engine::Vector2Int position{0, 0};
        engine::Vector2Int directionFrom{0, 0};
        engine::Vector2Int parentPosition{0, 0};
    };
    struct PieceRotationPair {
        engine::Template piecePrefab;
        float rotation = 0.f;
        int weight = 0;
    };

    DungeonGenerationMode generationMode = DungeonGenerationMode::GridBased;
    int gridWidth = 50;
    int gridHeight = 50;
    int maxPieces = 100;
    float gridSize = 1.f;
    float dungeonScale = 1.f;
    float socketDungeonScale = 1.f;
    int socketMinPieces = 10;
    int socketMaxPieces = 30;
    bool socketForceSinglePath = false;
    float socketBranchTerminationChance = 0.05f;
    bool preventSocketOverlaps = true;
    int maxPlacementRetriesPerSocket = 15;
    std::vector<WeightedSocketPiece> socketStartPieces, socketNormalPieces, socketDeadEndPieces;
    engine::Template socketCapPrefab;
    bool spawnInteractiveDoors = true;
    float interactiveDoorSpawnChance = 0.4f;
    float interactiveDoorLockedChance = 0.35f;
    std::vector<engine::Template> interactiveDoorPrefabs;
    bool bakeNavMeshOnGenerate = true;
    engine::Ref<engine::NavMeshSurface> navMeshSurface;
    bool forceSinglePath = false;
    int minPieces = 10;
    float branchTerminationChance = 0.05f;
    float straightnessFactor = 0.2f;
    bool useRandomSeed = true;
    int seed = 0;
    std::vector<WeightedPiece> startPieces, normalPieces, deadEndPieces;
    bool spawnProps = true;
    std::vector<engine::Template> propPrefabs;
    float propSpawnChancePerPiece = 0.7f;
    int minPropsPerPiece = 1, maxPropsPerPiece = 3;
    bool spawnChests = true;
    std::vector<engine::Template> chestPrefabs;
    float chestSpawnChancePerPiece = 0.15f;
    bool spawnOres = true;
    std::vector<WeightedPrefab> orePrefabs;
    float oreSpawnChancePerPiece = 0.25f;
    int minOresPerPiece = 1, maxOresPerPiece = 2;
    bool spawnTraps = true;
    std::vector<engine::Template> trapPrefabs;
    float trapSpawnChancePerPiece = 0.3f;
    int minTrapsPerPiece = 1, maxTrapsPerPiece = 2;
    engine::Vector2 fireTrapInitialDelayRange{0.f, 2.f};
    engine::Vector2 fireTrapActiveDurationRange{1.5f, 3.f};
    engine::Vector2 fireTrapInactiveDurationRange{2.f, 4.f};
    bool enableEnemySpawners = true;
    float spawnerActivationChance = 0.8f;
    std::vector<engine::Template> enemyPool;
    float minEnemyHealth = 50.f, maxEnemyHealth = 150.f;
    float minEnemyDamage = 10.f, maxEnemyDamage = 30.f;
    bool isBossFloor = false;
    std::vector<engine::Template> bossEnemyPool;
    engine::Template safeExitPortalPrefab, deeperDescentPortalPrefab;
    bool randomizeLightingWithSeed = true;
    std::vector<engine::Color> dungeonLightColors{{0.25f, 0.45f, 0.85f, 1.f},
                                                  {0.85f, 0.35f, 0.25f, 1.f},
                                                  {0.25f, 0.75f, 0.45f, 1.f},
                                                  {0.65f, 0.25f, 0.85f, 1.f},
                                                  {0.85f, 0.65f, 0.35f, 1.f}};

    DungeonPiece* StartPiece() const { return _startPiece.Get(); }

    // ---- entry (DungeonGenerator.cpp)
    void GenerateDungeon();
    void GenerateGridDungeon();
    void ClearDungeon();
    // World box around the built floor, for the map camera.
    engine::Bounds GetDungeonBounds() const;

    // ---- grid build
    PieceRotationPair GetWeightedRandom(const std::vector<PieceRotationPair>& list) const;
    std::vector<PieceRotationPair> GetValidPieces(const engine::Vector2Int& p, const std::vector<WeightedPiece>& list,
                                                  bool isCapping) const;
    DungeonPiece* PlacePiece(const engine::Vector2Int& p, const engine::Template& piece, float yaw,
                             bool enqueueNeighbors);
    void PlaceVisualCap(const engine::Vector2Int& p, const engine::Vector2Int& direction);
    void CapSingleConnection(const PendingConnection& connection);
    void CapOpenEnds();
    DungeonPiece* GetFarthestPiece(const engine::Vector2Int& start) const;
    // The grid's pieces in placement order, with their cells.
    struct GridEntry {
        engine::Vector2Int cell{0, 0};
        engine::Ref<DungeonPiece> piece;
    };
    const std::vector<GridEntry>& PlacedGridPieces() const { return _gridOrder; }
    DungeonPiece* PieceAt(const engine::Vector2Int& cell) const;

    // ---- socket build (DungeonGeneratorSocket.cpp)
    void GenerateSocketDungeon();
    bool TryPlaceSocketPiece(DungeonSocket* targetSocket, const std::vector<WeightedSocketPiece>& candidateList,
                             std::vector<engine::Ref<SocketDungeonPiece>>& placedPieces,
                             std::vector<engine::Ref<DungeonSocket>>* openSocketsList, bool checkOverlap);
    bool PlaceSocketCap(DungeonSocket* targetSocket);
    void CapSocketConnection(DungeonSocket* targetSocket, std::vector<engine::Ref<SocketDungeonPiece>>& placedPieces);
    void TrySpawnInteractiveDoorBetweenSockets(DungeonSocket* socketA, DungeonSocket* socketB);
    // The lock level of a locked door from its roll in [1, 100]: 40 and below Novice, to 70
    // Apprentice, to 90 Adept, above Expert (no door is rolled a Master lock).
    static TreasureChest::LockDifficulty LockLevelForRoll(int roll);
    engine::Template GetWeightedRandomSocketPiece(const std::vector<WeightedSocketPiece>& list) const;
    static bool HasMatchingSocket(SocketDungeonPiece* piece, const std::string& targetSocketType);
    static std::vector<DungeonSocket*> GetPrefabMatchingSockets(SocketDungeonPiece* piece,
                                                                const std::string& targetSocketType);
    SocketDungeonPiece* GetFarthestSocketPiece(SocketDungeonPiece* startPiece,
                                               const std::vector<engine::Ref<SocketDungeonPiece>>& placed) const;
    const std::vector<engine::Ref<SocketDungeonPiece>>& PlacedSocketPieces() const { return _placedSocketPieces; }
    static engine::Vector3 GetRelativePosition(engine::Transform* root, engine::Transform* target);
    static engine::Vector3 GetRelativeForward(engine::Transform* root, engine::Transform* target);
    static engine::Quaternion GetRelativeRotation(engine::Transform* root, engine::Transform* target);
    template <class T>
    static void ShuffleList(std::vector<T>& list);

    // ---- population, boss, lighting, navigation and entrance (DungeonGeneratorPopulation.cpp)
    void ApplySeedBasedLighting();
    void SpawnInteractablesAndPropsInPiece(DungeonPiece* piece);
    void SpawnTrapsInPiece(DungeonPiece* piece);
    void ConfigureSpawnersInPiece(DungeonPiece* piece);
    void ConfigureSingleSpawner(DungeonSpawner* spawner);
    void SpawnBossInPiece(DungeonPiece* piece);
    void BakeRuntimeNavMesh();
    // (DungeonGeneratorEntrance.cpp)
    void TeleportPlayerToEntrance();
    void DoTeleportPlayerToEntrance();
    // The entrance pose of the built floor.
    void GetEntrancePose(engine::Vector3& position, engine::Quaternion& rotation, bool& hasRotation) const;
    int CalculateTotalFloorEnemies() const;
    engine::Object* SpawnEndlessPortal();
    engine::Vector3 GetPortalSpawnPositionAndRotation(DungeonPiece* piece, engine::Quaternion& rotation) const;

    // A template's name: the last part of its path ("dungeon/grid/GridHall" is "GridHall").
    static std::string TemplateName(const engine::Template& t) {
        size_t slash = t.path.find_last_of('/');
        return slash == std::string::npos ? t.path : t.path.substr(slash + 1);
    }
    // The room template behind a template path, read without being woken (Awake never runs on it).
    static DungeonPiece* TemplatePiece(const engine::Template& t);

    void Start() override;

private:
    engine::Ref<DungeonPiece> _startPiece;
    std::unordered_map<engine::Vector2Int, engine::Ref<DungeonPiece>, CellHash> _dungeonGrid;
    std::vector<GridEntry> _gridOrder;
    std::vector<engine::Ref<SocketDungeonPiece>> _placedSocketPieces;
    engine::Vector2Int _startGridPos{0, 0};
    engine::Ref<SocketDungeonPiece> _startSocketPiece;
    std::deque<PendingConnection> _pendingConnections;
    engine::Ref<engine::Object> _dungeonParent;

    void Seed(int attempt);
    void PopulatePiece(DungeonPiece* piece);
    void EnterGrid(const engine::Vector2Int& cell, DungeonPiece* piece);
    void HandleOccupied(const PendingConnection& c);
    void RemoveSpawner(DungeonSpawner* s);
    engine::Object* Adopt(engine::Object* placed, DungeonPiece* piece);
    engine::Routine TeleportPlayerToEntranceRoutine();
    engine::Routine EnableKameraCevirAfterOneSecond(engine::Ref<KameraCevir> script);
    void RegisterFloorEnemiesIfRunning(const char* logFormat);
};

template <class T>
void DungeonGenerator::ShuffleList(std::vector<T>& list) {
    if (list.size() < 2) return;
    for (int n = static_cast<int>(list.size()); n >= 2; --n) {
        int k = engine::Random::Range(0, n);
        std::swap(list[static_cast<size_t>(n - 1)], list[static_cast<size_t>(k)]);
    }
}
