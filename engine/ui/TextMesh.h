#pragma once
// A text drawn in the world (signs, labels over heads), not part of a canvas.
#include <string>

#include "engine/ui/Text.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
    ENGINE_COMPONENT(TextMesh)
public:
    std::string text;
    bool richText = true;
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1.f;
    float lineSpacing = 1.f;
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Colors::white;
    bool castShadows = false;

    std::string visibleText() const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAlignment, "Left", "Center", "Right");
