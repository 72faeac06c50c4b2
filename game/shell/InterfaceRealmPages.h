#pragma once
// How the HUD hub shows and hides one of its pages: a hidden page is also moved far off screen, so
// a page left active by mistake still cannot cover the game.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace interface_realm_pages {

inline constexpr engine::Vector3 kAway{0.f, 4000.f, 0.f};

inline void Show(engine::Object* o) {
    if (!o) return;
    o->SetActive(true);
    o->transform().SetLocalPosition(engine::Vec3::zero);
}

inline void Hide(engine::Object* o) {
    if (!o) return;
    o->transform().SetLocalPosition(kAway);
    o->SetActive(false);
}

}  // namespace interface_realm_pages
