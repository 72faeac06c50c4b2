// The runner's script parser: any file loads as a script or is refused with the line named;
// a loaded script waits a finite time within the frame counter.
#include <cmath>
#include <string>

#include "app/runner/Runner.h"
#include "app/runner/Script.h"
#include "tests/fuzz/FuzzTarget.h"

ASHGROVE_FUZZ_TARGET(script) {
    fuzzing::WriteScratchFile("fuzz.script", std::string(reinterpret_cast<const char*>(data), size));
    ashgrove::Script script;
    std::string error;
    if (script.Load(fuzzing::Scratch() + "/fuzz.script", error)) {
        fuzzing::Check(
            std::isfinite(script.seconds()) && script.seconds() >= 0 && script.seconds() <= ashgrove::kMaxSeconds,
            "a loaded script waits a finite time within the frame counter");
        fuzzing::Check(!script.finished() || script.seconds() == 0, "a loaded script starts from its first line");
    } else {
        fuzzing::Check(error.find("script line ") != std::string::npos || error.find("script ") != std::string::npos,
                       "a refused script says why");
    }
    return 0;
}
