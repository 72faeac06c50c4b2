#pragma once
// Developer aid: buttons that change the scene through the gameplay hub (nothing without a hub).
#include "engine/core/Component.h"

class TestSceneTransition : public engine::Component {
    ENGINE_COMPONENT(TestSceneTransition)
public:
    void LoadDungeon1();
    void LoadRealm1();
    void LoadMainMenu();
};
