#pragma once
// A doorway of a socket room. Its forward axis points out of its room; the generator joins two
// rooms by putting one socket on another, facing it. A socket that is connected without a partner
// is sealed (a cap or a dead end closed it); the entrance and the exit portal look for those.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SocketDungeonPiece;

class DungeonSocket : public engine::Component {
    ENGINE_COMPONENT(DungeonSocket)
public:
    std::string socketType = "StandardDoor";
    bool isConnected = false;
    engine::Ref<DungeonSocket> connectedSocket;
    float gizmoRadius = 0.4f;

    SocketDungeonPiece* ParentPiece() const { return _parentPiece.Get(); }
    void SetParentPiece(SocketDungeonPiece* piece);
    void Connect(DungeonSocket* other);
    void Disconnect();
    bool IsSealed() const { return isConnected && !connectedSocket; }

    void Awake() override;

private:
    engine::Ref<SocketDungeonPiece> _parentPiece;
};
