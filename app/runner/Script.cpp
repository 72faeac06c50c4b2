/*
 * Loads, checks and plays input scripts against the running game. Load tests each line with
 * CheckLine and keeps the script only when all pass. ApplyHeader then carries out the leading
 * setup lines, and repeated calls to Advance play the rest. Advance starts a command and queues
 * the frames and follow-up actions it needs as stages, which later calls work off before the next
 * line is read. ExecuteInstant carries out commands without spending frames and can also be called
 * on its own, and StepFrame runs one frame and moves a clock fixed by a script along with it.
 */
#include "app/runner/Script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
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
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UI.h"

namespace ashgrove {

namespace {

// Set once a `clock` line has been carried out. It tells a clock fixed by such a line from one
// fixed elsewhere, which StepFrame leaves alone.
bool g_clockPinned = false;

// Takes what is left of the line as one argument, so labels, paths and typed text may hold spaces.
// Gives an empty string when only blanks are left.
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    size_t b = rest.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    rest = rest.substr(b);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    // Quotes come off after the trimming, so blanks inside them survive: `"  Play "` keeps both
    // its leading and trailing spaces. A lone quote character is shorter than two and stays as it
    // is.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}

// The commands ApplyHeader may carry out before the game boots; the first other command ends the
// header.
bool IsHeaderCommand(const std::string& cmd) { return cmd == "screen" || cmd == "clock" || cmd == "plain"; }

std::vector<std::string> Words(std::istringstream& in) {
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole text must be used up, so "12px", "+1" and an empty word fail, as does a value too
// large for a float. from_chars reads "inf" and "nan" as numbers, which is why the finite test is
// needed.
bool IsNumber(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

// True for an int of at least `low` with nothing after it: "3.0" fails because parsing stops at
// the point, and a value that overflows int fails through `ec`.
bool IsWholeNumber(const std::string& text, int low) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() && v >= low;
}

// The touch controls a script can hold: the joystick and the camera's touch pad (by either name).
bool IsControl(const std::string& name) { return name == "Joystick" || name == "Touchpad" || name == "Touchpad1"; }

// Checks one line before anything runs, so a script never fails half-way for a typing error, and
// adds the seconds it waits to `seconds`. False with `error` naming what is wrong.
bool CheckLine(const std::string& line, double& seconds, std::string& error) {
    std::istringstream ls(line);
    std::string cmd;
    if (!(ls >> cmd) || cmd[0] == '#') return true;
    // A second stream over the text after the command, because Words uses up `ls`. Only blanks can
    // stand before the command, so find() hits the command itself and not a later repeat of it.
    std::istringstream restStream(line.substr(line.find(cmd) + cmd.size()));
    const std::string rest = Rest(restStream);
    std::vector<std::string> w = Words(ls);
    // The checks below are chained with &&, and this one comes first: once it has passed, the w[i]
    // they read are known to exist.
    auto needs = [&](size_t low, size_t high, const char* what) {
        if (w.size() >= low && w.size() <= high) return true;
        error = cmd + " needs " + what;
        return false;
    };
    // Checks words `from` up to but not including `to`. Missing words are passed over here, since
    // counting them is the job of `needs`.
    auto numbers = [&](size_t from, size_t to, const char* what) {
        for (size_t i = from; i < to && i < w.size(); ++i)
            if (!IsNumber(w[i])) {
                error = cmd + ": " + w[i] + " is not " + what;
                return false;
            }
        return true;
    };
    // Adds to the running total only when the text parses. Fixed costs, such as the 2 frames of a
    // click, are not counted in it.
    auto time = [&](const std::string& text) {
        double s = 0;
        std::string why;
        if (!ParseSeconds(text, s, why)) {
            error = cmd + " " + text + ": " + why;
            return false;
        }
        seconds += s;
        return true;
    };
    auto control = [&](const std::string& name) {
        if (IsControl(name)) return true;
        error = cmd + ": unknown control " + name + " (Joystick, Touchpad or Touchpad1)";
        return false;
    };
    // Takes the whole rest of the line, as the playing code does, so both look up the same name.
    auto key = [&](const std::string& name) {
        if (engine::KeyCodeFromName(name) != engine::KeyCode::None) return true;
        error = cmd + ": unknown key " + name;
        return false;
    };
    // From here each command has its own branch that returns. A new command needs a branch here as
    // well as in Advance or ExecuteInstant, or Load turns it down as unknown.
    if (cmd == "wait") return needs(1, 1, "a number of seconds") && time(w[0]);
    if (cmd == "click") {
        if (!rest.empty()) return true;
        error = "click needs a label or a path";
        return false;
    }
    if (cmd == "tap") return needs(2, 2, "a screen point") && numbers(0, 2, "a coordinate");
    if (cmd == "axis")
        return needs(4, 4, "a control, two values and a number of seconds") && control(w[0]) &&
               numbers(1, 3, "an axis value") && time(w[3]);
    if (cmd == "walk")
        return needs(3, 3, "a ground point and a number of seconds") && numbers(0, 2, "a coordinate") && time(w[2]);
    if (cmd == "hunt" || cmd == "pick" || cmd == "loot") return needs(1, 1, "a number of seconds") && time(w[0]);
    if (cmd == "key" || cmd == "keydown" || cmd == "keyup") return key(rest);
    if (cmd == "type") {
        if (!rest.empty()) return true;
        error = "type needs the text to type";
        return false;
    }
    // Checks the kind and that something follows it; whether the expectation holds can be told
    // only when the line is played.
    if (cmd == "expect") {
        if (w.empty() || (w[0] != "scene" && w[0] != "text" && w[0] != "log" && w[0] != "file" && w[0] != "dump")) {
            error = "expect needs scene, text, log, file or dump";
            return false;
        }
        if (w.size() >= 2) return true;
        error = "expect " + w[0] + " needs what to look for";
        return false;
    }
    if (cmd == "dump") return needs(0, 0, "nothing after it");
    if (cmd == "erase") return needs(0, 0, "nothing after it");
    if (cmd == "away" || cmd == "back") return needs(0, 0, "nothing after it");
    if (cmd == "down" || cmd == "move" || cmd == "up") {
        if (!needs(2, 3, "a screen point and an optional finger id") || !numbers(0, 2, "a coordinate")) return false;
        if (w.size() < 3 || IsWholeNumber(w[2], 0)) return true;
        error = cmd + ": a finger id is a whole number, 0 or more";
        return false;
    }
    if (cmd == "hold")
        return needs(3, 3, "a control and two values") && control(w[0]) && numbers(1, 3, "an axis value");
    if (cmd == "release") return needs(1, 1, "a control") && control(w[0]);
    // The message set here replaces the one from `needs`, so a wrong count and a zero size read
    // the same.
    if (cmd == "screen") {
        if (needs(2, 2, "a width and a height") && IsWholeNumber(w[0], 1) && IsWholeNumber(w[1], 1)) return true;
        error = "screen needs a width and a height above 0";
        return false;
    }
    // The lowest int as the limit lets any int through, negative ones included.
    if (cmd == "plain") {
        if (needs(2, 2, "a key and a whole number") && IsWholeNumber(w[1], std::numeric_limits<int>::min()))
            return true;
        error = "plain needs a key and a whole number";
        return false;
    }
    // The offset may be left out. When given it must be a whole number no lower than -86400, which
    // is 24 hours west of UTC.
    if (cmd == "clock") {
        engine::DateTime t;
        if (w.empty() || w.size() > 2 || !engine::DateTime::TryParse(w[0], t) ||
            (w.size() == 2 && !IsWholeNumber(w[1], -86400))) {
            error = "clock needs a time as yyyy-MM-ddTHH:mm:ssZ and an optional offset in seconds";
            return false;
        }
        return true;
    }
    error = "unknown command " + cmd;
    return false;
}

}  // namespace

// Rounds to the nearest frame: 0.5 s is just under 30 steps, because kStep is a float slightly
// above 1/60, and adding 0.5 before the cast makes it 30 and not 29. Negative results become 0.
int FramesFor(double seconds) {
    int frames = static_cast<int>(seconds / kStep + 0.5);
    return frames > 0 ? frames : 0;
}

// Four decimals are enough to read back: 7 frames print as 0.1167, and 0.1167 s is 7.002 steps,
// which FramesFor rounds to 7. The rounding is off by at most 0.00005 s, or 0.003 of a frame.
std::string WaitLine(int frames) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "wait %.4f", static_cast<double>(frames) / 60.0);
    return buf;
}

