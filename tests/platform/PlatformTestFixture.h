#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "platform/DesktopOverlays.h"
#include "platform/PlatformOptions.h"

namespace platformtest {

// A fresh persistent folder, an empty main-thread queue at real time 0, captured log lines and headless
// platform options. Time moves only through Advance (frame by frame, like the game's frame loop) or
// RunQueue (the queue at the current time, for results of worker threads).
class PlatformTestFixture : public ::testing::Test {
protected:
    static constexpr double frameSeconds = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Advances the real clock by seconds in frames: each frame the queue runs, then the overlays update.
    void Advance(double seconds);
    // Runs the queue at the current real time until done() holds or wallSeconds of wall time have passed.
    bool RunQueueUntil(const std::function<bool()>& done, double wallSeconds = 10.0);

    bool Logged(std::string_view fragment) const;
    std::vector<std::string> LogLines() const;
    std::string ReadFile(const std::filesystem::path& file) const;
    void WriteFile(const std::filesystem::path& file, std::string_view text) const;

    std::filesystem::path folder;
    platform::PlatformOptions options;
    platform::DesktopOverlays overlays;
    std::thread::id mainThread;
    double realTime = 0.0;

private:
    mutable std::mutex logMutex;
    std::vector<std::string> lines;
    engine::Log::Sink previousSink;
};

}  // namespace platformtest
