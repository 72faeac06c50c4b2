// Receiving the player at the built floor's entrance, counting the floor's enemies for an endless
// run, and the floor's single exit portal.
#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/Dungeon/DungeonGenerator.h"
#include "game/Dungeon/DungeonPortal.h"
#include "game/EndlessDungeon/EndlessPortal.h"
#include "game/Dungeon/DungeonSocket.h"
#include "game/Dungeon/DungeonSpawner.h"
#include "game/Dungeon/SocketDungeonPiece.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/combat/HasarVer.h"
#include "game/combat/Spawner.h"
#include "game/player/KameraCevir.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/HaritaKontrol.h"

namespace {

// Drops the height and normalises what is left. The result is either a unit vector or exactly
// zero, when the input points straight up or down, so callers must test for zero before building a
// look rotation from it.
engine::Vector3 Flat(const engine::Vector3& v) {
    engine::Vector3 f{v.x, 0.f, v.z};
    float m = engine::Vec3::Magnitude(f);
    return m > 0.00001f ? f / m : engine::Vector3(0.f);
}

const char* const kSpawnNames[] = {"PlayerSpawn", "SpawnPoint", "EntrancePoint"};
const char* const kPortalNames[] = {"PortalSpawn", "PortalPoint", "PortalSpawnPoint", "ExitPoint", "Exit"};

// Looks only one level down and returns the first child whose name matches exactly, or null. A
// marker nested deeper in the room is not found.
engine::Transform* DirectChild(engine::Transform& parent, const char* name) {
    for (engine::Transform* c : parent.children())
        if (c->gameObject()->name == name) return c;
    return nullptr;
}

// Takes the first sealed socket in list order and skips empty references, so reordering a room's
// sockets can change both the entrance and the portal spot.
DungeonSocket* FirstSealed(SocketDungeonPiece* room) {
    for (auto& r : room->sockets)
        if (DungeonSocket* s = r.Get(); s && s->IsSealed()) return s;
    return nullptr;
}

// Gives null both when there is no manager and when its run is not active, so callers need a
// single check.
EndlessDungeonManager* RunningEndless() {
    EndlessDungeonManager* e = EndlessDungeonManager::Instance.Get();
    return e && e->isEndlessRunActive ? e : nullptr;
}

}  // namespace

void DungeonGenerator::TeleportPlayerToEntrance() { StartCoroutine(TeleportPlayerToEntranceRoutine()); }

// Places the player, waits for the end of the frame and places them again, which overrides
// anything that moved them in between. The enemies are counted after that wait, so the total
// reflects the spawners still active at that point.
engine::Routine DungeonGenerator::TeleportPlayerToEntranceRoutine() {
    DoTeleportPlayerToEntrance();
    co_await engine::WaitForEndOfFrame();
    DoTeleportPlayerToEntrance();
    RegisterFloorEnemiesIfRunning(
        "[DungeonGenerator] Loading ekranı kalkmadan hemen önce %100 kesin kat düşman sayısı kaydedildi: {}");
}

// Does nothing outside an active endless run. The format is only parsed at run time, so it must be
// a valid fmt string that asks for no more than the one integer passed here.
void DungeonGenerator::RegisterFloorEnemiesIfRunning(const char* logFormat) {
    EndlessDungeonManager* run = RunningEndless();
    if (!run) return;
    int total = CalculateTotalFloorEnemies();
    run->RegisterFloorEnemies(total);
    engine::Log::Info(fmt::format(fmt::runtime(logFormat), total));
}

