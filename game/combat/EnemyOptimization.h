#pragma once
// Distance sleep of one enemy: far from the player (over 100 m) its behaviour, navigation, clips
// and renderers are switched off, and on again when he comes near. Its health stays on, so a
// sleeping enemy still regenerates, takes damage and dies. The scene's manager decides, once a
// second; the enemy registers with it while enabled (making one when the scene has none).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Animation;
class Animator;
class NavMeshAgent;
class Renderer;
}  // namespace engine

class EnemySkillController;
class Saldir;
class dolan;

class EnemyOptimization : public engine::Component {
    ENGINE_COMPONENT(EnemyOptimization)
public:
    bool isSleeping = false;

    void Sleep();
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Animation> anim_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::NavMeshAgent> agent_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    engine::Ref<Saldir> saldir_;
    engine::Ref<dolan> dolan_;
    engine::Ref<EnemySkillController> skills_;
};
