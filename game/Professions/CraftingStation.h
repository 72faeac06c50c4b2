#pragma once
// A crafting station in the world (a blacksmith station, an alchemy table, a cooking fire) with a
// trigger zone. While the player stands in it, it offers the HUD's interact button, which opens the
// crafting panel for the station's profession; a craft of that profession completing while the
// player is there plays the station's effect and flies the result's icon to the HUD.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/Professions/CraftingRecipe.h"

namespace engine {
class Collider;
class ParticleSystem;
}  // namespace engine

class CraftingManager;

class CraftingStation : public engine::Component {
    ENGINE_COMPONENT(CraftingStation)
public:
    ProfessionType stationType = ProfessionType::Mining;
    std::string stationName;
    engine::Ref<engine::Object> playerStandPoint;
    engine::Ref<engine::Object> stationModel;
    engine::Ref<engine::ParticleSystem> craftingEffect;
    bool playerInRange = false;
    engine::Ref<CraftingManager> craftingManager;

    bool StartCrafting(const CraftingRecipePtr& recipe);
    void OpenCraftingInterface();
    void OnInteractButtonClicked();
    void RefreshInteractButton();
    bool CanUseCraftingStation() const;
    bool IsCraftingUIOpen() const;
    std::string GetStationDisplayName() const;
    std::string GetInteractionPromptText() const;
    void ShowInteractionPrompt(bool show);
    void OnCraftingDoneLocally(ProfessionType profession, CraftingRecipePtr recipe);

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    void ShowCraftButton();
    int subscription_ = 0;
};
