/*
 * Turns the command line into Options, boots the engine and steps the game without a window, then
 * reports the outcome as an exit status. RunnerMain parses and hands over to RunHeadless, which
 * loads the script, boots, and lets the script and the frame loop take turns. The script has to be
 * loaded before Boot, because its header is applied in the middle of booting. The quit notice has
 * to come before ExitStatus, which looks at whether the last saves failed. ParseArgs and Usage
 * also serve the desktop front end through a flag.
 */
#include "app/runner/Runner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "app/runner/Driver.h"
#include "app/runner/Script.h"
#include "engine/content/Content.h"
#include "engine/core/Application.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/services/Http.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Files.h"
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"

namespace ashgrove {
namespace {

// These texts are written by hand, so an option added to ParseArgs has to be added here too.
// --record and --screenshot appear only in the desktop text, since ParseArgs refuses them
// otherwise.
const char* kUsage =
    "Usage: ashgrove [options]\n"
    "  --headless        run without a window (the only mode of this executable)\n"
    "  --seconds S       stop after S simulated seconds (default 10 without a script)\n"
    "  --data-dir D      keep saves in D (else ASHGROVE_DATA_DIR, else $XDG_DATA_HOME/ashgrove)\n"
    "  --fresh           delete the game's own files in the data folder first\n"
    "  --lang NAME       play in this language (ENGLISH, TURKISH, ...)\n"
    "  --script FILE     play an input journal (see README)\n"
    "  --dump            print what a player would see at the end\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --start-scene S   start in scene S of the build list instead of the loading screen\n"
    "                    (TerrainGenerateTestScene: the generated world)\n"
    "  --help            this text\n";

const char* kDesktopUsage =
    "Usage: ashgrove-desktop [options]\n"
    "  --headless        run without a window, as the ashgrove runner does\n"
    "  --seconds S       stop after S seconds (after the script, if one is played); default: until\n"
    "                    the window is closed\n"
    "  --data-dir D      keep saves in D (else ASHGROVE_DATA_DIR, else $XDG_DATA_HOME/ashgrove)\n"
    "  --fresh           delete the game's own files in the data folder first\n"
    "  --lang NAME       play in this language (ENGLISH, TURKISH, ...)\n"
    "  --script FILE     play an input journal in the window (see README)\n"
    "  --record FILE     write what you do as an input journal that --script replays\n"
    "  --screenshot FILE write a PNG of the window when the run ends (with --seconds)\n"
    "  --dump            print what a player would see at the end\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --start-scene S   start in scene S of the build list instead of the loading screen\n"
    "                    (TerrainGenerateTestScene: the generated world)\n"
    "  --help            this text\n";

// Headless, simulated time waits for the network: an answer still on its way is awaited (a
// bounded while) before the next frame, so it lands on the frame after its request whatever the
// machine's speed, and one script plays the same against a service every time.
void AwaitWebAnswers() {
    // The steady clock measures real waiting, whatever the game's time or the system clock does.
    // Once the ten seconds are up, the frame goes ahead with the request still in flight.
    constexpr auto kPatience = std::chrono::seconds(10);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (engine::Http::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The quit flag is checked before each frame, so no further frame is stepped once a quit is
// requested, however many were asked for.
void RunFrames(int frames) {
    for (int i = 0; i < frames && !engine::Application::quitRequested; ++i) {
        AwaitWebAnswers();
        StepFrame();
    }
}

}  // namespace

const char* Usage(bool desktop) { return desktop ? kDesktopUsage : kUsage; }

// Reads left to right, so a repeated option takes its last value. On failure `o` keeps whatever
// was read up to that point.
bool ParseArgs(int argc, char** argv, Options& o, std::string& error, bool desktop) {
    o.headless = !desktop;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as the value and moves `i` past it, so the loop does not
        // read it as an option. An empty value is refused because an empty string in Options means
        // the option was not given.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            if (out.empty()) {
                error = a + " needs a value that is not empty";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump") {
            o.dump = true;
        } else if (a == "--fresh") {
            o.fresh = true;
        } else if (a == "--help" || a == "-h") {
            // Help ends the process at once with status 0; arguments after it are not looked at.
            std::fputs(Usage(desktop), stdout);
            std::exit(0);
        } else if (a == "--seconds") {
            if (!next(v)) return false;
            if (!ParseSeconds(v, o.seconds, error)) {
                error = "--seconds " + v + ": " + error;
                return false;
            }
        } else if (a == "--data-dir") {
            if (!next(o.dataDir)) return false;
        } else if (a == "--lang") {
            if (!next(o.lang)) return false;
        } else if (a == "--script") {
            if (!next(o.script)) return false;
        } else if (a == "--seed") {
            if (!next(v)) return false;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            // from_chars stops at the first character it cannot use and still reports success, so
            // the end must be checked too: "12x" would otherwise pass as 12.
            if (ec != std::errc() || end != v.data() + v.size()) {
                error = "--seed " + v + ": not a whole number from 0 to 18446744073709551615";
                return false;
            }
        } else if (a == "--start-scene") {
            if (!next(o.startScene)) return false;
        } else if (desktop && a == "--record") {
            if (!next(o.record)) return false;
        } else if (desktop && a == "--screenshot") {
            if (!next(o.screenshot)) return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

bool Boot(const Options& o, const std::function<void()>& beforeScenes) {
    // Comes before the folder is asked for below, so that --data-dir decides which folder is
    // locked and cleaned.
    if (!o.dataDir.empty()) engine::Paths::SetPersistentData(o.dataDir);
    engine::Log::SetEcho(true, engine::LogLevel::Error);
    const std::string dir = engine::Paths::PersistentData();
    // Taken before anything is deleted or read: a second copy must not touch a folder in use.
    std::string why;
    switch (engine::DataFolder::Lock(dir, why)) {
        case engine::DataFolder::LockResult::Held:
            break;
        case engine::DataFolder::LockResult::InUse:
            std::cerr << "ashgrove: " << why << "\n";
            return false;
        // A folder that cannot be locked does not stop the run, unlike one in use: the game still
        // plays after the warning.
        case engine::DataFolder::LockResult::Unavailable:
            engine::Log::Warning("[Runner] The data folder cannot be locked (" + why + "); saves will fail");
            break;
    }
    if (o.fresh) engine::DataFolder::RemoveOwnFiles(dir);
    // Files on disk carry real times, whatever clock a script sets for the game.
    engine::DataFolder::RemoveStaleTemporaries(dir, static_cast<double>(std::time(nullptr)));
    RegisterPlayerDump();
    RegisterQuestDump();
    RegisterAudioDump();
    RegisterDungeonDump();
    RegisterTalentDump();
    RegisterCloudDump();
    RegisterDeviceDump();
    RegisterTutorialDump();
    engine::Random::InitState(o.seed);
    // Read after --fresh has deleted its files, so old values are not picked up, and before the
    // language is set, so that the reload does not undo it.
    engine::PlainStore::Reload();
    engine::ProgressStore::Reload();
    if (!o.lang.empty()) engine::PlainStore::SetString("DilSecenegi", o.lang);
    // The header runs after --lang has been stored and before any content or scene is loaded, so
    // the first scene already starts under what it sets.
    if (beforeScenes) beforeScenes();
    if (!engine::Content::Install()) return false;
    if (o.startScene.empty()) return engine::SceneManager::LoadScene(0);
    // A negative index means the name is unknown. Asking first allows a message that names the
    // option instead of a bare failure to load.
    if (engine::SceneManager::GetBuildIndexByName(o.startScene) < 0) {
        std::cerr << "ashgrove: --start-scene " << o.startScene << ": no scene of that name in the build list\n";
        return false;
    }
    return engine::SceneManager::LoadScene(o.startScene);
}

// The failed saves are listed whatever the status, but only 0 is replaced: 0 becomes 3, while a
// failed script's 1 stays 1.
int ExitStatus(int rc) {
    if (!engine::DataFolder::LastSaveFailed()) return rc;
    for (const std::string& failing : engine::DataFolder::FailingSaves())
        std::cerr << "ashgrove: the last save failed: " << failing << "\n";
    return rc != 0 ? rc : kSaveFailedStatus;
}

// `seconds` is written only when every check has passed, so a caller's default survives bad input.
bool ParseSeconds(const std::string& text, double& seconds, std::string& error) {
    double s = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), s);
    // from_chars also accepts "inf" and "nan", which is why the value must be checked for being
    // finite. The end check turns away trailing text such as "1.5s".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(s)) {
        error = "not a number of seconds";
        return false;
    }
    if (s < 0) {
        error = "a time is 0 or more seconds";
        return false;
    }
    // The limit works out at about 35791393.1 seconds, and the message shows it cut to 35791393.
    if (s > kMaxSeconds) {
        error = "more than " + std::to_string(static_cast<long long>(kMaxSeconds)) + " seconds, past the frame counter";
        return false;
    }
    seconds = s;
    return true;
}

void Dump(std::ostream& out) {
    out << "scene: " << engine::SceneManager::GetActiveScene().name << "\n";
    out << "time: " << engine::Time::time << " (frame " << engine::Time::frameCount << ")\n";
    driver::DumpScreen(out);
    engine::Diagnostics::Dump(out);
}

// The default of -1 means --seconds was not given: the run then lasts 10 seconds, or adds nothing
// after a script. An explicit 0 is kept as 0 in both cases.
double SecondsToRun(const Options& o) { return o.seconds >= 0 ? o.seconds : (o.script.empty() ? 10.0 : 0.0); }

// Returns 2 when the run cannot start, 1 when the script fails, and otherwise what ExitStatus
// makes of 0.
int RunHeadless(const Options& o) {
    Script script;
    if (!o.script.empty()) {
        std::string error;
        if (!script.Load(o.script, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    // Each time can be within the limit while the sum is not: 20000000 seconds on top of a script
    // of 20000000 make 40000000, above the 35791393 allowed.
    if (SecondsToRun(o) + script.seconds() > kMaxSeconds) {
        std::cerr << "ashgrove: the script and --seconds together run past the frame counter\n";
        return 2;
    }
    if (!Boot(o, [&] { script.ApplyHeader(); })) return 2;

    int rc = 0;
    // Advance gives the number of frames to run before the script goes on; 0 or less ends the
    // loop. Those frames are run before it is asked again.
    for (int frames; (frames = script.Advance()) > 0;) RunFrames(frames);
    // A failed script dumps the screen even without --dump. The status of 1 then skips both the
    // extra seconds and the second dump below.
    if (!script.failure().empty()) {
        std::cout << "FAILED at script line " << script.failureLine() << ": " << script.failure()
                  << "\n--- on screen ---\n";
        Dump(std::cout);
        rc = 1;
    }
    if (rc == 0) RunFrames(FramesFor(SecondsToRun(o)));
    if (o.dump && rc == 0) Dump(std::cout);
    // Sent after a failed script too, so what is left gets saved before ExitStatus looks for
    // failed saves.
    engine::Runtime::Get().SendApplicationQuit();
    return ExitStatus(rc);
}

int RunnerMain(int argc, char** argv) {
    Options o;
    std::string error;
    // `desktop` is left at its default, so the run is headless with or without --headless.
    if (!ParseArgs(argc, argv, o, error)) {
        std::cerr << "ashgrove: " << error << "\n" << Usage();
        return 2;
    }
    return RunHeadless(o);
}

}  // namespace ashgrove
