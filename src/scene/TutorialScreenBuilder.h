#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The tutorial: its rider (on the same ramp and paths as the run's, listed on the ramp's triggers after it),
// its finish line, and its screen: the tutorial line, the tap-to-continue button with its highlight, the trick
// panels, and the ride's controls. The hub's tutorial invoker shows the screen (after sign-in while the tutorial
// is not done); so does the menu's tutorial button, for a free ride. The tutorial's end goes back to the menu.
class TutorialScreenBuilder {
public:
    // The finish line's altitude in metres: above the first peak the steps lead to, reached by a launch or two
    // of free play after them.
    static constexpr float finishAltitude = 80.0f;

    static void BuildWorld(GameScene& game);
    static void Build(GameScene& game, engine::GameObject& canvas);

    // The tutorial screen over the menu, its rider switched on. Nothing while a ride is on.
    static void Show(GameScene& game);
    // Back to the menu.
    static void End(GameScene& game);
};
