/*
 * Fills one shop slot from its mount's data and passes its click on. Setup stores the mount and
 * the panel, sets icon and name and ends in RefreshUI, which derives the lock, highlight and
 * indicator from the mount registry, the panel and the player's score. Nothing here watches those
 * sources, so RefreshUI has to be called again when one of them changes.
 */
#include "game/world/MountSystem/MountSlotUI.h"

#include "engine/content/Register.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/player/OyuncuUI.h"
#include "game/shell/InterfaceRealm.h"
#include "game/world/MountSystem/MountCollectionUI.h"
#include "game/world/MountSystem/MountManager.h"

ENGINE_REGISTER(MountSlotUI) {
    t.Field("iconImage", &MountSlotUI::iconImage)
        .Field("nameText", &MountSlotUI::nameText)
        .Field("lockOverlay", &MountSlotUI::lockOverlay)
        .Field("highlightImage", &MountSlotUI::highlightImage)
        .Field("availableNotificationIndicator", &MountSlotUI::availableNotificationIndicator)
        .Method("OnSlotClicked", &MountSlotUI::OnSlotClicked);
}

void MountSlotUI::Setup(MountDataPtr data, MountCollectionUI* ui) {
    mountData = std::move(data);
    parentUI = ui;
    // With null data the slot forgets its old mount but keeps the old picture and text.
    if (!mountData) return;
    if (engine::Image* icon = iconImage.Get()) icon->sprite = mountData->mountIcon;
    if (engine::Text* name = nameText.Get()) name->text = mountData->mountName;
    RefreshUI();
}

void MountSlotUI::RefreshUI() {
    if (!mountData) return;
    const MountManager* registry = MountManager::Instance.Get();
    // Without a registry the mount counts as locked and the overlay shows.
    const bool unlocked = registry && registry->IsUnlocked(mountData->mountID);
    if (engine::Object* o = lockOverlay.Get()) o->SetActive(!unlocked);
    const MountCollectionUI* ui = parentUI.Get();
    if (engine::Object* o = highlightImage.Get()) o->SetActive(ui && ui->currentPreviewedMountID == mountData->mountID);
    if (engine::Object* o = availableNotificationIndicator.Get()) {
        std::string reason;
        const OyuncuUI* stats = OyuncuUI::Instance.Get();
        // The score may equal the price: 500 is enough for a price of 500. The reason text is
        // required by the call and not used here.
        o->SetActive(registry && !unlocked && registry->AreUnlockRequirementsMet(mountData.get(), reason) && stats &&
                     stats->SkorInt >= mountData->goldPrice);
    }
}

void MountSlotUI::OnSlotClicked() {
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->PlayButtonSound(1);
    if (MountCollectionUI* ui = parentUI.Get()) ui->SelectMountForPreview(mountData);
}
