#include "ride/ControllerPlayerSP.h"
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

}  // namespace
