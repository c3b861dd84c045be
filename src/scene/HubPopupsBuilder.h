#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The hub's popups: the message popup (with its free-spin video button), the gain popup with its three faces,
// not enough coins, and the loading spinner.
// Fills the scene's fields that other builders and the actions use.
class HubPopupsBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
