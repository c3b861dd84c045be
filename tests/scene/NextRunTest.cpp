/*
 * Drives the game from the end of one run into the next and checks that a single tap is enough.
 * Three tests build the scene in the test process, press its buttons by name and read the result
 * from Global, the player and the scene. The last one runs the built programs as separate
 * processes and judges them by their output and by the spin count left in the data folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "support/CommandRun.h"

// One tap from the end of a run to the next: the retry after a crash, the next level after a pass, the restart
// on the pause screen. Each claims the run's reward first (the spin waits for the wheel on the menu).
namespace {

class NextRunTest : public GameFixture {
protected:
    // Checks every screen that could cover the ride as well as the rider, so a new run started
    // beneath a popup left open does not count as riding.
    bool Riding() const {
        return game->rider->activeInHierarchy() && !game->player->isFinished && !game->menuScreen->activeSelf() &&
               !game->player->endPopupFail->activeSelf() && !game->player->endPopupPass->activeSelf() &&
               !game->spinWheelPopup->activeSelf() && !game->pauseScreen->activeSelf();
    }
};

TEST_F(NextRunTest, TheEndPopupsStartTheNextRunInOneTapAndPayTheSpinOnce) {
    struct Case {
        bool failed;
        const char* button;  // the popup's one tap
        const char* absent;  // the other popup's, not offered here
        int levelAfter;
        // When true, the wheel has already paid the spin, so the popup's tap must not pay it
        // again: the count goes from 0 to 1 at the claim and stays there.
        bool claimedFirst;   // the player claimed and closed the wheel before
    };
    const Case cases[] = {
        {true, "RetryButton", "NextLevelButton", 3, false},
        {false, "NextLevelButton", "RetryButton", 4, false},
        {true, "RetryButton", "NextLevelButton", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button + std::string(c.claimedFirst ? " after a claim" : ""));
        // Set again for each case, because the case before leaves a spin of 1 and, after a pass,
        // level 4.
        Global::SetLevel(3);
        Global::SetSpin(0);
        Build();
        ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
        Seconds(1.0);
        ASSERT_TRUE(Riding());
        game->player->Finished(c.failed);
        Seconds(1.0);
        if (c.claimedFirst) {
            ASSERT_TRUE(Click("ClaimButton")) << lastClickFailure;
            Seconds(1.0);
            ASSERT_TRUE(Click("SpinCloseButton")) << lastClickFailure;
            Seconds(0.5);
        }
        EXPECT_FALSE(Click(c.absent));
        ASSERT_TRUE(Click(c.button)) << lastClickFailure;
        // Checked straight after the tap, with no wait between, so a run that only starts later
        // fails here.
        EXPECT_TRUE(Riding());
        EXPECT_EQ(Global::spin(), 1) << "the run's spin, once";
        EXPECT_EQ(Global::level(), c.levelAfter);
        // The stored level and the level the player object rides are separate values, and both
        // must have moved.
        EXPECT_EQ(game->player->currentLevel, c.levelAfter);
        Seconds(2.0);
        EXPECT_TRUE(Riding()) << "the new run goes on";
        scene.reset();
        game.reset();
    }
}

// The end popups show the coin balance beside the coin revive, on top of the dimmed ride.
TEST_F(NextRunTest, TheEndPopupsShowTheCoinBalance) {
    Global::SetCoin(500);
    Global::SetAdsRemoved(1);  // no interstitial over the second end
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(1.0);
    // The object is found while still hidden, and the same one is read under both the crash and
    // the pass popup.
    engine::GameObject* balance = scene->Find("EndCoinText");
    ASSERT_NE(balance, nullptr);
    EXPECT_FALSE(balance->activeInHierarchy()) << "not during the ride";
    struct Step {
        bool failed;
        const char* shown;
    };
    // Each revive costs 150, so the balance reads 500, then 350, then 200 at the pass, which buys
    // nothing.
    for (const Step& step : {Step{true, "500"}, Step{true, "350"}, Step{false, "200"}}) {
        SCOPED_TRACE(step.shown);
        game->player->Finished(step.failed);
        Seconds(1.0);
        ASSERT_TRUE(balance->activeInHierarchy());
        EXPECT_EQ(balance->GetComponent<engine::Text>()->GetText(), step.shown);
        if (step.failed) {
            ASSERT_TRUE(Click("ReviveCoinButton")) << lastClickFailure;  // 150 coins
            Seconds(1.0);
            EXPECT_FALSE(balance->activeInHierarchy());
        }
    }
}

TEST_F(NextRunTest, ThePauseScreensRestartStartsTheLevelAgainAtOnce) {
    Global::SetLevel(5);
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(3.0);
    ASSERT_TRUE(Click("PauseButton")) << lastClickFailure;
    Seconds(0.5);
    EXPECT_EQ(scene->GetTime().TimeScale(), 0.0f);
    ASSERT_TRUE(Click("RestartButton")) << lastClickFailure;
    EXPECT_TRUE(Riding());
    // The pause set the scale to 0; left there, the new run would stand still.
    EXPECT_EQ(scene->GetTime().TimeScale(), 1.0f);
    EXPECT_EQ(game->player->currentLevel, 5);
    EXPECT_EQ(game->player->bestPeakY, 0) << "a fresh run";
    Seconds(1.0);
    EXPECT_TRUE(Riding());
}

// The built game, as a player: a crash, then one tap, and the next run is under way.
TEST(NextRunScript, ACrashIsOneTapFromTheNextRun) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("vorlo-next-run-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string bin = VORLO_BIN_DIR;
    ASSERT_EQ(RunCommand(bin + "/vorlo-prefs --data-dir " + ShellQuote((folder / "data").string()) +
                         " set tutorial 1 2>&1").exitCode,
              0);
    // The stream is a temporary, closed at the end of this statement, so the script is fully
    // written before the game reads it.
    std::ofstream(folder / "script.txt") << "wait 1\nclick PlayButton\nwait 1\n"
                                            "# a finger held through the landing: a spin still playing there\n"
                                            "hold 300 700 4\nwait 1.2\n"
                                            "click RetryButton\nwait 2\nclick PauseButton\nwait 0.5\n";
    const CommandResult run = RunCommand(bin + "/vorlo --headless --consent no --seed 3 --data-dir " +
                                         ShellQuote((folder / "data").string()) + " --script " +
                                         ShellQuote((folder / "script.txt").string()) + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    const size_t crash = run.out.find("Single Player End. Player has been falled");
    ASSERT_NE(crash, std::string::npos) << run.out;
    // Each search starts from the position found before it, which proves the order: crash, tap,
    // new run. The first run's own SetSpeed line comes too early to match.
    const size_t tap = run.out.find("click RetryButton", crash);
    ASSERT_NE(tap, std::string::npos);
    EXPECT_NE(run.out.find("SetSpeed: 16\n", tap), std::string::npos) << "a run starts after the tap";
    EXPECT_NE(run.out.find("click PauseButton", tap), std::string::npos) << "and can be paused: it is a ride";
    // Read by another process after the game has exited, so the spin must have been saved, and
    // paid once.
    EXPECT_EQ(RunCommand(bin + "/vorlo-prefs --data-dir " + ShellQuote((folder / "data").string()) + " get spin")
                  .out,
              "1\n");
    fs::remove_all(folder);
}

}  // namespace
