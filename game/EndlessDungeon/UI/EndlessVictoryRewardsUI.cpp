/*
 * Fills the floor-cleared panel, shows it, and takes the player out of the run when the claim
 * button is pressed. The setup methods and ShowVictoryPanel look up missing widgets first and hook
 * the button second, because the hook needs the button reference. ShowVictoryPanel repeats both
 * steps, so it does not rely on the setup having found everything. _rewardsClaimed ties showing to
 * claiming: each showing clears it, and the first click sets it.
 */
#include "game/EndlessDungeon/UI/EndlessVictoryRewardsUI.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessTransitions.h"
#include "game/EndlessDungeon/UI/EndlessUiLookup.h"

ENGINE_REGISTER(EndlessVictoryRewardsUI) {
    using U = EndlessVictoryRewardsUI;
    t.Field("hudContainer", &U::_hudContainer)
        .Field("victoryTitleText", &U::_victoryTitleText)
        .Field("levelClearedText", &U::_levelClearedText)
        .Field("totalScoreText", &U::_totalScoreText)
        .Field("enemiesSlainText", &U::_enemiesSlainText)
        .Field("lootMultiplierText", &U::_lootMultiplierText)
        .Field("shardsRewardText", &U::_shardsRewardText)
        .Field("gemsRewardText", &U::_gemsRewardText)
        .Field("chestRewardText", &U::_chestRewardText)
        .Field("xpRewardText", &U::_xpRewardText)
        .Field("goldRewardText", &U::_goldRewardText)
        .Field("claimAndReturnButton", &U::_claimAndReturnButton)
        .Field("realmSceneName", &U::_realmSceneName)
        .Field("realmSpawnPoint", &U::_realmSpawnPoint)
        .Method("OnClaimAndReturnClicked", &U::OnClaimAndReturnClicked);
}

namespace {

// A missing widget is skipped, so a layout without one of the texts still shows the others.
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void EndlessVictoryRewardsUI::Awake() {
    // A component that fails to claim Instance stops here, before any lookup or button hook.
    if (!engine::ClaimInstance(Instance, this)) return;
    FindMissingReferences();
    RegisterListeners();
}

void EndlessVictoryRewardsUI::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void EndlessVictoryRewardsUI::Start() {
    FindMissingReferences();
    RegisterListeners();
    // The panel starts hidden. When the container is this component's own object it is left
    // active, because deactivating it would switch this component off too.
    if (engine::Object* c = _hudContainer.Get(); c && c != gameObject()) c->SetActive(false);
}

void EndlessVictoryRewardsUI::OnEnable() {
    FindMissingReferences();
    RegisterListeners();
}

// Runs several times in the component's life, so the container and the button are searched for
// only while their references are empty; one set by content or found earlier is kept. The
// candidate names mix English and Turkish words.
void EndlessVictoryRewardsUI::FindMissingReferences() {
    engine::Object* root = gameObject();
    if (!_hudContainer)
        _hudContainer =
            endless_ui::DirectChildNamed(root, {"HUDContainer", "VictoryContainer", "PanelRoot", "Content"});
    if (!_claimAndReturnButton)
        _claimAndReturnButton =
            endless_ui::FirstNamed<engine::Button>(root, {"claim", "return", "al", "tamam", "ok", "don"});
    endless_ui::FillSlots<engine::Text>(root, {{&_victoryTitleText, {"victory", "zafer", "header"}},
                                               {&_levelClearedText, {"cleared", "tamamlandi", "floor_cleared"}},
                                               {&_totalScoreText, {"score", "skor"}},
                                               {&_enemiesSlainText, {"enemy", "slain", "kill", "dusman"}},
                                               {&_lootMultiplierText, {"mult", "carpan"}},
                                               {&_shardsRewardText, {"shard", "jeton"}},
                                               {&_gemsRewardText, {"gem", "elmas"}},
                                               {&_chestRewardText, {"chest", "sandik"}},
                                               {&_xpRewardText, {"xp", "exp", "tecrube"}},
                                               {&_goldRewardText, {"gold", "altin", "coin"}}});
}

// Can be called any number of times: clearing the listeners before adding one keeps a click to a
// single call. Without it, Awake, OnEnable and Start would leave three listeners on the button.
void EndlessVictoryRewardsUI::RegisterListeners() {
    engine::Button* claim = _claimAndReturnButton.Get();
    if (!claim) return;
    // The listener holds a reference instead of a bare this, so a click that comes after the
    // component is gone does nothing.
    engine::Ref<EndlessVictoryRewardsUI> self = this;
    claim->onClick.RemoveAllListeners();
    claim->onClick.AddListener([self] {
        if (EndlessVictoryRewardsUI* u = self.Get()) u->OnClaimAndReturnClicked();
    });
}

void EndlessVictoryRewardsUI::ShowVictoryPanel(int floor, float multiplier, int score, int killedEnemies,
                                               int requiredEnemies) {
    FindMissingReferences();
    RegisterListeners();
    // Cleared on each showing, or the claim button would stay dead after its first use.
    _rewardsClaimed = false;
    // What the completion paid; a preview only when no completion of this floor is on record.
    EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get();
    // The record counts only if it belongs to this floor. The floor is raised to at least 1 for
    // that comparison, so a call with floor 0 matches a record of floor 1, while the level text
    // prints the number as passed.
    _pendingRewards = run && run->hasFloorRewards && run->floorRewards.floor == std::max(floor, 1)
                          ? run->floorRewards
                          : EndlessRewardManager::CalculateFloorRewards(floor, multiplier);
    SetText(_levelClearedText.Get(), fmt::format("DUNGEON LEVEL {} CLEARED", floor));
    SetText(_totalScoreText.Get(), engine::Format::Thousands(score));
    SetText(_enemiesSlainText.Get(), fmt::format("{}/{}", killedEnemies, requiredEnemies));
    SetText(_lootMultiplierText.Get(), engine::Format::Fixed(multiplier, 2) + "x");
    SetText(_shardsRewardText.Get(), "+" + engine::Format::Thousands(_pendingRewards.abyssShards));
    SetText(_gemsRewardText.Get(), "+" + engine::Format::Thousands(_pendingRewards.gems));
    SetText(_chestRewardText.Get(), _pendingRewards.chestName);
    SetText(_xpRewardText.Get(), "+" + engine::Format::Thousands(_pendingRewards.exp) + " XP");
    SetText(_goldRewardText.Get(), "+" + engine::Format::Thousands(_pendingRewards.gold));
    endless_ui::ShowOnTop(_hudContainer.Get(), gameObject());
}

void EndlessVictoryRewardsUI::HideVictoryPanel() { endless_ui::Hide(_hudContainer.Get(), gameObject()); }

void EndlessVictoryRewardsUI::OnClaimAndReturnClicked() {
    // The flag is set before anything else happens, so a second click cannot end the run or load
    // the scene again.
    if (_rewardsClaimed) return;
    _rewardsClaimed = true;
    HideVictoryPanel();
    // Without a run manager the run is not ended here, but the scene change still follows, so the
    // player is not stuck on the panel.
    if (EndlessDungeonManager* run = EndlessDungeonManager::Instance.Get()) run->EndEndlessRun(true);
    // The mark is set before the load is requested, so it is already in place when the realm scene
    // comes up.
    endless_transitions::MarkReturnToPortalRoom();
    endless_transitions::LoadScene(_realmSceneName, _realmSpawnPoint, true);
}
