/*
 * Turns the static events of the run and meta managers into texts, a bar fill and the HUD's
 * visibility. OnEnable fills empty references, binds the buttons and subscribes, then pulls the
 * current values once, because the events only bring later changes. Floor and multiplier updates
 * both lead into the reward preview, which also rewrites the shard balance. OnDisable drops the
 * subscriptions. Button presses flow the other way, to the leave popup or to the run manager.
 */
#include "game/EndlessDungeon/UI/EndlessDungeonHUD.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/EndlessDungeon/EndlessDungeonManager.h"
#include "game/EndlessDungeon/EndlessMetaManager.h"
#include "game/EndlessDungeon/EndlessRewardManager.h"
#include "game/EndlessDungeon/UI/EndlessLeaveConfirmationUI.h"
#include "game/EndlessDungeon/UI/EndlessUiLookup.h"

ENGINE_REGISTER(EndlessDungeonHUD) {
    using H = EndlessDungeonHUD;
    t.Field("hudContainer", &H::hudContainer)
        .Field("floorText", &H::floorText)
        .Field("scoreText", &H::scoreText)
        .Field("multiplierText", &H::multiplierText)
        .Field("objectiveText", &H::objectiveText)
        .Field("shardsBalanceText", &H::shardsBalanceText)
        .Field("progressBarFillImage", &H::progressBarFillImage)
        .Field("rewardPreviewText", &H::rewardPreviewText)
        .Field("leaveDungeonButton", &H::leaveDungeonButton)
        .Field("showDebugGuiButtons", &H::showDebugGuiButtons)
        .Field("btnDebugKillPlusOne", &H::btnDebugKillPlusOne)
        .Field("btnDebugCompleteObjective", &H::btnDebugCompleteObjective)
        .Method("OnLeaveButtonClicked", &H::OnLeaveButtonClicked)
        .Method("OnDebugKillPlusOneClicked", &H::OnDebugKillPlusOneClicked)
        .Method("OnDebugCompleteObjectiveClicked", &H::OnDebugCompleteObjectiveClicked);
}

namespace {

// Shared by the progress and the completion handler, so a finished floor reads the same whichever
// of them writes last.
const char* const kOpened = "<color=#00FF7F>AÇILDI!</color>";

// Accepts a null widget, so a scene that lacks one of the texts just does not show that value.
void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// May be null when no run manager exists; callers test it before use.
EndlessDungeonManager* Run() { return EndlessDungeonManager::Instance.Get(); }

}  // namespace

void EndlessDungeonHUD::Start() {
    FindMissingReferences();
    RegisterListeners();
}

void EndlessDungeonHUD::OnEnable() {
    FindMissingReferences();
    RegisterListeners();
    EndlessMetaManager* meta = EndlessMetaManager::Instance();
    // The handlers are plain members keyed by this object, which is how OnDisable can remove them
    // with this alone.
    EndlessMetaManager::OnShardsChanged.Add(this, &EndlessDungeonHUD::UpdateShardsDisplay);
    UpdateShardsDisplay(meta->AbyssShards());
    EndlessDungeonManager::OnFloorChanged.Add(this, &EndlessDungeonHUD::UpdateFloorDisplay);
    EndlessDungeonManager::OnScoreChanged.Add(this, &EndlessDungeonHUD::UpdateScoreDisplay);
    EndlessDungeonManager::OnLootMultiplierChanged.Add(this, &EndlessDungeonHUD::UpdateMultiplierDisplay);
    EndlessDungeonManager::OnEndlessRunStateChanged.Add(this, &EndlessDungeonHUD::ToggleHUD);
    EndlessDungeonManager::OnFloorProgressUpdated.Add(this, &EndlessDungeonHUD::UpdateObjectiveDisplay);
    EndlessDungeonManager::OnFloorCompleted.Add(this, &EndlessDungeonHUD::OnFloorCompletedHandler);
    EndlessDungeonManager* run = Run();
    // The subscriptions above are already in place here, even if the run manager does not exist
    // yet.
    if (!run) return;
    ToggleHUD(run->isEndlessRunActive);
    if (!run->isEndlessRunActive) return;
    UpdateFloorDisplay(run->currentFloor);
    UpdateScoreDisplay(run->currentScore);
    UpdateMultiplierDisplay(run->currentLootMultiplier);
    UpdateObjectiveDisplay(run->killedFloorEnemies, run->requiredKillsCount, run->totalFloorEnemies);
    // Must come after UpdateObjectiveDisplay, which sets the bar from the kill ratio: a completed
    // floor at 12 of 20 kills would otherwise show a bar at 0.6 instead of full.
    if (run->isFloorCompleted) OnFloorCompletedHandler();
}

