/*
 * Opening fills the slots and hands the registry's selected mount to SelectMountForPreview, which
 * redraws the detail area and binds its button to that mount. The button runs OnMainButtonClicked,
 * which selects or buys through MountManager and then calls SelectMountForPreview again, so the
 * texts follow the new state. OpenPanel and ClosePanel belong together: the lighting fields and
 * hasSavedLighting carry what the first saved to the second. References that are not set are
 * skipped, so a panel without some of its texts still works.
 */
#include "game/world/MountSystem/MountCollectionUI.h"

#include "engine/content/Register.h"
#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/FeedbackManager.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/WarningUI.h"
#include "game/world/GeceGunduzDongusuManager.h"
#include "game/world/MountSystem/MountManager.h"
#include "game/world/MountSystem/MountPreviewManager.h"
#include "game/world/MountSystem/MountSlotUI.h"

ENGINE_REGISTER(MountCollectionUI) {
    t.Field("mainPanel", &MountCollectionUI::mainPanel)
        .Field("slotContainer", &MountCollectionUI::slotContainer)
        .Field("slotTemplate", &MountCollectionUI::slotTemplate)
        .Field("previewManager", &MountCollectionUI::previewManager)
        .Field("detailNameText", &MountCollectionUI::detailNameText)
        .Field("detailSpeedText", &MountCollectionUI::detailSpeedText)
        .Field("detailPriceText", &MountCollectionUI::detailPriceText)
        .Field("buySelectButton", &MountCollectionUI::buySelectButton)
        .Field("buySelectButtonText", &MountCollectionUI::buySelectButtonText)
        .Field("totalGoldText", &MountCollectionUI::totalGoldText)
        .Field("closeButton", &MountCollectionUI::closeButton)
        .Method("OpenPanel", &MountCollectionUI::OpenPanel)
        .Method("ClosePanel", &MountCollectionUI::ClosePanel);
}

namespace {

const engine::Color kAmbient{0.85f, 0.85f, 0.9f, 1.f};
const engine::Color kOwned{0.f, 1.f, 0.f, 1.f};
const engine::Color kLocked{1.f, 0.f, 0.f, 1.f};
const engine::Color kPrice{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};

void ButtonSound() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
}

void SetMenuInput(bool on) {
    engine::TouchControls::SetEnabled("Touchpad", on);
    engine::TouchControls::SetEnabled("Joystick", on);
}

// The id is appended to a fixed prefix: mountID "wolf" looks up "UI_MountName_wolf", with the
// authored mountName passed as the fallback text.
std::string LocalizedName(const MountData& d) {
    const std::string key = "UI_MountName_" + d.mountID;
    return MountManager::Text(key.c_str(), d.mountName.c_str());
}

}  // namespace

// Runs from OpenPanel as well as from the engine, so closeBound_ keeps the close button at one
// listener. While no button is set the flag stays false and the next opening tries again.
void MountCollectionUI::Start() {
    if (!mainPanel) mainPanel = gameObject();
    if (engine::Button* close = closeButton.Get(); close && !closeBound_) {
        close->onClick.AddListener([this] { ClosePanel(); }, this);
        closeBound_ = true;
    }
}

