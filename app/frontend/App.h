#pragma once
// The desktop front end: a window with an OpenGL 3.3 core context that draws the game's state,
// turns keyboard and mouse into touches, touch controls and keys (InputMap), runs the game at the
// fixed 1/60 s step paced to real time, plays what the game sounds (AudioOutput), plays a script in
// the window, records a journal and takes a screenshot at the end.
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "app/frontend/AudioOutput.h"
#include "app/frontend/Font.h"
#include "app/frontend/InputMap.h"
#include "app/frontend/Painter.h"
#include "app/frontend/Recorder.h"
#include "app/frontend/RenderTargets.h"
#include "app/frontend/SceneRenderer.h"
#include "app/frontend/UiRenderer.h"
#include "app/runner/Runner.h"
#include "app/runner/Script.h"

namespace ashgrove::frontend {

inline constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The window and the drawing, without the game: what the app and the frame benchmark share.
class Display {
public:
    ~Display();
    // A window of that size (hidden: nothing on screen, for benchmarks and tests), its context and
    // the renderers. False with `error` set when any part is missing.
    bool Open(int width, int height, bool hidden, std::string& error);
    void Close();
    // Draws the game's current state; with `pixels` also reads the picture back (RGBA, top row
    // first) before it is shown.
    void Draw(std::vector<uint8_t>* pixels = nullptr, int* width = nullptr, int* height = nullptr);
    void Present();
    void DrawableSize(int& w, int& h) const;
    SDL_Window* window() const { return window_; }
    const SceneStats& sceneStats() const { return scene_.stats(); }
    const SceneStats& targetStats() const { return scene_.targetStats(); }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool sdlStarted_ = false;
    Fonts fonts_;
    TextCache texts_;
    Painter painter_;
    SceneRenderer scene_;
    RenderTargets targets_;
    UiRenderer ui_;
};

class App {
public:
    explicit App(Options options);
    ~App();

    // The window, then the game's boot. False with `error` set when either fails.
    bool Start(std::string& error);
    // Until the window closes, the game quits, the script fails or --seconds have run after the
    // script; then the screenshot and the journal. Returns the exit code.
    int Run();

    // The loop's parts (tests drive them without pacing).
    void HandleEvents();
    void Frame();
    void Render();
    int Finish();
    bool done() const { return done_; }
    int64_t frames() const { return frames_; }
    Display& display() { return display_; }
    AudioOutput& audio() { return audio_; }

private:
    void Apply(std::vector<std::string>& lines);
    void ApplyLine(const std::string& line);
    void SyncScreen();
    engine::Vector2 ToScreen(int x, int y) const;
    bool scriptRunning() const { return hasScript_ && !scriptEnded_; }

    Options o_;
    Display display_;
    AudioOutput audio_;
    InputMap input_;
    Recorder recorder_;
    Script script_;
    bool hasScript_ = false, scriptEnded_ = false;
    int scriptFrames_ = 0;
    int64_t frames_ = 0, framesAfterScript_ = 0, limit_ = -1;
    bool done_ = false;
    int exitCode_ = 0;
    std::vector<std::string> lines_;
};

// Key of the game for an SDL key (None when the game has no such key).
engine::KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace ashgrove::frontend
