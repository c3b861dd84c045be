#pragma once
#include <functional>

class GameScene;
class LanguageSetterText;
class UiFactory;
class WorldFrame;
namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine

// The ride's screen: pause button, altitude meter, trophies, the goal (level, metres left, best altitude and
// the new-best moment), altitude progress, the jump rating, the help line,
// the jump button with its ring and bar gauges, and the invisible back-to-menu invoker.
// Fills the scene's fields that other builders and the actions use.
class RideHudBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);

    // Canvas units of a ride's screen kept from the world: the HUD band from the top (its controls end 200 units
    // down, the goal's line under them 270), the control deck from the bottom (the bar gauge's top is 620 units up).
    static constexpr float hudBand = 290.0f;
    static constexpr float controlDeck = 640.0f;
    // The world's camera draws in what `screen` (a ride's screen on the game's canvas) leaves free while it shows.
    static WorldFrame& AddWorldFrame(GameScene& game, engine::GameObject& screen);

    // What every ride's screen has (the run's and the tutorial's): the altitude progress, the help line, the jump
    // button (onJump is its click) with its ring gauge and its (transparent) perfect-jump flash, the bar gauge.
    struct RideControls {
        engine::Slider* altitude = nullptr;
        LanguageSetterText* helper = nullptr;
        engine::Image* ring = nullptr;
        engine::Image* flash = nullptr;
        engine::Button* jump = nullptr;
        engine::Image* bar = nullptr;
    };
    static RideControls BuildControls(UiFactory& ui, engine::GameObject& screen, std::function<void()> onJump);
};
