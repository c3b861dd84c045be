#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The prize wheel popup: the wheel, its pointer, the spin hub, the spin count and the close button.
// Fills the scene's fields that other builders and the actions use.
class SpinWheelBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
