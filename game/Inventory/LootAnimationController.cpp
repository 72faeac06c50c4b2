/*
 * Animates loot in two phases over one shared list, activeLootItems. ShowLoot clears the old rows
 * and starts RevealRoutine, which builds a row per item, flies the rows one after another from the
 * start point to their slots and adds each item to the inventory on the way. AnimateLootCollection
 * then sends the same rows to the inventory button and destroys them, so it has rows to move only
 * after a reveal. Both phases count finished rows in a shared counter, and the last one leads to
 * the caller's callback.
 */
#include "game/Inventory/LootAnimationController.h"

#include <memory>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/LootItemUI.h"
#include "game/Inventory/UILootTrail.h"
#include "game/Inventory/LootManager.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"

ENGINE_REGISTER(LootAnimationController) {
    t.Field("lootStartPoint", &LootAnimationController::lootStartPoint)
        .Field("lootContainer", &LootAnimationController::lootContainer)
        .Field("lootLayoutParent", &LootAnimationController::lootLayoutParent)
        .Field("lootItemPrefab", &LootAnimationController::lootItemPrefab)
        .Field("delayBetweenItems", &LootAnimationController::delayBetweenItems)
        .Field("inventoryButtonUI", &LootAnimationController::inventoryButtonUI);
}

namespace {
void Click() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

// The row's layout group, when it has one.
engine::LayoutGroup* LayoutOf(engine::Object* row) { return row ? row->GetComponent<engine::LayoutGroup>() : nullptr; }

// A curved flight: through the midpoint, pushed sideways at random.
std::vector<engine::Vector3> Arc(const engine::Vector3& from, const engine::Vector3& to) {
    engine::Vector3 mid = (to + from) * 0.5f;
    mid.x += engine::Random::Range(-100.f, 100.f);
    return {mid, to};
}
}  // namespace

// Stops tweens on the rows' transforms when the controller goes; the rows themselves are not
// destroyed here.
void LootAnimationController::OnDestroy() {
    for (auto& entry : activeLootItems)
        if (engine::Object* o = entry.Get()) engine::Tweens::Kill(&o->transform());
}

void LootAnimationController::SetContainerActive(bool active) {
    if (engine::Object* panel = lootContainer.Get()) panel->SetActive(active);
}

void LootAnimationController::ClearLoot() {
    for (auto& entry : activeLootItems) engine::Destroy(entry.Get());
    activeLootItems.clear();
}

void LootAnimationController::ShowLoot(std::vector<ItemInfoPtr> items, std::function<void()> onComplete) {
    // Remembered until AnimateLootCollection, where a haul of nothing but coins skips the
    // inventory bounce. Null items do not count as non-coin.
    _hasNonCoinItem = false;
    for (const ItemInfoPtr& item : items)
        if (item && item->itemType != ItemInfo::ItemType::Coin) _hasNonCoinItem = true;
    ClearLoot();
    // Overwrites the registered field on every reveal, so a value set in content has no effect
    // here.
    delayBetweenItems = 0.35f;
    StartCoroutine(RevealRoutine(std::move(items), std::move(onComplete)));
}

