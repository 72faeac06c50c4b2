/*
 * Builds a text label under the object named "Canvas" from a LabelLook and returns it, or returns
 * null, creating nothing, when there is no such object.
 */
#include "game/shell/DeveloperReadout.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace developer_readout {

engine::Text* MakeLabel(const LabelLook& look) {
    engine::Object* canvas = engine::Runtime::Get().Find("Canvas");
    if (!canvas) return nullptr;
    engine::Object* o = engine::Object::Create(look.name, &canvas->transform());
    auto* rect = o->AddComponent<engine::RectTransform>();
    // Anchors and pivot all sit at the top-left corner, so look.position is measured from there
    // and a negative y moves the label down.
    rect->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    rect->SetPivot({0.f, 1.f});
    rect->SetAnchoredPosition(look.position);
    rect->SetSizeDelta(look.size);
    auto* text = o->AddComponent<engine::Text>();
    text->font = "Arial.ttf";
    text->fontSize = look.fontSize;
    text->color = look.color;
    // Keeps the label from catching presses meant for controls beneath it.
    text->raycastTarget = false;
    return text;
}

}  // namespace developer_readout
