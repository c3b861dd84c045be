#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The rate-us popup of the hub: five stars, a title and a message on its first page, a thank-you and the
// button to the store on its second, a close button on both.
class RateUsPopupBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
