/*
 * Swings a door with one or two leaves between its saved closed rotation and that rotation plus an
 * offset. The trigger callbacks track the player and offer a HUD button that leads to OnInteract,
 * which closes, opens, or starts the lockpick minigame for a locked door. _isOpen and the nav mesh
 * obstacle change when a movement starts, while the button is refreshed when it ends. Hinges must
 * be found before their rotations are captured, and both must happen before the first turn.
 */
#include "game/Dungeon/DungeonDoor.h"

#include <fmt/format.h>

#include <cctype>

#include "engine/audio/AudioSource.h"
#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/Inventory/LockpickMinigameUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(DungeonDoor) {
    t.Field("doorHinge", &DungeonDoor::doorHinge)
        .Field("leftDoorHinge", &DungeonDoor::leftDoorHinge)
        .Field("rightDoorHinge", &DungeonDoor::rightDoorHinge)
        .Field("openRotation", &DungeonDoor::openRotation)
        .Field("rightDoorOpenRotation", &DungeonDoor::rightDoorOpenRotation)
        .Field("openDuration", &DungeonDoor::openDuration)
        .Field("openEase", &DungeonDoor::openEase)
        .Field("isInteractable", &DungeonDoor::isInteractable)
        .Field("isLocked", &DungeonDoor::isLocked)
        .Field("lockDifficulty", &DungeonDoor::lockDifficulty)
        .Field("navMeshObstacle", &DungeonDoor::navMeshObstacle)
        .Field("useNavMeshObstacle", &DungeonDoor::useNavMeshObstacle)
        .Field("doorOpenSound", &DungeonDoor::doorOpenSound)
        .Field("doorCloseSound", &DungeonDoor::doorCloseSound)
        .Method("OnInteract", &DungeonDoor::OnInteract)
        .Method("OpenDoor", &DungeonDoor::OpenDoor)
        .Method("CloseDoor", &DungeonDoor::CloseDoor);
}

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void DungeonDoor::Awake() {
    // Drawn once per door, so repeated attempts on the same lock look for the same spot.
    lockSweetSpot = engine::Random::Range(90.f, 270.f);
    AutoFindHinges();
    CaptureInitialRotations();
    if (!isInteractable) return;
    if (useNavMeshObstacle) SetupNavMeshObstacle();
    bool hasTrigger = false;
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) hasTrigger |= c->isTrigger;
    // A door without a trigger gets a 4-unit box. Centred at height 1.5, it reaches from -0.5 to
    // 3.5 in local space.
    if (!hasTrigger) {
        auto* box = AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = engine::Vector3(4.f);
        box->center = engine::Vector3(0.f, 1.5f, 0.f);
    }
}

void DungeonDoor::Start() {
    // Both calls return at once if Awake has already done the work.
    AutoFindHinges();
    CaptureInitialRotations();
    if (useNavMeshObstacle && !navMeshObstacle) SetupNavMeshObstacle();
}

// Searches depth first and ignores case: each child is tested before its own descendants, and its
// whole branch before the next sibling. The parent itself is not tested.
engine::Transform* DungeonDoor::FindChildRecursive(engine::Transform& parent, const std::string& keyword) {
    std::string key = Lower(keyword);
    for (engine::Transform* c : parent.children()) {
        if (Lower(c->gameObject()->name).find(key) != std::string::npos) return c;
        if (engine::Transform* deeper = FindChildRecursive(*c, keyword)) return deeper;
    }
    return nullptr;
}

