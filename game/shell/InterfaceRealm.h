#pragma once
// The HUD hub: one object carrying the in-game canvas and every in-game panel, kept across scene
// loads until the player returns to the main menu. Other subsystems read and write its texts,
// panels and images directly.
//
// What is here is what the scene changes and the gameplay hub use: the loading panel, the game
// panel, the currency and potion labels, the gem icon, the scene's camera and fade image as the
// scene hands them over, and the exit-button click. The HUD buttons, menus, badges and popups
// belong to the rest of the interface.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioSource;
class Canvas;
class Image;
class Text;
}  // namespace engine

class InterfaceRealm : public engine::Component {
    ENGINE_COMPONENT(InterfaceRealm)
public:
    static inline engine::Ref<InterfaceRealm> Instance;

    std::vector<engine::AudioClipPtr> sfxButton;  // 0 the opening click, 1 the general click

    engine::Ref<engine::Text> SkorText;
    engine::Ref<engine::Text> GemText;
    engine::Ref<engine::Text> HealPotMiktariText;
    engine::Ref<engine::Text> ManaPotMiktariText;
    engine::Ref<engine::Image> GemIcon;

    // Handed over by each scene when its objects are created.
    engine::Ref<engine::Image> EkranKararmasi;
    engine::Ref<engine::Object> Kamera;

    engine::Ref<engine::Object> GamePanel;

    engine::Ref<engine::Object> LoadingPanel;
    engine::Ref<engine::Image> LoadingBackgroundImage;
    std::vector<std::string> LoadingBackgroundSprites;  // an empty entry leaves the background as it is
    engine::Ref<engine::Image> LoadingFillImage;
    engine::Ref<engine::Text> LoadingText;

    // Plays the general click (clip 1); also the close sound of the cross-promotion panel.
    void OynatCikisButonuSesi();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::AudioSource> _audioSource;
    engine::Ref<engine::Canvas> _canvas;
};
