/*
 * Holds an on/off flag and keeps the toggles of a group exclusive. Setters, clicks and the group
 * all go through Set, which stores the flag, refreshes the graphic, lets an active group turn the
 * others off, and raises the event last. Toggles register with their group while enabled, so a
 * disabled one keeps its flag and is left alone until it comes back.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Describe(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>()
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group_)
        .Field("onValueChanged", &Toggle::onValueChanged);
}
ENGINE_REGISTER(Toggle) { Toggle::Describe(t); }
ENGINE_REGISTER(ToggleGroup) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // Runs even when the flag does not change, so a graphic that was enabled or disabled from
    // elsewhere is put right.
    ShowGraphic();
    if (on == isOn_) return;
    // Stored before the group and the listeners run, so they already see the new state. The others
    // are switched off first, so their events come before this one's.
    isOn_ = on;
    ShowGraphic();
    ToggleGroup* g = group_.Get();
    if (on && g && g->isActiveAndEnabled()) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(this);
    group_ = Ref<ToggleGroup>(g);
    // A disabled toggle only remembers its group; OnEnable registers it later.
    if (g && isActiveAndEnabled()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    ToggleGroup* g = group_.Get();
    if (isOn_ && g && g->isActiveAndEnabled() && !g->allowSwitchOff) return;  // the last one stays on
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    ShowGraphic();
    if (ToggleGroup* g = group_.Get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->UnregisterToggle(this);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    auto list = toggles_;
    for (auto& r : list)
        if (Toggle* t = r.Get()) notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    // A copy, because listeners called in the loop may register or unregister toggles and so
    // change toggles_.
    auto list = toggles_;
    for (auto& r : list) {
        Toggle* t = r.Get();
        if (!t || t == toggle || !t->isOn()) continue;
        notify ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    }
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // Drops entries whose toggle is gone; the loop below keeps a toggle from being listed twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.push_back(Ref<Toggle>(t));
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

}  // namespace engine
