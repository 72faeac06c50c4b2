// The desktop front end with the real content: the menu it shows, and a played session recorded
// in the window and replayed without one.
#include "app/frontend/App.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/frontend/tests/Picture.h"
#include "app/runner/Runner.h"
#include "app/runner/Script.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Image.h"
#include "game/combat/HasarVer.h"
#include "game/world/MountSystem/MountPreviewManager.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"
#include "tests/support/TestWorld.h"
#include "tests/support/TutorialProgress.h"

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
    // The recorded journal replayed by the runner without a window, from a fresh folder
    // "replayed"; what it printed.
    std::string ReplayHeadless(const std::string& journal, int& status) {
        return Run(std::string(ASHGROVE_RUNNER_EXE) + " --headless --seed 1 --fresh --data-dir " +
                       (dataDir / "replayed").string() + " --script " + journal + " --dump",
                   status);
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
    // A window session from a fresh folder, recorded into the journal. A returning player's starts
    // with the header lines that put the tutorial behind him (it would take the first taps).
    ashgrove::Options Recorded(const std::string& journal, bool returning) {
        ashgrove::Options o;
        o.fresh = true;
        o.dataDir = (dataDir / "windowed").string();
        o.record = journal;
        if (returning) {
            o.script = (dataDir / "returning.script").string();
            std::ofstream(o.script) << testing_support::FinishedTutorialScriptLines();
        }
        return o;
    }
    // Plays the script in the window of a first start and reads the picture taken at its end.
    void Screenshot(const std::string& script, const std::string& png, Picture& shot) {
        int status = 0;
        std::string out =
            Run(std::string(ASHGROVE_DESKTOP_EXE) + " --seed 1 --fresh --data-dir " + (dataDir / "desktop").string() +
                    " --script " + script + " --seconds 0 --screenshot " + png,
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
    std::ofstream(script) << testing_support::FinishedTutorialScriptLines()
                          << "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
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

TEST_F(WindowApp, EveryHudButtonShowsWhatItDoesAndTheGroundItsOwnColour) {
    std::string script = (dataDir / "hud.script").string();
    std::ofstream(script) << testing_support::FinishedTutorialScriptLines()
                          << "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
                             "wait 4\nexpect scene Realm1\nwait 1\n";
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(Screenshot(script, (dataDir / "hud.png").string(), shot));
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(script, shot));

    // The HUD's buttons: those that take clicks and the boxes named as buttons. Each shows a label
    // or an icon: somewhere inside, away from its edge, a colour far from its own face.
    std::vector<std::pair<std::string, Rect>> buttons;
    for (RectTransform* rt : Runtime::Get().FindObjectsOfType<RectTransform>()) {
        Object* o = rt->gameObject();
        bool named = o->name.rfind("Btn", 0) == 0 && o->GetComponent<Image>();
        if ((o->GetComponent<Button>() || named) && UI::IsVisible(o))
            buttons.emplace_back(o->name, UI::ScreenRect(*rt));
    }
    ASSERT_GE(buttons.size(), 15u) << "attack, jump, spells, potions, mount, the top row";
    for (const auto& [name, r] : buttons) {
        SCOPED_TRACE(name);
        if (r.xMax() < 0 || r.yMax() < 0 || r.xMin() > shot.width || r.yMin() > shot.height) continue;
        const Color face = shot.At(r.xMin() + 4, r.yMin() + 4);
        float most = 0.f;
        for (float y = r.yMin() + r.height * 0.2f; y < r.yMax() - r.height * 0.2f; y += 1.f)
            for (float x = r.xMin() + r.width * 0.15f; x < r.xMax() - r.width * 0.15f; x += 1.f)
                most = std::max(most, Difference(shot.At(x, y), face));
        EXPECT_GT(most, 0.4f) << "a blank box at " << r.x << "," << r.y;
    }

    // The ground beside the hero: its authored green, lit, not the fog's grey.
    Camera* camera = Camera::main();
    Object* hero = Runtime::Get().FindWithTag("Player");
    ASSERT_TRUE(camera && hero);
    Vector3 p = camera->WorldToScreenPoint(hero->transform().position() + camera->transform().right() * 2.5f);
    const Color ground = shot.At(p.x, p.y);
    EXPECT_GT(ground.g, ground.r + 0.05f) << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_GT(ground.g, ground.b + 0.05f);
    EXPECT_GT(Difference(ground, RenderSettings::fogColor), 0.15f);
}

// The mount shop's preview: its camera's picture fills the drag area, with the default horse in
// its own colour standing in it; the world behind the panel is drawn as before.
TEST_F(WindowApp, TheMountShopShowsItsPreviewCamerasPictureWithTheMountInItsColour) {
    std::string script = (dataDir / "shop.script").string();
    std::ofstream(script) << testing_support::FinishedTutorialScriptLines()
                          << "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\n"
                             "wait 2.5\nexpect scene Realm1\nclick Mounts\nwait 1\n";
    Picture shot;
    ASSERT_NO_FATAL_FAILURE(Screenshot(script, (dataDir / "shop.png").string(), shot));
    ASSERT_NO_FATAL_FAILURE(PlayHeadless(script, shot));

    auto managers = Runtime::Get().FindObjectsOfType<MountPreviewManager>();
    ASSERT_EQ(managers.size(), 1u);
    MountPreviewManager* preview = managers.front();
    ASSERT_TRUE(preview->previewCamera && preview->previewCamera->isActiveAndEnabled());
    ASSERT_TRUE(preview->currentPreviewObject);
    auto* body = preview->currentPreviewObject->GetComponentInChildren<MeshRenderer>();
    ASSERT_TRUE(body);
    const Color backdrop = preview->previewCamera->backgroundColor;
    const Color mount = body->color;
    Rect r = UI::ScreenRect(*preview->GetComponent<RectTransform>());
    ASSERT_GT(r.width, 100.f);

    // The hue of a colour in degrees, and how far apart two hues lie; light of a grey tint keeps a
    // surface's hue, however bright it makes it.
    auto hue = [](const Color& c) {
        float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
        if (d < 1e-4f) return 0.f;
        float h = hi == c.r   ? std::fmod((c.g - c.b) / d, 6.f)
                  : hi == c.g ? (c.b - c.r) / d + 2.f
                              : (c.r - c.g) / d + 4.f;
        return h < 0.f ? h * 60.f + 360.f : h * 60.f;
    };
    auto saturation = [](const Color& c) {
        float hi = std::max({c.r, c.g, c.b});
        return hi > 0.f ? (hi - std::min({c.r, c.g, c.b})) / hi : 0.f;
    };
    const float mountHue = hue(mount);
    int total = 0, ofBackdrop = 0, ofMount = 0;
    for (float y = r.yMin() + 2; y < r.yMax() - 2; y += 2.f)
        for (float x = r.xMin() + 2; x < r.xMax() - 2; x += 2.f) {
            Color c = shot.At(x, y);
            ++total;
            if (Difference(c, backdrop) < 0.06f) ++ofBackdrop;
            float dh = std::fabs(hue(c) - mountHue);
            if (std::min(dh, 360.f - dh) < 8.f && saturation(c) > 0.3f) ++ofMount;
        }
    EXPECT_GT(ofBackdrop, total / 4) << "the camera's backdrop fills the area: " << ofBackdrop << " of " << total;
    EXPECT_GT(ofMount, total / 40) << "the horse shows in its colour: " << ofMount << " of " << total;
    // Beside the area, the panel over the world: neither the backdrop nor the horse.
    Color beside = shot.At(r.xMin() - 20, r.center().y);
    EXPECT_GT(Difference(beside, backdrop), 0.1f);
}

// The desktop front end's sound, written by SDL's file-writing audio driver: three runs side by
// side on the first realm, one that only listens to the village, one that swings into the wolf and
// the same fight with the game's sound setting off.
TEST_F(WindowApp, SoundReachesTheAudioDeviceAndTheMuteSettingSilencesIt) {
    const std::string enter =
        testing_support::FinishedTutorialScriptLines() +
        "wait 6\nclick Continue\nclick Play\nclick Story Mode\nclick Ashgrove\nclick Start\nwait 4\n"
        "expect scene Realm1\n";
    std::string fight = enter + "axis Joystick 0 1 0.8\nwait 4\n";
    for (int i = 0; i < 8; ++i) fight += "click Attack\nwait 0.4\n";
    struct Run {
        const char* name;
        std::string script;
        bool muted;
        FILE* pipe = nullptr;
        std::string output;
        std::vector<int16_t> samples;
    } runs[] = {{"village", enter + "wait 8\n", false, nullptr, {}, {}},
                {"fight", fight, false, nullptr, {}, {}},
                {"muted", fight, true, nullptr, {}, {}}};
    for (Run& r : runs) {
        const std::filesystem::path data = dataDir / r.name;
        std::filesystem::create_directories(data);
        if (r.muted) {
            // The game's own sound setting, as the options menu leaves it.
            Paths::SetPersistentData(data.string());
            PlainStore::Reload();
            PlainStore::SetFloat("AudioVolume", 0.f);
            ASSERT_TRUE(PlainStore::Save());
            Paths::SetPersistentData("");
        }
        std::ofstream(data.string() + ".script") << r.script;
        const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + data.string() + ".raw " +
                                    ASHGROVE_DESKTOP_EXE + " --seed 1 --data-dir " + data.string() + " --script " +
                                    data.string() + ".script --seconds 0.5 2>&1";
        r.pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(r.pipe) << command;
    }
    for (Run& r : runs) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, r.pipe)) > 0;) r.output.append(buf, n);
        EXPECT_EQ(pclose(r.pipe), 0) << r.name << ": " << r.output;
        std::ifstream raw(dataDir / (std::string(r.name) + ".raw"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        r.samples.resize(bytes.size() / 2);
        std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * 2);
        // Some seconds of 16-bit stereo at 44.1 kHz were written.
        EXPECT_GT(r.samples.size(), 44100u * 2 * 5) << r.name;
    }
    auto peak = [](const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(static_cast<int>(v)));
        return p;
    };
    // Tenths of a second with some sound in them, and samples at least a quarter of full scale.
    auto soundingTenths = [](const std::vector<int16_t>& s) {
        int n = 0;
        for (size_t at = 0; at + 8820 <= s.size(); at += 8820)
            n += std::any_of(s.begin() + at, s.begin() + at + 8820, [](int16_t v) { return std::abs(v) > 16; });
        return n;
    };
    auto loud = [](const std::vector<int16_t>& s) {
        return std::count_if(s.begin(), s.end(), [](int16_t v) { return std::abs(v) > 8192; });
    };
    const Run &village = runs[0], &swing = runs[1], &muted = runs[2];
    // The village music: quiet, but heard for seconds on end.
    EXPECT_GT(soundingTenths(village.samples), 40);
    // The sword on the wolf: loud, many times over.
    EXPECT_GT(loud(swing.samples), 4410) << "a tenth of a second of loud samples";
    EXPECT_GT(loud(swing.samples), 2 * loud(village.samples));
    EXPECT_EQ(peak(muted.samples), 0) << "the sound setting off: silence";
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
    // From the boot through the menu into the first realm. The label that was not on screen, or
    // nothing.
    std::string EnterFirstRealm() {
        Frames(ashgrove::FramesFor(6));
        for (const char* label : {"Continue", "Play", "Story Mode", "Ashgrove", "Start"})
            if (!Click(label)) return label;
        Frames(ashgrove::FramesFor(6));
        return "";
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
    // Presses and releases the left button over the centre of the object at this path.
    bool ClickPath(const std::string& path) {
        Object* o = Runtime::Get().Find(path);
        auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rt) return false;
        int x = 0, y = 0;
        ToWindow(UI::ScreenRect(*rt).center(), x, y);
        Mouse(SDL_MOUSEMOTION, 0, x, y);
        Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y);
        Frames(4);
        Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y);
        Frames(20);
        return true;
    }
    // What the keyboard's layout made of a key press, as SDL hands it over.
    void Text(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        e.text.windowID = SDL_GetWindowID(app_.display().window());
        SDL_PushEvent(&e);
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

    // Holds the direction keys that come nearest to walking the hero toward `target` as the
    // camera shows it (W away from the camera, D to its right), or none for `stop`.
    void Steer(const Vector3& from, const Vector3& target, bool stop = false) {
        bool want[4] = {false, false, false, false};  // W, S, A, D
        Camera* cam = Camera::main();
        if (!stop && cam) {
            Vector3 f = cam->transform().forward(), r = cam->transform().right();
            f.y = r.y = 0.f;
            Vector3 d = target - from;
            d.y = 0.f;
            const float len = glm::length(d);
            if (len > 1e-3f && glm::length(f) > 1e-3f && glm::length(r) > 1e-3f) {
                const float ahead = glm::dot(d, glm::normalize(f)) / len, side = glm::dot(d, glm::normalize(r)) / len;
                want[0] = ahead > 0.38f;
                want[1] = ahead < -0.38f;
                want[2] = side < -0.38f;
                want[3] = side > 0.38f;
            }
        }
        const SDL_Keycode keys[4] = {SDLK_w, SDLK_s, SDLK_a, SDLK_d};
        for (int k = 0; k < 4; ++k)
            if (want[k] != held_[k]) {
                Key(keys[k], want[k]);
                held_[k] = want[k];
            }
    }

private:
    bool held_[4] = {false, false, false, false};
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

// Starts the app and plays from the boot through the menu into the first realm: what went wrong,
// or nothing.
std::string StartInFirstRealm(ashgrove::frontend::App& app, Session& s) {
    std::string error;
    if (!app.Start(error)) return error;
    const std::string missing = s.EnterFirstRealm();
    return missing.empty() ? "" : missing + " is not on screen";
}

TEST_F(WindowApp, ARecordedSessionReplaysWithoutAWindowToTheSameState) {
    std::string journal = (dataDir / "session.script").string();
    ashgrove::Options o = Recorded(journal, false);
    std::string scene, screen;
    {
        ashgrove::frontend::App app(o);
        Session s(app);
        ASSERT_EQ(StartInFirstRealm(app, s), "");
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
    std::string out = ReplayHeadless(journal, status);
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

TEST_F(WindowApp, TheKeyboardTypesIntoAFocusedTextFieldAndTheRecordingKeepsIt) {
    const std::string email = "InterfaceRealm/CloudAuthWindow/AuthPanel/RegisterForm/Email";
    std::string journal = (dataDir / "typing.script").string();
    ashgrove::Options o = Recorded(journal, true);
    std::string typed;
    {
        ashgrove::frontend::App app(o);
        Session s(app);
        ASSERT_EQ(StartInFirstRealm(app, s), "");
        for (const char* label : {"Account", "Register"}) ASSERT_TRUE(s.Click(label)) << label << " is not on screen";
        ASSERT_TRUE(s.ClickPath(email));
        Object* hero = Runtime::Get().FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        const Vector3 before = hero->transform().position();
        // "w" is also the walking key: while the field has the focus it only types.
        for (const char* piece : {"hero", "@", "w", "x", " ", "d"}) {
            SDL_Keycode k = piece[0] == 'w' ? SDLK_w : SDLK_UNKNOWN;
            if (k != SDLK_UNKNOWN) s.Key(k, true);
            s.Text(piece);
            s.Frames(2);
            if (k != SDLK_UNKNOWN) s.Key(k, false);
        }
        s.Key(SDLK_BACKSPACE, true);
        s.Key(SDLK_BACKSPACE, false);
        s.Frames(30);
        auto* field = Runtime::Get().Find(email)->GetComponent<InputField>();
        ASSERT_NE(field, nullptr);
        typed = field->text();
        EXPECT_EQ(typed, "hero@wx ");
        EXPECT_LT(Vec3::Distance(hero->transform().position(), before), 0.05f) << "typing does not walk";
        EXPECT_EQ(app.Finish(), 0);
    }
    EXPECT_NE(Read(journal).find("type \"@\""), std::string::npos);
    int status = 0;
    std::string out = ReplayHeadless(journal, status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"" + typed + "\"  (" + email + "/Text)"), std::string::npos)
        << "the replay typed the same into the same field:\n"
        << out;
}

// Every file a run leaves in its data folder, by name, except the device's own sign-in identity
// (drawn at random on purpose) and the folder's lock.
std::map<std::string, std::string> SavedFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || name == "cloud_login.json" || name == "ashgrove.lock") continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return files;
}

