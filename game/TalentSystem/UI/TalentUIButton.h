#pragma once
// One talent's button in a tree view: icon, level text, lock, overlay and maximum-level marks, the
// selection border, hover scaling and the click that selects the talent in the window. The button
// names its talent by id and finds the node through the manager, so it never holds on to state
// the manager owns.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/TalentSystem/TalentData.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

class TalentUIButton : public engine::Component {
    ENGINE_COMPONENT(TalentUIButton)
public:
    engine::Ref<engine::Image> iconImage, iconOverlay, borderImage;
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Object> levelTextBackground, lockIcon, maxLevelIcon;
    engine::Color normalBorderColor{1.f, 1.f, 1.f, 1.f};
    engine::Color selectedBorderColor{0.f, 1.f, 0.f, 1.f};
    engine::AudioClipPtr hoverSound, clickSound, upgradeSound, lockedSound;
    float bounceHeight = 10.f;
    float bounceDuration = 0.8f;

    std::string talentID;  // set by Initialize
    TalentDataPtr talentData;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Vector3 originalScale{1.f};
    engine::Vector2 originalPosition{0.f};
    bool isInitialized = false;
    bool isSelected = false;

    void Awake() override;
    void OnDestroy() override;

    void Initialize(const TalentNode& node);
    // The node of the bound talent, none before Initialize or without a manager.
    const TalentNode* Node() const;
    void UpdateVisuals();
    void SetSelected(bool selected);
    void OnTalentButtonHoverEnter();
    void OnTalentButtonHoverExit();
    void OnTalentButtonClicked();

private:
    void Play(const engine::AudioClipPtr& clip);
};
