// The inventory screen: opening it for the inventory or for a trade, closing it, its tabs and the
// lock overlay of a locked tab, the gold display, the marks of new items, the preview lighting, and
// the item details it opens. While it is open the game is paused.
#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Inventory/Inventory.h"
#include "game/Inventory/InventoryItem.h"
#include "game/Inventory/InventoryItemSlot.h"
#include "game/Inventory/InventoryTabButton.h"
#include "game/Inventory/InventoryTabLockOverlay.h"
#include "game/Inventory/ItemDetailsPanel.h"
#include "game/Inventory/MerchantPanel.h"
#include "game/Inventory/MerchantWarningUI.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/world/MountSystem/MountController.h"

namespace {

void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

void SetActiveIfSet(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}

// Follows the chain from the game manager to the player to its mount controller, and does nothing
// when a link is absent.
void Dismount() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    if (MountController* mount = player ? player->GetComponent<MountController>() : nullptr) mount->ForceDismount();
}

}  // namespace

// ---- frames ----

void Inventory::FrameSlot(engine::Image* frame, const ItemInfoPtr& item) {
    if (!frame) return;
    GameManager* hub = GameManager::Instance.Get();
    // The sprites and rarity colours come through the game manager's inventory. Without one, the
    // frame keeps its present sprite and turns white.
    const Inventory* inv = hub ? hub->inventory.Get() : nullptr;
    const ItemVisualSettings* visuals = inv ? inv->itemVisualSettings.get() : nullptr;
    engine::Color color = engine::Colors::white;
    if (item) {
        if (visuals && !visuals->filledFrameSprite.empty()) frame->sprite = visuals->filledFrameSprite;
        if (inv) color = inv->GetRarityColor(item->rarity);
    } else if (visuals && !visuals->emptyFrameSprite.empty()) {
        frame->sprite = visuals->emptyFrameSprite;
    }
    color.a = frame->color.a;
    frame->color = color;
}

// Overwrites the frame's colour without remembering the old one, so callers return to the normal
// look through a frame refresh. The hover colours are opaque and the others translucent, which
// makes the slot under the pointer stand out among the marked ones.
void Inventory::PaintHighlight(engine::Image* frame, bool compatible, bool hovering) {
    if (!frame) return;
    if (hovering)
        frame->color = compatible ? engine::Color(0.3f, 1.f, 0.3f, 1.f) : engine::Color(1.f, 0.3f, 0.3f, 1.f);
    else
        frame->color = compatible ? engine::Color(0.2f, 1.f, 0.2f, 0.8f) : engine::Color(1.f, 0.2f, 0.2f, 0.7f);
}

// ---- opening and closing ----

void Inventory::ShowTab0() {
    // Both refreshes read this index, so it has to be set before them. The panel refresh also
    // decides between the lock overlay and the gold area.
    currentTabIndex = 0;
    RefreshTabButtons();
    RefreshTabPanels();
}

void Inventory::OpenInventory() {
    ButtonSound();
    Dismount();
    SetActiveIfSet(inventoryContainer, true);
    SetActiveIfSet(equipmentContainer, true);
    SetActiveIfSet(merchantContainer, false);
    SetActiveIfSet(inventoryBackgroundImage, true);
    isInventoryOpen = true;
    ShowTab0();
    UpdateInventoryGoldDisplay();
    SetActiveIfSet(characterPreviewCamera, true);
    SetPreviewLighting(true);
    // Scaled time stands still from here until a close sets it back to 1. Animations on this
    // screen therefore need unscaled time, as the tweens get with SetUpdate(true).
    engine::Time::timeScale = 0.f;
}

void Inventory::OpenMerchantContainer(Merchant* merchant) {
    MerchantPanel* panel = merchantPanel.Get();
    // Without a merchant panel the call ends before anything changes, so the game is not paused
    // behind a screen that cannot trade.
    if (!panel) return;
    Dismount();
    SetActiveIfSet(merchantContainer, true);
    SetActiveIfSet(inventoryContainer, true);
    SetActiveIfSet(equipmentContainer, false);
    SetActiveIfSet(inventoryBackgroundImage, true);
    isInventoryOpen = true;
    ShowTab0();
    panel->OpenMerchantPanel(merchant);
    UpdateInventoryGoldDisplay();
    SetActiveIfSet(characterPreviewCamera, true);
    SetPreviewLighting(true);
    engine::Time::timeScale = 0.f;
}

void Inventory::CloseInventory() {
    ButtonSound();
    CloseScreen();
}

void Inventory::CloseInventorySilently() { CloseScreen(); }

void Inventory::CloseMerchantContainer() {
    SetActiveIfSet(merchantContainer, false);
    engine::Time::timeScale = 1.f;
}

