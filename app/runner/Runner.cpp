#include "app/runner/Runner.h"

#include <cstdio>

#include "engine/core/Runtime.h"

namespace ashgrove {
int RunnerMain(int, char**) {
    engine::Runtime::Get().RunFrames(1);
    std::puts("ashgrove");
    return 0;
}
}  // namespace ashgrove
