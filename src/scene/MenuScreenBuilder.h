#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The main menu: coins, total trophies and spins at the top; logo and username; the level to play next with its
// map's name; the play button; the market and the prize wheel (with the banked spins); settings, leaderboard,
// share and rate. On a tall phone the top group moves down to its placeholder and the bottom group's entrance
// plays its "_over" clip, which ends higher. Fills the scene's fields that other builders and the actions use.
class MenuScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
    // The question Back asks on the menu, over it: quit the game (through the hub's QuitGame) or stay.
    // Built after the screens and popups that may open over the menu.
    static void BuildQuitQuestion(GameScene& game, engine::GameObject& canvas);
};
