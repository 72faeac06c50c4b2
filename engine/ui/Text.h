#pragma once
// A text element. With richText the markup (see RichText.h) styles the text and is not shown;
// visibleText() is what a player reads. Texts never size themselves to fit (no auto-size).
#include <string>

#include "engine/content/Register.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
// Bit flags: Bold 1, Italic 2, Underline 4 (BoldAndItalic 3).
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic, Underline };

class Text : public Graphic {
    ENGINE_COMPONENT(Text)
public:
    std::string text;
    bool richText = true;
    float fontSize = 14.f;
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float outlineWidth = 0.f;
    Color outlineColor = Colors::black;
    bool enableAutoSizing = false;
    float lineSpacing = 1.f;

    // The text without its markup (the text itself when richText is off).
    std::string visibleText() const;
    bool bold() const { return (static_cast<int>(fontStyle) & 1) != 0; }
    void SetBold(bool on);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
ENGINE_ENUM_NAMES(engine::FontStyle, "Normal", "Bold", "Italic", "BoldAndItalic", "Underline");
