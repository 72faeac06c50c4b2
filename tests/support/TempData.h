#pragma once
// For benchmarks: the stores write to a folder of their own, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/store/Stores.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

struct TempData {
    std::filesystem::path dir;
    explicit TempData(const std::string& prefix = "ashgrove-bench") : dir(MakeTempDir(prefix)) {
        ::setenv("ASHGROVE_DATA_DIR", dir.c_str(), 1);
        engine::PlainStore::Reload();
        engine::ProgressStore::Reload();
    }
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace testing_support
