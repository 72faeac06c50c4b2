/*
 * Finds the widest preferred width among the object's other live, enabled layout elements and
 * reports the cap only when that width exceeds it.
 */
#include "game/shell/MaxWidthElement.h"

#include <algorithm>

#include "engine/content/Register.h"

ENGINE_REGISTER(MaxWidthElement) { t.Field("maxWidth", &MaxWidthElement::maxWidth); }

float MaxWidthElement::preferredWidth() const {
    float widest = -1.f;
    for (const auto& c : gameObject()->components()) {
        // Skipping this element keeps the call from recursing into itself endlessly.
        if (!c->alive() || !c->enabled() || c.get() == this) continue;
        const auto* e = dynamic_cast<const engine::ILayoutElement*>(c.get());
        if (e && e->layoutPriority() <= 2) widest = std::max(widest, e->preferredWidth());
    }
    // With maxWidth 500, a widest of 620 gives 500 and 300 gives -1.
    return widest > maxWidth ? maxWidth : -1.f;
}
