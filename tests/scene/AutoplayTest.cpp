#include "engine/SettingsStore.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/AutoplayBot.h"
#include "scene/GameFixture.h"

namespace {

class AutoplayTest : public GameFixture {
protected:
    void TearDown() override {
        if (bot) engine::Input::Main().RemoveSource(bot.get());
        bot.reset();
        GameFixture::TearDown();
    }
    void StartBot(int runs) {
        bot = std::make_unique<AutoplayBot>(*game, *ui);
        bot->runs = runs;
        engine::Input::Main().AddSource(bot.get());
    }
    // Runs frames until the bot has seen `runs` ended runs or the time is up.
    void PlayUntilEnded(int runs, double maxSeconds) {
        for (int frame = 0; frame < maxSeconds * 60 && bot->EndedRuns() < runs; ++frame) Frames(1);
    }
    std::unique_ptr<AutoplayBot> bot;
};

TEST_F(AutoplayTest, TheBotPassesLevelOneThroughThePlayersInput) {
    Build();
    StartBot(1);
    PlayUntilEnded(1, 120.0);
    ASSERT_EQ(bot->EndedRuns(), 1);
    EXPECT_EQ(Global::level(), 2);  // a pass stores the next level
    EXPECT_GE(game->player->bestPeakY, 20);
    EXPECT_GE(bot->Jumps(), 1);
    EXPECT_TRUE(engine::Device::QuitRequested());
}

// A new player's bot goes through the tutorial's steps, pressing the jump button where the full gauge's step
// waits for it, into the free play and to the tutorial's end: stored as done, the bot's first ended run.
TEST_F(AutoplayTest, TheBotTakesANewPlayerThroughTheTutorialsSteps) {
    Global::SetTutorial(0);
    Build();
    StartBot(1);
    bool jumpStepSeen = false;
    for (int frame = 0; frame < 120 * 60 && bot->EndedRuns() < 1; ++frame) {
        Frames(1);
        jumpStepSeen = jumpStepSeen || game->tutorial->WaitsForJump();
    }
    ASSERT_EQ(bot->EndedRuns(), 1);
    EXPECT_TRUE(jumpStepSeen);
    EXPECT_EQ(Global::tutorial(), 1);
    int lastStepTaps = 0;
    for (const std::string& line : LogTexts()) lastStepTaps += line == "#ControllerPlayerTut: SetSpeed: 35.5";
    EXPECT_EQ(lastStepTaps, 1) << "through the steps to the free play";
    EXPECT_GE(bot->Jumps(), 2);
}

TEST_F(AutoplayTest, FiveRunsPassFiveLevelsAndPayTheirTrophiesAndTheWheelsCoins) {
    Build();
    StartBot(5);
    int64_t wheelCoins = 0;
    std::vector<std::string> lines;
    engine::Log::SetSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    int64_t coinsBefore = Global::coin();
    PlayUntilEnded(5, 600.0);
    ASSERT_EQ(bot->EndedRuns(), 5);
    EXPECT_EQ(Global::level(), 6);
    EXPECT_GT(Global::totalTrophy(), 0);
    // Every prize the wheel paid is in the balance: five spins, one per claim.
    int spins = 0;
    for (const auto& line : lines) spins += line == "#SpinWheel: Spin Wheel Datas Processed";
    EXPECT_EQ(spins, 5);
    wheelCoins = Global::coin() - coinsBefore;
    EXPECT_GE(wheelCoins, 5 * 25);
    EXPECT_EQ(Global::spin(), 0);
    // Interstitials come up over the end popups at their cadence, and the bot closes them.
    int shown = 0;
    for (const auto& line : lines) shown += line == "#ManagerAds: ShowInterstitial";
    EXPECT_GE(shown, 1);
}

// The same seed gives the same game: two fresh profiles played by the bot log the same lines, frame for frame.
TEST_F(AutoplayTest, TheSameSeedGivesTheSameLog) {
    std::vector<std::string> logs[2];
    for (int round = 0; round < 2; ++round) {
        engine::SettingsStore::OpenCurrent(folder / ("round" + std::to_string(round) + ".db"));
        platform::Services::Reset();
        engine::MainThreadQueue::Main().Clear();
        engine::Input::Main().Reset();
        Build();
        StartBot(3);
        auto& lines = logs[round];
        engine::Log::SetSink([&lines, this](engine::LogLevel, const std::string& line) {
            lines.push_back(std::to_string(scene->GetTime().frameCount) + " " + line);
        });
        PlayUntilEnded(3, 300.0);
        engine::Log::SetSink({});
        ASSERT_EQ(bot->EndedRuns(), 3);
        engine::Input::Main().RemoveSource(bot.get());
        bot.reset();
        scene.reset();
        game.reset();
    }
    EXPECT_GT(logs[0].size(), 50u);
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace

namespace {

class AutoplayShoppingTest : public GameFixture {
protected:
    void TearDown() override {
        if (bot) engine::Input::Main().RemoveSource(bot.get());
        bot.reset();
        GameFixture::TearDown();
    }
    std::unique_ptr<AutoplayBot> bot;
};

TEST_F(AutoplayShoppingTest, BetweenRunsTheBotBuysAndWearsTheCheapestSkatersItsCoinsCover) {
    Global::SetTutorial(1);
    Global::SetCoin(1200);
    Build();
    bot = std::make_unique<AutoplayBot>(*game, *ui);
    bot->runs = 1;
    engine::Input::Main().AddSource(bot.get());
    for (int frame = 0; frame < 120 * 60 && bot->EndedRuns() < 1; ++frame) Frames(1);
    ASSERT_EQ(bot->EndedRuns(), 1);
    // 500 for skater 1, 500 for skater 2; 200 is left, too little for the next one (1.000).
    EXPECT_EQ(bot->SkatersBought(), 2);
    EXPECT_EQ(Global::skates().items, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Global::skater(), 2);
    EXPECT_EQ(Global::level(), 2) << "and it went on to play";
}

}  // namespace
