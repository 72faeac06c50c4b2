#pragma once
// A test world on the game's own scenes (content/scenes): boot, menu, realms and dungeons.
#include <functional>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "game/shell/DungeonStateManager.h"
#include "tests/support/TestWorld.h"

namespace shell_flow {

class ShellFlowWorld : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(engine::Content::Install());
    }

    std::string ActiveScene() const { return engine::SceneManager::GetActiveScene().name; }

    // Steps frames until `done` holds or `maxSeconds` of game time have passed.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60.0) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    bool RunUntilScene(const std::string& name, double maxSeconds = 10) {
        return RunUntil([&] { return ActiveScene() == name; }, maxSeconds);
    }

    // Presses the visible button with this label the way a tap would, then lets the tap land.
    [[nodiscard]] bool Click(const std::string& label) {
        engine::Button* b = engine::UI::FindButtonByLabel(label);
        if (!b) {
            ADD_FAILURE() << "no visible button labelled " << label;
            return false;
        }
        if (!engine::UI::ClickButton(*b)) {
            ADD_FAILURE() << label << " is covered";
            return false;
        }
        Frames(2);
        return true;
    }

    // A gameplay scene entered directly, as the menu would leave it; the object-state store is
    // there from the start, as in the game.
    void EnterRealm(const std::string& name = "Realm1") {
        DungeonStateManager::Initialize();
        ASSERT_TRUE(engine::SceneManager::LoadScene(name));
        Frames(2);
    }
};

}  // namespace shell_flow
