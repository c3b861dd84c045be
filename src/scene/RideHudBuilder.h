#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The ride's screen: pause button, altitude meter, trophies, altitude progress, the jump rating, the help line,
// the jump button with its ring and bar gauges, and the invisible back-to-menu invoker.
// Fills the scene's fields that other builders and the actions use.
class RideHudBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