// Mirrors the Add calls of OnEnable one for one. A new subscription there needs its Remove here,
// or the next enable would add it a second time.
void EndlessDungeonHUD::OnDisable() {
    EndlessMetaManager::OnShardsChanged.Remove(this);
    EndlessDungeonManager::OnFloorChanged.Remove(this);
    EndlessDungeonManager::OnScoreChanged.Remove(this);
    EndlessDungeonManager::OnLootMultiplierChanged.Remove(this);
    EndlessDungeonManager::OnEndlessRunStateChanged.Remove(this);
    EndlessDungeonManager::OnFloorProgressUpdated.Remove(this);
    EndlessDungeonManager::OnFloorCompleted.Remove(this);
}

void EndlessDungeonHUD::FindMissingReferences() {
    engine::Object* root = gameObject();
    // Only empty references are filled, so scene assignments win. Slot order decides when a name
    // fits several: with all slots empty, "FloorProgress" goes to floorText and not to
    // objectiveText. The words must be lower case, since only the object's name is lowered before
    // the search.
    endless_ui::FillSlots<engine::Text>(
        root, {{&shardsBalanceText, {"shard", "balance", "jeton", "bakiye", "abyss", "currency"}},
               {&floorText, {"floor", "level", "kat"}},
               {&scoreText, {"score", "skor"}},
               {&multiplierText, {"multiplier", "carpan", "loot"}},
               {&objectiveText, {"objective", "gorev", "kill", "counter", "count", "progress"}}});
    if (!progressBarFillImage) progressBarFillImage = endless_ui::FirstNamed<engine::Image>(root, {"fill"});
    // The test buttons are skipped so that one whose name happens to contain a word such as "exit"
    // is not bound as the leave button.
    if (!leaveDungeonButton)
        leaveDungeonButton =
            endless_ui::FirstNamed<engine::Button>(root, {"leave", "exit", "quit", "cikis", "door", "portal"},
                                                   {btnDebugKillPlusOne.Get(), btnDebugCompleteObjective.Get()});
    ShowDeveloperButtons();
}

// The test buttons only in developer builds: a player's build never completes a floor for free.
void EndlessDungeonHUD::ShowDeveloperButtons() {
    const bool shown = showDebugGuiButtons && engine::Application::isDebugBuild;
    // SetActive is called only on a real change, as this runs again with each lookup.
    for (engine::Button* b : {btnDebugKillPlusOne.Get(), btnDebugCompleteObjective.Get()})
        if (b && b->gameObject()->activeSelf() != shown) b->gameObject()->SetActive(shown);
}

// The immediate-mode copies of the test buttons, drawn every frame of a run at the screen's right.
void EndlessDungeonHUD::Update() {
    EndlessDungeonManager* run = Run();
    if (!showDebugGuiButtons || !engine::Application::isDebugBuild || !run || !run->isEndlessRunActive) return;
    engine::GuiStyle style;
    style.fontSize = 13;
    style.bold = true;
    // On a 1920 wide screen x is 1710 and the 195 wide buttons end at 1905, 15 short of the edge.
    // The first spans y 140 to 178 and the second starts at 184, a gap of 6.
    const float x = static_cast<float>(engine::Screen::width()) - 210.f;
    if (engine::DebugGui::Button({x, 140.f, 195.f, 38.f}, kDebugKillLabel, style)) OnDebugKillPlusOneClicked();
    if (engine::DebugGui::Button({x, 184.f, 195.f, 38.f}, kDebugCompleteLabel, style))
        OnDebugCompleteObjectiveClicked();
}

void EndlessDungeonHUD::RegisterListeners() {
    // The listeners hold a Ref and resolve it at the click, so a click does nothing once the
    // handle no longer yields the HUD.
    engine::Ref<EndlessDungeonHUD> self = this;
    auto bind = [&](engine::Button* b, void (EndlessDungeonHUD::*method)()) {
        if (!b) return;
        // Both Start and OnEnable bind. Without clearing first, one click would run its handler
        // twice, for example adding two kills. This also drops listeners that other code put on
        // the button.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, method] {
            if (EndlessDungeonHUD* h = self.Get()) (h->*method)();
        });
    };
    bind(leaveDungeonButton.Get(), &EndlessDungeonHUD::OnLeaveButtonClicked);
    bind(btnDebugKillPlusOne.Get(), &EndlessDungeonHUD::OnDebugKillPlusOneClicked);
    bind(btnDebugCompleteObjective.Get(), &EndlessDungeonHUD::OnDebugCompleteObjectiveClicked);
}

