#pragma once
// The mount shop: a full-screen panel with one slot per mount of the registry, a turning 3D
// preview, and a detail area whose one button selects an owned mount or buys a locked one. The
// game is paused while it is open, the day and night manager is off and the world's ambient light
// is replaced by a flat bright one; closing restores exactly what was saved at opening.
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/RenderSettings.h"
#include "game/world/MountSystem/MountData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class MountPreviewManager;
class MountSlotUI;

class MountCollectionUI : public engine::Component {
    ENGINE_COMPONENT(MountCollectionUI)
public:
    engine::Ref<engine::Object> mainPanel, slotContainer;
    engine::Template slotTemplate;
    engine::Ref<MountPreviewManager> previewManager;
    engine::Ref<engine::Text> detailNameText, detailSpeedText, detailPriceText;
    engine::Ref<engine::Button> buySelectButton;
    engine::Ref<engine::Text> buySelectButtonText, totalGoldText;
    engine::Ref<engine::Button> closeButton;
    std::vector<engine::Ref<MountSlotUI>> activeSlots;
    std::string currentPreviewedMountID;
    engine::AmbientMode originalAmbientMode = engine::AmbientMode::Skybox;
    engine::Color originalAmbientColor{0.f};
    float originalAmbientIntensity = 1.f;
    bool hasSavedLighting = false;

    void OpenPanel();
    void ClosePanel();
    void PopulateSlots();
    void RefreshGoldUI();
    void RefreshAllSlots();
    void SelectMountForPreview(MountDataPtr data);
    void OnMainButtonClicked(MountDataPtr data);

    void Start() override;

private:
    bool closeBound_ = false;
};
