/*
 * Counts deaths and wins and answers a losing streak with advice, a lower difficulty multiplier
 * and short notices. Awake loads the counts; OnPlayerDeath and OnCombatWon change them and save at
 * once. The shared trigger is consecutiveDeaths, set back to 0 by a win, a lowering, a reset or
 * the first help option. The help panel stops game time while open, and SelectHelpOption ends in
 * CloseHelpPanel, which starts it again. The counts live in ProgressStore, the multiplier and the
 * difficulty setting in PlainStore. Apart from the deaths, a repeating check keeps a moving
 * average of the hero's health.
 */
#include "game/combat/AdaptiveDifficultyManager.h"

#include <algorithm>
#include <fmt/format.h>
#include <numeric>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/Stores.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/combat/CombatHooks.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/AnalyticsManager.h"
#include "game/shell/GameManager.h"

ENGINE_REGISTER(AdaptiveDifficultyManager) {
    t.Field("deathThresholdForHelp", &AdaptiveDifficultyManager::deathThresholdForHelp)
        .Field("deathThresholdForAutoAdjust", &AdaptiveDifficultyManager::deathThresholdForAutoAdjust)
        .Field("lowHealthThreshold", &AdaptiveDifficultyManager::lowHealthThreshold)
        .Field("rapidDeathThreshold", &AdaptiveDifficultyManager::rapidDeathThreshold)
        .Field("autoAdjustEnabled", &AdaptiveDifficultyManager::autoAdjustEnabled)
        .Field("damageReductionMultiplier", &AdaptiveDifficultyManager::damageReductionMultiplier)
        .Field("minDifficultyMultiplier", &AdaptiveDifficultyManager::minDifficultyMultiplier)
        .Field("helpPanel", &AdaptiveDifficultyManager::helpPanel)
        .Field("helpTitleText", &AdaptiveDifficultyManager::helpTitleText)
        .Field("helpDescriptionText", &AdaptiveDifficultyManager::helpDescriptionText)
        .Field("helpOptionButtons", &AdaptiveDifficultyManager::helpOptionButtons)
        .Field("helpOptionTexts", &AdaptiveDifficultyManager::helpOptionTexts)
        .Field("difficultyNotification", &AdaptiveDifficultyManager::difficultyNotification)
        .Field("difficultyNotificationText", &AdaptiveDifficultyManager::difficultyNotificationText)
        .Field("statsText", &AdaptiveDifficultyManager::statsText)
        .Field("showDebugStats", &AdaptiveDifficultyManager::showDebugStats)
        .Method("OnPlayerDeath", &AdaptiveDifficultyManager::OnPlayerDeath)
        .Method("ResetDifficultyMultiplier", &AdaptiveDifficultyManager::ResetDifficultyMultiplier)
        .Method("OnCombatWon", &AdaptiveDifficultyManager::OnCombatWon)
        .Method("SelectHelpOption", &AdaptiveDifficultyManager::SelectHelpOption)
        .Method("CheckPlayerHealth", &AdaptiveDifficultyManager::CheckPlayerHealth);
}

namespace {
constexpr const char* kConsecutive = "AdaptiveDifficulty_ConsecutiveDeaths";
constexpr const char* kTotal = "AdaptiveDifficulty_TotalDeaths";
constexpr const char* kWon = "AdaptiveDifficulty_CombatsWon";
constexpr const char* kLost = "AdaptiveDifficulty_CombatsLost";
constexpr const char* kLastDeath = "AdaptiveDifficulty_LastDeathTime";
// Kept in PlainStore, unlike the five keys above, which go to ProgressStore, so saving one store
// does not write the other.
constexpr const char* kMultiplier = "AdaptiveDifficultyMultiplier";

// The position of a label is the index its button passes to SelectHelpOption, so the order here
// must match the cases there. The last one, index 4, has no case and just closes the panel.
const char* const kOptionLabels[] = {"Zorluk seviyesini düşür", "Daha fazla can iksiri al", "Ekipmanlarını geliştir",
                                     "Yan görevler yaparak level atla", "Hayır, devam edeceğim!"};

// The game time of the last death in this run of the application. Game time starts again with
// every run, so a time stored by another run says nothing about how fast this one's deaths come.
struct RunDeaths {
    // Tells "no death yet" apart from a death at time 0.
    bool any = false;
    double time = 0.0;
};
// The record is static, so it does not depend on one component's lifetime. The hook that clears it
// on a runtime reset is added on the first call only; without the flag each call would add
// another.
RunDeaths& ThisRun() {
    static RunDeaths deaths;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        engine::Runtime::onBeforeReset.Add([] { deaths = {}; });
    }
    return deaths;
}

