#pragma once
// The interface kit's localizing component: once, at creation, puts XLocalization's text of Key on
// the first element of its object (text, image, raw image). It does not follow language changes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
class Image;
class RawImage;
}  // namespace engine

class XLocalize : public engine::Component {
    ENGINE_COMPONENT(XLocalize)
public:
    std::string Key;
    std::string filePath;

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::RawImage> rawImage;

    void Awake() override;
};
