/*
 * Shows the state of DailyRewardManager and turns a click into a claim. UpdateUI redraws
 * everything from the manager at Start, when the panel opens and on both manager events, while
 * Update only rewrites the countdown. A click checks that the claim is open and payable, flies the
 * spawned icons to the inventory button and calls ClaimReward when the last one lands; the claimed
 * event then leads back to UpdateUI, which rebuilds the icons. Opening the panel stops game time,
 * so the flight has to run apart from it.
 */
#include "game/progression/DailyRewardUI.h"

#include <memory>

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Inventory/LootManager.h"
#include "game/Inventory/SpecialOfferRewardUIItem.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(DailyRewardUI) {
    t.Field("rewardPanel", &DailyRewardUI::rewardPanel)
        .Field("claimButton", &DailyRewardUI::claimButton)
        .Field("closeButton", &DailyRewardUI::closeButton)
        .Field("notificationDot", &DailyRewardUI::notificationDot)
        .Field("notificationText", &DailyRewardUI::notificationText)
        .Field("statusText", &DailyRewardUI::statusText)
        .Field("RewardContainer", &DailyRewardUI::RewardContainer)
        .Field("RewardItemPrefab", &DailyRewardUI::RewardItemPrefab)
        .Field("GoldIcon", &DailyRewardUI::GoldIcon)
        .Field("HealPotionIcon", &DailyRewardUI::HealPotionIcon)
        .Field("ManaPotionIcon", &DailyRewardUI::ManaPotionIcon)
        .Field("DefaultItemIcon", &DailyRewardUI::DefaultItemIcon)
        .Method("ShowPanel", &DailyRewardUI::ShowPanel)
        .Method("HidePanel", &DailyRewardUI::HidePanel)
        .Method("OnClaimButtonClicked", &DailyRewardUI::OnClaimButtonClicked)
        .Method("UpdateUI", &DailyRewardUI::UpdateUI);
}

namespace {
// A result equal to the key is taken to mean that no text exists for it, and the English fallback
// is used.
std::string LocalizedOr(const char* key, const char* fallback) {
    std::string s = VyLocalization::Get(key);
    return s == key ? std::string(fallback) : s;
}
void ButtonSound(int clip) {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(clip);
}
}  // namespace

void DailyRewardUI::Start() {
    if (DailyRewardManager* m = DailyRewardManager::Instance.Get()) {
        // Remembers the manager that got the subscriptions, so OnDestroy removes them from that
        // same one even if Instance has changed by then.
        _manager = m;
        m->OnRewardClaimed.Add(this, &DailyRewardUI::HandleRewardClaimed);
        m->OnRewardAvailable.Add(this, &DailyRewardUI::HandleRewardAvailable);
    }
    if (engine::Button* b = claimButton.Get()) b->onClick.AddListener([this] { OnClaimButtonClicked(); }, this);
    if (engine::Button* b = closeButton.Get()) b->onClick.AddListener([this] { HidePanel(); }, this);
    // Draws the state now, because the manager may have raised OnRewardAvailable in its own Start
    // before this component subscribed.
    UpdateUI();
}

void DailyRewardUI::OnDestroy() {
    if (DailyRewardManager* m = _manager.Get()) {
        m->OnRewardClaimed.Remove(this);
        m->OnRewardAvailable.Remove(this);
    }
}

void DailyRewardUI::ShowPanel() {
    engine::Object* panel = rewardPanel.Get();
    if (!panel) return;
    ButtonSound(0);
    panel->SetActive(true);
    // The pause lasts until HidePanel, which sets the scale to 1 and not to whatever it was
    // before. Without a panel both methods return before touching it.
    engine::Time::timeScale = 0.f;
    UpdateUI();
}

void DailyRewardUI::HidePanel() {
    engine::Object* panel = rewardPanel.Get();
    if (!panel) return;
    ButtonSound(1);
    panel->SetActive(false);
    engine::Time::timeScale = 1.f;
}

// The claim has already moved the stored index on when this line is shown: after the first claim
// it is 1 and reads as a streak of 1.
std::string DailyRewardUI::ClaimedLine(int day) const {
    return engine::Format::Indexed(LocalizedOr("UI_DailyRewardClaimed_Streak",
                                               "You've claimed today's reward. Come back tomorrow! (Streak: {0} Days)"),
                                   {std::to_string(day)});
}

