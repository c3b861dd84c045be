/*
 * Gives platform tests a reproducible world: SetUp makes a private folder and puts options,
 * services, main-thread queue, clock and log sink into a known state, and TearDown undoes it. A
 * test then moves time by Advance, which runs whole frames, or by RunQueueUntil, which pumps only
 * the queue while worker threads finish. Both count realTime up and hand it to the queue. Captured
 * log lines are shared with whichever thread logs, so logMutex guards them.
 */
#include "platform/PlatformTestFixture.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/DataFolders.h"
#include "engine/MainThreadQueue.h"
#include "platform/Services.h"

namespace platformtest {
namespace fs = std::filesystem;

// The process id, a counter and the test's name make the folder unique between parallel processes
// and between tests of one process. The current options are set before Services::Reset, the order
// ServicesTest also relies on, while the member options is a separate copy that a test may change
// without touching the current ones.
void PlatformTestFixture::SetUp() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = fs::temp_directory_path() /
             ("vorlo-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + info->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    engine::DataFolders::SetPersistent(folder);
    platform::PlatformOptions::ResetCurrent();
    platform::PlatformOptions::Current().headless = true;
    platform::Services::Reset();
    options = platform::PlatformOptions{};
    options.headless = true;
    engine::MainThreadQueue::Main().Clear();
    realTime = 0.0;
    engine::MainThreadQueue::Main().RunPending(realTime);
    mainThread = std::this_thread::get_id();
    // The sink captures this, so it must be replaced before the fixture is destroyed.
    previousSink = engine::Log::SetSink([this](engine::LogLevel, const std::string& line) {
        std::lock_guard lock(logMutex);
        lines.push_back(line);
    });
}

void PlatformTestFixture::TearDown() {
    platform::Services::Reset();
    engine::MainThreadQueue::Main().Clear();
    engine::Log::SetSink(std::move(previousSink));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

void PlatformTestFixture::Advance(double seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.6 s gives 36 frames, and less than half a frame
    // gives none.
    int frames = static_cast<int>(seconds / frameSeconds + 0.5);
    for (int i = 0; i < frames; ++i) {
        realTime += frameSeconds;
        engine::MainThreadQueue::Main().RunPending(realTime);
        overlays.Update(frameSeconds);
        platform::Services::Update(frameSeconds);
    }
}

// A condition that already holds returns true without a pump. Overlays and services stand still
// here.
bool PlatformTestFixture::RunQueueUntil(const std::function<bool()>& done, double wallSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Each pump is a frame of the game: its real clock moves on (answers due a little later arrive).
        realTime += frameSeconds;
        engine::MainThreadQueue::Main().RunPending(realTime);
    }
    return true;
}

bool PlatformTestFixture::Logged(std::string_view fragment) const {
    std::lock_guard lock(logMutex);
    for (const auto& line : lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> PlatformTestFixture::LogLines() const {
    std::lock_guard lock(logMutex);
    return lines;
}

std::string PlatformTestFixture::ReadFile(const fs::path& file) const {
    // A file that cannot be opened reads as "", just like an empty one.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void PlatformTestFixture::WriteFile(const fs::path& file, std::string_view text) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace platformtest
