#pragma once
// A fuzz target: an entry function that takes any bytes and must neither crash, nor trip a
// sanitizer, nor fail a check of its own. Each target file is built two ways: alone with libFuzzer
// (the ASHGROVE_FUZZ build, ASHGROVE_FUZZ_MAIN defined), and into the ordinary corpus test, which
// plays every file of tests/fuzz/corpus/<name>/ through the target of that name.
//
//   ASHGROVE_FUZZ_TARGET(stores) {
//       ... use data and size ...
//       return 0;
//   }
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace fuzzing {

using Entry = int (*)(const uint8_t* data, size_t size);

// Every target linked into this executable, by name.
std::map<std::string, Entry>& Targets();
bool Register(const char* name, Entry entry);

// A check of the target's own; a failure is a finding: said on stderr, then abort().
void Check(bool ok, std::string_view what);

// A data folder of this process (created at the first call, removed at exit); the persistent
// data path and ASHGROVE_DATA_DIR point at it.
const std::string& Scratch();
// Writes `text` to a file of the scratch folder.
void WriteScratchFile(const std::string& name, std::string_view text);
// Removes the copies an unreadable file leaves beside itself (they pile up otherwise).
void RemoveKeptAside();

// The first byte of an input chooses how the target uses the rest.
inline uint8_t Mode(const uint8_t* data, size_t size) { return size ? data[0] : 0; }
inline std::string Rest(const uint8_t* data, size_t size) {
    return size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
}

}  // namespace fuzzing

#ifdef ASHGROVE_FUZZ_MAIN
#define ASHGROVE_FUZZ_TARGET(name)                                                                                 \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                                                   \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzOne_##name(data, size); } \
    static int FuzzOne_##name(const uint8_t* data, size_t size)
#else
#define ASHGROVE_FUZZ_TARGET(name)                                                                      \
    static int FuzzOne_##name(const uint8_t* data, size_t size);                                        \
    [[maybe_unused]] static const bool kRegistered_##name = ::fuzzing::Register(#name, FuzzOne_##name); \
    static int FuzzOne_##name(const uint8_t* data, size_t size)
#endif
