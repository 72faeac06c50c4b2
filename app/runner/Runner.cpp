#include "app/runner/Runner.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner/Driver.h"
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

constexpr float kStep = 1.f / 60.f;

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

struct Options {
    bool headless = true;
    double seconds = -1;
    std::string dataDir, lang, script;
    bool dump = false, fresh = false;
    uint64_t seed = 1;
};

bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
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
        else if (a == "--help" || a == "-h") { std::fputs(kUsage, stdout); std::exit(0); }
        else if (a == "--seconds") { if (!next(v)) return false; o.seconds = std::atof(v.c_str()); }
        else if (a == "--data-dir") { if (!next(o.dataDir)) return false; }
        else if (a == "--lang") { if (!next(o.lang)) return false; }
        else if (a == "--script") { if (!next(o.script)) return false; }
        else if (a == "--seed") { if (!next(v)) return false; o.seed = std::strtoull(v.c_str(), nullptr, 10); }
        else { error = "unknown option " + a; return false; }
    }
    return true;
}

void RunSeconds(double s) {
    int frames = static_cast<int>(s / kStep + 0.5);
    for (int i = 0; i < frames && !engine::Application::quitRequested; ++i) engine::Runtime::Get().Step(kStep);
}

void Dump(std::ostream& out) {
    out << "scene: " << engine::SceneManager::GetActiveScene().name << "\n";
    out << "time: " << engine::Time::time << " (frame " << engine::Time::frameCount << ")\n";
    driver::DumpScreen(out);
    engine::Diagnostics::Dump(out);
}

int Fail(int line, const std::string& what) {
    std::cout << "FAILED at script line " << line << ": " << what << "\n--- on screen ---\n";
    Dump(std::cout);
    return 1;
}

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

int PlayScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot open script " << path << "\n";
        return 2;
    }
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::istringstream ls(line);
        std::string cmd;
        if (!(ls >> cmd) || cmd[0] == '#') continue;
        if (cmd == "wait") {
            double s = 0;
            ls >> s;
            RunSeconds(s);
        } else if (cmd == "click") {
            std::string target = Rest(ls), error;
            if (!driver::Click(target, error)) return Fail(n, "click " + target + ": " + error);
            RunSeconds(2 * kStep);
        } else if (cmd == "tap") {
            float x = 0, y = 0;
            ls >> x >> y;
            driver::Tap(x, y);
            RunSeconds(2 * kStep);
        } else if (cmd == "axis") {
            std::string name;
            float x = 0, y = 0;
            double s = 0;
            ls >> name >> x >> y >> s;
            driver::SetAxis(name, x, y);
            RunSeconds(s);
            driver::ReleaseAxis(name);
        } else if (cmd == "key") {
            std::string name = Rest(ls), error;
            if (!driver::PressKey(name, error)) return Fail(n, "key " + name + ": " + error);
            RunSeconds(kStep);
            driver::ReleaseKeys();
            RunSeconds(kStep);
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
            } else {
                return Fail(n, "unknown expectation " + what);
            }
        } else if (cmd == "dump") {
            Dump(std::cout);
        } else {
            return Fail(n, "unknown command " + cmd);
        }
        if (engine::Application::quitRequested) break;
    }
    return 0;
}

}  // namespace

int RunnerMain(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::cerr << "ashgrove: " << error << "\n" << kUsage;
        return 2;
    }
    if (!o.dataDir.empty()) {
        if (o.fresh) {
            std::error_code ec;
            std::filesystem::remove_all(o.dataDir, ec);
        }
        engine::Paths::SetPersistentData(o.dataDir);
    }
    engine::Log::SetEcho(true, engine::LogLevel::Error);
    engine::Random::InitState(o.seed);
    engine::PlainStore::Reload();
    engine::ProgressStore::Reload();
    if (!o.lang.empty()) engine::PlainStore::SetString("DilSecenegi", o.lang);
    if (!engine::Content::Install()) return 2;
    if (!engine::SceneManager::LoadScene(0)) return 2;

    int rc = 0;
    if (!o.script.empty()) rc = PlayScript(o.script);
    double seconds = o.seconds >= 0 ? o.seconds : (o.script.empty() ? 10.0 : 0.0);
    if (rc == 0) RunSeconds(seconds);
    if (o.dump && rc == 0) Dump(std::cout);
    engine::Runtime::Get().SendApplicationQuit();
    return rc;
}

}  // namespace ashgrove
