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
