#pragma once
// A hinged door between two dungeon rooms, opened and closed with the HUD's interact button; a
// locked one opens only when its lock is picked. While closed it carves its doorway out of the
// navigation mesh, so no enemy paths through a shut door. Its state is not stored: every visit
// builds its doors closed, with the locks the generator rolled.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "game/Inventory/TreasureChest.h"

namespace engine {
class Collider;
class NavMeshObstacle;
}  // namespace engine

class DungeonDoor : public engine::Component {
    ENGINE_COMPONENT(DungeonDoor)
public:
    engine::Ref<engine::Object> doorHinge;
    engine::Ref<engine::Object> leftDoorHinge, rightDoorHinge;
    engine::Vector3 openRotation{0.f, 90.f, 0.f};
    engine::Vector3 rightDoorOpenRotation{0.f, -90.f, 0.f};
    float openDuration = 1.f;
    engine::Ease openEase = engine::Ease::OutQuad;
    bool isInteractable = true;
    bool isLocked = false;
    TreasureChest::LockDifficulty lockDifficulty = TreasureChest::LockDifficulty::Novice;
    float lockSweetSpot = 180.f;
    engine::Ref<engine::NavMeshObstacle> navMeshObstacle;
    bool useNavMeshObstacle = true;
    engine::AudioClipPtr doorOpenSound, doorCloseSound;

    bool isOpen() const { return _isOpen; }
    bool playerInRange() const { return _playerInRange; }

    void OnInteract();
    void OpenDoor();
    void CloseDoor();
    void OnLockpickSuccess();
    void UpdateInteractButton();
    void AutoFindHinges();
    void CaptureInitialRotations();
    void SetupNavMeshObstacle();
    static engine::Transform* FindChildRecursive(engine::Transform& parent, const std::string& keyword);
    void OnAnimationComplete();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool _isOpen = false, _playerInRange = false, _hasSavedInitialRot = false;
    engine::Vector3 _initialHingeEuler{0.f}, _initialLeftEuler{0.f}, _initialRightEuler{0.f};
    bool Usable() const { return isActiveAndEnabled() && isInteractable; }
    void Turn(engine::Object* hinge, const engine::Vector3& target, bool last);
};
