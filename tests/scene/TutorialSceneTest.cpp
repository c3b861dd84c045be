// The tutorial in the whole game, from a new profile, played through the player's input path: the hub brings
// it up after sign-in, every freeze waits for its real second, the end stores it and reports it, and the menu's
// tutorial button gives a free ride afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/DataFolders.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/SpriteRenderer.h"
#include "engine/Text.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "meta/LanguageSetterText.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameFixture.h"
#include "scene/TutorialScreenBuilder.h"
#include "state/Consent.h"

namespace {

class TutorialSceneTest : public GameFixture {
protected:
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
    }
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

    // Plays the tutorial as a player would: the control a frozen step waits for once it is live (the jump
    // button at the full gauge, else the tap button), the tap button whenever it is live, the jump when the gauge
    // is high. Records every freeze. Returns when the tutorial screen has gone, or at `untilIndex`.
    std::vector<Freeze> PlayThrough(int untilIndex = -1) {
        std::vector<Freeze> freezes;
        for (int frame = 0; frame < 60 * 120 && game->tutorialScreen->activeSelf(); ++frame) {
            if (Tut().tutorialIndex == untilIndex) break;
            if (Clock().TimeScale() == 0.0f) {
                Freeze f{Tut().tutorialIndex, 0.0, 0.0, false};
                const bool jump = f.index == 2;
                engine::Button& control = jump ? *Tut().jumpButton : *Tut().tapButton;
                const char* name = jump ? "JumpButton" : "TapButton";
                const double real0 = Clock().unscaledTime, game0 = Clock().time;
                while (!control.IsInteractable() && Clock().unscaledTime - real0 < 3.0) {
                    if (Clock().unscaledTime - real0 > 0.5 && !f.earlyTapRefused) {
                        // Half a real second in: the control refuses the player's press.
                        f.earlyTapRefused = !Click(name) && Tut().tutorialIndex == f.index;
                    } else {
                        Frames(1);
                    }
                }
                f.realSeconds = Clock().unscaledTime - real0;
                f.gameSeconds = Clock().time - game0;
                freezes.push_back(f);
                EXPECT_TRUE(Click(name)) << lastClickFailure;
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
    EXPECT_TRUE(Shown(game->tutorialScreen->FindChild("TutorialBackButton"))) << "a way out, seen";
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_0");
    EXPECT_FALSE(Click("TapButton")) << "not during the pan";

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
        EXPECT_NEAR(freezes[i].realSeconds, 1.0, 1e-6) << "unlocked in the frame that ends the second";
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

// The way out is seen through the whole tutorial. Leaving during the steps (by Back, or its button at a freeze)
// goes to the menu without storing the tutorial, which opens at its first step next time; once the steps have
// been seen it ends the tutorial as finished.
TEST_F(TutorialSceneTest, TheWayOutLeavesTheStepsAndEndsTheTutorialOnceTheyHaveBeenSeen) {
    Global::SetTutorial(0);
    Build();
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game->tutorialScreen->activeSelf());
    Seconds(1.0);
    Back();
    EXPECT_TRUE(game->menuScreen->activeSelf()) << "Back leaves the pan";
    EXPECT_FALSE(Shown(game->tutorialRider));
    EXPECT_EQ(Global::tutorial(), 0);

    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_0") << "from the first step";
    PlayThrough(4);
    ASSERT_EQ(Tut().tutorialIndex, 4);
    ASSERT_EQ(Clock().TimeScale(), 0.0f) << "frozen at the tricks";
    ASSERT_TRUE(Click("TutorialBackButton")) << lastClickFailure;
    EXPECT_TRUE(game->menuScreen->activeSelf());
    EXPECT_EQ(Global::tutorial(), 0);
    EXPECT_EQ(Clock().TimeScale(), 1.0f) << "no freeze left behind";

    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    EXPECT_EQ(Tut().tutorialIndex, 0);
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_0");
    PlayThrough(ControllerPlayerTut::freePlayIndex);
    ASSERT_EQ(Tut().tutorialIndex, ControllerPlayerTut::freePlayIndex);
    Seconds(0.5);
    Back();
    EXPECT_TRUE(game->menuScreen->activeSelf());
    EXPECT_EQ(Global::tutorial(), 1) << "the steps were seen";
    EXPECT_EQ(Completions(), 0) << "not the finish";
}

// A player who stops playing after the steps is not kept below the finish line for ever: three minutes of
// idling in the free play end the tutorial, stored as done, back at the menu.
TEST_F(TutorialSceneTest, IdlingInTheFreePlayEndsTheTutorialAsFinished) {
    Global::SetTutorial(0);
    Build();
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game->tutorialScreen->activeSelf());
    PlayThrough(ControllerPlayerTut::freePlayIndex);
    ASSERT_EQ(Tut().tutorialIndex, ControllerPlayerTut::freePlayIndex);
    Seconds(180.0);
    EXPECT_EQ(Global::tutorial(), 1);
    EXPECT_TRUE(game->menuScreen->activeSelf());
    EXPECT_FALSE(Shown(game->tutorialScreen));
    EXPECT_EQ(Completions(), 0);
}

// The full gauge's step teaches the jump: the hand points at the jump button, which the step unlocks after its
// real second, and no "Tap to continue" is seen; the jump button's press moves on and takes the jump.
TEST_F(TutorialSceneTest, TheFullGaugeStepPointsAtAndUnlocksTheJumpButton) {
    Global::SetTutorial(0);
    Build();
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    PlayThrough(2);
    for (int i = 0; i < 600 && Clock().TimeScale() != 0.0f; ++i) Frames(1);
    ASSERT_EQ(Clock().TimeScale(), 0.0f);
    ASSERT_EQ(Tut().tutorialIndex, 2);
    engine::GameObject* hand = scene->Find("JumpHighlightHand");
    ASSERT_TRUE(Shown(hand)) << "a hand at the jump button";
    EXPECT_FALSE(Shown(game->tutorialScreen->FindChild("Highlight")));
    Frames(1);  // laid out
    const engine::Rect jump = Tut().jumpButton->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect pointer = hand->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_TRUE(Overlap(jump, pointer)) << "the hand touches the jump button: " << jump.x << "," << jump.y << " "
                                         << jump.width << "x" << jump.height << " vs " << pointer.x << ","
                                         << pointer.y << " " << pointer.width << "x" << pointer.height;
    engine::GameObject* tap = game->tutorialScreen->FindChild("TapButton");
    int frames = 0;
    while (!Tut().jumpButton->IsInteractable() && frames < 120) {
        Frames(1);
        ++frames;
        ASSERT_FALSE(tap->GetComponent<engine::Image>()->IsActiveAndEnabled()) << "no Tap to continue";
    }
    EXPECT_EQ(frames, 59) << "unlocked after its real second (one frame of it above)";
    EXPECT_FALSE(Tut().tapButton->IsInteractable());
    ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
    EXPECT_EQ(Tut().tutorialIndex, 3);
    EXPECT_EQ(Clock().TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(hand));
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

// What the tutorial shows is what a step explains: the line's panel only with a line on it, the tap button while
// a step waits for it or explains something. In the free play after the steps and in the free ride neither is
// seen, and a press where the tap button is reaches the world (a trick) rather than a button that does nothing.
TEST_F(TutorialSceneTest, AnEmptyLineShowsNoPanelAndTheTapButtonIsGoneWhereItDoesNothing) {
    Global::SetTutorial(0);
    Build();
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game->tutorialScreen->activeSelf());
    engine::GameObject* line = game->tutorialScreen->FindChild("TutorialLine");
    engine::GameObject* lineText = game->tutorialScreen->FindChild("TutorialLineText");
    engine::GameObject* tap = game->tutorialScreen->FindChild("TapButton");
    ASSERT_TRUE(line && lineText && tap);
    auto panelSeen = [&] { return Shown(line) && line->GetComponent<engine::Image>()->IsActiveAndEnabled(); };
    auto tapSeen = [&] {
        return Shown(tap) && tap->GetComponent<engine::Image>()->IsActiveAndEnabled() &&
               Shown(tap->FindChild("TapButtonLabel"));
    };
    auto pressReachesTheWorld = [&] {
        const engine::Vector2 at = tap->GetComponent<engine::RectTransform>()->ScreenCenter();
        engine::InputInjector inject;
        inject.TouchDown(5, at);
        Frames(1);
        const bool world = !engine::Input::Main().IsTakenByUI(5);
        inject.TouchUp(5, at);
        Frames(1);
        return world;
    };
    // The opening pan: its line on its panel, the tap button greyed below it.
    Frames(30);
    EXPECT_TRUE(panelSeen());
    EXPECT_TRUE(Shown(lineText));
    EXPECT_TRUE(tapSeen());
    EXPECT_FALSE(Tut().tapButton->IsInteractable());

    // Through the steps: whenever the line is emptied its panel goes, whenever a step waits the button is there.
    int emptied = 0;
    for (int frame = 0; frame < 60 * 60 && Tut().tutorialIndex < 7; ++frame) {
        const bool empty = Tut().tutorialHelperText->text->text.empty();
        if (Shown(line)) {
            ASSERT_EQ(panelSeen(), !empty) << "index " << Tut().tutorialIndex;
            emptied += empty;
        }
        const bool waitsForJump = Tut().WaitsForJump();
        if ((Clock().TimeScale() == 0.0f && !waitsForJump) || Tut().tapButton->IsInteractable()) {
            ASSERT_TRUE(tapSeen()) << "index " << Tut().tutorialIndex;
        }
        // "Tap to continue" is never seen alone: a line or the tricks explain what the tap is for.
        if (tapSeen()) {
            ASSERT_TRUE(panelSeen() || Shown(Tut().tricksPanel)) << "index " << Tut().tutorialIndex;
        }
        if (Tut().tapButton->IsInteractable()) {
            ASSERT_TRUE(Click("TapButton")) << lastClickFailure;
        } else if (waitsForJump && JumpLive()) {
            ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
        } else if (JumpLive() && Tut().jumpSlider1->FillAmount() > 0.9f) {
            ASSERT_TRUE(Click("JumpButton")) << lastClickFailure;
        } else {
            Frames(1);
        }
    }
    ASSERT_GE(Tut().tutorialIndex, 7);
    EXPECT_GT(emptied, 0) << "the steps emptied the line";
    // Free play: the line is empty and the button not live, and neither is seen.
    Seconds(0.5);
    EXPECT_TRUE(Shown(line)) << "the steps keep the line up, empty";
    EXPECT_FALSE(panelSeen());
    EXPECT_FALSE(tapSeen());
    EXPECT_TRUE(pressReachesTheWorld());

    // The free ride from the menu after the tutorial: no line, no button, a press there is the world's.
    PlayThrough();
    ASSERT_EQ(Global::tutorial(), 1);
    ASSERT_TRUE(Click("TutorialButton")) << lastClickFailure;
    Seconds(1.0);
    EXPECT_TRUE(Shown(tap)) << "the tutorial keeps its button up";
    EXPECT_FALSE(tapSeen());
    EXPECT_TRUE(pressReachesTheWorld());
}

// The opening pan ends on the ramp with the camera zoomed out as far as it goes: the ground's bottom strip still
// reaches below the lowest line the camera shows, so no clear colour shows under the ground.
TEST_F(TutorialSceneTest, TheGroundReachesBelowTheViewAtTheEndOfTheOpeningPan) {
    Global::SetTutorial(0);
    Build();
    for (int i = 0; i < 120 && !game->tutorialScreen->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(game->tutorialScreen->activeSelf());
    auto* camera = scene->Find("Main Camera")->GetComponent<engine::Camera>();
    auto* strip = scene->Find("BottomStrip");
    const auto* renderer = strip->GetComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(renderer && renderer->sprite);
    const float stripBottom = strip->transform().Position().y -
                              renderer->sprite->WorldSize().y * renderer->sprite->pivot.y * strip->transform().localScale.y;
    const float stripHalfWidth = renderer->sprite->WorldSize().x * 0.5f * strip->transform().localScale.x;
    float lowest = 1e9f;
    for (int frame = 0; frame < 60 * 8 && Tut().tutorialIndex == 0; ++frame) {
        Frames(1);
        const float viewBottom = camera->gameObject().transform().Position().y - camera->orthographicSize;
        lowest = std::min(lowest, viewBottom);
        ASSERT_LE(stripBottom, viewBottom) << "frame " << frame;
        ASSERT_LE(camera->orthographicSize * camera->aspect(), stripHalfWidth);
    }
    EXPECT_EQ(Tut().tutorialIndex, 1) << "the pan ended";
    // (Four fifths of the largest size below the ramp's foot, in proportion to the world's part of the screen.)
    EXPECT_LT(lowest, -40.0f * camera->rect.height) << "the view went that low";
}

// On a first start the privacy prompt comes up over everything; the tutorial waits for its answer, however long the
// player reads, so its opening pan from the finish line is seen rather than run out behind the prompt.
TEST_F(TutorialSceneTest, AFirstStartsTutorialWaitsForThePrivacyAnswerAndThenOpensWithItsPan) {
    Global::SetTutorial(0);
    Consent::Set(Consent::Answer::Unanswered);
    Build();
    ASSERT_TRUE(Shown(game->consentPopup));
    Seconds(8.0);  // signed in long ago; the pan would have ended twice over
    EXPECT_FALSE(Shown(game->tutorialScreen));
    EXPECT_FALSE(Shown(game->tutorialRider));
    EXPECT_EQ(Tut().tutorialIndex, 0);
    ASSERT_TRUE(Click("ConsentNoButton")) << lastClickFailure;
    Frames(1);
    ASSERT_TRUE(Shown(game->tutorialScreen));
    EXPECT_FALSE(Shown(game->menuScreen));
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_0");
    EXPECT_EQ(Tut().tutorialIndex, 0);
    // The camera starts at the finish line and takes its five seconds down to the ramp.
    EXPECT_GT(scene->Find("Main Camera")->transform().Position().y, Tut().finishLine->transform().Position().y);
    Seconds(4.5);
    EXPECT_EQ(Tut().tutorialIndex, 0) << "still panning";
    Seconds(1.0);
    EXPECT_EQ(Tut().tutorialIndex, 1);
    EXPECT_EQ(Tut().tutorialHelperText->key, "tut_1");
}

}  // namespace