void MountCollectionUI::OpenPanel() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->SetMountNotificationActive(false);
    ButtonSound();
    // Start may not have filled mainPanel yet, so the component's own object stands in for it.
    engine::Object* panel = mainPanel ? mainPanel.Get() : gameObject();
    // Undoes the 4000 unit shift that ClosePanel leaves on the panel.
    panel->transform().SetLocalPosition(engine::Vec3::zero);
    panel->SetActive(true);
    Start();  // the close binding, when the panel wakes for the first time
    engine::Time::timeScale = 0.f;
    SetMenuInput(false);
    PopulateSlots();
    RefreshGoldUI();
    if (MountPreviewManager* preview = previewManager.Get()) preview->ActivatePreviewSpot(true);
    // The current values must be read before the flat light is written below, or closing would
    // bring back the shop's own lighting.
    originalAmbientMode = engine::RenderSettings::ambientMode;
    originalAmbientColor = engine::RenderSettings::ambientLight;
    originalAmbientIntensity = engine::RenderSettings::ambientIntensity;
    hasSavedLighting = true;
    if (GeceGunduzDongusuManager* clock = GeceGunduzDongusuManager::Instance.Get()) clock->SetEnabled(false);
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambientLight = kAmbient;
    engine::RenderSettings::ambientIntensity = 1.5f;
    // With nothing selected the pointer is null and SelectMountForPreview returns at once, leaving
    // the detail area as it was.
    if (MountManager* registry = MountManager::Instance.Get()) SelectMountForPreview(registry->GetSelectedMountData());
}

void MountCollectionUI::ClosePanel() {
    ButtonSound();
    if (MountPreviewManager* preview = previewManager.Get()) preview->ClearPreview();
    // Without a saved set, the fields hold only their defaults, so closing a panel that was not
    // opened leaves the world's light alone.
    if (hasSavedLighting) {
        engine::RenderSettings::ambientMode = originalAmbientMode;
        engine::RenderSettings::ambientLight = originalAmbientColor;
        engine::RenderSettings::ambientIntensity = originalAmbientIntensity;
        hasSavedLighting = false;
    }
    // Switched on again after the saved light is back, the reverse of the order in OpenPanel.
    if (GeceGunduzDongusuManager* clock = GeceGunduzDongusuManager::Instance.Get()) clock->SetEnabled(true);
    engine::Object* panel = mainPanel ? mainPanel.Get() : gameObject();
    panel->SetActive(false);
    panel->transform().SetLocalPosition({0.f, 4000.f, 0.f});
    engine::Time::timeScale = 1.f;
    SetMenuInput(true);
}

// Rebuilds the list from nothing. A missing container or template leaves the old slots standing,
// while a missing registry leaves the list empty, because the old ones are already gone by then.
void MountCollectionUI::PopulateSlots() {
    engine::Object* container = slotContainer.Get();
    if (!container || !slotTemplate.valid()) return;
    // A handle whose slot has already gone gives null and is skipped.
    for (engine::Ref<MountSlotUI>& slot : activeSlots)
        if (MountSlotUI* s = slot.Get()) engine::Destroy(s->gameObject());
    activeSlots.clear();
    MountManager* registry = MountManager::Instance.Get();
    if (!registry) return;
    for (const MountDataPtr& m : registry->allMounts) {
        engine::Object* o = engine::Instantiate(slotTemplate, &container->transform());
        if (!o) continue;
        if (MountSlotUI* slot = o->GetComponent<MountSlotUI>()) {
            slot->Setup(m, this);
            activeSlots.emplace_back(slot);
        }
    }
}

void MountCollectionUI::RefreshGoldUI() {
    engine::Text* gold = totalGoldText.Get();
    if (!gold) return;
    const OyuncuUI* stats = OyuncuUI::Instance.Get();
    // Shows "0" while there is no OyuncuUI to read the gold from.
    gold->text = stats ? engine::Format::Thousands(stats->SkorInt) : "0";
}

void MountCollectionUI::RefreshAllSlots() {
    for (engine::Ref<MountSlotUI>& slot : activeSlots)
        if (MountSlotUI* s = slot.Get()) s->RefreshUI();
}

