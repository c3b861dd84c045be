#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "state/StateFixture.h"
#include "targets/FuzzTargets.h"

// Every seed of the fuzz targets and every input that ever made one fail (fuzz/regressions/, kept for good)
// through the same functions the fuzzers call: a fault that comes back fails here, in the normal tests.
namespace {
namespace fs = std::filesystem;

class FuzzCases : public StateFixture {};

TEST_F(FuzzCases, SeedsAndKeptCrashCasesPassEveryTarget) {
    const fs::path root = fs::path(VORLO_SOURCE_DIR) / "fuzz";
    int replayed = 0;
    for (const fuzz::Target& target : fuzz::Targets()) {
        for (const char* kind : {"corpus", "regressions"}) {
            const fs::path folder = root / kind / target.name;
            ASSERT_TRUE(fs::is_directory(folder)) << folder;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                if (!entry.is_regular_file() || entry.path().filename() == ".keep") continue;
                SCOPED_TRACE(entry.path().string());
                std::ifstream in(entry.path(), std::ios::binary);
                const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);  // a broken invariant aborts the tests
                ++replayed;
            }
        }
        ASSERT_FALSE(fs::is_empty(root / "corpus" / target.name)) << target.name << " has no seeds";
    }
    EXPECT_GT(replayed, 0);
}

}  // namespace
