// Every file of every fuzz target's corpus, played through that target's entry function: the
// inputs the fuzzers kept (and the findings they made) stay covered in every build. A target
// without a corpus, or a corpus without a target, is a mistake of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpus, EveryTargetHasACorpusAndEveryCorpusATarget) {
    std::set<std::string> corpora;
    for (const auto& e : fs::directory_iterator(ASHGROVE_FUZZ_CORPUS))
        if (e.is_directory()) corpora.insert(e.path().filename().string());
    std::set<std::string> targets;
    for (const auto& [name, entry] : fuzzing::Targets()) targets.insert(name);
    EXPECT_EQ(corpora, targets);
}

TEST(FuzzCorpus, EveryFilePassesThroughItsTarget) {
    for (const auto& [name, entry] : fuzzing::Targets()) {
        const fs::path dir = fs::path(ASHGROVE_FUZZ_CORPUS) / name;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        EXPECT_FALSE(files.empty()) << name;
        for (const fs::path& f : files) {
            SCOPED_TRACE(f.string());
            const std::vector<uint8_t> bytes = Bytes(f);
            EXPECT_EQ(entry(bytes.data(), bytes.size()), 0);
        }
    }
}

}  // namespace
