/*
 * Asks before a run is abandoned, then ends it and loads the portal room. References and listeners
 * are set up again at each stage from Awake to ShowConfirmation, so the popup works however it
 * first becomes active. Confirming hides the popup and goes through the static LeaveToPortalRoom,
 * which the HUD calls directly when no popup exists; cancelling only hides it.
 */
#include "game/EndlessDungeon/UI/EndlessLeaveConfirmationUI.h"

#include "engine/content/Register.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/EndlessDungeon/UI/EndlessUiLookup.h"

ENGINE_REGISTER(EndlessLeaveConfirmationUI) {
    using U = EndlessLeaveConfirmationUI;
    // The keys lack the members' leading underscore, so the two names must be matched by hand when
    // a field is added.
    t.Field("hudContainer", &U::_hudContainer)
        .Field("titleText", &U::_titleText)
        .Field("messageText", &U::_messageText)
        .Field("confirmLeaveButton", &U::_confirmLeaveButton)
        .Field("cancelButton", &U::_cancelButton)
        .Field("realmSceneName", &U::_realmSceneName)
        .Field("realmSpawnPoint", &U::_realmSpawnPoint)
        .Method("ShowConfirmation", &U::ShowConfirmation)
        .Method("HideConfirmation", &U::HideConfirmation)
        .Method("OnConfirmLeaveClicked", &U::OnConfirmLeaveClicked);
}

void EndlessLeaveConfirmationUI::Awake() {
    if (!engine::ClaimInstance(Instance, this)) return;
    FindMissingReferences();
    RegisterListeners();
}

void EndlessLeaveConfirmationUI::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void EndlessLeaveConfirmationUI::Start() {
    FindMissingReferences();
    RegisterListeners();
    // Runs after the lookup, so a container found by name is hidden as well. A popup that is its
    // own container is left alone, because ShowConfirmation may be what just activated it.
    if (engine::Object* c = _hudContainer.Get(); c && c != gameObject()) c->SetActive(false);
}

void EndlessLeaveConfirmationUI::OnEnable() {
    FindMissingReferences();
    RegisterListeners();
}

void EndlessLeaveConfirmationUI::FindMissingReferences() {
    engine::Object* root = gameObject();
    // Unlike the lookups below, this matches whole names with exact case among direct children.
    // Name order wins over child order: "HUDContainer" is taken even if "Content" comes earlier.
    if (!_hudContainer)
        _hudContainer = endless_ui::DirectChildNamed(root, {"HUDContainer", "PopupRoot", "PanelRoot", "Content"});
    if (!_confirmLeaveButton)
        _confirmLeaveButton =
            endless_ui::FirstNamed<engine::Button>(root, {"leave", "confirm", "yes", "cikis", "evet"});
    // Needs the confirm button resolved first. Short words match widely: "ConfirmNow" contains
    // both "confirm" and "no", and without the skip one button could serve as both.
    if (!_cancelButton)
        _cancelButton = endless_ui::FirstNamed<engine::Button>(
            root, {"cancel", "no", "stay", "iptal", "hayir", "close"}, {_confirmLeaveButton.Get()});
    if (!_titleText) _titleText = endless_ui::FirstNamed<engine::Text>(root, {"title", "header", "baslik"});
    if (!_messageText)
        _messageText =
            endless_ui::FirstNamed<engine::Text>(root, {"message", "desc", "info", "body"}, {_titleText.Get()});
}

void EndlessLeaveConfirmationUI::RegisterListeners() {
    engine::Ref<EndlessLeaveConfirmationUI> self = this;
    if (engine::Button* confirm = _confirmLeaveButton.Get()) {
        // Cleared because binding is repeated; otherwise one press would end the run and start the
        // scene load several times.
        confirm->onClick.RemoveAllListeners();
        confirm->onClick.AddListener([self] {
            if (EndlessLeaveConfirmationUI* u = self.Get()) u->OnConfirmLeaveClicked();
        });
    }
    if (engine::Button* cancel = _cancelButton.Get()) {
        cancel->onClick.RemoveAllListeners();
        cancel->onClick.AddListener([self] {
            if (EndlessLeaveConfirmationUI* u = self.Get()) u->HideConfirmation();
        });
    }
}

void EndlessLeaveConfirmationUI::ShowConfirmation() {
    FindMissingReferences();
    RegisterListeners();
    endless_ui::ShowOnTop(_hudContainer.Get(), gameObject());
}

void EndlessLeaveConfirmationUI::HideConfirmation() { endless_ui::Hide(_hudContainer.Get(), gameObject()); }

void EndlessLeaveConfirmationUI::OnConfirmLeaveClicked() {
    HideConfirmation();
    LeaveToPortalRoom(_realmSceneName, _realmSpawnPoint);
}

void EndlessLeaveConfirmationUI::LeaveToPortalRoom(const std::string& scene, const std::string& spawnPoint) {
    // The run is ended and the return marked before the load is requested, so both are settled
    // when the scene change begins. Without a run manager the player is still taken to the room.
    if (EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get()) run->EndEndlessRun(false);
    endless_transitions::MarkReturnToPortalRoom();
    endless_transitions::LoadScene(scene, spawnPoint, true);
}
