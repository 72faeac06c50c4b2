/*
 * Connects a trigger zone in the world with the crafting panel and the crafting service. Entering
 * the zone puts a craft button on the HUD; pressing it runs OpenCraftingInterface, which opens
 * CraftingUI for stationType and passes the station along. The panel starts its crafts through
 * StartCrafting and calls RefreshInteractButton when it closes. playerInRange, kept by the two
 * trigger handlers, decides whether the button comes back and whether a finished craft gets its
 * effects here.
 */
#include "game/Professions/CraftingStation.h"

#include <fmt/format.h>

#include "engine/content/Register.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/Inventory/LootManager.h"
#include "game/Professions/CraftingManager.h"
#include "game/Professions/CraftingUI.h"
#include "game/Professions/ProfessionManager.h"
#include "game/player/OyuncuMekanikleriUI.h"
#include "game/shell/GameManager.h"
#include "game/shell/InteractionFeedback.h"
#include "game/shell/InterfaceRealm.h"
#include "game/shell/VyLocalization.h"
#include "game/shell/WarningUI.h"

ENGINE_REGISTER(CraftingStation) {
    t.Field("stationType", &CraftingStation::stationType)
        .Field("stationName", &CraftingStation::stationName)
        .Field("playerStandPoint", &CraftingStation::playerStandPoint)
        .Field("stationModel", &CraftingStation::stationModel)
        .Field("craftingEffect", &CraftingStation::craftingEffect)
        .Method("OpenCraftingInterface", &CraftingStation::OpenCraftingInterface)
        .Method("OnInteractButtonClicked", &CraftingStation::OnInteractButtonClicked)
        .Method("RefreshInteractButton", &CraftingStation::RefreshInteractButton);
}

namespace {

OyuncuMekanikleriUI* PlayerActions() {
    GameManager* hub = GameManager::Instance.Get();
    engine::Object* player = hub ? hub->oyuncu.Get() : nullptr;
    return player ? player->GetComponent<OyuncuMekanikleriUI>() : nullptr;
}

}  // namespace

void CraftingStation::Start() {
    GameManager* hub = GameManager::Instance.Get();
    craftingManager = hub ? hub->craftingManager : engine::Ref<CraftingManager>();
    if (!craftingManager) {
        // The handle stays empty from here on, and CanUseCraftingStation and StartCrafting then
        // answer false, so the station stays shut.
        engine::Log::Error("CraftingManager not found in GameManager!");
        return;
    }
    // The callback captures a raw this, so OnDestroy has to remove it before the station is gone.
    subscription_ = craftingManager->OnCraftingCompleted.Add(
        [this](ProfessionType p, CraftingRecipePtr r) { OnCraftingDoneLocally(p, std::move(r)); }, this);
}

void CraftingStation::OnDestroy() {
    if (CraftingManager* manager = craftingManager.Get()) manager->OnCraftingCompleted.Remove(subscription_);
}

bool CraftingStation::StartCrafting(const CraftingRecipePtr& recipe) {
    CraftingManager* manager = craftingManager.Get();
    return manager && manager->StartCrafting(recipe);
}

// The handle found in Start, the profession's data and a level above 0 are all needed; level 0
// keeps the station closed.
bool CraftingStation::CanUseCraftingStation() const {
    GameManager* hub = GameManager::Instance.Get();
    const ProfessionManager* professions = hub ? hub->professionManager.Get() : nullptr;
    const ProfessionData* p = professions ? professions->GetProfession(stationType) : nullptr;
    return craftingManager && p && p->currentLevel > 0;
}

bool CraftingStation::IsCraftingUIOpen() const {
    const OyuncuMekanikleriUI* actions = PlayerActions();
    return actions && actions->isCraftingUIOpen;
}

// Crafting professions take the fixed name from CraftingUI, so an Alchemy station reads Alchemy
// Table whatever stationName holds; stationName serves the other categories.
std::string CraftingStation::GetStationDisplayName() const {
    const bool crafting = ProfessionManager::GetProfessionCategory(stationType) == ProfessionCategory::Crafting;
    return crafting ? CraftingUI::GetStationDisplayName(stationType) : stationName;
}

std::string CraftingStation::GetInteractionPromptText() const { return "Use " + GetStationDisplayName(); }

