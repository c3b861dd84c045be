#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The pause screen: resume, or leave for the menu.
// Fills the scene's fields that other builders and the actions use.
class PauseScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
