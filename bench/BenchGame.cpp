/*
 * Builds a complete game inside the benchmark's process, steps it in fixed ticks of 1/60 s and
 * times the work. The constructor changes process-wide state (log, data folder, settings store,
 * device profile, main input), which the destructor resets or closes, so games should live one
 * after another and not overlap. Play, TimedFrame, Press and PlayThroughFirstRun all advance
 * through Frame, which leaves its wall time in frameWorkMs.
 */
#include "BenchGame.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/AudioSystem.h"
#include "engine/DataFolders.h"
#include "engine/GameObject.h"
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
#include "engine/Window.h"
#include "platform/PlatformOptions.h"
#include "platform/Services.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/AutoplayBot.h"
#include "scene/GameScene.h"
#include "state/Consent.h"
#include "state/Global.h"

BenchGame::BenchGame(const Options& options) {
    // The pid keeps benchmark processes running side by side in separate folders; whatever an
    // earlier process with the same pid left is deleted first, so the profile starts empty.
    folder = std::filesystem::temp_directory_path() / (options.folderName + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    engine::Log::SetQuiet(true);
    engine::DataFolders::SetPersistent(folder);
    engine::SettingsStore::OpenCurrent(folder / engine::SettingsStore::fileName);
    engine::AudioSystem::SetSilent(true);
    platform::PlatformOptions::Current().headless = !options.inWindow;
    // Kept before Configure replaces it, for the destructor to put back.
    savedDevice = engine::Device::Get();
    engine::Device::Profile phone;
    if (options.memoryMB > 0) phone.systemMemoryMB = options.memoryMB;
    engine::Device::Configure(phone);
    Global::ResetForTests();
    Global::Initialize();
    // Written before GameScene is built, so the scene finds the answer and the tutorial mark
    // already in place.
    if (options.pastTutorial) {
        Consent::Set(Consent::Answer::No);
        Global::SetTutorial(1);
    }
    if (options.inWindow) {
        engine::Window::Options shown;
        shown.scale = 1.0f;  // the phone's own pixels: the screen copied as it is
        shown.vsync = false;
        std::string error;
        window = engine::Window::Open(shown, engine::Input::Main(), error);
        // Leaves scene null, which is what Ready() tests. The destructor still runs for this
        // object, so it has to cope with the members not made yet.
        if (!window) return;
        graphics = &window->graphics();
    } else if (options.draw) {
        headless = engine::Graphics::CreateHeadless(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
        headless->SetQualityLevel(engine::Device::QualityLevel());
        graphics = headless.get();
    }
    if (graphics) engine::Graphics::SetCurrent(graphics);  // the process's current graphics, as the app makes it
    scene = std::make_unique<engine::Scene>();
    // A fixed seed makes the scene's generator give the same sequence in each game, which keeps
    // timings comparable.
    scene->GetRandom().SetSeed(5);
    ui = std::make_unique<engine::UISystem>(engine::Input::Main());
    scene->AddSystem(&engine::Input::Main());
    scene->AddSystem(ui.get());
    if (graphics) {
        render = std::make_unique<engine::RenderSystem>(*graphics, ui.get());
        scene->AddSystem(render.get());
    }
    game = std::make_unique<GameScene>(*scene);
    if (options.bot) {
        bot = std::make_unique<AutoplayBot>(*game, *ui);
        engine::Input::Main().AddSource(bot.get());
    }
    scene->Start();
}

BenchGame::~BenchGame() {
    if (bot) engine::Input::Main().RemoveSource(bot.get());
    // The scene holds raw pointers to the UI and render systems, so it goes before them. The
    // renderer in turn was built on the graphics and the UI, and goes before those.
    scene.reset();
    bot.reset();
    game.reset();
    render.reset();
    if (graphics && engine::Graphics::Current() == graphics) engine::Graphics::SetCurrent(nullptr);
    headless.reset();
    window.reset();
    ui.reset();
    engine::Input::Main().Reset();
    platform::Services::Reset();
    engine::MainThreadQueue::Main().Clear();
    engine::SettingsStore::CloseCurrent();
    engine::Device::Configure(savedDevice);
    Global::ResetForTests();
    engine::Log::SetQuiet(false);
    std::error_code ec;
    // The error_code form reports a failed delete without throwing, which would end the process
    // from a destructor.
    std::filesystem::remove_all(folder, ec);
}

void BenchGame::Frame() {
    const auto wallStart = std::chrono::steady_clock::now();
    if (!window) {
        scene->Tick(1.0 / 60.0);
        frameWorkMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
        return;
    }
    // Two clocks are in use: thread CPU time for the events and present parts, which leaves out
    // time spent blocked, and wall time for the frame as a whole.
    const double start = ThreadCpuMs();
    window->PumpEvents();
    const double pumped = ThreadCpuMs();
    scene->Tick(1.0 / 60.0);
    const double drawn = ThreadCpuMs();
    // After the first present (the window's own, which waits for the window to be open), the frame is shown as
    // Window::Present shows it, and its wait for the next frame's time is made here, outside the frame's work.
    if (presented) {
        graphics->PresentToWindow();
    } else {
        window->Present();
        presented = true;
    }
    eventsMs += pumped - start;
    presentMs += ThreadCpuMs() - drawn;
    frameWorkMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    // The deadline counts from this frame's start: after 5 ms of work it sleeps about 11.7 ms,
    // after 20 ms not at all. A late frame is not made up for, since the next one takes a new
    // start.
    std::this_thread::sleep_until(wallStart + std::chrono::microseconds(16667));
}

double BenchGame::TimedFrame() {
    Frame();
    return frameWorkMs;
}

void BenchGame::Play(double seconds) {
    // The frame count is cut to a whole number: 1.0 s plays 60 frames, and anything under 1/60 s
    // plays none.
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
}

double BenchGame::Press(const std::string& name, int after) {
    std::string reason;
    engine::GameObject* target = engine::InputScriptPlayer::FindClickTarget(*scene, *ui, name, reason);
    if (!target) return -1.0;
    // Read once before the touch, so the release lands on the same point even if the control moves
    // during the first frame.
    const engine::Vector2 at = target->GetComponent<engine::RectTransform>()->ScreenCenter();
    engine::InputInjector inject;
    inject.TouchDown(0, at);
    // Down and up get separate frames, and the down's frame counts towards the longest too: with
    // after = 20, 22 frames are timed.
    double longest = TimedFrame();
    inject.TouchUp(0, at);
    for (int i = 0; i <= after; ++i) longest = std::max(longest, TimedFrame());
    return longest;
}

bool BenchGame::RideUnderWay() const {
    const ControllerPlayerSP* rider = game->player;
    // A pause screen that does not exist counts as not paused.
    return rider && rider->gameObject().activeInHierarchy() && !rider->isFinished && !rider->hasFallen &&
           !(game->pauseScreen && game->pauseScreen->activeInHierarchy());
}

bool BenchGame::PlayThroughFirstRun(int maxFrames) {
    bool seenRiding = false;
    for (int i = 0; i < maxFrames; ++i) {
        Frame();
        if (RideUnderWay()) {
            // Frames before the first ride are passed over; once this is set, the first frame
            // without a ride ends the loop, a pause included. Running out of maxFrames in mid-ride
            // also returns true.
            seenRiding = true;
        } else if (seenRiding) {
            break;
        }
    }
    return seenRiding;
}

double BenchGame::ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined into milliseconds: 2 s and 500,000,000 ns give 2500. Only
    // the difference between two readings on the same thread is meaningful.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double BenchGame::PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark for
    // the process and does not drop when a game is destroyed.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
