/*
 * Turns window events and script lines into one stream of text commands, runs the game in fixed
 * steps and draws the result. Display owns the window, the GL context and the renderers, while App
 * owns the loop. Start must succeed before Run, which repeats HandleEvents, as many Frame calls as
 * real time asks for, and one Render, then ends with Finish. Live input is gathered in lines_ and
 * goes through ApplyLine, which executes a line and then records it. While a script runs, live
 * input is dropped and the script alone decides what happens in each frame.
 */
#include "app/frontend/App.h"

#include <cstdio>
#include <iostream>

#include "app/frontend/Gl.h"
#include "app/frontend/Png.h"
#include "app/runner/Driver.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderTextureReadback.h"
#include "engine/services/RewardedAds.h"
#include "engine/ui/Screen.h"

namespace ashgrove::frontend {

using engine::KeyCode;
using engine::Vector2;

// ---- the window ----

Display::~Display() { Close(); }

// A failure returns at once and leaves what was already created in the members. Close, which the
// destructor also calls, releases whatever is set there.
bool Display::Open(int width, int height, bool hidden, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // before both calls.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (hidden) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Ashgrove", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    if (!gl::Load(error)) return false;
    SDL_GL_SetSwapInterval(1);
    // Missing fonts are only logged, while a failing painter or scene renderer makes Open fail.
    if (!fonts_.Load(kRegularFont, kBoldFont))
        engine::Log::Error("[Display] Without the DejaVu fonts (fonts-dejavu-core) no text is drawn");
    if (!painter_.Init(error) || !scene_.Init(error)) return false;
    // The developer tools save what a camera drew into its texture; only this host has the pixels.
    engine::SetRenderTextureReader([this](const engine::RenderTexture& t) { return targets_.Read(t); });
    return true;
}

// The renderers shut down while the context still exists, because their GL objects belong to it.
// The texture reader goes first since it captured this object. Handles and flags are reset, so a
// second call does nothing.
void Display::Close() {
    if (context_) {
        engine::SetRenderTextureReader(nullptr);
        painter_.Shutdown();
        scene_.Shutdown();
        targets_.Shutdown();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdlStarted_ = false;
}

// Never reports less than 1 by 1, so callers can divide by the size or make a screen of it even
// when the window has no area.
void Display::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
}

// k scales game screen units to drawable pixels: a 1280x720 screen on a 2560x1440 drawable gives
// (2, 2). The picture stays in the back buffer until Present is called.
void Display::Draw(std::vector<uint8_t>* pixels, int* outW, int* outH) {
    int dw = 1, dh = 1;
    DrawableSize(dw, dh);
    // The game's screen, stretched over the window when the two differ.
    int sw = engine::Screen::width(), sh = engine::Screen::height();
    Vector2 k(static_cast<float>(dw) / static_cast<float>(sw), static_cast<float>(dh) / static_cast<float>(sh));
    // Render textures first, so that the interface shows this frame's pictures.
    scene_.DrawTargets(targets_, painter_, fonts_, texts_);
    painter_.Begin(fonts_, k);
    View view = scene_.Draw(sw, sh, k, painter_, fonts_, texts_);
    ui_.Draw(sw, sh, view, painter_, fonts_, texts_, &targets_);
    ui_.DrawDebugGui(sw, sh, painter_, fonts_, texts_);
    ui_.DrawAdPanel(sw, sh, painter_, fonts_, texts_);
    painter_.Flush(fonts_);
    texts_.EndFrame();
    if (pixels) {
        pixels->resize(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
        // The read comes before any swap, because the back buffer's content is undefined once it
        // has been presented.
        gl::Finish();
        gl::ReadBuffer(GL_BACK);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
        gl::ReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());
        // GL rows run bottom-up; pictures top-down.
        const size_t row = static_cast<size_t>(dw) * 4;
        std::vector<uint8_t> tmp(row);
        // Swaps rows from the outside in. With dh = 5, rows 0 and 4 and rows 1 and 3 trade places,
        // and the middle row stays where it is.
        for (int y = 0; y < dh / 2; ++y) {
            uint8_t* a = pixels->data() + static_cast<size_t>(y) * row;
            uint8_t* b = pixels->data() + static_cast<size_t>(dh - 1 - y) * row;
            std::copy(a, a + row, tmp.data());
            std::copy(b, b + row, a);
            std::copy(tmp.data(), tmp.data() + row, b);
        }
        // Blending can leave alpha below 255 in the frame buffer, which would make parts of a
        // saved picture see-through.
        for (size_t i = 3; i < pixels->size(); i += 4) (*pixels)[i] = 255;
        if (outW) *outW = dw;
        if (outH) *outH = dh;
    }
}

void Display::Present() { SDL_GL_SwapWindow(window_); }

// ---- keys ----

KeyCode KeyFromSdl(SDL_Keycode k) {
    // The range cases rely on both enums numbering these keys in sequence: SDLK_d is SDLK_a + 3,
    // so it becomes KeyCode::A + 3.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
        // SDL numbers keypad 0 after keypad 9, so it can't join the range above.
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        default:
            return KeyCode::None;
    }
}

