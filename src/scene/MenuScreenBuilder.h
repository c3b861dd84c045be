#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The main menu: logo, coin and spin counters, username, the level to play next, the play button and the
// music, sound, vibration and language switches.
// Fills the scene's fields that other builders and the actions use.
class MenuScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
