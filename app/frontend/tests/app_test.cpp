// The desktop front end with the real content: the menu it shows, and a played session recorded
// in the window and replayed without one.
#include "app/frontend/App.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/frontend/tests/Picture.h"
#include "app/runner/Runner.h"
#include "app/runner/Script.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/combat/HasarVer.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using ashgrove::frontend_test::Difference;
using ashgrove::frontend_test::Picture;

namespace {

class WindowApp : public testing_support::TestWorld {
protected:
    void TearDown() override {
        Paths::SetPersistentData("");
        TestWorld::TearDown();
    }
    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs a command; its standard output.
    static std::string Run(const std::string& command, int& status) {
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) {
            status = -1;
            return out;
        }
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        status = pclose(p);
        return out;
    }
    // The stores and the active scene, as a player's progress is judged.
    struct State {
        std::string plain, progress, scene;
        uint64_t Hash() const {
            uint64_t h = 1469598103934665603ull;
            for (const std::string* s : {&plain, &progress, &scene})
                for (unsigned char c : *s) h = (h ^ c) * 1099511628211ull;
            return h;
        }
    };
    static State StateIn(const std::filesystem::path& dir, const std::string& scene) {
        return {Read(dir / PlainStore::kFileName), Read(dir / ProgressStore::kFileName), scene};
    }
    // Plays the script in the window of a first start and reads the picture taken at its end.
    void Screenshot(const std::string& script, const std::string& png, Picture& shot) {
        int status = 0;
        std::string out = Run(std::string(ASHGROVE_DESKTOP_EXE) + " --seed 1 --fresh --data-dir " +
                                  (dataDir / "desktop").string() + " --script " + script +
                                  " --seconds 0 --screenshot " + png,
                              status);
        ASSERT_EQ(status, 0) << out;
        ASSERT_TRUE(ashgrove::frontend_test::ReadPng(png, shot));
    }
    // The same run without a window, on a screen of the picture's size: where things stand on it.
    void PlayHeadless(const std::string& script, const Picture& shot) {
        Screen::SetResolution(shot.width, shot.height);
        ashgrove::Options o;
        o.fresh = true;
        o.dataDir = (dataDir / "headless").string();
        ashgrove::Script played;
        std::string error;
        ASSERT_TRUE(played.Load(script, error)) << error;
        ASSERT_TRUE(ashgrove::Boot(o));
        for (int n; (n = played.Advance()) > 0;)
            for (int i = 0; i < n; ++i) ashgrove::StepFrame();
        ASSERT_EQ(played.failure(), "");
    }
};

TEST_F(WindowApp, TheMainMenuIsDrawnWithItsButtons) {
    // A first start: the welcome page is answered, and the menu's own buttons show.
    std::string script = (dataDir / "menu.script").string();
    std::ofstream(script) << "wait 6\nclick Continue\nwait 1\n";
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(Screenshot(script, (dataDir / "menu.png").string(), shot));
    EXPECT_GT(shot.DistinctColors(), 50) << "the picture is not blank";

    // Where the buttons are.
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(script, shot));
    ASSERT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    std::vector<Rect> buttons;
    for (Button* b : Runtime::Get().FindObjectsOfType<Button>())
        if (UI::IsVisible(b->gameObject())) buttons.push_back(UI::ScreenRect(*b->GetComponent<RectTransform>()));
    ASSERT_GE(buttons.size(), 4u) << "Play, Options, Credits, Quit";
    ASSERT_TRUE(UI::FindButtonByLabel("Play"));

    Color background = shot.At(3, 3);
    for (const Rect& r : buttons) {
        SCOPED_TRACE(testing::Message() << "button at " << r.x << "," << r.y << " " << r.width << "x" << r.height);
        EXPECT_FALSE(r.Contains({3, 3}));
        EXPECT_GT(Difference(shot.Mean(r), background), 0.15f);
        // Its edge too, away from the label.
        EXPECT_GT(Difference(shot.At(r.xMin() + 3, r.yMin() + 3), background), 0.15f);
    }
}

TEST_F(WindowApp, TheHeroAndAnEnemyAreDrawnInTheFirstRealm) {
    std::string script = (dataDir / "realm.script").string();
    std::ofstream(script) << "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
                             "wait 4\nexpect scene Realm1\nwait 1\n";
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(Screenshot(script, (dataDir / "realm.png").string(), shot));

    // Where the hero and the nearest living enemy stand on screen.
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(script, shot));
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);
    Object* hero = Runtime::Get().FindWithTag("Player");
    ASSERT_TRUE(hero);
    const Vector3 heroAt = hero->transform().position();
    HasarVer* enemy = nullptr;
    for (HasarVer* h : Runtime::Get().FindObjectsOfType<HasarVer>())
        if (!h->olduMu && (!enemy || glm::distance(h->transform().position(), heroAt) <
                                         glm::distance(enemy->transform().position(), heroAt)))
            enemy = h;
    ASSERT_TRUE(enemy) << "the first realm has enemies";

    // A body's middle, on screen, in front of the camera, drawn in something other than the ground.
    auto onScreen = [&](Vector3 world, const char* what) {
        Vector3 p = camera->WorldToScreenPoint(world);
        SCOPED_TRACE(what);
        EXPECT_GT(p.z, 0.f);
        EXPECT_TRUE(p.x > 0 && p.x < shot.width && p.y > 0 && p.y < shot.height) << p.x << "," << p.y;
        return Vector2(p.x, p.y);
    };
    Vector2 heroPx = onScreen(heroAt + Vector3(0, 1, 0), "the hero");
    Vector2 enemyPx = onScreen(enemy->transform().position() + Vector3(0, 0.5f, 0), "the enemy");
    Vector2 groundPx = onScreen(heroAt + camera->transform().right() * 2.5f, "the ground beside the hero");
    Color ground = shot.At(groundPx.x, groundPx.y);
    EXPECT_GT(Difference(shot.At(heroPx.x, heroPx.y), ground), 0.1f);
    EXPECT_GT(Difference(shot.At(enemyPx.x, enemyPx.y), ground), 0.1f);
}

