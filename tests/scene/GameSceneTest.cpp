#include <string>

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/SimulationSystems.h"
#include "engine/GameObject.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "ride/ControllerPlayerTut.h"
#include "scene/GameFixture.h"

namespace {

class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, PlayStartsARunAndTheCameraKeepsTheRiderInView) {
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    EXPECT_TRUE(game->rider->activeInHierarchy());
    auto* camera = game->camera1->gameObject().GetComponent<engine::Camera>();
    // Drawn in the part of the screen the ride's controls leave free, its limits in proportion to that part.
    const float share = camera->rect.height;
    EXPECT_LT(share, 0.7f);
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        EXPECT_GE(camera->orthographicSize, 15.0f * share - 1e-3f) << "frame " << i;
        EXPECT_LE(camera->orthographicSize, 25.0f * share + 1e-3f) << "frame " << i;
    }
}

}  // namespace

namespace {

TEST_F(GameSceneTest, TheSceneMayEndAfterTheGamesSystems) {
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    Frames(30);
    ASSERT_TRUE(Click("PauseButton"));
    ASSERT_TRUE(Click("MenuButton"));  // the rider's collider is detached while it is off
    game->systems.reset();
    scene.reset();  // components let go of a world that is already gone
}

}  // namespace

#include "engine/Rigidbody2D.h"

namespace {

// The highest fall of the game: from just below the last finish line (560 m) the rider reaches about 105 units/s
// and must still land on the ramp, not pass through it.
TEST_F(GameSceneTest, TheRiderLandsFromTheHighestPeak) {
    Global::SetLevel(55);
    Build();
    ASSERT_TRUE(Click("PlayButton"));
    ControllerPlayerSP& player = *game->player;
    for (int i = 0; i < 600 && !player.waypointSystemBypass; ++i) Frames(1);  // the first launch
    ASSERT_TRUE(player.waypointSystemBypass);
    engine::Vector3 at = game->rider->transform().Position();
    game->rider->transform().SetPosition({at.x, 555.0f, 0.0f});
    player.rigid->SetVelocity({0.0f, 0.0f});
    float fastest = 0.0f;
    for (int i = 0; i < 15 * 60 && player.waypointSystemBypass; ++i) {
        Frames(1);
        fastest = std::max(fastest, -player.rigid->velocity().y);
        ASSERT_GT(game->rider->transform().Position().y, 0.0f) << "fell through the ramp";
    }
    EXPECT_FALSE(player.waypointSystemBypass);  // landed: the next crossing runs on the path
    EXPECT_FALSE(player.isFinished);
    EXPECT_GT(fastest, 100.0f);
    EXPECT_GE(player.bestPeakY, 555);
}

// A ride left mid-crossing (pause, menu; the free ride's way back) leaves its gauge empty and its jump button
// off: the next ride's entry, before its crossing fills the gauge again, shows none of the last one's fill, and a
// press on the jump button there takes no jump. The same for the run and for the tutorial's free ride.
TEST_F(GameSceneTest, ARideLeftMidCrossingStartsTheNextWithAnEmptyGaugeAndNoJump) {
    Build();
    Seconds(1.0);
    struct Ride {
        const char* start;
        bool paused;  // left through the pause screen's menu button, else through the free ride's way back
        ControllerPlayerBase* (*rider)(GameScene&);
    };
    const Ride rides[] = {
        {"PlayButton", true, [](GameScene& g) -> ControllerPlayerBase* { return g.player; }},
        {"TutorialButton", false, [](GameScene& g) -> ControllerPlayerBase* { return g.tutorial; }},
    };
    for (const Ride& ride : rides) {
        SCOPED_TRACE(ride.start);
        ControllerPlayerBase& rider = *ride.rider(*game);
        auto leave = [&] {
            if (ride.paused) {
                ASSERT_TRUE(Click("PauseButton")) << lastClickFailure;
                ASSERT_TRUE(Click("MenuButton")) << lastClickFailure;
            } else {
                ASSERT_TRUE(Click("TutorialBackButton")) << lastClickFailure;
            }
        };
        ASSERT_TRUE(Click(ride.start)) << lastClickFailure;
        Seconds(0.7);  // into the crossing
        ASSERT_GT(rider.jumpSlider1->FillAmount(), 0.3f);
        ASSERT_TRUE(rider.jumpButton->IsInteractable());
        leave();
        EXPECT_EQ(rider.jumpSlider1->FillAmount(), 0.0f);
        EXPECT_EQ(rider.jumpSlider2->FillAmount(), 0.0f);
        Seconds(1.0);
        ASSERT_TRUE(Click(ride.start)) << lastClickFailure;
        int entryFrames = 0;
        for (; entryFrames < 120 && !rider.jumpButton->IsInteractable(); ++entryFrames) {
            ASSERT_EQ(rider.jumpSlider1->FillAmount(), 0.0f) << "entry frame " << entryFrames;
            ASSERT_EQ(rider.jumpSlider2->FillAmount(), 0.0f) << "entry frame " << entryFrames;
            Frames(1);
        }
        EXPECT_GT(entryFrames, 20) << "the entry (half a second) passes with the jump button off";
        EXPECT_LT(entryFrames, 120) << "the crossing began";
        leave();
        Seconds(0.5);
    }
}

}  // namespace
