#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The end of a run: the pass and fail popups (best altitude, the skater's end picture, current and next map,
// progress), the fail popup's coin and video revives, and the claim and continue buttons over both.
// Fills the scene's fields that other builders and the actions use.
class EndScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
