#pragma once
// A three-card perk choice: the game pauses while the cards are shown, a choice keeps the perk
// for the run (perk manager) and the game goes on. No game code opens it; a scene control may.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/EndlessDungeon/EndlessPerkSO.h"

namespace engine {
class Button;
class Graphic;
class Image;
class Text;
}  // namespace engine

struct PerkCardUI {
    engine::Ref<engine::Object> cardContainer;
    engine::Ref<engine::Graphic> cardBackground;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText, descriptionText;
    engine::Ref<engine::Button> selectButton;
};

class EndlessPerkUI : public engine::Component {
    ENGINE_COMPONENT(EndlessPerkUI)
public:
    engine::Ref<engine::Object> mainPanel;
    std::vector<PerkCardUI> cardSlots;
    std::vector<EndlessPerkPtr> currentChoices;

    void ShowPerkSelection();
    void OnCardSelected(int index);
};
