/*
 * Each click starts a coroutine that finds the list by its object name, first under the root
 * canvas and then under the control, and places its top edge on the control's bottom edge.
 */
#include "game/shell/ForceDropdownDown.h"

#include "engine/content/Register.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(ForceDropdownDown) {}

namespace {
engine::Object* ChildNamed(engine::Object* o, const char* name) {
    if (!o) return nullptr;
    for (engine::Transform* c : o->transform().children())
        if (c->gameObject()->name == name) return c->gameObject();
    return nullptr;
}
}  // namespace

void ForceDropdownDown::OnPointerClick(engine::PointerEventData&) { StartCoroutine(PlaceList()); }

engine::Routine ForceDropdownDown::PlaceList() {
    co_await engine::WaitForEndOfFrame();
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    engine::Object* list = ChildNamed(root ? root->gameObject() : nullptr, "Dropdown List");
    if (!list) list = ChildNamed(gameObject(), "Dropdown List");
    auto* listRect = list ? list->GetComponent<engine::RectTransform>() : nullptr;
    auto* ownRect = GetComponent<engine::RectTransform>();
    if (!listRect || !ownRect) co_return;
    engine::Vector3 corners[4];
    ownRect->GetWorldCorners(corners);  // lower left, upper left, upper right, lower right
    // The pivot goes to the top edge first, so the y set below places the list's top; a centred
    // pivot would leave half the list above that line.
    listRect->SetPivot({listRect->pivot().x, 1.f});
    engine::Vector3 p = list->transform().position();
    // Corners 0 and 3 are the two lower ones; their mean is the middle of the lower edge.
    p.y = (corners[0].y + corners[3].y) * 0.5f;
    list->transform().SetPosition(p);
}
