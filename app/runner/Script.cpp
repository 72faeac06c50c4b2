#include "app/runner/Script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/runner/Driver.h"
#include "app/runner/Runner.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/store/Paths.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"

namespace ashgrove {

namespace {

bool g_clockPinned = false;

std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    rest = rest.substr(b);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

bool IsHeaderCommand(const std::string& cmd) { return cmd == "screen" || cmd == "clock"; }

}  // namespace

int FramesFor(double seconds) {
    int frames = static_cast<int>(seconds / kStep + 0.5);
    return frames > 0 ? frames : 0;
}

std::string WaitLine(int frames) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "wait %.4f", static_cast<double>(frames) / 60.0);
    return buf;
}

bool ClockPinned() { return g_clockPinned && engine::Clock::IsFixed(); }

void StepFrame() {
    engine::Runtime::Get().Step(kStep);
    if (ClockPinned()) engine::Clock::Advance(kStep);
}

bool ExecuteInstant(const std::string& line, std::string& error) {
    std::istringstream ls(line);
    std::string cmd;
    if (!(ls >> cmd) || cmd[0] == '#') return true;
    if (cmd == "down" || cmd == "move" || cmd == "up") {
        float x = 0, y = 0;
        int id = 0;
        if (!(ls >> x >> y)) {
            error = cmd + " needs a screen point";
            return false;
        }
        if (!(ls >> id)) id = 0;
        if (id < 0) {
            error = "a finger id is 0 or more";
            return false;
        }
        if (cmd == "down")
            engine::UI::PointerDown(id, {x, y});
        else if (cmd == "move")
            engine::UI::PointerMove(id, {x, y});
        else
            engine::UI::PointerUp(id, {x, y});
        return true;
    }
    if (cmd == "hold") {
        std::string name;
        float x = 0, y = 0;
        if (!(ls >> name >> x >> y)) {
            error = "hold needs a control and two values";
            return false;
        }
        engine::TouchControls::SetAxis(name, x, y);
        return true;
    }
    if (cmd == "release") {
        std::string name;
        if (!(ls >> name)) {
            error = "release needs a control";
            return false;
        }
        engine::TouchControls::ReleaseAxis(name);
        return true;
    }
    if (cmd == "keydown" || cmd == "keyup") {
        std::string name = Rest(ls);
        engine::KeyCode k = engine::KeyCodeFromName(name);
        if (k == engine::KeyCode::None) {
            error = "unknown key " + name;
            return false;
        }
        if (cmd == "keydown")
            engine::Input::KeyDown(k);
        else
            engine::Input::KeyUp(k);
        return true;
    }
    if (cmd == "screen") {
        int w = 0, h = 0;
        if (!(ls >> w >> h) || w <= 0 || h <= 0) {
            error = "screen needs a width and a height above 0";
            return false;
        }
        engine::Screen::SetResolution(w, h);
        return true;
    }
    if (cmd == "clock") {
        std::string when;
        long long offset = 0;
        engine::DateTime t;
        if (!(ls >> when) || !engine::DateTime::TryParse(when, t)) {
            error = "clock needs a time as yyyy-MM-ddTHH:mm:ssZ";
            return false;
        }
        if (!(ls >> offset)) offset = 0;
        engine::Clock::Set(t, offset);
        g_clockPinned = true;
        return true;
    }
    error = "unknown command " + cmd;
    return false;
}

bool Script::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open script " + path;
        return false;
    }
    lines_.clear();
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
    next_ = 0;
    stages_.clear();
    return true;
}

void Script::ApplyHeader() {
    while (next_ < lines_.size()) {
        std::istringstream ls(lines_[next_]);
        std::string cmd;
        if ((ls >> cmd) && cmd[0] != '#' && !IsHeaderCommand(cmd)) return;
        std::string error;
        if (!ExecuteInstant(lines_[next_], error)) return;  // reported when played
        if (onLine) onLine(lines_[next_], 0);
        ++next_;
    }
}

int Script::Fail(int line, const std::string& what) {
    failureLine_ = line;
    failure_ = what;
    return -1;
}

int Script::Advance() {
    for (;;) {
        if (engine::Application::quitRequested) return 0;
        if (!stages_.empty()) {
            Stage s = std::move(stages_.front());
            stages_.pop_front();
            if (s.act) s.act();
            if (s.frames > 0) return s.frames;
            continue;
        }
        if (next_ >= lines_.size()) return 0;
        const std::string& line = lines_[next_];
        int n = static_cast<int>(++next_);
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') {
            if (onLine) onLine(line, 0);
            continue;
        }
        int frames = 0;
        if (cmd == "wait") {
            double s = 0;
            ls >> s;
            frames = FramesFor(s);
            stages_.push_back({nullptr, frames});
        } else if (cmd == "click") {
            std::string target = Rest(ls), error;
            if (!driver::Click(target, error)) return Fail(n, "click " + target + ": " + error);
            frames = 2;
            stages_.push_back({nullptr, frames});
        } else if (cmd == "tap") {
            float x = 0, y = 0;
            ls >> x >> y;
            driver::Tap(x, y);
            frames = 2;
            stages_.push_back({nullptr, frames});
        } else if (cmd == "axis") {
            std::string name;
            float x = 0, y = 0;
            double s = 0;
            ls >> name >> x >> y >> s;
            driver::SetAxis(name, x, y);
            frames = FramesFor(s);
            stages_.push_back({nullptr, frames});
            stages_.push_back({[name] { driver::ReleaseAxis(name); }, 0});
        } else if (cmd == "key") {
            std::string name = Rest(ls), error;
            if (!driver::PressKey(name, error)) return Fail(n, "key " + name + ": " + error);
            frames = 2;
            stages_.push_back({nullptr, 1});
            stages_.push_back({[] { driver::ReleaseKeys(); }, 1});
        } else if (cmd == "expect") {
            std::string what;
            ls >> what;
            std::string arg = Rest(ls);
            if (what == "scene") {
                std::string active = engine::SceneManager::GetActiveScene().name;
                if (active != arg) return Fail(n, "expected scene " + arg + ", the scene is " + active);
            } else if (what == "text") {
                if (!driver::TextVisible(arg)) return Fail(n, "expected the text \"" + arg + "\" on screen");
            } else if (what == "log") {
                if (!engine::Log::Contains(arg)) return Fail(n, "expected the log line \"" + arg + "\"");
            } else if (what == "file") {
                const std::filesystem::path file = std::filesystem::path(engine::Paths::PersistentData()) / arg;
                std::error_code ec;
                if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec)
                    return Fail(n, "expected the file " + arg + " in the data folder");
            } else if (what == "dump") {
                std::ostringstream dump;
                Dump(dump);
                if (dump.str().find(arg) == std::string::npos)
                    return Fail(n, "expected \"" + arg + "\" in the dump");
            } else {
                return Fail(n, "unknown expectation " + what);
            }
        } else if (cmd == "dump") {
            Dump(std::cout);
        } else {
            std::string error;
            if (!ExecuteInstant(line, error)) return Fail(n, error);
        }
        if (onLine) onLine(line, frames);
    }
}

}  // namespace ashgrove
