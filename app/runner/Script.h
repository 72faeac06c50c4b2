#pragma once
// Input journals: the scripts the runner plays and the desktop front end records.
//
// One command a line; '#' starts a comment line. Commands that take time:
//   wait S                 run S seconds of frames
//   click LABEL-OR-PATH    tap the visible button with that label (or the object at that path), 2 frames
//   tap X Y                tap the screen point (pixels, origin bottom-left), 2 frames
//   axis NAME X Y S        hold a touch control's axes for S seconds, then let go
//   key NAME               press a key for one frame, then one frame released
//   type TEXT              type TEXT into the text field that has the focus (a tap on it gives
//                          it the focus), 1 frame
//   walk X Z S             for S seconds, hold the joystick toward the ground point (X, Z) until the
//                          hero stands on it
//   hunt S                 for S seconds, walk to the nearest living enemy a walkable way reaches and
//                          hold the attack button down while it is within reach; idle when none is
//   loot S                 for S seconds, walk to the nearest loot bag on the ground until the
//                          hero stands on it
//   pick S                 for S seconds, work the lock-picking game until the lock opens
//   away, back             the game goes to the background (focus lost, paused) or comes back, 1 frame
//   expect scene|text|log|dump ARG (dump: a line part of what --dump prints), dump
// Commands that take effect before the next frame and take no time (what a recording is made of):
//   down X Y [ID], move X Y [ID], up X Y [ID]   a finger (0 unless given) goes down, moves, lifts
//   hold NAME X Y          set a touch control's axes until they are set again
//   release NAME           let go of a touch control
//   keydown NAME, keyup NAME
//   screen W H             the screen's size in pixels
//   clock TIME OFFSET      fix the wall clock at TIME (yyyy-MM-ddTHH:mm:ssZ, OFFSET seconds east of
//                          UTC); from then on it moves with the frames
//   plain KEY N            store the whole number N under KEY in the plain store (a player who has,
//                          say, finished the tutorial)
// Lines `screen`, `clock` and `plain` before any other command are applied before the game boots.
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ashgrove {

inline constexpr float kStep = 1.f / 60.f;

// Frames that `wait seconds` runs.
int FramesFor(double seconds);
// The `wait` line for a number of frames (reads back as exactly that many).
std::string WaitLine(int frames);

// Whether the wall clock was fixed by a `clock` line (it then advances with every frame).
bool ClockPinned();
// One frame of the game at the fixed step.
void StepFrame();

// Carries out a command that takes no time. False with `error` set when the line is not one, or is
// malformed.
bool ExecuteInstant(const std::string& line, std::string& error);

class Script {
public:
    // Reads and checks every line: a malformed line, an unknown command, control or key, or waits
    // past the frame counter fail the load with the line named, and nothing runs.
    bool Load(const std::string& path, std::string& error);
    // The seconds the loaded script waits in all.
    double seconds() const { return seconds_; }
    // Applies the leading `screen` and `clock` lines (call before the game boots).
    void ApplyHeader();
    // Carries out commands until one needs frames: returns how many frames to run before the next
    // call, 0 when the script has ended, -1 when a command failed (see failure()).
    int Advance();
    bool finished() const { return next_ >= lines_.size() && stages_.empty(); }
    const std::string& failure() const { return failure_; }
    int failureLine() const { return failureLine_; }
    // Each line as it is carried out, with the frames it takes (what a recording copies).
    std::function<void(const std::string& line, int frames)> onLine;

private:
    struct Stage {
        Stage(std::function<void()> a = nullptr, int f = 0) : act(std::move(a)), frames(f) {}
        std::function<void()> act;
        int frames = 0;
        // When set, the stage steers: called before each of its frames; once it returns false the
        // stage's remaining frames run without it.
        std::function<bool()> each;
    };
    int Fail(int line, const std::string& what);
    std::vector<std::string> lines_;
    double seconds_ = 0;
    size_t next_ = 0;
    std::deque<Stage> stages_;
    std::string failure_;
    int failureLine_ = 0;
};

}  // namespace ashgrove