void DungeonDoor::AutoFindHinges() {
    // One hinge assigned by hand is enough to turn the search off.
    if (doorHinge || leftDoorHinge || rightDoorHinge) return;
    engine::Transform& self = transform();
    // Word order outranks position: the whole tree is searched for the first word before the
    // second is tried.
    auto first = [&](std::initializer_list<const char*> words) -> engine::Transform* {
        for (const char* w : words)
            if (engine::Transform* t = FindChildRecursive(self, w)) return t;
        return nullptr;
    };
    engine::Transform* left = first({"left", "_l", "door1", "door_1"});
    engine::Transform* right = first({"right", "_r", "door2", "door_2"});
    // Two leaves need two different matches; otherwise the door is treated as having a single
    // hinge.
    if (left && right && left != right) {
        leftDoorHinge = left->gameObject();
        rightDoorHinge = right->gameObject();
        return;
    }
    if (engine::Transform* single = first({"hinge", "door", "gate", "kapi", "pivot", "mesh"});
        single && single != &self) {
        doorHinge = single->gameObject();
        return;
    }
    // With no matching name, the first direct child with a mesh or renderer is used, then the
    // first child, and finally the door's own object.
    if (self.childCount() > 0) {
        for (engine::Transform* c : self.children())
            if (c->gameObject()->GetComponent<engine::MeshFilter>() ||
                c->gameObject()->GetComponent<engine::Renderer>()) {
                doorHinge = c->gameObject();
                return;
            }
        doorHinge = self.GetChild(0)->gameObject();
        return;
    }
    doorHinge = gameObject();
}

void DungeonDoor::CaptureInitialRotations() {
    // Taken only once. OpenDoor calls this again, and a second capture could store a turned leaf
    // as the closed position.
    if (_hasSavedInitialRot) return;
    _hasSavedInitialRot = true;
    if (doorHinge) _initialHingeEuler = doorHinge->transform().localEulerAngles();
    if (leftDoorHinge) _initialLeftEuler = leftDoorHinge->transform().localEulerAngles();
    if (rightDoorHinge) _initialRightEuler = rightDoorHinge->transform().localEulerAngles();
}

// Uses the assigned obstacle, then one on this object, then one on a child, and adds a new one
// only when all three are missing.
void DungeonDoor::SetupNavMeshObstacle() {
    engine::NavMeshObstacle* o = navMeshObstacle.Get();
    if (!o) o = GetComponent<engine::NavMeshObstacle>();
    if (!o) o = GetComponentInChildren<engine::NavMeshObstacle>(true);
    if (!o) {
        o = AddComponent<engine::NavMeshObstacle>();
        o->shape = engine::NavMeshObstacleShape::Box;
        o->size = engine::Vector3(3.f, 3.5f, 0.8f);
        o->center = engine::Vector3(0.f, 1.75f, 0.f);
    }
    navMeshObstacle = o;
    o->carving = true;
    o->carveOnlyStationary = false;
    // Follows the current state, so a door that is already open does not block the path.
    o->SetEnabled(!_isOpen);
}

void DungeonDoor::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || !Usable()) return;
    _playerInRange = true;
    UpdateInteractButton();
}

void DungeonDoor::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    _playerInRange = false;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

