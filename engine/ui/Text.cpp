/*
 * Registers the fields of a canvas text and gives the string a player reads, with markup stripped
 * when rich text is on.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RichText.h"

namespace engine {

ENGINE_REGISTER(Text) {
    t.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("richText", &Text::richText)
        .Field("fontSize", &Text::fontSize)
        .Field("font", &Text::font)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor)
        .Field("enableAutoSizing", &Text::enableAutoSizing)
        .Field("lineSpacing", &Text::lineSpacing);
}

std::string Text::visibleText() const { return richText ? RichText::StripTags(text) : text; }

// Touches only bit 1, so the other styles survive: Italic (2) becomes BoldAndItalic (3), and goes
// back to 2 when switched off.
void Text::SetBold(bool on) {
    int s = static_cast<int>(fontStyle);
    fontStyle = static_cast<FontStyle>(on ? (s | 1) : (s & ~1));
}

}  // namespace engine
