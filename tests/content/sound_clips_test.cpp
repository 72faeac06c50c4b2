// Every clip the content can name has a sound file made by the build, as long as the catalog says.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/store/Paths.h"

namespace fs = std::filesystem;
using engine::AudioClips;

namespace {

// Seconds of sound in a PCM WAV file, from its header; negative when it is not one.
double WavSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    // A file that cannot be opened fails this first read too, so it also gives -1. Bytes 4 to 7,
    // the RIFF size, are not checked.
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return -1;
    uint32_t byteRate = 0;
    // Walks the chunks, each with a four-letter id and a 32-bit size, until a head can no longer
    // be read in full.
    for (char head[8]; in.read(head, 8);) {
        uint32_t size = 0;
        std::memcpy(&size, head + 4, 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return -1;
            std::memcpy(&byteRate, fmt + 8, 4);
            // Skips what is left of the chunk plus the pad byte after an odd size: a size of 18
            // skips 2 bytes, a size of 17 skips 1 + 1.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // 44100 bytes at 88200 a second give 0.5. The rate is still 0 if no fmt chunk came
            // before the data, and the division is then avoided.
            return byteRate ? static_cast<double>(size) / byteRate : -1;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return -1;
}

// Gathers strings at any depth. Iterating an object visits its values, so keys are not looked at;
// the set drops repeats.
void CollectClipNames(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s.rfind("audio/", 0) == 0) out.insert(s);
    } else if (j.is_structured()) {
        for (const auto& v : j) CollectClipNames(v, out);
    }
}

TEST(SoundClips, EveryCatalogClipHasAFileOfItsLength) {
#if !ASHGROVE_CLIPS_MADE
    GTEST_SKIP() << "the build had no sox, fluidsynth, espeak-ng or soundfont, so it made no clips";
#endif
    const std::vector<std::string> names = AudioClips::Names();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = AudioClips::SoundFile(name);
        ASSERT_FALSE(file.empty()) << "no sound file for the clip";
        const float length = AudioClips::Get(name)->length;
        if (file.ends_with(".wav")) {
            EXPECT_NEAR(WavSeconds(file), length, 0.005);
        } else {
            std::ifstream in(file, std::ios::binary);
            // Zeroed so that a file shorter than four bytes compares unequal instead of reading
            // unset memory.
            char magic[4] = {};
            in.read(magic, 4);
            EXPECT_EQ(std::string(magic, 4), "OggS");
            // The floor is 1000 bytes a second: a 2.5 s clip must be larger than 2500 bytes.
            EXPECT_GT(fs::file_size(file), static_cast<uintmax_t>(length * 1000)) << "a few kilobytes a second";
        }
    }
}

TEST(SoundClips, EveryClipTheScenesAndTemplatesNameIsInTheCatalog) {
    std::set<std::string> named;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(engine::Paths::Content()) / folder))
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path());
                CollectClipNames(nlohmann::json::parse(in, nullptr, false), named);
            }
    // Without this, a walk that found no names would let the loop below pass with nothing checked.
    ASSERT_FALSE(named.empty());
    for (const std::string& n : named) EXPECT_TRUE(AudioClips::Exists(n)) << n;
    // Names outside the folder are no clip, whatever exists there.
    for (const char* bad : {"../clips", "audio/../../CMakeCache", "/etc/passwd", ".made"})
        EXPECT_EQ(AudioClips::SoundFile(bad), "") << bad;
}

}  // namespace