// Works down a list of fallbacks and returns at the first that fits. When hasRotation comes back
// false, rotation has not been written and the caller must supply its own.
void DungeonGenerator::GetEntrancePose(engine::Vector3& position, engine::Quaternion& rotation,
                                       bool& hasRotation) const {
    const engine::Vector3 up{0.f, 0.5f, 0.f};
    hasRotation = true;
    if (generationMode == DungeonGenerationMode::SocketBased) {
        SocketDungeonPiece* room = nullptr;
        if (!_placedSocketPieces.empty()) room = _placedSocketPieces.front().Get();
        // The first placed piece counts as the entrance room. StartPiece() is asked only if the
        // list is empty or that reference is gone, and the cast gives null if it is not a socket
        // room.
        if (!room) room = dynamic_cast<SocketDungeonPiece*>(StartPiece());
        if (!room) {
            position = transform().position() + up;
            rotation = transform().rotation();
            return;
        }
        // The outer loop runs over names, so a PlayerSpawn child wins over a SpawnPoint child
        // whatever their order in the room. A marker's position is used exactly, without the 0.5
        // lift.
        for (const char* name : kSpawnNames)
            if (engine::Transform* c = DirectChild(room->transform(), name)) {
                position = c->position();
                rotation = c->rotation();
                return;
            }
        if (DungeonSocket* sealed = FirstSealed(room)) {
            // The socket's reversed forward is taken as the way into the room. If it is vertical,
            // the room's own reversed forward is tried; if that is vertical too, inward stays
            // zero, the player stands at the socket itself and the room's rotation is used.
            engine::Vector3 inward = Flat(-sealed->transform().forward());
            if (engine::Vec3::SqrMagnitude(inward) < 0.001f) inward = Flat(-room->transform().forward());
            position = sealed->transform().position() + 1.5f * inward + up;
            rotation = engine::Vec3::SqrMagnitude(inward) < 0.001f ? room->transform().rotation()
                                                                   : engine::Quat::LookRotation(inward);
            return;
        }
        // Walks the sockets backwards, so the last connected one decides. The player is set 3
        // units behind that doorway, looking out through it: a socket at z = 10 facing +z gives z
        // = 7.
        for (auto it = room->sockets.rbegin(); it != room->sockets.rend(); ++it)
            if (DungeonSocket* s = it->Get(); s && s->connectedSocket) {
                engine::Vector3 facing = Flat(s->transform().forward());
                position = s->transform().position() - 3.f * facing + up;
                rotation = engine::Vec3::SqrMagnitude(facing) < 0.001f ? room->transform().rotation()
                                                                       : engine::Quat::LookRotation(facing);
                return;
            }
        position = room->transform().position() + up;
        rotation = room->transform().rotation();
        return;
    }
    if (DungeonPiece* start = StartPiece()) {
        engine::Vector3 f = start->transform().forward();
        position = start->transform().position() - 15.f * f + up;
        engine::Vector3 back{-f.x, 0.f, -f.z};
        // With a vertical forward there is no flat direction to look along, so the half turn is
        // made from the piece's yaw instead.
        if (engine::Vec3::SqrMagnitude(back) < 1e-10f)
            rotation = engine::Quat::Euler(0.f, start->transform().eulerAngles().y + 180.f, 0.f);
        else
            rotation = engine::Quat::LookRotation(back);
        return;
    }
    // Grid mode without a start piece falls back to the middle cell. The halves are integer
    // divisions: with a cell step of 20 and a grid 7 wide, the x offset is 20 * 3 = 60, not 70.
    float s = dungeonScale * gridSize;
    position = transform().position() +
               engine::Vector3(s * static_cast<float>(gridWidth / 2), 0.5f, s * static_cast<float>(gridHeight / 2));
    hasRotation = false;
}

// Moves the player through the game manager if it holds one, otherwise through the Player tag. If
// neither finds a player nothing is moved, but the panels and maps below are still switched.
void DungeonGenerator::DoTeleportPlayerToEntrance() {
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quat::identity;
    bool hasRotation = true;
    GetEntrancePose(position, rotation, hasRotation);

    GameManager* hub = GameManager::Instance.Get();
    if (hub && hub->oyuncu) {
        if (!hasRotation) rotation = hub->oyuncu->transform().rotation();
        hub->TeleportPlayerToPosition(position, rotation);
        engine::Log::Info(
            fmt::format("[DungeonGenerator] Oyuncu zindan girişine (({:.2f}, {:.2f}, {:.2f})) başarıyla "
                        "ışınlandı.",
                        position.x, position.y, position.z));
    } else if (engine::Object* player = engine::Runtime::Get().FindWithTag("Player")) {
        if (!hasRotation) rotation = player->transform().rotation();
        auto* cc = player->GetComponent<engine::CharacterController>();
        // The character controller is off while the transform is written directly, so it is not
        // active during the jump, and it is switched on again straight after.
        if (cc) cc->SetEnabled(false);
        player->transform().SetPositionAndRotation(position, rotation);
        if (cc) cc->SetEnabled(true);
        if (hub && hub->KameraCark) {
            engine::Transform& pivot = hub->KameraCark->transform();
            if (auto* follow = hub->KameraCark->GetComponent<KameraCevir>()) {
                // The follow script is disabled before the pivot is turned below, so it cannot
                // steer the pivot during the next second. The coroutine enables it again.
                follow->SetEnabled(false);
                StartCoroutine(EnableKameraCevirAfterOneSecond(engine::Ref<KameraCevir>(follow)));
            }
            // Yaw is wrapped into 0 to 360, so -90 becomes 270. The pivot keeps its own pitch,
            // takes the player's heading and loses any roll.
            float yaw = engine::Mathf::Repeat(engine::Quat::EulerAngles(rotation).y, 360.f);
            pivot.SetLocalEulerAngles({pivot.localEulerAngles().x, yaw, 0.f});
        }
        engine::Log::Info(fmt::format(
            "[DungeonGenerator] Oyuncu Player etiketiyle bulundu ve zindan girişine (({:.2f}, {:.2f}, {:.2f})) "
            "ışınlandı.",
            position.x, position.y, position.z));
    }

    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* panel = hud->GamePanel.Get()) panel->SetActive(true);
    if (HaritaKontrol* map = HaritaKontrol::Instance.Get()) {
        if (engine::Object* dungeonMap = map->dungeonMapObject.Get()) dungeonMap->SetActive(true);
        if (engine::Object* realmMap = map->realm1MapObject.Get()) realmMap->SetActive(false);
    }
}