// The common ending of both closing calls, which differ only in the button sound. It does not
// check whether the screen is open: a call on a closed screen still runs every step, including
// setting the time scale to 1.
void Inventory::CloseScreen() {
    SetPreviewLighting(false);
    SetActiveIfSet(inventoryContainer, false);
    SetActiveIfSet(equipmentContainer, false);
    SetActiveIfSet(merchantContainer, false);
    SetActiveIfSet(inventoryBackgroundImage, false);
    SetActiveIfSet(characterPreviewCamera, false);
    // Goes through the slots of all tabs, not just the current one, so an item in a tab the player
    // did not look at also loses its mark.
    for (const auto& ref : inventorySlots)
        if (InventoryItemSlot* slot = ref.Get())
            if (InventoryItem* item = slot->item.Get()) item->SetNewItemIndicator(false);
    if (MerchantPanel* panel = merchantPanel.Get()) panel->CloseMerchantPanel();
    if (InventoryTabLockOverlay* overlay = lockedTabOverlay.Get()) overlay->Hide();
    // A locked tab may have hidden the gold area, so it is switched back on whichever tab was
    // showing.
    if (engine::Object* gold = GoldArea()) gold->SetActive(true);
    engine::TouchControls::SetAllEnabled("Touchpad", true);
    engine::TouchControls::SetAllEnabled("Joystick", true);
    // Cleared before the interact button is restored, so code reached from that call already finds
    // the screen marked as closed.
    isInventoryOpen = false;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->TryRestoreInteractButton();
    engine::Time::timeScale = 1.f;
}

void Inventory::SetPreviewLighting(bool on) {
    auto apply = [&](engine::Object* root) {
        if (!root) return;
        for (engine::Renderer* renderer : root->GetComponentsInChildren<engine::Renderer>(true)) {
            // The renderer's present block is read first, so writing it back changes
            // _IgnoreAmbient and keeps its other properties. One shared block serves as scratch
            // space for all renderers, which is why it must be refilled for each of them.
            renderer->GetPropertyBlock(ambientLightingPropertyBlock);
            ambientLightingPropertyBlock.SetFloat("_IgnoreAmbient", on ? 1.f : 0.f);
            renderer->SetPropertyBlock(ambientLightingPropertyBlock);
        }
    };
    apply(Player());
    apply(characterPreviewCamera.Get());
}

// ---- tabs ----

int Inventory::TabUnlockCost(int tab) const {
    // An index outside the list costs 50. With costs for three tabs, tab 2 takes the third entry,
    // while tab 3 and tab -1 both come to 50.
    return tab >= 0 && tab < static_cast<int>(tabUnlockCosts.size()) ? tabUnlockCosts[static_cast<size_t>(tab)] : 50;
}

void Inventory::OnTabClicked(int index) {
    if (index < 0 || index >= static_cast<int>(tabButtons.size())) return;
    // A locked tab can become the current one too. Choosing it is what brings up the overlay with
    // its price.
    currentTabIndex = index;
    RefreshTabButtons();
    RefreshTabPanels();
    ButtonSound();
}

void Inventory::RefreshTabButtons() {
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (InventoryTabButton* button = tabButtons[i].Get()) {
            const int tab = static_cast<int>(i);
            button->Refresh(tab == currentTabIndex, IsTabUnlocked(tab));
        }
}

void Inventory::RefreshTabPanels() {
    for (size_t i = 0; i < tabPanels.size(); ++i)
        if (engine::Object* panel = tabPanels[i].Get()) panel->SetActive(static_cast<int>(i) == currentTabIndex);
    InventoryTabLockOverlay* overlay = lockedTabOverlay.Get();
    engine::Object* gold = GoldArea();
    // The panel of a locked tab has been activated like any other by now. The overlay is shown in
    // addition, and the gold area gives way to it until an unlocked tab is current or the screen
    // closes.
    if (!IsTabUnlocked(currentTabIndex)) {
        if (overlay) overlay->Show(currentTabIndex, TabUnlockCost(currentTabIndex));
        if (gold) gold->SetActive(false);
    } else {
        if (overlay) overlay->Hide();
        if (gold) gold->SetActive(true);
    }
}

// ---- gold and marks ----

engine::Object* Inventory::GoldArea() const {
    // Picks the object to hide or show for the gold: the assigned container, else the text's
    // parent, else the text alone. The last case covers a text placed directly under the
    // inventory's own object, where switching off the parent would switch off the inventory
    // itself.
    if (engine::Object* area = inventoryPlayerGoldContainer.Get()) return area;
    engine::Text* text = inventoryPlayerGoldText.Get();
    if (!text) return nullptr;
    engine::Transform* parent = text->transform().parent();
    if (parent && parent->gameObject() != gameObject()) return parent->gameObject();
    return text->gameObject();
}

