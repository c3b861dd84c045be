#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The rate-us popup of the hub: five stars, a title and a message on its first page, a thank-you and the
// button to the store on its second, a close button on both; and the overlay drawn over a run's screenshot
// (its frame sets the strip's height, its label shows the run's metres).
class RateUsPopupBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
