// The first opening of each screen the menu leads to (the market, the prize wheel, the settings, the first ride) and
// of a new player's first ride (the tutorial, which opens as the privacy prompt is answered),
// drawn at 1080x1920 as a window draws every frame, after the menu idled 3 s (time the menu uses to prepare them):
// the frame the press opens it in and the 20 after it (the popup's entrance; 60 for the first ride's first second),
// timed each. Reports the longest of those frames (`openingFrameMs`, a window's budget is 16.7 ms), the second
// opening of the same screen (`againFrameMs`), the longest idle menu frame of the last second before the press
// (`menuFrameMs`) and of the menu's frames while it prepared (`preparingFrameMs`, past its first 30 frames of
// start-up), and the cached pictures' bytes at the press (`picturesMB`); the median of the iterations each.
// Headless, in a real window (`FirstOpeningWindow`, where $DISPLAY is set, e.g.
// `xvfb-run -s "-screen 0 1080x1920x24" build/bin/vorlo_bench --benchmark_filter=FirstOpening`; a window frame's
// time is its work, without its wait for the next frame's time), and with the preparing switched off, headless and in
// a window (`FirstOpeningUnprepared`, `FirstOpeningWindowUnprepared`: the way every opening was before). The asset
// cache and the fonts outlive a game: run each group in a process of its own for first openings of a new process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchGame.h"
#include "engine/AssetCache.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "scene/GameScene.h"
#include "scene/ScreenPreparer.h"

namespace {

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

ScreenPreparer* PreparerOf(GameScene& game) {
    for (engine::GameObject* root : game.scene.Roots()) {
        if (auto* preparer = root->GetComponent<ScreenPreparer>()) return preparer;
    }
    return nullptr;
}

enum class Way { Headless, HeadlessUnprepared, Window, WindowUnprepared };

void Openings(benchmark::State& state, const char* open, const char* close, Way way, bool newPlayer) {
    const bool inWindow = way == Way::Window || way == Way::WindowUnprepared;
    const bool unprepared = way == Way::HeadlessUnprepared || way == Way::WindowUnprepared;
    if (inWindow && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display ($DISPLAY)");
        return;
    }
    const int after = close ? 20 : 60;
    std::vector<double> first, again, menu, preparing, pictures;
    for (auto _ : state) {
        BenchGame::Options options;
        options.folderName = "vorlo-opening-bench";
        options.bot = false;
        options.pastTutorial = !newPlayer;
        options.inWindow = inWindow;
        BenchGame game(options);
        if (!game.Ready()) {
            state.SkipWithError("cannot open a window");
            return;
        }
        ScreenPreparer* preparer = PreparerOf(game.Game());
        if (preparer && unprepared) preparer->SetEnabled(false);
        double menuLongest = 0.0, preparingLongest = 0.0;
        for (int frame = 0; frame < 180; ++frame) {
            const bool working = preparer && preparer->enabled() && !preparer->Done();
            const double ms = game.TimedFrame();
            if (frame >= 30 && working) preparingLongest = std::max(preparingLongest, ms);
            if (frame >= 120) menuLongest = std::max(menuLongest, ms);
        }
        menu.push_back(menuLongest);
        preparing.push_back(preparingLongest);
        pictures.push_back(static_cast<double>(engine::AssetCache::PictureBytes()) / (1 << 20));
        const double opening = game.Press(open, after);
        if (opening < 0.0) {
            state.SkipWithError((std::string("no ") + open + " to press").c_str());
            return;
        }
        first.push_back(opening);
        if (close) {
            game.Play(1.0);
            game.Press(close, 30);
            game.Play(3.0);
            again.push_back(game.Press(open, after));
        }
    }
    state.counters["openingFrameMs"] = Median(first);
    if (close) state.counters["againFrameMs"] = Median(again);
    state.counters["menuFrameMs"] = Median(menu);
    if (!unprepared) state.counters["preparingFrameMs"] = Median(preparing);
    state.counters["picturesMB"] = Median(pictures);
}

void FirstOpening(benchmark::State& state, const char* open, const char* close, bool newPlayer) {
    Openings(state, open, close, Way::Headless, newPlayer);
}
void FirstOpeningUnprepared(benchmark::State& state, const char* open, const char* close, bool newPlayer) {
    Openings(state, open, close, Way::HeadlessUnprepared, newPlayer);
}
void FirstOpeningWindow(benchmark::State& state, const char* open, const char* close, bool newPlayer) {
    Openings(state, open, close, Way::Window, newPlayer);
}
void FirstOpeningWindowUnprepared(benchmark::State& state, const char* open, const char* close, bool newPlayer) {
    Openings(state, open, close, Way::WindowUnprepared, newPlayer);
}

#define VORLO_OPENINGS(bench)                                                                                     \
    BENCHMARK_CAPTURE(bench, Market, "MarketButton", "MarketCloseButton", false)->Unit(benchmark::kMillisecond)->Iterations(5); \
    BENCHMARK_CAPTURE(bench, Wheel, "WheelButton", "SpinCloseButton", false)->Unit(benchmark::kMillisecond)->Iterations(5);     \
    BENCHMARK_CAPTURE(bench, Settings, "SettingsButton", "SettingsCloseButton", false)                                          \
        ->Unit(benchmark::kMillisecond)                                                                                  \
        ->Iterations(5);                                                                                                 \
    BENCHMARK_CAPTURE(bench, Ride, "PlayButton", nullptr, false)->Unit(benchmark::kMillisecond)->Iterations(5);     \
    BENCHMARK_CAPTURE(bench, Tutorial, "ConsentNoButton", nullptr, true)->Unit(benchmark::kMillisecond)->Iterations(5)

VORLO_OPENINGS(FirstOpening);
VORLO_OPENINGS(FirstOpeningUnprepared);
VORLO_OPENINGS(FirstOpeningWindow);
VORLO_OPENINGS(FirstOpeningWindowUnprepared);

}  // namespace