// ---- the app ----

App::App(Options options) : o_(std::move(options)) {}

App::~App() = default;

// A line is recorded only after it was executed, so a rejected one is logged and stays out of the
// journal.
void App::ApplyLine(const std::string& line) {
    std::string error;
    if (!ExecuteInstant(line, error)) {
        engine::Log::Error("[Desktop] " + error + ": " + line);
        return;
    }
    recorder_.Line(line);
}

// Empties the list afterwards, so a line isn't applied again by the next call that shares it.
void App::Apply(std::vector<std::string>& lines) {
    for (const std::string& l : lines) ApplyLine(l);
    lines.clear();
}

// The game's screen follows the window, except while a script plays (its lines own the frames).
void App::SyncScreen() {
    if (scriptRunning()) return;
    int w = 1, h = 1;
    display_.DrawableSize(w, h);
    // An unchanged size yields no command, which keeps repeated calls from filling the journal.
    if (w == engine::Screen::width() && h == engine::Screen::height()) return;
    ApplyLine("screen " + std::to_string(w) + " " + std::to_string(h));
}

// Mouse positions come in window units with y down, the game's in screen pixels with y up. The
// half aims at the pixel's centre. With a 1280x720 window and a 2560x1440 screen, (0, 0) becomes
// (1, 1439).
Vector2 App::ToScreen(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(display_.window(), &ww, &wh);
    float sx = static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, ww));
    float sy = static_cast<float>(engine::Screen::height()) / static_cast<float>(std::max(1, wh));
    return {(static_cast<float>(x) + 0.5f) * sx,
            static_cast<float>(engine::Screen::height()) - (static_cast<float>(y) + 0.5f) * sy};
}

bool App::Start(std::string& error) {
    if (!display_.Open(1280, 720, false, error)) return false;
    audio_.Open();
    if (!o_.script.empty()) {
        if (!script_.Load(o_.script, error)) return false;
        hasScript_ = true;
        // Script lines don't pass through ApplyLine, so this callback is what brings them into the
        // journal.
        script_.onLine = [this](const std::string& line, int frames) { recorder_.Line(line, frames); };
    }
    if (!o_.record.empty()) recorder_.Open(o_.record);
    // -1 stands for no limit. Zero is a real limit and stops the app before its first frame
    // outside a script.
    limit_ = o_.seconds >= 0 ? FramesFor(o_.seconds) : -1;
    bool booted = Boot(o_, [&] {
        int w = 1, h = 1;
        display_.DrawableSize(w, h);
        ApplyLine("screen " + std::to_string(w) + " " + std::to_string(h));
        if (recorder_.active()) {
            // A recording keeps its own wall clock: fixed at the start, moving with the frames, so
            // its replay sees the same times.
            engine::DateTime now = engine::Clock::UtcNow();
            // Drops the fraction of a second: 12:00:05.7 becomes 12:00:05.
            now = engine::DateTime::FromTicks(now.ticks - now.ticks % engine::DateTime::TicksPerSecond);
            ApplyLine("clock " + now.ToIso8601() + " " + std::to_string(engine::Clock::LocalOffsetSeconds()));
        }
        // The header comes last, so a screen or clock line in it takes effect over the ones
        // applied above.
        if (hasScript_) script_.ApplyHeader();
    });
    if (!booted) {
        error = "the game could not start (see above)";
        return false;
    }
    if (!hasScript_) scriptEnded_ = true;
    return true;
}

