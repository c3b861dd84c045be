// The first opening of each screen the menu leads to (the market, the prize wheel, the settings, the first ride),
// headless and drawn at 1080x1920 as a window draws every frame: the frame the press opens it in and the few after
// it (the popup's entrance), timed each. Reports the longest of those frames (`openingFrameMs`, a window's budget is
// 16.7 ms) and the second opening of the same screen beside it (`againFrameMs`), after the menu idled 3 s first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/InputInjector.h"
#include "engine/InputScriptPlayer.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/RectTransform.h"
#include "engine/RenderSystem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/UISystem.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "scene/GameScene.h"
#include "state/Consent.h"
#include "state/Global.h"

namespace {

class MenuGame {
public:
    MenuGame() {
        folder = std::filesystem::temp_directory_path() / ("vorlo-opening-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        engine::Log::SetQuiet(true);
        engine::DataFolders::SetPersistent(folder);
        engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
        engine::AudioSystem::SetSilent(true);
        platform::PlatformOptions::Current().headless = true;
        Global::Initialize();
        Consent::Set(Consent::Answer::No);
        Global::SetTutorial(1);
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(5);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        graphics = engine::Graphics::CreateHeadless(1080, 1920);
        engine::Graphics::SetCurrent(graphics.get());
        render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
        scene->AddSystem(render.get());
        game = std::make_unique<GameScene>(*scene);
        scene->Start();
    }
    ~MenuGame() {
        scene.reset();
        game.reset();
        render.reset();
        engine::Graphics::SetCurrent(nullptr);
        graphics.reset();
        ui.reset();
        engine::Input::Main().Reset();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        engine::SettingsStore::CloseCurrent();
        Global::ResetForTests();
        engine::Log::SetQuiet(false);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        scene->Tick(1.0 / 60.0);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    void Idle(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
    }
    // Presses and releases the named control; the longest of the release's frame and the `after` frames that follow.
    double Open(const std::string& name, int after) {
        std::string reason;
        engine::GameObject* target = engine::InputScriptPlayer::FindClickTarget(*scene, *ui, name, reason);
        if (!target) return -1.0;
        const engine::Vector2 at = target->GetComponent<engine::RectTransform>()->ScreenCenter();
        engine::InputInjector inject;
        inject.TouchDown(0, at);
        double longest = Frame();
        inject.TouchUp(0, at);
        for (int i = 0; i <= after; ++i) longest = std::max(longest, Frame());
        return longest;
    }

private:
    std::filesystem::path folder;
    std::unique_ptr<engine::Scene> scene;
    std::unique_ptr<engine::UISystem> ui;
    std::unique_ptr<engine::Graphics> graphics;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<GameScene> game;
};

void FirstOpening(benchmark::State& state, const char* open, const char* close) {
    double first = 0.0, again = 0.0;
    for (auto _ : state) {
        MenuGame game;
        game.Idle(3.0);
        first = game.Open(open, 20);
        if (first < 0.0) {
            state.SkipWithError((std::string("no ") + open + " to press").c_str());
            return;
        }
        if (close) {
            game.Idle(1.0);
            game.Open(close, 30);
            game.Idle(3.0);
            again = game.Open(open, 20);
        }
    }
    state.counters["openingFrameMs"] = first;
    if (close) state.counters["againFrameMs"] = again;
}
BENCHMARK_CAPTURE(FirstOpening, Market, "MarketButton", "MarketCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Wheel, "WheelButton", "SpinCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Settings, "SettingsButton", "SettingsCloseButton")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(FirstOpening, Ride, "PlayButton", nullptr)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
