// Makes the game's sound files at build time from the clip catalog (content/audio/clips.json).
// Each clip there says how it sounds beside how long it lasts:
//   "Sword_Swing1": { "length": 0.35, "sox": "synth {L} pinknoise band 1800 1400 fade q 0.05 -0 0.2" }
//   "Voice_Heal":   { "length": 1.3, "say": "Mend my wounds", "voice": "en+m3", "pitch": 35 }
//   "Music_Death":  { "length": 24.6, "music": { "tempo": 60, "parts": [ { "program": 52, "notes": "..." } ] } }
// Effects are rendered by sox, spoken lines by espeak-ng and music, through a MIDI file written
// here, by fluidsynth with a General MIDI soundfont; every file is cut or padded to the clip's
// length, since the game times its sounds by the catalog alone.
//
// A clip is made again only when its entry changed (the entry is kept beside the file), each file
// is written under a temporary name and renamed, and a clip that fails is reported and skipped,
// never left half-written: the game plays silence where a file is missing.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Bumped when the way clips are made changes, so every clip is made again.
constexpr int kRecipeVersion = 1;

struct Tools {
    std::string sox, fluidsynth, espeak, soundfont;
};

std::mutex g_print;

void Say(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_print);
    std::cerr << line << "\n";
}

std::string Fixed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Runs a program without a shell; its output goes to `log`. True when it exits with 0.
bool Run(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// ---- music: note data to a standard MIDI file ----

// "C4" .. "B9" with an optional # or b, or a MIDI number; -1 when it is neither.
int NoteNumber(const std::string& t) {
    if (t.empty()) return -1;
    if (std::isdigit(static_cast<unsigned char>(t[0]))) {
        int n = std::atoi(t.c_str());
        return n >= 0 && n < 128 ? n : -1;
    }
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int n = steps[letter - 'A'];
    size_t i = 1;
    if (i < t.size() && t[i] == '#')
        n += 1, ++i;
    else if (i < t.size() && t[i] == 'b')
        n -= 1, ++i;
    if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
    int octave = std::atoi(t.c_str() + i);
    int midi = (octave + 1) * 12 + n;
    return midi >= 0 && midi < 128 ? midi : -1;
}

struct NoteEvent {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    uint8_t status, a, b;
};

void PutVarLen(std::string& s, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while (v >>= 7) bytes[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
    while (n > 0) s.push_back(static_cast<char>(bytes[--n]));
}

void PutBE(std::string& s, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The parts, each repeated until the track's length, as one MIDI track. Tokens are notes
// ("D4", "F#3", a number for drums), "R" for a rest, chords joined by "+", each with an optional
// ":beats" (1 by default); "|" only separates bars for the reader.
bool WriteMidi(const Json& music, double seconds, const fs::path& out, std::string& error) {
    const int ppq = 480;
    double tempo = music.value("tempo", 90.0);
    if (!(tempo > 10.0 && tempo < 400.0)) {
        error = "tempo out of range";
        return false;
    }
    const uint32_t endTick = static_cast<uint32_t>(seconds * tempo / 60.0 * ppq);
    std::vector<NoteEvent> events;
    int channel = 0;
    if (!music.contains("parts") || !music["parts"].is_array() || music["parts"].empty()) {
        error = "music needs parts";
        return false;
    }
    for (const Json& part : music["parts"]) {
        bool drums = part.value("drums", false);
        int ch = drums ? 9 : channel++;
        if (ch > 15 || (ch == 9 && !drums)) ch = channel++;
        if (ch > 15) {
            error = "too many parts";
            return false;
        }
        int program = part.value("program", 0);
        int velocity = std::clamp(part.value("velocity", 80), 1, 127);
        if (!drums) events.push_back({0, 0, static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(program & 0x7F), 0});
        struct Step {
            std::vector<int> notes;
            double beats;
        };
        std::vector<Step> steps;
        for (const std::string& w : Words(part.value("notes", std::string()))) {
            if (w == "|") continue;
            std::string body = w;
            double beats = 1.0;
            if (size_t colon = w.find(':'); colon != std::string::npos) {
                body = w.substr(0, colon);
                beats = std::atof(w.c_str() + colon + 1);
            }
            if (!(beats > 0.0 && beats <= 64.0)) {
                error = "bad length in '" + w + "'";
                return false;
            }
            Step s{{}, beats};
            if (body != "R") {
                std::stringstream chord(body);
                for (std::string n; std::getline(chord, n, '+');) {
                    int midi = NoteNumber(n);
                    if (midi < 0) {
                        error = "bad note '" + n + "'";
                        return false;
                    }
                    s.notes.push_back(midi);
                }
            }
            steps.push_back(std::move(s));
        }
        if (steps.empty()) {
            error = "a part without notes";
            return false;
        }
        double legato = drums ? 0.25 : part.value("legato", 0.9);
        uint32_t tick = static_cast<uint32_t>(part.value("delay", 0.0) * ppq);
        for (size_t i = 0; tick < endTick; i = (i + 1) % steps.size()) {
            const Step& s = steps[i];
            uint32_t len = static_cast<uint32_t>(s.beats * ppq);
            uint32_t off = std::min(endTick, tick + std::max<uint32_t>(1, static_cast<uint32_t>(len * legato)));
            for (int n : s.notes) {
                events.push_back({tick, 1, static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n),
                                  static_cast<uint8_t>(velocity)});
                events.push_back({off, 0, static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n), 0});
            }
            tick += len;
        }
    }
    std::stable_sort(events.begin(), events.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::string track;
    const uint32_t usPerBeat = static_cast<uint32_t>(60000000.0 / tempo);
    PutVarLen(track, 0);
    track += "\xFF\x51\x03";
    PutBE(track, usPerBeat, 3);
    uint32_t last = 0;
    for (const NoteEvent& e : events) {
        PutVarLen(track, e.tick - last);
        last = e.tick;
        track.push_back(static_cast<char>(e.status));
        track.push_back(static_cast<char>(e.a));
        if ((e.status & 0xF0) != 0xC0) track.push_back(static_cast<char>(e.b));
    }
    PutVarLen(track, 0);
    track += std::string("\xFF\x2F\x00", 3);
    std::string file = "MThd";
    PutBE(file, 6, 4);
    PutBE(file, 0, 2);
    PutBE(file, 1, 2);
    PutBE(file, ppq, 2);
    file += "MTrk";
    PutBE(file, static_cast<uint32_t>(track.size()), 4);
    file += track;
    std::ofstream o(out, std::ios::binary);
    o.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!o) {
        error = "cannot write " + out.string();
        return false;
    }
    return true;
}

// ---- one clip ----

struct Job {
    std::string name;
    Json entry;
    double length = 0.0;
};

// The file a clip is made into: music is long, so it is compressed.
std::string FileName(const Job& j) { return j.name + (j.entry.contains("music") ? ".ogg" : ".wav"); }

bool Make(const Job& j, const Tools& t, const fs::path& dir, std::string& error) {
    const fs::path work = dir / ".work";
    const fs::path log = work / (j.name + ".log");
    fs::remove(log);
    const fs::path out = dir / FileName(j);
    const fs::path tmp = work / ("new-" + FileName(j));
    const std::string L = Fixed(j.length);
    // The clip's own length, exactly: shorter output is padded with silence, longer is cut.
    const std::vector<std::string> fit = {"pad", "0", L, "trim", "0", L};
    bool ok = false;
    if (j.entry.contains("sox")) {
        std::string recipe = j.entry["sox"].get<std::string>();
        for (size_t at; (at = recipe.find("{L}")) != std::string::npos;) recipe.replace(at, 3, L);
        std::vector<std::string> args = {t.sox, "-n", "-r", "22050", "-c", "1", "-b", "16", tmp.string()};
        for (const std::string& w : Words(recipe)) args.push_back(w);
        args.insert(args.end(), fit.begin(), fit.end());
        ok = Run(args, log);
    } else if (j.entry.contains("say")) {
        const fs::path spoken = work / (j.name + ".spoken.wav");
        std::vector<std::string> say = {t.espeak,
                                        "-v",
                                        j.entry.value("voice", std::string("en+m3")),
                                        "-p",
                                        std::to_string(j.entry.value("pitch", 40)),
                                        "-s",
                                        std::to_string(j.entry.value("speed", 160)),
                                        "-w",
                                        spoken.string(),
                                        j.entry["say"].get<std::string>()};
        std::vector<std::string> shape = {t.sox, spoken.string(), "-r",   "22050", "-c", "1", "-b",
                                          "16",  tmp.string(),    "norm", "-1"};
        shape.insert(shape.end(), fit.begin(), fit.end());
        ok = Run(say, log) && Run(shape, log);
        fs::remove(spoken);
    } else if (j.entry.contains("music")) {
        const fs::path mid = work / (j.name + ".mid"), raw = work / (j.name + ".synth.wav");
        if (!WriteMidi(j.entry["music"], j.length, mid, error)) return false;
        std::vector<std::string> synth = {t.fluidsynth, "-n", "-i",         "-q", "-g",  "0.6",       "-r",
                                          "22050",      "-F", raw.string(), "-T", "wav", t.soundfont, mid.string()};
        // Ends with a short fade, so a track that starts again does not click.
        std::vector<std::string> shape = {t.sox, raw.string(), "-C", "3", tmp.string(), "norm", "-2"};
        shape.insert(shape.end(), fit.begin(), fit.end());
        for (const char* w : {"fade", "t", "0.05", L.c_str(), "1.5"}) shape.push_back(w);
        ok = Run(synth, log) && Run(shape, log);
        fs::remove(mid);
        fs::remove(raw);
    } else {
        error = "no recipe (\"sox\", \"say\" or \"music\")";
        return false;
    }
    if (!ok) {
        std::ifstream in(log);
        std::stringstream ss;
        ss << in.rdbuf();
        error = "the tool failed: " + ss.str();
        fs::remove(tmp);
        return false;
    }
    std::error_code ec;
    fs::rename(tmp, out, ec);
    if (ec) {
        error = "cannot rename into " + out.string() + ": " + ec.message();
        return false;
    }
    fs::remove(log);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::cerr << "usage: ashgrove-clips CATALOG OUTDIR SOX FLUIDSYNTH ESPEAK-NG SOUNDFONT [JOBS]\n";
        return 2;
    }
    const fs::path catalog = argv[1], dir = argv[2];
    Tools tools{argv[3], argv[4], argv[5], argv[6]};
    const unsigned jobsWanted = argc > 7 ? static_cast<unsigned>(std::max(1, std::atoi(argv[7]))) : 4u;

    std::ifstream in(catalog);
    Json j = Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        std::cerr << "ashgrove-clips: " << catalog << " is not a JSON object\n";
        return 1;
    }
    std::error_code ec;
    fs::create_directories(dir / ".work", ec);

    std::vector<Job> todo;
    int kept = 0, missing = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Job job{it.key(), it.value(), 0.0};
        if (!job.entry.is_object() || !job.entry.contains("length") || !job.entry["length"].is_number()) {
            Say("ashgrove-clips: clip '" + job.name + "' has no recipe; it stays silent");
            ++missing;
            continue;
        }
        job.length = job.entry["length"].get<double>();
        const fs::path key = dir / ".work" / (job.name + ".key");
        std::string want = std::to_string(kRecipeVersion) + " " + job.entry.dump() + " " + tools.soundfont;
        std::ifstream k(key);
        std::string have((std::istreambuf_iterator<char>(k)), std::istreambuf_iterator<char>());
        if (have == want && fs::exists(dir / FileName(job))) {
            ++kept;
            continue;
        }
        todo.push_back(std::move(job));
    }

    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    auto worker = [&] {
        for (size_t i; (i = next++) < todo.size();) {
            const Job& job = todo[i];
            std::string error;
            if (!Make(job, tools, dir, error)) {
                Say("ashgrove-clips: clip '" + job.name + "' was not made: " + error);
                ++failed;
                continue;
            }
            std::ofstream(dir / ".work" / (job.name + ".key"))
                << std::to_string(kRecipeVersion) + " " + job.entry.dump() + " " + tools.soundfont;
        }
    };
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < std::min<unsigned>(jobsWanted, static_cast<unsigned>(todo.size())); ++k)
        pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    std::cout << "Sound clips: " << todo.size() - static_cast<size_t>(failed.load()) << " made, " << kept
              << " unchanged, " << failed.load() + missing << " without a file\n";
    // Failures are reported, not fatal: the game runs silent where a file is missing, and the
    // content check names every such clip.
    return 0;
}