// Holds a Ref instead of a raw pointer because the script may be destroyed during the wait; the
// reference is resolved again before use.
engine::Routine DungeonGenerator::EnableKameraCevirAfterOneSecond(engine::Ref<KameraCevir> script) {
    co_await engine::WaitForSeconds(1.f);
    if (KameraCevir* follow = script.Get()) follow->SetEnabled(true);
}

// Adds up what the spawners will produce and the enemies already standing on the floor. Two
// dungeon spawners with 3 spawnable enemies each, one Spawner without positions and 2 loose
// enemies give 6 + 1 + 2 = 9.
int DungeonGenerator::CalculateTotalFloorEnemies() const {
    auto& rt = engine::Runtime::Get();
    std::vector<const HasarVer*> marked;
    int fromDungeonSpawners = 0, fromSpawners = 0, free = 0;
    // Remembers the HasarVer components under a counted spawner, inactive ones included, so the
    // last loop does not count them a second time. Spawners skipped by the checks below mark
    // nothing.
    auto mark = [&](engine::Component* holder) {
        for (HasarVer* h : holder->GetComponentsInChildren<HasarVer>(true)) marked.push_back(h);
    };
    for (DungeonSpawner* s : rt.FindObjectsOfType<DungeonSpawner>(true)) {
        if (!s->gameObject()->activeInHierarchy() || !s->prefabToSpawn.valid()) continue;
        // Points whose enemy is stored dead (a retry within the memory's time) never spawn again.
        fromDungeonSpawners += s->CountSpawnableEnemies();
        mark(s);
    }
    for (Spawner* s : rt.FindObjectsOfType<Spawner>(true)) {
        if (!s->gameObject()->activeInHierarchy() || (!s->Mob.valid() && s->moblar.empty())) continue;
        int points = 0;
        for (const auto& p : s->SpawnerKonumu)
            if (p) ++points;
        // An empty position list stands for one enemy, while a filled list counts only its set
        // entries: four entries with one unset give 3, and two unset entries give 0.
        fromSpawners += s->SpawnerKonumu.empty() ? 1 : points;
        mark(s);
    }
    for (HasarVer* h : rt.FindObjectsOfType<HasarVer>(true)) {
        // Only active, living, non-player holders are left as loose enemies.
        if (!h->gameObject()->activeInHierarchy() || h->olduMu || h->CompareTag("Player")) continue;
        if (std::find(marked.begin(), marked.end(), h) != marked.end()) continue;
        ++free;
    }
    int total = fromDungeonSpawners + fromSpawners + free;
    engine::Log::Info(
        fmt::format("[DungeonGenerator] Kat Düşman Sayımı -> DungeonSpawner: {}, Spawner: {}, Bağımsız "
                    "Düşman: {} => GENEL TOPLAM: {}",
                    fromDungeonSpawners, fromSpawners, free, total));
    // The log shows the raw sum, but the caller gets at least 1, so a floor is not registered with
    // zero enemies.
    return std::max(total, 1);
}

// Tries the piece's own markers first, then named children, a sealed doorway, prop points, the
// room's bounds and finally the pivot. Rotation is written on every path; a null piece yields the
// origin with no rotation.
engine::Vector3 DungeonGenerator::GetPortalSpawnPositionAndRotation(DungeonPiece* piece,
                                                                    engine::Quaternion& rotation) const {
    if (!piece) {
        rotation = engine::Quat::identity;
        return engine::Vector3(0.f);
    }
    engine::Transform& t = piece->transform();
    rotation = t.rotation();
    // Sets the rotation as a side effect while returning the position, so both come from the same
    // marker.
    auto at = [&](engine::Transform& p) {
        rotation = p.rotation();
        return p.position();
    };
    if (engine::Object* p = piece->portalSpawnPoint.Get()) return at(p->transform());
    for (const auto& r : piece->portalSpawnPoints)
        if (r) return at(r->transform());
    for (const char* name : kPortalNames)
        if (engine::Transform* c = DirectChild(t, name)) return at(*c);
    auto* room = dynamic_cast<SocketDungeonPiece*>(piece);
    if (room)
        if (DungeonSocket* sealed = FirstSealed(room)) {
            // Unlike the entrance pose, a vertical socket has no second direction to try here: the
            // portal stays at the socket with the piece's rotation.
            engine::Vector3 inward = Flat(-sealed->transform().forward());
            rotation = engine::Vec3::SqrMagnitude(inward) <= 0.001f ? t.rotation() : engine::Quat::LookRotation(inward);
            return sealed->transform().position() + 1.5f * inward + engine::Vector3(0.f, 0.1f, 0.f);
        }
    for (const auto& r : piece->propSpawnPoints)
        if (r) return at(r->transform());
    if (room) {
        engine::Bounds b = room->GetCurrentWorldBounds();
        // Bounds of zero size are ignored. Otherwise the portal goes to their centre in x and z
        // but takes its height from the piece's pivot, since the centre's own height would leave
        // it in mid-air in a tall room.
        if (engine::Vec3::SqrMagnitude(b.size()) > 0.f) return {b.center.x, t.position().y + 0.1f, b.center.z};
    }
    return t.position() + engine::Vector3(0.f, 0.1f, 0.f);
}