// Moves the panel to its parent's origin as well as activating it, so one parked elsewhere comes
// into view. Null is accepted and ignored.
void ShowPanel(engine::Object* panel) {
    if (!panel) return;
    panel->SetActive(true);
    panel->transform().SetLocalPosition(engine::Vec3::zero);
}
}  // namespace

void AdaptiveDifficultyManager::Awake() {
    // A component that does not get the Instance slot leaves here, with no counts loaded and no
    // panels hidden.
    if (!engine::ClaimInstance(Instance, this)) return;
    consecutiveDeaths = engine::ProgressStore::GetInt(kConsecutive, 0);
    totalDeaths = engine::ProgressStore::GetInt(kTotal, 0);
    combatsWon = engine::ProgressStore::GetInt(kWon, 0);
    combatsLost = engine::ProgressStore::GetInt(kLost, 0);
    lastDeathTime = engine::ProgressStore::GetFloat(kLastDeath, 0.f);
    // Called for its side effect: the reset hook is in place before the first death.
    ThisRun();
    // Both groups start inactive and transparent, ready for the fades that show them. Either may
    // be unassigned.
    for (engine::CanvasGroup* g : {helpPanel.Get(), difficultyNotification.Get()})
        if (g) {
            g->alpha = 0.f;
            g->gameObject()->SetActive(false);
        }
}

void AdaptiveDifficultyManager::OnDestroy() { engine::ReleaseInstance(Instance, this); }

void AdaptiveDifficultyManager::Start() {
    // Looked up once. If the hub or the hero is not there yet, oyuncuUI is left empty and
    // CheckPlayerHealth returns without sampling.
    if (GameManager* hub = GameManager::Instance.Get())
        if (engine::Object* player = hub->oyuncu.Get()) oyuncuUI = player->GetComponent<OyuncuUI>();
    InvokeRepeating("CheckPlayerHealth", 5.f, 5.f);
}

void AdaptiveDifficultyManager::SaveStatistics() {
    engine::ProgressStore::SetInt(kConsecutive, consecutiveDeaths);
    engine::ProgressStore::SetInt(kTotal, totalDeaths);
    engine::ProgressStore::SetInt(kWon, combatsWon);
    engine::ProgressStore::SetInt(kLost, combatsLost);
    engine::ProgressStore::SetFloat(kLastDeath, lastDeathTime);
    engine::ProgressStore::Save();
}

// Updates and saves the counts first, then decides on the responses, so the statistics are stored
// whichever of them follow. Each death also counts as a lost combat.
void AdaptiveDifficultyManager::OnPlayerDeath() {
    ++consecutiveDeaths;
    ++totalDeaths;
    double now = engine::Time::time;
    RunDeaths& run = ThisRun();
    // Must be worked out before run.time is overwritten below. With a threshold of 60, deaths at
    // 100 s and 145 s are 45 s apart and rapid; at 100 s and 160 s they are not, as the comparison
    // is strict.
    bool rapid = run.any && now - run.time < static_cast<double>(rapidDeathThreshold);
    run.any = true;
    run.time = now;
    lastDeathTime = static_cast<float>(now);
    engine::Log::Info(fmt::format("[AdaptiveDifficulty] Player died. Consecutive: {}, Total: {}, Rapid: {}",
                                  consecutiveDeaths, totalDeaths, rapid ? "True" : "False"));
    ++combatsLost;
    SaveStatistics();
    // Has to come before LowerMultiplier, which zeroes the streak: the panel's text prints
    // consecutiveDeaths.
    if (consecutiveDeaths >= deathThresholdForHelp) ShowHelpPanel();
    // Lowering restarts the count, so with a threshold of 5 the next step needs five more deaths
    // without a win.
    if (autoAdjustEnabled && consecutiveDeaths >= deathThresholdForAutoAdjust) LowerMultiplier();
    // A win between two quick deaths puts the streak back to 1 on the second, and then no notice
    // appears.
    if (rapid && consecutiveDeaths > 1)
        ShowNotification("Çok hızlı ölüyorsun! Daha dikkatli ol veya zorluk seviyesini düşür.", 4.f);
}

