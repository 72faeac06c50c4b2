// Input journals: the lines the front end records and the runner plays back.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/frontend/Recorder.h"
#include "app/runner/Script.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Screen.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using ashgrove::FramesFor;
using ashgrove::Script;
using ashgrove::WaitLine;
using ashgrove::frontend::Recorder;

namespace {

// Each test gets a data folder from TestWorld, and the helpers go through real files there because
// Load takes a path rather than text.
class Journal : public testing_support::TestWorld {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = (dataDir / name).string();
        // The stream is a temporary that dies at the end of this statement, so the text is flushed
        // and closed before the path reaches Load.
        std::ofstream(path) << text;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Plays a loaded script to its end, one frame at a time; the frames it ran, or -1 on failure.
    static int Play(Script& script) {
        int total = 0;
        // Advance runs the instant lines and returns how many frames must pass before it is called
        // again. Zero ends the loop after a finished script and after a failed one alike, so the
        // failure text is what tells the two apart.
        for (int n; (n = script.Advance()) > 0;)
            for (int i = 0; i < n; ++i, ++total) ashgrove::StepFrame();
        return script.failure().empty() ? total : -1;
    }
};

TEST_F(Journal, AWaitLineReadsBackAsExactlyItsFrames) {
    // Each count up to 200 is tried, then each 97th, to reach long waits without testing all
    // 20000. The written seconds are rounded: two frames become 0.0333, which is 1.998 frames at
    // 60 a second, so reading back has to round to the nearest frame; cutting off would lose one.
    for (int frames = 1; frames <= 20000; frames += frames < 200 ? 1 : 97) {
        double seconds = 0;
        ASSERT_EQ(std::sscanf(WaitLine(frames).c_str(), "wait %lf", &seconds), 1);
        ASSERT_EQ(FramesFor(seconds), frames) << WaitLine(frames);
    }
    // Ten hours at 60 frames a second: 36000 * 60 = 2160000, far beyond the range of the loop.
    EXPECT_EQ(FramesFor(36000.0), 2160000);
}

TEST_F(Journal, InstantCommandsActBeforeTheNextFrameAndTakeNone) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Load(Write("j.script",
                             "# a comment\n"
                             "down 100 200\n"
                             "hold Joystick 0.5 -1\n"
                             "keydown Space\n"
                             "wait 0.0333\n"
                             "up 100 200\n"
                             "release Joystick\n"
                             "keyup Space\n"
                             "wait 0.0167\n"),
                       error));
    EXPECT_EQ(s.Advance(), 2) << "the lines before the wait took no frame";
    // The stick is checked before any Step, since the hold line has already acted inside Advance.
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.5f, -1.f));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::touchCount(), 1);
    // This completes the two frames Advance asked for; the lines after the wait must not act
    // earlier.
    Step();
    EXPECT_EQ(s.Advance(), 1);
    EXPECT_EQ(TouchControls::GetAxes("Joystick"), Vector2(0.f));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(s.Advance(), 0);
    EXPECT_TRUE(s.finished());
}

// A malformed line is refused when the script loads, before anything plays, with its line number.
TEST_F(Journal, MalformedLinesStopTheScriptWithTheirLineNumber) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"down 12", "down needs a screen point"},
        {"move 1 2 -3", "a finger id is a whole number, 0 or more"},
        {"hold Joystick 1", "hold needs a control and two values"},
        {"keydown Nope", "unknown key Nope"},
        {"screen 0 600", "screen needs a width and a height above 0"},
        {"clock yesterday", "clock needs a time as yyyy-MM-ddTHH:mm:ssZ"},
        {"jump", "unknown command jump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Script s;
        std::string error;
        EXPECT_FALSE(s.Load(Write("bad.script", std::string("wait 0.0167\n") + c.line + "\nwait 1\n"), error));
        EXPECT_NE(error.find("script line 2: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Play gives 0 here and not -1, because a refused load reports through the error string
        // and leaves failure() empty.
        EXPECT_EQ(Play(s), 0) << "nothing plays";
    }
    Script missing;
    std::string error;
    EXPECT_FALSE(missing.Load((dataDir / "none.script").string(), error));
    EXPECT_NE(error.find("cannot open script"), std::string::npos);
}

TEST_F(Journal, TheHeaderSetsScreenAndClockBeforeTheBootAndTheClockMovesWithTheFrames) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Load(Write("h.script",
                             "# recorded\n"
                             "screen 800 600\n"
                             "clock 2030-01-02T03:04:05Z 3600\n"
                             "wait 1\n"
                             "screen 640 480\n"),
                       error));
    // Only the lines before the first wait belong to the header, so the width is still 800 after
    // this call although the script later asks for 640.
    s.ApplyHeader();
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    EXPECT_EQ(Clock::UtcNow().ToIso8601(), "2030-01-02T03:04:05Z");
    EXPECT_EQ(Clock::LocalOffsetSeconds(), 3600);
    // Taken after ApplyHeader has set the clock, so the difference below measures just the 60
    // played frames.
    DateTime start = Clock::UtcNow();
    EXPECT_EQ(Play(s), 60);
    EXPECT_NEAR(Clock::UtcNow().SecondsSince(start), 1.0, 1e-4);
    EXPECT_EQ(Screen::width(), 640) << "a later screen line plays in its turn";
}

// The recorder counts frames and writes them as one wait line ahead of the next line, or at Close.
// The two opening lines have no frame between them and so no wait.
TEST_F(Journal, TheRecorderWritesTheFramesBetweenLinesAndLeavesCopiedLinesTheirOwn) {
    std::string path = (dataDir / "rec.script").string();
    Recorder r;
    ASSERT_TRUE(r.Open(path));
    r.Line("screen 1280 720");
    r.Line("down 1 2");
    for (int i = 0; i < 3; ++i) r.Frame();
    r.Line("up 1 2");
    r.Frame();
    r.Frame();
    // The 2 is taken off the frames counted afterwards: of the three that follow, two belong to
    // the click itself, which leaves one, or 0.0167 seconds.
    r.Line("click Play", 2);  // a script line that runs two frames itself
    for (int i = 0; i < 3; ++i) r.Frame();
    // Close writes the last pending wait, so the file is read after it.
    r.Close();
    EXPECT_EQ(Read(path),
              "# Input journal written by ashgrove-desktop; replay with: ashgrove --headless --script FILE\n"
              "screen 1280 720\n"
              "down 1 2\n"
              "wait 0.0500\n"
              "up 1 2\n"
              "wait 0.0333\n"
              "click Play\n"
              "wait 0.0167\n");
}

TEST_F(Journal, AJournalThatCannotBeWrittenIsLoggedAndTheRunGoesOn) {
    Recorder r;
    // The parent folder does not exist, which makes the open fail.
    EXPECT_FALSE(r.Open((dataDir / "missing-folder" / "rec.script").string()));
    EXPECT_FALSE(r.active());
    EXPECT_TRUE(Log::Contains("[Recorder] Cannot write the journal"));
    // A recorder that failed to open must accept the same calls as an open one, so the front end
    // need not ask before each line.
    r.Line("down 1 2");
    r.Frame();
    r.Close();
}

}  // namespace
