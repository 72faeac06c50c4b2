/*
 * Joins and parts doorways two at a time, keeping the link and the connected flag of both ends in
 * step.
 */
#include "game/Dungeon/DungeonSocket.h"

#include "engine/content/Register.h"
#include "game/Dungeon/SocketDungeonPiece.h"

ENGINE_REGISTER(DungeonSocket) {
    t.Field("socketType", &DungeonSocket::socketType)
        .Field("isConnected", &DungeonSocket::isConnected)
        .Field("gizmoRadius", &DungeonSocket::gizmoRadius);
}

void DungeonSocket::Awake() {
    if (!_parentPiece) SetParentPiece(GetComponentInParent<SocketDungeonPiece>(true));
}

void DungeonSocket::SetParentPiece(SocketDungeonPiece* piece) { _parentPiece = piece; }

// Null is allowed: the flag is set with no partner, which is the state IsSealed reports.
void DungeonSocket::Connect(DungeonSocket* other) {
    connectedSocket = other;
    isConnected = true;
    if (other) {
        other->connectedSocket = this;
        other->isConnected = true;
    }
}

void DungeonSocket::Disconnect() {
    // The partner is cleared only while it still points back here, so one since joined to another
    // socket keeps that link.
    if (DungeonSocket* partner = connectedSocket.Get(); partner && partner->connectedSocket.Get() == this) {
        partner->isConnected = false;
        partner->connectedSocket.Reset();
    }
    isConnected = false;
    connectedSocket.Reset();
}