// Both tests matter: the flag says a `clock` line was carried out, and IsFixed says the clock is
// still fixed now.
bool ClockPinned() { return g_clockPinned && engine::Clock::IsFixed(); }

void StepFrame() {
    engine::Runtime::Get().Step(kStep);
    // Moves after the step, so the first frame following a `clock` line sees exactly the time that
    // line gave.
    if (ClockPinned()) engine::Clock::Advance(kStep);
}

// Repeats the checks on form because a line can come here without having passed CheckLine. Blank
// lines and comments count as done.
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
        // A missing id means finger 0, the same default CheckLine allows for.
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
    // Typing and erasing take no frame when called through here. Advance handles both itself and
    // gives them one frame, so a script's own lines do not reach these two.
    if (cmd == "type") return driver::TypeText(Rest(ls), error);
    if (cmd == "erase") return driver::EraseText(error);
    if (cmd == "screen") {
        int w = 0, h = 0;
        if (!(ls >> w >> h) || w <= 0 || h <= 0) {
            error = "screen needs a width and a height above 0";
            return false;
        }
        engine::Screen::SetResolution(w, h);
        return true;
    }
    if (cmd == "plain") {
        std::string name;
        int value = 0;
        if (!(ls >> name >> value)) {
            error = "plain needs a key and a whole number";
            return false;
        }
        engine::PlainStore::SetInt(name, value);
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
        // Without an offset the time is taken as UTC.
        if (!(ls >> offset)) offset = 0;
        engine::Clock::Set(t, offset);
        // From now on StepFrame moves the clock by kStep each frame.
        g_clockPinned = true;
        return true;
    }
    error = "unknown command " + cmd;
    return false;
}

