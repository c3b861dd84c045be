#include "engine/Camera.h"
#include "engine/SimulationSystems.h"
#include "engine/GameObject.h"
#include "ride/Camera1.h"
#include "ride/ControllerPlayerSP.h"
#include "scene/GameFixture.h"

namespace {

class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, PlayStartsARunAndTheCameraKeepsTheRiderInView) {
    Build();
    ASSERT_TRUE(Click("PlayButton")) << lastClickFailure;
    EXPECT_TRUE(game->rider->activeInHierarchy());
    auto* camera = game->camera1->gameObject().GetComponent<engine::Camera>();
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        EXPECT_GE(camera->orthographicSize, 15.0f - 1e-3f) << "frame " << i;
        EXPECT_LE(camera->orthographicSize, 25.0f + 1e-3f) << "frame " << i;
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

}  // namespace
