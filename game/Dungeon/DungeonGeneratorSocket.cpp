// The socket build: rooms grown socket to socket from the start room, breadth first, kept apart
// by their shrunk boxes, and sealed with dead ends or caps where nothing more fits.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/Dungeon/DungeonDoor.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonSocket.h"
#include "game/Dungeon/SocketDungeonPiece.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"

namespace {

// Text of nothing but blanks comes back empty, since find_first_not_of then returns npos and
// substr is not called. The cast to unsigned char is needed because tolower is undefined for
// negative char values. " Door " becomes "door".
std::string TrimmedLower(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    std::string out = b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An empty type on either side is a wildcard. "Arch" meets " arch " and also an unset type, but
// not "door".
bool TypesMatch(const std::string& wanted, const std::string& own) {
    std::string a = TrimmedLower(wanted), b = TrimmedLower(own);
    return a.empty() || b.empty() || a == b;
}

// Fills the list on first use, which lets templates that were never instantiated be asked too. The
// result refers to the piece's own vector, so it must not be held across a rescan of that piece.
// The piece must not be null.
const std::vector<engine::Ref<DungeonSocket>>& SocketsOf(SocketDungeonPiece* piece) {
    if (piece->sockets.empty()) piece->FindAllSockets();
    return piece->sockets;
}

// Drops the height and normalises. A flat length under 0.01 (squared, 0.0001) has no usable
// heading, as with a socket pointing straight up, so world forward stands in.
engine::Vector3 FlatOrForward(const engine::Vector3& v) {
    engine::Vector3 f{v.x, 0.f, v.z};
    if (engine::Vec3::SqrMagnitude(f) < 0.0001f) return engine::Vec3::forward;
    return engine::Vec3::Normalized(f);
}

// The rotation that looks from a socket into its own room, like a cap closing it.
engine::Quaternion IntoRoom(engine::Transform& socket) {
    engine::Vector3 f = socket.forward();
    engine::Vector3 in{-f.x, 0.f, -f.z};
    float m = engine::Vec3::Magnitude(in);
    in = m > 0.00001f ? in / m : engine::Vector3(0.f);
    // Here the vector is either unit length or zero, so this test only separates those two cases.
    // A vertical socket has no flat facing to reverse and uses its yaw plus 180 degrees instead.
    if (engine::Vec3::SqrMagnitude(in) > 0.001f) return engine::Quat::LookRotation(in);
    return engine::Quat::Euler(0.f, socket.eulerAngles().y + 180.f, 0.f);
}

// The room comes first so that the cap or door belongs to the room it closes and takes on its
// transform. The generator itself is used only when there is neither a room nor a dungeon root.
engine::Transform* ParentFor(DungeonSocket* s, engine::Object* root, engine::Transform& generator) {
    if (SocketDungeonPiece* p = s->ParentPiece()) return &p->transform();
    if (root) return &root->transform();
    return &generator;
}

// Falls back to a search up the hierarchy when the socket names no piece. The result can be null,
// and then no room is exempt from the overlap test.
SocketDungeonPiece* RoomOf(DungeonSocket* s) {
    if (SocketDungeonPiece* p = s->ParentPiece()) return p;
    return s->GetComponentInParent<SocketDungeonPiece>(true);
}

}  // namespace

// ---------------------------------------------------------------- transforms

engine::Vector3 DungeonGenerator::GetRelativePosition(engine::Transform* root, engine::Transform* target) {
    if (!root || !target || root == target) return engine::Vector3(0.f);
    engine::Vector3 p{0.f};
    // Each step carries p from the space of t into the space of its parent. A socket at (0,0,2)
    // under a node at (5,0,0) turned 90 degrees gives (2,0,0) and then (7,0,0). Scale is left out,
    // so templates are measured as if every node had scale one. If root is not an ancestor, the
    // walk runs to the top of the hierarchy.
    for (engine::Transform* t = target; t && t != root; t = t->parent())
        p = t->localPosition() + t->localRotation() * p;
    return p;
}

engine::Quaternion DungeonGenerator::GetRelativeRotation(engine::Transform* root, engine::Transform* target) {
    if (!root || !target || root == target) return engine::Quat::identity;
    engine::Quaternion q = engine::Quat::identity;
    // Parent rotations multiply on the left, because the child's turn applies first. Swapping the
    // order would give wrong facings for sockets nested under turned nodes.
    for (engine::Transform* t = target; t && t != root; t = t->parent()) q = t->localRotation() * q;
    return q;
}

engine::Vector3 DungeonGenerator::GetRelativeForward(engine::Transform* root, engine::Transform* target) {
    return GetRelativeRotation(root, target) * engine::Vec3::forward;
}

// ---------------------------------------------------------------- picks and matching

engine::Template DungeonGenerator::GetWeightedRandomSocketPiece(const std::vector<WeightedSocketPiece>& list) const {
    std::vector<const WeightedSocketPiece*> usable;
    int total = 0;
    for (const WeightedSocketPiece& r : list)
        if (r.piece.valid()) {
            usable.push_back(&r);
            // A weight below 1 counts as 1, so no valid entry is shut out. The drawing loop below
            // has to clamp in the same way, or the roll would no longer fit the total.
            total += r.weight < 1 ? 1 : r.weight;
        }
    if (usable.empty()) return {};
    if (total == 0) return usable.front()->piece;
    // The upper bound is exclusive. With weights 0 and 3 the total is 4: a roll of 0 takes the
    // first entry and rolls 1 to 3 take the second.
    int r = engine::Random::Range(0, total);
    for (const WeightedSocketPiece* w : usable) {
        r -= w->weight < 1 ? 1 : w->weight;
        if (r < 0) return w->piece;
    }
    return usable.front()->piece;
}

// Works on a template as well as on a placed room. TryPlaceSocketPiece uses it to narrow the
// candidates before any random pick, and a null piece simply does not match.
bool DungeonGenerator::HasMatchingSocket(SocketDungeonPiece* piece, const std::string& targetSocketType) {
    if (!piece) return false;
    for (const auto& r : SocketsOf(piece))
        if (DungeonSocket* s = r.Get(); s && TypesMatch(targetSocketType, s->socketType)) return true;
    return false;
}

// The pointers belong to the piece passed in. When that is a template, they must be mapped to the
// instance by index before they can be connected.
std::vector<DungeonSocket*> DungeonGenerator::GetPrefabMatchingSockets(SocketDungeonPiece* piece,
                                                                       const std::string& targetSocketType) {
    std::vector<DungeonSocket*> out;
    if (!piece) return out;
    for (const auto& r : SocketsOf(piece))
        if (DungeonSocket* s = r.Get(); s && TypesMatch(targetSocketType, s->socketType)) out.push_back(s);
    return out;
}

SocketDungeonPiece* DungeonGenerator::GetFarthestSocketPiece(
    SocketDungeonPiece* startPiece, const std::vector<engine::Ref<SocketDungeonPiece>>& placed) const {
    if (placed.empty()) return nullptr;
    engine::Vector3 from = startPiece ? startPiece->transform().position() : transform().position();
    SocketDungeonPiece* best = nullptr;
    // Starting below zero lets a room at distance 0 still win. The comparison is strict, so of two
    // equally distant rooms the one placed earlier is kept. With only the start room placed the
    // result is null.
    float bestDistance = -1.f;
    for (const auto& r : placed) {
        SocketDungeonPiece* p = r.Get();
        if (!p || p == startPiece) continue;
        float d = engine::Vec3::Distance(p->transform().position(), from);
        if (d > bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// ---------------------------------------------------------------- the build

void DungeonGenerator::GenerateSocketDungeon() {
    // At least one piece is always wanted, and the start room counts towards it.
    int wanted = std::max(socketMinPieces, 1);
    // Each attempt clears the last result and seeds with its own number, so a retry does not
    // repeat the same layout request. The fifteenth attempt is kept even if it stays below the
    // minimum.
    for (int attempt = 0; attempt < 15; ++attempt) {
        ClearDungeon();
        Seed(attempt);

        // The root stays at scale one while rooms are placed, because the relative socket offsets
        // ignore scale. _dungeonParent must be set before the first TryPlaceSocketPiece, which
        // dereferences it unchecked.
        engine::Object* root = engine::Object::Create("GeneratedDungeon_Socket", &transform());
        root->transform().SetLocalPosition(engine::Vector3(0.f));
        root->transform().SetLocalRotation(engine::Quat::identity);
        root->transform().SetLocalScale(engine::Vector3(1.f));
        _dungeonParent = root;

        std::vector<WeightedSocketPiece> starts;
        for (const WeightedSocketPiece& r : socketStartPieces)
            if (r.piece.valid()) starts.push_back(r);
        // Without a valid start template, any valid normal room may open the dungeon.
        if (starts.empty())
            for (const WeightedSocketPiece& r : socketNormalPieces)
                if (r.piece.valid()) starts.push_back(r);
        if (starts.empty()) {
            engine::Log::Error(
                "[DungeonGenerator] Zindan üretimi için hiçbir parça (Socket Normal Pieces veya Socket "
                "Start Pieces) atanmamış!");
            return;
        }

        engine::Template startTemplate = GetWeightedRandomSocketPiece(starts);
        // Only the generator's yaw is taken, so a tilted generator still gives a level start room.
        engine::Quaternion yaw = engine::Quat::Euler(0.f, transform().eulerAngles().y, 0.f);
        auto& rt = engine::Runtime::Get();
        rt.BeginConstruction();
        engine::Object* so = engine::Instantiate(startTemplate, transform().position(), yaw, &root->transform());
        if (so) so->name = DungeonGenerator::TemplateName(startTemplate) + " (Start)";
        // Construction is closed before the result is checked, so the early return below cannot
        // leave it open.
        rt.EndConstruction();
        SocketDungeonPiece* start = so ? so->GetComponent<SocketDungeonPiece>() : nullptr;
        if (!start) {
            engine::Log::Error(
                "[DungeonGenerator] Zindan üretimi için hiçbir parça (Socket Normal Pieces veya Socket "
                "Start Pieces) atanmamış!");
            return;
        }
        // Sockets and bounds have to be ready before growth begins: the first supplies the open
        // exits, the second is what later rooms are tested against. Bounds are left alone when the
        // piece does not ask for automatic ones.
        start->FindAllSockets();
        if (start->autoCalculateBounds) start->CalculateLocalBounds();
        _startPiece = start;
        PopulatePiece(start);
        _placedSocketPieces.clear();
        _placedSocketPieces.emplace_back(start);
        _startSocketPiece = start;

        std::vector<engine::Ref<DungeonSocket>> open;
        for (DungeonSocket* s : start->GetAvailableSockets()) open.emplace_back(s);
        if (open.empty()) {
            engine::Log::Warning("[DungeonGenerator] UYARI: Başlangıç parçasında ('" + start->gameObject()->name +
                                 "') hiç açık soket bulunamadı! Lütfen prefabın altındaki kapı objelerine "
                                 "'DungeonSocket' bileşeninin eklendiğinden ve aktif olduğundan emin olun.");
            return;
        }
        // The start room keeps a single exit, drawn at random, and the others are capped. If a cap
        // cannot be placed, that socket stays unconnected and is picked up again by the sealing
        // pass.
        if (open.size() > 1) {
            int k = engine::Random::Range(0, static_cast<int>(open.size()));
            engine::Ref<DungeonSocket> kept = open[static_cast<size_t>(k)];
            // Walking backwards means an erase moves only entries already visited, so i and k stay
            // right. With three sockets and k = 1, index 2 is capped, 1 is kept and 0 is capped.
            // The kept socket was copied out first because its index may change.
            for (int i = static_cast<int>(open.size()) - 1; i >= 0; --i) {
                if (i == k) continue;
                PlaceSocketCap(open[static_cast<size_t>(i)].Get());
                open.erase(open.begin() + i);
            }
            engine::Log::Info("[DungeonGenerator] Başlangıç parçası ('" + start->gameObject()->name +
                              "') tek gidiş yönü olarak ayarlandı. Kalan açık soket: '" +
                              (kept ? kept->gameObject()->name : std::string()) + "'");
        }

        std::vector<WeightedSocketPiece> normals, deadEnds;
        for (const WeightedSocketPiece& r : socketNormalPieces)
            if (r.piece.valid()) normals.push_back(r);
        for (const WeightedSocketPiece& r : socketDeadEndPieces)
            if (r.piece.valid()) deadEnds.push_back(r);
        engine::Log::Info(fmt::format(
            "[DungeonGenerator] 🚀 Zindan Soket Döngüsü Başlıyor -> spawnInteractiveDoors: {}, DoorSpawnChance: {:.2f}, "
            "CapPrefab: {}",
            spawnInteractiveDoors ? "True" : "False", interactiveDoorSpawnChance,
            socketCapPrefab.valid() ? DungeonGenerator::TemplateName(socketCapPrefab) : std::string("NULL")));

        // Taking from the front and appending at the back gives the breadth-first order. Growth
        // ends when no socket is open, when the piece limit is reached, or after 5000 steps;
        // skipped sockets use up steps too.
        for (int steps = 0;
             !open.empty() && steps < 5000 && static_cast<int>(_placedSocketPieces.size()) < socketMaxPieces; ++steps) {
            DungeonSocket* socket = open.front().Get();
            open.erase(open.begin());
            if (!socket || socket->isConnected) continue;
            int n = static_cast<int>(_placedSocketPieces.size());
            bool ended = false;
            // Below the minimum no branch is ended on purpose. A single path ends one short of the
            // limit, leaving space for a dead end: with a limit of 10, the socket handled at 9
            // pieces is closed rather than extended. Otherwise each socket ends by chance.
            if (n >= wanted) {
                if (socketForceSinglePath)
                    ended = n >= socketMaxPieces - 1;
                else
                    ended = engine::Random::value() < socketBranchTerminationChance;
            }
            bool placed = false;
            if (!ended && !normals.empty())
                placed = TryPlaceSocketPiece(socket, normals, _placedSocketPieces, &open, true);
            // Reached both for a branch ended on purpose and for one where no normal room fitted.
            // The null list keeps the dead end's own spare sockets out of the queue, so they
            // cannot grow further.
            if (!placed) {
                bool closed =
                    !deadEnds.empty() && TryPlaceSocketPiece(socket, deadEnds, _placedSocketPieces, nullptr, true);
                if (!closed) PlaceSocketCap(socket);
            }
        }

        // Too small a dungeon is thrown away by the ClearDungeon at the top of the next attempt.
        if (static_cast<int>(_placedSocketPieces.size()) < wanted && attempt < 14) continue;

        // The sockets are gathered first because sealing can append to _placedSocketPieces, which
        // would invalidate the iterators of a loop still running over it.
        std::vector<DungeonSocket*> unsealed;
        for (const auto& r : _placedSocketPieces)
            if (SocketDungeonPiece* p = r.Get())
                for (const auto& sr : SocketsOf(p))
                    if (DungeonSocket* s = sr.Get(); s && !s->isConnected && s->gameObject()->activeInHierarchy())
                        unsealed.push_back(s);
        int sealed = 0;
        for (DungeonSocket* s : unsealed) {
            if (s->isConnected) continue;
            // The order matters: a dead end that fits, then a cap, and only when the cap fails too
            // a dead end placed without the overlap test. The last step accepts overlapping rooms
            // in order to close the doorway.
            bool ok = !deadEnds.empty() && TryPlaceSocketPiece(s, deadEnds, _placedSocketPieces, nullptr, true);
            if (!ok) ok = PlaceSocketCap(s);
            if (!ok && !deadEnds.empty()) ok = TryPlaceSocketPiece(s, deadEnds, _placedSocketPieces, nullptr, false);
            if (ok) ++sealed;
        }
        engine::Log::Info(
            fmt::format("[DungeonGenerator] Açıkta kalan soketler mühürlendi. Kapatılan kapı sayısı: {}", sealed));
        open.clear();

        // The boss goes to the room farthest from the start in a straight line, not by number of
        // rooms walked. If the start room stands alone, none is spawned.
        if (isBossFloor)
            if (SocketDungeonPiece* far = GetFarthestSocketPiece(start, _placedSocketPieces)) SpawnBossInPiece(far);
        // Scaling waits until all rooms, doors and caps are in place, since their positions were
        // worked out at scale one. It comes before the bake and the teleport so that both work on
        // the final size. A value of zero or less leaves the scale at one.
        if (socketDungeonScale > 0.f) root->transform().SetLocalScale(engine::Vector3(socketDungeonScale));
        BakeRuntimeNavMesh();
        TeleportPlayerToEntrance();
        RegisterFloorEnemiesIfRunning("[DungeonGenerator] (Socket Mode) %100 kesin kat düşman sayısı kaydedildi: {}");
        engine::Log::Info(fmt::format(
            "[DungeonGenerator] Soket zindan üretimi tamamlandı! Toplam üretilen parça sayısı: {} (Min: {}, Max: {})",
            _placedSocketPieces.size(), wanted, socketMaxPieces));
        return;
    }
}

// Grows one room onto target. It searches for a template, one of its sockets and a pose without
// creating anything, then instantiates the choice, connects the two sockets and may hand back the
// new exits. False from the search means nothing was built and target is still open.
bool DungeonGenerator::TryPlaceSocketPiece(DungeonSocket* target, const std::vector<WeightedSocketPiece>& candidateList,
                                           std::vector<engine::Ref<SocketDungeonPiece>>& placedPieces,
                                           std::vector<engine::Ref<DungeonSocket>>* openSocketsList,
                                           bool checkOverlap) {
    if (!target || candidateList.empty()) return false;
    std::vector<WeightedSocketPiece> candidates;
    for (const WeightedSocketPiece& r : candidateList)
        if (r.piece.valid() &&
            HasMatchingSocket(dynamic_cast<SocketDungeonPiece*>(TemplatePiece(r.piece)), target->socketType))
            candidates.push_back(r);
    // The socket type is a preference, not a condition: if no template has a matching socket,
    // every valid one becomes a candidate.
    if (candidates.empty())
        for (const WeightedSocketPiece& r : candidateList)
            if (r.piece.valid()) candidates.push_back(r);
    if (candidates.empty()) return false;

    // The target's facing, and the room it belongs to (never tested against the new room).
    engine::Vector3 tf = FlatOrForward(target->transform().forward());
    SocketDungeonPiece* exempt = RoomOf(target);

    // Up to four candidates get 25 tries, five get 30. A try draws one template and tests each of
    // its listed sockets, so it can cover several poses.
    int tries = std::max(25, 6 * static_cast<int>(candidates.size()));
    engine::Template chosen;
    int chosenIndex = -1;
    engine::Vector3 position{0.f};
    engine::Quaternion rotation = engine::Quat::identity;
    for (int attempt = 0; attempt < tries && chosenIndex < 0; ++attempt) {
        engine::Template t = GetWeightedRandomSocketPiece(candidates);
        auto* room = dynamic_cast<SocketDungeonPiece*>(TemplatePiece(t));
        if (!room) continue;
        std::vector<DungeonSocket*> list = GetPrefabMatchingSockets(room, target->socketType);
        if (list.empty())
            for (const auto& r : room->FindAllSockets())
                if (r) list.push_back(r.Get());
        if (list.empty()) continue;
        ShuffleList(list);
        // This refers to the unshuffled list. Its indices, unlike those of the shuffled copy, can
        // be used to find the same socket on the instance.
        const auto& order = room->sockets;
        for (DungeonSocket* s : list) {
            if (!s) continue;
            engine::Vector3 sf = FlatOrForward(GetRelativeForward(&room->transform(), &s->transform()));
            // The yaw that turns the new socket to face against the target. For a target facing +x
            // and a template socket facing +z this is -90 - 0 = -90 degrees, which turns +z to -x.
            float yawDegrees = std::atan2(-tf.x, -tf.z) * 57.29578f - std::atan2(sf.x, sf.z) * 57.29578f;
            engine::Quaternion r = engine::Quat::AngleAxis(yawDegrees, engine::Vec3::up);
            // Solved so that the turned socket lands on the target. With the target at (10,0,0), a
            // socket offset of (0,0,4) and -90 degrees, the turned offset is (-4,0,0) and the room
            // goes to (14,0,0).
            engine::Vector3 p =
                target->transform().position() - r * GetRelativePosition(&room->transform(), &s->transform());
            if (preventSocketOverlaps && checkOverlap && !placedPieces.empty()) {
                // The box is computed for the proposed pose, so a rejected pose costs no
                // instantiation. On overlap the next socket of the same template is tried before
                // another template is drawn.
                engine::Bounds b = room->GetWorldBoundsAt(p, r);
                bool overlaps = false;
                for (const auto& pr : placedPieces) {
                    SocketDungeonPiece* other = pr.Get();
                    if (!other || other == exempt) continue;
                    if (b.Intersects(other->GetCurrentWorldBounds())) {
                        overlaps = true;
                        break;
                    }
                }
                if (overlaps) continue;
            }
            chosen = t;
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i].Get() == s) chosenIndex = static_cast<int>(i);
            // A non-negative index also ends the outer search, so it has to be set even if the
            // socket was not found in the list.
            if (chosenIndex < 0) chosenIndex = 0;
            position = p;
            rotation = r;
            break;
        }
    }
    if (chosenIndex < 0) return false;

    auto& rt = engine::Runtime::Get();
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(chosen, position, rotation, &_dungeonParent->transform());
    // The number is the count before this room is added; the start room is already listed, so the
    // first grown room is numbered 1.
    if (o) o->name = fmt::format("{} ({})", DungeonGenerator::TemplateName(chosen), placedPieces.size());
    rt.EndConstruction();
    auto* placed = o ? o->GetComponent<SocketDungeonPiece>() : nullptr;
    if (!placed) return false;
    placed->FindAllSockets();
    if (placed->autoCalculateBounds) placed->CalculateLocalBounds();

    DungeonSocket* c = nullptr;
    // Relies on FindAllSockets listing the sockets of template and instance in the same order. If
    // that slot is missing or empty, the first unconnected socket is taken.
    if (static_cast<size_t>(chosenIndex) < placed->sockets.size())
        c = placed->sockets[static_cast<size_t>(chosenIndex)].Get();
    if (!c)
        for (const auto& r : placed->sockets)
            if (r && !r->isConnected) {
                c = r.Get();
                break;
            }
    if (c) {
        // The link has to be made before GetAvailableSockets is asked below, so that the doorway
        // just used is not treated as a new exit.
        target->Connect(c);
        TrySpawnInteractiveDoorBetweenSockets(target, c);
    }
    PopulatePiece(placed);
    // Listed before spare exits are capped, because capping calls back into this function and may
    // append rooms of its own.
    placedPieces.emplace_back(placed);

    if (openSocketsList) {
        std::vector<DungeonSocket*> next = placed->GetAvailableSockets();
        // On a single path one exit is drawn to go on and the rest are closed at once. Those calls
        // pass no open list, so the recursion goes no deeper than one dead end.
        if (socketForceSinglePath && next.size() > 1) {
            int k = engine::Random::Range(0, static_cast<int>(next.size()));
            for (int i = 0; i < static_cast<int>(next.size()); ++i) {
                if (i == k)
                    openSocketsList->emplace_back(next[static_cast<size_t>(i)]);
                else
                    CapSocketConnection(next[static_cast<size_t>(i)], placedPieces);
            }
        } else {
            for (DungeonSocket* s : next) openSocketsList->emplace_back(s);
        }
    }
    return true;
}

// Closes a socket with the cap prefab. On false the socket stays unconnected, which lets the
// callers try something else. It does not look at isConnected itself, so callers must check first.
bool DungeonGenerator::PlaceSocketCap(DungeonSocket* target) {
    if (!target) return false;
    if (!socketCapPrefab.valid()) {
        engine::Log::Warning("[DungeonGenerator] ⚠️ '" + target->gameObject()->name +
                             "' soketi kapatılmak istendi ancak 'Socket Cap Prefab' atanmamış!");
        return false;
    }
    engine::Vector3 at = target->transform().position();
    auto& rt = engine::Runtime::Get();
    rt.BeginConstruction();
    engine::Object* cap = engine::Instantiate(socketCapPrefab, at, IntoRoom(target->transform()),
                                              ParentFor(target, _dungeonParent.Get(), transform()));
    if (cap) {
        cap->name = fmt::format("SocketCap_DeadEnd_{} (({:.2f}, {:.2f}, {:.2f}))", target->gameObject()->name, at.x,
                                at.y, at.z);
        // The cap prefab can also serve as an interactive door, so door components and trigger
        // colliders are stripped here to leave plain blocking geometry. Solid colliders stay. Each
        // part is disabled as well as passed to Destroy.
        for (DungeonDoor* d : cap->GetComponentsInChildren<DungeonDoor>(true)) {
            d->isInteractable = false;
            d->SetEnabled(false);
            engine::Destroy(d);
        }
        for (engine::Collider* c : cap->GetComponentsInChildren<engine::Collider>(true))
            if (c->isTrigger) {
                c->SetEnabled(false);
                engine::Destroy(c);
            }
    }
    rt.EndConstruction();
    if (!cap) return false;
    // Set only once the cap exists, so the sealing pass skips this socket from now on.
    target->isConnected = true;
    engine::Log::Info(
        fmt::format("[DungeonGenerator] Soket kapatıldı: {} (({:.2f}, {:.2f}, {:.2f}))", cap->name, at.x, at.y, at.z));
    return true;
}

// Closes a spare exit in the same order as the sealing pass: fitting dead end, cap, then a dead
// end that may overlap.
void DungeonGenerator::CapSocketConnection(DungeonSocket* target,
                                           std::vector<engine::Ref<SocketDungeonPiece>>& placedPieces) {
    if (!target || target->isConnected) return;
    std::vector<WeightedSocketPiece> deadEnds;
    for (const WeightedSocketPiece& r : socketDeadEndPieces)
        if (r.piece.valid()) deadEnds.push_back(r);
    if (!deadEnds.empty() && TryPlaceSocketPiece(target, deadEnds, placedPieces, nullptr, true)) return;
    if (PlaceSocketCap(target)) return;
    if (!deadEnds.empty()) TryPlaceSocketPiece(target, deadEnds, placedPieces, nullptr, false);
}

// For rolls from 1 to 100 this gives shares of 40, 30, 20 and 10 percent. The limits are
// inclusive: 40 is still Novice, 41 is Apprentice.
TreasureChest::LockDifficulty DungeonGenerator::LockLevelForRoll(int roll) {
    if (roll <= 40) return TreasureChest::LockDifficulty::Novice;
    if (roll <= 70) return TreasureChest::LockDifficulty::Apprentice;
    if (roll <= 90) return TreasureChest::LockDifficulty::Adept;
    return TreasureChest::LockDifficulty::Expert;
}

// Only the first socket, the one on the older room, sets the door's place, facing and parent, so
// one connection gets at most one door.
void DungeonGenerator::TrySpawnInteractiveDoorBetweenSockets(DungeonSocket* socketA, DungeonSocket*) {
    if (!spawnInteractiveDoors) {
        engine::Log::Info("[DungeonGenerator] 'Spawn Interactive Doors' kapalı olduğu için '" +
                          (socketA ? socketA->gameObject()->name : std::string()) + "' bağlantısına kapı konmadı.");
        return;
    }
    if (!socketA) return;
    float roll = engine::Random::value();
    if (roll > interactiveDoorSpawnChance) {
        engine::Log::Info(fmt::format("[DungeonGenerator] Kapı spawn şansı tutmadı (Zar: {:.2f} > İhtimal: {:.2f}).",
                                      roll, interactiveDoorSpawnChance));
        return;
    }
    std::vector<engine::Template> doors;
    for (const engine::Template& t : interactiveDoorPrefabs)
        if (t.valid()) doors.push_back(t);
    engine::Template door;
    // With no valid door prefab the cap prefab is used as the door, this time without the
    // stripping done in PlaceSocketCap.
    if (!doors.empty())
        door = doors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(doors.size())))];
    else
        door = socketCapPrefab;
    if (!door.valid()) {
        engine::Log::Warning(
            "[DungeonGenerator] Kapı oluşturulamadı: Ne 'Interactive Door Prefabs' ne de 'Socket Cap Prefab' atanmış!");
        return;
    }
    SocketDungeonPiece* room = socketA->ParentPiece();
    auto& rt = engine::Runtime::Get();
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(door, socketA->transform().position(), IntoRoom(socketA->transform()),
                                            ParentFor(socketA, _dungeonParent.Get(), transform()));
    DungeonDoor* d = nullptr;
    if (o) {
        o->name = "InteractiveDoor_" + (room ? room->gameObject()->name : std::string("Piece"));
        d = o->GetComponent<DungeonDoor>();
        // A prefab without the component, as a plain cap may be, gets one here. It is then enabled
        // in case the prefab had it switched off.
        if (!d) d = o->AddComponent<DungeonDoor>();
        d->SetEnabled(true);
    }
    rt.EndConstruction();
    // d is set only when o exists, so this check covers both, and the use of o->name below depends
    // on it.
    if (!d) return;
    // Only ever turns the lock on, so a prefab that is already locked keeps its own difficulty
    // when the roll fails.
    if (engine::Random::value() <= interactiveDoorLockedChance) {
        d->isLocked = true;
        d->lockDifficulty = LockLevelForRoll(engine::Random::Range(1, 101));
    }
    engine::Vector3 at = socketA->transform().position();
    engine::Log::Info(fmt::format("[DungeonGenerator] Kapı oluşturuldu: {} (Kilitli: {}) (({:.2f}, {:.2f}, {:.2f}))",
                                  o->name, d->isLocked ? "True" : "False", at.x, at.y, at.z));
}
