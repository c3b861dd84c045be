/*
 * Plays one seeded bot run twice, first drawing every frame and then only the frames whose pixels
 * are read, and compares what came out. Play builds the whole game in the fixture's members, steps
 * it until the bot's run ends, tears it down again and hands back the log, the screenshots and the
 * stored progress. Both rounds share process-wide state such as the settings store, the input and
 * the log sink, so each must reset it before building its scene.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Graphics.h"
#include "engine/RenderSystem.h"
#include "engine/ScreenshotSchedule.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"

namespace {

// A headless run draws only the frames it reads; the game does not notice: the bot's run logs the same lines on the
// same frames whether every frame is drawn or only the screenshots' frames, and the screenshots are the same pixels.
class DrawOnDemand : public GameFixture {
protected:
    struct Outcome {
        // Each line starts with its frame number, so an event that comes one frame later makes the
        // logs unequal even if its text is the same.
        std::vector<std::string> log;
        std::vector<std::string> screenshots;  // the PNG files' bytes
        int64_t drawnFrames = 0;
        int64_t level = 0;
        int64_t coins = 0;
    };

    Outcome Play(bool onlyWhenRead, int round) {
        engine::Device::Profile profile = engine::Device::Get();
        profile.screenWidth = 360;
        profile.screenHeight = 640;
        engine::Device::Configure(profile);
        // A database per round: level and coins earned in round 0 must not be the starting point
        // of round 1.
        engine::SettingsStore::OpenCurrent(folder / ("round" + std::to_string(round) + ".db"));
        Global::ResetForTests();
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        engine::Input::Main().Reset();

        Outcome outcome;
        auto graphics = engine::Graphics::CreateHeadless(360, 640);
        engine::Graphics::SetCurrent(graphics.get());
        scene = std::make_unique<engine::Scene>();
        scene->GetRandom().SetSeed(7);
        ui = std::make_unique<engine::UISystem>(engine::Input::Main());
        engine::RenderSystem render(*graphics, ui.get());
        render.SetDrawOnlyWhenRead(onlyWhenRead);
        engine::ScreenshotSchedule screenshots;
        const std::vector<double> times = {0.5, 3.0, 6.5};  // the menu, the ride, the end popup
        for (size_t i = 0; i < times.size(); ++i) {
            screenshots.CaptureAt(times[i], folder / ("shot" + std::to_string(i) + ".png"));
        }
        scene->AddSystem(&engine::Input::Main());
        scene->AddSystem(ui.get());
        scene->AddSystem(&render);
        scene->AddSystem(&screenshots);
        // The sink holds references to outcome and scene, so it is replaced before the scene is
        // reset and this function returns.
        engine::Log::SetSink([&](engine::LogLevel, const std::string& line) {
            outcome.log.push_back(std::to_string(scene->GetTime().frameCount) + " " + line);
        });
        game = std::make_unique<GameScene>(*scene);
        scene->Start();
        AutoplayBot bot(*game, *ui);
        bot.runs = 1;
        engine::Input::Main().AddSource(&bot);
        // At most 7200 frames, 120 s of game time: a bot that gets stuck fails the check below
        // instead of hanging the test.
        for (int frame = 0; frame < 120 * 60 && bot.EndedRuns() < 1; ++frame) Frames(1);
        engine::Input::Main().RemoveSource(&bot);
        engine::Log::SetSink({});
        EXPECT_EQ(bot.EndedRuns(), 1);
        EXPECT_EQ(screenshots.PendingCount(), 0u);
        outcome.drawnFrames = render.DrawnFrames();
        outcome.level = Global::level();
        outcome.coins = Global::coin();
        for (size_t i = 0; i < times.size(); ++i) {
            std::ifstream in(folder / ("shot" + std::to_string(i) + ".png"), std::ios::binary);
            outcome.screenshots.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The scene holds pointers to the local render system and screenshot schedule, so it has
        // to go before they leave scope.
        scene.reset();
        game.reset();
        ui.reset();
        engine::Graphics::SetCurrent(nullptr);
        return outcome;
    }
};

TEST_F(DrawOnDemand, TheGameIsTheSameWhetherEveryFrameIsDrawnOrOnlyTheFramesRead) {
    const Outcome every = Play(false, 0);
    const Outcome read = Play(true, 1);
    // The last screenshot is due at 6.5 s, about frame 390 at 60 frames a second, so a complete
    // run clears 300.
    EXPECT_GT(every.drawnFrames, 300) << "every frame of the run";
    EXPECT_EQ(read.drawnFrames, 3) << "only the three screenshots' frames";
    EXPECT_GT(every.log.size(), 20u);
    EXPECT_EQ(every.log, read.log);
    EXPECT_EQ(every.level, read.level);
    EXPECT_EQ(every.coins, read.coins);
    ASSERT_EQ(every.screenshots.size(), 3u);
    for (size_t i = 0; i < every.screenshots.size(); ++i) {
        EXPECT_GT(every.screenshots[i].size(), 1000u);
        EXPECT_EQ(every.screenshots[i], read.screenshots[i]) << "screenshot " << i;
    }
}

}  // namespace