// The parameters are taken by value because the coroutine suspends between rows, and references to
// the caller's arguments could dangle by then.
engine::Routine LootAnimationController::RevealRoutine(std::vector<ItemInfoPtr> items,
                                                       std::function<void()> onComplete) {
    engine::Object* row = lootLayoutParent.Get() ? lootLayoutParent.Get() : lootContainer.Get();
    engine::LayoutGroup* layout = LayoutOf(row);
    // The layout must be on while the slots are measured, as an earlier reveal left it off.
    if (layout) layout->SetEnabled(true);

    struct Entry {
        engine::Ref<engine::Object> object;
        ItemInfoPtr item;
        engine::Vector3 targetScale{1.f};
        engine::Vector3 targetPosition{0.f};
    };
    std::vector<Entry> entries;
    for (const ItemInfoPtr& item : items) {
        engine::Object* o = row ? engine::Instantiate(lootItemPrefab, &row->transform()) : nullptr;
        Entry e{o, item};
        if (o) {
            activeLootItems.emplace_back(o);
            if (auto* ui = o->GetComponent<LootItemUI>()) {
                if (engine::Image* icon = ui->iconImage.Get(); icon && item) icon->sprite = item->icon;
                if (engine::Text* name = ui->nameText.Get()) {
                    name->text = item ? VyLocalization::Get(item->itemName) : std::string();
                    // The label is active but transparent, so it stays unseen until the row has
                    // landed.
                    name->color.a = 0.f;
                    name->gameObject()->SetActive(true);
                }
                if (item) ui->SetRarityColor(item->rarity);
            }
            e.targetScale = o->transform().localScale();
        }
        // An entry is kept even when no object was made, so n equals the item count and the
        // completion counter can reach it.
        entries.push_back(e);
    }
    const int n = static_cast<int>(entries.size());
    // A layout group normally positions its children later, so the rebuild is forced now to make
    // the slot positions readable below.
    if (layout) {
        if (auto* rect = row->GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    } else {
        // Without a layout, rows are spaced 150 apart and centred on zero: three rows land at
        // -150, 0 and 150, four at -225, -75, 75 and 225.
        for (int i = 0; i < n; ++i)
            if (engine::Object* o = entries[static_cast<size_t>(i)].object.Get())
                o->transform().SetLocalPosition(
                    {150.f * static_cast<float>(i) - 75.f * static_cast<float>(n - 1), 0.f, 0.f});
    }
    // The slot is read before the row is moved to the start point and shrunk to nothing. With no
    // start point the row stays at its slot, and its flight only swings sideways and back.
    for (Entry& e : entries) {
        engine::Object* o = e.object.Get();
        if (!o) continue;
        e.targetPosition = o->transform().localPosition();
        if (engine::Object* start = lootStartPoint.Get()) o->transform().SetPosition(start->transform().position());
        o->transform().SetLocalScale(engine::Vector3(0.f));
    }
    // Left on, the layout could pull the rows back to their slots during the flight.
    if (layout) layout->SetEnabled(false);

    // With no entries the counter would never run, so completion is reported here.
    if (n == 0) {
        if (onComplete) onComplete();
        co_return;
    }
    // Shared by the copies of the lambda held in the tweens, which can outlast this routine.
    auto done = std::make_shared<int>(0);
    auto finished = [done, n, onComplete] {
        if (++*done == n && onComplete) engine::Tweens::DelayedCall(1.f, onComplete, true);
    };
    for (int i = 0; i < n; ++i) {
        Entry& e = entries[static_cast<size_t>(i)];
        engine::Object* o = e.object.Get();
        if (!o) {
            // A missing object counts as finished at once, otherwise the total would stay below n
            // and the callback would never fire.
            finished();
        } else {
            auto* ui = o->GetComponent<LootItemUI>();
            UILootTrail* trail = o->GetComponent<UILootTrail>();
            if (!trail) trail = o->AddComponent<UILootTrail>();
            trail->StartEmitting(ui ? ui->iconImage.Get() : nullptr);
            engine::Ref<UILootTrail> trailRef(trail);
            Click();
            engine::Transform& t = o->transform();
            engine::Sequence sequence = engine::Tweens::NewSequence();
            sequence.Append(engine::Tweens::Scale(t, e.targetScale, 0.5f).SetEase(engine::Ease::OutQuad));
            sequence.Join(engine::Tweens::LocalPath(t, Arc(t.localPosition(), e.targetPosition), 0.5f)
                              .SetEase(engine::Ease::OutQuad));
            // Held as a Ref because the row can be destroyed before the label's callbacks run.
            engine::Ref<engine::Text> name = ui ? ui->nameText : engine::Ref<engine::Text>();
            if (engine::Text* label = name.Get()) {
                sequence.AppendCallback([name] {
                    if (engine::Text* l = name.Get()) {
                        l->gameObject()->SetActive(true);
                        l->color.a = 0.f;
                    }
                });
                sequence.AppendInterval(0.1f);
                sequence.Append(engine::UiTweens::Fade(*label, 1.f, 0.3f));
            }
            sequence.SetUpdate(true).SetLink(o).OnComplete([name, trailRef, finished] {
                if (UILootTrail* tr = trailRef.Get()) tr->StopEmitting();
                if (engine::Text* l = name.Get()) l->color.a = 1.f;
                finished();
            });
            // The item is added when its flight starts, not when it lands, so the inventory is
            // already updated while the row is still moving.
            if (GameManager* hub = GameManager::Instance.Get())
                if (Inventory* inv = hub->inventory.Get(); inv && e.item) inv->AddItemToInventory(e.item, true, 1);
        }
        // Shorter than the 0.5 s flight, so neighbouring flights overlap. With three labelled rows
        // the starts fall near 0, 0.35 and 0.7 s, the last row ends 0.9 s after its start at about
        // 1.6 s, and onComplete follows one second later. Real time is used so that a paused game
        // does not stall the reveal.
        co_await engine::WaitForSecondsRealtime(delayBetweenItems);
    }
}

void LootAnimationController::AnimateLootCollection(std::function<void()> onComplete) {
    engine::RectTransform* target = inventoryButtonUI.Get();
    if (!target) {
        engine::Log::Warning("Inventory Button UI Target not assigned!");
        if (onComplete) onComplete();
        return;
    }
    const int n = static_cast<int>(activeLootItems.size());
    if (n == 0) {
        if (onComplete) onComplete();
        return;
    }
    auto done = std::make_shared<int>(0);
    // Copied now, because another ShowLoot could change the member before the last row arrives.
    const bool bounce = _hasNonCoinItem;
    auto arrived = [done, n, bounce, onComplete] {
        // Only the last arrival goes on, so the bounce and the callback happen once per
        // collection.
        if (++*done < n) return;
        GameManager* hub = GameManager::Instance.Get();
        InterfaceRealm* hud = InterfaceRealm::Instance.Get();
        LootManager* loot = hub ? hub->lootManager.Get() : nullptr;
        if (bounce && loot && hud && hud->InventoryNotificationIndicator)
            loot->PlayInventoryBounceEffect(hud->InventoryNotificationIndicator.Get());
        if (onComplete) onComplete();
    };
    for (auto& entry : activeLootItems) {
        engine::Object* o = entry.Get();
        if (!o) {
            // A row that is already gone counts as arrived, so the remaining rows can still
            // complete the set.
            arrived();
            continue;
        }
        auto* ui = o->GetComponent<LootItemUI>();
        if (ui && ui->nameText) ui->nameText->gameObject()->SetActive(false);
        engine::Ref<UILootTrail> trail(o->GetComponent<UILootTrail>());
        if (UILootTrail* tr = trail.Get()) tr->StartEmitting(ui ? ui->iconImage.Get() : nullptr);
        engine::Transform& t = o->transform();
        const engine::Transform* parent = t.parent();
        // The button lives elsewhere in the hierarchy, so its world position is converted to the
        // row parent's space, in which LocalPath moves the row.
        const engine::Vector3 goal =
            parent ? parent->InverseTransformPoint(target->transform().position()) : target->transform().position();
        engine::Ref<engine::Object> self(o);
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::LocalPath(t, Arc(t.localPosition(), goal), 0.6f).SetEase(engine::Ease::InQuad))
            .Join(engine::Tweens::Scale(t, 0.f, 0.6f).SetEase(engine::Ease::InBack))
            .SetUpdate(true)
            .SetLink(o)
            .OnComplete([self, trail, arrived] {
                if (UILootTrail* tr = trail.Get()) tr->StopEmitting();
                // The row is destroyed, but its entry stays in activeLootItems until the next
                // ClearLoot.
                engine::Destroy(self.Get());
                Click();
                arrived();
            });
    }
}
