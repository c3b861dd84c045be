#pragma once

class GameScene;
namespace engine {
class GameObject;
}

// The privacy prompt and its switch. The prompt (ConsentPopup: ConsentYesButton, ConsentNoButton) asks once,
// at the first start, whether adverts and analytics may be personalised, over every other screen; it stays
// until answered. The switch (ConsentSwitch) changes the answer later. Both store the answer and apply it
// at once (adverts ask for personalised ones only after a yes; product analytics collects only then).
class ConsentBuilder {
public:
    // The prompt, on the canvas above the hub's popups; shown now when the player has not answered yet.
    static void BuildPrompt(GameScene& game, engine::GameObject& canvas);
    // The switch row with its label, on `parent` at `y` canvas units above the parent's bottom edge.
    static void BuildSwitch(GameScene& game, engine::GameObject& parent, float y);
};
