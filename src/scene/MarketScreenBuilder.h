#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The skater market: a back button, the title and the coins; the selected skater's name and price with its buy or
// use button; twelve cards in market order (MarketCard0 .. MarketCard11), each with its own running preview. The
// menu's skater stays visible behind a dim backdrop and wears the selection while the market is open. Opening the
// market hides the menu; closing it shows the menu with the worn skater again. On a tall phone the name sits lower
// and the selection with the cards higher, as the menu's top and bottom do.
class MarketScreenBuilder {
public:
    static void Build(GameScene& game, engine::GameObject& canvas);
};