void CraftingStation::ShowCraftButton() {
    InterfaceRealm* hud = InterfaceRealm::Instance.Get();
    if (!hud) return;
    // The button can be pressed long after this call, so the callback holds a Ref that it tests
    // first, rather than this.
    engine::Ref<CraftingStation> self(this);
    hud->ShowInteractButton(
        [self] {
            if (CraftingStation* station = self.Get()) station->OpenCraftingInterface();
        },
        "Craft", VyLocalization::Get(GetStationDisplayName()), false);
}

void CraftingStation::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    // Recorded even while the panel is open, so that closing it can offer the button again through
    // RefreshInteractButton. Whether the station can be used is tested on the press, in
    // OpenCraftingInterface.
    playerInRange = true;
    if (InterfaceRealm::Instance && !IsCraftingUIOpen()) ShowCraftButton();
}

void CraftingStation::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag("Player")) return;
    playerInRange = false;
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get()) hud->HideInteractButton();
}

// CloseCraftingPanel calls this after clearing isCraftingUIOpen; with the flag still set, the last
// test would keep the button hidden.
void CraftingStation::RefreshInteractButton() {
    if (playerInRange && InterfaceRealm::Instance && CanUseCraftingStation() && !IsCraftingUIOpen()) ShowCraftButton();
}

void CraftingStation::OnInteractButtonClicked() {
    if (playerInRange && CanUseCraftingStation()) OpenCraftingInterface();
}

void CraftingStation::OpenCraftingInterface() {
    if (!CanUseCraftingStation()) return;
    // Tested before the panel opens, because opening moves the player to the stand point and
    // changes speed and animation.
    if (OyuncuMekanikleriUI* actions = PlayerActions(); actions && actions->IsMountingOrMounted()) {
        if (WarningUI* toast = WarningUI::Instance.Get())
            toast->ShowError(ProfessionManager::Localized("UI_Warn_Mounted", "You are mounted!"));
        return;
    }
    GameManager* hub = GameManager::Instance.Get();
    CraftingUI* panel = hub ? hub->craftingUI.Get() : nullptr;
    if (!panel) {
        engine::Log::Error("CraftingUI not assigned in GameManager!");
        return;
    }
    panel->OpenCraftingPanel(stationType, this);
    // Both offers to interact, the HUD button and the prompt in the world, are taken away once the
    // panel is up.
    if (InterfaceRealm* hud = InterfaceRealm::Instance.Get())
        if (engine::Object* button = hud->InteractButton.Get()) button->SetActive(false);
    ShowInteractionPrompt(false);
}

// Asking to show the prompt at a station that cannot be used takes the hide branch, so an older
// prompt does not linger.
void CraftingStation::ShowInteractionPrompt(bool show) {
    engine::Log::Info(fmt::format("CraftingStation {}: ShowInteractionPrompt({})", name(), show ? "True" : "False"));
    InteractionFeedback* feedback = InteractionFeedback::Instance();
    if (!feedback) return;
    if (show && CanUseCraftingStation()) {
        engine::Log::Info("CraftingStation " + name() + ": Showing interaction prompt");
        engine::Ref<CraftingStation> self(this);
        feedback->ShowInteractionPrompt(
            GetInteractionPromptText(), transform().position() + engine::Vector3(0.f, 2.f, 0.f),
            [self] {
                if (CraftingStation* station = self.Get()) station->OpenCraftingInterface();
            },
            gameObject());
    } else {
        engine::Log::Info("CraftingStation " + name() + ": Hiding interaction prompt");
        feedback->HideInteractionPrompt(gameObject());
    }
}

void CraftingStation::OnCraftingDoneLocally(ProfessionType profession, CraftingRecipePtr recipe) {
    // The match is by profession and not by station: a craft begun at another station of the same
    // kind counts if the player stands here. Crafts that finish after the player has left pass
    // without effect.
    if (profession != stationType || !playerInRange) return;
    if (engine::ParticleSystem* effect = craftingEffect.Get()) effect->Play();
    GameManager* hub = GameManager::Instance.Get();
    if (recipe && recipe->resultItem && !recipe->resultItem->icon.empty() && hub)
        if (LootManager* loot = hub->lootManager.Get())
            loot->PlayLootFlyAnimationFromScreenCenter(recipe->resultItem->icon);
}