// Works on local copies and stores them only at the end, so a load that fails leaves the previous
// lines, position and stages as they were.
bool Script::Load(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::Files::IsRegularFile(path) || !engine::Files::ReadAll(path, text)) {
        error = engine::Files::Exists(path) ? "the script " + path + " is not a readable file"
                                            : "cannot open script " + path;
        return false;
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    double seconds = 0;
    for (std::string line; std::getline(in, line);) {
        // Files with CRLF line ends leave a carriage return on each line, since getline splits at
        // the newline only.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Stored before the check, so lines.size() is the 1-based number of the line named in the
        // messages. Blank and comment lines are kept too, which keeps later numbers in step with
        // the file.
        lines.push_back(line);
        std::string why;
        if (!CheckLine(line, seconds, why)) {
            error = path + ": script line " + std::to_string(lines.size()) + ": " + why;
            return false;
        }
        // Tested after each line, so the message names the line that carries the total past
        // kMaxSeconds.
        if (seconds > kMaxSeconds) {
            error = path + ": script line " + std::to_string(lines.size()) + ": the script runs past the frame counter";
            return false;
        }
    }
    lines_ = std::move(lines);
    seconds_ = seconds;
    next_ = 0;
    stages_.clear();
    return true;
}

// Blank lines and comments among the header lines are passed over, because ExecuteInstant accepts
// them. next_ stays on the first line not carried out, and Advance goes on from there.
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

// Records the 1-based line and the reason for the getters, and returns -1 so that Advance can end
// with `return Fail(...)`.
int Script::Fail(int line, const std::string& what) {
    failureLine_ = line;
    failure_ = what;
    return -1;
}

