/*
 * Registers the fields of a world text and strips the markup for its readable string, by the same
 * rule as Text.
 */
#include "engine/ui/TextMesh.h"

#include "engine/ui/RichText.h"

namespace engine {

// No Base call here: the class derives straight from Component, so color is listed among its own
// fields.
ENGINE_REGISTER(TextMesh) {
    t.Field("text", &TextMesh::text)
        .Field("richText", &TextMesh::richText)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("font", &TextMesh::font)
        .Field("fontStyle", &TextMesh::fontStyle)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment)
        .Field("color", &TextMesh::color)
        .Field("castShadows", &TextMesh::castShadows);
}

std::string TextMesh::visibleText() const { return richText ? RichText::StripTags(text) : text; }

}  // namespace engine
