/*
 * Answers which sides of a room have a doorway once it is turned, by moving the four authored
 * flags round on each query. HasDoor passes the piece's own world yaw to the static check, which
 * serves unplaced templates as well.
 */
#include "game/Dungeon/DungeonPiece.h"

#include <cmath>

ENGINE_REGISTER(DungeonPiece) {
    t.Field("pieceType", &DungeonPiece::pieceType)
        .Field("size", &DungeonPiece::size)
        .Field("propSpawnPoints", &DungeonPiece::propSpawnPoints)
        .Field("trapSpawnPoints", &DungeonPiece::trapSpawnPoints)
        .Field("portalSpawnPoint", &DungeonPiece::portalSpawnPoint)
        .Field("portalSpawnPoints", &DungeonPiece::portalSpawnPoints)
        .Field("hasNorthDoor", &DungeonPiece::hasNorthDoor)
        .Field("hasEastDoor", &DungeonPiece::hasEastDoor)
        .Field("hasSouthDoor", &DungeonPiece::hasSouthDoor)
        .Field("hasWestDoor", &DungeonPiece::hasWestDoor);
}

bool DungeonPiece::RotatedDoorCheck(const DungeonPiece* piece, float yaw, const engine::Vector2Int& direction) {
    if (!piece) return false;
    long turns = std::lrint(static_cast<double>(yaw) / 90.0);  // halves go to the even neighbour
    // The mask also brings negative turns into 0 to 3: -90 degrees gives -1, which becomes 3, the
    // same as 270.
    int quarter = static_cast<int>(turns & 3);
    bool n = piece->hasNorthDoor, e = piece->hasEastDoor, s = piece->hasSouthDoor, w = piece->hasWestDoor;
    for (int i = 0; i < quarter; ++i) {
        // North is saved because it is overwritten first. A lone north door at 90 degrees ends up
        // east.
        bool oldN = n;
        n = w;
        w = s;
        s = e;
        e = oldN;
    }
    if (direction == engine::Vector2Int(0, 1)) return n;
    if (direction == engine::Vector2Int(1, 0)) return e;
    if (direction == engine::Vector2Int(0, -1)) return s;
    if (direction == engine::Vector2Int(-1, 0)) return w;
    return false;
}

bool DungeonPiece::HasDoor(const engine::Vector2Int& direction) const {
    return RotatedDoorCheck(this, transform().eulerAngles().y, direction);
}