float AdaptiveDifficultyManager::GetCurrentDifficultyMultiplier() {
    // The neutral value 1 doubles as "not loaded yet": a stored 0.9 is fetched on the first call
    // and then served from the field, while a stored 1 is simply read again each time.
    if (currentDifficultyMultiplier == 1.f)
        currentDifficultyMultiplier = engine::PlainStore::GetFloat(kMultiplier, 1.f);
    return currentDifficultyMultiplier;
}

// Keeps the field and the stored value equal and within minDifficultyMultiplier to 2; with a
// minimum of 0.5, 3 becomes 2 and 0.2 becomes 0.5. The minimum must not exceed 2, since std::clamp
// needs ordered bounds.
void AdaptiveDifficultyManager::SetDifficultyMultiplier(float multiplier) {
    currentDifficultyMultiplier = std::clamp(multiplier, minDifficultyMultiplier, 2.f);
    engine::PlainStore::SetFloat(kMultiplier, currentDifficultyMultiplier);
    engine::PlainStore::Save();
}

void AdaptiveDifficultyManager::LowerMultiplier() {
    // Starts from the getter, not the field, so a value stored by an earlier run is lowered
    // further instead of being replaced. With 0.9 and a floor of 0.5 the steps go 1, 0.9, 0.81 and
    // so on to about 0.53; the seventh would give 0.48 and is held at 0.5.
    float lowered = std::max(GetCurrentDifficultyMultiplier() * damageReductionMultiplier, minDifficultyMultiplier);
    currentDifficultyMultiplier = lowered;
    engine::PlainStore::SetFloat(kMultiplier, lowered);
    engine::PlainStore::Save();
    engine::Log::Info("[AdaptiveDifficulty] Auto-adjusted difficulty. New multiplier: " +
                      engine::Format::Fixed(lowered, 2) + " (Reduced by " +
                      engine::Format::Fixed((1.f - damageReductionMultiplier) * 100.f, 0) + "%)");
    consecutiveDeaths = 0;
    SaveStatistics();
}

// Undoes the automatic lowering and clears the streak, but leaves the total deaths, the win counts
// and the player's own difficulty setting alone.
void AdaptiveDifficultyManager::ResetDifficultyMultiplier() {
    currentDifficultyMultiplier = 1.f;
    engine::PlainStore::SetFloat(kMultiplier, 1.f);
    engine::PlainStore::Save();
    consecutiveDeaths = 0;
    SaveStatistics();
    ShowNotification("Zorluk seviyesi varsayılan değere döndürüldü", 3.f);
}

void AdaptiveDifficultyManager::OnCombatWon() {
    consecutiveDeaths = 0;
    // Raised before the log line, so the printed win rate includes this win.
    ++combatsWon;
    engine::Log::Info("[AdaptiveDifficulty] Combat won! Consecutive deaths reset. Win rate: " +
                      engine::Format::Fixed(GetWinRate(), 1) + "%");
    SaveStatistics();
}

float AdaptiveDifficultyManager::GetWinRate() const {
    int all = combatsWon + combatsLost;
    // No combats at all reads as 100 %, which also avoids dividing by zero. Three wins and one
    // loss give 75.
    return all == 0 ? 100.f : static_cast<float>(combatsWon) / static_cast<float>(all) * 100.f;
}

// ---------------------------------------------------------------- help panel