// Places the exit in the piece farthest from the start. Returns null when nothing was laid out, no
// template can be found, there is no far piece or the instance cannot be created.
engine::Object* DungeonGenerator::SpawnEndlessPortal() {
    bool socket = generationMode == DungeonGenerationMode::SocketBased;
    DungeonPiece* far = nullptr;
    if (socket) {
        if (_placedSocketPieces.empty()) return nullptr;
        // The distance search needs a starting room, so the stored one is backed up by the first
        // placed piece and then by StartPiece().
        SocketDungeonPiece* start = _startSocketPiece.Get();
        if (!start) start = _placedSocketPieces.front().Get();
        if (!start) start = dynamic_cast<SocketDungeonPiece*>(StartPiece());
        far = GetFarthestSocketPiece(start, _placedSocketPieces);
    } else {
        if (_gridOrder.empty()) return nullptr;
        far = GetFarthestPiece(_startGridPos);
    }
    // The safe exit template is preferred over the descent one. The content path is used only if
    // neither is valid and the template really exists there.
    engine::Template portal = safeExitPortalPrefab.valid() ? safeExitPortalPrefab : deeperDescentPortalPrefab;
    if (!portal.valid() && engine::Content::TemplateExists("dungeon/DungeonPortal"))
        portal.path = "dungeon/DungeonPortal";
    if (!portal.valid()) {
        engine::Log::Warning("⚠️ [DungeonGenerator] Portal prefab referansı bulunamadı!");
        return nullptr;
    }
    if (!far) {
        engine::Log::Warning(
            socket
                ? "⚠️ [DungeonGenerator] Çıkış portalı için başlangıç harici uygun bir soket zindan "
                  "parçası bulunamadı!"
                : "⚠️ [DungeonGenerator] Çıkış portalı için başlangıç harici uygun bir zindan parçası "
                  "bulunamadı!");
        return nullptr;
    }
    engine::Quaternion rotation;
    engine::Vector3 position = GetPortalSpawnPositionAndRotation(far, rotation);
    auto& rt = engine::Runtime::Get();
    // The portal is set up between BeginConstruction and EndConstruction, so its components wake
    // with their final values. A failed instance must still reach EndConstruction, which is why
    // the null return comes after it.
    rt.BeginConstruction();
    engine::Object* o = engine::Instantiate(portal, position, rotation, nullptr);
    if (o) {
        o->transform().SetParent(&far->transform(), true);
        if (auto* exit = o->GetComponent<DungeonPortal>()) {
            exit->isExit = true;
            exit->SetEnabled(true);
        }
        auto* endless = o->GetComponent<EndlessPortal>();
        // Reuses the template's own EndlessPortal if it has one, so the object does not end up
        // with two.
        if (!endless) endless = o->AddComponent<EndlessPortal>();
        endless->portalType = EndlessPortalType::SafeExit;
        endless->SetEnabled(true);
        std::vector<engine::Collider*> colliders = o->GetComponents<engine::Collider>();
        // A portal without a collider on its root gets a 3-unit trigger box; centred at 1.5, it
        // reaches from 0 to 3 in local height. Existing root colliders become triggers, so they no
        // longer block the player. Colliders on children are left alone.
        if (colliders.empty()) {
            auto* box = o->AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            box->size = engine::Vector3(3.f);
            box->center = engine::Vector3(0.f, 1.5f, 0.f);
        } else {
            for (engine::Collider* c : colliders) c->isTrigger = true;
        }
    }
    rt.EndConstruction();
    if (!o) return nullptr;
    engine::Log::Info(std::string(socket ? "[DungeonGenerator] Tek Portal soket zindanının en uzak noktasına ("
                                         : "[DungeonGenerator] Tek Portal zindanın en uzak noktasına (") +
                      far->gameObject()->name + ") başarıyla yerleştirildi.");
    return o;
}