void DailyRewardUI::UpdateUI() {
    DailyRewardManager* m = DailyRewardManager::Instance.Get();
    if (!m) return;
    const bool open = m->CanClaimReward();
    const int day = m->GetCurrentDay();
    if (engine::Object* o = notificationDot.Get()) o->SetActive(open);
    if (engine::Object* o = notificationText.Get()) o->SetActive(open);
    if (engine::Button* b = claimButton.Get()) b->interactable = open;
    // The ready text counts from 1, so index 2 shows as Day 3; the claimed text takes the index as
    // it is.
    if (engine::Text* status = statusText.Get())
        status->text =
            open ? engine::Format::Indexed(LocalizedOr("UI_DailyRewardReady_Day", "Daily Reward Ready! (Day {0})"),
                                           {std::to_string(day + 1)})
                 : ClaimedLine(day);
    // Once a claim is recorded the index stands at the next entry, so the icons then preview the
    // coming reward.
    SpawnRewardIcons(m->GetRewardForDay(day));
}

void DailyRewardUI::Update() {
    engine::Object* panel = rewardPanel.Get();
    DailyRewardManager* m = DailyRewardManager::Instance.Get();
    engine::Text* status = statusText.Get();
    if (!panel || !panel->activeInHierarchy() || !m || !status || m->CanClaimReward()) return;
    // Ticks become whole seconds, rounded down, and then two-digit parts. For 3725 seconds, 3725 /
    // 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5, shown as 01:02:05.
    const int64_t left = m->TimeUntilNextReward() / engine::DateTime::TicksPerSecond;
    const auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string text = ClaimedLine(m->GetCurrentDay()) + "\n" + LocalizedOr("UI_TimeLeft", "Time Left:") + " " +
                       two(left / 3600 % 24) + ":" + two(left / 60 % 60) + ":" + two(left % 60);
    // The line is built every frame but assigned only when it differs, about once a second.
    if (status->text != text) status->text = std::move(text);
}

// Empties the container and fills it anew with one icon per kind, the amount shown on it. The
// amount and definition tests match those in GiveReward, so an entry that payment passes over gets
// no icon. A null reward leaves the container empty.
void DailyRewardUI::SpawnRewardIcons(const DailyRewardConfig::DailyReward* reward) {
    engine::Object* container = RewardContainer.Get();
    if (!container || !RewardItemPrefab.valid()) return;
    // Going from the last child to the first keeps the remaining indices valid even if a destroyed
    // child leaves the list at once.
    for (int i = container->transform().childCount() - 1; i >= 0; --i)
        engine::Destroy(container->transform().GetChild(i)->gameObject());
    if (!reward) return;
    // SpawnSingleRewardItem compares these three names to choose a description, so a name has to
    // change in both places.
    if (reward->goldAmount > 0) SpawnSingleRewardItem(GoldIcon, reward->goldAmount, "Gold", nullptr);
    if (reward->healthPotionAmount > 0)
        SpawnSingleRewardItem(HealPotionIcon, reward->healthPotionAmount, "Health Potion", nullptr);
    if (reward->manaPotionAmount > 0)
        SpawnSingleRewardItem(ManaPotionIcon, reward->manaPotionAmount, "Mana Potion", nullptr);
    for (const DailyRewardConfig::ItemReward& entry : reward->items) {
        if (!entry.itemDefinition || entry.amount <= 0) continue;
        const ItemInfoPtr& info = entry.itemDefinition;
        SpawnSingleRewardItem(info->icon.empty() ? DefaultItemIcon : info->icon, entry.amount, info->name, info);
    }
}

void DailyRewardUI::SpawnSingleRewardItem(const std::string& icon, int amount, const std::string& itemName,
                                          const ItemInfoPtr& baseInfo) {
    engine::Object* container = RewardContainer.Get();
    if (!container) return;
    engine::Object* copy = engine::Instantiate(RewardItemPrefab, &container->transform());
    if (!copy) return;
    copy->SetActive(true);
    auto* widget = copy->GetComponent<SpecialOfferRewardUIItem>();
    if (!widget) return;
    ItemInfoPtr info = baseInfo;
    if (!info) {
        // A definition for the details view only; it never enters the inventory.
        auto shown = std::make_shared<ItemInfo>();
        shown->name = itemName;
        shown->itemName = itemName;
        shown->icon = icon;
        shown->rarity = ItemRarity::Common;
        if (itemName == "Gold") shown->description = "Currency used to buy items and upgrades.";
        if (itemName == "Health Potion") shown->description = "Restores health when used.";
        if (itemName == "Mana Potion") shown->description = "Restores mana when used.";
        info = std::move(shown);
    }
    widget->Setup(icon, amount, info, &transform());
}