void MountCollectionUI::SelectMountForPreview(MountDataPtr data) {
    if (!data) return;
    currentPreviewedMountID = data->mountID;
    if (MountPreviewManager* preview = previewManager.Get()) preview->SetPreview(data.get());
    RefreshAllSlots();
    if (engine::Text* name = detailNameText.Get()) name->text = LocalizedName(*data);
    // The multiplier is shown as its gain over normal speed: 1.35 becomes (1.35 - 1) * 100,
    // printed without decimals as "Speed: +35%".
    if (engine::Text* speed = detailSpeedText.Get())
        speed->text = MountManager::Fill(MountManager::Text("UI_MountSpeed", "Speed: +{0}%"),
                                         {engine::Format::Fixed((data->speedMultiplier - 1.f) * 100.f, 0)});
    const MountManager* registry = MountManager::Instance.Get();
    const bool unlocked = registry && registry->IsUnlocked(data->mountID);
    const bool selected = registry && registry->selectedMountID == data->mountID;
    std::string reason;
    // The requirements are asked about only for a mount that is still locked, and the call fills
    // reason for the price text below. Without a registry, met is true, so the price is shown, but
    // a click then returns early in OnMainButtonClicked.
    const bool met = unlocked || !registry || registry->AreUnlockRequirementsMet(data.get(), reason);
    if (engine::Text* price = detailPriceText.Get()) {
        if (unlocked) {
            price->text = MountManager::Text("UI_MountOwned", "OWNED");
            price->color = kOwned;
        } else if (!met) {
            price->text = reason;
            price->color = kLocked;
        } else {
            price->text =
                MountManager::Fill(MountManager::Text("UI_MountGold", "{0} Gold"), {std::to_string(data->goldPrice)});
            price->color = kPrice;
        }
    }
    if (engine::Button* button = buySelectButton.Get()) {
        // The button serves whichever mount is previewed, so the previous listener has to go
        // first; otherwise one click would act on each mount viewed before.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this, data] { OnMainButtonClicked(data); }, this);
        // Off for the mount already in use and for one whose requirements are not met. Too little
        // gold does not disable it; that is answered after the click.
        button->interactable = (unlocked || met) && !selected;
    }
    if (engine::Text* label = buySelectButtonText.Get()) {
        // The order of the tests matters: a selected mount is normally unlocked too, and testing
        // unlocked first would label it SELECT.
        label->text = selected   ? MountManager::Text("UI_MountSelected", "SELECTED")
                      : unlocked ? MountManager::Text("UI_MountSelect", "SELECT")
                      : !met     ? MountManager::Text("UI_MountLocked", "LOCKED")
                                 : MountManager::Text("UI_MountPurchase", "PURCHASE");
    }
}

// Ownership is asked again at click time instead of relying on what the button showed. data is
// taken by value because SelectMountForPreview removes the listener that holds the captured
// pointer while this method is still running.
void MountCollectionUI::OnMainButtonClicked(MountDataPtr data) {
    ButtonSound();
    MountManager* registry = MountManager::Instance.Get();
    if (!registry || !data) return;
    if (registry->IsUnlocked(data->mountID)) {
        registry->SelectMount(data->mountID);
        RefreshAllSlots();
        // Previewing the same mount again turns the label to SELECTED and disables the button.
        SelectMountForPreview(data);
        return;
    }
    if (registry->PurchaseMount(data.get())) {
        // A bought mount is selected at once, before the slots, the detail area and the gold are
        // redrawn, so they show the finished purchase.
        registry->SelectMount(data->mountID);
        RefreshAllSlots();
        SelectMountForPreview(data);
        RefreshGoldUI();
        if (FeedbackManager* feedback = FeedbackManager::Instance.Get())
            feedback->ShowGlobalFloatingText(
                MountManager::Fill(MountManager::Text("UI_Warn_MountUnlocked", "{0} Unlocked & Equipped!"),
                                   {LocalizedName(*data)}),
                kOwned, 3.f, 30);
        return;
    }
    // Reached when PurchaseMount returns false. Unmet requirements have already disabled the
    // button, which leaves gold as the reason to name.
    if (WarningUI* toast = WarningUI::Instance.Get())
        toast->ShowError(MountManager::Text("UI_Warn_NotEnoughGold", "Not enough gold!"));
}
