// The "audio" line of --dump: the clips a player would hear now and what plays them; a source's
// clip with how far into it it is.
#include <ostream>

#include <fmt/format.h>

#include "engine/audio/AudioMix.h"
#include "engine/core/Diagnostics.h"

namespace ashgrove {
namespace {

void DumpAudio(std::ostream& out) {
    static std::vector<engine::AudioVoice> voices;
    engine::AudioMix::Collect(voices);
    out << "audio:";
    if (voices.empty()) out << " none";
    bool first = true;
    for (const engine::AudioVoice& v : voices) {
        out << (first ? " " : ", ") << v.clip->name;
        if (!v.source.empty()) out << " (" << v.source << ")";
        if (!v.oneShot) out << fmt::format(" at {:.1f}", v.time);
        if (v.gain <= 0.f) out << " silent";
        first = false;
    }
    out << "\n";
    voices.clear();
}

}  // namespace

void RegisterAudioDump() { engine::Diagnostics::AddDumpSection("audio", DumpAudio); }
}  // namespace ashgrove
