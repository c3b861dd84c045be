// The goal and the progress in the ride (the level, the metres left, the best on the level and its new-best
// moment) and the finish's moment before the pass popup, in the whole scene; neither changes the run.
#include <cmath>
#include <functional>
#include <string>

#include "engine/AudioSource.h"
#include "engine/CameraShake.h"
#include "engine/Image.h"
#include "engine/ParticleEmitter.h"
#include "engine/RectTransform.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "meta/Language.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"
#include "scene/PopupAppear.h"
#include "scene/RideFeel.h"
#include "scene/RideGoal.h"
#include "services/ManagerSound.h"
#include "state/Global.h"

namespace {

class RideGoalTest : public GameFixture {
protected:
    bool RunUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    ControllerPlayerSP& Run() { return *game->player; }
    RideGoal& Goal() { return *game->gameScreen->GetComponent<RideGoal>(); }
    std::string GoalText() { return game->gameScreen->FindChild("GoalText")->GetComponent<engine::Text>()->text; }
    engine::GameObject& Mark() { return *game->gameScreen->FindChild("BestMark"); }
    float MarkAlpha() { return Mark().GetComponent<engine::Image>()->color.a; }
    float NewBestAlpha() { return game->gameScreen->FindChild("NewBestText")->GetComponent<engine::Text>()->color.a; }
    int Metres() { return static_cast<int>(std::lround(Run().transform().Position().y)); }
    // A trick still playing at the next landing: the run ends in a crash.
    void CrashAtTheNextLanding() {
        ASSERT_TRUE(RunUntil([&] { return Run().isPeakReached; }));
        ASSERT_TRUE(RunUntil([&] { return Run().transform().Position().y < 9.0f; }));
        Run().AnimPlay("hold");
        ASSERT_TRUE(RunUntil([&] { return Run().isFinished; }));
    }
};

TEST_F(RideGoalTest, TheLevelAndTheMetresLeftShowInEachLanguage) {
    struct Case {
        const char* language;
        const char* start;  // the goal's text at the start of level 2 (finish at 30 m), the rider on its deck
    };
    for (const Case& c : {Case{"en", "Level 2  \xc2\xb7  24 m to go"}, Case{"tr", "B\xc3\xb6l\xc3\xbcm 2  \xc2\xb7  24 m kald\xc4\xb1"},
                          Case{"es", "Nivel 2  \xc2\xb7  Faltan 24 m"}}) {
        SCOPED_TRACE(c.language);
        UsePhoneIn(1080, 1920, c.language);
        Global::SetLevel(2);
        Build();
        ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
        Frames(1);
        EXPECT_EQ(GoalText(), c.start);
        // As the rider climbs, what is left counts down with the meter.
        ASSERT_TRUE(RunUntil([&] { return Run().waypointSystemBypass && Metres() >= 12; }));
        EXPECT_EQ(Goal().MetresLeft(), 30 - Metres());
        EXPECT_NE(GoalText(), c.start);
        TearDown();
        SetUp();
    }
}

TEST_F(RideGoalTest, TheBestOnTheLevelIsKeptMarkedAndBeatenWithAMoment) {
    Global::SetLevel(3);  // finish at 40 m, above the first jumps
    Global::SetTutorial(1);
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Frames(1);
    EXPECT_EQ(Goal().Best(), 0);
    EXPECT_EQ(MarkAlpha(), 0.0f) << "no mark before the level's first run";
    CrashAtTheNextLanding();
    const int peak = Run().bestPeakY;
    ASSERT_GT(peak, 5);
    Frames(1);
    EXPECT_EQ(Global::bestAltitudes().At(3), peak) << "kept when the run ends";
    EXPECT_EQ(Global::bestAltitudes().At(2), 0);
    EXPECT_EQ(MarkAlpha(), 1.0f);
    // The mark stands on the altitude progress where the best lies between the ramp and the finish.
    const auto& mark = *Mark().GetComponent<engine::RectTransform>();
    EXPECT_EQ(Mark().parent(), &Run().sliderMe->gameObject());
    EXPECT_FLOAT_EQ(mark.anchorMin().y, static_cast<float>(peak) / 40.0f);
    EXPECT_EQ(mark.anchorMin().x, 0.5f) << "across the middle of the track";
    EXPECT_EQ(mark.anchoredPosition().y, 0.0f);

    // A lower best stored (an earlier day): the next run climbs past it, and the moment plays once.
    DMBestAltitude low;
    low.Raise(3, 6);
    Global::BestAltitudesSet(low);
    ASSERT_TRUE(Click("RetryButton") || (game->Continue(), Click("PlayButton")));
    Frames(3);
    EXPECT_EQ(Goal().Best(), 6);
    EXPECT_EQ(NewBestAlpha(), 0.0f);
    int moments = 0;
    bool was = false;
    ASSERT_TRUE(RunUntil([&] {
        const bool now = Goal().NewBestLeft() > 0.0f;
        if (now && !was) {
            ++moments;
            EXPECT_GT(Metres(), 6);
            EXPECT_LE(Metres(), 8) << "at the moment it is beaten";
            EXPECT_EQ(NewBestAlpha(), 1.0f) << "seen from its first frame";
        }
        was = now;
        return Run().isPeakReached && Run().transform().Position().y < 10.0f;
    }));
    EXPECT_EQ(moments, 1);
    Frames(1);
    // ...and shows while it plays, then fades.
    ASSERT_TRUE(RunUntil([&] { return Goal().NewBestLeft() == 0.0f; }, 200));
    EXPECT_EQ(NewBestAlpha(), 0.0f);
    CrashAtTheNextLanding();
    Frames(1);
    EXPECT_EQ(Global::bestAltitudes().At(3), std::max(6, Run().bestPeakY));
    // A run below the best keeps it.
    DMBestAltitude high;
    high.Raise(3, 39);
    Global::BestAltitudesSet(high);
    ASSERT_TRUE(Click("RetryButton") || (game->Continue(), Click("PlayButton")));
    CrashAtTheNextLanding();
    Frames(1);
    EXPECT_EQ(Global::bestAltitudes().At(3), 39);
    EXPECT_EQ(Global::bestAltitudes().items.size(), 3u);
}

// Crossing the finish line: confetti along the line, a white flash, a shake and a fanfare, and the pass popup
// comes in only after the moment. A crash has none of it.
TEST_F(RideGoalTest, CrossingTheFinishLineHasItsMomentBeforeThePassPopup) {
    Global::SetLevel(1);
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    RideFeel& feel = *game->rider->GetComponent<RideFeel>();
    engine::ParticleEmitter& confetti = *game->world->FindChild("Confetti")->GetComponent<engine::ParticleEmitter>();
    engine::Image& flash = *feel.finishFlash;
    engine::GameObject& pass = *Run().endPopupPass;
    engine::Transform& panel = pass.FindChild("EndPopupPassPanel")->transform();
    ASSERT_TRUE(game->sound->clipFinish) << "the fanfare is made with the game's sounds";
    // The first launch reaches the finish of a lower line (the finish altitude is the run's own).
    ASSERT_TRUE(RunUntil([&] { return Run().waypointSystemBypass; }));
    Run().currentEpisodeFinishY = 9;
    EXPECT_EQ(flash.color.a, 0.0f);
    const size_t sounds = game->sound->soundSource->OneShotCount();
    ASSERT_TRUE(RunUntil([&] { return Run().isFinished; }));
    Frames(1);
    EXPECT_TRUE(pass.activeSelf()) << "the run's own end, as ever";
    EXPECT_GT(confetti.AliveCount(), 40);
    EXPECT_GT(flash.color.a, 0.5f);
    EXPECT_TRUE(game->camera1->shake->IsShaking());
    EXPECT_GT(game->sound->soundSource->OneShotCount(), sounds) << "the fanfare";
    EXPECT_EQ(panel.localScale.x, 0.0f) << "the popup waits for the moment";
    Seconds(RideFeel::finishMomentSeconds * 0.8f);
    EXPECT_EQ(panel.localScale.x, 0.0f);
    EXPECT_LT(flash.color.a, 0.05f) << "the flash has faded";
    Seconds(RideFeel::finishMomentSeconds * 0.4f);
    EXPECT_GT(panel.localScale.x, 0.0f) << "then it comes in";
    Seconds(1.0);
    EXPECT_FLOAT_EQ(panel.localScale.x, 1.0f);

    // Left mid-moment, back to the menu at once: nothing of it stays on.
    game->Continue();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    ASSERT_TRUE(RunUntil([&] { return Run().waypointSystemBypass; }));
    Run().currentEpisodeFinishY = 9;
    ASSERT_TRUE(RunUntil([&] { return Run().isFinished; }));
    Frames(1);
    ASSERT_GT(flash.color.a, 0.5f);
    game->Continue();
    EXPECT_EQ(flash.color.a, 0.0f);
    EXPECT_EQ(feel.FinishFlashLeft(), 0.0f);

    // A crash ends the run with no finish's moment, and its popup comes at once.
    game->Continue();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(2.0);
    const int before = confetti.AliveCount();
    CrashAtTheNextLanding();
    Frames(1);
    EXPECT_EQ(confetti.AliveCount(), before);
    EXPECT_EQ(flash.color.a, 0.0f);
    EXPECT_GT(Run().endPopupFail->FindChild("EndPopupFailPanel")->transform().localScale.x, 0.0f);
}

}  // namespace
