/*
 * Keeps the lists of animators and clip players that want advancing and walks them once per
 * animation phase, animators first. Components join through Add and leave through Remove, which
 * may happen in the middle of a walk when an event fires. The pointers are not owned, so a
 * component must be removed before it is destroyed.
 */
#include "engine/anim/AnimSystem.h"

#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

namespace engine {

AnimSystem& AnimSystem::Get() {
    static AnimSystem s;
    return s;
}

// Registered at start-up, so a reset always reaches the controller cache even when no animator
// was ever enabled.
AnimSystem::AnimSystem() { Runtime::Get().AddSystem(this); }
[[maybe_unused]] static AnimSystem& g_animSystem = AnimSystem::Get();

template <class T>
static void AddTo(std::vector<T*>& v, T* a) {
    // Adding twice is harmless; a duplicate would advance twice a frame.
    if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
}
template <class T>
static void RemoveFrom(std::vector<T*>& v, T* a, bool iterating, bool& dirty) {
    auto it = std::find(v.begin(), v.end(), a);
    if (it == v.end()) return;
    // Erasing mid-pass would shift later entries down under the running index and skip one, so the
    // slot is blanked instead.
    if (iterating) {
        *it = nullptr;  // compacted after the pass
        dirty = true;
    } else {
        v.erase(it);
    }
}

void AnimSystem::Add(Animator* a) { AddTo(animators_, a); }
void AnimSystem::Remove(Animator* a) { RemoveFrom(animators_, a, iterating_, dirty_); }
void AnimSystem::Add(Animation* a) { AddTo(players_, a); }
void AnimSystem::Remove(Animation* a) { RemoveFrom(players_, a, iterating_, dirty_); }

size_t AnimSystem::animatorCount() const {
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimSystem::OnAnimation(float dt) {
    iterating_ = true;
    // Indices, not iterators: an event may enable another animator (appended, advanced next frame).
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->alive()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : dt);
    }
    // Counted after the animators have run, so a player added by one of them still advances this
    // frame.
    n = players_.size();
    for (size_t i = 0; i < n; ++i) {
        Animation* p = players_[i];
        if (!p || !p->alive()) continue;
        p->Advance(dt);
    }
    iterating_ = false;
    if (dirty_) {
        std::erase(animators_, nullptr);
        std::erase(players_, nullptr);
        dirty_ = false;
    }
}

void AnimSystem::OnReset() {
    animators_.clear();
    players_.clear();
    iterating_ = dirty_ = false;
    AnimatorController::ClearCache();
}

}  // namespace engine
