#pragma once
// The root of a grid room template: its role, the points its population uses and the doorways of
// the unturned template on its four sides. A placed piece answers for its doors at its actual yaw,
// so the generator never has to remember how it turned it.
#include <vector>

#include "engine/content/Register.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

enum class DungeonGenerationMode { GridBased = 0, SocketBased = 1 };
ENGINE_ENUM_NAMES(DungeonGenerationMode, "GridBased", "SocketBased");

enum class DungeonPieceType { Normal = 0, Start = 1, DeadEnd = 2 };
ENGINE_ENUM_NAMES(DungeonPieceType, "Normal", "Start", "DeadEnd");

class DungeonPiece : public engine::Component {
    ENGINE_COMPONENT(DungeonPiece)
public:
    DungeonPieceType pieceType = DungeonPieceType::Normal;
    engine::Vector2Int size{1, 1};
    std::vector<engine::Ref<engine::Object>> propSpawnPoints;
    std::vector<engine::Ref<engine::Object>> trapSpawnPoints;
    engine::Ref<engine::Object> portalSpawnPoint;
    std::vector<engine::Ref<engine::Object>> portalSpawnPoints;
    bool hasNorthDoor = false;
    bool hasEastDoor = false;
    bool hasSouthDoor = false;
    bool hasWestDoor = false;

    // Whether the piece, at its world yaw, has a doorway towards the unit cell step `direction`.
    bool HasDoor(const engine::Vector2Int& direction) const;
    // The same for a template turned by `yaw` degrees: the quarter turns are yaw / 90 rounded half
    // to even, taken modulo 4; each turn moves west to north, north to east, east to south and
    // south to west. No template, or a direction that is not a unit step, has no door.
    static bool RotatedDoorCheck(const DungeonPiece* piece, float yaw, const engine::Vector2Int& direction);
};
