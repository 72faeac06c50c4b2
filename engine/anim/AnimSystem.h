#pragma once
// The animation phase of the frame: every enabled Animator and Animation advances here.
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

class Animator;
class Animation;

class AnimSystem : public System {
public:
    static AnimSystem& Get();

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(Animation* a);
    void Remove(Animation* a);
    size_t animatorCount() const;

    void OnAnimation(float dt) override;
    void OnReset() override;

private:
    AnimSystem();
    std::vector<Animator*> animators_;
    std::vector<Animation*> players_;
    bool iterating_ = false;
    bool dirty_ = false;
};

}  // namespace engine
