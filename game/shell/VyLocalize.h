#pragma once
// Shows the localized text (or image) of one key on its own object and follows language changes
// while enabled. The first element present receives it, in this order: interface text (plain or
// with markup, one element here), interface image (sprite "FilePath" + value), raw image (texture
// "FilePath" + value), world-space text.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class TextMesh;
class Image;
class RawImage;
}  // namespace engine

class VyLocalize : public engine::Component {
    ENGINE_COMPONENT(VyLocalize)
public:
    std::string Key;
    std::string filePath;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::TextMesh> textMesh;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::RawImage> rawImage;

    // Shows the current text or image of Key; public so code that changes Key can refresh it.
    void LoadKey();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _subscription = 0;
};
