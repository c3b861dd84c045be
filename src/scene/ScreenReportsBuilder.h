#pragma once

class GameScene;

// Puts a SceneSender on every screen and popup of the scene, so each showing is reported to the analytics under
// the screen object's name. Runs after every screen is built.
class ScreenReportsBuilder {
public:
    static void Build(GameScene& game);
};
