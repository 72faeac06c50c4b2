/*
 * Collects a room's doorways and measures the box that stands for the room in overlap tests.
 * CalculateLocalBounds gathers the corners of meshes and box colliders in the room's own space and
 * stores the result in localBounds. GetWorldBoundsAt shrinks that box and turns it into a world
 * box for a given placement, so a position can be tried without moving the room.
 */
#include "game/Dungeon/SocketDungeonPiece.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonSocket.h"

ENGINE_REGISTER(SocketDungeonPiece) {
    t.Base<DungeonPiece>()
        .Field("sockets", &SocketDungeonPiece::sockets)
        .Field("autoCalculateBounds", &SocketDungeonPiece::autoCalculateBounds)
        .Field("boundsPadding", &SocketDungeonPiece::boundsPadding);
}

namespace {
// Compares the squared diagonal, so a box counts as empty when its diagonal is below 0.00001.
bool NearZero(const engine::Bounds& b) { return engine::Vec3::SqrMagnitude(b.size()) < 1e-10f; }
}  // namespace

void SocketDungeonPiece::Awake() {
    FindAllSockets();
    // A box that already has size is kept; only an empty one is measured.
    if (autoCalculateBounds && NearZero(localBounds)) CalculateLocalBounds();
}

// Call this before rooms are joined: it drops the links on this room's sockets without telling
// their partners.
std::vector<engine::Ref<DungeonSocket>>& SocketDungeonPiece::FindAllSockets() {
    sockets.clear();
    for (DungeonSocket* s : GetComponentsInChildren<DungeonSocket>(true)) {
        s->SetParentPiece(this);
        s->isConnected = false;
        s->connectedSocket.Reset();
        sockets.emplace_back(s);
    }
    return sockets;
}

std::vector<DungeonSocket*> SocketDungeonPiece::GetAvailableSockets() {
    // Only an empty list is filled here, since a fresh search would wipe the connections already
    // made.
    if (sockets.empty()) FindAllSockets();
    std::vector<DungeonSocket*> out;
    for (auto& r : sockets)
        if (DungeonSocket* s = r.Get(); s && s->gameObject()->activeInHierarchy() && !s->isConnected) out.push_back(s);
    return out;
}

engine::Bounds SocketDungeonPiece::CalculateLocalBounds() {
    engine::Transform* root = &transform();
    bool any = false;
    engine::Bounds box;
    auto add = [&](const engine::Vector3& p) {
        if (!any) {
            box = {p, engine::Vector3(0.f)};
            any = true;
        } else {
            box.Encapsulate(p);
        }
    };
    // The bits of i choose the signs, bit 0 for x, bit 1 for y and bit 2 for z, so i = 5 gives +x,
    // -y, +z. All eight corners are needed because a part may be rotated against the room.
    auto corners = [&](const engine::Bounds& b, engine::Transform* t, const engine::Vector3& scale) {
        engine::Quaternion r = DungeonGenerator::GetRelativeRotation(root, t);
        engine::Vector3 at = DungeonGenerator::GetRelativePosition(root, t);
        for (int i = 0; i < 8; ++i) {
            engine::Vector3 c =
                b.center + engine::Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                           i & 4 ? b.extents.z : -b.extents.z);
            add(r * (c * scale) + at);
        }
    };
    // Meshes drawn by filters, and the primitive shapes our renderers draw without one.
    for (engine::MeshRenderer* m : GetComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::Bounds b;
        if (auto* f = m->gameObject()->GetComponent<engine::MeshFilter>(); f && f->sharedMesh) {
            b = f->sharedMesh->bounds;
        } else {
            engine::Bounds unit = engine::MeshRenderer::PrimitiveBounds(m->primitive);
            // The absolute value keeps the half size positive when a shape is mirrored by a
            // negative size.
            b = {m->center + unit.center * m->size, unit.extents * glm::abs(m->size)};
        }
        if (!NearZero(b)) corners(b, &m->transform(), m->transform().localScale());
    }
    for (engine::BoxCollider* c : GetComponentsInChildren<engine::BoxCollider>(true))
        corners({c->center, c->size * 0.5f}, &c->transform(), engine::Vector3(1.f));

    // With nothing to measure, the box spans the sockets, starting with a half size of 1.5 around
    // the first so that a single doorway still has volume. Without sockets it is 8 by 4 by 8
    // around the root.
    if (!any || NearZero(box)) {
        std::vector<DungeonSocket*> found;
        for (auto& r : sockets)
            if (r) found.push_back(r.Get());
        if (!found.empty()) {
            box = {DungeonGenerator::GetRelativePosition(root, &found[0]->transform()), engine::Vector3(1.5f)};
            for (size_t i = 1; i < found.size(); ++i)
                box.Encapsulate(DungeonGenerator::GetRelativePosition(root, &found[i]->transform()));
        } else {
            box = {engine::Vector3(0.f), engine::Vector3(4.f, 2.f, 4.f)};
        }
    }
    localBounds = box;
    return localBounds;
}

engine::Bounds SocketDungeonPiece::GetWorldBoundsAt(const engine::Vector3& position,
                                                    const engine::Quaternion& rotation) {
    if (NearZero(localBounds)) CalculateLocalBounds();
    float m = std::max(boundsPadding, 0.2f);
    engine::Vector3 full = localBounds.size();
    engine::Vector3 shrunk;
    // Each side gives up the padding, counted as at least 0.2, but no more than 12 percent of the
    // length. With padding 0.5, a length of 10 becomes 9 and a length of 2 becomes 1.52. No axis
    // falls below 0.3, so thin rooms keep some volume.
    for (int a = 0; a < 3; ++a) shrunk[a] = std::max(full[a] - 2.f * std::min(m, 0.12f * full[a]), 0.3f);
    engine::Vector3 h = shrunk * 0.5f;
    engine::Bounds out;
    for (int i = 0; i < 8; ++i) {
        engine::Vector3 c =
            localBounds.center + engine::Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        // The result is aligned to the world axes and encloses the turned box. A quarter turn
        // about an axis fits exactly, while other angles enlarge it: 9 by 9 turned by 45 degrees
        // about y is about 12.7 wide.
        engine::Vector3 w = rotation * c + position;
        if (i == 0)
            out = {w, engine::Vector3(0.f)};
        else
            out.Encapsulate(w);
    }
    return out;
}

engine::Bounds SocketDungeonPiece::GetCurrentWorldBounds() {
    return GetWorldBoundsAt(transform().position(), transform().rotation());
}