std::string Inventory::GoldLabel(int gold) {
    return engine::Format::Indexed(VyLocalization::GetOr("UI_GoldLabel", "Gold: {0}"), {engine::Format::Thousands(gold)});
}

void Inventory::UpdateInventoryGoldDisplay() {
    engine::Text* text = inventoryPlayerGoldText.Get();
    const OyuncuUI* stats = Record();
    if (!text || !stats) return;
    text->text = GoldLabel(stats->SkorInt);
}

void Inventory::SetInventoryMainIndicator(bool active) {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    engine::Object* indicator = hud ? hud->InventoryNotificationIndicator.Get() : nullptr;
    if (!indicator) return;
    indicator->SetActive(active);
    if (!active) return;
    engine::Transform& t = indicator->transform();
    // A punch still running is stopped and the scale put back to 1 first. Otherwise a second item
    // arriving in mid-bounce would start from a swollen scale and settle there. SetUpdate(true)
    // lets the bounce play while the game is paused.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(engine::Vector3(1.f));
    engine::Tweens::PunchScale(t, engine::Vector3(0.3f), 0.3f, 10, 1.f).SetUpdate(true);
}

void Inventory::SetTabNotification(int tab, bool active) {
    if (tab < 0 || tab >= static_cast<int>(tabButtons.size())) return;
    if (InventoryTabButton* button = tabButtons[static_cast<size_t>(tab)].Get()) button->SetNotification(active);
}

// ---- details ----

bool Inventory::IsDetailsOpen() const {
    const ItemDetailsPanel* panel = itemDetailsPanel.Get();
    return panel && panel->gameObject()->activeSelf();
}

bool Inventory::IsMerchantContainerShown() const {
    const engine::Object* container = merchantContainer.Get();
    return container && container->activeInHierarchy();
}

void Inventory::OnItemClicked(InventoryItem* item) {
    if (!item) return;
    ButtonSound();
    item->SetNewItemIndicator(false);
    // The callback runs later, when the widget may already be gone, so it captures a reference it
    // can test instead of the raw pointer.
    engine::Ref<InventoryItem> widget(item);
    ShowItemDetails(
        item,
        [this, widget] {
            InventoryItem* worn = widget.Get();
            if (!worn) return;
            worn->isEquipped = true;
            // The slot is looked up when the item is equipped, not when it was tapped, so a move
            // in between does no harm. A negative index means that no slot holds the item, and
            // then nothing is taken out.
            if (const int slot = SlotIndexOf(worn); slot >= 0) TakeItemFromInventory(slot);
        },
        item->isEquipped);
}

void Inventory::ShowItemDetails(InventoryItem* item, std::function<void()> onEquipped, bool isItemEquipped) {
    ItemDetailsPanel* panel = itemDetailsPanel.Get();
    // The check comes before the callback is stored. A second tap while the details are open
    // therefore cannot replace the callback that belongs to the item on display.
    if (!panel || IsDetailsOpen()) return;
    onItemEquipped = std::move(onEquipped);
    panel->ShowItemDetails(item, isItemEquipped, false);
    panel->transform().SetLocalScale(engine::Vector3(1.f));
    panel->gameObject()->SetActive(true);
}

void Inventory::ShowPreviewItemDetails(const ItemInfoPtr& itemInfo, engine::Transform* parentOverride) {
    ItemDetailsPanel* panel = itemDetailsPanel.Get();
    if (!panel) {
        engine::Log::Error("[Inventory] The item details panel is missing: cannot preview an item.");
        return;
    }
    if (IsDetailsOpen()) return;
    engine::Transform& t = panel->transform();
    // The panel is moved before it is shown. A given parent wins; otherwise a panel inside the
    // inventory container goes up to that container's parent, because it would stay invisible
    // inside a hidden container. As last sibling it is drawn over its neighbours. A panel that is
    // already elsewhere stays where it is.
    if (parentOverride) {
        t.SetParent(parentOverride, false);
        t.SetAsLastSibling();
    } else if (engine::Object* container = inventoryContainer.Get();
               container && t.IsChildOf(&container->transform()) && container->transform().parent()) {
        t.SetParent(container->transform().parent(), false);
        t.SetAsLastSibling();
    }
    panel->ShowPreviewItem(itemInfo);
}

void Inventory::ShowFloatingWarning(const std::string& message) {
    if (MerchantWarningUI* popup = merchantWarningUI.Get()) {
        popup->ShowWarning(message);
        return;
    }
    engine::Log::Warning("[Inventory] Warning: " + message);
}
