#pragma once
// The one interface component through which gathering nodes, crafting stations and consumables talk to the player,
// on the HUD canvas:
//  - an interact prompt (a text with a button) owned by one source object at a time, whose click runs the owner's
//    action; another source's hide request is ignored;
//  - a progress panel with a filling bar and a percentage, for a timed gathering or crafting action; it runs in real
//    time, so it finishes while a menu holds the game paused;
//  - short-lived floating texts for experience, items, crafting results, level-ups and warnings, at most
//    `maxWarningFloatingTexts` warnings alive at once.
// Every world position passed in is accepted and ignored: all of it sits at fixed places on the canvas.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/Inventory/ItemInfo.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class InteractionFeedback : public engine::Component {
    ENGINE_COMPONENT(InteractionFeedback)
public:
    engine::Ref<engine::Object> interactionPrompt;
    engine::Ref<engine::Text> interactionText;
    engine::Ref<engine::Button> interactionButton;
    engine::Ref<engine::Image> progressBar;
    engine::Ref<engine::Object> gatheringProgressPanel;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::Object> floatingTextParent;  // this object when empty

    float fadeInDuration = 0.3f;
    float fadeOutDuration = 0.2f;
    float scaleAnimationDuration = 0.2f;
    int maxWarningFloatingTexts = 5;
    engine::Template floatingTextPrefab;  // optional

    static inline engine::Ref<InteractionFeedback> instance;
    // The registered instance, or else the first one in the loaded scenes; null when there is none.
    static InteractionFeedback* Instance();

    std::function<void()> currentInteractionAction;
    engine::Ref<engine::Object> currentInteractionSource;
    std::vector<engine::Ref<engine::Object>> activeWarningFloatingTexts;  // oldest first

    void ShowInteractionPrompt(const std::string& text, const engine::Vector3& worldPosition,
                               std::function<void()> interactionAction, engine::Object* source);
    // Hides unless another source owns the prompt; without a source it always hides.
    void HideInteractionPrompt(engine::Object* source = nullptr);
    void OnInteractionButtonClicked();

    void ShowGatheringProgress(const std::string& resourceName, float duration);
    void ShowCraftingProgress(const std::string& itemName, ProfessionType professionType, float duration);
    void HideGatheringProgress();

    void ShowExperienceGain(const std::string& professionName, int experience, const engine::Vector3& worldPosition);
    void ShowItemGained(const std::string& itemName, int quantity, const engine::Vector3& worldPosition);
    void ShowCraftingCompleted(const std::string& itemName, int experienceGained, const engine::Vector3& worldPosition,
                               ItemRarity rarity);
    void ShowLevelUp(const std::string& professionName, int newLevel, const engine::Vector3& worldPosition);
    void ShowWarningFloatingText(const std::string& message, const engine::Vector3& worldPosition);

    static engine::Color GetRarityColor(ItemRarity rarity);
    // fill × 100 to the nearest whole number, halves to the even neighbour.
    static int ProgressPercent(float fill);
    // A localized composite format with {0} and {1} filled in; a text that is not a valid format is used with only the
    // placeholders it does hold replaced.
    static std::string FormatComposite(const std::string& format, const std::string& arg0,
                                       const std::string& arg1 = {});

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowProgress(bool crafting, const std::string& actionText, ProfessionType professionType, float duration);
    void SetProgressText(bool crafting, const std::string& actionText, int percent);
    engine::Object* CreateFloatingText(const std::string& text);
    engine::Transform& FloatingParent();
    int _shownPercent = -1;  // the percent the progress text shows, -1 before the first step
};