// A part of the main road played at the keyboard and mouse in the window, recorded, and replayed
// by the runner without one: the menu, the first realm, the first quest taken from its giver and
// a fight to the first kill. Every saved file and what the player would see come out the same.
TEST_F(WindowApp, APartOfTheMainRoadPlayedInTheWindowReplaysWithoutOneToTheSameResult) {
    // A returning player: the journal starts with the script's header lines.
    std::string journal = (dataDir / "road.script").string();
    ashgrove::Options o = Recorded(journal, true);
    std::string screen;
    {
        ashgrove::frontend::App app(o);
        Session s(app);
        ASSERT_EQ(StartInFirstRealm(app, s), "");
        ASSERT_EQ(SceneManager::GetActiveScene().name, "Realm1");
        auto dump = [] {
            std::ostringstream d;
            ashgrove::Dump(d);
            return d.str();
        };

        // Up and to the right to the elder, then the interact key, her quest and its Accept.
        s.Key(SDLK_w, true);
        s.Key(SDLK_d, true);
        s.Frames(ashgrove::FramesFor(0.8));
        s.Key(SDLK_d, false);
        s.Key(SDLK_w, false);
        s.Frames(ashgrove::FramesFor(0.5));
        ASSERT_NE(dump().find("\"Elder Maren\"  (InterfaceRealm/GamePanel/InteractButton/TargetText)"),
                  std::string::npos)
            << dump();
        s.Key(SDLK_e, true);
        s.Frames(3);
        s.Key(SDLK_e, false);
        s.Frames(ashgrove::FramesFor(0.5));
        for (const char* label : {"A Call to Arms", "Accept", "Back"})
            ASSERT_TRUE(s.Click(label)) << label << " is not on screen\n" << dump();
        s.Frames(ashgrove::FramesFor(0.5));
        ASSERT_NE(dump().find("quest 1 \"A Call to Arms\" in progress"), std::string::npos) << dump();

        // The nearest living enemy: walk at it, and hold the attack key once it is within reach,
        // until the first kill (or half a minute).
        Object* hero = Runtime::Get().FindWithTag("Player");
        ASSERT_TRUE(hero);
        bool attacking = false;
        for (int frame = 0; frame < ashgrove::FramesFor(30) && dump().find("kills: ") == std::string::npos;
             frame += 6) {
            const Vector3 at = hero->transform().position();
            HasarVer* enemy = nullptr;
            for (HasarVer* h : Runtime::Get().FindObjectsOfType<HasarVer>())
                if (!h->olduMu && h->gameObject()->activeInHierarchy() &&
                    (!enemy ||
                     glm::distance(h->transform().position(), at) < glm::distance(enemy->transform().position(), at)))
                    enemy = h;
            if (!enemy) break;
            const bool near = glm::distance(enemy->transform().position(), at) < 2.2f;
            s.Steer(at, enemy->transform().position(), near);
            if (near != attacking) s.Key(SDLK_k, near);
            attacking = near;
            s.Frames(6);
        }
        s.Steer(Vector3(0.f), Vector3(0.f), true);
        if (attacking) s.Key(SDLK_k, false);
        s.Frames(ashgrove::FramesFor(1));
        screen = dump();
        ASSERT_NE(screen.find("kills: "), std::string::npos) << screen;
        EXPECT_EQ(app.Finish(), 0);
    }
    const auto windowed = SavedFiles(dataDir / "windowed");

    std::string recorded = Read(journal);
    for (const char* kind : {"plain Tutorial_Completed_BasicTutorial 1", "clock ", "down ", "up ", "hold Joystick",
                             "release Joystick", "keydown ", "keyup "})
        EXPECT_NE(recorded.find(kind), std::string::npos) << "the journal holds " << kind;

    int status = 0;
    std::string out = ReplayHeadless(journal, status);
    ASSERT_EQ(status, 0) << out;
    const size_t at = out.find("scene: ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at), screen) << "what a player would see is the same";

    const auto replayed = SavedFiles(dataDir / "replayed");
    for (const char* name : {"plain_store.json", "progress_store.json"}) EXPECT_TRUE(windowed.count(name)) << name;
    EXPECT_EQ(replayed.size(), windowed.size());
    for (const auto& [name, bytes] : windowed) {
        auto it = replayed.find(name);
        ASSERT_NE(it, replayed.end()) << name << " is missing after the replay";
        EXPECT_TRUE(it->second == bytes) << name << " differs after the replay";
    }
}

}  // namespace
