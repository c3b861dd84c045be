// The player profile's cost per access: every read decrypts from the store, every write is a durable commit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/DataFolders.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "state/Global.h"

namespace {
// A profile of its own in a temporary folder for the length of one benchmark.
class BenchProfile {
public:
    BenchProfile() {
        folder = std::filesystem::temp_directory_path() / ("vorlo-state-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine::Log::SetQuiet(true);
        engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
        Global::Initialize();
        Global::SetCoin(1500);
    }
    ~BenchProfile() {
        engine::SettingsStore::CloseCurrent();
        engine::Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

private:
    std::filesystem::path folder;
};

// One read of a profile property: key derivation and encryption of the key name, one indexed lookup,
// derivation and decryption of the value, number parsing.
void BM_ProfileRead(benchmark::State& state) {
    BenchProfile profile;
    for (auto _ : state) benchmark::DoNotOptimize(Global::coin());
}
BENCHMARK(BM_ProfileRead);

// One write of a profile property: two encryptions and a commit synced to disk before it returns.
void BM_ProfileWrite(benchmark::State& state) {
    BenchProfile profile;
    int64_t coin = 0;
    for (auto _ : state) Global::SetCoin(++coin);
}
BENCHMARK(BM_ProfileWrite)->Unit(benchmark::kMicrosecond);
}  // namespace
