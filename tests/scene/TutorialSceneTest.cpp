// The tutorial in the whole game, from a new profile, played through the player's input path: the hub brings
// it up after sign-in, every freeze waits for its real second, the end stores it and reports it, and the menu's
// tutorial button gives a free ride afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Button.h"
#include "engine/DataFolders.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Time.h"
#include "meta/LanguageSetterText.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameFixture.h"
#include "scene/TutorialScreenBuilder.h"

namespace {

class TutorialSceneTest : public GameFixture {
protected:
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    engine::Time& Clock() { return scene->GetTime(); }
    ControllerPlayerTut& Tut() { return *game->tutorial; }
    int Completions() {
        std::ifstream in(engine::DataFolders::Persistent() / "analytics.jsonl");
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            n += line.find("\"name\":\"fb_mobile_tutorial_completion\",\"value\":null,\"parameters\":{}") !=
                 std::string::npos;
        }
        return n;
    }
    bool JumpLive() { return Tut().jumpButton->IsInteractable(); }
    void Back() {
        engine::InputInjector().PressKey(engine::KeyCode::Escape);
        Frames(2);
    }

    struct Freeze {
        int index;           // the step frozen
        double realSeconds;  // from the freeze to the tap button's unlock
        double gameSeconds;  // of game time during it
        bool earlyTapRefused;
    };

    // Plays the tutorial as a player would: the tap button whenever it is live, the jump when the gauge is high.
    // Records every freeze. Returns when the tutorial screen has gone.
    std::vector<Freeze> PlayThrough() {
        std::vector<Freeze> freezes;
        for (int frame = 0; frame < 60 * 120 && game->tutorialScreen->activeSelf(); ++frame) {
            if (Clock().TimeScale() == 0.0f) {
                Freeze f{Tut().tutorialIndex, 0.0, 0.0, false};
                const double real0 = Clock().unscaledTime, game0 = Clock().time;
                while (!Tut().tapButton->IsInteractable() && Clock().unscaledTime - real0 < 3.0) {
                    if (Clock().unscaledTime - real0 > 0.5 && !f.earlyTapRefused) {
                        // Half a real second in: the button refuses the player's tap.
                        f.earlyTapRefused = !Click("TapButton") && Tut().tutorialIndex == f.index;
                    } else {
                        Frames(1);
                    }
                }
                f.realSeconds = Clock().unscaledTime - real0;
                f.gameSeconds = Clock().time - game0;
                freezes.push_back(f);
                EXPECT_TRUE(Click("TapButton")) << lastClickFailure;
                continue;
            }
            if (Tut().tapButton->IsInteractable()) {
                EXPECT_TRUE(Click("TapButton")) << lastClickFailure;
                continue;
            }
            if (JumpLive() && Tut().jumpSlider1->FillAmount() > 0.9f) {
                EXPECT_TRUE(Click("JumpButton")) << lastClickFailure;
                continue;
            }
            Frames(1);
        }
        return freezes;
    }
};

TEST_F(TutorialSceneTest, ANewPlayerIsLedThroughTheTutorialAndThenRidesFreely) {
    Global::SetTutorial(0);
    Build();
    // The hub's tutorial invoker, after sign-in, brings the screen up over the menu.
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game->tutorialScreen->activeSelf());
    EXPECT_FALSE(game->menuScreen->activeSelf());
    EXPECT_TRUE(Shown(game->tutorialFinishLine));
    EXPECT_FALSE(Shown(game->tutorialScreen->FindChild("TutorialBackButton"))) << "no way out of the steps";
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_0");
    EXPECT_FALSE(Click("TapButton")) << "not during the pan";
    Back();
    EXPECT_TRUE(game->tutorialScreen->activeSelf()) << "Back does not leave the steps";

    const std::vector<Freeze> freezes = PlayThrough();
    EXPECT_TRUE(game->menuScreen->activeSelf()) << "the end leads back to the menu";
    EXPECT_EQ(Global::tutorial(), 1);
    EXPECT_EQ(Completions(), 1);
    EXPECT_EQ(Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(game->tutorialRider));
    EXPECT_FALSE(Shown(game->tutorialFinishLine));

    // Three freezes, in order, each released only once its real second has passed, the game clock standing still.
    ASSERT_EQ(freezes.size(), 3u);
    const int frozenSteps[] = {2, 4, 6};
    for (size_t i = 0; i < freezes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(freezes[i].index, frozenSteps[i]);
        EXPECT_GE(freezes[i].realSeconds, 1.0 - 1e-6);
        EXPECT_LT(freezes[i].realSeconds, 1.0 + 3.0 / 60.0);
        EXPECT_EQ(freezes[i].gameSeconds, 0.0);
        EXPECT_TRUE(freezes[i].earlyTapRefused);
    }

    // Afterwards the menu's tutorial button gives a free ride: no line, no freeze, a way back.
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    EXPECT_TRUE(game->tutorialScreen->activeSelf());
    EXPECT_FALSE(Shown(&Tut().tutorialHelperText->gameObject()));
    bool crossed = false;
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        ASSERT_EQ(Clock().TimeScale(), 1.0f);
        ASSERT_FALSE(Tut().tapButton->IsInteractable());
        crossed = crossed || JumpLive();
    }
    EXPECT_TRUE(crossed) << "the rider rides at once";
    EXPECT_EQ(Tut().tutorialIndex, 0);
    ASSERT_TRUE(Click("TutorialBackButton")) << lastClickFailure;
    EXPECT_TRUE(game->menuScreen->activeSelf());
    EXPECT_FALSE(Shown(game->tutorialRider));
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    Seconds(1.0);
    Back();
    EXPECT_TRUE(game->menuScreen->activeSelf()) << "Back leaves the free ride";
    EXPECT_FALSE(game->tutorialScreen->activeSelf());

    // ...and to the finish line again, which reports it again.
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    EXPECT_TRUE(PlayThrough().empty());
    EXPECT_EQ(Completions(), 2);
    EXPECT_EQ(Global::tutorial(), 1);

    // Then the game goes on with level 1.
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    EXPECT_TRUE(Shown(game->rider));
}

// A player who plays the first level before the hub's sign-in answer still gets no tutorial over the run.
TEST_F(TutorialSceneTest, TheTutorialDoesNotComeUpOverARun) {
    Global::SetTutorial(0);
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    Seconds(2.0);
    EXPECT_TRUE(Shown(game->rider));
    EXPECT_FALSE(game->tutorialScreen->activeSelf());
    EXPECT_FALSE(Shown(game->tutorialRider));
}

}  // namespace
