// The built game as a player starts it: the executable run as a child process, timed from its start, with the
// child's peak resident memory. Each figure is the whole process:
// - first frame: headless, `--frames 1` from start to exit (an upper bound); in a window (where a display is there,
//   $DISPLAY), from start to the moment the game logs its first frame shown ("#Window: first frame shown"), with the
//   renderer the window picks and with SDL's OpenGL one, and the same for an empty SDL window of the game's size
//   (vorlo-empty-window: SDL and the display's driver alone, the floor under the game's figure);
// - headless autoplay: 60 s of game time played by the bot (`--autoplay --frames 3600`), as game seconds per wall
//   second, with and without drawing every frame;
// - memory: the peak of those runs, and of 10 s of play in a window.
// Every run starts on a new data folder (a first start: the profile is made).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    std::string program = "vorlo";
    std::vector<std::string> arguments;
    bool window = false;
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
    std::string firstFrameLine;  // the start of the child's output line that marks its first frame; empty: none
    bool sampleMaps = false;     // sample the child's memory at each line: its peak per map of five levels
    bool mainThreadTimes = false;  // read the main thread's running and waiting times as it exits
    bool sampleTime = false;     // sample the child's memory twice a second: its peak per minute and at the end
};

struct Outcome {
    double seconds = 0.0;             // start to exit
    double firstFrameSeconds = -1.0;  // start to the first frame line; -1 when it never came
    double peakMemoryMB = 0.0;
    double cpuSeconds = 0.0;          // the child's processor time, user and system
    std::vector<double> mapPeakMB;    // sampleMaps: the peak while each map was played
    // mainThreadTimes: the main thread's time on a processor and runnable but waiting for one (/proc/PID/schedstat)
    double mainRunningSeconds = 0.0, mainWaitingSeconds = 0.0;
    std::vector<double> minutePeakMB;  // sampleTime: the peak of each minute from the start
    double endMB = 0.0;                // sampleTime: the last sample before the child quit
    int exitCode = -1;
};

// The scheduler's times of a thread (run on a processor, waited runnable), in seconds; false when unreadable.
bool ReadSchedstat(pid_t thread, double& running, double& waiting) {
    FILE* file = std::fopen(("/proc/" + std::to_string(thread) + "/schedstat").c_str(), "r");
    if (!file) return false;
    unsigned long long runNs = 0, waitNs = 0;
    const bool read = std::fscanf(file, "%llu %llu", &runNs, &waitNs) == 2;
    std::fclose(file);
    if (!read) return false;
    running = static_cast<double>(runNs) / 1e9;
    waiting = static_cast<double>(waitNs) / 1e9;
    return true;
}

// The child's resident memory now, in MB (0 when it cannot be read).
double ResidentMB(pid_t child) {
    FILE* status = std::fopen(("/proc/" + std::to_string(child) + "/status").c_str(), "r");
    if (!status) return 0.0;
    char line[256];
    double mb = 0.0;
    while (std::fgets(line, sizeof line, status)) {
        long kb = 0;
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) mb = static_cast<double>(kb) / 1024.0;
    }
    std::fclose(status);
    return mb;
}