void AdaptiveDifficultyManager::ShowHelpPanel() {
    // Another death while the panel is open, or still fading out, must not restart its tweens or
    // rewrite its text.
    if (isShowingHelp) return;
    engine::CanvasGroup* panel = helpPanel.Get();
    if (!panel) {
        engine::Log::Warning(fmt::format(
            "[AdaptiveDifficulty] Yardım paneli açılacaktı ama UI atanmamış! Consecutive Deaths: {}", consecutiveDeaths));
        // Leaves before the pause below: with no panel there would be no button to resume the
        // game.
        return;
    }
    isShowingHelp = true;
    if (engine::Text* t = helpTitleText.Get()) t->text = "Zorlanıyor musun?";
    if (engine::Text* t = helpDescriptionText.Get())
        t->text = fmt::format("Son {} savaşta öldün.\n\n", consecutiveDeaths) + "Sana yardımcı olabilecek bazı öneriler:";
    if (!helpOptionButtons.empty() && !helpOptionTexts.empty()) {
        // Five is the length of kOptionLabels; further buttons are left as they are.
        size_t n = std::min<size_t>(helpOptionButtons.size(), 5);
        for (size_t i = 0; i < n; ++i) {
            if (i < helpOptionTexts.size())
                if (engine::Text* label = helpOptionTexts[i].Get()) label->text = kOptionLabels[i];
            engine::Button* b = helpOptionButtons[i].Get();
            if (!b) continue;
            // The handlers are attached again on every opening, so the old ones go first; a
            // leftover would run the option twice for one click.
            b->onClick.calls.clear();
            b->onClick.RemoveAllListeners();
            int index = static_cast<int>(i);
            // The index is captured by value, giving each button its own number after the loop has
            // moved on.
            b->onClick.AddListener([this, index] { SelectHelpOption(index); }, this);
        }
    }
    engine::Object* o = panel->gameObject();
    o->SetActive(true);
    panel->alpha = 0.f;
    o->transform().SetLocalScale(engine::Vector3(0.8f));
    // Both tweens have to play while timeScale is 0, set just below, hence SetUpdate(true).
    engine::UiTweens::Fade(*panel, 1.f, 0.3f).SetUpdate(true);
    engine::Tweens::Scale(o->transform(), 1.f, 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
    engine::Time::timeScale = 0.f;
}

// Every choice, including an unknown index, ends in CloseHelpPanel, so the game cannot stay paused
// because a HUD panel was not found.
void AdaptiveDifficultyManager::SelectHelpOption(int index) {
    switch (index) {
        case 0: {
            // This is the player's own setting, separate from the multiplier. It goes down one
            // step, for instance 2 to 1, and stops at 0; the streak is cleared in both cases.
            int difficulty = engine::PlainStore::GetInt("OyunZorlugu", 0);
            if (difficulty > 0) {
                engine::PlainStore::SetInt("OyunZorlugu", difficulty - 1);
                engine::PlainStore::Save();
                ShowNotification("Zorluk seviyesi düşürüldü! Değişiklik bir sonraki savaşta geçerli olacak.", 4.f);
            } else {
                ShowNotification("Zorluk seviyesi zaten en düşük seviyede.", 3.f);
            }
            consecutiveDeaths = 0;
            SaveStatistics();
            break;
        }
        case 1:
            // The notice and the analytics event depend on the panel being found, so neither
            // speaks of a store that did not open.
            if (engine::Object* store = combat_hooks::HudPanel("BuyuluMarketPanel")) {
                AnalyticsManager::LogEvent("magic_store_opened");
                ShowPanel(store);
                ShowNotification("Mağazadan can iksiri satın alabilirsin!", 3.f);
            }
            break;
        case 2:
            if (engine::Object* equipment = combat_hooks::HudPanel("EquipmentPanel")) {
                ShowPanel(equipment);
                ShowPanel(combat_hooks::HudPanel("GenelMenuPanel"));
                ShowNotification("Ekipman menüsünden zırhlarını ve silahlarını geliştirebilirsin!", 3.f);
            }
            break;
        case 3:
            if (engine::Object* journal = combat_hooks::HudPanel("GorevGunlukPaneli")) {
                ShowPanel(journal);
                ShowNotification("Yan görevler yaparak XP kazanabilir ve level atlayabilirsin!", 3.f);
            }
            break;
        default:
            break;
    }
    CloseHelpPanel();
}

// Time and isShowingHelp are restored when the 0.3 s shrink completes, not when the button is
// pressed.
void AdaptiveDifficultyManager::CloseHelpPanel() {
    engine::CanvasGroup* panel = helpPanel.Get();
    if (!panel) {
        isShowingHelp = false;
        engine::Time::timeScale = 1.f;
        return;
    }
    // The panel may be destroyed before the tween completes, so the callback looks it up again
    // through this reference; the flag and the time scale are restored either way.
    engine::Ref<engine::CanvasGroup> ref(panel);
    engine::UiTweens::Fade(*panel, 0.f, 0.3f).SetUpdate(true);
    engine::Tweens::Scale(panel->transform(), 0.8f, 0.3f).SetUpdate(true).OnComplete([this, ref] {
        if (engine::CanvasGroup* p = ref.Get()) p->gameObject()->SetActive(false);
        isShowingHelp = false;
        engine::Time::timeScale = 1.f;
    });
}

// ---------------------------------------------------------------- health check and notices

void AdaptiveDifficultyManager::CheckPlayerHealth() {
    OyuncuUI* stats = oyuncuUI.Get();
    if (!stats) return;
    // A maximum of 0 gives a sample of 0 instead of a division by zero.
    float sample = stats->OyuncuAzamiCani > 0.f ? stats->OyuncuCani / stats->OyuncuAzamiCani * 100.f : 0.f;
    recentHealthPercentages.push_back(sample);
    // Ten samples taken every 5 s cover a little under a minute. Nine at 20 % and one at 100 %
    // average 28, which is below a threshold of 30, so one potion does not silence the reminder.
    if (recentHealthPercentages.size() > 10) recentHealthPercentages.erase(recentHealthPercentages.begin());
    averageHealthPercentage = std::accumulate(recentHealthPercentages.begin(), recentHealthPercentages.end(), 0.f) /
                              static_cast<float>(recentHealthPercentages.size());
    if (averageHealthPercentage < lowHealthThreshold && !isShowingHelp)
        ShowNotification("Canın sürekli düşük! Can iksiri kullanmayı unutma!", 3.f);
}

void AdaptiveDifficultyManager::ShowNotification(const std::string& message, float duration) {
    engine::CanvasGroup* notice = difficultyNotification.Get();
    if (!notice) return;
    // The latest message wins. The earlier routine must stop, or its closing steps would hide the
    // new text too soon; its running fade is killed for the same reason.
    if (notification_) StopCoroutine(notification_);
    engine::Tweens::Kill(notice);
    notice->gameObject()->SetActive(true);
    if (engine::Text* t = difficultyNotificationText.Get()) t->text = message;
    notice->alpha = 0.f;
    notification_ = StartCoroutine(NotificationRoutine(duration));
}

engine::Routine AdaptiveDifficultyManager::NotificationRoutine(float duration) {
    engine::Ref<engine::CanvasGroup> notice(difficultyNotification.Get());
    if (!notice) co_return;
    engine::UiTweens::Fade(*notice, 1.f, 0.3f).SetUpdate(true);
    // Waits in real time because a notice can appear while the help panel holds the game still.
    // The extra 0.3 s covers the fade in: a duration of 4 gives 4 s at full opacity and 4.6 s in
    // all.
    co_await engine::WaitForSecondsRealtime(0.3f + duration);
    // Checked again after the wait, as the object may have been destroyed meanwhile.
    if (!notice) co_return;
    engine::UiTweens::Fade(*notice, 0.f, 0.3f).SetUpdate(true);
    co_await engine::WaitForSecondsRealtime(0.3f);
    if (engine::CanvasGroup* n = notice.Get()) n->gameObject()->SetActive(false);
}

// Rebuilds the debug text every frame while showDebugStats is on; otherwise it costs one test.
void AdaptiveDifficultyManager::Update() {
    if (!showDebugStats) return;
    engine::Text* t = statsText.Get();
    if (!t) return;
    t->text = "=== ADAPTIVE DIFFICULTY STATS ===\n" + fmt::format("Consecutive Deaths: {}\n", consecutiveDeaths) +
              fmt::format("Total Deaths: {}\n", totalDeaths) +
              "Win Rate: " + engine::Format::Fixed(GetWinRate(), 1) + "%\n" +
              "Avg Health: " + engine::Format::Fixed(averageHealthPercentage, 1) + "%\n" +
              "Difficulty Multiplier: " + engine::Format::Fixed(currentDifficultyMultiplier, 2) + "x\n" +
              fmt::format("Game Difficulty: {}", engine::PlainStore::GetInt("OyunZorlugu", 0));
}
