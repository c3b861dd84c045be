// The ride's frame in a window against the same frame drawn headless, both in this process and on the main
// thread's CPU (the benchmarks' CPU column): the autoplay bot rides, each iteration one 1/60 s frame drawn (and, in
// the window, shown). Without a GPU (Xvfb) the window's frame is drawn in main memory as headless draws it and
// copied into the window's surface; what the window adds is that copy and handing the surface to the display.
// The window benchmark needs $DISPLAY (e.g. `xvfb-run -s "-screen 0 1080x1920x24" build/bin/vorlo_bench ...`).
#include <benchmark/benchmark.h>
#include <time.h>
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
#include "engine/Window.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "scene/AutoplayBot.h"
#include "scene/GameScene.h"
#include "state/Global.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

class RiddenGame {
public:
    // inWindow: drawn in a window of the screen's size (null Window() when there is no display to open it on).
    explicit RiddenGame(bool inWindow) {
        folder = std::filesystem::temp_directory_path() / ("vorlo-window-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        engine::Log::SetQuiet(true);
        engine::DataFolders::SetPersistent(folder);
        engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
        engine::AudioSystem::SetSilent(true);
        platform::PlatformOptions::Current().headless = !inWindow;
        Global::Initialize();
        if (inWindow) {
            engine::Window::Options options;
            options.scale = 1.0f;  // the phone's own pixels: the screen copied as it is
            options.vsync = false;
            std::string error;
            window = engine::Window::Open(options, engine::Input::Main(), error);
            if (!window) return;
            graphics = &window->graphics();
        } else {
            headless = engine::Graphics::CreateHeadless(1080, 1920);
            graphics = headless.get();
        }
        engine::Graphics::SetCurrent(graphics);
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(5);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
        scene->AddSystem(render.get());
        game = std::make_unique<GameScene>(*scene);
        bot = std::make_unique<AutoplayBot>(*game, *ui);
        engine::Input::Main().AddSource(bot.get());
        scene->Start();
    }
    ~RiddenGame() {
        if (bot) engine::Input::Main().RemoveSource(bot.get());
        scene.reset();
        bot.reset();
        game.reset();
        render.reset();
        engine::Graphics::SetCurrent(nullptr);
        headless.reset();
        window.reset();
        ui.reset();
        engine::Input::Main().Reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        engine::SettingsStore::CloseCurrent();
        engine::Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    bool Ready() const { return scene != nullptr; }
    // One frame as the frame driver runs it: the platform's events, the tick (drawn), the present.
    void Frame() {
        const double start = ThreadCpuMs();
        if (window) window->PumpEvents();
        const double pumped = ThreadCpuMs();
        scene->Tick(1.0 / 60.0);
        const double drawn = ThreadCpuMs();
        if (window) window->Present();
        eventsMs += pumped - start;
        presentMs += ThreadCpuMs() - drawn;
    }
    // Main-thread CPU spent reading the platform's events and presenting, since the last Reset.
    double eventsMs = 0.0, presentMs = 0.0;

private:
    std::filesystem::path folder;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Graphics> headless;
    engine::Graphics* graphics = nullptr;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<GameScene> game;
    std::unique_ptr<AutoplayBot> bot;
};

void RideFrames(benchmark::State& state, bool inWindow) {
    if (inWindow && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    RiddenGame game(inWindow);
    if (!game.Ready()) {
        state.SkipWithError("cannot open a window");
        return;
    }
    for (int i = 0; i < 120; ++i) game.Frame();  // past start-up and into the first run
    game.eventsMs = game.presentMs = 0.0;
    for (auto _ : state) game.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["eventsCpuMs"] = game.eventsMs / frames;
    state.counters["presentCpuMs"] = game.presentMs / frames;
}

// The same ride frame, 1080 x 1920, drawn headless and drawn and shown in a window.
void BM_RideFrameHeadless(benchmark::State& state) { RideFrames(state, false); }
void BM_RideFrameWindow(benchmark::State& state) { RideFrames(state, true); }
BENCHMARK(BM_RideFrameHeadless)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_RideFrameWindow)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