void DungeonDoor::OnDisable() {
    // Leaves the HUD alone unless the player was at this door, since the button may then belong to
    // another object.
    if (!_playerInRange) return;
    _playerInRange = false;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

void DungeonDoor::UpdateInteractButton() {
    if (!Usable() || !_playerInRange) return;
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    if (!hud) return;
    // Open is tested before locked, so an open door offers to close even if isLocked is set.
    const char* key = _isOpen ? "keyClose" : isLocked ? "keyUnlock" : "keyOpen";
    // The HUD keeps this action for later, so it tests a Ref before calling into the door.
    hud->ShowInteractButton(
        [this, self = engine::Ref<DungeonDoor>(this)] {
            if (self) OnInteract();
        },
        key, VyLocalization::Get("Door"), false);
}

void DungeonDoor::OnInteract() {
    if (!Usable()) return;
    engine::Log::Info(fmt::format("[DungeonDoor] 🚪 OnInteract() çağrıldı! isLocked: {}, _isOpen: {}",
                                  isLocked ? "True" : "False", _isOpen ? "True" : "False"));
    if (_isOpen) {
        CloseDoor();
        return;
    }
    if (!isLocked) {
        OpenDoor();
        return;
    }
    LockpickMinigameUI* game = LockpickMinigameUI::Instance.Get();
    if (!game) {
        engine::Log::Warning("[DungeonDoor] LockpickMinigameUI sahnede bulunamadı!");
        return;
    }
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
    // The callback runs on success only; without it isLocked stays set and the door can be tried
    // again.
    game->StartMinigame(static_cast<int>(lockDifficulty), lockSweetSpot, [self = engine::Ref<DungeonDoor>(this)] {
        if (DungeonDoor* d = self.Get()) d->OnLockpickSuccess();
    });
}

void DungeonDoor::OnLockpickSuccess() {
    // OpenDoor does not look at isLocked. Clearing it here lets later interactions skip the
    // minigame.
    isLocked = false;
    if (WarningUI* w = WarningUI::Instance.Get()) w->ShowSuccess("Door Unlocked!");
    OpenDoor();
}

void DungeonDoor::Turn(engine::Object* hinge, const engine::Vector3& target, bool last) {
    // Stops a movement still under way, so a door reversed halfway turns back from where it is and
    // two tweens do not fight over it.
    engine::Tweens::Kill(&hinge->transform());
    auto tween = engine::Tweens::LocalRotate(hinge->transform(), target, openDuration, engine::RotateMode::Fast);
    tween.SetEase(openEase);
    // Only one leaf of a pair reports the end, so OnAnimationComplete runs once per movement.
    if (last)
        tween.OnComplete([self = engine::Ref<DungeonDoor>(this)] {
            if (DungeonDoor* d = self.Get()) d->OnAnimationComplete();
        });
}

void DungeonDoor::OpenDoor() {
    if (!isActiveAndEnabled() || !isInteractable || _isOpen) return;
    _isOpen = true;
    AutoFindHinges();
    CaptureInitialRotations();
    engine::Log::Info("[DungeonDoor] 🚪 '" + gameObject()->name +
                      "' kapısı açılıyor! (doorHinge: " + (doorHinge ? doorHinge->name : std::string("NULL")) + ")");
    // The path is freed as the door starts to move, not when it has finished.
    if (engine::NavMeshObstacle* o = navMeshObstacle.Get()) {
        o->carving = false;
        o->SetEnabled(false);
    }
    if (doorOpenSound)
        engine::AudioSource::PlayClipAtPoint(doorOpenSound, transform().position());
    else if (GameManager* hub = GameManager::Instance.Get())
        hub->PlayChestOpenSound();

    // Offsets are added to the saved rotation, not the current one, so they do not pile up: a
    // saved angle of 90 with an offset of 90 gives 180 on every opening.
    if (leftDoorHinge && rightDoorHinge) {
        Turn(leftDoorHinge.Get(), _initialLeftEuler + openRotation, false);
        Turn(rightDoorHinge.Get(), _initialRightEuler + rightDoorOpenRotation, true);
    } else if (doorHinge) {
        Turn(doorHinge.Get(), _initialHingeEuler + openRotation, true);
    } else if (_playerInRange) {
        // With no hinge there is no tween whose end could refresh the button, so it is done at
        // once.
        UpdateInteractButton();
    }
}

void DungeonDoor::CloseDoor() {
    if (!isActiveAndEnabled() || !isInteractable || !_isOpen) return;
    _isOpen = false;
    engine::Log::Info(
        fmt::format("[DungeonDoor] 🚪 '{}' kapısı kapanıyor -> Hedef Kapalı Rotasyon: ({:.1f}, {:.1f}, {:.1f})",
                    gameObject()->name, _initialHingeEuler.x, _initialHingeEuler.y, _initialHingeEuler.z));
    if (engine::NavMeshObstacle* o = navMeshObstacle.Get(); o && useNavMeshObstacle) {
        o->SetEnabled(true);
        o->carving = true;
    }
    // Falls back from the closing clip to the opening clip, and then to the hub's chest sound.
    if (doorCloseSound)
        engine::AudioSource::PlayClipAtPoint(doorCloseSound, transform().position());
    else if (doorOpenSound)
        engine::AudioSource::PlayClipAtPoint(doorOpenSound, transform().position());
    else if (GameManager* hub = GameManager::Instance.Get())
        hub->PlayChestCloseSound();

    if (leftDoorHinge && rightDoorHinge) {
        Turn(leftDoorHinge.Get(), _initialLeftEuler, false);
        Turn(rightDoorHinge.Get(), _initialRightEuler, true);
    } else if (doorHinge) {
        Turn(doorHinge.Get(), _initialHingeEuler, true);
    }
}

void DungeonDoor::OnAnimationComplete() {
    // Shows the button again with the key for the new state, unless the player has left in the
    // meantime.
    if (_playerInRange) UpdateInteractButton();
}