void App::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Checked for each event. Quitting works during a script too, while keys, text and mouse
        // are ignored.
        bool live = !scriptRunning();
        switch (e.type) {
            case SDL_QUIT:
                done_ = true;
                break;
            case SDL_WINDOWEVENT:
                // Applied at once rather than queued, so mouse events later in this batch are
                // converted with the new screen size.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SyncScreen();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && live) input_.ReleaseAll(lines_);
                // Releases that happen while another window has the focus don't arrive here, so
                // held input would otherwise stay down.
                break;
            case SDL_KEYDOWN:
                if (!live) break;
                // While a text field has the focus the keyboard types into it instead of steering.
                if (ashgrove::driver::TextFieldFocused()) {
                    // Key repeats are let through here, so holding backspace goes on erasing,
                    // whereas the game's keys ignore repeats.
                    if (e.key.keysym.sym == SDLK_BACKSPACE) lines_.push_back("erase");
                } else if (!e.key.repeat) {
                    input_.KeyDown(KeyFromSdl(e.key.keysym.sym), lines_);
                }
                break;
            case SDL_TEXTINPUT:
                // Quoted, so that a typed space reaches the field.
                if (live && ashgrove::driver::TextFieldFocused())
                    lines_.push_back(std::string("type \"") + e.text.text + "\"");
                break;
            case SDL_KEYUP:
                // Passed on even when a text field has the focus, so a key pressed before the
                // field was entered still gets released.
                if (live) input_.KeyUp(KeyFromSdl(e.key.keysym.sym), lines_);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (live) input_.MouseDown(e.button.button, ToScreen(e.button.x, e.button.y), lines_);
                break;
            case SDL_MOUSEBUTTONUP:
                if (live) input_.MouseUp(e.button.button, ToScreen(e.button.x, e.button.y), lines_);
                break;
            case SDL_MOUSEMOTION:
                if (live) {
                    Vector2 a = ToScreen(e.motion.x, e.motion.y);
                    // Rebuilds the previous position so that the difference is in screen units
                    // with y up. At twice the window's size, a motion of (3, 3) becomes (6, -6).
                    Vector2 b = ToScreen(e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel);
                    input_.MouseMove(a, a - b, lines_);
                }
                break;
            default:
                break;
        }
    }
    input_.blockPointer = engine::RewardedAds::adOnScreen();
    Apply(lines_);
}

void App::Frame() {
    if (done_) return;
    if (scriptRunning() && scriptFrames_ == 0) {
        // Advance returns a negative number on failure, 0 at the end, or the number of frames to
        // run before it is asked again. With 3, this call and the next two each step once, and the
        // fourth asks again.
        int n = script_.Advance();
        if (n < 0) {
            std::cout << "FAILED at script line " << script_.failureLine() << ": " << script_.failure()
                      << "\n--- on screen ---\n";
            Dump(std::cout);
            exitCode_ = 1;
            done_ = true;
            return;
        }
        if (n == 0) {
            scriptEnded_ = true;
            // Has to follow scriptEnded_, since SyncScreen does nothing while a script runs. This
            // same call then goes on as a live frame.
            SyncScreen();
        }
        scriptFrames_ = n;
    }
    if (!scriptRunning()) {
        // Counts only frames outside the script: with a limit of 60, sixty are stepped and the
        // next call ends the run.
        if (limit_ >= 0 && framesAfterScript_ >= limit_) {
            done_ = true;
            return;
        }
        // Applied before the step, so these commands act on the frame about to run.
        input_.BeforeFrame(lines_);
        Apply(lines_);
    }
    StepFrame();
    audio_.Update();
    recorder_.Frame();
    ++frames_;
    if (scriptFrames_ > 0)
        --scriptFrames_;
    else if (!scriptRunning())
        ++framesAfterScript_;
    if (engine::Application::quitRequested) done_ = true;
}

void App::Render() {
    display_.Draw();
    display_.Present();
}

// Draws anew for the screenshot, since the last picture was already presented. A failed write
// turns exit code 0 into 1 but keeps an earlier failure's code.
int App::Finish() {
    if (!o_.screenshot.empty()) {
        std::vector<uint8_t> pixels;
        int w = 0, h = 0;
        display_.Draw(&pixels, &w, &h);
        if (!WritePng(o_.screenshot, w, h, pixels) && exitCode_ == 0) exitCode_ = 1;
    }
    // A failed script has already dumped the screen in Frame.
    if (o_.dump && exitCode_ == 0) Dump(std::cout);
    recorder_.Close();
    engine::Runtime::Get().SendApplicationQuit();
    audio_.Close();
    return ExitStatus(exitCode_);
}

// Real time is collected in owed and paid off in whole steps. At 1/60 s a step, 0.040 s pays for
// two and carries about 0.007 s into the next pass, so the game's speed doesn't depend on the
// drawing rate.
int App::Run() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0.0;
    while (!done_) {
        HandleEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        owed += static_cast<double>(now - last) / freq;
        last = now;
        // After a stall the game does not race to catch up: at most a quarter second is owed.
        if (owed > 0.25) owed = 0.25;
        while (owed >= kStep && !done_) {
            Frame();
            owed -= kStep;
        }
        if (done_) break;
        Render();
        // Sleeps only for what is left until the next step is due: with 0.004 s owed and 0.003 s
        // spent since the last reading, about 0.0097 s remain, cut to 9 ms. Waits of 2 ms or less
        // are skipped, because a delay may oversleep.
        double wait = kStep - owed - static_cast<double>(SDL_GetPerformanceCounter() - last) / freq;
        if (wait > 0.002) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
    return Finish();
}

}  // namespace ashgrove::frontend