class Session {
public:
    explicit Session(ashgrove::frontend::App& app) : app_(app) {}

    void Frames(int n) {
        for (int i = 0; i < n && !app_.done(); ++i) {
            app_.HandleEvents();
            app_.Frame();
            if (++count_ % 6 == 0) app_.Render();
        }
    }
    // Presses and releases the left button over the centre of the visible button with that label.
    bool Click(const std::string& label) {
        Button* b = UI::FindButtonByLabel(label);
        if (!b) return false;
        Vector2 c = UI::ScreenRect(*b->GetComponent<RectTransform>()).center();
        int x = 0, y = 0;
        ToWindow(c, x, y);
        Mouse(SDL_MOUSEMOTION, 0, x, y);
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        Frames(4);
        Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        Frames(20);
        return true;
    }
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.windowID = SDL_GetWindowID(app_.display().window());
        SDL_PushEvent(&e);
    }
    void Mouse(Uint32 type, int button, int x, int y, int dx = 0, int dy = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.xrel = dx;
            e.motion.yrel = dy;
            e.motion.windowID = SDL_GetWindowID(app_.display().window());
        } else {
            e.button.button = static_cast<Uint8>(button);
            e.button.x = x;
            e.button.y = y;
            e.button.windowID = SDL_GetWindowID(app_.display().window());
        }
        SDL_PushEvent(&e);
    }

private:
    void ToWindow(Vector2 screen, int& x, int& y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(app_.display().window(), &ww, &wh);
        x = static_cast<int>(screen.x * static_cast<float>(ww) / static_cast<float>(Screen::width()));
        y = static_cast<int>((static_cast<float>(Screen::height()) - screen.y) * static_cast<float>(wh) /
                             static_cast<float>(Screen::height()));
    }
    ashgrove::frontend::App& app_;
    int count_ = 0;
};

TEST_F(WindowApp, ARecordedSessionReplaysWithoutAWindowToTheSameState) {
    std::string journal = (dataDir / "session.script").string();
    ashgrove::Options o;
    o.fresh = true;
    o.dataDir = (dataDir / "windowed").string();
    o.record = journal;
    std::string scene, screen;
    {
        ashgrove::frontend::App app(o);
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        Session s(app);
        s.Frames(ashgrove::FramesFor(6));
        for (const char* label : {"Continue", "Play", "Story Mode", "Ashgrove", "Start"})
            ASSERT_TRUE(s.Click(label)) << label << " is not on screen";
        s.Frames(ashgrove::FramesFor(4));
        ASSERT_EQ(SceneManager::GetActiveScene().name, "Realm1");
        // Walk, turn the camera, strike, and walk diagonally.
        s.Key(SDLK_w, true);
        s.Frames(40);
        s.Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300);
        for (int i = 0; i < 15; ++i) {
            s.Mouse(SDL_MOUSEMOTION, 0, 600 + 4 * i, 300, 4, 1);
            s.Frames(1);
        }
        s.Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 660, 300);
        s.Key(SDLK_k, true);
        s.Frames(3);
        s.Key(SDLK_k, false);
        s.Key(SDLK_d, true);
        s.Frames(30);
        s.Key(SDLK_d, false);
        s.Key(SDLK_w, false);
        s.Frames(20);
        scene = SceneManager::GetActiveScene().name;
        std::ostringstream dump;
        ashgrove::Dump(dump);
        screen = dump.str();
        EXPECT_EQ(app.Finish(), 0);
    }
    State windowed = StateIn(dataDir / "windowed", scene);

    std::string recorded = Read(journal);
    for (const char* kind : {"screen ", "clock ", "down ", "up ", "hold Joystick", "release Joystick", "hold Touchpad1",
                             "release Touchpad1", "wait "})
        EXPECT_NE(recorded.find(kind), std::string::npos) << "the journal holds " << kind;

    int status = 0;
    std::string out = Run(std::string(ASHGROVE_RUNNER_EXE) + " --headless --seed 1 --fresh --data-dir " +
                              (dataDir / "replayed").string() + " --script " + journal + " --dump",
                          status);
    ASSERT_EQ(status, 0) << out;
    size_t at = out.find("scene: ");
    ASSERT_NE(at, std::string::npos) << out;
    std::string replayedScene = out.substr(at + 7, out.find('\n', at) - at - 7);
    State replayed = StateIn(dataDir / "replayed", replayedScene);

    EXPECT_EQ(replayed.scene, windowed.scene);
    EXPECT_EQ(replayed.plain, windowed.plain);
    EXPECT_EQ(replayed.progress, windowed.progress);
    EXPECT_EQ(replayed.Hash(), windowed.Hash());
    // The comparison has something to compare: the session's settings and placement. (A session
    // this short earns no progress; the boot scene, no dungeon, keeps none either.)
    EXPECT_FALSE(windowed.plain.empty());
    EXPECT_EQ(out.substr(at), screen) << "what a player would see is the same too";
}

}  // namespace
