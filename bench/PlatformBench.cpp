// Main-thread cost of the platform stand-ins: the per-frame overlay update (runs every frame of the ride, must
// not allocate) and one analytics record (a JSON line appended and flushed on the main thread).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "platform/AnalyticsLog.h"
#include "platform/DesktopOverlays.h"

namespace {

void BM_OverlaysUpdateWithRewardedVideoShowing(benchmark::State& state) {
    platform::DesktopOverlays overlays;
    overlays.ads->AddBanner("unit", platform::BannerAd::Size::Standard(), platform::BannerAd::Position::Bottom, {});
    overlays.ads->ShowFullScreen(platform::AdPresentation::FullScreenKind::RewardedVideo, "unit", 1.0e12, {});
    overlays.shareToast->Show("Shared", 1.0e12);
    for (auto _ : state) {
        overlays.Update(1.0 / 60.0);
        benchmark::DoNotOptimize(overlays.ads->SecondsLeft());
    }
}
BENCHMARK(BM_OverlaysUpdateWithRewardedVideoShowing);

void BM_AnalyticsRecordAppendedAndFlushed(benchmark::State& state) {
    auto folder = std::filesystem::temp_directory_path() / ("vorlo-platform-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    engine::Log::SetQuiet(true);
    platform::AnalyticsLog log(folder / "analytics.jsonl");
    const platform::AnalyticsParameters parameters = {{"map", "3"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(log.Record("appEvents", "levelup_5_a", 0.0, parameters));
    }
    engine::Log::SetQuiet(false);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_AnalyticsRecordAppendedAndFlushed);

}  // namespace