void EndlessDungeonHUD::UpdateShardsDisplay(int shards) {
    SetText(shardsBalanceText.Get(), engine::Format::Thousands(shards));
}

void EndlessDungeonHUD::UpdateFloorDisplay(int floor) {
    SetText(floorText.Get(), std::to_string(floor));
    // The preview needs both floor and multiplier, but the event brings only the floor; the other
    // comes from the run, or is 1 without one.
    UpdateRewardDisplay(floor, Run() ? Run()->currentLootMultiplier : 1.f);
}

void EndlessDungeonHUD::UpdateScoreDisplay(int score) { SetText(scoreText.Get(), engine::Format::Thousands(score)); }

void EndlessDungeonHUD::UpdateMultiplierDisplay(float multiplier) {
    SetText(multiplierText.Get(), engine::Format::Fixed(multiplier, 2) + "x");
    // Passes on the multiplier just received and takes only the floor from the run, with floor 1
    // as the fallback.
    UpdateRewardDisplay(Run() ? Run()->currentFloor : 1, multiplier);
}

// The unnamed third value is the floor's enemy total, kept so the signature fits the progress
// event.
void EndlessDungeonHUD::UpdateObjectiveDisplay(int killed, int required, int) {
    // With required at 0 the bar stays as it was, which avoids a division by zero. The casts keep
    // the fraction: 15 of 20 gives 0.75, while 25 of 20 gives 1.25 and is clamped to 1.
    if (engine::Image* fill = progressBarFillImage.Get(); fill && required > 0)
        fill->SetFillAmount(engine::Mathf::Clamp01(static_cast<float>(killed) / static_cast<float>(required)));
    EndlessDungeonManager* run = Run();
    if (!run) return;
    // Completion outranks the boss label, and that outranks the count, so a beaten boss floor
    // shows as opened.
    SetText(objectiveText.Get(), run->isFloorCompleted ? std::string(kOpened)
                                 : run->isBossFloor()  ? std::string("<color=#FF4500>BOSS!</color>")
                                                       : fmt::format("{}/{}", killed, required));
}

void EndlessDungeonHUD::UpdateRewardDisplay(int floor, float multiplier) {
    const EndlessRewardData r = EndlessRewardManager::CalculateFloorRewards(floor, multiplier);
    SetText(rewardPreviewText.Get(), fmt::format("🎁 Ödül: {} Shard | {} Gem | {}", r.abyssShards, r.gems, r.chestName));
    // Reads the balance afresh, so floor and multiplier changes refresh it too, not just
    // OnShardsChanged.
    UpdateShardsDisplay(EndlessMetaManager::Instance()->AbyssShards());
}

void EndlessDungeonHUD::ToggleHUD(bool active) { HudContainer()->SetActive(active); }

void EndlessDungeonHUD::OnFloorCompletedHandler() {
    // Fills the bar whatever the kill count, as a floor can complete without a last progress
    // update.
    if (engine::Image* fill = progressBarFillImage.Get()) fill->SetFillAmount(1.f);
    SetText(objectiveText.Get(), kOpened);
}

void EndlessDungeonHUD::OnLeaveButtonClicked() {
    // With a popup the run goes on until the player confirms there.
    if (EndlessLeaveConfirmationUI* popup = EndlessLeaveConfirmationUI::Instance.Get()) {
        popup->ShowConfirmation();
        return;
    }
    engine::Log::Warning("[EndlessDungeonHUD] EndlessLeaveConfirmationUI bulunamadı, doğrudan zindandan çıkılıyor.");
    // These names equal the defaults of the popup's _realmSceneName and _realmSpawnPoint. Change
    // them together, or the two ways out lead to different places.
    EndlessLeaveConfirmationUI::LeaveToPortalRoom("Realm1", "PortalSpawnPoint");
}

// Reached from the scene button and from its immediate-mode copy in Update, so both act alike.
void EndlessDungeonHUD::OnDebugKillPlusOneClicked() {
    if (EndlessDungeonManager* run = Run()) run->DebugAddKill();
}

void EndlessDungeonHUD::OnDebugCompleteObjectiveClicked() {
    if (EndlessDungeonManager* run = Run()) run->DebugCompleteObjective();
}
