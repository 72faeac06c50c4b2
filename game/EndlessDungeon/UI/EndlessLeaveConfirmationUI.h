#pragma once
// The popup that confirms leaving an endless floor early: the run ends without success and the
// player is taken back to the portal-keeper room.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class EndlessLeaveConfirmationUI : public engine::Component {
    ENGINE_COMPONENT(EndlessLeaveConfirmationUI)
public:
    static inline engine::Ref<EndlessLeaveConfirmationUI> Instance;

    engine::Ref<engine::Object> _hudContainer;
    engine::Ref<engine::Text> _titleText, _messageText;
    engine::Ref<engine::Button> _confirmLeaveButton, _cancelButton;
    std::string _realmSceneName = "Realm1";
    std::string _realmSpawnPoint = "PortalSpawnPoint";

    engine::Object* HudContainer() { return _hudContainer ? _hudContainer.Get() : gameObject(); }

    void ShowConfirmation();
    void HideConfirmation();
    void OnConfirmLeaveClicked();
    void FindMissingReferences();
    void RegisterListeners();
    // Ends the run without success and returns to the room (also the HUD's leave without a popup).
    static void LeaveToPortalRoom(const std::string& scene, const std::string& spawnPoint);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
};
