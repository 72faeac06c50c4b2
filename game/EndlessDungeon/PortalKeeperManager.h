#pragma once
// The portal-keeper room of the first realm, from which the endless dungeon is played. It takes
// the player in after a return from the endless mode, shows the next floor's rewards, opens the
// shard shop, lets the player leave, and plays the jump into the portal before the dungeon loads.
//
// The rule a reader must not break: what the room changes of the world (time of day and its
// switch, fog, far clip, camera rig) is captured once per stay. A return enters the room twice
// (the scene change and the room's own wait); the second entry only applies the room's values
// again, so leaving always gives back what the realm had before the first entry.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/audio/AudioClip.h"

struct EndlessRewardData;
namespace engine {
class Button;
class Image;
class Text;
struct Scene;
enum class LoadSceneMode;
}  // namespace engine

class PortalKeeperManager : public engine::Component {
    ENGINE_COMPONENT(PortalKeeperManager)
public:
    static inline engine::Ref<PortalKeeperManager> Instance;

    engine::Ref<engine::Object> portalKeeperRoomSpawnPoint;
    engine::Ref<engine::Object> portalKeeperRoomCameraPoint;
    std::string endlessDungeonSceneName = "EndlessDungeon";
    std::string endlessDungeonSpawnPointName = "EndlessDungeon_Entrance";
    engine::Ref<engine::Object> gamePanel;
    engine::Ref<engine::Object> portalKeeperPanel;
    engine::Ref<engine::Button> enterDungeonButton, leaveButton, openShopButton;
    engine::Ref<engine::Text> dungeonLevelText, shardsBalanceText;
    engine::Ref<engine::Object> shardsRewardRow, gemsRewardRow, chestRewardRow, goldRewardRow, expRewardRow;
    engine::Ref<engine::Image> shardsRewardIconImage, gemsRewardIconImage, chestRewardIconImage, goldRewardIconImage,
        expRewardIconImage;
    engine::Ref<engine::Text> shardsRewardText, gemsRewardText, chestRewardText, goldRewardText, expRewardText;
    std::string shardsSprite, gemsSprite, rareChestSprite, epicChestSprite, legendaryChestSprite, goldSprite, expSprite;
    engine::Ref<engine::Text> rewardPreviewText;
    engine::Ref<engine::Object> portalDestinationPoint;
    float jumpDuration = 1.2f;
    float jumpArcHeight = 2.5f;
    engine::AudioClipPtr portalJumpAudioClip;
    float postJumpSceneLoadDelay = 1.f;

    engine::Vector3 _previousPlayerPosition{0.f};
    engine::Quaternion _previousPlayerRotation{1.f, 0.f, 0.f, 0.f};
    bool _hasSavedPosition = false;
    bool _isInPortalRoom = false;
    bool _isEnteringDungeon = false;
    float _previousTimeOfDay = 12.f;
    bool _previousDayNightActive = true;
    float _previousFarClipPlane = -1.f;
    bool _previousFogEnabled = true;
    engine::Ref<engine::Object> _previousCameraCarkParent;
    // A rig at the top of the objects kept across scenes (where the follow camera's reset leaves
    // it) has no parent to go back under: this says it goes back among the kept objects.
    bool _previousCameraCarkKept = false;
    engine::Vector3 _previousCameraCarkLocalPosition{0.f};
    engine::Quaternion _previousCameraCarkLocalRotation{1.f, 0.f, 0.f, 0.f};
    engine::Vector3 _previousMainCamLocalPosition{0.f};
    bool _hasSavedCameraState = false;
    // Whether fog, far clip and the clock of this stay are captured.
    bool _worldStateCaptured = false;

    bool IsInPortalRoom() const { return _isInPortalRoom; }

    void TeleportToPortalKeeperRoom();
    void CheckReturnToPortalRoom();
    engine::Routine WaitForLoadingAndSetupPortalRoom();
    void UpdatePortalRoomUI(int level, const EndlessRewardData& rewards);
    static void LocalizeButtonText(engine::Button* button, const std::string& key, const std::string& fallback);
    void OpenAbyssShop();
    void ReopenPortalKeeperPanel();
    void OnLeaveClicked();
    void RestorePortalRoomSettings(bool reEnableCameraScripts);
    void OnEnterDungeonClicked();
    engine::Object* FindPortalDestination() const;
    engine::Routine PortalJumpSequence(engine::Ref<engine::Object> player);
    void ExecuteDungeonTransition();
    static void EnsureShopSystemExists();
    static void SetTouchpadEnabled(bool enable);
    engine::Object* GetGamePanel() const;

    void OnSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BindButtons();
    void FillPanel();
    void HidePanel();
    void ShowGamePanelAtZero();
    static void CloseShopPanel();
};
