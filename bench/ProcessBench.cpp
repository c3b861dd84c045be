// The built game as a player starts it: the executable run as a child process, timed from its start to its exit, with
// the child's peak resident memory. Each figure is the whole process (start-up and shutdown included):
// - first frame: `--frames 1`, headless and, when a display is there ($DISPLAY), in a window;
// - headless autoplay: 60 s of game time played by the bot (`--autoplay --frames 3600`), as game seconds per wall
//   second, with and without drawing every frame;
// - memory: the peak of those runs, and of 10 s of play in a window.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Outcome {
    double seconds = 0.0;
    double peakMemoryMB = 0.0;
    int exitCode = -1;
};

Outcome RunGame(std::vector<std::string> arguments, bool window = false) {
    const auto data = std::filesystem::temp_directory_path() / ("vorlo-process-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    arguments.insert(arguments.begin(), std::string(VORLO_BIN_DIR) + "/vorlo");
    arguments.push_back("--data-dir");
    arguments.push_back(data.string());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        if (!window) unsetenv("DISPLAY");
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Outcome outcome;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakMemoryMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return outcome;
}

void Report(benchmark::State& state, const std::vector<std::string>& arguments, bool window, double gameSeconds) {
    double peak = 0.0, seconds = 0.0;
    for (auto _ : state) {
        const Outcome outcome = RunGame(arguments, window);
        if (outcome.exitCode != 0) {
            state.SkipWithError(("the game exited with " + std::to_string(outcome.exitCode)).c_str());
            return;
        }
        state.SetIterationTime(outcome.seconds);
        seconds += outcome.seconds;
        peak = std::max(peak, outcome.peakMemoryMB);
    }
    state.counters["peakMemoryMB"] = peak;
    if (gameSeconds > 0.0) {
        state.counters["gameSecondsPerWallSecond"] = gameSeconds * static_cast<double>(state.iterations()) / seconds;
    }
}

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

void BM_ProcessFirstFrameHeadless(benchmark::State& state) { Report(state, {"--headless", "--frames", "1"}, false, 0); }
BENCHMARK(BM_ProcessFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcessFirstFrameWindow(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    Report(state, {"--frames", "1"}, true, 0);
}
BENCHMARK(BM_ProcessFirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcessAutoplayHeadless(benchmark::State& state) {
    Report(state, {"--headless", "--autoplay", "--seed", "11", "--frames", "3600"}, false, 60.0);
}
BENCHMARK(BM_ProcessAutoplayHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessAutoplayHeadlessDrawingEveryFrame(benchmark::State& state) {
    Report(state, {"--headless", "--draw-every-frame", "--autoplay", "--seed", "11", "--frames", "600"}, false, 10.0);
}
BENCHMARK(BM_ProcessAutoplayHeadlessDrawingEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessAutoplayWindow(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    Report(state, {"--autoplay", "--seed", "11", "--frames", "600"}, true, 10.0);
}
BENCHMARK(BM_ProcessAutoplayWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
