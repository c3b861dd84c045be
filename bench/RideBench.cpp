// The ride as a player's phone runs it: the whole game scene played by the autoplay bot, headless, one 1/60 s frame
// per iteration. Reports game seconds simulated per wall second (with and without drawing), the frame's CPU time
// (the benchmark's time per iteration) and the process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/UISystem.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "scene/AutoplayBot.h"
#include "scene/GameScene.h"
#include "state/Global.h"

namespace {

class HeadlessGame {
public:
    explicit HeadlessGame(bool draw) {
        folder = std::filesystem::temp_directory_path() / ("vorlo-ride-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        engine::Log::SetQuiet(true);
        engine::DataFolders::SetPersistent(folder);
        engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
        engine::AudioSystem::SetSilent(true);
        platform::PlatformOptions::Current().headless = true;
        Global::Initialize();
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(5);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        if (draw) {
            graphics = engine::Graphics::CreateHeadless(1080, 1920);
            render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
            scene->AddSystem(render.get());
        }
        game = std::make_unique<GameScene>(*scene);
        bot = std::make_unique<AutoplayBot>(*game, *ui);
        engine::Input::Main().AddSource(bot.get());
        scene->Start();
    }
    ~HeadlessGame() {
        engine::Input::Main().RemoveSource(bot.get());
        scene.reset();
        bot.reset();
        game.reset();
        render.reset();
        graphics.reset();
        ui.reset();
        engine::Input::Main().Reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        engine::SettingsStore::CloseCurrent();
        engine::Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Frame() { scene->Tick(1.0 / 60.0); }

private:
    std::filesystem::path folder;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<GameScene> game;
    std::unique_ptr<AutoplayBot> bot;
};

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void RideFrames(benchmark::State& state, bool draw) {
    HeadlessGame game(draw);
    for (int i = 0; i < 120; ++i) game.Frame();  // past start-up and into the first run
    for (auto _ : state) game.Frame();
    // One iteration is 1/60 s of game time.
    state.counters["gameSecondsPerWallSecond"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
    state.counters["peakMemoryMB"] = PeakMemoryMB();
}

void BM_AutoplayFrameWithoutDrawing(benchmark::State& state) { RideFrames(state, false); }
void BM_AutoplayFrameWithDrawing(benchmark::State& state) { RideFrames(state, true); }

BENCHMARK(BM_AutoplayFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_AutoplayFrameWithDrawing)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
