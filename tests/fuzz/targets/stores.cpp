// The two stores' reader: any file where the plain or the progress store is read from loads as
// a store (possibly empty) and is never lost: what loaded survives a save and a second load.
#include <string>

#include "engine/core/Log.h"
#include "engine/store/Stores.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

template <class Store>
void Play(const char* fileName, const std::string& text) {
    fuzzing::WriteScratchFile(fileName, text);
    Store::Reload();
    // Keys a saved game holds, read as each type a reader may ask for.
    const char* keys[] = {"SkorInt", "OyuncuLeveli", "DilSecenegi", "AzamiCan", ""};
    std::string before;
    for (const char* k : keys)
        before += std::to_string(Store::GetInt(k, -7)) + "|" + std::to_string(Store::GetFloat(k, -7.f)) + "|" +
                  Store::GetString(k, "-") + "|" + (Store::HasKey(k) ? "1" : "0") + ";";
    Store::SetInt("FuzzWritten", 1);
    Store::Save();
    Store::Reload();
    std::string after;
    for (const char* k : keys)
        after += std::to_string(Store::GetInt(k, -7)) + "|" + std::to_string(Store::GetFloat(k, -7.f)) + "|" +
                 Store::GetString(k, "-") + "|" + (Store::HasKey(k) ? "1" : "0") + ";";
    fuzzing::Check(before == after, "a saved store reads back as it was");
    fuzzing::Check(Store::GetInt("FuzzWritten", 0) == 1, "a key set before the save is read back");
}

}  // namespace

ASHGROVE_FUZZ_TARGET(stores) {
    fuzzing::Scratch();
    engine::Log::SetEcho(false);
    const std::string text = fuzzing::Rest(data, size);
    if (fuzzing::Mode(data, size) & 1)
        Play<engine::ProgressStore>(engine::ProgressStore::kFileName, text);
    else
        Play<engine::PlainStore>(engine::PlainStore::kFileName, text);
    fuzzing::RemoveKeptAside();
    engine::Log::Clear();
    return 0;
}