void DailyRewardUI::OnClaimButtonClicked() {
    DailyRewardManager* m = DailyRewardManager::Instance.Get();
    // ClaimReward makes the same check, but only after the flight; testing here keeps a closed
    // claim from starting one.
    if (!m || !m->CanClaimReward()) return;
    // A claim that could not pay a part of itself stays open rather than flying icons for nothing.
    if (!m->CanPayReward(m->ClaimIndex())) {
        engine::Log::Warning("[DailyReward] The reward cannot be paid here; the claim stays open.");
        return;
    }
    ButtonSound(1);
    // Blocks a second click during the flight. The UpdateUI that follows the claim sets the button
    // from the manager again.
    if (engine::Button* b = claimButton.Get()) b->interactable = false;
    // The manager is looked up again on landing, since it may be gone by then. ClaimReward repeats
    // its own open check, so a claim made in the meantime is not paid twice.
    AnimateClaimedRewards([] {
        if (DailyRewardManager* manager = DailyRewardManager::Instance.Get()) manager->ClaimReward();
    });
}

void DailyRewardUI::AnimateClaimedRewards(std::function<void()> onComplete) {
    engine::Object* container = RewardContainer.Get();
    GameManager* hub = GameManager::Instance.Get();
    InterfaceRealm* hud = hub ? hub->interfaceRealm.Get() : nullptr;
    engine::Object* target = hud ? hud->InventoryButtonTarget.Get() : nullptr;
    engine::Object* panel = rewardPanel.Get();
    // With no icons to fly, or nowhere to fly them, the claim goes ahead at once without the
    // animation.
    if (!container || container->transform().childCount() == 0 || !target || !panel) {
        onComplete();
        return;
    }
    // Collected before the flight starts, because SetParent below takes each icon out of the
    // container and would shift the indices of the rest.
    std::vector<engine::Object*> icons;
    for (int i = 0; i < container->transform().childCount(); ++i)
        icons.push_back(container->transform().GetChild(i)->gameObject());
    const int count = static_cast<int>(icons.size());
    _landed = 0;
    // Every icon's tween gets its own copy of the landing callback; the shared pointer gives them
    // all the same onComplete, which only the last landing calls.
    auto done = std::make_shared<std::function<void()>>(std::move(onComplete));
    engine::Ref<DailyRewardUI> self(this);
    for (engine::Object* icon : icons) {
        engine::Transform& t = icon->transform();
        t.SetParent(&panel->transform(), true);
        // With the icon now under the panel, start, end and control point are all in the panel's
        // local space. The control point lies halfway, with x shifted at random by up to 100:
        // flying from x 0 to 400 puts it between 100 and 300, so the icons fan out.
        const engine::Vector3 s = t.localPosition();
        const engine::Vector3 e = panel->transform().InverseTransformPoint(target->transform().position());
        const engine::Vector3 control((s.x + e.x) / 2.f + engine::Random::Range(-100.f, 100.f), (s.y + e.y) / 2.f,
                                      (s.z + e.z) / 2.f);
        engine::Ref<engine::Object> iconRef(icon);
        // ShowPanel holds the time scale at 0, so both tweens need SetUpdate(true); tied to game
        // time they would stand still and the claim would never be reached.
        engine::Tweens::LocalPath(t, {control, e}, 0.6f, engine::PathType::CatmullRom, 10)
            .SetEase(engine::Ease::InQuad)
            .SetUpdate(true)
            .SetLink(icon)
            .OnComplete([self, iconRef, count, done] {
                if (engine::Object* o = iconRef.Get()) engine::Destroy(o);
                // If this component is gone when the icon lands, the flight ends here without a
                // claim, and the claim stays open.
                DailyRewardUI* ui = self.Get();
                // With three icons, the first two landings return here and the third goes on to
                // the bounce and the claim. This relies on _landed being set to 0 before each
                // flight.
                if (!ui || ++ui->_landed != count) return;
                GameManager* g = GameManager::Instance.Get();
                InterfaceRealm* h = g ? g->interfaceRealm.Get() : nullptr;
                if (h && h->InventoryNotificationIndicator && g->lootManager)
                    g->lootManager->PlayInventoryBounceEffect(h->InventoryNotificationIndicator.Get());
                (*done)();
            });
        // Takes the same 0.6 seconds as the path, so the icon shrinks to nothing just as it
        // arrives.
        engine::Tweens::Scale(t, 0.f, 0.6f).SetEase(engine::Ease::InBack).SetUpdate(true).SetLink(icon);
    }
}
