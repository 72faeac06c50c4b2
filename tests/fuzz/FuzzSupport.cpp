/*
 * Gives the fuzz targets a registry filled during static initialization, a check that aborts, and
 * a scratch folder made on first use, which the file helpers share.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/store/Paths.h"
#include "tests/fuzz/FuzzTarget.h"

namespace fuzzing {

// A function-local static is built on first call, so registrations from other files work in
// whatever order their initializers run.
std::map<std::string, Entry>& Targets() {
    static std::map<std::string, Entry> targets;
    return targets;
}

bool Register(const char* name, Entry entry) {
    Targets()[name] = entry;
    return true;
}

void Check(bool ok, std::string_view what) {
    if (ok) return;
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

namespace {
std::filesystem::path& ScratchPath() {
    static std::filesystem::path p;
    return p;
}
void RemoveScratch() {
    std::error_code ec;
    if (!ScratchPath().empty()) std::filesystem::remove_all(ScratchPath(), ec);
}
}  // namespace

const std::string& Scratch() {
    static const std::string dir = [] {
        std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("ashgrove-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        // Set before atexit: this builds the static path first, so it is destroyed only after
        // RemoveScratch has run.
        ScratchPath() = p;
        std::atexit(RemoveScratch);
        ::setenv("ASHGROVE_DATA_DIR", p.c_str(), 1);
        engine::Paths::SetPersistentData(p.string());
        return p.string();
    }();
    return dir;
}

void WriteScratchFile(const std::string& name, std::string_view text) {
    std::ofstream out(Scratch() + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void RemoveKeptAside() {
    std::error_code ec;
    // If the folder cannot be opened, ec is set and the loop runs zero times.
    for (const auto& e : std::filesystem::directory_iterator(Scratch(), ec))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) std::filesystem::remove(e.path(), ec);
}

}  // namespace fuzzing
