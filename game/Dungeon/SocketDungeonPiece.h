#pragma once
// The root of a free-form room template for the socket build: its doorways (`DungeonSocket`s in
// hierarchy order) and the box the overlap test keeps other rooms out of. The box is measured in
// the room's own space from its meshes and box colliders, and the test shrinks it a little, so two
// rooms that only touch wall to wall still pass.
#include <vector>

#include "engine/core/Math.h"
#include "game/Dungeon/DungeonPiece.h"

class DungeonSocket;

class SocketDungeonPiece : public DungeonPiece {
    ENGINE_COMPONENT(SocketDungeonPiece)
public:
    std::vector<engine::Ref<DungeonSocket>> sockets;
    engine::Bounds localBounds{engine::Vector3(0.f), engine::Vector3(5.f, 3.f, 5.f)};
    bool autoCalculateBounds = true;
    float boundsPadding = 0.5f;

    // Lists every socket below the room (inactive ones too) afresh, all unconnected.
    std::vector<engine::Ref<DungeonSocket>>& FindAllSockets();
    // Sockets that exist, are active and are not connected (a new list).
    std::vector<DungeonSocket*> GetAvailableSockets();
    engine::Bounds CalculateLocalBounds();
    engine::Bounds GetWorldBoundsAt(const engine::Vector3& position, const engine::Quaternion& rotation);
    engine::Bounds GetCurrentWorldBounds();

    void Awake() override;
};