// Queued stages come before the next line. For `axis Joystick 0 1 0.5` the first call sets the
// axes and returns 30; the next call runs the release stage, which has no frames, and goes
// straight on to the following line.
int Script::Advance() {
    for (;;) {
        // A quit request also gives 0, even with lines or stages left; finished() tells the two
        // apart.
        if (engine::Application::quitRequested) return 0;
        if (!stages_.empty() && stages_.front().each) {
            Stage& s = stages_.front();
            // Steering returns one frame at a time so that `each` is asked again before the next
            // one. Once `each` gives false it is dropped and the stage becomes a plain one. In a
            // `walk` of 120 frames that arrives on the 30th call, that call still returns 1 and
            // the next returns the other 90 at once.
            if (s.frames > 0) {
                --s.frames;
                if (!s.each()) s.each = nullptr;
                return 1;
            }
            stages_.pop_front();
            continue;
        }
        if (!stages_.empty()) {
            // Moved out before the pop, which would destroy it. The action runs ahead of the
            // stage's own frames.
            Stage s = std::move(stages_.front());
            stages_.pop_front();
            if (s.act) s.act();
            if (s.frames > 0) return s.frames;
            continue;
        }
        if (next_ >= lines_.size()) return 0;
        const std::string& line = lines_[next_];
        // next_ moves on before the command runs, and its new value is also the 1-based line
        // number that Fail reports.
        int n = static_cast<int>(++next_);
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') {
            if (onLine) onLine(line, 0);
            continue;
        }
        int frames = 0;
        // Values are read without tests in the branches below because Load has already checked
        // them.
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
            // A stage without frames that lets go once the hold is over. The name is captured by
            // value because the stage outlives this call.
            stages_.push_back({[name] { driver::ReleaseAxis(name); }, 0});
        } else if (cmd == "walk" || cmd == "hunt" || cmd == "pick" || cmd == "loot") {
            float x = 0, z = 0;
            double s = 0;
            // Only `walk` has a ground point ahead of the seconds.
            if (cmd == "walk") ls >> x >> z;
            ls >> s;
            frames = FramesFor(s);
            Stage steer;
            steer.frames = frames;
            if (cmd == "walk")
                steer.each = [x, z] { return driver::WalkToward(x, z); };
            else if (cmd == "hunt")
                steer.each = [] { return driver::HuntStep(); };
            else if (cmd == "loot")
                steer.each = [] { return driver::LootStep(); };
            else
                steer.each = [] { return driver::PickStep(); };
            stages_.push_back(std::move(steer));
            // Queued apart from the steering, so movement is stopped also when the steering ended
            // early or the time rounds to no frames.
            stages_.push_back({[] { driver::StopMoving(); }, 0});
        } else if (cmd == "away" || cmd == "back") {
            // The phone's home button and the return: focus, then pause, as the system tells them.
            const bool away = cmd == "away";
            engine::Runtime::Get().SendApplicationFocus(!away);
            engine::Runtime::Get().SendApplicationPause(away);
            frames = 1;
            stages_.push_back({nullptr, frames});
        } else if (cmd == "key") {
            std::string name = Rest(ls), error;
            if (!driver::PressKey(name, error)) return Fail(n, "key " + name + ": " + error);
            frames = 2;
            // The press has already happened; this frame runs with the key down, and the next
            // stage releases it and runs one more.
            stages_.push_back({nullptr, 1});
            stages_.push_back({[] { driver::ReleaseKeys(); }, 1});
        } else if (cmd == "type") {
            std::string text = Rest(ls), error;
            if (!driver::TypeText(text, error)) return Fail(n, "type " + text + ": " + error);
            frames = 1;
            stages_.push_back({nullptr, frames});
        } else if (cmd == "erase") {
            std::string error;
            if (!driver::EraseText(error)) return Fail(n, "erase: " + error);
            frames = 1;
            stages_.push_back({nullptr, frames});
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
                // file_size reports failure through `ec`, with a huge value that is not 0, so the
                // last test is what catches it. An empty file counts as missing.
                if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec)
                    return Fail(n, "expected the file " + arg + " in the data folder");
            } else if (what == "dump") {
                std::ostringstream dump;
                Dump(dump);
                if (dump.str().find(arg) == std::string::npos) return Fail(n, "expected \"" + arg + "\" in the dump");
            } else {
                return Fail(n, "unknown expectation " + what);
            }
        } else if (cmd == "dump") {
            Dump(std::cout);
        } else {
            // The remaining commands spend no frames, so the loop reads on, and several such lines
            // in a row all take effect before the same next frame.
            std::string error;
            if (!ExecuteInstant(line, error)) return Fail(n, error);
        }
        // Reached only when the command succeeded. `frames` is the command's full cost, even where
        // it is handed out in parts: `key` reports 2 while two calls return 1 each.
        if (onLine) onLine(line, frames);
    }
}

}  // namespace ashgrove