Outcome RunChild(const Run& run) {
    const auto data = std::filesystem::temp_directory_path() / ("vorlo-process-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::vector<std::string> arguments = run.arguments;
    arguments.insert(arguments.begin(), std::string(VORLO_BIN_DIR) + "/" + run.program);
    if (run.program == "vorlo") {
        arguments.push_back("--data-dir");
        arguments.push_back(data.string());
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int output[2] = {-1, -1};
    if (pipe(output) != 0) return {};
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(output[0]);
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        freopen("/dev/null", "w", stderr);
        if (!run.window) unsetenv("DISPLAY");
        for (const auto& [name, value] : run.environment) setenv(name.c_str(), value.c_str(), 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    Outcome outcome;
    // Sampled aside while the lines are read (a long window run prints little).
    std::atomic<bool> exited{false};
    std::thread sampler;
    if (run.sampleTime) {
        sampler = std::thread([&] {
            while (!exited) {
                const double mb = ResidentMB(child);
                const auto minute = static_cast<size_t>(std::chrono::duration<double>(Clock::now() - start).count() / 60.0);
                if (mb > 0.0) {
                    if (outcome.minutePeakMB.size() <= minute) outcome.minutePeakMB.resize(minute + 1, 0.0);
                    outcome.minutePeakMB[minute] = std::max(outcome.minutePeakMB[minute], mb);
                    outcome.endMB = mb;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
    }
    // The child's lines as they come (the game flushes each): the first frame's is timed on arrival.
    FILE* lines = fdopen(output[0], "r");
    char* line = nullptr;
    size_t capacity = 0;
    int passed = 0;
    while (lines && getline(&line, &capacity, lines) > 0) {
        if (run.sampleMaps) {
            if (std::string(line).find("Player has passed the episode") != std::string::npos) ++passed;
            const size_t map = static_cast<size_t>(passed / 5);
            if (outcome.mapPeakMB.size() <= map) outcome.mapPeakMB.resize(map + 1, 0.0);
            outcome.mapPeakMB[map] = std::max(outcome.mapPeakMB[map], ResidentMB(child));
        }
        if (outcome.firstFrameSeconds < 0.0 && !run.firstFrameLine.empty() &&
            std::string(line).rfind(run.firstFrameLine, 0) == 0) {
            outcome.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    std::free(line);
    if (lines) fclose(lines);
    int status = 0;
    rusage usage{};
    if (run.mainThreadTimes) {
        // Exited but not reaped yet: its main thread's times are still there to read.
        siginfo_t info{};
        waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
        ReadSchedstat(child, outcome.mainRunningSeconds, outcome.mainWaitingSeconds);
    }
    exited = true;  // the output closed: the child is quitting
    if (sampler.joinable()) sampler.join();
    wait4(child, &status, 0, &usage);
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    outcome.peakMemoryMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return outcome;
}

// Iteration time: start to the first frame line when the run names one, else start to exit.
void Report(benchmark::State& state, const Run& run, double gameSeconds) {
    double peak = 0.0, seconds = 0.0, exitSeconds = 0.0;
    for (auto _ : state) {
        const Outcome outcome = RunChild(run);
        if (outcome.exitCode != 0) {
            state.SkipWithError(("the child exited with " + std::to_string(outcome.exitCode)).c_str());
            return;
        }
        const bool framed = !run.firstFrameLine.empty();
        if (framed && outcome.firstFrameSeconds < 0.0) {
            state.SkipWithError("the child never logged its first frame");
            return;
        }
        const double timed = framed ? outcome.firstFrameSeconds : outcome.seconds;
        state.SetIterationTime(timed);
        seconds += timed;
        exitSeconds += outcome.seconds;
        peak = std::max(peak, outcome.peakMemoryMB);
    }
    state.counters["peakMemoryMB"] = peak;
    if (!run.firstFrameLine.empty()) {
        state.counters["startToExitMs"] = 1000.0 * exitSeconds / static_cast<double>(state.iterations());
    }
    if (gameSeconds > 0.0) {
        state.counters["gameSecondsPerWallSecond"] = gameSeconds * static_cast<double>(state.iterations()) / seconds;
    }
}

// A desktop's display always has clients of its own (window manager, panels). An X server with none resets itself
// when its last client leaves (Xvfb builds its keyboard map again), and a client connecting meanwhile waits for
// that: run after run, each window would wait for the reset its predecessor caused. The window benchmarks keep a
// connection of their own open while they run, as a desktop session does.
bool HasDisplay(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display ($DISPLAY)");
        return false;
    }
    static const bool connected = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!connected) {
        state.SkipWithError((std::string("cannot connect to the display: ") + SDL_GetError()).c_str());
        return false;
    }
    return true;
}

constexpr const char* gameFirstFrame = "#Window: first frame shown";

void BM_ProcessFirstFrameHeadless(benchmark::State& state) {
    Report(state, {"vorlo", {"--headless", "--frames", "1"}, false, {}, ""}, 0);
}
BENCHMARK(BM_ProcessFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The renderer the window picks itself (SDL's software one where GL would be drawn on the CPU).
void BM_ProcessFirstFrameWindow(benchmark::State& state) {
    if (HasDisplay(state)) Report(state, {"vorlo", {"--frames", "1"}, true, {}, gameFirstFrame}, 0);
}
BENCHMARK(BM_ProcessFirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcessFirstFrameWindowOpenGL(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    Report(state, {"vorlo", {"--frames", "1"}, true, {{"SDL_RENDER_DRIVER", "opengl"}}, gameFirstFrame}, 0);
}
BENCHMARK(BM_ProcessFirstFrameWindowOpenGL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// SDL and the driver alone: an empty window of the game's size, one drawn and presented frame.
void BM_EmptyWindowFirstFrame(benchmark::State& state, const char* renderer) {
    if (!HasDisplay(state)) return;
    Report(state, {"vorlo-empty-window", {}, true, {{"SDL_RENDER_DRIVER", renderer}}, "empty-window "}, 0);
}
BENCHMARK_CAPTURE(BM_EmptyWindowFirstFrame, Software, "software")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_EmptyWindowFirstFrame, OpenGL, "opengl")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessAutoplayHeadless(benchmark::State& state) {
    Report(state, {"vorlo", {"--headless", "--autoplay", "--seed", "11", "--frames", "3600"}, false, {}, ""}, 60.0);
}
BENCHMARK(BM_ProcessAutoplayHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcessAutoplayHeadlessDrawingEveryFrame(benchmark::State& state) {
    Report(state,
           {"vorlo", {"--headless", "--draw-every-frame", "--autoplay", "--seed", "11", "--frames", "600"}, false, {}, ""},
           10.0);
}
BENCHMARK(BM_ProcessAutoplayHeadlessDrawingEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProcessAutoplayWindow(benchmark::State& state) {
    if (HasDisplay(state)) Report(state, {"vorlo", {"--autoplay", "--seed", "11", "--frames", "600"}, true, {}, ""}, 10.0);
}
BENCHMARK(BM_ProcessAutoplayWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten minutes of the bot's play in a window (36,000 frames at 60 a second), its resident memory sampled twice a
// second: the peak of the run (peakMemoryMB), of its first and last minutes, and at its end, beside the peak of an
// empty SDL window of the game's size in the same run (emptyWindowPeakMB: SDL and the display's driver alone).
void BM_ProcessAutoplayWindowTenMinutes(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    for (auto _ : state) {
        const Outcome empty = RunChild({"vorlo-empty-window", {}, true, {{"SDL_RENDER_DRIVER", "software"}}, ""});
        Run run{"vorlo", {"--autoplay", "--seed", "11", "--frames", "36000"}, true, {}, ""};
        run.sampleTime = true;
        const Outcome outcome = RunChild(run);
        if (outcome.exitCode != 0 || empty.exitCode != 0 || outcome.minutePeakMB.empty()) {
            state.SkipWithError("a child failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
        state.counters["peakMemoryMB"] = outcome.peakMemoryMB;
        state.counters["firstMinutePeakMB"] = outcome.minutePeakMB.front();
        state.counters["lastMinutePeakMB"] = outcome.minutePeakMB.size() > 1
                                                 ? outcome.minutePeakMB[outcome.minutePeakMB.size() - 2]
                                                 : outcome.minutePeakMB.back();
        state.counters["endMB"] = outcome.endMB;
        state.counters["emptyWindowPeakMB"] = empty.peakMemoryMB;
    }
}
BENCHMARK(BM_ProcessAutoplayWindowTenMinutes)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The floor under any process's wall time per processor time on this machine now: a child that only computes (no
// disk, no other thread) for `cpuSeconds` of processor time; its wall time over that.
double ComputingChildWallPerCpu(double cpuSeconds) {
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        volatile uint64_t sum = 0;
        timespec used{};
        do {
            for (int i = 0; i < 100000; ++i) sum = sum + static_cast<uint64_t>(i) * 2654435761u;
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
        } while (static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9 < cpuSeconds);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return cpu > 0.0 ? wall / cpu : 0.0;
}

// Headless autoplay (10 minutes of game time) beside a writer that keeps the disk busy (appending and syncing 256 KB
// blocks to a file in the same folder), and the same autoplay with the writer paused: each iteration runs the game
// once each way, one after the other, so both see the same load of the machine. wallPerCpu: the child's wall time
// over its processor time, with the writer (busy) and without it (quiet), and that of a child that only computes as
// long, beside the writer (the floor the machine's load sets: waiting for a processor, nothing of the disk). Where the wall time beyond the processor
// time goes is read from the game's main thread (/proc/PID/schedstat, read before the child is reaped): waiting for
// a processor (runnable, not running) and blocked (waiting on the disk, a lock or another thread), as shares of
// the processor time. The game syncs its profile's commits a few times a second; the plain way
// (--sync-every-change) syncs each, as a window does.
void BM_ProcessAutoplayHeadlessBusyDisk(benchmark::State& state, bool plain) {
    const auto busy = std::filesystem::temp_directory_path() / ("vorlo-busy-disk-" + std::to_string(getpid()));
    std::atomic<bool> stop{false}, writing{false};
    std::thread writer([&] {
        std::vector<char> block(256 << 10, 'x');
        while (!stop) {
            if (!writing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const int fd = ::open(busy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) return;
            for (int i = 0; i < 16 && writing && !stop; ++i) {
                if (::write(fd, block.data(), block.size()) < 0) break;
                ::fsync(fd);
            }
            ::close(fd);
        }
    });
    std::vector<std::string> arguments = {"--headless", "--autoplay", "--seed", "11", "--frames", "36000"};
    if (plain) arguments.push_back("--sync-every-change");
    struct Sums {
        double wall = 0.0, cpu = 0.0, waitingForProcessor = 0.0, blocked = 0.0;
    } sums[2];  // quiet, busy
    double floor = 0.0, lastCpu = 0.0;
    for (auto _ : state) {
        for (int withWriter = 0; withWriter < 2; ++withWriter) {
            writing = withWriter == 1;
            if (writing) std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the writer under way
            Run run{"vorlo", arguments, false, {}, ""};
            run.mainThreadTimes = true;
            const Outcome outcome = RunChild(run);
            writing = false;
            if (outcome.exitCode != 0) {
                state.SkipWithError("the child failed");
                break;
            }
            Sums& sum = sums[withWriter];
            lastCpu = outcome.cpuSeconds;
            sum.wall += outcome.seconds;
            sum.cpu += outcome.cpuSeconds;
            sum.waitingForProcessor += outcome.mainWaitingSeconds;
            sum.blocked += std::max(0.0, outcome.seconds - outcome.mainRunningSeconds - outcome.mainWaitingSeconds);
            if (withWriter == 1) state.SetIterationTime(outcome.seconds);
        }
        // As much computing as the game's last run took, beside the writer.
        writing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        floor += ComputingChildWallPerCpu(lastCpu);
        writing = false;
    }
    stop = true;
    writer.join();
    std::error_code ec;
    std::filesystem::remove(busy, ec);
    const double runs = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["wallPerCpuComputingBusy"] = floor / runs;
    for (int withWriter = 0; withWriter < 2; ++withWriter) {
        const Sums& sum = sums[withWriter];
        const std::string way = withWriter ? "Busy" : "Quiet";
        state.counters["wallPerCpu" + way] = sum.cpu > 0.0 ? sum.wall / sum.cpu : 0.0;
        state.counters["cpuSeconds" + way] = sum.cpu / runs;
        state.counters["waitingForProcessorPerCpu" + way] = sum.cpu > 0.0 ? sum.waitingForProcessor / sum.cpu : 0.0;
        state.counters["blockedPerCpu" + way] = sum.cpu > 0.0 ? sum.blocked / sum.cpu : 0.0;
    }
}
BENCHMARK_CAPTURE(BM_ProcessAutoplayHeadlessBusyDisk, Grouped, false)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ProcessAutoplayHeadlessBusyDisk, Plain, true)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// All 55 levels played by the bot in one process, drawing every frame as a player's window does: the peak memory
// of each map (peakMap1MB .. peakMap11MB) and of the whole run. The plain way (--keep-pictures) keeps every picture
// decoded once drawn.
void BM_ProcessSoakDrawn(benchmark::State& state, bool plain) {
    std::vector<std::string> arguments = {"--headless", "--draw-every-frame", "--autoplay", "--runs", "56", "--seed", "1"};
    if (plain) arguments.push_back("--keep-pictures");
    for (auto _ : state) {
        Run run{"vorlo", arguments, false, {}, ""};
        run.sampleMaps = true;
        const Outcome outcome = RunChild(run);
        if (outcome.exitCode != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(outcome.seconds);
        state.counters["peakMemoryMB"] = outcome.peakMemoryMB;
        for (size_t map = 0; map < std::min<size_t>(11, outcome.mapPeakMB.size()); ++map)
            state.counters["peakMap" + std::to_string(map + 1) + "MB"] = outcome.mapPeakMB[map];
    }
}
BENCHMARK_CAPTURE(BM_ProcessSoakDrawn, Released, false)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ProcessSoakDrawn, Kept, true)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
