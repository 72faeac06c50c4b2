/*
 * Keeps a shared list of enabled event systems whose last entry is the current one, and hands
 * pointer and selection queries on to UI. OnEnable appends, OnDisable removes, and current() drops
 * stale entries from the end as it searches.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/content/Register.h"
#include "engine/ui/UI.h"

namespace engine {

ENGINE_REGISTER(EventSystem) { t.Field("pixelDragThreshold", &EventSystem::pixelDragThreshold); }

namespace {
// The enabled ones, most recently enabled last: the next one takes over when the current one goes.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}
}  // namespace

EventSystem* EventSystem::current() {
    auto& list = Enabled();
    while (!list.empty()) {
        EventSystem* c = list.back().Get();
        // With A, B and C enabled in that order and C gone, C is popped and B returned.
        if (c && c->isActiveAndEnabled()) return c;
        list.pop_back();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return UI::IsPointerOverUI(pointerId); }
bool EventSystem::IsPointerOverGameObject() const { return UI::IsPointerOverUI(); }

Object* EventSystem::selectedObject() { return UI::SelectedObject(); }
void EventSystem::SetSelected(Object* o) { UI::SetSelectedObject(o); }

void EventSystem::Awake() { UI::EnsureSystem(); }
void EventSystem::OnEnable() {
    // Its own old entry goes first, so enabling again moves it to the end without a duplicate.
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return r.Get() == this || !r; });
    Enabled().push_back(Ref<EventSystem>(this));
}
void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& r) { return r.Get() == this || !r; });
}

}  // namespace engine
