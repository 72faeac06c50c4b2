#include "app/runner/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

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
#include "engine/store/Paths.h"
#include "engine/store/Stores.h"

namespace ashgrove {
namespace {

const char* kUsage =
    "Usage: ashgrove [options]\n"
    "  --headless        run without a window (the only mode of this executable)\n"
    "  --seconds S       stop after S simulated seconds (default 10 without a script)\n"
    "  --data-dir D      keep saves in D (else ASHGROVE_DATA_DIR, else $XDG_DATA_HOME/ashgrove)\n"
    "  --fresh           empty the data folder first\n"
    "  --lang NAME       play in this language (ENGLISH, TURKISH, ...)\n"
    "  --script FILE     play an input journal (see README)\n"
    "  --dump            print what a player would see at the end\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --help            this text\n";

const char* kDesktopUsage =
    "Usage: ashgrove-desktop [options]\n"
    "  --headless        run without a window, as the ashgrove runner does\n"
    "  --seconds S       stop after S seconds (after the script, if one is played); default: until\n"
    "                    the window is closed\n"
    "  --data-dir D      keep saves in D (else ASHGROVE_DATA_DIR, else $XDG_DATA_HOME/ashgrove)\n"
    "  --fresh           empty the data folder first\n"
    "  --lang NAME       play in this language (ENGLISH, TURKISH, ...)\n"
    "  --script FILE     play an input journal in the window (see README)\n"
    "  --record FILE     write what you do as an input journal that --script replays\n"
    "  --screenshot FILE write a PNG of the window when the run ends (with --seconds)\n"
    "  --dump            print what a player would see at the end\n"
    "  --seed N          seed of the random generator (default 1)\n"
    "  --help            this text\n";

void RunFrames(int frames) {
    for (int i = 0; i < frames && !engine::Application::quitRequested; ++i) StepFrame();
}

}  // namespace

const char* Usage(bool desktop) { return desktop ? kDesktopUsage : kUsage; }

bool ParseArgs(int argc, char** argv, Options& o, std::string& error, bool desktop) {
    o.headless = !desktop;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--dump") o.dump = true;
        else if (a == "--fresh") o.fresh = true;
        else if (a == "--help" || a == "-h") { std::fputs(Usage(desktop), stdout); std::exit(0); }
        else if (a == "--seconds") { if (!next(v)) return false; o.seconds = std::atof(v.c_str()); }
        else if (a == "--data-dir") { if (!next(o.dataDir)) return false; }
        else if (a == "--lang") { if (!next(o.lang)) return false; }
        else if (a == "--script") { if (!next(o.script)) return false; }
        else if (a == "--seed") { if (!next(v)) return false; o.seed = std::strtoull(v.c_str(), nullptr, 10); }
        else if (desktop && a == "--record") { if (!next(o.record)) return false; }
        else if (desktop && a == "--screenshot") { if (!next(o.screenshot)) return false; }
        else { error = "unknown option " + a; return false; }
    }
    return true;
}

bool Boot(const Options& o, const std::function<void()>& beforeScenes) {
    if (!o.dataDir.empty()) {
        if (o.fresh) {
            std::error_code ec;
            std::filesystem::remove_all(o.dataDir, ec);
        }
        engine::Paths::SetPersistentData(o.dataDir);
    }
    engine::Log::SetEcho(true, engine::LogLevel::Error);
    RegisterPlayerDump();
    RegisterQuestDump();
    engine::Random::InitState(o.seed);
    engine::PlainStore::Reload();
    engine::ProgressStore::Reload();
    if (!o.lang.empty()) engine::PlainStore::SetString("DilSecenegi", o.lang);
    if (beforeScenes) beforeScenes();
    if (!engine::Content::Install()) return false;
    return engine::SceneManager::LoadScene(0);
}

void Dump(std::ostream& out) {
    out << "scene: " << engine::SceneManager::GetActiveScene().name << "\n";
    out << "time: " << engine::Time::time << " (frame " << engine::Time::frameCount << ")\n";
    driver::DumpScreen(out);
    engine::Diagnostics::Dump(out);
}

double SecondsToRun(const Options& o) { return o.seconds >= 0 ? o.seconds : (o.script.empty() ? 10.0 : 0.0); }

int RunHeadless(const Options& o) {
    Script script;
    if (!o.script.empty()) {
        std::string error;
        if (!script.Load(o.script, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    if (!Boot(o, [&] { script.ApplyHeader(); })) return 2;

    int rc = 0;
    for (int frames; (frames = script.Advance()) > 0;) RunFrames(frames);
    if (!script.failure().empty()) {
        std::cout << "FAILED at script line " << script.failureLine() << ": " << script.failure()
                  << "\n--- on screen ---\n";
        Dump(std::cout);
        rc = 1;
    }
    if (rc == 0) RunFrames(FramesFor(SecondsToRun(o)));
    if (o.dump && rc == 0) Dump(std::cout);
    engine::Runtime::Get().SendApplicationQuit();
    return rc;
}

int RunnerMain(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::cerr << "ashgrove: " << error << "\n" << Usage();
        return 2;
    }
    return RunHeadless(o);
}

}  // namespace ashgrove
